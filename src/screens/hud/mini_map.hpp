#pragma once
// The minimap panel of the head-up display: 30 by 30 cells about the player from a picture
// of the world map (or of the dungeon floor the player is on), with markers for the doors,
// stations, nodes, monsters, other players and the player, redrawn every sixth frame. It
// slides out of its handle and back; its open state is shared by every minimap of the run.
#include <memory>
#include <string>
#include <vector>

#include "engine/gfx/texture.hpp"
#include "engine/ui/control.hpp"
#include "engine/ui/label.hpp"
#include "screens/hud/minimap_view.hpp"

namespace tavri {

class World;

class MiniMap : public engine::Control {
public:
    explicit MiniMap(World& world);

    // Flips the shared open state with a click.
    void toggle();
    static bool open_state();
    // Set by the landscape display, which offers a tab of its own: the handle stays hidden.
    bool external_handle = false;
    double slide() const { return s_; }

    const MinimapView::Picture& world_picture() const { return town_; }
    const std::vector<MinimapView::Picture>& floor_pictures() const { return floors_; }
    // What the last redraw put on the map area.
    bool inside() const { return inside_; }
    engine::Vec2 view_origin() const { return o_; }
    const std::vector<MinimapView::Marker>& markers() const { return markers_; }
    engine::Label& name_label() { return *name_; }
    engine::Control& handle() { return *handle_; }
    engine::Control& panel() { return *panel_; }
    // Redraws the map area now.
    void repaint();

    void process(double dt) override;

private:
    class Area;
    class Handle;
    void build_pictures();
    void apply_slide();
    MinimapView::Scene scene() const;

    World& world_;
    double s_ = 0, t_ = 0;
    int frames_ = 0;
    MinimapView::Picture town_;
    std::vector<MinimapView::Picture> floors_;
    engine::TextureRef world_tex_;
    std::vector<engine::TextureRef> floor_tex_;
    engine::Control* handle_ = nullptr;
    engine::Control* panel_ = nullptr;
    engine::Label* name_ = nullptr;
    bool inside_ = false;
    int floor_ = -1;
    engine::Vec2 o_;
    std::vector<MinimapView::Marker> markers_;
};

}  // namespace tavri
