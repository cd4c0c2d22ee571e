#include "activities/activity_set.hpp"

#include <string>

#include "activities/gathering.hpp"
#include "activities/pvp.hpp"
#include "world/player_movement.hpp"
#include "engine/core/json.hpp"
#include "world/world.hpp"

namespace tavri {

namespace {

// "ani_<tier>_<variant>": the tier and variant of an animal id, 0 where not a number.
struct AnimalId {
    bool animal = false;
    std::string tier, variant;
};

AnimalId split_animal(const std::string& id) {
    AnimalId a;
    if (id.rfind("ani_", 0) != 0) return a;
    a.animal = true;
    const std::string rest = id.substr(4);
    const size_t us = rest.find('_');
    a.tier = rest.substr(0, us);
    if (us != std::string::npos) a.variant = rest.substr(us + 1);
    return a;
}

bool whole_number(const std::string& s, int64_t& out) {
    if (s.empty() || s.size() > 9) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    out = std::stoll(s);
    return true;
}

}  // namespace

ActivitySet::ActivitySet(World& w) : world(w) {}

ActivitySet::~ActivitySet() = default;

void ActivitySet::install() {
    WorldActivities::install([](World& w) { return std::make_unique<ActivitySet>(w); });
}

ActivitySet* ActivitySet::of(World& w) { return dynamic_cast<ActivitySet*>(w.activities()); }

void ActivitySet::build_on_map() {}

void ActivitySet::build_zones() {
    pvp = std::make_unique<Pvp>(world);
    pvp->load_zones(world.map().record);
    pvp->build_overlay();
    pvp->setup_arena();
    pvp->wire_world();
    pvp->connect_net();
}

void ActivitySet::add_spawns(std::vector<engine::Json>& entries) {
    const engine::Json& rec = world.map().record;
    const engine::Json& own = rec.contains("game_spawns") ? rec["game_spawns"] : Gathering::animal_spawns();
    if (own.is_array())
        for (const auto& e : own)
            if (e.is_object()) entries.push_back(e);
}

bool ActivitySet::spawn_allowed(const engine::Json& entry) {
    const AnimalId a = split_animal(engine::json_str(entry, "monster", ""));
    if (!a.animal) return true;
    if (a.variant == "4" && !Gathering::event_v4()) return false;
    int64_t tier = 0;
    if (!whole_number(a.tier, tier)) return true;
    const engine::Cell c{int(engine::json_int(entry, "x", 0)), int(engine::json_int(entry, "y", 0))};
    return Gathering::zone_ok(tier, zone_at(c));
}

void ActivitySet::build_after_restore() {}

void ActivitySet::hook_movement(PlayerMovement& movement) {
    if (!pvp) return;
    auto& h = movement.hooks;
    h.step_gate = [this](engine::Cell from, engine::Cell to) { return pvp->step_gate(from, to); };
    h.has_pvp_target = [this] { return pvp->target_id() != 0; };
    h.pvp_tick = [this] { pvp->combat_tick(); };
}

bool ActivitySet::floor_holds(engine::Cell) { return false; }

void ActivitySet::tick(double) {
    if (!pvp || world.mode() == World::Mode::server) return;
    pvp->tick();
    pvp->tick_arena();
}

int ActivitySet::zone_at(engine::Cell c) const {
    if (pvp) return pvp->zone_at(c);
    return world.safe().is_safe(c) ? -1 : 0;
}

}  // namespace tavri
