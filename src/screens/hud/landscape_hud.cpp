/*
 * Builds the two side panels with money, equipment, bag and buttons, places them by
 * LandscapeGeometry and keeps them in step with the inventory. Cells are created once in the
 * constructor; layout moves them, and refresh rewrites their icons, counts and tips. Taps go to
 * bag_tap or equip_tap, which change the inventory or the floor and then refresh, since the cells
 * do not follow the data by themselves. The frame call ends the item popup and refreshes when the
 * floor under the player changes. bag_sel and floor_map_ link what a cell shows to what a tap on
 * it does.
 */
#include "screens/hud/landscape_hud.hpp"

#include <algorithm>
#include <cmath>

#include "core/assets.hpp"
#include "core/inventory.hpp"
#include "core/item_icons.hpp"
#include "core/item_sparkle.hpp"
#include "core/item_tooltip.hpp"
#include "core/items.hpp"
#include "core/sound.hpp"
#include "core/ui.hpp"
#include "engine/core/format.hpp"
#include "screens/hud/hud_cell.hpp"
#include "screens/hud/hud_frame.hpp"
#include "screens/hud/hud_screens.hpp"
#include "screens/hud/outfit_figure.hpp"
#include "screens/hud/premium_shop_ui.hpp"
#include "screens/overlay/bag_text.hpp"
#include "screens/overlay/drop_dialog.hpp"
#include "world/floor_loot.hpp"
#include "world/player_movement.hpp"
#include "world/world.hpp"

