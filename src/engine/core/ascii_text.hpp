#pragma once
// Case and blank handling for names, keys and colour codes: ASCII only and independent of
// the locale, so every peer and platform agrees on what two names compare as.
#include <string>
#include <string_view>

namespace engine {

// A-Z to a-z; every other byte (UTF-8 included) stays as it is.
std::string ascii_lower(std::string_view s);
// Without the leading and trailing blanks (space, \t, \n, \v, \f, \r).
std::string trim_blanks(std::string_view s);
// Names in the order people expect: letter case ignored and runs of digits compared by
// their value ("x2" before "x10"), however long the run. Names that only differ in case
// or leading zeros fall back to their bytes, so the order is total. <0, 0 or >0.
int natural_compare_nocase(std::string_view a, std::string_view b);
inline bool natural_less_nocase(std::string_view a, std::string_view b) { return natural_compare_nocase(a, b) < 0; }

}  // namespace engine
