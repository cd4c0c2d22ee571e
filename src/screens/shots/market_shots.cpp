/*
 * Draws the market or the trade window over the world with made-up data. render matches the name,
 * and market or trade hands shoot a pose that opens and arranges the window. shoot does the shared
 * work around it: world, filled bag, frames to settle, drawing and clearing up. The windows talk
 * to ShotServer, which answers inside the request call itself, so a pose can go from one step to
 * the next without running frames in between.
 */
#include "screens/shots/market_shots.hpp"

#include <functional>
#include <string>

#include "core/data_services.hpp"
#include "core/inventory.hpp"
#include "engine/gfx/canvas.hpp"
#include "screens/client_shell.hpp"
#include "screens/hud/hud_frame.hpp"
#include "screens/modal/server_requests.hpp"
#include "screens/overlay/market_window.hpp"
#include "screens/overlay/trade_window.hpp"
#include "screens/shots/shot_steps.hpp"
#include "screens/shots/world_shots.hpp"
#include "world/player_movement.hpp"
#include "world/world.hpp"

namespace tavri {

namespace {

using engine::Json;

// Answers every market request at once, as a busy town market would.
class ShotServer : public ServerRequests {
public:
    // Set by the pose before the window opens; false gives the offline picture.
    bool online = true;
    bool is_client_online() const override { return online; }
    void request(const std::string& kind, const Json& args, Answer answer) override {
        // A request without a callback has nobody to tell, and calling an empty one would throw.
        if (!answer) return;
        const std::string op = engine::json_str(args, "op", "");
        Reply r;
        r.ok = true;
        r.data["badge"] = 3;
        // Other kinds of request get a plain success with nothing but the badge count.
        if (kind != "market") return answer(r);
        // A list request without a mode counts as "s"; other modes go to the single "b" row
        // further down.
        if (op == "list" && engine::json_str(args, "mode", "s") == "s") {
            r.data["rows"] = Json::array({
                row("12", "s", 1, 40, 50, 14, 3 * 86400, "Sari"),
                row("15", "s", 202, 2, 2, 140, 12 * 3600, "Bima"),
                row("9", "s", 311, 1, 1, 150, 26 * 86400, "Raka"),
                row("21", "s", 104, 120, 200, 7, 50 * 60, "Arka", true),
                row("30", "s", 254, 16, 20, 52, 5 * 86400, "Dewi"),
                row("31", "s", 3, 8, 10, 125, 9 * 86400, "Sari"),
            });
            r.data["page"] = 0;
            r.data["pages"] = 3;
        } else if (op == "list") {
            // Repeats the item id that was asked for, so the row fits whichever item the window is
            // showing.
            r.data["rows"] = Json::array({row("44", "b", engine::json_int(args, "item", 0), 30, 30, 18, 86400, "Bima")});
        } else if (op == "mine") {
            // Order 21 is the same one that stands in the sell list, marked as the player's own in
            // both places.
            r.data["rows"] = Json::array({row("21", "s", 104, 120, 200, 7, 50 * 60, "Arka", true),
                                          row("25", "b", 202, 3, 5, 135, 20 * 86400, "Arka", true)});
        } else if (op == "claims") {
            // The figures agree with order 21: 100 sold at 7 make 700, less the tax of 28 leaves
            // 672 gold.
            r.data["claims"] = Json::array({
                {{"i", 0}, {"n", 0}, {"g", 672}, {"txt", "Terjual Taring Serigala x100 ke Bima (pajak 28)"}},
                {{"i", 202}, {"n", 2}, {"g", 0}, {"txt", "Order beli terisi: Permata Topaz x2 dari Raka"}},
                {{"i", 1}, {"n", 12}, {"g", 0}, {"txt", "Dibatalkan: order jual Ramuan Darah Kecil dikembalikan"}},
            });
        } else if (op == "best") {
            r.data = {{"sell_lo", 14}, {"sell_lo_n", 40}, {"buy_hi", 11}, {"buy_hi_n", 30}};
        }
        answer(r);
    }

private:
    // n is what remains of the first amount n0, and left is the remaining time in seconds: 50 * 60
    // is 50 minutes.
    static Json row(const char* id, const char* t, int64_t i, int64_t n, int64_t n0, int64_t p, int64_t left,
                    const char* who, bool own = false) {
        return {{"id", id}, {"t", t}, {"i", i}, {"n", n}, {"n0", n0}, {"p", p}, {"left", left}, {"own", own},
                {"who", who}};
    }
};

// Item 1 lies in two cells, 25 and 10, and cell 5 stays empty, so the windows meet both split
// stacks and a gap.
void fill_bag(Inventory& inv) {
    inv.bag = {};
    inv.gold = 48'250;
    inv.bag[0] = BagEntry{1, 25, -1};
    inv.bag[1] = BagEntry{104, 60, -1};
    inv.bag[2] = BagEntry{311, 1, 40};  // worn: not for sale
    inv.bag[3] = BagEntry{202, 3, -1};
    inv.bag[4] = BagEntry{1, 10, -1};
    inv.bag[6] = BagEntry{254, 9, -1};
}

// The world of the sample character with a filled bag, drawn after `pose` opened a window.
bool shoot(engine::Canvas& canvas, const std::function<void(World&, HudFrame&, ShotServer&)>& pose) {
    DataServices::start(false);
    ClientShell shell(canvas.size());
    engine::Json c = WorldShots::sample_character();
    c["name"] = "Arka";
    World* w = WorldShots::enter(shell, c);
    HudFrame* hud = w ? HudFrame::of(*w) : nullptr;
    if (!hud) return false;
    WorldShots::stand_at_start(*w);
    const std::string name = hud->inv.char_name;
    hud->inv.char_name.clear();  // the shot saves nothing
    fill_bag(hud->inv);
    // Declared after the shell and so destroyed before it, while windows were given a reference to
    // it. Closing them after the drawing means none is still open by then.
    ShotServer server;
    shots::run_frames(shell, 0.1);
    pose(*w, *hud, server);
    shots::run_frames(shell, 0.3);
    shell.frame(shots::STEP, &canvas);
    w->windows().close_all();
    hud->inv.char_name = name;
    return true;
}

bool trade(engine::Canvas& canvas) {
    return shoot(canvas, [](World& w, HudFrame& hud, ShotServer& server) {
        auto* win = w.layer().add<TradeWindow>(w, hud.inv, server);
        // Each offered item is bag cell, item id and count, and must agree with fill_bag: cell 0
        // holds item 1, of which 3 are offered, and cell 3 holds item 202, of which 2 of the 3 are
        // offered.
        win->on_event({{"open", true},
                       {"partner", "Penjual1"},
                       {"mine", {{"items", Json::array({Json::array({0, 1, 3}), Json::array({3, 202, 2})})}, {"gold", 0}}},
                       {"theirs", {{"items", Json::array()}, {"gold", 150}}},
                       {"my_ok", false},
                       {"their_ok", true}});
    });
}

bool market(engine::Canvas& canvas, std::string_view screen) {
    // The screen name is captured as a view, which is fine because shoot runs the pose before it
    // returns.
    return shoot(canvas, [screen](World& w, HudFrame& hud, ShotServer& server) {
        // Has to come before open, so that the window already finds the server offline when it
        // first asks.
        server.online = screen != "market-offline";
        auto* win = w.layer().add<MarketWindow>(w, hud.inv, server);
        win->open();
        if (screen == "market-sell" || screen == "market-post") win->choose_tab("sell");
        if (screen == "market-order" || screen == "market-order-dialog") win->choose_tab("order");
        if (screen == "market-mine") win->choose_tab("mine");
        if (screen == "market-done") win->choose_tab("done");
        // Opens the dialog on the first row; with no rows the tab is drawn without a dialog.
        if (screen == "market-buy" && !win->order_rows().empty()) win->open_buy(win->order_rows()[0]);
        if (screen == "market-post" && !win->stack_rows().empty())
            win->open_sell(win->stack_rows()[0].item, win->stack_rows()[0].n);
        // Needs at least four stacks, since it takes the one at index 3.
        if (screen == "market-order-dialog" && win->stack_rows().size() > 3) win->open_order(win->stack_rows()[3].item);
        // Comes after open_buy above, as the count is typed into the dialog that call opened.
        if (screen == "market-buy") win->type_count("7");
        // The amount is that of the first claim in the canned answer, as if it had just been
        // collected.
        if (screen == "market-done") win->show_toast("Diambil: +672 emas.", true);
    });
}

}  // namespace

bool MarketShots::render(std::string_view screen, engine::Canvas& canvas) {
    // Names must match in full, so an unknown "market-" ending gives false and not the plain
    // market.
    for (std::string_view n : {"market", "market-sell", "market-order", "market-mine", "market-done", "market-buy",
                               "market-post", "market-order-dialog", "market-offline"})
        if (screen == n) return market(canvas, screen);
    if (screen == "trade") return trade(canvas);
    return false;
}

}  // namespace tavri
