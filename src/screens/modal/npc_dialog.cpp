/*
 * Forwards the screen's calls to the dialogue window while its liveness token holds, and passes
 * the window's signals on as its own. The constructor also installs answer() as the window's
 * special handler, so rent and repair actions reach the activities first.
 */
#include "screens/modal/npc_dialog.hpp"

#include "activities/activity_set.hpp"
#include "activities/farm_and_land.hpp"
#include "activities/pvp.hpp"
#include "activities/rent_land.hpp"
#include "core/crafting.hpp"

namespace tavri {

NpcDialog::NpcDialog(World& world, NpcDialogWindow& window) : world_(world), window_(&window), life_(window.life()) {
    // Captures the world and not this object, so the world must outlive the window's use of the
    // handler.
    window.special_handler = [&world](const std::string& action) { return answer(world, action); };
    window.closed.connect(*this, [this] {
        // A handover to another screen is not the end of the talk, so `closed` stays silent then.
        if (NpcDialogWindow* w = this->window(); w && !w->handed_over()) closed.emit();
    });
    window.action_requested.connect(*this, [this](const std::string& a) { action_requested.emit(a); });
}

engine::Json NpcDialog::answer(World& world, const std::string& action) {
    ActivitySet* acts = ActivitySet::of(world);
    if (!acts) return engine::Json::object();
    if (action.starts_with("rent_") && acts->farm_and_land) return acts->farm_and_land->rent().npc_action(action);
    if ((action == "repair_quote" || action == "repair") && acts->pvp) return acts->pvp->repair_action(action);
    // An empty object tells the window that nobody handled the action.
    return engine::Json::object();
}

bool NpcDialog::is_open() const {
    const NpcDialogWindow* w = window();
    return w && w->is_open();
}

void NpcDialog::close() {
    if (NpcDialogWindow* w = window()) w->close();
}

void NpcDialog::open(const engine::Json& npc, const std::string& kind) {
    NpcDialogWindow* w = window();
    if (!w || world_.player_dead) return;
    w->open(npc, kind);
}

void NpcDialog::resume() {
    if (NpcDialogWindow* w = window()) w->resume();
}

engine::Json NpcDialog::station() const {
    const NpcDialogWindow* w = window();
    if (!w) return engine::Json::object();
    for (const auto& s : Crafting::stations()) {
        // A station without an id counts as "smith".
        if (!s.is_object() || engine::json_str(s, "id", "smith") != w->kind()) continue;
        // A copy, so that adding "station" leaves the crafting table unchanged.
        engine::Json out = s;
        out["station"] = w->kind();
        return out;
    }
    return engine::Json::object();
}

}  // namespace tavri
