/*
 * Draws one of the town's windows over the sample character's world. The screen name selects a
 * pose function, and shoot does the rest: it enters the world, copies the inventory, runs the
 * pose, lets half a second pass undrawn and draws one frame. The poses fill the live inventory
 * behind the head-up layer and then drive the window through its own calls, so goods and skills
 * must be in place before the window opens. A pose that can't find its window returns false and
 * the canvas stays undrawn.
 */
#include "screens/shots/modal_shots.hpp"

#include <functional>

#include "core/crafting.hpp"
#include "core/data_services.hpp"
#include "core/inventory.hpp"
#include "core/premium.hpp"
#include "engine/gfx/canvas.hpp"
#include "screens/client_shell.hpp"
#include "screens/hud/hud_frame.hpp"
#include "screens/hud/hud_screens.hpp"
#include "screens/modal/shop_window.hpp"
#include "screens/modal/skill_trainer_window.hpp"
#include "screens/modal/warehouse_window.hpp"
#include "screens/modal/workshop_window.hpp"
#include "screens/shots/shot_steps.hpp"
#include "screens/shots/world_shots.hpp"
#include "world/player_movement.hpp"
#include "world/world.hpp"

namespace tavri {

namespace {

using shots::STEP;
using shots::find_window;

// The shot works on a copy of the character: the sample's save stays as it was.
class KeptCharacter {
public:
    // The initializers copy the old values before the body runs, so clearing the name and the bag
    // here loses nothing. A pose therefore starts with an empty bag and finds in it just what it
    // adds.
    explicit KeptCharacter(Inventory& inv)
        : inv_(inv), bag_(inv.bag), wh_(inv.wh_tabs), gold_(inv.gold), level_(inv.level), skills_(inv.skills),
          equipped_(inv.equipped), vocation_(inv.vocation), gather_(inv.gather), name_(inv.char_name) {
        inv.char_name.clear();
        inv.bag = {};
    }
    // Runs on both ways out of shoot after the copy, also when the pose returned false. Only the
    // nine fields copied above go back: a pose that changes another field of the inventory needs
    // it added to the constructor, the members and this list.
    ~KeptCharacter() {
        inv_.bag = bag_;
        inv_.wh_tabs = wh_;
        inv_.gold = gold_;
        inv_.level = level_;
        inv_.skills = skills_;
        inv_.equipped = equipped_;
        inv_.vocation = vocation_;
        inv_.gather = gather_;
        inv_.char_name = name_;
    }

private:
    // Held by reference, so the inventory must outlive this object. In shoot the shell is declared
    // first and locals are destroyed in reverse order, so the values go back while the world still
    // stands.
    Inventory& inv_;
    std::array<BagCell, Inventory::BAG_SIZE> bag_;
    WarehouseTabs wh_;
    int64_t gold_, level_;
    std::map<std::string, int> skills_;
    std::map<std::string, std::string> equipped_;
    std::string vocation_;
    std::map<std::string, SkillProgress> gather_;
    std::string name_;
};

// Enters the sample character's world, lets `pose` open and fill a window, and draws the
// frame once the fade-in is over.
bool shoot(engine::Canvas& canvas, const std::function<bool(World&, HudFrame&)>& pose) {
    DataServices::start(false);
    ClientShell shell(canvas.size());
    World* w = WorldShots::enter(shell, WorldShots::sample_character());
    // A world that could not be entered gives a null hud too, so the one check below covers both.
    HudFrame* hud = w ? HudFrame::of(*w) : nullptr;
    if (!hud) return false;
    WorldShots::stand_at_start(*w);
    KeptCharacter kept(hud->inv);
    // Leaves before any frame is drawn to the canvas.
    if (!pose(*w, *hud)) return false;
    shots::run_frames(shell, 0.5);
    shell.frame(STEP, &canvas);
    return true;
}

// Poses the shop window in its buy or sell form. The stock must hold at least one shop, because
// the first record is taken below without another check.
bool shop(World& w, HudFrame& hud, bool sell) {
    ShopWindow* shop = find_window<ShopWindow>(hud);
    if (!shop || w.shop_stock().shops.empty()) return false;
    Inventory& inv = hud.inv;
    inv.gold = 1250;
    inv.add_item(1, 12);
    inv.add_item(400, 25);
    inv.add_item(401, 8);
    inv.add_item(97, 1);
    // The potion shop sells; the general store takes back everything the bag holds.
    const std::string wanted = sell ? "Toko Umum" : "Toko Ramuan";
    // The first shop is the fallback when no record carries the wanted name. The loop has no
    // break, so of two shops with that name the later one is used.
    engine::Json record = w.shop_stock().shops.front().second;
    for (const auto& [cell, r] : w.shop_stock().shops)
        if (engine::json_str(r, "name", "") == wanted) record = r;
    shop->open(record, w.shop_stock().sell_ratio);
    if (!sell) {
        const auto& rows = shop->rules().rows();
        if (rows.size() > 1) shop->pick(rows[1].side, rows[1].id);
        shop->act(ShopRules::Tab::buy, 1);
    } else {
        // The tab changes before the rows are read, since the row to pick must come from the sell
        // list.
        shop->rules().set_tab(ShopRules::Tab::sell);
        shop->refresh();
        const auto& rows = shop->rules().rows();
        if (!rows.empty()) shop->pick(rows.front().side, rows.front().id);
    }
    return true;
}

// The bag and the warehouse are both stocked before the window opens. Tab 0 gets nine entries,
// item 400 twice (999 and 320, 1319 in all), and tab 1 gets one.
bool warehouse(HudFrame& hud) {
    auto* wh = find_window<WarehouseWindow>(hud);
    if (!wh) return false;
    Inventory& inv = hud.inv;
    inv.add_item(1, 12);
    inv.add_item(400, 25);
    inv.add_item(97, 1);
    inv.wh_init();
    for (const auto& [id, n] : std::vector<std::pair<int64_t, int64_t>>{
             {1, 150}, {2, 40}, {400, 999}, {400, 320}, {401, 75}, {97, 1}, {5, 30}, {580, 18}, {402, 60}})
        inv.wh_add(0, id, n);
    inv.wh_add(1, 400, 50);
    // Set before open, so the tab shown does not depend on one remembered from earlier.
    WarehouseRules::set_last_tab(0);
    hud.screens().warehouse().open(engine::Json::object());
    wh->pick(WarehouseRules::Side::wh, 2);
    return true;
}

// The first tab still locked, shown with its buy bar under the darkened grid.
bool warehouse_locked(HudFrame& hud) {
    auto* wh = find_window<WarehouseWindow>(hud);
    if (!wh) return false;
    hud.inv.add_item(1, 12);
    hud.inv.wh_init();
    WarehouseRules::set_last_tab(0);
    hud.screens().warehouse().open(engine::Json::object());
    // A count of open tabs used as an index: tabs are numbered from 0, so with 2 open ones (0 and
    // 1) this shows tab 2, the first locked one.
    wh->show_tab(Premium::wh_open_tabs());
    return true;
}

// A warrior of level 14 with two skills learned, one of them trained and equipped.
bool trainer(HudFrame& hud) {
    auto* tr = find_window<SkillTrainerWindow>(hud);
    if (!tr) return false;
    Inventory& inv = hud.inv;
    inv.vocation = "warrior";
    inv.level = 14;
    inv.skills = {{"power_strike", 3}, {"battle_cry", 1}};
    inv.equipped = {{"attack", "power_strike"}};
    hud.screens().skill_trainer().open("Pelatih Skill");
    // Trains the skill set to rank 1 above, not the equipped one at rank 3.
    tr->train("battle_cry");
    return true;
}

// The smith at level 6 on tier 2 with the bars and planks of a few swords: one made.
bool workshop(HudFrame& hud) {
    auto* ws = find_window<WorkshopWindow>(hud);
    if (!ws) return false;
    Inventory& inv = hud.inv;
    inv.gather["smith"] = SkillProgress{6, 140};
    // The ingredient is described by kind and tier and turned into an item id, so the bag gets
    // what the recipes ask for without fixed ids here.
    inv.add_item(Crafting::ing_icon_id({{"res", "bar"}, {"tier", 2}}), 10);
    inv.add_item(Crafting::ing_icon_id({{"res", "plank"}, {"tier", 2}}), 3);
    hud.screens().workshop().open({{"station", "smith"}});
    const auto& rows = ws->rules().rows();
    // Finds the row by what its recipe makes, not by its place in the list. Without a match
    // nothing is picked, and make below works on the row the window opened with.
    for (size_t i = 0; i < rows.size(); ++i)
        if (engine::json_int(rows[i].recipe, "out", 0) == 10200) ws->pick(static_cast<int>(i));
    ws->make(1);
    return true;
}

}  // namespace

// The shop lambda captures screen by reference, which holds because shoot calls the pose before it
// returns.
bool ModalShots::render(std::string_view screen, engine::Canvas& canvas) {
    if (screen == "shop" || screen == "shop-sell")
        return shoot(canvas, [&](World& w, HudFrame& hud) { return shop(w, hud, screen == "shop-sell"); });
    if (screen == "warehouse") return shoot(canvas, [](World&, HudFrame& hud) { return warehouse(hud); });
    if (screen == "warehouse-locked") return shoot(canvas, [](World&, HudFrame& hud) { return warehouse_locked(hud); });
    if (screen == "trainer") return shoot(canvas, [](World&, HudFrame& hud) { return trainer(hud); });
    if (screen == "workshop") return shoot(canvas, [](World&, HudFrame& hud) { return workshop(hud); });
    return false;
}

}  // namespace tavri
