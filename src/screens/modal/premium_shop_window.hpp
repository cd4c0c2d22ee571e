#pragma once
// The premium shop on the modal frame: the platinum balance, whether premium runs and how
// long, one row per premium package and the benefits. A package is bought with two presses
// of its button (the first arms it, asking "Yakin?"); offline the local account buys, logged
// in to the dedicated server the server does. Unlike the other members it shrinks to fit a
// small display, a press on the dim closes it, and closing saves nothing.
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/button.hpp"
#include "screens/modal/server_requests.hpp"
#include "screens/modal/modal_frame.hpp"

namespace tavri {

class PremiumShopWindow : public ModalFrame {
public:
    static constexpr engine::Vec2 SIZE{470, 430};
    static constexpr float MAX_SCALE = 1.5f;
    static constexpr float ROW_H = 50, ROW_GAP = 4, ROW_W = 434;
    static constexpr int ROWS = 4;
    static constexpr int SOUND_BOUGHT = 13;

    PremiumShopWindow(engine::WindowStack& stack, ServerRequests& server);

    // The window's scale on a display of this many pixels.
    static float fit_scale(engine::Vec2 display);

    // Nothing when already open.
    void open();
    // A package row's button: arms it, or buys it when it is armed.
    void press(const std::string& id);
    void refresh();

    const std::string& armed() const { return armed_; }
    const std::string& message() const { return message_; }
    engine::Label& balance() { return *balance_; }
    engine::Label& status() { return *status_; }
    engine::Label& info() { return *info_; }
    // The buy button of each package row, in package order.
    const std::vector<engine::Button*>& buy_buttons() const { return buy_buttons_; }

    void arrange() override;

private:
    void build_content();
    void build_rows();
    void play(bool ok);

    ServerRequests& server_;
    std::string armed_, message_;
    engine::Label* balance_ = nullptr;
    engine::Label* status_ = nullptr;
    engine::Label* info_ = nullptr;
    engine::Control* rows_ = nullptr;
    std::vector<engine::Button*> buy_buttons_;
};

}  // namespace tavri
