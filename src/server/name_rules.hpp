#pragma once

#include <string>
#include <string_view>

namespace tavri {

// The rules every account and character name must pass. Names become file
// names on the server, so anything that fails here never reaches a path.
class NameRules {
public:
    // 3-16 of a-z, 0-9 and "_".
    static bool valid_user(std::string_view name);
    // 3-16 of A-Z, a-z, 0-9 and single inner blanks.
    static bool valid_char_name(std::string_view name);
    // Lower-cased stem of a character's file; empty when the name breaks the rule.
    static std::string char_file_stem(std::string_view name);
};

}  // namespace tavri
