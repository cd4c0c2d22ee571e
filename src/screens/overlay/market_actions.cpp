// MarketWindow: actions on the server and what their answers change.
#include "core/inventory.hpp"
#include "core/items.hpp"
#include "core/sound.hpp"
#include "engine/core/format.hpp"
#include "screens/overlay/market_window.hpp"
#include "screens/overlay/save_hold.hpp"
#include "world/floor_loot.hpp"
#include "world/player_movement.hpp"
#include "world/world.hpp"

namespace tavri {

// Sends one action at a time: a second press while an answer is pending is ignored, as is any
// press while offline. The hold on saving starts before the request leaves.
void MarketWindow::act(const engine::Json& args) {
    if (busy_ || !server().is_client_online()) return;
    busy_ = true;
    SaveHold::begin(inv_, server());
    // Whatever becomes of the answer, the hold and the busy flag end with it.
    auto watch = DroppedReply::make([life = life(), this, inv = &inv_] {
        SaveHold::end_quietly(*inv);
        if (!life.expired()) busy_ = false;
    });
    server().request("market", args, [life = life(), this, watch](const ServerRequests::Reply& r) {
        if (life.expired()) return;  // the watch ends the hold when it goes
        watch->answered();
        on_action_reply(r);
    });
}

void MarketWindow::on_action_reply(const ServerRequests::Reply& r) {
    busy_ = false;
    MarketScreenRules::Mirror m;
    const bool has_mirror = MarketScreenRules::mirror(r.data, m);
    // The server's figures enter the inventory before the hold on saving is ended.
    if (has_mirror) apply_mirror(m);
    SaveHold::end(inv_, server(), has_mirror);
    take_reply(r.data, badge_);
    toast(r.msg, r.ok);
    if (r.ok) {
        Sound::instance().play_sfx(SOUND_DONE);
        // A refused action leaves the dialog open with its numbers, ready for another try.
        close_dialog();
    }
    if (!shown()) return;
    build_tabs();
    reload();
}

void MarketWindow::apply_mirror(const MarketScreenRules::Mirror& m) {
    // The callback receives items the bag had no room for and lays them on the player's tile.
    MarketScreenRules::apply(inv_, m, [this](int64_t item, int64_t n) {
        world_.loot().drop_loot(world_.movement().tile_pos, item, n);
        world_.sys(engine::format("Tas penuh: %s x%d diletakkan di tanah.", {Items::instance().item_name(item), n}),
                   FAIL_COLOR);
    });
    update_gold();
}

void MarketWindow::toast(const std::string& msg, bool ok) {
    // Without a message even the failure sound is left out.
    if (msg.empty()) return;
    world_.sys(msg, ok ? OK_COLOR : FAIL_COLOR);
    if (!ok) Sound::instance().play_sfx(Sound::instance().sfx_id("attack_failed_01"));
    show_toast(msg, ok);
}

}  // namespace tavri
