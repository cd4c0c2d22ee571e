/*
 * Fills a GuiRoot with sample controls under a parchment and wood theme, then drives it with
 * synthetic input so that states which need a pointer or keyboard show without a user. Small
 * helpers add a control to a parent and hand it back for further setup; three column panels,
 * filled from top to bottom, hold nearly everything. The staged input comes last, because it aims
 * at control positions that exist only after a layout pass. Its events and time steps go through
 * the root's own input and update.
 */
#include "engine/ui/gallery/widget_gallery.hpp"

#include <algorithm>

#include "engine/gfx/color.hpp"
#include "engine/input/input_injector.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/check_box.hpp"
#include "engine/ui/gallery/effect_swatch.hpp"
#include "engine/ui/gallery/gallery_art.hpp"
#include "engine/ui/gallery/primitive_swatch.hpp"
#include "engine/ui/grid_container.hpp"
#include "engine/ui/h_slider.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/line_edit.hpp"
#include "engine/ui/nine_patch_panel.hpp"
#include "engine/ui/option_button.hpp"
#include "engine/ui/panel_container.hpp"
#include "engine/ui/rich_label.hpp"
#include "engine/ui/scroll_container.hpp"
#include "engine/ui/shade_rect.hpp"
#include "engine/ui/texture_button.hpp"
#include "engine/ui/texture_progress_bar.hpp"
#include "engine/ui/texture_rect.hpp"

