// The two creation screens of the title menus: the vocation portraits, then the name,
// colours and preview of the new character.
#include "core/assets.hpp"
#include "core/lang.hpp"
#include "core/outfit.hpp"
#include "engine/core/ascii_text.hpp"
#include "engine/core/format.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/line_edit.hpp"
#include "engine/ui/style_box.hpp"
#include "engine/ui/texture_button.hpp"
#include "engine/ui/texture_rect.hpp"
#include "screens/title/main_menu.hpp"
#include "core/menu_skin.hpp"
#include "core/ui.hpp"
#include "screens/title/main_menu_preview.hpp"
#include "screens/title/server_list.hpp"

namespace tavri {

using engine::BoxContainer;
using engine::Control;

namespace {

// Shown when a deleted character's save of the typed name cannot be moved aside.
constexpr const char* OLD_SAVE_STUCK_TEXT = "Simpanan lama dengan nama ini tidak bisa dipindah. Pakai nama lain.";

// Translation key from both parts, such as id_warrior_female.
std::string pair_name(const MainMenu::Choice& c) {
    return Lang::instance().t(std::string("id_") + c.vocation + "_" + c.gender);
}

// Outfit::look_color reads a colour out of a look object by key, so the bare palette string is
// wrapped in an object with the single key "c".
engine::Color hex_color(std::string_view h) {
    return Outfit::look_color(engine::Json{{"c", std::string(h)}}, "c", "000000");
}

}  // namespace

// The other methods index CHOICES with choice_ unchecked, so a portrait outside 0 to 3 is dropped
// here. The rebuild moves the active frame and changes the description.
void MainMenu::choose(int portrait) {
    if (portrait < 0 || portrait >= int(CHOICES.size())) return;
    choice_ = portrait;
    build();
}

void MainMenu::build_vocation() {
    auto& lang = Lang::instance();
    auto* col = window();
    // Back leads to where the creation was begun: the online screen for a server character, the
    // main screen for a local one.
    title_bar(col, lang.t("id_new_game_vocation"), online_create_ ? "online" : "main");
    // This spacer and gap2 both expand, so the portraits and the description sit between the title
    // bar and the OK button.
    auto* gap = col->add<Control>();
    gap->expand_v = true;

    auto* row = col->add<BoxContainer>(false, 16.f);
    row->align = BoxContainer::Align::center;
    auto& assets = Assets::instance();
    for (size_t i = 0; i < CHOICES.size(); ++i) {
        auto* b = row->add<engine::TextureButton>();
        b->normal = assets.ui(int(i) == choice_ ? "vocation_background_active" : "vocation_background_idle");
        b->hover = assets.ui("vocation_background_active");
        b->custom_minimum_size = {150, 150};
        b->name = "portrait";
        UI::clicks(*b);
        // The index is captured by value because the handler runs long after the loop has ended.
        b->pressed.connect(*this, [this, i] { choose(int(i)); });
        auto* fig = b->add<engine::TextureRect>(MenuSkin::portrait(CHOICES[i].vocation, CHOICES[i].gender),
                                                engine::TextureRect::Stretch::keep_aspect_centered);
        // Fills the button less 12 on each side, which leaves 126 by 126 of the minimum 150. The
        // figure lies over the button, so it must ignore the mouse or it would take the clicks
        // meant for the portrait.
        fig->set_anchors({0, 0, 1, 1}, {12, 12, -12, -12});
        fig->mouse_filter = Control::MouseFilter::ignore;
    }

    const Choice& c = CHOICES[size_t(choice_)];
    auto* box = col->add<engine::PanelContainer>(MenuSkin::flat(MenuSkin::BOX, MenuSkin::INK.with_alpha(0.08f), 6, 1, 10));
    box->custom_minimum_size = {0, 150};
    auto* bc = box->add<BoxContainer>(true, 8.f);
    auto* title = bc->add_child(MenuSkin::label(pair_name(c), 22));
    title->h_align = engine::HAlign::center;
    // The description key uses the vocation alone, so both genders share one text.
    auto* desc = bc->add_child(MenuSkin::label(lang.t(std::string("id_") + c.vocation + "_description"), 16));
    desc->autowrap = true;
    desc->h_align = engine::HAlign::center;
    auto* gap2 = col->add<Control>();
    gap2->expand_v = true;

    auto* ok = col->add_child(MenuSkin::button(lang.t("id_ok"), "primary"));
    ok->pressed.connect(*this, [this] { confirm_vocation(); });
}

// Starts the new character afresh: look, typed name and facing are all reset, so coming back
// through the vocation screen drops earlier colours and the earlier name.
void MainMenu::confirm_vocation() {
    const Choice& c = CHOICES[size_t(choice_)];
    // Gender comes first and vocation second; both are plain strings, so swapping them would still
    // compile.
    pending_ = Outfit::default_first(c.gender, c.vocation);
    name_text_.clear();
    turn_ = 0;
    set_screen("name");
}

// Builds the controls from pending_ and name_text_, which outlive them. That is why a rebuild, as
// after randomize_look(), keeps the chosen colours and the typed name.
void MainMenu::build_name() {
    auto& lang = Lang::instance();
    const Choice& c = CHOICES[size_t(choice_)];
    // Only an empty look is filled with the default; one already being edited is left as it is.
    if (!pending_.is_object() || pending_.empty()) pending_ = Outfit::default_first(c.gender, c.vocation);
    turn_ = 0;
    auto* col = window();
    title_bar(col, lang.t("id_add_character_header"), "vocation");
    auto* body = col->add<BoxContainer>(false, 16.f);
    body->expand_v = true;

    auto* left = body->add<engine::PanelContainer>(MenuSkin::flat(MenuSkin::BOX, MenuSkin::INK.with_alpha(0.08f), 6, 1, 10));
    left->custom_minimum_size = {260, 0};
    auto* lc = left->add<BoxContainer>(true, 8.f);
    preview_ = lc->add<MainMenuPreview>(pending_, 3.f);
    preview_->custom_minimum_size = {220, 220};
    auto* pl = lc->add_child(MenuSkin::label(pair_name(c), 18));
    pl->h_align = engine::HAlign::center;
    auto* turn = lc->add_child(MenuSkin::button("Putar"));
    turn->pressed.connect(*this, [this] { turn_preview(); });

    auto* right = body->add<BoxContainer>(true, 6.f);
    right->expand_h = true;
    right->add_child(MenuSkin::label(lang.t("id_name")));
    name_field_ = right->add_child(MenuSkin::line_edit(lang.t("id_enter_name")));
    name_field_->max_length = MainMenuCharacters::NAME_LIMIT;
    name_field_->set_text(name_text_);
    name_field_->name = "name";
    // Connected after the stored text is put in. From here on name_text_ follows each edit, ready
    // for the next rebuild.
    name_field_->text_changed.connect(*this, [this](const std::string& t) { name_text_ = t; });
    right->add_child(MenuSkin::label(lang.t("id_choose_color"), 18));
    swatch_row(right, "Kulit", "skin", Outfit::SKINS.data(), Outfit::SKINS.size());
    swatch_row(right, lang.t("id_hair"), "hair_color", Outfit::HAIR_COLORS.data(), Outfit::HAIR_COLORS.size());
    swatch_row(right, "Mata", "eye_color", Outfit::EYE_COLORS.data(), Outfit::EYE_COLORS.size());
    swatch_row(right, "Pakaian", "body_color", Outfit::BODY_COLORS.data(), Outfit::BODY_COLORS.size());
    // The helm row depends on the current look, so it can come or go when the look is replaced.
    if (Outfit::has_helm(pending_))
        swatch_row(right, std::string(c.vocation) == "wizard" ? "Topi" : "Helm", "helm_color",
                   Outfit::HELM_COLORS.data(), Outfit::HELM_COLORS.size());
    right->add_child(MenuSkin::label("Pakaian lain bisa dibeli di Toko Skin.", 14, MenuSkin::MUTED));
    auto* rnd = right->add_child(MenuSkin::button(lang.t("id_random")));
    rnd->fill_h = false;
    rnd->pressed.connect(*this, [this] { randomize_look(); });
    error_ = right->add_child(MenuSkin::label("", 14));
    error_->color_overrides["font_color"] = MenuSkin::RED;
    auto* gap = right->add<Control>();
    gap->expand_v = true;
    create_btn_ = right->add_child(MenuSkin::button(lang.t("id_start_game"), "primary"));
    create_btn_->pressed.connect(*this, [this] { start_created(); });
    // Rebuilt while the server judges the name: still waiting.
    if (online_create_ && !server_list().creating().empty()) show_creating();
}

// Uses the error line for the waiting text and blocks the start button. Called both right after
// the request and when the screen is rebuilt during the wait.
void MainMenu::show_creating() {
    if (error_) error_->set_text(engine::format("Membuat karakter %s di server...", {server_list().creating()}));
    if (create_btn_) create_btn_->disabled = true;
}

void MainMenu::swatch_row(BoxContainer* col, const std::string& label, const std::string& key,
                          const std::string_view* palette, size_t count) {
    auto* row = col->add<BoxContainer>(false, 4.f);
    auto* l = row->add_child(MenuSkin::label(label, 14));
    // The fixed label width lines up the swatches of all rows.
    l->custom_minimum_size = {76, 32};
    auto& list = swatches_[key];
    for (size_t i = 0; i < count; ++i) {
        // An owned copy of the palette entry, which the click handler then keeps for itself.
        std::string colour(palette[i]);
        auto* b = row->add<engine::Button>();
        auto fill = hex_color(colour);
        auto idle = MenuSkin::flat(fill, MenuSkin::INK, 4, 2, 0);
        auto hover = MenuSkin::flat(fill, MenuSkin::GOLD, 4, 2, 0);
        b->style_overrides["button.normal"] = idle;
        b->style_overrides["button.hover"] = b->style_overrides["button.pressed"] = hover;
        b->custom_minimum_size = {32, 32};
        b->fill_v = false;
        b->tooltip = colour;
        b->style_overrides["button.focus"] = nullptr;
        UI::clicks(*b);
        b->pressed.connect(*this, [this, key, colour] { pick_swatch(key, colour); });
        list.push_back(b);
    }
}

// Changes one key of pending_, the same object start_created() later copies into the new
// character.
void MainMenu::pick_swatch(const std::string& key, std::string_view color) {
    pending_[key] = std::string(color);
    // No rebuild: the preview keeps its facing.
    if (preview_) preview_->outfit().set_data(pending_);
}

// Steps through the four facings and wraps: from 0 (down) to 1 (left), and from 3 (right) back to
// 0.
void MainMenu::turn_preview() {
    static constexpr const char* ORDER[] = {"down", "left", "up", "right"};
    turn_ = (turn_ + 1) % 4;
    if (preview_) preview_->face(ORDER[turn_]);
}

// Replaces the whole look, hand-picked colours included, for the current choice. It needs a full
// rebuild, since the new look may differ in having a helm.
void MainMenu::randomize_look() {
    const Choice& c = CHOICES[size_t(choice_)];
    pending_ = Outfit::default_random(c.gender, c.vocation);
    build();
}

// Checks the trimmed name, then takes one of two ways. Online it sends a request and stays on this
// screen; locally it lists the character and enters the world at once.
void MainMenu::start_created() {
    std::string name = engine::trim_blanks(name_field_ ? name_field_->text() : name_text_);
    auto show = [this](const char* id) {
        if (error_) error_->set_text(Lang::instance().t(id));
    };
    if (name.empty()) return show("id_name_empty");
    // Online only the server judges the name; the local list is not consulted. The form
    // stays until it has: a refusal is mended here.
    if (online_create_) {
        // One request at a time: a further call while the server is still judging does nothing.
        if (!server_list().creating().empty()) return;
        if (!server_list().is_online()) {
            // The line went meanwhile: the server list falls back to the title.
            online_create_ = false;
            set_screen("online");
            return;
        }
        const Choice& c = CHOICES[size_t(choice_)];
        // Works on a copy, so pending_ stays intact for another try after a refusal. The name
        // travels as its own argument and no level is sent.
        engine::Json look = pending_;
        look.erase("name");
        look.erase("level");
        look["vocation"] = c.vocation;
        look["gender"] = c.gender;
        server_list().create_named(name, look);
        show_creating();
        return;
    }
    // Must come before the old save is moved: on a clash that file belongs to a listed character,
    // who would lose it.
    if (chars_.clashes(name)) return show("id_character_already_exist");
    if (!MainMenuCharacters::set_aside_old_save(name)) {
        if (error_) error_->set_text(OLD_SAVE_STUCK_TEXT);
        return;
    }
    const Choice& c = CHOICES[size_t(choice_)];
    engine::Json entry = pending_;
    // These four keys are set last and override whatever the look held under them.
    entry["name"] = name;
    entry["level"] = 1;
    entry["vocation"] = c.vocation;
    entry["gender"] = c.gender;
    // Listed and selected before the world opens; add() takes its own copy, so entry can still be
    // handed on.
    chars_.add(entry);
    enter_world(entry);
}

}  // namespace tavri
