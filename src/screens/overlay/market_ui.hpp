/*
 * Forwards the MarketScreen calls to a MarketWindow it only refers to, and passes the window's
 * closed signal on as its own.
 */
#pragma once
// The market window behind the world's MarketScreen interface.
#include <memory>

#include "screens/hud/hud_screens.hpp"
#include "screens/overlay/market_window.hpp"

namespace tavri {

class MarketUI : public MarketScreen {
public:
    explicit MarketUI(MarketWindow& window) : window_(window), life_(window.life()) {
        window.closed.connect(*this, [this] { closed.emit(); });
    }
    bool is_open() const override { return !life_.expired() && window_.shown(); }
    void close() override {
        if (!life_.expired()) window_.close();
    }
    void open() override {
        if (!life_.expired()) window_.open();
    }
    MarketWindow& window() { return window_; }

private:
    MarketWindow& window_;
    // Expires with the window's life token, after which open() and close() do nothing and
    // is_open() is false.
    std::weak_ptr<int> life_;
};

}  // namespace tavri
