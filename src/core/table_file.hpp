#pragma once
// TableFile reads one packaged JSON table with the game's two console warnings: a file that
// cannot be opened, and content that is not a JSON object. Either way the caller gets an
// empty object, so every reader of the table falls back to its defaults.
#include <optional>
#include <string>

#include "engine/core/json.hpp"

namespace tavri {

class TableFile {
public:
    // The table's object, or nothing (after the warning) when it cannot be used.
    static std::optional<engine::Json> try_read(const std::string& path);
    static engine::Json read(const std::string& path);
    // The file's text, or nothing after the warning for a file that cannot be opened; for
    // tables whose content is checked another way.
    static std::optional<std::string> read_text(const std::string& path);
};

}  // namespace tavri
