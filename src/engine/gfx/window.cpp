#include "engine/gfx/window.hpp"

#include "engine/core/log.hpp"
#include "engine/gfx/canvas_impl.hpp"

namespace engine {

namespace {
Margins g_safe_area;
}

Margins Window::safe_area() { return g_safe_area; }
void Window::set_safe_area(const Margins& m) { g_safe_area = m; }

std::unique_ptr<Window> Window::open(const std::string& title, int width, int height, bool fullscreen) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        log_error(std::string("window: no video: ") + SDL_GetError());
        return nullptr;
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    SDL_Window* w = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!w) {
        log_error(std::string("window: cannot create: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    SDL_Renderer* r = SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
    if (!r) r = SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE);
    if (!r) {
        log_error(std::string("window: no renderer: ") + SDL_GetError());
        SDL_DestroyWindow(w);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    auto impl = std::make_unique<Canvas::Impl>();
    impl->renderer = r;
    impl->window = w;
    std::unique_ptr<Window> win(new Window());
    win->window_ = w;
    win->fullscreen_ = fullscreen;
    win->id_ = SDL_GetWindowID(w);
    win->canvas_ = std::make_unique<Canvas>(std::move(impl));
    return win;
}

Window::~Window() {
    canvas_.reset();
    if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);  // balances the init in open()
}

Vec2 Window::size() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(static_cast<SDL_Window*>(window_), &w, &h);
    return {float(w), float(h)};
}

void Window::set_fullscreen(bool on) {
    if (SDL_SetWindowFullscreen(static_cast<SDL_Window*>(window_), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0)
        fullscreen_ = on;
}

void Window::set_title(const std::string& title) { SDL_SetWindowTitle(static_cast<SDL_Window*>(window_), title.c_str()); }

void Window::notify_resized(int width, int height) {
    if (on_resized) on_resized(width, height);
}

}  // namespace engine
