#pragma once
// Finds in a laid-out widget tree what a player sees as a broken screen: a text that does
// not fit the room its control gives it, a control that sticks out of its window (the
// frame marked `window_box` that holds it or that it follows among its siblings) or off the
// view, and two texts of one window that lie over each other. Only what is shown counts: hidden branches are passed over, and a
// control inside a clipping ancestor counts with the part the clip lets through. The
// screenshot tool runs it over every screen it knows at several sizes.
#include <string>
#include <vector>

namespace engine {

class Control;
class GuiRoot;

class LayoutCheck {
public:
    // A unit of slack: text measures and placements are rounded to whole pixels.
    static constexpr float SLACK = 1.0f;

    struct Problem {
        std::string control;  // the control's path from the root: names, else types
        std::string what;
    };

    // Every problem of the tree as it was last laid out.
    static std::vector<Problem> inspect(const GuiRoot& root);
    // A control's path as Problem::control gives it.
    static std::string path_of(const Control& c);
};

}  // namespace engine
