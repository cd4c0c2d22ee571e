#pragma once
// The windows open over a scene, last opened on top. Opening and closing are asked for at
// any time and take effect between frames (apply()), so a window's own button handler may
// close it or open the next one safely; what is asked counts at once for input_free(), so
// a tap in the same frame already sees the window. Only the top window takes the pointer
// and Escape. Windows are held by liveness handles: a window freed while open simply
// drops out. The stack knows nothing of what its windows show.
#include <memory>
#include <vector>

#include "engine/core/signal.hpp"
#include "engine/ui/stack_window.hpp"

namespace engine {

class WindowStack {
public:
    WindowStack();
    ~WindowStack();
    WindowStack(const WindowStack&) = delete;
    WindowStack& operator=(const WindowStack&) = delete;

    // The window already stands in its host (hidden until opened). Opening a window
    // already open brings it to the top.
    void open(StackWindow& window);
    void close(StackWindow& window);
    void close_all();
    // Runs the asked-for changes: shows and hides, on_open and on_close, the top's pointer.
    void apply();
    // Applies, then runs every open window's frame().
    void frame(double dt);
    // The top window's escape(); false when no window is open.
    bool escape();

    // No open window (asked for or applied) holds input.
    bool input_free() const;
    // Open or asked to open, and not asked to close.
    bool contains(const StackWindow& window) const;
    StackWindow* top() const;
    size_t size() const;

    Signal<> changed;

private:
    struct Entry {
        StackWindow* w = nullptr;
        std::weak_ptr<int> life;
        StackWindow* get() const { return w && !life.expired() ? w : nullptr; }
    };
    struct Change {
        Entry e;
        bool open = false;
    };
    // The stack as asked for: the applied one with the pending changes run over it.
    std::vector<Entry> wanted() const;
    void prune();
    void restack();

    std::vector<Entry> open_;
    std::vector<Change> pending_;
};

}  // namespace engine
