/*
 * Runs the title screen: the character list with its news, the online login and server list,
 * character creation, and the dialogs above them. The string screen_ names the current screen, and
 * build() tears the content down and makes it anew from that name, so a change of state is shown
 * by setting the state and calling build(). Pointers to fields and buttons are borrowed from the
 * control tree and have to be cleared whenever their controls go. Network signals feed the same
 * path, and the way out is enter_world(), which leaves the chosen character on the tree root and
 * changes the scene.
 */
#include "screens/title/main_menu.hpp"

#include "world/world_exit.hpp"
#include "screens/title/lan_dialog.hpp"
#include "screens/title/online_dialog.hpp"
#include "screens/title/server_list.hpp"

#include <algorithm>

#include "core/assets.hpp"
#include "core/inventory.hpp"
#include "core/lang.hpp"
#include "core/outfit.hpp"
#include "core/premium.hpp"
#include "core/sound.hpp"
#include "core/vocation_data.hpp"
#include "engine/core/ascii_text.hpp"
#include "engine/core/node_tree.hpp"
#include "engine/core/paths.hpp"
#include "engine/ui/gui_root.hpp"
#include "engine/ui/h_slider.hpp"
#include "engine/ui/line_edit.hpp"
#include "engine/ui/scroll_container.hpp"
#include "engine/ui/shade_rect.hpp"
#include "engine/ui/texture_button.hpp"
#include "engine/ui/texture_rect.hpp"
#include "net/net.hpp"
#include "core/menu_skin.hpp"
#include "core/ui.hpp"

