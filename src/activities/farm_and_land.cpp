#include "activities/farm_and_land.hpp"

#include "activities/farm_seed_menu.hpp"
#include "activities/farming.hpp"
#include "activities/farming_view.hpp"
#include "activities/rent_land.hpp"
#include "activities/rent_land_view.hpp"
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
    if (menu_ && menu_->parent()) menu_->parent()->remove_child(menu_);
}

void FarmAndLand::build_farm() {
    Farming& f = *farm_;
    f.hooks.node_on = node_on;
    f.hooks.clear_target = [this] { world_.combat().set_target(nullptr); };
    f.hooks.float_text = [this](engine::Vec2 p, const std::string& t, engine::Color c, int size) {
        world_.float_text(p, t, c, size);
    };
    f.build();
    if (world_.mode() == World::Mode::server) return;
    farm_view_ = std::make_unique<FarmingView>(f, world_.layers());
    menu_ = world_.layer().add<FarmSeedMenu>(f);
    f.hooks.menu_shown = [this](bool open) {
        if (menu_) menu_->show(open);
    };
}

void FarmAndLand::build_rent() {
    rent_->build();
    rent_->after_change();
    rent_built_ = true;
    if (world_.mode() != World::Mode::server) rent_view_ = std::make_unique<RentLandView>(*rent_, world_);
}

void FarmAndLand::hook(PlayerMovement& mv) {
    mv.hooks.land_refuses = [this](Cell c, bool forced) {
        if (!rent_built_) return false;
        const int id = rent_->land_at(c);
        if (id == 0 || rent_->can_enter(c)) return false;
        rent_->notify(id, forced);
        return true;
    };
    mv.hooks.farm_tap = [this](Cell c) { return farm_->interact(c); };
    mv.hooks.farm_step = [this](Cell) { farm_->on_step(); };
}

void FarmAndLand::tick(double dt) {
    if (world_.mode() == World::Mode::server) return;
    farm_->process(dt);
    if (rent_built_) rent_->process(dt);
    if (rent_view_) rent_view_->process(dt);
}

}  // namespace tavri
