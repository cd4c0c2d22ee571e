#pragma once
// A window that lives on a WindowStack: a control with one small lifecycle. The stack opens
// and closes it between frames, calls frame() every frame while it is open and escape()
// when Escape reaches it on top. A modal window takes the pointer from everything under
// it; a window that holds input keeps the scene behind the interface from acting on keys
// and taps while it is open.
#include "engine/core/signal.hpp"
#include "engine/ui/control.hpp"

namespace engine {

class WindowStack;

class StackWindow : public Control {
public:
    StackWindow();
    ~StackWindow() override;

    bool modal_window = true;
    bool holds_input = true;

    // After the stack made it visible and put it on top.
    virtual void on_open() {}
    // After the stack took it off and hid it.
    virtual void on_close() {}
    // Every frame while open, in stack order.
    virtual void frame(double dt) {}
    // Escape while on top; the default closes the window.
    virtual void escape();

    // Open, or asked to open, on a stack.
    bool is_open() const;
    // Asks the stack it is on to close it; nothing when it is on none.
    void close();
    WindowStack* stack() const { return stack_; }

    // After on_open and on_close.
    Signal<> opened, closed;

private:
    friend class WindowStack;
    WindowStack* stack_ = nullptr;
};

}  // namespace engine
