/*
 * Joins the farming rules, the rented land rules, their pictures and the seed menu to one world,
 * mostly by filling hooks with small closures. Both rule objects exist from construction on, and
 * farming holds a pointer to the land so that a tap on a plot can ask it first. Their contents
 * come later, from the two build calls. Until the rent build has run, the movement hook refuses no
 * cell and the frame leaves the land out.
 */
#include "activities/farm_and_land.hpp"

#include "activities/activity_set.hpp"
#include "activities/farm_seed_menu.hpp"
#include "activities/farming.hpp"
#include "activities/farming_view.hpp"
#include "activities/gathering.hpp"
#include "activities/rent_land.hpp"
#include "activities/rent_land_view.hpp"
#include "net/net.hpp"
#include "world/floor_loot.hpp"
#include "world/player_combat.hpp"
#include "world/player_movement.hpp"
#include "world/world.hpp"

namespace tavri {

using engine::Cell;

FarmAndLand::FarmAndLand(World& world)
    : world_(world), farm_(std::make_unique<Farming>(world)), rent_(std::make_unique<RentLand>(world)) {
    farm_->land = rent_.get();
}

FarmAndLand::~FarmAndLand() {
    // The layer holds the menu and this object has only a raw pointer, while the menu refers to
    // the farming rules. It is taken out of its parent here, before those rules are destroyed.
    if (menu_ && menu_->parent()) menu_->parent()->remove_child(menu_);
}

void FarmAndLand::build_farm() {
    Farming& f = *farm_;
    // The world's resource nodes stand already: no plot on a node's cell.
    if (!node_on)
        if (ActivitySet* set = ActivitySet::of(world_); set && set->gathering)
            node_on = [g = set->gathering.get()](Cell c) { return g->has_node_at(c); };
    f.hooks.node_on = node_on;
    f.hooks.clear_target = [this] { world_.combat().set_target(nullptr); };
    f.hooks.float_text = [this](engine::Vec2 p, const std::string& t, engine::Color c, int size) {
        world_.float_text(p, t, c, size);
    };
    f.build();
    // A server keeps the rules and plots but gets no picture and no menu, so menu_shown stays
    // unset there and farming tests it before each call.
    if (world_.mode() == World::Mode::server) return;
    farm_view_ = std::make_unique<FarmingView>(f, world_.layers());
    menu_ = world_.layer().add<FarmSeedMenu>(f);
    f.hooks.menu_shown = [this](bool open) {
        if (menu_) menu_->show(open);
    };
}

void FarmAndLand::build_rent() {
    // A farm kit that does not fit in the bag is laid on the player's cell.
    rent_->hooks.drop_loot = [this](Cell c, int64_t item, int64_t n) { world_.loot().drop_loot(c, item, n); };
    rent_->hooks.send_pvp = [](int peer, const std::string& kind, const engine::Json& data) {
        net().send_pvp(peer, kind, data);
    };
    // A client of the dedicated server rents through the server; the session refuses at
    // once when there is no line.
    rent_->hooks.request = [&s = world_.session()](const std::string& kind, const engine::Json& args,
                                                   OnlineSession::ReplyFn reply) {
        s.request(kind, args, std::move(reply));
    };
    rent_->build();
    rent_->after_change();
    rent_built_ = true;
    if (world_.mode() != World::Mode::server) rent_view_ = std::make_unique<RentLandView>(*rent_, world_);
}

void FarmAndLand::hook(PlayerMovement& mv) {
    // True refuses the step. Cells on no land (id 0) and lands the player may enter pass silently;
    // a refusal is also announced through notify.
    mv.hooks.land_refuses = [this](Cell c, bool forced) {
        if (!rent_built_) return false;
        const int id = rent_->land_at(c);
        if (id == 0 || rent_->can_enter(c)) return false;
        rent_->notify(id, forced);
        return true;
    };
    mv.hooks.farm_tap = [this](Cell c) { return farm_->interact(c); };
    // The cell is ignored because on_step reads the player's position itself.
    mv.hooks.farm_step = [this](Cell) { farm_->on_step(); };
}

void FarmAndLand::tick(double dt) {
    if (world_.mode() == World::Mode::server) return;
    farm_->process(dt);
    if (rent_built_) rent_->process(dt);
    if (rent_view_) rent_view_->process(dt);
}

}  // namespace tavri
