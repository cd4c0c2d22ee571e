#pragma once
// A review sheet of the seven interface languages: for each, its flag and a few of its
// texts drawn in the font that language uses, so translators and reviewers can see every
// script render. Built from the packaged translation files; changes no service state.
#include "engine/ui/control.hpp"

namespace tavri {

class LanguageSample {
public:
    // Adds the sheet, filling the parent.
    static void build(engine::Control& parent);
    // The sample line of one language, from its own file.
    static std::string sample_text(std::string_view code);
};

}  // namespace tavri
