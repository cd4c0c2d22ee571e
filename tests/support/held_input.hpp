#pragma once
// A window that holds the world's input while it is open, for tests that need the world
// "under a window". It is not drawn; the stack lets it go when it is freed.
#include "engine/ui/stack_window.hpp"
#include "world/world.hpp"

namespace tavri::test {

class HeldInput {
public:
    explicit HeldInput(World& w) { w.windows().open(win_); }
    void release() { win_.close(); }

private:
    engine::StackWindow win_;
};

}  // namespace tavri::test
