/*
 * Starts hidden and passes closing on to its stack, which carries it out later; without a stack,
 * nothing happens.
 */
#include "engine/ui/stack_window.hpp"

#include "engine/ui/window_stack.hpp"

namespace engine {

StackWindow::StackWindow() { visible = false; }

StackWindow::~StackWindow() = default;

void StackWindow::escape() { close(); }

bool StackWindow::is_open() const { return stack_ && stack_->contains(*this); }

void StackWindow::close() {
    if (stack_) stack_->close(*this);
}

}  // namespace engine
