#pragma once
// The start-up screens as pictures, for the screenshot tool and the screen tests: the
// loading screen part-way through, and the title screen's main, vocation and name screens
// with a small sample list of characters.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {
class Canvas;
}

namespace tavri {

class TitleShots {
public:
    // Name and what it shows.
    static const std::vector<std::pair<const char*, const char*>>& screens();
    // Draws the named screen in the language onto the canvas; false for an unknown name.
    static bool render(std::string_view screen, const std::string& lang, engine::Canvas& canvas);
};

}  // namespace tavri
