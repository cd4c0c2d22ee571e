#pragma once
// A window on SDL's display-less driver, drawn by an OpenGL renderer where the machine's GL
// library can run without a display (Mesa can); null otherwise. For telling that what a
// window's renderer draws matches the offscreen canvas.
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/gfx/window.hpp"

namespace tavri::test {

inline std::unique_ptr<engine::Window> gl_window(int w, int h) {
#ifdef TAVRI_SANITIZED_BUILD
    // The GL driver keeps allocations past its unloading, which the leak checker would lay at
    // our door; these comparisons run in the plain build.
    (void)w;
    (void)h;
    return nullptr;
#else
    const char* was = std::getenv("SDL_VIDEODRIVER");
    const std::string before = was ? was : "";
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::string why;
    auto win = engine::Window::open("gl test", w, h, false, &why);
    if (before.empty())
        unsetenv("SDL_VIDEODRIVER");
    else
        setenv("SDL_VIDEODRIVER", before.c_str(), 1);
    if (win && win->canvas().renderer_name() == "software") win.reset();
    return win;
#endif
}

}  // namespace tavri::test
