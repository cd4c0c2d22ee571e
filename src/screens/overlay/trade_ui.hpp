#pragma once
// The trade window behind the world's TradeScreen interface.
#include <memory>

#include "screens/hud/hud_screens.hpp"
#include "screens/overlay/trade_window.hpp"

namespace tavri {

class TradeUI : public TradeScreen {
public:
    explicit TradeUI(TradeWindow& window) : window_(window), life_(window.life()) {
        window.closed.connect(*this, [this] { closed.emit(); });
    }
    bool is_open() const override { return !life_.expired() && window_.shown(); }
    void close() override {
        if (!life_.expired()) window_.cancel();
    }
    void on_event(const engine::Json& event) override {
        // The invitation is the world's own: a confirmation box of the player actions.
        if (!life_.expired() && !(event.is_object() && event.contains("invite"))) window_.on_event(event);
    }
    TradeWindow& window() { return window_; }

private:
    TradeWindow& window_;
    std::weak_ptr<int> life_;
};

}  // namespace tavri
