#pragma once
// Farming lets the player grow crops on the map's farm plots: till dry soil with a hoe,
// plant a seed from the seed menu, wait while it grows on the wall clock, and harvest it
// for crops and farming experience. The plots are fixed cells of the map; what grows on
// them is the character's own (Inventory's `farm`, saved with the character), so crops
// keep growing while the game is closed and two characters see their own fields. Plots
// on rented land answer only to whoever may enter that land. Farming sends nothing over
// the network. The plots' pictures are FarmingView's; this class holds the rules and
// the state they read.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "activities/farming_table.hpp"
#include "engine/core/cell.hpp"
#include "engine/core/color.hpp"
#include "engine/core/rng.hpp"
#include "engine/core/vec2.hpp"
#include "world/world_geometry.hpp"

namespace tavri {

class RentLand;
class World;

class Farming {
public:
    enum State { dry = 0, tilled = 1, growing = 2, ripe = 3 };
    static constexpr int SEED_STAGE = -1;
    static constexpr double REDRAW_EVERY = 1;
    static constexpr int SFX = 13, LEVEL_SFX = 1;

    // What one plot shows; rebuilt only when its signature changes.
    struct Plot {
        engine::Cell cell;
        int state = dry;
        int stage = SEED_STAGE;
        std::string crop;
        std::string signature;
        std::string label;
        engine::Color label_color;
    };
    struct SeedChoice {
        std::string crop, text, tooltip;
        bool enabled = false;
    };
    struct Hooks {
        // A resource node stands on the cell.
        std::function<bool(engine::Cell)> node_on;
        std::function<void()> clear_target;
        std::function<void(engine::Vec2 pos, const std::string& text, engine::Color color, int size)> float_text;
        // The seed menu opened (true) or closed.
        std::function<void(bool)> menu_shown;
    };

    explicit Farming(World& world);

    World& world;
    Hooks hooks;
    FarmingTable table;
    // The rented land, when the world has it: plots on a land follow its entry rule.
    RentLand* land = nullptr;
    engine::Rng rng{engine::global_rng().next_u64()};
    engine::Cell pending = WorldGeometry::NO_TILE;

    void build();
    void build(FarmingTable t);
    bool is_plot(engine::Cell c) const { return plots_.count(c) > 0; }
    // True when the tap is taken care of; false lets the world's tap go on.
    bool interact(engine::Cell c);
    void on_step();
    void plant(engine::Cell c, std::string_view crop_id);
    void process(double dt);

    int state_of(engine::Cell c) const;
    double progress(engine::Cell c) const;
    int64_t remaining(engine::Cell c) const;
    int64_t level() const;
    void gain_xp(int64_t amount);
    const std::unordered_map<engine::Cell, Plot>& plots() const { return plots_; }

    // The seed menu: open for one plot, holding the interface lock while open.
    bool menu_open() const { return menu_open_; }
    std::vector<SeedChoice> seed_choices() const;
    std::string menu_title_line() const;
    // Closes the menu and plants the crop on its plot.
    void choose(const std::string& crop_id);
    void close_menu();

    static std::string key(engine::Cell c);

private:
    struct Growth {
        int state = dry;
        const FarmingTable::Crop* crop = nullptr;  // set while growing or ripe
        double progress = 0;
        int64_t remaining = 0;
    };
    Growth growth_of(engine::Cell c) const;
    void act(engine::Cell c);
    void till(engine::Cell c);
    void open_menu(engine::Cell c);
    void harvest(engine::Cell c);
    void refresh(Plot& p);
    void refresh(engine::Cell c);
    const FarmingTable::Crop* crop_on(engine::Cell c) const;
    double now() const;
    void float_msg(const std::string& text, engine::Color color);
    bool player_near(engine::Cell c) const;

    std::unordered_map<engine::Cell, Plot> plots_;
    double redraw_t_ = 0;
    bool menu_open_ = false;
    engine::Cell menu_plot_ = WorldGeometry::NO_TILE;
};

}  // namespace tavri