namespace tavri {

using engine::BoxContainer;
using engine::Control;

// A missing or malformed file gives the defaults, and a single missing key keeps the default of
// its own field. The port is read as 64 bits and narrowed after the range check, so 70000 or 0
// leaves the default port in place.
MainMenu::ClientConfig MainMenu::ClientConfig::read(const std::string& path) {
    ClientConfig c;
    auto j = engine::load_json_file(path);
    if (!j || !j->is_object()) return c;
    c.release = engine::json_bool(*j, "release", c.release);
    c.server_host = engine::json_str(*j, "server_host", c.server_host);
    c.server_name = engine::json_str(*j, "server_name", c.server_name);
    int64_t port = engine::json_int(*j, "server_port", c.server_port);
    c.server_port = (port > 0 && port < 65536) ? int(port) : c.server_port;
    c.news = engine::json_str(*j, "news", c.news);
    return c;
}

// The configured text wins, then the language's own entry, then the built-in text; has() is asked
// first so that a language without the entry reaches the fallback.
std::string MainMenu::news_text(const std::string& configured) {
    if (!configured.empty()) return configured;
    const Lang& lang = Lang::instance();
    return lang.has("id_news_text") ? lang.t("id_news_text") : NEWS_TEXT;
}

void MainMenu::add_news(engine::Control& body, const std::string& text) {
    auto* right = body.add<engine::PanelContainer>(MenuSkin::flat(MenuSkin::BOX, MenuSkin::INK.with_alpha(0.08f), 6, 1, 10));
    // With the 55 that build_main gives its left column, the news takes 45 parts of 100 of the
    // width left to share.
    right->expand_h = true;
    right->stretch_ratio = 45;
    auto* news = right->add<BoxContainer>(true, 8.f);
    const Lang& lang = Lang::instance();
    auto* head = news->add_child(
        MenuSkin::label(lang.has("id_news_chronicle") ? lang.t("id_news_chronicle") : "CHRONICLE", 14, MenuSkin::MUTED));
    static_cast<engine::Label*>(head)->h_align = engine::HAlign::center;
    auto* body_text = news->add_child(MenuSkin::label(text, 16));
    body_text->autowrap = true;
    body_text->v_align = engine::VAlign::top;
}

// The order matters. The old connection is stopped before the handlers below are connected, so its
// closing does not reach this menu as a fresh message. The characters are loaded and the helper
// dialogs made before the final build(), which uses them.
MainMenu::MainMenu(OnlineSession& session, std::string chars_path)
    : GuiScene("MainMenu"), chars_(std::move(chars_path)), session_(session) {
    config_ = ClientConfig::read(engine::data_path(CLIENT_CONFIG));
    auto& ui = layer();
    ui.set_theme(Lang::instance().theme());
    // Whatever connection the world left behind ends here, and premium returns to the
    // offline account.
    net().stop();
    Premium::set_offline();
    chars_.load();
    lan_ = std::make_unique<LanDialog>(*this);
    on_lan = [this] { lan_->open(); };
    online_ = std::make_unique<OnlineDialog>(*this);
    servers_ = std::make_unique<ServerList>(*this, session_);
    on_online = [this] { online_->open(); };
    Net& n = net();
    // A changed list either completes a waiting creation or refreshes the server list; on another
    // screen nothing is rebuilt, so a half-filled form is left alone.
    session_.chars_changed.connect(*this, [this](const engine::Json& list) {
        // A creation waiting on the name screen is done: the list shows it, chosen.
        if (servers_->creation_made(list)) {
            // Cleared before the switch, so the next creation does not start out as an online one.
            online_create_ = false;
            set_screen("online");
            return;
        }
        if (screen_ == "online") build();
    });
    // Elsewhere the text waits for the next server list or login screen.
    n.notice_received.connect(*this, [this](const std::string& msg) {
        // The refusal of a waiting creation stays with its form, to be mended there.
        if (servers_->creation_refused()) {
            // Both pointers are null when the name form is not on screen, so they are tested even
            // while a creation is waiting.
            if (error_) error_->set_text(msg);
            if (create_btn_) create_btn_->disabled = false;
            return;
        }
        servers_->message = msg;
        if (screen_ == "online") build();
    });
    // The reason is stored for the next login or server list. A waiting creation is also given up,
    // with the reason shown on its form and the button freed for another try. Only the server list
    // is left for the main screen, since it has no connection to show any more.
    n.closed.connect(*this, [this](const std::string& reason) {
        servers_->message = reason;
        if (!servers_->creating().empty()) {
            servers_->creation_lost();
            if (error_) error_->set_text(reason);
            if (create_btn_) create_btn_->disabled = false;
        }
        if (screen_ == "online") set_screen("main");
    });

    ui.add_child(MenuSkin::background());
    content_ = ui.add<Control>();
    content_->mouse_filter = Control::MouseFilter::ignore;
    content_->set_anchors_preset(Control::Preset::full_rect);

    Lang::instance().language_changed.connect(*this, [this] { on_language_changed(); });
    // Coming back with music already playing leaves that music running.
    if (Sound::instance().music_player_count() == 0) Sound::instance().play_music(1);
    build();
}

MainMenu::~MainMenu() = default;

// The largest scale, at most 1, at which the window and its margins still fit both ways. A view
// half as wide as WIN_W + 2 * CORNER_W and tall enough gives 0.5. A view with no size yet gives 1,
// which avoids scaling everything to nothing.
float MainMenu::fit_scale() const {
    const engine::GuiRoot* g = GuiScene::gui();
    const engine::Vec2 view = g ? g->size() : layer().size();
    if (view.x <= 0 || view.y <= 0) return 1;
    // The window and, beside it, the corner buttons; a small view shrinks them all alike.
    return std::min({1.f, view.x / (WIN_W + 2 * CORNER_W), view.y / (WIN_H + 2 * EDGE)});
}

// Follows a resized view from frame to frame. The same view gives exactly the same factor, so the
// plain comparison is enough to skip unchanged frames. An open dialog lies outside content_ and
// has to be scaled along with it.
void MainMenu::process(double) {
    const float k = fit_scale();
    if (k == content_->scale) return;
    content_->scale = k;
    if (dialog_) dialog_->scale = k;
}

// The notice waits until here because it is looked up on the tree root, which the scene does not
// have while it is being constructed.
void MainMenu::on_ready() {
    GuiScene::on_ready();
    tell_unconfirmed_save();
}

void MainMenu::tell_unconfirmed_save() {
    if (!tree() || !tree()->root().has_meta(WorldExit::UNCONFIRMED)) return;
    // Taken off before the dialog is made, so the notice is shown once and does not return with
    // the next visit to the menu.
    tree()->root().remove_meta(WorldExit::UNCONFIRMED);
    auto& lang = Lang::instance();
    auto* col = open_dialog(lang.t("id_final_save_unconfirmed_header"));
    auto* text = col->add_child(MenuSkin::label(lang.t("id_final_save_unconfirmed")));
    text->autowrap = true;
    text->custom_minimum_size = {DIALOG_W - 36, 0};
    auto* ok = col->add_child(MenuSkin::button(lang.t("id_ok"), "primary"));
    ok->pressed.connect(*this, [this] { close_dialog(); });
}

// The theme goes first so that the rebuilt controls are made under it; the rebuild itself is what
// renews the texts, since labels hold finished strings.
void MainMenu::on_language_changed() {
    layer().set_theme(Lang::instance().theme());
    build();
}

// These point at controls owned by the tree, so they have to be dropped before the controls are
// removed. The handlers that use error_ and create_btn_ take null to mean that no form is shown.
void MainMenu::clear_refs() {
    name_field_ = nullptr;
    error_ = nullptr;
    create_btn_ = nullptr;
    preview_ = nullptr;
    swatches_.clear();
}

// Makes the current screen from nothing. The dialog, the borrowed pointers and the login form are
// let go first, then the old controls are removed, and only then is the new screen filled in. Any
// open dialog is lost by this, so a caller that wants one has to open it after build().
void MainMenu::build() {
    content_->scale = fit_scale();
    close_dialog();
    clear_refs();
    // A login under way on the form being replaced is shown nowhere.
    online_->close_form();
    while (!content_->children().empty()) content_->remove_child(content_->children().back().get());
    // The server list may decline to build. The window made for its argument is then removed again
    // and the screen falls back to "main", which the chain below picks up in the same pass.
    if (screen_ == "online" && !servers_->build(window())) {
        while (!content_->children().empty()) content_->remove_child(content_->children().back().get());
        screen_ = "main";
    }
    if (screen_ == "vocation")
        build_vocation();
    else if (screen_ == "name")
        build_name();
    else if (screen_ == "main" && config_.release)
        online_->build_login(window());
    else if (screen_ == "main")
        build_main();
    corner_buttons();
}

void MainMenu::set_screen(std::string s) {
    screen_ = std::move(s);
    build();
}

// Makes the centred window and returns the column that the screens fill. Anchors at one half with
// offsets of half the size to either side keep it in the middle of whatever size the view has.
BoxContainer* MainMenu::window() {
    // A holder of its own: the corner buttons beside it are no part of the window.
    auto* holder = content_->add<Control>();
    holder->mouse_filter = Control::MouseFilter::ignore;
    holder->set_anchors_preset(Control::Preset::full_rect);
    auto* win = holder->add_child(MenuSkin::panel(18));
    win->window_box = true;
    win->set_anchors({.5f, .5f, .5f, .5f}, {-WIN_W / 2, -WIN_H / 2, WIN_W / 2, WIN_H / 2});
    return win->add<BoxContainer>(true, 8.f);
}

BoxContainer* MainMenu::title_bar(BoxContainer* col, const std::string& title, std::string back) {
    auto* bar = col->add<BoxContainer>(false, 8.f);
    auto* b = bar->add<engine::TextureButton>();
    b->normal = Assets::instance().ui("button_back_idle_125");
    b->hover = b->pressed_texture = Assets::instance().ui("button_back_active_125");
    b->custom_minimum_size = {36, 36};
    b->name = "back";
    // The picture is a bare plate; the arrow says what it does.
    auto* arrow = b->add_child(UI::label("\u2190", 20));
    arrow->set_anchors_preset(Control::Preset::full_rect);
    arrow->mouse_filter = Control::MouseFilter::ignore;
    static_cast<engine::Label*>(arrow)->h_align = engine::HAlign::center;
    // The target screen is copied into the handler, as the parameter is gone by the time the
    // button is pressed.
    b->pressed.connect(*this, [this, back] { set_screen(back); });
    auto* h = bar->add_child(MenuSkin::header(title));
    h->expand_h = true;
    // An empty box as wide as the back button, so that the title between them stays centred on the
    // window.
    auto* pad = bar->add<Control>();
    pad->custom_minimum_size = {36, 36};
    return bar;
}

void MainMenu::corner_buttons() {
    auto& lang = Lang::instance();
    auto* box = content_->add<BoxContainer>(false, 6.f);
    // Anchored to the top right corner: from 118 to 8 left of the edge is 110 wide, just the two
    // 52 wide buttons and the gap of 6 between them.
    box->set_anchors({1, 0, 1, 0}, {-8 - 110, 8, -8, 8 + 52});
    box->align = BoxContainer::Align::end;
    auto* opt = box->add<engine::TextureButton>();
    opt->normal = Assets::instance().ui("settings_idle");
    opt->hover = opt->pressed_texture = Assets::instance().ui("settings_active");
    opt->custom_minimum_size = {52, 52};
    opt->name = "options";
    opt->pressed.connect(*this, [this] { open_options(); });
    // A hand-edited code outside the list shows the first flag.
    size_t idx = 0;
    for (size_t i = 0; i < Lang::LANGS.size(); ++i)
        if (Lang::LANGS[i] == lang.code()) idx = i;
    auto* flag = box->add<engine::TextureButton>();
    flag->normal = Assets::instance().ui(std::string(Lang::FLAGS[idx]));
    flag->custom_minimum_size = {52, 52};
    flag->name = "flag";
    flag->pressed.connect(*this, [this] { next_language(); });
}

// Steps through the list and wraps at its end: with three languages, index 2 gives (2 + 1) % 3 =
// 0. A code outside the list goes to the first language. Nothing is rebuilt here; that is left to
// on_language_changed().
void MainMenu::next_language() {
    auto& lang = Lang::instance();
    std::string_view next = Lang::LANGS[0];
    for (size_t i = 0; i < Lang::LANGS.size(); ++i)
        if (Lang::LANGS[i] == lang.code()) next = Lang::LANGS[(i + 1) % Lang::LANGS.size()];
    lang.set_language(next);
}

// --- main screen ---------------------------------------------------------------

void MainMenu::build_main() {
    auto& lang = Lang::instance();
    auto* col = window();
    auto* heads = col->add<BoxContainer>(false, 8.f);
    auto* lh = heads->add_child(MenuSkin::header(lang.t("id_new_game_vocation")));
    lh->expand_h = true;
    lh->stretch_ratio = 55;
    auto* rh = heads->add_child(MenuSkin::header(lang.t("id_news")));
    rh->expand_h = true;
    rh->stretch_ratio = 45;

    auto* body = col->add<BoxContainer>(false, 12.f);
    body->expand_v = true;
    auto* left = body->add<BoxContainer>(true, 8.f);
    left->expand_h = true;
    left->stretch_ratio = 55;
    auto* scroll = left->add<engine::ScrollContainer>();
    scroll->expand_v = true;
    scroll->drag_with_mouse = true;
    auto* list = scroll->add<BoxContainer>(true, 6.f);
    fill_list(list);
    left->add_child(MenuSkin::divider());

    auto* start = left->add_child(MenuSkin::button(lang.t("id_start_game"), "primary"));
    // Worked out once for this build. Selecting, deleting and importing each end in build(), which
    // brings this button and the LAN button up to date.
    start->disabled = !chars_.has_selection();
    start->pressed.connect(*this, [this] { play(); });
    auto* create = left->add_child(MenuSkin::button(lang.t("id_create_character")));
    create->pressed.connect(*this, [this] {
        // An online creation that was left halfway may still have this set, which would carry over
        // to the local one.
        online_create_ = false;
        set_screen("vocation");
    });
    auto* import = left->add_child(MenuSkin::button(lang.t("id_add_character_name")));
    import->pressed.connect(*this, [this] { open_import(); });
    auto* nets = left->add<BoxContainer>(false, 8.f);
    auto* lan = nets->add_child(MenuSkin::button("LAN"));
    lan->expand_h = true;
    lan->disabled = !chars_.has_selection();
    lan->pressed.connect(*this, [this] {
        if (on_lan) on_lan();
    });
    auto* online = nets->add_child(MenuSkin::button("Online (Server)", "primary"));
    online->expand_h = true;
    online->pressed.connect(*this, [this] {
        if (on_online) on_online();
    });

    add_news(*body, news_text());
}

// An empty list shows a hint box in place of rows.
void MainMenu::fill_list(BoxContainer* list) {
    if (chars_.empty()) {
        auto* box = list->add<engine::PanelContainer>(MenuSkin::flat(MenuSkin::BOX, MenuSkin::INK.with_alpha(0.08f), 6, 1, 10));
        box->custom_minimum_size = {0, 90};
        auto* l = box->add_child(MenuSkin::label(Lang::instance().t("id_new_game"), 16, MenuSkin::MUTED));
        l->h_align = engine::HAlign::center;
        return;
    }
    for (size_t i = 0; i < chars_.size(); ++i) make_row(list, i);
}

// The handlers keep the row's index rather than a reference to its entry. That holds because a
// removal or an import is followed by build(), which replaces the rows and so their indices.
void MainMenu::make_row(BoxContainer* list, size_t index) {
    const engine::Json& e = chars_.entries()[index];
    const auto [row, h] = MenuSkin::character_row(*list, e, int(index) == chars_.selected());
    row->name = "row";
    row->pressed.connect(*this, [this, index] { select_row(int(index)); });
    // An entry that is not an object is still shown, as a level 1 warrior, so a damaged list can
    // be seen and the row deleted.
    const std::string voc = e.is_object() ? engine::json_str(e, "vocation", "warrior") : "warrior";

    auto* texts = h->add<BoxContainer>(true, 2.f);
    texts->expand_h = true;
    // The texts let the mouse through so that a click on them reaches the row button beneath.
    texts->mouse_filter = Control::MouseFilter::ignore;
    auto name = MainMenuCharacters::name_of(e);
    auto* nl = texts->add_child(MenuSkin::label(name.empty() ? "?" : name, 18));
    nl->clip_text = true;
    nl->mouse_filter = Control::MouseFilter::ignore;
    int64_t level = e.is_object() ? engine::json_int(e, "level", 1) : 1;
    auto line = Lang::instance().t("id_level_levelnr_u", {level}) + "  \u00b7  " + VocationData::vocation_name(voc);
    auto* ll = texts->add_child(MenuSkin::label(line, 14, MenuSkin::MUTED));
    ll->mouse_filter = Control::MouseFilter::ignore;

    auto* del = h->add_child(MenuSkin::button("\u00d7", "danger", {34, 34}, 18));
    del->fill_v = false;
    del->name = "delete";
    del->pressed.connect(*this, [this, index] { confirm_delete(index); });
}

void MainMenu::select_row(int i) {
    chars_.select(i);
    build();
}

// Tests the selection itself as well as the button's disabled state, since it may be called
// without the button.
void MainMenu::play() {
    if (!chars_.has_selection()) return;
    enter_world(chars_.selected_entry());
}

// Hands the character over as metadata on the tree root, set before the scene change so that it is
// there when the next scene starts. Local, LAN and online play all leave through here; without a
// tree nothing happens.
void MainMenu::enter_world(const engine::Json& entry) {
    if (!tree()) return;
    tree()->root().set_meta("current_char", entry);
    tree()->change_scene(WORLD_SCENE);
}

// Puts the server's save and its revision beside the character first, then takes the common way;
// once enter_world() has asked for the scene change it would be too late to add them.
void MainMenu::enter_online_world(const engine::Json& summary, const engine::Json& save, int64_t rev) {
    if (!tree()) return;
    tree()->root().set_meta("online_save", save);
    tree()->root().set_meta("online_rev", rev);
    enter_world(summary);
}

// The flag is set before the screens are built and stays set from the vocation screen on, marking
// this creation as an online one.
void MainMenu::start_online_creation() {
    online_create_ = true;
    set_screen("vocation");
}

// --- deletion and import ------------------------------------------------------------

void MainMenu::confirm_delete(size_t index) {
    auto& lang = Lang::instance();
    auto* col = open_dialog(lang.t("id_really_delete_header"));
    auto* text = col->add_child(MenuSkin::label(lang.t("id_really_delete_character_entry_text")));
    text->autowrap = true;
    text->custom_minimum_size = {DIALOG_W - 36, 0};
    auto* row = col->add<BoxContainer>(false, 10.f);
    auto* yes = row->add_child(MenuSkin::button(lang.t("id_yes"), "danger"));
    yes->expand_h = true;
    yes->pressed.connect(*this, [this, index] { delete_entry(index); });
    auto* no = row->add_child(MenuSkin::button(lang.t("id_no")));
    no->expand_h = true;
    no->pressed.connect(*this, [this] { close_dialog(); });
}

// The rebuild also closes the question that led here, so the handler does not close it itself.
void MainMenu::delete_entry(size_t index) {
    chars_.remove(index);
    build();
}

void MainMenu::open_import() {
    auto& lang = Lang::instance();
    auto* col = open_dialog(lang.t("id_add_character_header"));
    auto* field = col->add_child(MenuSkin::line_edit(lang.t("id_enter_name")));
    field->max_length = MainMenuCharacters::NAME_LIMIT;
    field->name = "import_name";
    // Set after open_dialog, because the close_dialog inside it clears name_field_ and error_ when
    // the screen is not "name".
    name_field_ = field;
    auto* err = col->add_child(MenuSkin::label("", 14));
    err->color_overrides["font_color"] = MenuSkin::RED;
    error_ = err;
    auto* row = col->add<BoxContainer>(false, 10.f);
    auto* ok = row->add_child(MenuSkin::button(lang.t("id_ok"), "primary"));
    ok->expand_h = true;
    ok->pressed.connect(*this, [this, field] { import_character(field->text()); });
    auto* cancel = row->add_child(MenuSkin::button(lang.t("id_cancel")));
    cancel->expand_h = true;
    cancel->pressed.connect(*this, [this] { close_dialog(); });
    field->grab_focus();
}

// Adds a character whose save file already exists under the typed name. Returns an empty string on
// success, else the language key of the error, which is also shown in the dialog when there is
// one. The name is checked before it is made into a path, and a file that does not hold an object
// counts as no character.
std::string MainMenu::import_character(std::string_view typed) {
    // A copy of its own: build() at the end destroys the text field, and the name must not depend
    // on it.
    std::string name = engine::trim_blanks(typed);
    std::string err;
    std::optional<engine::Json> save;
    if (auto e = chars_.name_error(name)) {
        err = *e;
    } else {
        save = engine::load_json_file(Inventory::save_path(name));
        if (!save || !save->is_object()) err = "id_name_not_available";
    }
    if (!err.empty()) {
        if (error_) error_->set_text(Lang::instance().t(err));
        return err;
    }
    std::string gender = engine::json_str(*save, "gender", "male");
    std::string voc = engine::json_str(*save, "vocation", "warrior");
    // Starts from the default outfit for this gender and vocation, then lays the save's own values
    // over it. A save without these keys comes in as a male warrior of level 1.
    engine::Json entry = Outfit::default_first(gender, voc);
    entry["name"] = name;
    entry["level"] = engine::json_int(*save, "level", 1);
    entry["vocation"] = voc;
    entry["gender"] = gender;
    chars_.add(std::move(entry));
    build();
    return "";
}

// --- options ------------------------------------------------------------------------

void MainMenu::open_options() {
    auto& lang = Lang::instance();
    auto& sound = Sound::instance();
    auto* col = open_dialog(lang.t("id_options"));
    auto slider = [&](const std::string& label, double value, bool music) {
        col->add_child(MenuSkin::label(label));
        auto* s = col->add<engine::HSlider>(0.f, 1.f, 0.05f);
        s->set_value(float(value), false);
        s->custom_minimum_size = {0, 24};
        // The flag is captured by value because the parameter ends with the call that makes the
        // slider. set_volumes takes both volumes, so the other one is read afresh at each move; a
        // value remembered from the opening would undo a change made with the other slider.
        s->value_changed.connect(*this, [music](float v) {
            auto& snd = Sound::instance();
            if (music)
                snd.set_volumes(v, snd.sfx_volume());
            else
                snd.set_volumes(snd.music_volume(), v);
        });
        return s;
    };
    // Kept while the dialog is open; close_dialog() sets both back to null.
    music_slider_ = slider(lang.t("id_ambient_volume"), sound.music_volume(), true);
    sfx_slider_ = slider(lang.t("id_sound_effect_volume"), sound.sfx_volume(), false);
    auto* close = col->add_child(MenuSkin::button(lang.t("id_close")));
    close->pressed.connect(*this, [this] { close_dialog(); });
}

// --- dialogs ------------------------------------------------------------------------

BoxContainer* MainMenu::open_dialog(const std::string& title, float width) {
    close_dialog();
    auto* dim = layer().add<engine::ShadeRect>(engine::Color{0, 0, 0, 0.65f});
    dim->set_anchors_preset(Control::Preset::full_rect);
    // The shade covers the whole view and stops the mouse, so the screen behind cannot be clicked
    // while the dialog is up.
    dim->mouse_filter = Control::MouseFilter::stop;
    dim->modal = true;
    dim->name = "dialog";
    // Takes the scale the content has now; process() changes both together afterwards.
    dim->scale = content_->scale;
    dialog_ = dim;
    // Centred both ways by two boxes; the panel grows to what its rows need.
    auto* v = dim->add<BoxContainer>(true, 0.f);
    v->set_anchors_preset(Control::Preset::full_rect);
    v->align = BoxContainer::Align::center;
    v->mouse_filter = Control::MouseFilter::ignore;
    auto* h = v->add<BoxContainer>(false, 0.f);
    h->align = BoxContainer::Align::center;
    h->mouse_filter = Control::MouseFilter::ignore;
    auto* panel = h->add_child(MenuSkin::panel(18));
    panel->window_box = true;
    panel->custom_minimum_size = {width, 0};
    auto* col = panel->add<BoxContainer>(true, 10.f);
    col->add_child(MenuSkin::header(title));
    return col;
}

// Drops the dialog and the pointers into it; calling it with none open does nothing. dialog_ is
// cleared before the control is removed, so it does not point at a dialog on its way out.
void MainMenu::close_dialog() {
    if (!dialog_) return;
    Control* d = dialog_;
    dialog_ = nullptr;
    music_slider_ = sfx_slider_ = nullptr;
    // On the name screen these two belong to the form and not to the dialog, so closing the
    // options there must not lose them. When that screen is itself replaced, clear_refs() drops
    // them.
    if (screen_ != "name") {
        name_field_ = nullptr;
        error_ = nullptr;
    }
    layer().remove_child(d);
}

// --- queries --------------------------------------------------------------------------

const std::vector<engine::Button*>& MainMenu::swatches(const std::string& key) const {
    // The result is a reference, so an unknown key needs an empty list that outlives the call.
    static const std::vector<engine::Button*> none;
    auto it = swatches_.find(key);
    return it == swatches_.end() ? none : it->second;
}

namespace {
// Walks the tree depth first, parents before children, and gathers the texts of labels and
// buttons. A hidden control ends its branch, so visible children of a hidden parent are left out
// too. buttons may be null when only the texts are wanted.
void collect(const Control& c, std::vector<std::string>& out, std::vector<const engine::Button*>* buttons) {
    if (!c.visible) return;
    if (auto* l = dynamic_cast<const engine::Label*>(&c)) out.push_back(l->text());
    if (auto* b = dynamic_cast<const engine::Button*>(&c)) {
        out.push_back(b->text);
        if (buttons) buttons->push_back(b);
    }
    for (auto& ch : c.children()) collect(*ch, out, buttons);
}
}  // namespace

// Starts at the layer and not at content_, so the texts of an open dialog are included.
std::vector<std::string> MainMenu::texts() const {
    std::vector<std::string> out;
    for (auto& ch : layer().children()) collect(*ch, out, nullptr);
    return out;
}

// Finds a visible button by its exact text, or null when there is none. Disabled buttons are found
// as well, so a caller who means to press one has to check that.
engine::Button* MainMenu::find_button(std::string_view text) const {
    // collect() needs a place for the texts; they are not used here.
    std::vector<std::string> sink;
    std::vector<const engine::Button*> buttons;
    for (auto& ch : layer().children()) collect(*ch, sink, &buttons);
    // The topmost match: a dialog's button before the screen's.
    for (auto it = buttons.rbegin(); it != buttons.rend(); ++it)
        if ((*it)->text == text) return const_cast<engine::Button*>(*it);
    return nullptr;
}

}  // namespace tavri
