/*
 * Maps events to action names through a binding list per action and tracks which bindings are
 * down. feed() stores each held binding as a pair of action and list index, so an action bound to
 * two keys stays pressed until both are up. A new press is also noted in just_ until end_frame()
 * or release_all(), so a frame feeds its events first, then queries, then ends.
 */
#include "engine/input/input_map.hpp"

namespace engine {

InputMap::InputMap() {
    bind("ui_up", {Key::up}), bind("ui_up", {Key::w});
    bind("ui_down", {Key::down}), bind("ui_down", {Key::s});
    bind("ui_left", {Key::left}), bind("ui_left", {Key::a});
    bind("ui_right", {Key::right}), bind("ui_right", {Key::d});
    bind("ui_accept", {Key::enter}), bind("ui_accept", {Key::space});
    bind("ui_cancel", {Key::escape});
}

void InputMap::bind(const std::string& action, Binding b) {
    auto& list = actions_[action];
    // A duplicate is dropped and a new binding goes at the end, so the indices already stored in
    // held_ stay right.
    for (const auto& have : list)
        if (have == b) return;
    list.push_back(b);
}

void InputMap::clear(const std::string& action) {
    actions_[action].clear();
    // Held pairs point into the list just emptied; one left behind would keep pressed() true with
    // no binding to release it.
    std::erase_if(held_, [&](const auto& h) { return h.first == action; });
}

const std::vector<InputMap::Binding>& InputMap::bindings(const std::string& action) const {
    static const std::vector<Binding> none;
    auto it = actions_.find(action);
    return it == actions_.end() ? none : it->second;
}

namespace {
bool matches(const InputMap::Binding& b, const InputEvent& e) {
    // A mouse binding leaves its key unknown, and unmapped keys arrive as unknown too, so without
    // the first test such a key would match every mouse binding.
    if (e.type == InputEvent::Type::key) return b.key != Key::unknown && b.key == e.key;
    if (e.type == InputEvent::Type::pointer_down || e.type == InputEvent::Type::pointer_up)
        return b.button != MouseButton::none && b.button == e.button;
    return false;
}
}  // namespace

std::vector<std::string> InputMap::actions_for(const InputEvent& e) const {
    std::vector<std::string> out;
    for (const auto& [name, list] : actions_)
        for (const auto& b : list)
            if (matches(b, e)) {
                out.push_back(name);
                break;
            }
    return out;
}

bool InputMap::is_action(const InputEvent& e, const std::string& action) const {
    for (const auto& b : bindings(action))
        if (matches(b, e)) return true;
    return false;
}

void InputMap::feed(const InputEvent& e) {
    using T = InputEvent::Type;
    bool down;
    if (e.type == T::key) down = e.pressed;
    else if (e.type == T::pointer_down) down = true;
    else if (e.type == T::pointer_up) down = false;
    else return;
    for (const auto& [name, list] : actions_)
        for (size_t i = 0; i < list.size(); ++i) {
            if (!matches(list[i], e)) continue;
            if (down) {
                // Tested before the insert below, which would make pressed() true. Pressing W
                // while Up is already held is no new press of ui_up.
                if (!pressed(name) && !e.repeat) just_.insert(name);
                held_.insert({name, int(i)});
            } else {
                held_.erase({name, int(i)});
            }
        }
}

bool InputMap::pressed(const std::string& action) const {
    // Stored indices start at 0, so -1 sorts ahead of them and lower_bound() lands on the action's
    // first held binding, if it has one.
    auto it = held_.lower_bound({action, -1});
    return it != held_.end() && it->first == action;
}

void InputMap::release_all() {
    held_.clear();
    just_.clear();
}

}  // namespace engine
