#pragma once
// Farming and rented land as one world sees them: the two rule objects, their pictures
// and the seed menu, the movement hooks they answer and their frame. Farming is built
// with the map (build step 5), the rented land after the player's position is restored
// (step 13); a plot on a land asks the land from the first tap on.
#include <functional>
#include <memory>

#include "engine/core/cell.hpp"

namespace tavri {

class FarmSeedMenu;
class Farming;
class FarmingView;
class PlayerMovement;
class RentLand;
class RentLandView;
class World;

class FarmAndLand {
public:
    explicit FarmAndLand(World& world);
    ~FarmAndLand();

    Farming& farm() { return *farm_; }
    RentLand& rent() { return *rent_; }
    FarmSeedMenu* seed_menu() const { return menu_; }
    // What rented land shows; none on the server.
    const RentLandView* rent_view() const { return rent_view_.get(); }

    // Tells farming where the resource nodes stand, before build_farm.
    std::function<bool(engine::Cell)> node_on;

    void build_farm();
    void build_rent();
    // land_refuses, farm_tap and farm_step.
    void hook(PlayerMovement& movement);
    void tick(double dt);

private:
    World& world_;
    std::unique_ptr<Farming> farm_;
    std::unique_ptr<RentLand> rent_;
    std::unique_ptr<FarmingView> farm_view_;
    std::unique_ptr<RentLandView> rent_view_;
    FarmSeedMenu* menu_ = nullptr;
    bool rent_built_ = false;
};

}  // namespace tavri
