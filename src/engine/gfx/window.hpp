#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/gfx/canvas.hpp"

namespace engine {

// The game's window and its canvas (hardware renderer where there is one, else
// software). Only made by the client; the server and the tests never open one.
class Window {
public:
    // Null when there is no display to open a window on: neither DISPLAY, WAYLAND_DISPLAY
    // nor SDL_VIDEODRIVER is set, SDL's video fails, or only its display-less drivers work
    // and SDL_VIDEODRIVER did not ask for one.
    // The reason goes to *why when given, else to the log.
    static std::unique_ptr<Window> open(const std::string& title, int width, int height, bool fullscreen = false,
                                        std::string* why = nullptr);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    Canvas& canvas() { return *canvas_; }
    Vec2 size() const;
    void set_fullscreen(bool on);
    bool fullscreen() const { return fullscreen_; }
    void toggle_fullscreen() { set_fullscreen(!fullscreen_); }
    void set_title(const std::string& title);
    // Called by the event pump when the window changes size.
    void notify_resized(int width, int height);
    std::function<void(int, int)> on_resized;
    uint32_t sdl_id() const { return id_; }

    // Parts of the screen covered by notches or system bars. Desktop SDL cannot tell,
    // so it is zero unless set (phones' wrappers and tests set it).
    static Margins safe_area();
    static void set_safe_area(const Margins& m);

private:
    Window() = default;
    void* window_ = nullptr;
    std::unique_ptr<Canvas> canvas_;
    bool fullscreen_ = false;
    uint32_t id_ = 0;
};

}  // namespace engine
