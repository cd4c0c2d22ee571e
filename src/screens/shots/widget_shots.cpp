/*
 * Builds three fixed 1280 by 720 style review pages of outfits, item icons and interface widgets,
 * and draws the requested one onto a canvas. The render call checks the name against the screen
 * list, starts the data services, then hands the root's top control to one builder. Builders only
 * add children at absolute pixel positions, background first and each panel before what sits on
 * it. After a few short updates and a last layout the tree is drawn once. Items that the catalogue
 * may not hold are mostly looked up first, so a page can have gaps or plainer substitutes.
 */
#include "screens/shots/widget_shots.hpp"

#include <cmath>
#include <string>

#include "core/data_services.hpp"
#include "core/item_icons.hpp"
#include "core/item_sparkle.hpp"
#include "core/item_tooltip.hpp"
#include "core/items.hpp"
#include "core/lang.hpp"
#include "core/menu_skin.hpp"
#include "core/outfit.hpp"
#include "core/ui.hpp"
#include "engine/gfx/canvas.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/grid_container.hpp"
#include "engine/ui/gui_root.hpp"
#include "engine/ui/texture_rect.hpp"
#include "screens/item_art_hooks.hpp"

namespace tavri {

using engine::Color;
using engine::Json;
using engine::Vec2;

namespace {

// Time fed to each update while a page settles; the outfit frames are stepped by their own frame
// times instead.
constexpr double STEP = 1.0 / 60;

// One character frame drawn at the control's cell (the head reaches above the cell).
class Figure : public engine::Control {
public:
    // Poses the outfit once, at construction: the state is set, an attack is started if asked for,
    // and the animation is then moved on by one whole frame time per wanted frame. Attack frame 2
    // is thus two steps of ATTACK_FRAME_TIME, and frame 0 takes no step at all. Each figure owns
    // its outfit, so figures made from the same look keep separate animation states.
    Figure(const Json& look, std::string_view dir, std::string_view action, int frame, float scale)
        : outfit_(Outfit::from_data(look)), scale_(scale) {
        mouse_filter = MouseFilter::ignore;
        custom_minimum_size = {64 * scale, 96 * scale};
        outfit_->set_state(dir, action == "walk");
        if (action == "attack") outfit_->play_attack();
        // Attacks and walks run on different frame times, so stepping by the wrong one would land
        // on another frame than the column names.
        double step = action == "attack" ? Outfit::ATTACK_FRAME_TIME : Outfit::FRAME_TIME;
        for (int i = 0; i < frame; ++i) outfit_->process(step);
    }
    void draw(engine::Canvas& canvas) override {
        engine::Rect r = global_rect();
        // soft shadow under the feet
        std::vector<Vec2> pts;
        // Sixteen points round a full turn make a flat ellipse, 18 by 5 in radius at full size,
        // centred 8 above the cell's bottom edge. At scale 0.5 that is 9 by 2.5, centred 4 above
        // it. It is filled before the outfit is drawn, so the feet cover it.
        for (int i = 0; i < 16; ++i) {
            float a = float(i) / 16 * 6.2831853f;
            pts.push_back({r.x + r.w / 2 + std::cos(a) * 18 * scale_, r.y + r.h - 8 * scale_ + std::sin(a) * 5 * scale_});
        }
        canvas.fill_polygon(pts, {0, 0, 0, 0.28f});
        // Centred across the cell but placed from its top: the 32 units skipped there, times the
        // scale, are the room for the head. A cell 33 wide at scale 0.5 leaves half a pixel on
        // either side of the 32-wide figure.
        outfit_->draw(canvas, {r.x + (r.w - 64 * scale_) / 2, r.y + 32 * scale_}, scale_);
    }

private:
    std::unique_ptr<Outfit> outfit_;
    float scale_;
};

// Sets only the position and leaves the size to the label. The parent takes ownership; the
// returned pointer is a plain reference into the tree.
engine::Label* add_label(engine::Control& parent, std::unique_ptr<engine::Label> l, Vec2 pos) {
    l->set_position(pos);
    return parent.add_child(std::move(l));
}

// Fixes both position and size before handing the control to its parent, and returns it with its
// own type so that the caller can go on filling it.
template <class T>
T* place(engine::Control& parent, std::unique_ptr<T> c, engine::Rect r) {
    c->set_rect(r);
    return parent.add_child(std::move(c));
}

// Three updates cover a twentieth of a second. The closing layout takes in whatever sizes the
// updates changed, so the draw that follows does not use stale rectangles.
void settle(engine::GuiRoot& root, int frames = 3) {
    for (int i = 0; i < frames; ++i) root.update(STEP);
    root.layout();
}

// --- outfits ---------------------------------------------------------------------

void build_outfits(engine::Control& top) {
    top.add_child(MenuSkin::background());
    struct LookRow {
        const char* title;
        std::string_view gender, vocation;
    } looks[] = {{"Warrior pria", "male", "warrior"},
                 {"Warrior wanita", "female", "warrior"},
                 {"Wizard pria", "male", "wizard"},
                 {"Wizard wanita", "female", "wizard"}};
    const char* dirs[] = {"down", "up", "left", "right"};
    // Nine columns: one idle, four walking, four attacking. The order matters, because the gaps in
    // col_x and the group captions assume that walking starts at column 1 and attacking at column
    // 5.
    struct Col {
        const char* action;
        int frame;
    } cols[] = {{"idle", 0}, {"walk", 0}, {"walk", 1}, {"walk", 2}, {"walk", 3},
                {"attack", 0}, {"attack", 1}, {"attack", 2}, {"attack", 3}};
    const float fw = 33, fh = 50;  // figure cell at half size: the art's own pixels
    // Left edge of a column, with 5 extra pixels before each new group. Column 5 starts at bx + 10
    // + 165 + 10 = bx + 185, and column 8 ends at bx + 317, inside the 326-wide panel.
    auto col_x = [&](float bx, int c) { return bx + 10 + float(c) * fw + (c >= 1 ? 5 : 0) + (c >= 5 ? 5 : 0); };
    for (int li = 0; li < 4; ++li) {
        // Two panels across and two down: look 3 lands at x 344, y 362. The last row of figures
        // ends 312 below the panel's top, within its height of 340.
        float bx = 12 + float(li % 2) * 332, by = 14 + float(li / 2) * 348;
        place(top, MenuSkin::panel(8), {bx, by, 326, 340});
        place(top, MenuSkin::header(looks[li].title, 15, 26), {bx + 6, by + 6, 314, 26});
        // Skin and hair are the same for all four looks, so the panels differ by gender and
        // vocation alone.
        Json look = Outfit::default_data(looks[li].gender, looks[li].vocation, "e0ac7e", "2b1b10");
        add_label(top, MenuSkin::label("diam", 11, MenuSkin::MUTED), {col_x(bx, 0) + 4, by + 36});
        add_label(top, MenuSkin::label("jalan 1-4", 11, MenuSkin::MUTED), {col_x(bx, 1) + 40, by + 36});
        add_label(top, MenuSkin::label("serang 1-4", 11, MenuSkin::MUTED), {col_x(bx, 5) + 36, by + 36});
        for (int d = 0; d < 4; ++d)
            for (int c = 0; c < 9; ++c)
                place(top, std::make_unique<Figure>(look, dirs[d], cols[c].action, cols[c].frame, 0.5f),
                      {col_x(bx, c), by + 58 + float(d) * (fh + 18), fw, fh});
    }
    // Colour variations at full size.
    float vx = 676;
    place(top, MenuSkin::panel(8), {vx, 14, 588, 692});
    place(top, MenuSkin::header("Variasi warna", 15, 26), {vx + 6, 20, 576, 26});
    auto row_title = [&](const char* t, float y) { add_label(top, MenuSkin::label(t, 13, MenuSkin::BROWN), {vx + 14, y}); };
    row_title("Pakaian", 50);
    // BODIES is read at the same index as BODY_COLORS and so needs at least as many entries.
    // Fields assigned after default_data replace the ones it chose.
    for (size_t i = 0; i < Outfit::BODY_COLORS.size(); ++i) {
        Json look = Outfit::default_data(i % 2 ? "female" : "male", "warrior", Outfit::SKINS[i % 5],
                                         Outfit::HAIR_COLORS[i % 6], Json{{"body_color", Outfit::BODY_COLORS[i]}});
        look["hair"] = i % 2 ? 22 : 29;
        look["body"] = Outfit::BODIES[i];
        // The second colour is taken three places further on, wrapping at eight, so it never has
        // the same index as the first: figure 6 pairs colours 6 and 1.
        look["body_color2"] = std::string(Outfit::BODY_COLORS[(i + 3) % 8]);
        place(top, std::make_unique<Figure>(look, "down", "idle", 0, 1.f), {vx + 12 + float(i) * 70, 66, 64, 96});
    }
    row_title("Kulit, rambut dan mata", 172);
    for (size_t i = 0; i < 8; ++i) {
        Json look = Outfit::default_data(i < 4 ? "female" : "male", "wizard", Outfit::SKINS[i % 5],
                                         Outfit::HAIR_COLORS[(i + 2) % 6],
                                         Json{{"eye_color", Outfit::EYE_COLORS[i % 6]}});
        // The four women alternate styles 22 and 15; the men take entries 4, 0, 1 and 2 of the
        // pool, which must therefore hold at least five.
        look["hair"] = i < 4 ? (i % 2 ? 15 : 22) : Outfit::pool_for("head", "male", "warrior")[i % 5];
        look["hair_pack"] = 11;
        // Every other face is shown: both halves of the row read entries 0, 2, 4 and 6 of their
        // own list, the men's index being shifted back by 8.
        look["face"] = i < 4 ? Outfit::FACES_FEMALE[i * 2] : Outfit::FACES_MALE[i * 2 - 8];
        place(top, std::make_unique<Figure>(look, i % 2 ? "right" : "down", "idle", 0, 1.f),
              {vx + 12 + float(i) * 70, 188, 64, 96});
    }
    row_title("Helm dengan warnanya sendiri", 294);
    for (size_t i = 0; i < Outfit::HELM_COLORS.size(); ++i) {
        // Skin, hair and clothing colour stay fixed, so a helmet that took its colour from the
        // clothes would stand out at once.
        Json look = Outfit::default_data("male", i < 4 ? "warrior" : "wizard", "f2c9a0", "6b3a1e",
                                         Json{{"helm_color", Outfit::HELM_COLORS[i]}, {"body_color", "2b2b33"}});
        place(top, std::make_unique<Figure>(look, i % 2 ? "left" : "down", "idle", 0, 1.f),
              {vx + 12 + float(i) * 80, 310, 64, 96});
    }
    row_title("Serangan menghadap empat arah", 416);
    for (int d = 0; d < 4; ++d)
        for (int f = 1; f < 3; ++f) {
            // Only the two middle attack frames are shown. Slots run in pairs by direction:
            // direction 3, frame 2 goes to slot 3 * 2 + 2 - 1 = 7, the last of eight.
            Json look = Outfit::default_data(d % 2 ? "female" : "male", d < 2 ? "warrior" : "wizard", "c68642", "c9a227");
            place(top, std::make_unique<Figure>(look, dirs[d], "attack", f, 1.f),
                  {vx + 12 + float(d * 2 + f - 1) * 70, 432, 64, 96});
        }
    row_title("Jalan (pria dan wanita)", 538);
    for (int f = 0; f < 4; ++f)
        for (int g = 0; g < 2; ++g) {
            Json look = Outfit::default_data(g ? "female" : "male", "warrior", "ffdfc4", "b3281e",
                                             Json{{"body_color", "2d7a3d"}});
            place(top, std::make_unique<Figure>(look, "right", "walk", f, 1.f),
                  {vx + 12 + float(g * 4 + f) * 70, 554, 64, 96});
        }
}

// --- icons -----------------------------------------------------------------------

// Identifier of a sword of that tier, enchant (0, 2..4) and quality grade, or 0.
int64_t sword(int tier, int enchant, int grade) {
    // Tier, enchant and grade each fill one decimal digit above 10000: tier 6, enchant 3, grade 4
    // gives 10634. Each must stay below ten or it would spill into the next digit. Zero means the
    // catalogue lacks that sword, and callers use it to pick a substitute.
    int64_t id = 10000 + int64_t(tier * 10 + enchant) * 10 + grade;
    return Items::instance().exists(id) ? id : 0;
}

// The frame holds the picture as its child, so the picture's place follows the frame's rectangle.
// The tree owns both; the returned pointer is only for further changes.
engine::TextureRect* icon_cell(engine::Control& top, int64_t id, engine::Rect r) {
    auto* frame = place(top, std::make_unique<engine::PanelContainer>(UI::sbtex("grid_background_idle", 8, 0)), r);
    auto* pic = frame->add<engine::TextureRect>(ItemIcons::instance().icon(id),
                                                engine::TextureRect::Stretch::keep_aspect_centered);
    pic->mouse_filter = engine::Control::MouseFilter::ignore;
    ItemSparkle::attach(*pic);
    return pic;
}

void build_icons(engine::Control& top) {
    top.add_child(MenuSkin::background());
    place(top, UI::panel("backdrop_interface", 16, {16, 14}, {720, 692}), {16, 14, 720, 692});
    add_label(top, UI::label("Tingkat, kualitas dan enchant", 18, MenuSkin::GOLD), {36, 26});
    const char* heads[] = {"Normal", "Bagus", "Luar B.", "Istimewa", "Mahakarya", "+2", "+3", "+4"};
    for (int c = 0; c < 8; ++c)
        add_label(top, UI::label(heads[c], 12, c < 5 ? UI::PARCHMENT : Color{0.6f, 1, 0.6f, 1}),
                  {102 + float(c) * 78, 58});
    for (int tier = 1; tier <= 8; ++tier) {
        float y = 78 + float(tier - 1) * 76;
        add_label(top, UI::label("T" + std::to_string(tier), 16), {44, y + 22});
        for (int c = 0; c < 8; ++c) {
            // The first five columns go through the grades without enchant. The last three are
            // enchants 2 to 4 with a grade that shifts by tier: tier 6, column 6 gives enchant 3
            // and grade 12 % 5 = 2, so 10632. If that is missing, grade 0 is tried, and failing
            // that the cell stays empty.
            int64_t id = c < 5 ? sword(tier, 0, c) : sword(tier, c - 3, (tier + c) % 5);
            if (!id && c >= 5) id = sword(tier, c - 3, 0);
            if (!id) continue;
            icon_cell(top, id, {96 + float(c) * 78, y, 68, 68});
        }
    }
    // Small cells: badges give way, glow stays.
    add_label(top, UI::label("Sel kecil", 12), {760, 624});
    // Tiers 3 to 7 with enchants 2, 3, 4, 2, 3, each falling back to the plain sword of its tier.
    for (int i = 0; i < 5; ++i) icon_cell(top, sword(3 + i, 2 + i % 3, 0) ? sword(3 + i, 2 + i % 3, 0) : sword(3 + i, 0, 0), {760 + float(i) * 28, 644, 24, 24});

    // A tooltip open beside the grid, as when a cell is held.
    int64_t shown = sword(6, 3, 4) ? sword(6, 3, 4) : sword(6, 0, 0);
    icon_cell(top, shown, {760, 30, 68, 68});
    auto* tip = place(top, UI::panel("backdrop_chat", 12, {760, 108}, {500, 130}), {760, 108, 500, 130});
    auto* text = tip->add_child(UI::rich_label(ItemTooltip::describe_stack(shown, 1, true), 15));
    // The text area is the 500 by 130 panel less 12 on every side; the other tooltips on this page
    // follow the same sum, so a resized panel needs its text resized too.
    text->set_rect({0, 0, 476, 106});
    // A piece of armour with protection and stats.
    int64_t armour = 14320;
    if (Items::instance().exists(armour)) {
        icon_cell(top, armour, {760, 254, 68, 68});
        auto* tip3 = place(top, UI::panel("backdrop_chat", 12, {840, 254}, {420, 120}), {840, 254, 420, 120});
        tip3->add_child(UI::rich_label(ItemTooltip::describe(armour, true), 14))->set_rect({0, 0, 396, 96});
    }
    add_label(top, UI::label(Items::instance().item_name(shown), 20, MenuSkin::GOLD), {840, 50});

    // A second tooltip of a stack of materials.
    int64_t herb = 250;
    if (Items::instance().exists(herb)) {
        icon_cell(top, herb, {760, 396, 68, 68});
        auto* tip2 = place(top, UI::panel("backdrop_chat", 12, {840, 396}, {420, 80}), {840, 396, 420, 80});
        tip2->add_child(UI::rich_label(ItemTooltip::describe_stack(herb, 12, true), 14))->set_rect({0, 0, 396, 56});
    }
}

// --- widgets ---------------------------------------------------------------------

void build_widgets(engine::Control& top) {
    top.add_child(MenuSkin::background());
    // Title-menu look on the left.
    auto* menu = place(top, MenuSkin::panel(), {16, 14, 608, 692});
    auto* col = menu->add<engine::BoxContainer>(true, 10);
    col->add_child(MenuSkin::header("Menu Utama"));
    auto* row = col->add<engine::BoxContainer>(false, 10);
    row->add_child(MenuSkin::button("Main", "primary"));
    row->add_child(MenuSkin::button("Pengaturan"));
    row->add_child(MenuSkin::button("Hapus", "danger"));
    auto* row2 = col->add<engine::BoxContainer>(false, 10);
    auto* off = row2->add_child(MenuSkin::button("Terkunci"));
    off->disabled = true;
    auto* off2 = row2->add_child(MenuSkin::button("Mulai", "primary"));
    off2->disabled = true;
    row2->add_child(MenuSkin::label("tombol nonaktif: teks setengah pudar", 13, MenuSkin::MUTED));
    auto* name = col->add_child(MenuSkin::line_edit("Nama karakter"));
    (void)name;
    // Text set in code shows the filled state, next to the empty field above that shows its
    // placeholder.
    auto* named = col->add_child(MenuSkin::line_edit(""));
    named->set_text("Sekar Ayu");
    named->grab_focus();  // the focused look: white field, gold rim
    col->add_child(MenuSkin::divider());
    for (int i = 0; i < 3; ++i) {
        auto* r = col->add<engine::PanelContainer>(MenuSkin::row_style(i == 1));
        auto* line = r->add<engine::BoxContainer>(false, 12);
        const char* names[] = {"Bram  -  Warrior Lv 12", "Sekar Ayu  -  Wizard Lv 3", "Raka  -  Warrior Lv 1"};
        line->add_child(MenuSkin::label(names[i], 15));
    }
    auto* box = col->add_child(MenuSkin::box());
    auto* portraits = box->add<engine::BoxContainer>(false, 10);
    for (const auto& [voc, gender] : MenuSkin::CHOICES) {
        auto* pic = portraits->add<engine::TextureRect>(MenuSkin::portrait(voc, gender),
                                                        engine::TextureRect::Stretch::keep_aspect_centered);
        pic->custom_minimum_size = {128, 128};
    }
    col->add_child(MenuSkin::label("Label menu: tinta tanpa garis tepi", 16));
    col->add_child(MenuSkin::divider());
    auto* foot = col->add<engine::BoxContainer>(false, 10);
    foot->add_child(MenuSkin::button("Kembali", "secondary", {120, 34}, 14));
    foot->add_child(MenuSkin::button("Buat Karakter", "primary", {180, 34}, 14));
    foot->add_child(MenuSkin::label("ukuran kecil, huruf 14", 13, MenuSkin::MUTED));

    // In-game look on the right.
    place(top, UI::panel("backdrop_interface", 16, {640, 14}, {624, 692}), {640, 14, 624, 692});
    // These labels are children of the page, not of the backdrop, and have page coordinates.
    // Moving a panel on this side means moving everything written over it as well.
    add_label(top, UI::label("Jendela dalam game", 20, MenuSkin::GOLD), {664, 30});
    add_label(top, UI::label("Label dengan garis tepi 3 px"), {664, 66});
    add_label(top, UI::world_label("Nama di atas kepala", 16, Color{1, 0.95f, 0.6f, 1}), {664, 94});
    auto* rich = place(top, UI::rich_label("[b]Tongkat Badai[/b]  " + ItemIcons::elem_bb("fire") + "  " +
                                               ItemIcons::elem_bb("ice") + "  " + ItemIcons::elem_bb("energy") +
                                               "  [color=#8af06a]+12 HP[/color]"),
                       {664, 122, 580, 28});
    (void)rich;
    place(top, UI::nine_button("Terima", "button_green_idle", "button_green_active"), {664, 164, 160, 40});
    place(top, UI::nine_button("Batal", "button_default_idle", "button_default_active"), {836, 164, 160, 40});
    auto* down = place(top, UI::nine_button("Ditekan", "button_default_active", "button_default_active"),
                       {1008, 164, 160, 40});
    (void)down;
    float ix = 664;
    for (const char* icon : {"settings_idle", "button_back_idle_125", "tile_button_close_idle_175",
                             "button_okchat_idle_125", "button_marketplace_idle"}) {
        auto b = UI::icon_button(icon, "", {ix, 220});
        // The width is read before the move, since the pointer is empty afterwards. The icons
        // differ in width, so each one starts 14 pixels after the end of the last.
        float w = b->size().x;
        top.add_child(std::move(b));
        ix += w + 14;
    }
    place(top, UI::line_edit("Ketik pesan...", {380, 40}), {664, 290, 380, 40});
    struct BarRow {
        const char* name;
        const char* over;
        float value;
    } bars[] = {{"HP", "statusbar_health_125", 100},
                {"MP", "statusbar_mana_125", 64},
                {"XP", "statusbar_xp_125", 37},
                {"Monster", "statusbar_monster_125", 82}};
    for (int i = 0; i < 4; ++i) {
        float y = 352 + float(i) * 30;
        add_label(top, UI::label(bars[i].name, 14), {664, y - 4});
        auto b = UI::bar("statusbar_grey_125", bars[i].over, {740, y});
        b->value = bars[i].value;
        b->nine_patch_stretch = true;
        b->stretch_margins = engine::Margins(3);
        b->custom_minimum_size = {300, 14};
        top.add_child(std::move(b));
        // The number is the bar's raw value with a percent sign added, so it agrees with the
        // filled length only while the bar's range is 0 to 100.
        add_label(top, UI::label(std::to_string(int(bars[i].value)) + "%", 13), {1052, y - 3});
    }
    place(top, UI::panel("backdrop_smallbox", 10, {664, 480}, {280, 120}), {664, 480, 280, 120});
    add_label(top, UI::label("Panel kecil (sbtex 10)", 14), {680, 496});
    place(top, UI::panel("vocation_background_idle", 24, {960, 480}, {280, 200}), {960, 480, 280, 200});
    place(top, std::make_unique<engine::TextureRect>(MenuSkin::portrait("wizard", "female"),
                                                     engine::TextureRect::Stretch::keep_aspect_centered),
          {1000, 500, 200, 160});
    place(top, UI::panel("textfield_listitem_idle", 8, {664, 616}, {280, 36}), {664, 616, 280, 36});
    add_label(top, UI::label("Baris daftar", 14), {680, 624});
    place(top, UI::panel("textfield_listitem_highlighted_idle", 8, {664, 656}, {280, 36}), {664, 656, 280, 36});
    add_label(top, UI::label("Baris terpilih", 14, MenuSkin::GOLD), {680, 664});
}

}  // namespace

const std::vector<std::pair<const char*, const char*>>& WidgetShots::screens() {
    // Built on the first call and kept for the whole run, so the returned reference stays valid. A
    // name added here also needs its own branch in render, where the last branch takes every
    // listed name not matched before it.
    static const std::vector<std::pair<const char*, const char*>> list = {
        {"outfits", "default characters in every facing and frame, colours and helmets"},
        {"icons", "item cells of every tier, quality and enchant, with a tooltip"},
        {"widgets", "every product of the in-game and title-menu widget factories"},
    };
    return list;
}

// Expects a root with nothing else on it: the builders add to the top control and clear nothing,
// so a second page on the same root would join the first. An unknown name returns before the data
// services start or the root is touched.
bool WidgetShots::render(std::string_view screen, engine::GuiRoot& root, engine::Canvas& canvas) {
    bool known = false;
    for (auto& s : screens()) known = known || screen == s.first;
    if (!known) return false;
    DataServices::start(false);
    ItemArtHooks::install();
    // Set on the top control before any builder runs, so the theme is in place when the page's
    // controls are added.
    root.top().set_theme(Lang::instance().theme());
    if (screen == "outfits") build_outfits(root.top());
    else if (screen == "icons") build_icons(root.top());
    else build_widgets(root.top());
    root.layout();
    settle(root);
    root.draw(canvas);
    return true;
}

}  // namespace tavri
