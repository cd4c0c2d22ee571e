#include "screens/shots/modal_shots.hpp"

#include "core/data_services.hpp"
#include "core/inventory.hpp"
#include "engine/gfx/canvas.hpp"
#include "screens/client_shell.hpp"
#include "screens/hud/hud_frame.hpp"
#include "screens/modal/shop_window.hpp"
#include "screens/shots/world_shots.hpp"
#include "world/player_movement.hpp"
#include "world/world.hpp"

namespace tavri {

namespace {

constexpr double STEP = 1.0 / 60.0;

ShopWindow* shop_window(HudFrame& hud) {
    for (auto& c : hud.layer().children())
        if (auto* w = dynamic_cast<ShopWindow*>(c.get())) return w;
    return nullptr;
}

}  // namespace

bool ModalShots::render(std::string_view screen, engine::Canvas& canvas) {
    if (screen != "shop" && screen != "shop-sell") return false;
    DataServices::start(false);
    ClientShell shell(canvas.size());
    World* w = WorldShots::enter(shell, WorldShots::sample_character());
    HudFrame* hud = w ? HudFrame::of(*w) : nullptr;
    ShopWindow* shop = hud ? shop_window(*hud) : nullptr;
    if (!shop || w->shop_stock().shops.empty()) return false;
    w->movement().place(w->map().start);
    w->cam().target = w->movement().foot_position() + engine::Vec2{32, -32};
    w->cam().reset_smoothing();
    // The shot works on a copy of the character: the sample's save stays as it was.
    Inventory& inv = hud->inv;
    const auto bag = inv.bag;
    const int64_t gold = inv.gold;
    const std::string name = inv.char_name;
    inv.char_name.clear();
    inv.gold = 1250;
    inv.bag = {};
    inv.add_item(1, 12);
    inv.add_item(400, 25);
    inv.add_item(401, 8);
    inv.add_item(97, 1);

    // The potion shop sells; the general store takes back everything the bag holds.
    const std::string wanted = screen == "shop" ? "Toko Ramuan" : "Toko Umum";
    engine::Json record = w->shop_stock().shops.front().second;
    for (const auto& [cell, r] : w->shop_stock().shops)
        if (engine::json_str(r, "name", "") == wanted) record = r;
    shop->open(record, w->shop_stock().sell_ratio);
    if (screen == "shop") {
        const auto& rows = shop->rules().rows();
        if (rows.size() > 1) shop->pick(rows[1].side, rows[1].id);
        shop->act(ShopController::Tab::buy, 1);
    } else {
        shop->rules().set_tab(ShopController::Tab::sell);
        shop->refresh();
        const auto& rows = shop->rules().rows();
        if (!rows.empty()) shop->pick(rows.front().side, rows.front().id);
    }
    for (double t = 0; t < 0.5; t += STEP) shell.frame(STEP, nullptr);
    shell.frame(STEP, &canvas);
    inv.bag = bag;
    inv.gold = gold;
    inv.char_name = name;
    return true;
}

}  // namespace tavri
