#pragma once
// printf-style formatting of texts that come from data files (translations). The format
// is checked while it is read, so a wrong, missing or extra placeholder never crashes or
// reads garbage:
//  - supported: %d %i %u %x %X %o %c %f %F %e %E %g %G %s %% with flags "-+ 0#",
//    a width and a precision (both capped at 512);
//  - a missing argument prints nothing; extra arguments are ignored;
//  - a whole number for %s prints the number, a string for a number placeholder prints
//    the string (with the width), a real for %d is truncated toward zero;
//  - an unknown placeholder or a lone '%' at the end is kept as written.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

using FmtArg = std::variant<int64_t, double, std::string>;

std::string format(std::string_view fmt, const std::vector<FmtArg>& args);

}  // namespace engine
