#pragma once
// The world's head-up frame: a layer over the map, drawn at 1.5 times its own units, that
// holds the status frame, the buff line, the premium tag, the PvP pieces, the target panel,
// the skill buttons, the chat, the minimap, the bag, quest and character windows, the
// in-game menu and, under all of them, the landscape side panels. It builds them in a fixed
// order of steps, creates the screen table, answers the world's key actions and lays
// everything out again whenever the window size changes.
#include <array>
#include <memory>
#include <string>

#include "engine/core/connection_owner.hpp"
#include "engine/gfx/geometry.hpp"
#include "screens/hud/hud_chat_parts.hpp"
#include "screens/hud/hud_menu_parts.hpp"
#include "screens/hud/landscape_geometry.hpp"
#include "world/world_hud.hpp"

namespace engine {
class Control;
class Label;
class TextureButton;
class TextureProgressBar;
class TextureRect;
class Button;
}  // namespace engine

namespace tavri {

class Inventory;
class InventoryUI;
class Pvp;
class LandscapeHud;
class HudScreens;
class World;

class HudFrame : public WorldHud, public engine::ConnectionOwner {
public:
    static constexpr float HUD_SCALE = 1.5f;
    // Where the bag window's top edge stands.
    static constexpr float WINDOW_TOP = 36;
    static constexpr float TARGET_PANEL_SCALE = 0.72f;
    static constexpr engine::Rect LV_BOX{118, 8, 38, 14};
    static constexpr float BAR_CAP_RATIO = 0.72f;
    static constexpr float STATS_BTN_W = 84;
    static constexpr float SKILL_BTN = 49;
    static constexpr engine::Vec2 BAR_BOX{105, 14}, XP_BOX{105, 6};

    HudFrame(World& world, Inventory& inv);
    ~HudFrame() override;

    // Makes every world the program builds carry this frame.
    static void install();
    // The frame of a world; null for a world built without one.
    static HudFrame* of(World& world);

    void build() override;
    void frame(double dt) override;
    bool action(const std::string& name) override;
    bool escape() override;
    std::vector<engine::Rect> covered() const override;
    // The status frame with the zone label under it, the minimap while it is open and the
    // tabs under it.
    std::vector<engine::Rect> top_panels() const override;
    std::vector<engine::Rect> side_panels() const override;

    // Lays every piece out for the current window (also after the pad is switched).
    void layout_hud();

    // Where the target panel goes for a layout: beside the status frame when the room
    // before the minimap holds at least 70 % of what it needs, else under it.
    struct TargetPlace {
        engine::Vec2 pos;
        float scale = 1;
        bool beside = false;
    };
    static TargetPlace target_place(const LandscapeGeometry& g, float icon, float box_w);

    // Opening and closing what the keys, cells and buttons name.
    void toggle_inventory();
    void toggle_charinfo();
    void toggle_quests();
    void toggle_minimap();
    void toggle_premium_shop();
    void toggle_chat(bool focus);
    void toggle_menu();
    void use_skill(const std::string& slot);

    World& world;
    Inventory& inv;

    engine::Control& layer() { return *layer_; }
    // The head-up size (window / 1.5) of the last layout.
    engine::Vec2 hud_size() const { return laid_for_ / HUD_SCALE; }
    LandscapeHud* landscape() { return landscape_; }
    HudScreens& screens() { return *screens_; }
    InventoryUI* bag_window() { return bag_window_; }

    // The status frame's pieces, written every frame by the stats.
    struct Status {
        engine::TextureRect* frame = nullptr;
        engine::TextureProgressBar *hp = nullptr, *mp = nullptr, *xp = nullptr;
        engine::Label *hp_text = nullptr, *mp_text = nullptr, *level = nullptr;
        engine::TextureRect* level_icon = nullptr;
    } status;
    engine::Label* buff_line = nullptr;
    engine::Label* premium_tag = nullptr;
    std::array<engine::TextureButton*, 2> skill_buttons{};
    engine::Button* stats_button = nullptr;

    // The chat, the target panel (their own classes, built at steps 6 and 9).
    HudChatParts chat_parts;
    // The in-game menu, the welcome letter, quitting and the per-frame stats.
    HudMenuParts menu_parts;

private:
    // The build, in order.
    void build_layer();         // 1
    void build_status();        // 2
    void build_buff_line();     // 3
    void build_premium_tag();   // 4
    void build_pvp();           // 5
    void build_target_panel();  // 6 (hud_frame_chat.cpp)
    void build_premium_shop();  // 7
    void build_skill_buttons(); // 8
    void build_chat();          // 9 (hud_frame_chat.cpp)
    void build_minimap();       // 10
    void build_screens();       // 11
    void build_weather();       // 12
    void build_menu();          // 13 (hud_frame_menu.cpp)
    void build_stats_button();  // 14
    void schedule_welcome();    // 15 (hud_frame_menu.cpp)
    void build_landscape();     // 16

    // Each frame on clients.
    void update_stats(double dt);         // hud_frame_menu.cpp
    void update_target_panel(double dt);  // hud_frame_chat.cpp
    // The layout of the chat's and the menu's pieces.
    void place_chat_parts(const LandscapeGeometry& g, engine::Vec2 vs);  // hud_frame_chat.cpp
    void place_menu_parts(const LandscapeGeometry& g, engine::Vec2 vs);  // hud_frame_menu.cpp

    void place_status(const LandscapeGeometry& g);
    void set_premium_tag();
    Pvp* pvp() const;
    void wire_doors();

    engine::Control* layer_ = nullptr;
    LandscapeHud* landscape_ = nullptr;
    InventoryUI* bag_window_ = nullptr;
    std::unique_ptr<HudScreens> screens_;
    engine::Vec2 laid_for_{};
    bool built_ = false;
};

}  // namespace tavri