namespace engine {

// Starts from a copy of the fallback theme, so entries not set here keep their fallback values and
// the shared fallback stays unchanged. Each call makes a new theme.
std::shared_ptr<Theme> WidgetGallery::theme() {
    auto th = std::make_shared<Theme>(*Theme::fallback());
    th->font.size = 15;
    th->font_color = rgb_hex(0x45283c);
    th->outline = 0;
    Margins pad{10, 6, 10, 6};
    // The first margin is the frame's fixed nine-patch border, the same 10 that the NinePatchPanel
    // samples use for this picture; the second insets the content.
    th->styles["panel"] = TextureStyle::make(GalleryArt::parchment_frame(), Margins(10), Margins(16, 14, 16, 14));
    // All four wood states share one border and one padding, so a button's text does not shift
    // when its state changes.
    th->styles["button.normal"] = TextureStyle::make(GalleryArt::wood_button(0), Margins(6), pad);
    th->styles["button.hover"] = TextureStyle::make(GalleryArt::wood_button(1), Margins(6), pad);
    th->styles["button.pressed"] = TextureStyle::make(GalleryArt::wood_button(2), Margins(6), pad);
    th->styles["button.disabled"] = TextureStyle::make(GalleryArt::wood_button(3), Margins(6), pad);
    // The fill has zero alpha, so only the ring is added and the button's own state stays visible
    // inside it.
    th->styles["button.focus"] = FlatStyle::make({0, 0, 0, 0}, rgb_hex(0xfbf236), 2, 3);
    th->styles["line_edit.normal"] = FlatStyle::make(rgb_hex(0xf7e2c4), rgb_hex(0x8f563b), 2, 3, pad);
    th->styles["line_edit.focus"] = FlatStyle::make(rgb_hex(0xfff3e0), rgb_hex(0xdf7126), 2, 3, pad);
    th->styles["slider.track"] = FlatStyle::make(rgb_hex(0x663931), rgb_hex(0x45283c), 1, 3);
    th->styles["slider.fill"] = FlatStyle::make(rgb_hex(0xdf7126), {}, 0, 3);
    th->styles["slider.grabber"] = FlatStyle::make(rgb_hex(0xfbf236), rgb_hex(0x8a6f30), 2, 8);
    th->styles["popup"] = FlatStyle::make(rgb_hex(0xeec39a), rgb_hex(0x45283c), 2, 3, Margins(4));
    th->styles["popup.hover"] = FlatStyle::make(rgb_hex(0xd9a066), {}, 0, 2);
    th->styles["scroll.bar"] = FlatStyle::make(rgb_hex(0x8f563b, 0.8f), {}, 0, 2);
    th->colors["font_button"] = rgb_hex(0xfbf236);
    th->colors["placeholder"] = rgb_hex(0x9b7b5a);
    th->colors["selection"] = rgb_hex(0x639bff, 0.45f);
    th->colors["caret"] = rgb_hex(0x45283c);
    th->colors["check"] = rgb_hex(0xdf7126);
    th->colors["link"] = rgb_hex(0x306082);
    th->constants["separation"] = 6;
    return th;
}

namespace {
// Buttons carry gold text on wood, whatever the panel's text colour.
template <class B>
B* wooden(B* b) {
    // Returns the pointer with its concrete type, so a call can wrap add<...>() and the result
    // still offers the members of Button or OptionButton.
    b->color_overrides["font_color"] = rgb_hex(0xfbf236);
    b->color_overrides["font_hover"] = rgb_hex(0xffffff);
    b->color_overrides["font_pressed"] = rgb_hex(0xeec39a);
    b->color_overrides["font_disabled"] = rgb_hex(0x9badb7);
    return b;
}

Label* heading(Control* parent, const std::string& text) {
    auto* l = parent->add<Label>(text);
    l->font_size_override = 17;
    l->color_overrides["font_color"] = rgb_hex(0x8f3a24);
    return l;
}

Label* caption(Control* parent, const std::string& text) {
    auto* l = parent->add<Label>(text);
    l->font_size_override = 12;
    l->color_overrides["font_color"] = rgb_hex(0x663931);
    return l;
}

// The flag is the container's direction: false lays children side by side here, true stacks them
// in column_panel.
BoxContainer* row(Control* parent, float sep = 8) { return parent->add<BoxContainer>(false, sep); }

// A parchment panel holding a column.
BoxContainer* column_panel(Control* parent, Rect r) {
    auto* panel = parent->add<PanelContainer>();
    // Layout treats the size of an unanchored control as a lower bound: a column whose content
    // needs more room grows past this rectangle.
    panel->set_rect(r);
    return panel->add<BoxContainer>(true, 7.f);
}
}  // namespace

// Adds to whatever root already holds and clears nothing, so a second call on the same root would
// stack another gallery on the first.
void WidgetGallery::build(GuiRoot& root) {
    // Laid out for 1280x720 units, scaled to whatever screen it is shown on.
    Vec2 screen = root.screen_size();
    // The smaller ratio wins, so the whole design fits: 1920x1200 gives min(1.5, 1.67) = 1.5, and
    // the spare height becomes extra units, 1280x800 in all.
    float k = std::min(screen.x / 1280.f, screen.y / 720.f);
    // A zero-sized screen gives k = 0; the scale falls back to 1 because pointer positions are
    // divided by it.
    root.set_scale(k > 0 ? k : 1);
    Control& top = root.top();
    top.set_theme(theme());
    // Read after set_scale, since the size in units depends on the scale.
    Vec2 size = root.size();

    // Added before the title and columns: siblings are drawn in child order, so the backdrop stays
    // behind them.
    auto* back = top.add<TextureRect>(GalleryArt::backdrop(int(size.x), int(size.y)));
    back->set_anchors_preset(Control::Preset::full_rect);
    // An ignoring control is left out of hit testing, so the backdrop never takes a press or the
    // hover.
    back->mouse_filter = Control::MouseFilter::ignore;

    auto* title = top.add<Label>("Tavri \u2014 galeri antarmuka");
    title->font_size_override = 26;
    title->outline_override = 3;
    title->color_overrides["font_color"] = rgb_hex(0xfbf236);
    title->color_overrides["font_outline_color"] = rgb_hex(0x222034);
    title->set_anchors_preset(Control::Preset::center_top, 10);

    // Three columns that share the width.
    float margin = 16, gap = 14, top_y = 58;
    // At 1280x720 units a column is (1280 - 32 - 28) / 3 = 406.67 wide and 720 - 58 - 16 = 646
    // high; the columns start at x = 16, 436.67 and 857.33, and the last ends 16 short of the
    // edge.
    float col_w = (size.x - 2 * margin - 2 * gap) / 3, col_h = size.y - top_y - margin;
    auto col_rect = [&](int i) { return Rect{margin + float(i) * (col_w + gap), top_y, col_w, col_h}; };

    // --- buttons and choices ---
    BoxContainer* c1 = column_panel(&top, col_rect(0));
    heading(c1, "Tombol");
    BoxContainer* r1 = row(c1);
    Button* normal = wooden(r1->add<Button>("Biasa"));
    Button* held = wooden(r1->add<Button>("Ditekan"));
    held->name = "held";
    Button* off = wooden(r1->add<Button>("Mati"));
    off->disabled = true;
    (void)normal;
    BoxContainer* r2 = row(c1);
    Button* toggle = wooden(r2->add<Button>("Aktif"));
    toggle->toggle_mode = true;
    // Pressed by state alone, whereas "held" gets its pressed look from a pointer that stays down.
    toggle->set_pressed(true);
    wooden(r2->add<Button>("Kembali"));
    Button* icon = wooden(r2->add<Button>("Serang", GalleryArt::sword_icon()));
    icon->icon_size = {22, 22};
    icon->tooltip = "Serang target terdekat";
    auto* icon_only = wooden(r2->add<Button>("", GalleryArt::sword_icon()));
    icon_only->icon_size = {22, 22};
    BoxContainer* r3 = row(c1);
    caption(r3, "Gambar:");
    // Two picture buttons that differ only in state: 0 is left at rest, 2 is latched down as a
    // toggle.
    for (int state : {0, 2}) {
        auto* tb = r3->add<TextureButton>();
        tb->normal = GalleryArt::wood_button(0);
        tb->hover = GalleryArt::wood_button(1);
        tb->pressed_texture = GalleryArt::wood_button(2);
        tb->custom_minimum_size = {40, 32};
        if (state == 2) {
            tb->toggle_mode = true;
            tb->set_pressed(true);
        }
    }
    auto* tb_off = r3->add<TextureButton>();
    tb_off->normal = GalleryArt::wood_button(0);
    tb_off->disabled_texture = GalleryArt::wood_button(3);
    tb_off->disabled = true;
    tb_off->custom_minimum_size = {40, 32};

    heading(c1, "Pilihan");
    BoxContainer* r4 = row(c1, 14);
    auto* cb_on = r4->add<CheckBox>("Musik");
    cb_on->set_pressed(true);
    r4->add<CheckBox>("Efek");
    auto* cb_off = r4->add<CheckBox>("Getar");
    cb_off->disabled = true;
    // Checked and disabled together, to show that the mark is still drawn in the disabled look.
    cb_off->set_pressed(true);
    BoxContainer* r5 = row(c1);
    caption(r5, "Volume");
    auto* slider = r5->add<HSlider>(0.f, 100.f, 5.f);
    // 65 lies on the slider's step of 5 (13 steps from 0), so snapping to steps would not move it.
    slider->set_value(65);
    slider->expand_h = true;
    BoxContainer* r6 = row(c1);
    auto* lang = wooden(r6->add<OptionButton>());
    for (const char* l : {"Bahasa Indonesia", "English", "\u0e44\u0e17\u0e22", "Polski"}) lang->add_item(l);
    lang->name = "open_option";
    // Left closed, as a contrast to the list above that the staged tap opens.
    auto* closed = wooden(r6->add<OptionButton>());
    for (const char* l : {"Warrior", "Wizard"}) closed->add_item(l);
    heading(c1, "Daftar gulir");
    auto* scroll = c1->add<ScrollContainer>();
    // No minimum width, so the column decides it; 120 is the least height, and expand_v asks for
    // what the column has left.
    scroll->custom_minimum_size = {0, 120};
    scroll->expand_v = true;
    auto* list = scroll->add<BoxContainer>(true, 4.f);
    const char* items[] = {"Pedang Kayu", "Ramuan Merah", "Kapak Besi", "Busur Pendek", "Jubah Penyihir",
                           "Cincin Perak", "Tongkat Api", "Perisai Bundar"};
    // The bound must match the length of items: a larger one reads past the array, and an added
    // ninth entry would not appear until it is raised.
    for (int i = 0; i < 8; ++i) {
        auto* b = wooden(list->add<Button>(items[i]));
        b->h_align = HAlign::left;
    }
    scroll->name = "scroll";

    // --- text and fields ---
    BoxContainer* c2 = column_panel(&top, col_rect(1));
    heading(c2, "Teks");
    auto* id = c2->add<Label>("Selamat datang, petualang! Kumpulkan kayu, bijih dan ikan untuk membuat perlengkapanmu.");
    id->autowrap = true;
    // Thai writes words without spaces between them and stacks vowel and tone marks on one
    // consonant, so this tests both line breaking and mark placement.
    auto* th = c2->add<Label>("\u0e2a\u0e27\u0e31\u0e2a\u0e14\u0e35 \u0e22\u0e34\u0e19\u0e14\u0e35\u0e15\u0e49\u0e2d\u0e19\u0e23\u0e31\u0e1a\u0e2a\u0e39\u0e48\u0e42\u0e25\u0e01\u0e02\u0e2d\u0e07\u0e40\u0e23\u0e32 \u0e19\u0e49\u0e33\u0e43\u0e08 \u0e04\u0e23\u0e31\u0e49\u0e07\u0e17\u0e35\u0e48\u0e2b\u0e19\u0e36\u0e48\u0e07");
    th->autowrap = true;
    c2->add<Label>("Za\u017c\u00f3\u0142\u0107 g\u0119\u015bl\u0105 ja\u017a\u0144 \u2014 \u0141\u00f3d\u017a, Krak\u00f3w, \u015awi\u0119ty");
    auto* outlined = c2->add<Label>("Teks bergaris tepi 3 px");
    outlined->outline_override = 3;
    outlined->color_overrides["font_color"] = rgb_hex(0xffffff);
    outlined->color_overrides["font_outline_color"] = rgb_hex(0x222034);
    outlined->font_size_override = 18;
    auto* typing = c2->add<Label>("Efek mengetik: huruf muncul satu per satu...");
    // Frozen in the middle of a word: 22 characters show "Efek mengetik: huruf m", and nothing
    // here advances the count.
    typing->visible_characters = 22;
    heading(c2, "Teks kaya");
    // Assigns through a reference shared by rich labels, so the lookup stays in place after build
    // returns and replaces an earlier one. It captures nothing, and names other than "pedang" give
    // null.
    RichLabel::default_images() = [](const std::string& n) { return n == "pedang" ? GalleryArt::sword_icon() : nullptr; };
    // The last line passes its text through escape, so the [b] tags appear as typed instead of
    // turning bold, as text from a player must. The url tag keeps its target, pm:Sari, apart from
    // the words shown.
    auto* rich = c2->add<RichLabel>(
        "[b]Pedang Api[/b]  [img=18x18]pedang[/img] [color=#ac3232]Damage: Api 12-18[/color]\n"
        "[color=#37946e]ATK +5[/color]  Berat 2.5 kg  [url=pm:Sari]Balas Sari[/url]\n"
        "Dari pemain: " + RichText::escape("[b]bukan tebal[/b]"));
    (void)rich;
    heading(c2, "Isian");
    auto* empty = c2->add<LineEdit>();
    empty->placeholder = "Nama karakter";
    auto* edit = c2->add<LineEdit>();
    // Latin and Thai in one field, so the selection made at the end of build crosses from one
    // script to the other.
    edit->set_text("Sari\u0e2a\u0e27\u0e31\u0e2a");
    edit->name = "edit";
    auto* pass = c2->add<LineEdit>();
    pass->secret = true;
    pass->set_text("rahasia123");
    heading(c2, "Bilah");
    // One entry per bar: its value, then the two 0xRRGGBB colours handed unconverted to bar_fill.
    struct Bar {
        float value;
        uint32_t light, dark;
    } bars[] = {{30, 0xd95763, 0xac3232}, {75, 0x639bff, 0x306082}};
    for (const Bar& b : bars) {
        auto* bar = c2->add<TextureProgressBar>();
        bar->under = GalleryArt::bar_under();
        bar->progress = GalleryArt::bar_fill(b.light, b.dark);
        bar->over = GalleryArt::bar_over();
        bar->nine_patch_stretch = true;
        // Fixed 5-unit edges leave 8 of the 18 units of height to stretch, so the bar's ends keep
        // their shape at any column width.
        bar->stretch_margins = Margins(5);
        bar->value = b.value;
        bar->custom_minimum_size = {0, 18};
    }

    // --- pictures and effects ---
    BoxContainer* c3 = column_panel(&top, col_rect(2));
    heading(c3, "Bingkai sembilan bagian");
    BoxContainer* r7 = row(c3);
    // With 10-unit borders the stretched centres are 20x20, 130x26 and 50x70, while the corners
    // should look alike in all three.
    for (Vec2 s : {Vec2{40, 40}, Vec2{150, 46}, Vec2{70, 90}}) {
        auto* np = r7->add<NinePatchPanel>(GalleryArt::parchment_frame(), Margins(10));
        np->custom_minimum_size = s;
        // Keeps each frame at its own height; filling would stretch them all to the tallest, 90.
        np->fill_v = false;
    }
    auto* cover = r7->add<TextureRect>(GalleryArt::creature(), TextureRect::Stretch::keep_aspect_covered);
    cover->custom_minimum_size = {60, 40};
    cover->fill_v = false;
    heading(c3, "Primitif");
    c3->add<PrimitiveSwatch>();
    heading(c3, "Warna ulang & partikel");
    auto* fx = c3->add<EffectSwatch>();
    fx->warm_up(2.0);
    // Plain text that is not tied to the swatch, so a change to the variants drawn there needs the
    // same change here.
    caption(c3, "asli \u00b7 hue 0.55 \u00b7 tint merah \u00b7 gelap");
    heading(c3, "Sorot & petunjuk");
    BoxContainer* r8 = row(c3);
    Button* hover = wooden(r8->add<Button>("Sorot"));
    hover->name = "hover";
    hover->tooltip = "Tombol yang sedang disorot";
    hover->fill_v = false;
    // A dimmed box: the shade covers it and takes every press meant for what lies below.
    auto* dim_box = r8->add<PanelContainer>();
    dim_box->custom_minimum_size = {150, 0};
    wooden(dim_box->add<Button>("Terkunci"));
    // Added after the button, so it is drawn over it and tested first for hits.
    auto* dim = dim_box->add<ShadeRect>(rgb_hex(0x222034, 0.55f));
    // Were the shade modal, hit testing outside popups would be confined to it, and the staged
    // tap, wheel and hover below would miss their targets.
    dim->modal = false;

    // Put the controls into the states on show.
    root.layout();
    InputInjector inj([&root](const InputEvent& e) { return root.input(e); },
                      [&root](double dt) { root.update(dt); });
    // Converts units to screen pixels, because the root divides incoming positions by its scale:
    // at 1.5, a centre of (100, 200) is sent as (150, 300).
    auto centre = [&](Control* c) { return c->global_rect().center() * root.scale(); };
    // Must come before the list opens, since a press outside an open popup closes it and is
    // swallowed. Captures are kept per pointer id, so events with other ids leave this press
    // standing.
    inj.pointer_down(centre(held), 1);  // held down by a finger, not released
    inj.tap(centre(lang));              // the language list opens
    // The root's wheel routing, unlike its handling of a press, does not close an open popup.
    inj.wheel(centre(scroll), -1);
    // Follows the presses because a press can move or clear the focus. Keys go to the focused
    // control first, so Shift+End then selects from after "Sa" to the end.
    edit->grab_focus();
    edit->set_caret(2);
    inj.key_down(Key::end, false, mod_shift);
    inj.pointer_move(centre(hover));    // the mouse rests on a button: hover look and tooltip
    // The tooltip appears once tooltip_delay has passed since the hover changed, so this wait must
    // be at least that long.
    inj.wait(0.8);
    // Moves no time, but frees queued controls and lays out again, so the next draw starts from
    // settled positions.
    root.update(0);
}

}  // namespace engine
