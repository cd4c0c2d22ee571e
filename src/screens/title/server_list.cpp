/*
 * Draws the account's characters and turns the buttons into requests to the session. build() makes
 * the controls afresh from the session's data together with selected and message, so handlers
 * change those two and then ask the menu to rebuild. Starting a character waits for one play
 * result, guarded by the counter attempt_. Creating one is tracked by name in creating_ until a
 * notice, a list or a lost connection ends the wait.
 */
#include "screens/title/server_list.hpp"

#include "core/lang.hpp"
#include "core/menu_skin.hpp"
#include "core/premium.hpp"
#include "core/vocation_data.hpp"
#include "engine/core/ascii_text.hpp"
#include "engine/core/clock.hpp"
#include "engine/core/format.hpp"
#include "engine/core/node_tree.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/scroll_container.hpp"
#include "net/net.hpp"
#include "screens/title/main_menu.hpp"

namespace tavri {

using engine::BoxContainer;
using engine::Control;

// The default check holds a reference to the session, so the session has to outlive this object or
// the function put in its place.
ServerList::ServerList(MainMenu& menu, OnlineSession& session) : menu_(menu), session_(session) {
    is_online = [&session] { return session.is_online(); };
}
ServerList::~ServerList() { waiting_.disconnect(); }

// Returns a reference into the session, or to a shared empty array while the session holds no
// list, so callers can take size() without a check.
const engine::Json& ServerList::chars() const {
    static const engine::Json none = engine::Json::array();
    return session_.server_chars.is_array() ? session_.server_chars : none;
}

void ServerList::logged_in(const std::string& motd) {
    // Both values are set before the screen changes because build() reads them. The first
    // character is chosen at login, or none if the list is empty.
    message = motd;
    selected = chars().empty() ? -1 : 0;
    menu_.set_screen("online");
}

bool ServerList::build(BoxContainer* col) {
    // A play answer still awaited outlives the rebuild: it enters the world or shows here.
    start_btn_ = delete_btn_ = nullptr;
    // Cleared before the early return, so that start() and delete_selected() find null and not
    // controls of an earlier build.
    msg_ = nullptr;
    if (!is_online()) return false;
    auto& lang = Lang::instance();
    const OnlineSession& n = session_;
    const std::string server = n.server_name.empty() ? std::string("Server") : n.server_name;
    col->add_child(MenuSkin::header(engine::format("%s  -  akun: %s", {server, engine::json_str(n.account, "user", "")})));
    const int64_t until = engine::json_int(n.account, "premium_until", 0);
    // The end time is in unix seconds, and premium is over once the clock reaches it.
    const bool premium = static_cast<double>(until) > engine::clock().unix_seconds();
    col->add_child(MenuSkin::label(engine::format("Platinum: %d   %s", {engine::json_int(n.account, "platinum", 0),
                                                                       std::string(premium ? "Premium aktif" : "")}),
                                   14, MenuSkin::MUTED));

    const engine::Json& list = chars();
    // The list may have shrunk since the last build: index 3 with two characters left becomes 1,
    // and with none left it becomes -1. An existing -1 is kept, so a rebuild does not choose a row
    // by itself.
    if (selected >= int(list.size())) selected = int(list.size()) - 1;
    auto* scroll = col->add<engine::ScrollContainer>();
    scroll->expand_v = true;
    scroll->drag_with_mouse = true;
    auto* rows = scroll->add<BoxContainer>(true, 6.f);
    if (list.empty()) {
        auto* box = rows->add<engine::PanelContainer>(MenuSkin::flat(MenuSkin::BOX, MenuSkin::INK.with_alpha(0.08f), 6, 1, 10));
        box->custom_minimum_size = {0, 90};
        auto* l = box->add_child(MenuSkin::label(EMPTY_TEXT, 16, MenuSkin::MUTED));
        l->h_align = engine::HAlign::center;
        l->autowrap = true;
    }
    for (size_t i = 0; i < list.size(); ++i) row(rows, i, list[i]);

    auto* m = col->add_child(MenuSkin::label(message, 14));
    m->color_overrides["font_color"] = MenuSkin::RED;
    m->autowrap = true;
    m->custom_minimum_size = {MainMenu::WIN_W - 40, 0};
    msg_ = m;

    auto* buttons = col->add<BoxContainer>(false, 10.f);
    start_btn_ = buttons->add_child(MenuSkin::button(lang.t("id_start_game"), "primary"));
    start_btn_->expand_h = true;
    // After the clamp above, any selection that is not negative is a valid index.
    start_btn_->disabled = selected < 0;
    start_btn_->pressed.connect(*this, [this] { start(); });
    auto* create_btn = buttons->add_child(MenuSkin::button(lang.t("id_create_character")));
    create_btn->expand_h = true;
    create_btn->pressed.connect(*this, [this] { create(); });
    delete_btn_ = buttons->add_child(MenuSkin::button("Hapus", "danger"));
    delete_btn_->expand_h = true;
    delete_btn_->disabled = selected < 0;
    delete_btn_->pressed.connect(*this, [this] { confirm_delete(); });
    auto* out = col->add_child(MenuSkin::button("Keluar Akun"));
    out->pressed.connect(*this, [this] { log_out(); });
    return true;
}

// An entry that is not an object still gets a row, shown as "?" with level 1 and the warrior
// vocation, so row numbers keep matching the list's indexes.
void ServerList::row(BoxContainer* list, size_t index, const engine::Json& ch) {
    const auto [row, h] = MenuSkin::character_row(*list, ch, int(index) == selected);
    row->name = "server_row";
    // The index is captured by value and refers to the list this build was made from.
    row->pressed.connect(*this, [this, index] { select(int(index)); });
    const std::string voc = ch.is_object() ? engine::json_str(ch, "vocation", "warrior") : "warrior";
    const int64_t level = ch.is_object() ? engine::json_int(ch, "level", 1) : 1;
    const std::string line = engine::format(
        "%s   \u00b7   %s  \u00b7  %s", {ch.is_object() ? engine::json_str(ch, "name", "?") : std::string("?"),
                                          Lang::instance().t("id_level_levelnr_u", {level}), VocationData::vocation_name(voc)});
    auto* l = h->add_child(MenuSkin::label(line, 18));
    l->expand_h = true;
    l->clip_text = true;
    // The label lets the mouse through, so a press on the text reaches the row below it.
    l->mouse_filter = Control::MouseFilter::ignore;
}

void ServerList::select(int i) {
    selected = i;
    // Rebuilds the whole screen, since the highlight and the buttons' disabled state are set only
    // while building.
    menu_.build();
}

// Sends the chosen character's name, not its index, and waits for a single answer. The button is
// disabled meanwhile; a refusal rebuilds the screen, which enables it again.
void ServerList::start() {
    const engine::Json& list = chars();
    if (selected < 0 || selected >= int(list.size())) return;
    const std::string name = engine::json_str(list[size_t(selected)], "name", "");
    // Written to the label alone. message keeps its old text, so a rebuild during the wait shows
    // that one again.
    if (msg_) msg_->set_text("Memuat karakter dari server...");
    if (start_btn_) start_btn_->disabled = true;
    const int attempt = ++attempt_;
    waiting_.disconnect();
    // Connected before play() is called, so an answer given during the call is heard. A later
    // start() or log_out() raises attempt_ and disconnects, which silences this one.
    waiting_ = session_.play_result.connect_once(*this, [this, attempt](bool ok, const std::string& msg) {
        if (attempt != attempt_) return;
        if (ok) {
            menu_.enter_online_world(session_.play_char, session_.online_save, session_.online_rev);
            return;
        }
        // Stored in message and not in the label, because the rebuild replaces the label.
        message = msg;
        menu_.build();
    });
    session_.play(name);
}

void ServerList::create() { menu_.start_online_creation(); }

void ServerList::create_named(const std::string& name, const engine::Json& look) {
    // Set before the request goes out, so an answer finds the creation already waiting.
    creating_ = name;
    session_.char_create(name, look);
}

// Takes the notice as an answer only while a creation waits. The name is cleared, so the next
// notice is not taken for a second refusal.
bool ServerList::creation_refused() {
    if (creating_.empty()) return false;
    creating_.clear();
    return true;
}

// Looks for the waiting name without regard to ASCII case: with "Budi" waiting, a list of "Ani"
// and "BUDI" selects index 1. A list without the name returns false and leaves the creation
// waiting.
bool ServerList::creation_made(const engine::Json& list) {
    if (creating_.empty() || !list.is_array()) return false;
    const std::string key = engine::ascii_lower(creating_);
    for (size_t i = 0; i < list.size(); ++i) {
        if (engine::ascii_lower(engine::json_str(list[i], "name", "")) != key) continue;
        creating_.clear();
        selected = int(i);
        message.clear();
        return true;
    }
    return false;
}

void ServerList::creation_lost() { creating_.clear(); }

// Only asks; the request is sent by delete_selected() when the player agrees.
void ServerList::confirm_delete() {
    const engine::Json& list = chars();
    if (selected < 0 || selected >= int(list.size())) return;
    const std::string name = engine::json_str(list[size_t(selected)], "name", "");
    auto& lang = Lang::instance();
    auto* col = menu_.open_dialog(lang.t("id_really_delete_header"));
    auto* text = col->add_child(
        MenuSkin::label(engine::format("Hapus karakter online \"%s\" dari server? Tidak bisa dibatalkan.", {name})));
    text->autowrap = true;
    text->custom_minimum_size = {MainMenu::DIALOG_W - 36, 0};
    auto* row = col->add<BoxContainer>(false, 10.f);
    auto* yes = row->add_child(MenuSkin::button(lang.t("id_yes"), "danger"));
    yes->expand_h = true;
    yes->pressed.connect(*this, [this] {
        delete_selected();
        menu_.close_dialog();
    });
    auto* no = row->add_child(MenuSkin::button(lang.t("id_no")));
    no->expand_h = true;
    no->pressed.connect(*this, [this] { menu_.close_dialog(); });
}

void ServerList::delete_selected() {
    const engine::Json& list = chars();
    if (selected < 0 || selected >= int(list.size())) return;
    session_.char_delete(engine::json_str(list[size_t(selected)], "name", ""));
    // Reset after the name has been read from the list. With -1, start() and confirm_delete()
    // return at once, so the removed character cannot be started while the old list is still
    // shown.
    selected = -1;
    // Nothing is chosen until a row is tapped, also before the new list arrives.
    if (start_btn_) start_btn_->disabled = true;
    if (delete_btn_) delete_btn_->disabled = true;
}

void ServerList::log_out() {
    // The wait for a play answer is ended before the network stops, so nothing arriving during the
    // stop can enter the world.
    ++attempt_;
    waiting_.disconnect();
    net().stop();
    Premium::set_offline();
    // The login screen shows the same message, so an old one would reappear there.
    message.clear();
    menu_.set_screen("main");
}

}  // namespace tavri
