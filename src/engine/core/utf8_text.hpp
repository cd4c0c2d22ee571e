#pragma once
// Cutting UTF-8 text by characters, never inside one.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// The first `chars` characters (code points) of s.
std::string utf8_prefix(std::string_view s, size_t chars);
// The number of characters (code points) of s.
size_t utf8_length(std::string_view s);

}  // namespace engine
