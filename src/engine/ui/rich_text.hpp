#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/color.hpp"
#include "engine/core/vec2.hpp"

namespace engine {

// The small markup of rich labels:
//   [b]bold[/b]   [color=#rrggbb]coloured[/color]   [url=value]a link[/url]
//   [img]name[/img] or [img=WxH]name[/img]   an inline picture, optionally sized
//   [lb] and [rb]                             a literal "[" and "]"
// Tags nest; a closing tag closes the latest open tag of its kind; anything that is not a
// well-formed tag is shown as it is written. Text from players goes through escape()
// first, so it can never open a tag; a link value built from outside text goes through
// link_value(), and parse() gives the value back as it was.
class RichText {
public:
    struct Span {
        std::string text;   // for an image: the picture's name
        bool image = false;
        Vec2 image_size;    // 0 = the picture's own size
        bool bold = false;
        bool has_color = false;
        Color color;
        std::string link;   // empty when not a link
    };
    static std::vector<Span> parse(std::string_view markup);
    // Every "[" becomes "[lb]".
    static std::string escape(std::string_view plain);
    // The inverse of escape(): every "[lb]" becomes "[" again. Text that peers cleaned for
    // the wire is turned back into what was typed before it is escaped where it is shown.
    static std::string unescape(std::string_view escaped);
    // A link value that cannot end its tag early: "%", "[", "]" and control characters
    // become %XX, which parse() turns back.
    static std::string link_value(std::string_view value);
    // The text a reader sees (tags removed, images left out).
    static std::string plain(std::string_view markup);
};

}  // namespace engine
