/*
 * Opens the skin shop, the premium shop, the character window or the minimap over the world and
 * draws one frame. Each has a helper that sets up its data and opens it; the shops first write an
 * account file and reload Premium from offline state. render picks the helper by name, runs half a
 * second undrawn, draws, and then puts back the character's name and statistics.
 */
#include "screens/shots/looks_shots.hpp"

#include "activities/activity_set.hpp"
#include "activities/dungeon.hpp"
#include "core/data_services.hpp"
#include "core/inventory.hpp"
#include "core/premium.hpp"
#include "engine/core/files.hpp"
#include "engine/core/paths.hpp"
#include "engine/gfx/canvas.hpp"
#include "screens/client_shell.hpp"
#include "screens/hud/hud_frame.hpp"
#include "screens/hud/hud_screens.hpp"
#include "screens/hud/mini_map.hpp"
#include "screens/modal/premium_shop_window.hpp"
#include "screens/modal/skin_shop_window.hpp"
#include "screens/overlay/char_info_window.hpp"
#include "screens/shots/shot_steps.hpp"
#include "screens/shots/world_shots.hpp"
#include "world/player_movement.hpp"
#include "world/world.hpp"

namespace tavri {

namespace {

using shots::STEP;
using shots::find_window;

// The file is written before Premium is switched to offline, and the folder is made first because
// a fresh user directory may not exist yet.
void account(const engine::Json& a) {
    engine::make_dirs(engine::user_dir());
    engine::write_text(engine::user_path("account.json"), a.dump());
    Premium::set_offline();
}

void skins(World& w, HudFrame& hud) {
    auto* shop = find_window<SkinShopWindow>(hud);
    if (!shop) return;
    // Comes before the shop opens, so the balance and the owned skin are in place by then. The
    // skin worn below is the one listed as owned; the other is only picked and turned.
    account({{"platinum", 75}, {"skins", {"penjaga_hutan"}}});
    shop->open(w.skin_stock().name, w.skin_stock().skins, w.char_data());
    shop->pick("penjaga_hutan");
    shop->act(SkinShopRules::Mode::wear);
    shop->pick("penyihir_malam");
    shop->turn();
}

void premium(HudFrame& hud) {
    auto* shop = find_window<PremiumShopWindow>(hud);
    if (!shop) return;
    // The end lies 3 x 86400 + 5 x 3600 = 277200 seconds ahead of now, which is 3 days and 5
    // hours.
    account({{"platinum", 520}, {"premium_until", Premium::now() + 3 * 86400 + 5 * 3600}});
    shop->open();
    const engine::Json packs = Premium::packages();
    // Presses the second package; with fewer than two the shop is simply shown open.
    if (packs.size() > 1) shop->press(engine::json_str(packs[1], "id", ""));
}

void charinfo(HudFrame& hud, std::string_view screen) {
    auto* win = find_window<CharInfoWindow>(hud);
    if (!win) return;
    Inventory& inv = hud.inv;
    inv.stats.kills = {{"slime_hijau", 42}, {"gone_monster", 3}};
    inv.stats.got = {{"400", 120}, {"401", 35}};
    inv.stats.harv = {{"wood", 155}};
    inv.stats.craft = {{"97", 4}, {"1", 9}};
    inv.stats.craft_st = {{"smith", 4}};
    hud.toggle_charinfo();
    // Plain "charinfo", and a name with an unknown ending, falls through to the profile tab.
    const int tab = screen == "charinfo-monster"     ? CharInfoWindow::monster_tab
                    : screen == "charinfo-gathering" ? CharInfoWindow::gathering_tab
                    : screen == "charinfo-crafter"   ? CharInfoWindow::crafter_tab
                                                     : CharInfoWindow::profile_tab;
    win->set_tab(tab);
}

// The minimap open, in town or a few steps into the first dungeon floor.
void minimap(World& w, HudFrame& hud, bool floor) {
    // The open state is not tied to this one frame object, so a toggle without the test could
    // close a map that is already open.
    if (!MiniMap::open_state()) hud.toggle_minimap();
    ActivitySet* set = ActivitySet::of(w);
    // Without a valid dungeon the floor picture is still drawn, but shows the town.
    if (!floor || !set || !set->dungeon || !set->dungeon->valid) return;
    Dungeon& d = *set->dungeon;
    d.enter_silent(0);
    const DungeonFloor& f = d.floors[0];
    const engine::Cell at{f.spawn_cell.x + 3, f.spawn_cell.y + 1};
    // Three cells right and one down of the spawn: (10, 10) gives (13, 11). If the floor does not
    // hold that cell, the spawn cell is used.
    w.movement().place(f.holds(at) ? at : f.spawn_cell);
    w.cam().target = w.movement().foot_position() + engine::Vec2{32, -32};
    w.cam().reset_smoothing();
}

}  // namespace

bool LooksShots::render(std::string_view screen, engine::Canvas& canvas) {
    // Compares the first 8 characters, so one test covers the four character tabs.
    const bool info = screen.substr(0, 8) == "charinfo";
    const bool map = screen == "minimap" || screen == "minimap-floor";
    if (screen != "skins" && screen != "premium" && !info && !map) return false;
    DataServices::start(false);
    ClientShell shell(canvas.size());
    World* w = WorldShots::enter(shell, WorldShots::sample_character());
    HudFrame* hud = w ? HudFrame::of(*w) : nullptr;
    if (!hud) return false;
    WorldShots::stand_at_start(*w);
    // The shot works on a copy of the character: the sample's save stays as it was.
    Inventory& inv = hud->inv;
    const std::string name = inv.char_name;
    const StatsRecord stats = inv.stats;
    inv.char_name.clear();
    if (screen == "skins") skins(*w, *hud);
    if (screen == "premium") premium(*hud);
    if (info) charinfo(*hud, screen);
    if (map) minimap(*w, *hud, screen == "minimap-floor");
    shots::run_frames(shell, 0.5);
    shell.frame(STEP, &canvas);
    // The statistics go back before the name, so the real name never stands beside the posed
    // figures.
    inv.stats = stats;
    inv.char_name = name;
    inv.skin_worn.clear();
    inv.skin_base = engine::Json::object();
    return true;
}

}  // namespace tavri
