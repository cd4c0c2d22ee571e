#pragma once
// The landscape head-up display: the two side panels that frame the map. The left one
// holds the money rows, the weight line and the equipment grid (with the character cell
// and the extra-bag cell), the right one the bag grid, whose empty cells show the items
// lying on the player's tile, and the menu, chat and shop cells. It lays itself out by
// LandscapeGeometry and keeps the values the head-up frame places its own pieces by.
// Taps select, use, equip, pick up and drop; the rules stay with the character and the
// floor loot, and results are told in the chat.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/json.hpp"
#include "engine/ui/control.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/nine_patch_panel.hpp"
#include "engine/ui/rich_label.hpp"
#include "engine/ui/texture_rect.hpp"
#include "screens/hud/landscape_geometry.hpp"
#include "screens/hud/quest_log_box_rules.hpp"

namespace tavri {

class DirectionPadView;
class DropDialog;
class HudCell;
class HudTab;
class OutfitFigure;
class QuestLogView;
class HudFrame;
class Inventory;
class World;

class LandscapeHud : public engine::Control {
public:
    static constexpr int64_t LONG_PRESS_MS = 600;
    static constexpr double POPUP_SECONDS = 4.5;
    static constexpr float POPUP_W = 230;
    static constexpr engine::Color FLOOR_TINT{0.75f, 1.0f, 0.7f, 1};
    static constexpr engine::Color BROKEN_TINT{1, 0.55f, 0.55f, 1};
    static constexpr engine::Color GOLD_TEXT{1, 0.9f, 0.4f, 1};
    static constexpr engine::Color PLAT_TEXT{0.82f, 0.9f, 1.0f, 1};
    static constexpr engine::Color SWITCH_ON{0.55f, 1.0f, 0.55f, 1};
    static constexpr int SOUND_EQUIP = 4, SOUND_BOOK = 12, SOUND_POTION = 32;
    static constexpr const char* BAG_HINT = "Ketuk: pilih, ketuk lagi: pakai/pasang. Tekan lama / klik kanan: buang.";
    static constexpr const char* POTION_FULL = "HP/MP sudah penuh, ramuan tidak dipakai.";
    static constexpr const char* WEIGHT_TIP =
        "Berat bawaan (isi tas + perlengkapan). Pakai tas tambahan untuk menambah kapasitas.";

    LandscapeHud(HudFrame& frame, World& world, Inventory& inv);
    ~LandscapeHud() override;

    // Lays everything out for the head-up size `vs`, then refreshes.
    void layout(engine::Vec2 vs);
    void refresh();
    void frame(double dt);
    void update_money(const std::string& gold_text, int64_t plat);
    // The character cell's figure takes a new look record (after the skin shop).
    void set_look(const engine::Json& look);
    OutfitFigure& character_figure() { return *figure_; }
    // Moves the weight line 2 units below `r` when it would overlap it.
    void keep_weight_below(const engine::Rect& r);
    const LandscapeGeometry& geometry() const { return g_; }
    // What the side panels hide whole, in the units of the root the display is drawn in.
    std::vector<engine::Rect> covered() const;
    // The side panels whole, frames included, in the same units.
    std::vector<engine::Rect> side_panels() const;

    // The cell actions (also what a test presses).
    void bag_tap(int i, int64_t held_ms);
    void drop_request(int i);
    void equip_tap(const std::string& slot);

    bool dpad_on = true;
    float hud_scale = 1.5f;
    int bag_sel = -1;

    HudCell& bag_cell(int i) { return *bag_[size_t(i)]; }
    HudCell& equip_cell(const std::string& slot) { return *equip_.at(slot); }
    HudCell& menu_cell() { return *menu_; }
    HudCell& chat_cell() { return *chat_; }
    HudCell& shop_cell() { return *shop_; }
    engine::Label& weight_label() { return *weight_; }
    engine::Label& gold_label() { return *gold_text_; }
    engine::Label& plat_label() { return *plat_text_; }
    // The floor stack a bag cell shows, -1 for none.
    int floor_index(int cell) const;
    DropDialog* drop_dialog() { return dialog_; }
    engine::Control* popup() const { return popup_; }
    // How often the money rows were rewritten (they stay untouched while unchanged).
    int money_writes() const { return money_writes_; }

    // The direction pad and the quest-log box (their own classes) plug in here.
    void build_pad_and_quest_log();
    void layout_pad_and_quest_log();
    void frame_pad_and_quest_log(double dt);
    void refresh_quest_log();
    DirectionPadView& pad() { return *pad_; }
    HudCell& switch_cell() { return *switch_; }
    QuestLogView& quest_box() { return *quest_box_; }
    const QuestLogBoxRules& quest_slide() const { return quest_slide_; }
    // Ends the quest-log box's slide where it is going.
    void settle_quest_log() {
        quest_slide_.settle();
        place_quest_box();
    }
    HudTab& minimap_tab() { return *minimap_tab_; }
    HudTab& quest_tab() { return *quest_tab_; }
    // The pad is switched on or off by its switch cell.
    void switch_pad();

private:
    void build_panels();
    void build_money();
    void build_equipment();
    void build_bag();
    void build_buttons();
    void place_money();
    void place_figure();
    void refresh_equipment();
    void refresh_bag();
    void refresh_weight();
    void open_popup(int i);
    void close_popup();
    DropDialog& dialog();
    void say(const std::string& text);

    HudFrame& frame_;
    World& world_;
    Inventory& inv_;
    LandscapeGeometry g_;
    engine::Vec2 vs_{};
    engine::NinePatchPanel *left_bg_ = nullptr, *right_bg_ = nullptr;
    engine::Control* money_ = nullptr;
    engine::TextureRect *gold_icon_ = nullptr, *plat_icon_ = nullptr;
    engine::Label *gold_text_ = nullptr, *plat_text_ = nullptr;
    engine::Label* weight_ = nullptr;
    std::map<std::string, HudCell*> equip_;
    engine::Control* figure_clip_ = nullptr;
    OutfitFigure* figure_ = nullptr;
    std::array<HudCell*, 18> bag_{};
    HudCell *menu_ = nullptr, *chat_ = nullptr, *shop_ = nullptr;
    std::map<int, int> floor_map_;
    struct FloorSig {
        int x = 0, y = 0;
        size_t n = 0;
        bool dead = false;
        friend bool operator==(const FloorSig&, const FloorSig&) = default;
    } floor_sig_;
    engine::Control* popup_ = nullptr;
    double popup_left_ = 0;
    DropDialog* dialog_ = nullptr;
    std::string money_gold_ = "\x01";
    int64_t money_plat_ = -1;
    int money_writes_ = 0;

    // The direction pad with its switch cell, the quest-log box and the two tabs.
    void place_quest_box();
    DirectionPadView* pad_ = nullptr;
    HudCell* switch_ = nullptr;
    engine::Control* quest_clip_ = nullptr;
    QuestLogView* quest_box_ = nullptr;
    QuestLogBoxRules quest_slide_;
    HudTab *minimap_tab_ = nullptr, *quest_tab_ = nullptr;
};

}  // namespace tavri