namespace tavri {

using engine::Rect;
using engine::Vec2;

namespace {

// Holds pointers to string literals and owns nothing.
struct EquipLook {
    const char* slot;
    const char* name;
    const char* silhouette;
};
// Slot names of the tooltips and the empty slot's picture; the character cell and the
// extra-bag cell have none.
constexpr EquipLook EQUIP_LOOK[] = {
    {"helmet", "Helm", "button_helmet_idle_175"},   {"weapon", "Senjata", "button_equipped_idle_175"},
    {"amulet", "Kalung", "button_amulet_idle_175"}, {"shield", "Perisai", "button_shield_idle_175"},
    {"armor", "Zirah", "button_armor_idle_175"},    {"legs", "Celana", "button_legs_idle_175"},
    {"ring", "Cincin", "button_ring_idle_175"},     {"cape", "Jubah", ""},
    {"backpack", "Tas tambahan", ""},
};
const char* const CHAR_TIP = "Info Karakter (C)";

// An unknown key gets the helmet's entry, so a slot added to EQUIP_POS needs its own row in the
// table too.
const EquipLook& look_of(const std::string& slot) {
    for (const EquipLook& l : EQUIP_LOOK)
        if (slot == l.slot) return l;
    return EQUIP_LOOK[0];
}

}  // namespace

// The frame's screens must exist already, as the skin shop is connected here. The panels are added
// before the cells, so that the cells are drawn over them.
LandscapeHud::LandscapeHud(HudFrame& frame, World& world, Inventory& inv)
    : frame_(frame), world_(world), inv_(inv) {
    mouse_filter = MouseFilter::ignore;
    // The panels change only when something in them does: drawn from a kept picture.
    keep_picture = true;
    hud_scale = HudFrame::HUD_SCALE;
    build_panels();
    build_money();
    build_equipment();
    build_bag();
    build_buttons();
    build_pad_and_quest_log();
    // The new look is laid over a copy of the character's data: keys in it replace those of the
    // same name, the others stay, and the world's own record is not written here.
    frame_.screens().skin_shop().look_changed.connect(*this, [this](const engine::Json& look) {
        engine::Json d = world_.char_data();
        if (look.is_object()) d.update(look);
        set_look(d);
    });
    // Moved below the statistics button the weight line may lie over the grid: drawn on top.
    weight_->move_to_front();
}

LandscapeHud::~LandscapeHud() = default;

void LandscapeHud::build_panels() {
    auto panel = [&] {
        auto* p = add<engine::NinePatchPanel>(Assets::instance().ui("backdrop_interface"), engine::Margins{8, 8, 8, 8});
        p->mouse_filter = MouseFilter::stop;
        return p;
    };
    left_bg_ = panel();
    right_bg_ = panel();
}

// The row helper hands its picture and label back through the pointer references; the controls
// themselves belong to money_. Both rows must exist before place_money measures them.
void LandscapeHud::build_money() {
    money_ = add<engine::Control>();
    money_->mouse_filter = MouseFilter::ignore;
    auto row = [&](engine::TextureRef icon, engine::Color color, engine::TextureRect*& pic, engine::Label*& text) {
        pic = money_->add<engine::TextureRect>(std::move(icon), engine::TextureRect::Stretch::keep_aspect_centered);
        pic->mouse_filter = MouseFilter::ignore;
        pic->set_size({22, 22});
        auto l = UI::label("0", 16, color);
        l->outline_override = 4;
        l->color_overrides["font_outline_color"] = {0, 0, 0, 0.9f};
        l->mouse_filter = MouseFilter::ignore;
        text = money_->add_child(std::move(l));
    };
    row(PremiumShopUI::sym_icon(PremiumShopUI::GOLD_COL, PremiumShopUI::GOLD_ROW), GOLD_TEXT, gold_icon_, gold_text_);
    row(PremiumShopUI::platinum_icon(), PLAT_TEXT, plat_icon_, plat_text_);
    place_money();
    auto w = UI::label("", 10);
    w->outline_override = 3;
    w->mouse_filter = MouseFilter::stop;
    w->tooltip = WEIGHT_TIP;
    weight_ = add_child(std::move(w));
}

// Each row is as high as the taller of symbol and number, with both centred in it. Two numbers of
// 40 x 20 give rows of 22 at y 0 and 24, and a block of 67 x 46.
void LandscapeHud::place_money() {
    // 5 units between symbol and number, 2 between the rows.
    float y = 0, w = 0;
    for (auto [pic, text] : {std::pair{gold_icon_, gold_text_}, std::pair{plat_icon_, plat_text_}}) {
        const Vec2 ts = text->minimum_size();
        const float h = std::max(22.f, ts.y);
        pic->set_position({0, y + (h - 22) / 2});
        text->set_rect({27, y + (h - ts.y) / 2, ts.x, ts.y});
        w = std::max(w, 27 + ts.x);
        y += h + 2;
    }
    // Takes off the gap added after the last row.
    money_->set_size({w, y - 2});
}

// The keys of equip_ come from EQUIP_POS, the same list layout walks, so each lookup there finds a
// cell made here. The cape's cell doubles as the character cell: its tap opens the character
// window and does not take the cape off.
void LandscapeHud::build_equipment() {
    for (const auto& pos : LandscapeGeometry::EQUIP_POS) {
        const std::string slot(pos.slot);
        auto* c = add<HudCell>(look_of(slot).silhouette);
        c->name = "Equip:" + slot;
        if (slot != "cape" && slot != "backpack") ItemSparkle::attach(c->icon());
        if (slot == "cape") {
            c->tapped.connect(*this, [this](int64_t) { frame_.toggle_charinfo(); });
            // The character's figure stands over the worn cape's faint icon, cut at the cell.
            figure_clip_ = c->add<engine::Control>();
            figure_clip_->mouse_filter = MouseFilter::ignore;
            figure_clip_->clip_contents = true;
            figure_ = figure_clip_->add<OutfitFigure>(world_.char_data(), 1.f);
        } else
            c->tapped.connect(*this, [this, slot](int64_t) { equip_tap(slot); });
        equip_[slot] = c;
    }
}

// Cell i stands for inv_.bag[i] for good; the handlers capture the index and look up the contents
// at the time of the tap.
void LandscapeHud::build_bag() {
    for (int i = 0; i < Inventory::BAG_SIZE; ++i) {
        auto* c = add<HudCell>();
        c->name = "Bag:" + std::to_string(i);
        ItemSparkle::attach(c->icon());
        c->tapped.connect(*this, [this, i](int64_t held) { bag_tap(i, held); });
        c->right_pressed.connect(*this, [this, i] {
            if (inv_.bag[size_t(i)]) drop_request(i);
        });
        bag_[size_t(i)] = c;
    }
}

void LandscapeHud::build_buttons() {
    menu_ = add<HudCell>("settings_idle", "settings_active");
    menu_->tooltip = "Menu";
    menu_->tapped.connect(*this, [this](int64_t) { frame_.toggle_menu(); });
    chat_ = add<HudCell>("tile_button_ShowChat_idle_175", "tile_button_ShowChat_active_175");
    chat_->tooltip = "Chat";
    chat_->tapped.connect(*this, [this](int64_t) { frame_.toggle_chat(false); });
    shop_ = add<HudCell>("button_marketplace_idle", "button_marketplace_active");
    shop_->tooltip = "Toko Premium";
    shop_->tapped.connect(*this, [this](int64_t) { frame_.toggle_premium_shop(); });
}

// dpad_on has to be set and the money measured before this call, since both feed the geometry. The
// size is kept for the drop dialog and the popup. The weight line goes back to its computed place,
// so keep_weight_below must be called again afterwards.
void LandscapeHud::layout(Vec2 vs) {
    vs_ = vs;
    LandscapeInput in;
    in.vs = vs;
    in.dpad_on = dpad_on;
    in.money_size = money_->size();
    in.bag_size = Inventory::BAG_SIZE;
    g_ = LandscapeGeometry::compute(in);
    set_rect({{0, 0}, vs});
    left_bg_->set_rect(g_.left_bg);
    right_bg_->set_rect(g_.right_bg);
    money_->set_position(g_.money_pos);
    for (size_t i = 0; i < LandscapeGeometry::EQUIP_POS.size(); ++i)
        equip_[std::string(LandscapeGeometry::EQUIP_POS[i].slot)]->set_rect(g_.equip_cells[i]);
    place_figure();
    for (int i = 0; i < Inventory::BAG_SIZE && size_t(i) < g_.bag_cells.size(); ++i)
        bag_[size_t(i)]->set_rect(g_.bag_cells[size_t(i)]);
    menu_->set_rect(g_.menu_cell);
    chat_->set_rect(g_.chat_cell);
    shop_->set_rect(g_.shop_cell);
    weight_->set_position(g_.weight_pos);
    layout_pad_and_quest_log();
    refresh();
}

// Rounds inward so that a partly covered pixel is not reported: at scale 1.5, edges at 101 and 301
// become 151.5 and 451.5, giving pixels 152 to 451. A panel with no whole pixel left is skipped.
std::vector<Rect> LandscapeHud::covered() const {
    std::vector<Rect> out;
    for (const engine::NinePatchPanel* p : {left_bg_, right_bg_}) {
        const Rect r = p->opaque_rect();
        const float k = p->global_scale();
        // Whole pixels inside what the panel hides.
        const float x0 = std::ceil(r.x * k), y0 = std::ceil(r.y * k);
        const float x1 = std::floor((r.x + r.w) * k), y1 = std::floor((r.y + r.h) * k);
        if (!r.empty() && x1 > x0 && y1 > y0) out.push_back({x0, y0, x1 - x0, y1 - y0});
    }
    return out;
}

// Unlike covered, this gives the full panels in interface units, and just those now visible.
std::vector<Rect> LandscapeHud::side_panels() const {
    std::vector<Rect> out;
    for (const engine::NinePatchPanel* p : {left_bg_, right_bg_})
        if (p->is_visible_in_tree()) out.push_back(p->interface_rect());
    return out;
}

void LandscapeHud::place_figure() {
    // Scaled with the cell; lowered by how far our figures reach above their own cell, so
    // the cell shows the head and the body under it.
    const float k = g_.s / HudCell::S;
    figure_clip_->set_rect({{0, 0}, {g_.s, g_.s}});
    figure_->set_scale(k);
    figure_->set_position({0, -figure_->top() * k});
}

// How far a figure reaches up can differ between looks, so it is placed again after the change.
void LandscapeHud::set_look(const engine::Json& look) {
    figure_->set_look(look);
    place_figure();
}

// Moves the line to 2 units under the rectangle when the two overlap, and otherwise leaves it
// alone.
void LandscapeHud::keep_weight_below(const Rect& r) {
    const Rect w{weight_->position(), weight_->minimum_size()};
    if (w.intersects(r)) weight_->set_position({w.x, r.y + r.h + 2});
}

void LandscapeHud::refresh() {
    refresh_equipment();
    // Done before refresh_bag, which draws the selection: a cell emptied since the last tap must
    // not stay marked.
    if (bag_sel >= 0 && (bag_sel >= Inventory::BAG_SIZE || !inv_.bag[size_t(bag_sel)])) bag_sel = -1;
    refresh_bag();
    refresh_weight();
    refresh_quest_log();
}

// A slot missing from the map and a slot with id 0 or less both count as empty.
void LandscapeHud::refresh_equipment() {
    Items& items = Items::instance();
    for (auto& [slot, cell] : equip_) {
        const EquipLook& l = look_of(slot);
        auto it = inv_.equip.find(slot);
        const int64_t id = it == inv_.equip.end() ? 0 : it->second;
        if (id > 0) {
            // The worn cape is faint because the character's figure stands over it.
            cell->set_icon(ItemIcons::instance().icon(id), slot == "cape" ? 0.45f : 1.f);
            cell->show_silhouette(false);
            cell->tooltip = engine::format("%s: %s", {std::string(l.name), items.item_name(id)});
        } else {
            cell->set_icon(nullptr);
            cell->show_silhouette(slot != "cape");
            cell->tooltip = slot == "cape" ? CHAR_TIP : l.name;
        }
    }
}

// Bag items keep their own cells, and floor stacks fill the empty ones in order, with floor_map_
// noting which went where. With cells 0 and 2 taken and two stacks on the floor, cell 1 shows
// stack 0 and cell 3 shows stack 1. Stacks beyond the free cells are not shown.
void LandscapeHud::refresh_bag() {
    Items& items = Items::instance();
    const std::vector<FloorStack> floor = world_.loot().floor_items();
    floor_map_.clear();
    size_t next_floor = 0;
    for (int i = 0; i < Inventory::BAG_SIZE; ++i) {
        HudCell& c = *bag_[size_t(i)];
        c.set_selected(i == bag_sel);
        // Cells are reused, so the tint of an earlier broken or floor item has to be cleared
        // first.
        c.set_tint({1, 1, 1, 1});
        if (const auto& e = inv_.bag[size_t(i)]) {
            c.set_icon(ItemIcons::instance().icon(e->id));
            c.set_count(e->n);
            // Items without durability are never treated as broken.
            const bool broken = e->has_dur() ? e->dur <= 0 : false;
            if (broken) c.set_tint(BROKEN_TINT);
            c.tooltip = ItemTooltip::describe_stack(e->id, e->n) + BagText::durability_line(*e) + "\n" + BAG_HINT;
        } else if (next_floor < floor.size()) {
            const FloorStack& f = floor[next_floor];
            floor_map_[i] = int(next_floor++);
            c.set_icon(ItemIcons::instance().icon(f.id), 0.5f);
            c.set_count(f.n);
            c.set_tint(FLOOR_TINT);
            c.tooltip = engine::format("Di lantai: %s x%d", {items.item_name(f.id), f.n}) + "\nKetuk untuk mengambil.";
        } else {
            c.set_icon(nullptr);
            c.set_count(0);
            c.tooltip.clear();
        }
    }
}

void LandscapeHud::refresh_weight() {
    const double w = inv_.carried_weight(), cap = inv_.capacity();
    weight_->set_text(BagText::weight_line(w, cap));
    weight_->color_overrides["font_color"] = BagText::weight_color(w, cap);
    // Sized after the text is set, because the minimum size depends on it.
    weight_->set_size(weight_->minimum_size());
}

// Returns -1 for a cell that shows no floor item.
int LandscapeHud::floor_index(int cell) const {
    auto it = floor_map_.find(cell);
    return it == floor_map_.end() ? -1 : it->second;
}

void LandscapeHud::say(const std::string& text) { world_.sys(text); }

// The checks run in a fixed order: empty cell, long press, potion, second tap, first tap. A long
// press therefore drops a potion instead of drinking it, and a potion never waits for a second
// tap. The entry is a reference into the bag, so after use_slot the cell is tested again before
// anything relies on it.
void LandscapeHud::bag_tap(int i, int64_t held) {
    if (i < 0 || i >= Inventory::BAG_SIZE) return;
    const auto& e = inv_.bag[size_t(i)];
    // 1. An empty cell: a floor item it shows is picked up.
    if (!e) {
        bag_sel = -1;
        // The index comes from the last refresh_bag, which is why the cells are refreshed right
        // after the pickup.
        if (const int f = floor_index(i); f >= 0) world_.loot().pickup_floor(f);
        refresh();
        return;
    }
    // 2. A long press drops.
    if (held >= LONG_PRESS_MS) {
        drop_request(i);
        return;
    }
    Sound& snd = Sound::instance();
    const std::string slot = engine::json_str(Items::instance().get_item(e->id), "slot", "");
    // 3. A potion is drunk on the first tap.
    if (slot == "potion") {
        // Any result other than "potion" is reported with the message that it was not needed.
        if (inv_.use_slot(i) == "potion")
            snd.play_sfx(SOUND_POTION);
        else
            say(POTION_FULL);
        // The cell stays selected while the stack lasts, and the next tap drinks again, as this
        // case comes before the selection test.
        bag_sel = inv_.bag[size_t(i)] ? i : -1;
        refresh();
        return;
    }
    // 4. A second tap uses or equips.
    if (bag_sel == i) {
        // Closed before the item is used, so the popup does not go on describing something that
        // has left the cell.
        close_popup();
        const std::string r = inv_.use_slot(i);
        if (r == "potion") snd.play_sfx(SOUND_POTION);
        if (r == "equip") snd.play_sfx(SOUND_EQUIP);
        if (r == "book") snd.play_sfx(SOUND_BOOK);
        // If the cell still holds something after the use, it stays selected and a further tap
        // uses that.
        if (!inv_.bag[size_t(i)]) bag_sel = -1;
        refresh();
        return;
    }
    // 5. The first tap selects and describes.
    bag_sel = i;
    say(BagText::one_line(ItemTooltip::describe_stack(e->id, e->n, true) + BagText::durability_line(*e)));
    open_popup(i);
    refresh();
}

// One piece is dropped at once; a stack of 5, say, opens the dialog to ask how many.
void LandscapeHud::drop_request(int i) {
    if (i < 0 || i >= Inventory::BAG_SIZE) return;
    const auto& e = inv_.bag[size_t(i)];
    if (!e) return;
    if (e->n <= 1) {
        world_.loot().on_drop_requested(i, 1);
        bag_sel = -1;
        refresh();
        return;
    }
    DropDialog& d = dialog();
    d.open(i, Items::instance().item_name(e->id), e->n);
    d.set_position((vs_ - DropDialog::SIZE) / 2);
}

// Made on the first request and then reused, so confirmed is connected once.
DropDialog& LandscapeHud::dialog() {
    if (!dialog_) {
        dialog_ = add<DropDialog>("Buang %s (maks %d)", "Buang");
        // The bag can change while the dialog is open, so the cell is checked anew and the number
        // capped: with 5 asked for and 3 left, 3 are dropped.
        dialog_->confirmed.connect(*this, [this](int cell, int64_t n) {
            if (cell >= 0 && cell < Inventory::BAG_SIZE)
                if (const auto& e = inv_.bag[size_t(cell)]) world_.loot().on_drop_requested(cell, std::min<int64_t>(n, e->n));
            bag_sel = -1;
            refresh();
        });
    }
    return *dialog_;
}

void LandscapeHud::equip_tap(const std::string& slot) {
    auto it = inv_.equip.find(slot);
    if (it == inv_.equip.end() || it->second <= 0) return;
    // The name is read before unequip, which may change or remove the entry the iterator points
    // to.
    const std::string name = Items::instance().item_name(it->second);
    // A refused unequip ends here, with no sound, message or refresh.
    if (!inv_.unequip(slot)) return;
    Sound::instance().play_sfx(SOUND_EQUIP);
    say(engine::format("%s dilepas ke tas.", {name}));
    refresh();
}

// The first line of the description becomes the highlighted title and the rest follows as it is.
// Without a line break, substr with npos takes the whole text as title.
void LandscapeHud::open_popup(int i) {
    close_popup();
    const auto& e = inv_.bag[size_t(i)];
    if (!e) return;
    const std::string desc = ItemTooltip::describe_stack(e->id, e->n, true) + BagText::durability_line(*e);
    const size_t nl = desc.find('\n');
    std::string text = engine::format("[b][color=#ffd95a]%s[/color][/b]", {desc.substr(0, nl)});
    if (nl != std::string::npos) text += desc.substr(nl);
    const std::string slot = engine::json_str(Items::instance().get_item(e->id), "slot", "");
    const std::string again = !slot.empty() && slot != "potion" ? "Ketuk lagi: pasang." : "Ketuk lagi: pakai.";
    text += engine::format("\n[color=#9a9080]%s Tekan lama: buang.[/color]", {again});

    auto* box = add<engine::NinePatchPanel>(Assets::instance().ui("backdrop_smallbox"), engine::Margins{4, 4, 4, 4});
    box->name = "ItemPopup";
    box->mouse_filter = MouseFilter::ignore;
    box->modulate.a = 0.95f;
    auto label = UI::rich_label(text, 11);
    label->autowrap = true;
    // The width is fixed before measuring, because the height of wrapped text depends on it; the
    // 10 is a starting height.
    label->set_rect({8, 6, POPUP_W - 16, 10});
    auto* l = box->add_child(std::move(label));
    const float th = std::max(l->minimum_size().y, 10.f);
    const float h = th + 14;
    const Rect cell = bag_[size_t(i)]->rect();
    const float hud_h = vs_.y;
    // Stands 8 units left of the cell and stays 4 units inside the display: with a height of 720
    // and a popup of 100, a cell at y 650 puts it at 616. The inner max keeps the upper bound from
    // falling below 4, as std::clamp is undefined for reversed bounds.
    box->set_rect({cell.x - POPUP_W - 8, std::clamp(cell.y, 4.f, std::max(4.f, hud_h - h - 4)), POPUP_W, h});
    popup_ = box;
    popup_left_ = POPUP_SECONDS;
}

// The pointer is cleared at once, so a second call does nothing and frame stops counting down.
void LandscapeHud::close_popup() {
    if (popup_) popup_->queue_free();
    popup_ = nullptr;
}

void LandscapeHud::update_money(const std::string& gold_text, int64_t plat) {
    // Unchanged amounts return early, which spares the kept picture a needless redraw.
    if (gold_text == money_gold_ && plat == money_plat_) return;
    money_gold_ = gold_text;
    money_plat_ = plat;
    ++money_writes_;
    gold_text_->set_text(gold_text);
    plat_text_->set_text(std::to_string(plat));
    // A new number can be wider or narrower, so the rows are measured again.
    place_money();
}

// Counts the popup down by dt, in seconds, and compares a small signature of tile, number of floor
// stacks and death with the last one. The full refresh runs only when the signature differs, for
// instance after a step to another cell.
void LandscapeHud::frame(double dt) {
    if (popup_) {
        popup_left_ -= dt;
        if (popup_left_ <= 0) close_popup();
    }
    const engine::Cell tile = world_.movement().tile_pos;
    const FloorSig sig{tile.x, tile.y, world_.loot().floor_items().size(), world_.player_dead};
    if (!(sig == floor_sig_)) {
        // Stored before the refresh, so the same change is not handled again in the next frame.
        floor_sig_ = sig;
        refresh();
    }
    frame_pad_and_quest_log(dt);
}

}  // namespace tavri
