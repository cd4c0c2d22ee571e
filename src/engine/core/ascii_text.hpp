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

}  // namespace engine
