#pragma once
// A modal window as the screen table knows it: a door's record (or a dialogue's) opens the
// window through the member's own opener, refused while the player is dead. It holds the
// window by its liveness token, so a door or a reply that comes after the window was freed
// does nothing.
#include <functional>
#include <memory>

#include "screens/hud/hud_screens.hpp"

namespace tavri {

template <class Screen, class Window>
class ModalDoor : public Screen {
public:
    using Opener = std::function<void(Window&, const engine::Json&)>;

    ModalDoor(World& world, Window& window, Opener opener)
        : world_(world), window_(&window), life_(window.life()), opener_(std::move(opener)) {
        window.closed.connect(*this, [this] { this->closed.emit(); });
    }

    bool is_open() const override {
        const Window* w = window();
        return w && w->is_open();
    }
    void close() override {
        if (Window* w = window()) w->close();
    }
    void open(const engine::Json& door) override {
        Window* w = window();
        if (!w || world_.player_dead) return;
        opener_(*w, door);
    }

protected:
    Window* window() const { return life_.expired() ? nullptr : window_; }
    World& world_;

private:
    Window* window_;
    std::weak_ptr<int> life_;
    Opener opener_;
};

}  // namespace tavri
