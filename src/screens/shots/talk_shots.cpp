/*
 * Draws a conversation with a station master or a page of the quest window. render enters the
 * world, copies the parts of the inventory it puts back later, and hands over to the function for
 * the screen name. Those functions set what the character has met or done, open the window and run
 * frames until its text and choices are there. The frame is drawn only if they report success, and
 * the copied values are written back in both cases.
 */
#include "screens/shots/talk_shots.hpp"

#include "activities/quest_guide.hpp"
#include "core/crafting.hpp"
#include "core/data_services.hpp"
#include "core/inventory.hpp"
#include "core/quests.hpp"
#include "engine/gfx/canvas.hpp"
#include "screens/client_shell.hpp"
#include "screens/hud/hud_frame.hpp"
#include "screens/hud/hud_screens.hpp"
#include "screens/modal/npc_dialog_window.hpp"
#include "screens/overlay/quest_window.hpp"
#include "screens/shots/shot_steps.hpp"
#include "screens/shots/world_shots.hpp"
#include "world/player_movement.hpp"
#include "world/world.hpp"

namespace tavri {

namespace {

using shots::STEP;
using shots::find_window;

// The smelter's master met for the first time: greeted, answered, and asked for tips.
bool dialogue(ClientShell& shell, HudFrame& hud) {
    // Plays the talk in steps with frames between them, since the choices are read again after
    // each wait. The times are game time and pass without drawing.
    NpcDialogWindow* talk = find_window<NpcDialogWindow>(hud);
    if (!talk) return false;
    engine::Json master;
    std::string kind;
    // Takes the first station that has a master. If none has one, `master` stays null and the shot
    // is given up below.
    for (const auto& s : Crafting::stations())
        if (engine::json_has(s, "npc")) {
            master = s["npc"];
            kind = engine::json_str(s, "id", "smith");
            break;
        }
    if (master.is_null()) return false;
    // Forgetting this master makes the talk open with the first greeting. dialogue_choices sets
    // the same entry to true for the opposite effect.
    hud.inv.stats.met.erase(kind);
    talk->open(master, kind);
    shots::run_frames(shell, 2.5);
    if (!talk->choices().empty()) talk->choose(0);
    shots::run_frames(shell, 3);
    // Looks for the answer by where it leads, not by its position. The loop stops right after
    // choosing, because the list it walks may have changed by then. Without such an answer the
    // talk stays where it is.
    for (size_t i = 0; i < talk->choices().size(); ++i)
        if (engine::json_str(talk->choices()[i], "next", "") == "tips") {
            talk->choose(i);
            break;
        }
    shots::run_frames(shell, 1.2);
    return true;
}

// A master met before: the usual greeting and all its choices.
bool dialogue_choices(ClientShell& shell, HudFrame& hud) {
    NpcDialogWindow* talk = find_window<NpcDialogWindow>(hud);
    if (!talk) return false;
    for (const auto& s : Crafting::stations())
        if (engine::json_has(s, "npc")) {
            const std::string kind = engine::json_str(s, "id", "smith");
            hud.inv.stats.met[kind] = true;
            talk->open(s["npc"], kind);
            shots::run_frames(shell, 3);
            // No choices after three seconds counts as a failure, so no picture is drawn.
            return !talk->choices().empty();
        }
    return false;
}

// Sets a quest to active, creating its entry or overwriting the old one. `progress` is an array of
// counts, and `paused` goes into the entry's off flag.
void quest(Inventory& inv, const std::string& id, engine::Json progress, bool paused = false) {
    QuestEntry& e = inv.quests[id];
    e.s = "active";
    e.p = std::move(progress);
    e.off = paused;
}

// The log: a quest under way and pinned, one ready to hand in, one paused.
bool quest_log(ClientShell& shell, HudFrame& hud) {
    Inventory& inv = hud.inv;
    inv.level = 3;
    inv.quests = {};
    quest(inv, "desa_slime", engine::Json::array({3}));
    quest(inv, "desa_kayu", engine::Json::array({0}));
    quest(inv, "desa_jamur", engine::Json::array({1}), true);
    // Emptied first, so the twelve pieces of item 400 are all the log can count.
    inv.bag = {};
    inv.add_item(400, 12);
    auto* w = find_window<QuestWindow>(hud);
    if (!w) return false;
    // The guide may be absent; the log is then shown without a pin.
    if (w->guide) {
        w->guide->set_enabled(true);
        w->guide->set_pin("desa_slime");
    }
    // A toggle opens the window only if it was closed, which is why the result is checked at the
    // end.
    hud.screens().quests().toggle();
    shots::run_frames(shell, 0.3);
    return w->is_open();
}

// The village head's page after his first quest: the second one on offer.
bool quest_giver(ClientShell& shell, HudFrame& hud) {
    Inventory& inv = hud.inv;
    inv.level = 3;
    inv.quests = {};
    // Indexing creates the entry. With the first quest done, the giver has the next one to offer.
    inv.quests["desa_slime"].s = "done";
    const auto& givers = Quests::npcs();
    if (givers.empty()) return false;
    const engine::Json& head = givers.front().npc;
    hud.screens().quests().show_giver(engine::json_str(head, "name", "NPC"), head);
    shots::run_frames(shell, 0.3);
    auto* w = find_window<QuestWindow>(hud);
    return w && w->is_open();
}

}  // namespace

bool TalkShots::render(std::string_view screen, engine::Canvas& canvas) {
    if (screen != "dialogue" && screen != "dialogue-choices" && screen != "quests" && screen != "quests-giver")
        return false;
    DataServices::start(false);
    ClientShell shell(canvas.size());
    const engine::Json character = WorldShots::sample_character();
    World* w = WorldShots::enter(shell, character);
    HudFrame* hud = w ? HudFrame::of(*w) : nullptr;
    if (!hud) return false;
    WorldShots::stand_at_start(*w);
    // The shot works on a copy of the character: the sample's save stays as it was.
    Inventory& inv = hud->inv;
    // Copies, not references, taken before a pose can touch the inventory. A pose that changes a
    // further field needs it copied here and written back below.
    const auto met = inv.stats.met;
    const auto quests = inv.quests;
    const auto bag = inv.bag;
    const int64_t level = inv.level, gold = inv.gold;
    const std::string name = inv.char_name;
    inv.char_name.clear();
    bool ok = false;
    if (screen == "dialogue") ok = dialogue(shell, *hud);
    if (screen == "dialogue-choices") ok = dialogue_choices(shell, *hud);
    if (screen == "quests") ok = quest_log(shell, *hud);
    if (screen == "quests-giver") ok = quest_giver(shell, *hud);
    // Drawn before the old values return, so the picture shows the posed character.
    if (ok) shell.frame(STEP, &canvas);
    inv.stats.met = met;
    inv.quests = quests;
    inv.bag = bag;
    inv.level = level;
    inv.gold = gold;
    inv.char_name = name;
    return ok;
}

}  // namespace tavri
