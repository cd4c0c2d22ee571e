/*
 * Drains SDL's event queue and translates it into engine events, while quit and window events go
 * to the callbacks. Inside poll(), keys, buttons and modifiers pass through the mapping helpers
 * and touches through finger_id(), which swaps SDL's finger ids for small ones kept in fingers_
 * from finger down to finger up. Events are appended in queue order, but callbacks run at once,
 * before the caller gets to handle events gathered in the same call.
 */
#include "engine/input/sdl_input.hpp"

#include <SDL.h>

namespace engine {

namespace {
Key map_key(SDL_Keycode k) {
    // SDL's codes for letters, digits and F1 to F12 are consecutive, so each run maps by offset:
    // SDLK_c is 2 past SDLK_a and gives Key::c. The enum must keep these runs unbroken and in the
    // same order.
    if (k >= SDLK_a && k <= SDLK_z) return Key(int(Key::a) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return Key(int(Key::num0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return Key(int(Key::f1) + (k - SDLK_F1));
    switch (k) {
    case SDLK_UP: return Key::up;
    case SDLK_DOWN: return Key::down;
    case SDLK_LEFT: return Key::left;
    case SDLK_RIGHT: return Key::right;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key::enter;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return Key::escape;  // the phone's back button
    case SDLK_SPACE: return Key::space;
    case SDLK_TAB: return Key::tab;
    case SDLK_BACKSPACE: return Key::backspace;
    case SDLK_DELETE: return Key::del;
    case SDLK_HOME: return Key::home;
    case SDLK_END: return Key::end;
    case SDLK_PAGEUP: return Key::page_up;
    case SDLK_PAGEDOWN: return Key::page_down;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return Key::shift;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return Key::ctrl;
    case SDLK_LALT:
    case SDLK_RALT: return Key::alt;
    default: return Key::unknown;
    }
}

MouseButton map_button(Uint8 b) {
    switch (b) {
    case SDL_BUTTON_LEFT: return MouseButton::left;
    case SDL_BUTTON_RIGHT: return MouseButton::right;
    case SDL_BUTTON_MIDDLE: return MouseButton::middle;
    // Other mouse buttons still produce events, but with none, which InputMap does not match to a
    // binding.
    default: return MouseButton::none;
    }
}

uint8_t map_mods(Uint16 m) {
    // Each of the KMOD masks covers the left and the right key, so either side sets the one engine
    // bit.
    return uint8_t((m & KMOD_SHIFT ? mod_shift : 0) | (m & KMOD_CTRL ? mod_ctrl : 0) | (m & KMOD_ALT ? mod_alt : 0));
}
}  // namespace

int SdlInput::finger_id(long long f, bool create) {
    auto it = fingers_.find(f);
    if (it != fingers_.end()) return it->second;
    // A move or release of a finger that no down event registered gets -1 and poll() drops it, so
    // no touch move or release goes out without a press before it.
    if (!create) return -1;
    // Finds the lowest id not in use: with fingers 1 and 2 down, lifting 1 and touching again
    // gives 1, not 3. Counting starts at 1 because 0 is the mouse, and pointer_event() sets touch
    // for ids above 0.
    int id = 1;
    for (bool taken = true; taken; ++id) {
        taken = false;
        for (auto& [k, v] : fingers_) taken |= v == id;
        if (!taken) break;
    }
    fingers_[f] = id;
    return id;
}

void SdlInput::poll(std::vector<InputEvent>& out, Vec2 size) {
    using T = InputEvent::Type;
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        switch (ev.type) {
        case SDL_QUIT:
            if (on_quit) on_quit();
            break;
        case SDL_WINDOWEVENT:
            if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && on_resized) on_resized(ev.window.data1, ev.window.data2);
            if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && on_focus) on_focus(true);
            if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST && on_focus) on_focus(false);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // A key without a mapping is still sent, as Key::unknown.
            out.push_back(InputEvent::key_event(map_key(ev.key.keysym.sym), ev.type == SDL_KEYDOWN, ev.key.repeat != 0,
                                                map_mods(ev.key.keysym.mod)));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (ev.button.which == SDL_TOUCH_MOUSEID) break;
            InputEvent e = InputEvent::pointer_event(ev.type == SDL_MOUSEBUTTONDOWN ? T::pointer_down : T::pointer_up,
                                               {float(ev.button.x), float(ev.button.y)}, 0, map_button(ev.button.button));
            out.push_back(e);
            break;
        }
        case SDL_MOUSEMOTION: {
            if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
            InputEvent e = InputEvent::pointer_event(T::pointer_move, {float(ev.motion.x), float(ev.motion.y)}, 0, MouseButton::none);
            e.delta = {float(ev.motion.xrel), float(ev.motion.yrel)};
            out.push_back(e);
            break;
        }
        case SDL_MOUSEWHEEL: {
            if (ev.wheel.which == SDL_TOUCH_MOUSEID) break;
            int mx = 0, my = 0;
            // The x and y of a wheel event hold the scroll amount, so the position is asked from
            // the mouse state.
            SDL_GetMouseState(&mx, &my);
            InputEvent e = InputEvent::pointer_event(T::wheel, {float(mx), float(my)}, 0, MouseButton::none);
            // In flipped mode SDL reports the amounts with the opposite sign; turning them back
            // keeps y > 0 meaning up.
            float flip = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.f : 1.f;
            e.delta = {float(ev.wheel.x) * flip, float(ev.wheel.y) * flip};
            out.push_back(e);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            T t = ev.type == SDL_FINGERDOWN ? T::pointer_down : ev.type == SDL_FINGERUP ? T::pointer_up : T::pointer_move;
            int id = finger_id(ev.tfinger.fingerId, ev.type == SDL_FINGERDOWN);
            if (id < 0) break;
            // At x = 0.25 in a window 800 wide the touch lands at 200. Down and up carry the left
            // button, the only one BaseButton accepts for a press.
            InputEvent e = InputEvent::pointer_event(t, {ev.tfinger.x * size.x, ev.tfinger.y * size.y}, id,
                                               t == T::pointer_move ? MouseButton::none : MouseButton::left);
            e.delta = {ev.tfinger.dx * size.x, ev.tfinger.dy * size.y};
            out.push_back(e);
            // Done last, since the event above still needed the id; from here on the next finger
            // to touch may get it.
            if (ev.type == SDL_FINGERUP) fingers_.erase(ev.tfinger.fingerId);
            break;
        }
        case SDL_TEXTINPUT:
            // The text is copied into the event's own string, so it stays valid when the next turn
            // of the loop overwrites ev.
            out.push_back(InputEvent::typed(ev.text.text));
            break;
        case SDL_TEXTEDITING: {
            InputEvent e;
            e.type = T::composition;
            e.text = ev.edit.text;
            e.composition_cursor = ev.edit.start;
            out.push_back(e);
            break;
        }
        default:
            break;
        }
    }
}

void SdlInput::start_text_input(const Rect& r) {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;  // no window (tests, tools): nothing to type into
    SDL_Rect rr{int(r.x), int(r.y), int(r.w), int(r.h)};
    SDL_SetTextInputRect(&rr);
    SDL_StartTextInput();
}

void SdlInput::stop_text_input() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StopTextInput();
}

}  // namespace engine
