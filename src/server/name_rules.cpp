/*
 * Checks account and character names byte by byte against fixed ASCII ranges, and derives a file
 * stem only from a character name that passed.
 */
#include "server/name_rules.hpp"

#include "engine/core/ascii_text.hpp"

namespace tavri {

bool NameRules::valid_user(std::string_view name) {
    if (name.size() < 3 || name.size() > 16) return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

bool NameRules::valid_char_name(std::string_view name) {
    if (name.size() < 3 || name.size() > 16) return false;
    if (name.front() == ' ' || name.back() == ' ') return false;
    char prev = 0;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ';
        if (!ok) return false;
        // `prev` starts at 0, which is no blank, so only two blanks in a row fail here.
        if (c == ' ' && prev == ' ') return false;
        prev = c;
    }
    return true;
}

std::string NameRules::char_file_stem(std::string_view name) {
    if (!valid_char_name(name)) return {};
    // Names that differ only in case share one stem: "Ana" and "ANA" both give "ana".
    return engine::ascii_lower(name);
}

}  // namespace tavri
