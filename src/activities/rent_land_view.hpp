#pragma once
// What rented land shows: a sign above every land telling its tenant, the rent keeper
// standing on its cell with its name over the head, and the banner that greets a player
// at a land's door. It reads RentLand and changes nothing; the dedicated server has none.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/cell.hpp"
#include "engine/ui/control.hpp"
#include "world/world_layers.hpp"

namespace engine {
class FontLibrary;
}

namespace tavri {

class Outfit;
class RentLand;
class World;

class RentLandView {
public:
    static constexpr int SIGN_SIZE = 11, NAME_SIZE = 13, BANNER_SIZE = 13;
    static constexpr float SIGN_HEIGHT = 40, BANNER_AT = 0.22f;

    RentLandView(RentLand& rent, World& world);
    ~RentLandView();

    void process(double dt);
    void draw_signs(engine::Canvas& canvas, const engine::Rect& view) const;
    // Where the keeper's name and a land's sign stand this frame (map pixels): over the
    // keeper's head and over the land, placed clear of the head-up panels.
    engine::Rect keeper_name_rect() const;
    engine::Rect sign_rect(const engine::CellRect& land) const;
    // Where the door banner stands while it shows (the world layer's units) and the lines it
    // shows; empty otherwise.
    engine::Rect banner_rect() const;
    std::vector<std::string> banner_lines() const;
    // Words of one line spread over lines no wider than `width`.
    static std::vector<std::string> wrap(engine::FontLibrary& fonts, int size, const std::string& text, float width);

private:
    class Banner;

    engine::Rect placed(const engine::Rect& box, float lowest) const;

    RentLand& rent_;
    World& world_;
    std::unique_ptr<Outfit> keeper_;
    Banner* banner_ = nullptr;
    WorldLayers::Handle signs_, keeper_figure_, keeper_name_;
};

}  // namespace tavri
