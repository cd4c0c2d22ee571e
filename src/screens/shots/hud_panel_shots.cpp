/*
 * Poses the head-up display over a running world and draws one frame of it. The world is entered
 * and the player placed first, then fill gives the inventory a fixed set of gear, stacks and floor
 * loot, and the screen name decides what is added: quests, a selected cell or the open bag window.
 * Undrawn frames between the steps let the display catch up.
 */
#include "screens/shots/hud_panel_shots.hpp"

#include "core/data_services.hpp"
#include "core/inventory.hpp"
#include "core/items.hpp"
#include "engine/gfx/canvas.hpp"
#include "screens/client_shell.hpp"
#include "screens/hud/hud_frame.hpp"
#include "screens/hud/landscape_hud.hpp"
#include "screens/hud/quest_log_box_rules.hpp"
#include "screens/overlay/inventory_ui.hpp"
#include "screens/shots/world_shots.hpp"
#include "world/floor_loot.hpp"
#include "world/player_movement.hpp"
#include "world/world.hpp"

namespace tavri {

namespace {

constexpr double STEP = 1.0 / 60.0;

// The first listed item of a slot kind ("" for a plain material), 0 when none.
int64_t first_with_slot(const std::string& slot, bool stackable) {
    // Returns the first match in the order the definitions are stored, so the items pictured
    // follow the item data. An entry without a slot reads as "" and so counts as a plain material.
    for (const auto& [k, v] : Items::instance().defs().items()) {
        if (!v.is_object() || engine::json_str(v, "slot", "") != slot) continue;
        // The keys are item ids as text; stoll throws on a key that does not start with a number.
        const int64_t id = std::stoll(k);
        if (Items::instance().is_stackable(id) == stackable) return id;
    }
    return 0;
}

// Replaces the whole bag. An id of 0 means no such item was found, and its cell or equipment slot
// is then left alone.
void fill(Inventory& inv, World& w) {
    inv.bag = {};
    inv.gold = 125400;
    const int64_t hp = first_with_slot("potion", true);
    const int64_t stone = first_with_slot("", true);
    const int64_t helmet = first_with_slot("helmet", false);
    const int64_t armor = first_with_slot("armor", false);
    const int64_t legs = first_with_slot("legs", false);
    const int64_t weapon = first_with_slot("weapon", false);
    if (helmet) inv.equip["helmet"] = helmet;
    if (armor) inv.equip["armor"] = armor;
    if (legs) inv.equip["legs"] = legs;
    if (weapon) inv.equip["weapon"] = weapon;
    // The last value is -1 for the stacks here, while the weapon below has 0, the worn-out state.
    if (hp) inv.bag[0] = BagEntry{hp, 12, -1};
    if (stone) inv.bag[1] = BagEntry{stone, 250, -1};
    if (weapon) inv.bag[3] = BagEntry{weapon, 1, 0};  // worn out: tinted red
    if (stone) inv.bag[4] = BagEntry{stone, 7, -1};
    // Sent after the last change, so listeners see the finished bag and equipment and not a
    // half-filled one.
    inv.changed.emit();
    const engine::Cell here = w.movement().tile_pos;
    engine::Json stacks = engine::Json::array();
    if (stone) stacks.push_back(FloorStack{stone, 3, "", 0, -1}.wire());
    if (hp) stacks.push_back(FloorStack{hp, 1, "", 0, -1}.wire());
    w.loot().net_loot_changed(here, stacks);
}

}  // namespace

bool HudPanelShots::render(std::string_view screen, engine::Canvas& canvas) {
    if (screen != "hud" && screen != "bag" && screen != "questlog") return false;
    // The quest-log box starts slid in when the last display left it so.
    QuestLogBoxRules::set_open(screen == "questlog");
    DataServices::start(false);
    ClientShell shell(canvas.size());
    engine::Json c = WorldShots::sample_character();
    c["name"] = "Arka";
    World* w = WorldShots::enter(shell, c);
    if (!w) return false;
    HudFrame* hud = HudFrame::of(*w);
    if (!hud || !hud->landscape()) return false;
    // Must come before fill, which lays the loot on the tile where the player stands at that
    // moment.
    WorldShots::stand_at_start(*w);
    fill(hud->inv, *w);
    for (int i = 0; i < 4; ++i) shell.frame(STEP, nullptr);
    if (screen == "questlog") {
        // One quest ready to hand in, one under way, one without progress yet.
        hud->inv.quests["desa_slime"] = QuestEntry{"active", engine::Json::array({5}), false};
        hud->inv.quests["desa_gua"] = QuestEntry{"active", engine::Json::array({2}), false};
        hud->inv.quests["buru_kelinci"] = QuestEntry{"active", engine::Json::array({0}), false};
        hud->landscape()->refresh();
    } else if (screen == "hud") {
        // Cell 4 holds the small stack of 7 that fill put there.
        hud->landscape()->bag_sel = 4;
        hud->landscape()->refresh();
    } else {
        hud->toggle_inventory();
        if (InventoryUI* bag = hud->bag_window()) {
            // Cell 1 is the stack of 250. The refresh is needed because the selection is set
            // directly on a window that is already open.
            bag->selected = 1;
            bag->refresh();
        }
    }
    // Long enough for the quest-log box to finish its slide.
    for (int i = 0; i < 20; ++i) shell.frame(STEP, nullptr);
    shell.frame(STEP, &canvas);
    return true;
}

}  // namespace tavri
