#pragma once
#include <memory>

#include "engine/ui/gui_root.hpp"

namespace engine {

// A screen showing every control in its states, text in three scripts, rich text,
// nine-patch frames, primitives, recoloured pictures and particles: the reviewers' and
// the screenshot tool's check that the widget layer draws what it should.
class WidgetGallery {
public:
    // Builds the gallery into root (sized to the screen) and puts the controls into the
    // states it shows (hovered, held, focused, open), advancing time so effects run.
    static void build(GuiRoot& root);
    static std::shared_ptr<Theme> theme();
};

}  // namespace engine
