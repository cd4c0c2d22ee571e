/*
 * Opens an SDL window with a renderer and ties SDL's video and event subsystems to the window's
 * lifetime. open() gets each thing in turn, and a step that fails gives back what the earlier ones
 * took, passes its reason to report() and returns null. The destructor releases in the opposite
 * order. The safe area is one value for the whole process, not one per window.
 */
#include "engine/gfx/window.hpp"

#include <cstdlib>

#include "engine/core/log.hpp"
#include "engine/gfx/canvas_impl.hpp"

namespace engine {

namespace {

Margins g_safe_area;

// SDL falls back to a driver that shows nothing when it finds no screen; a game on it
// runs unseen. Such a driver counts only when SDL_VIDEODRIVER names it.
bool unasked_headless(const char* driver) {
    // A null name becomes empty text, which is none of the three, so the answer is false.
    const std::string d = driver ? driver : "";
    if (d != "offscreen" && d != "dummy" && d != "evdev") return false;
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    std::string list = asked ? asked : "";
    // Compares whole names between commas: "x11,dummy" is tried as "x11", then as "dummy". An
    // empty list gets one pass, which matches nothing.
    for (size_t from = 0; from <= list.size();) {
        size_t comma = list.find(',', from);
        if (comma == std::string::npos) comma = list.size();
        if (list.compare(from, comma - from, d) == 0) return false;
        from = comma + 1;
    }
    return true;
}

void report(std::string* why, const std::string& text) {
    if (why)
        *why = text;
    else
        log_error("window: " + text);
}

}  // namespace

Margins Window::safe_area() { return g_safe_area; }
void Window::set_safe_area(const Margins& m) { g_safe_area = m; }

std::unique_ptr<Window> Window::open(const std::string& title, int width, int height, bool fullscreen,
                                     std::string* why) {
    // Nothing to show a window on and no driver asked for: say so before SDL probes (and
    // before the probing libraries print their own complaints).
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) {
        report(why, "DISPLAY and WAYLAND_DISPLAY are not set");
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        report(why, std::string("no video: ") + SDL_GetError());
        return nullptr;
    }
    // The driver is known only once the video subsystem has started, so this cannot be asked
    // earlier.
    if (const char* driver = SDL_GetCurrentVideoDriver(); unasked_headless(driver)) {
        // driver is not null here, since unasked_headless() is false for null.
        report(why, std::string("the display cannot be opened (SDL found only its \"") + driver +
                        "\" driver, which shows nothing)");
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    SDL_Window* w = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!w) {
        report(why, std::string("cannot create: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    SDL_Renderer* r = SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
    // The second try asks for neither vsync nor render targets.
    if (!r) r = SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE);
    if (!r) {
        report(why, std::string("no renderer: ") + SDL_GetError());
        SDL_DestroyWindow(w);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    auto impl = std::make_unique<Canvas::Impl>();
    impl->renderer = r;
    impl->window = w;
    // The constructor is private, out of make_unique's reach.
    std::unique_ptr<Window> win(new Window());
    win->window_ = w;
    win->fullscreen_ = fullscreen;
    win->id_ = SDL_GetWindowID(w);
    win->canvas_ = std::make_unique<Canvas>(std::move(impl));
    return win;
}

Window::~Window() {
    // The canvas holds this window's renderer, so it must go first; left to the member's own
    // destruction it would outlive both the window and SDL's video.
    canvas_.reset();
    if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);  // balances the init in open()
}

Vec2 Window::size() const {
    // These are window units, which can be fewer than the pixels drawn on a high-density screen.
    int w = 0, h = 0;
    SDL_GetWindowSize(static_cast<SDL_Window*>(window_), &w, &h);
    return {float(w), float(h)};
}

void Window::set_fullscreen(bool on) {
    // The flag follows only a switch that worked, so toggle_fullscreen() starts from the real
    // state.
    if (SDL_SetWindowFullscreen(static_cast<SDL_Window*>(window_), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0)
        fullscreen_ = on;
}

void Window::set_title(const std::string& title) { SDL_SetWindowTitle(static_cast<SDL_Window*>(window_), title.c_str()); }

void Window::notify_resized(int width, int height) {
    // Calling an empty std::function would throw.
    if (on_resized) on_resized(width, height);
}

}  // namespace engine
