#pragma once
// How a text a player typed is made fit to keep and to show to others: chat lines,
// private messages and a guild's message of the day. One line (breaks and tabs become
// spaces), no blanks around it, at most so many characters (UTF-8 letters count as one);
// a chat line also has its markup escaped so it shows as written.
#include <cstddef>
#include <string>
#include <string_view>

namespace tavri {

class PlayerText {
public:
    static std::string line(std::string_view raw, size_t max_chars);
    // line(), with rich-text markup escaped.
    static std::string chat(std::string_view raw, size_t max_chars);
};

}  // namespace tavri
