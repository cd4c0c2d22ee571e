#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/input/input_event.hpp"

namespace engine {

// Named actions ("ui_up", "attack", ...) bound to keys and mouse buttons. Game code asks
// about actions, never about keys, so keyboard, pointer and the tests' injector all feed
// the same names. Starts with the defaults below; bindings can be replaced per action.
class InputMap {
public:
    struct Binding {
        Key key = Key::unknown;
        MouseButton button = MouseButton::none;
        bool operator==(const Binding&) const = default;
    };

    InputMap();  // ui_up/down/left/right (arrows and WASD), ui_accept (Enter, Space), ui_cancel (Escape)
    void bind(const std::string& action, Binding b);
    void clear(const std::string& action);
    const std::vector<Binding>& bindings(const std::string& action) const;
    // Actions the event's key or button is bound to.
    std::vector<std::string> actions_for(const InputEvent& e) const;
    bool is_action(const InputEvent& e, const std::string& action) const;

    // Held state, fed with every event. A repeated key press does not count as a new press.
    void feed(const InputEvent& e);
    bool pressed(const std::string& action) const;
    // Pressed since the last end_frame().
    bool just_pressed(const std::string& action) const { return just_.count(action) > 0; }
    void end_frame() { just_.clear(); }
    // Forgets held keys (focus lost, scene change).
    void release_all();

private:
    std::map<std::string, std::vector<Binding>> actions_;
    std::set<std::pair<std::string, int>> held_;  // action and the binding index holding it
    std::set<std::string> just_;
};

}  // namespace engine
