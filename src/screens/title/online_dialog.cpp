/*
 * Builds two login forms over one set of control pointers and sends what is typed in them to Net.
 * open() and build_login() both start by cancelling the wait and dropping the old pointers, then
 * share account_fields() and buttons(). Both buttons and the password field lead to attempt(),
 * which checks the input, saves it, subscribes to the result and only then connects. The counter
 * attempt_ grows with each attempt, rebuild and close, so a late answer can be told from the
 * current one.
 */
#include "screens/title/online_dialog.hpp"

#include "core/lang.hpp"
#include "core/menu_skin.hpp"
#include "engine/core/ascii_text.hpp"
#include "engine/core/format.hpp"
#include "engine/core/utf8_text.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/line_edit.hpp"
#include "net/net.hpp"
#include "screens/title/main_menu.hpp"
#include "screens/title/lan_dialog.hpp"
#include "screens/title/online_login_file.hpp"
#include "screens/title/server_list.hpp"

namespace tavri {

namespace {

// The label wraps at the given width; its height is left at 0 so the text decides it.
engine::Label* wrapped(engine::BoxContainer* col, const std::string& text, float width, engine::Color color) {
    auto* l = col->add_child(MenuSkin::label(text, 14, color));
    l->autowrap = true;
    l->custom_minimum_size = {width, 0};
    return l;
}

}  // namespace

OnlineDialog::OnlineDialog(MainMenu& menu) : menu_(menu) {}
OnlineDialog::~OnlineDialog() { waiting_.disconnect(); }

// In dialog mode the menu must still be showing this very dialog. If another has taken its place,
// the form counts as closed although the pointers here are still set, so code that uses them has
// to ask this first.
bool OnlineDialog::is_open() const {
    if (login_screen_) return status_ != nullptr;
    return dim_ && menu_.dialog() == dim_;
}

// Drops the pointers only; the controls themselves are not removed here. It also resets
// login_screen_, which is why build_login() sets that flag after this call and close() reads it
// before.
void OnlineDialog::forget() {
    dim_ = nullptr;
    address_ = port_ = user_ = pass_ = nullptr;
    status_ = nullptr;
    login_btn_ = register_btn_ = nullptr;
    login_screen_ = false;
}

void OnlineDialog::account_fields(engine::BoxContainer* col, float width) {
    const OnlineLoginFile saved = OnlineLoginFile::read();
    user_ = col->add_child(MenuSkin::line_edit("Nama akun (huruf kecil/angka/_)", {width, 40}));
    user_->max_length = USER_MAX;
    user_->set_text(saved.user);
    user_->name = "online_user";
    pass_ = col->add_child(MenuSkin::line_edit("Password (min. 6 karakter)", {width, 40}));
    pass_->max_length = PASS_MAX;
    pass_->secret = true;
    pass_->name = "online_password";
    // Submitting the password field logs in; registering takes its own button.
    pass_->text_submitted.connect(*this, [this](const std::string&) { attempt(false); });
}

// Side by side, the two buttons share a new row and stretch to fill it; otherwise they go straight
// into the column at their own width setting.
void OnlineDialog::buttons(engine::BoxContainer* col, bool side_by_side) {
    engine::BoxContainer* row = side_by_side ? col->add<engine::BoxContainer>(false, 10.f) : col;
    login_btn_ = row->add_child(MenuSkin::button("Masuk", "primary"));
    login_btn_->expand_h = side_by_side;
    login_btn_->pressed.connect(*this, [this] { attempt(false); });
    register_btn_ = row->add_child(MenuSkin::button("Daftar Akun Baru"));
    register_btn_->expand_h = side_by_side;
    register_btn_->pressed.connect(*this, [this] { attempt(true); });
}

void OnlineDialog::open() {
    ++attempt_;
    waiting_.disconnect();
    forget();
    engine::BoxContainer* col = menu_.open_dialog("Online - Server Tavri", WIDTH);
    // is_open() compares against this pointer, so it is taken right after the dialog is made.
    dim_ = menu_.dialog();
    const float inner = WIDTH - 36;
    wrapped(col,
            "Karakter online disimpan di server (aman dari edit file & bisa dipakai di HP lain). Karakter offline "
            "tidak ikut.",
            inner, MenuSkin::MUTED);
    const OnlineLoginFile saved = OnlineLoginFile::read();
    auto* where = col->add<engine::BoxContainer>(false, 8.f);
    address_ = where->add_child(MenuSkin::line_edit("IP / alamat server"));
    address_->set_text(saved.ip);
    address_->expand_h = true;
    address_->stretch_ratio = 3;
    address_->name = "online_address";
    port_ = where->add_child(MenuSkin::line_edit("Port"));
    port_->set_text(std::to_string(saved.port));
    port_->expand_h = true;
    port_->name = "online_port";
    account_fields(col, inner);
    status_ = wrapped(col, "", inner, MenuSkin::RED);
    buttons(col, true);
    auto* close_btn = col->add_child(MenuSkin::button(Lang::instance().t("id_close")));
    close_btn->pressed.connect(*this, [this] { close(); });
}

void OnlineDialog::build_login(engine::BoxContainer* col) {
    ++attempt_;
    waiting_.disconnect();
    forget();
    login_screen_ = true;
    const MainMenu::ClientConfig& cfg = menu_.config();
    auto* heads = col->add<engine::BoxContainer>(false, 8.f);
    auto* lh = heads->add_child(MenuSkin::header(engine::format("Masuk ke %s", {cfg.server_name})));
    lh->expand_h = true;
    lh->stretch_ratio = 55;
    auto* rh = heads->add_child(MenuSkin::header(Lang::instance().t("id_news")));
    rh->expand_h = true;
    rh->stretch_ratio = 45;

    auto* body = col->add<engine::BoxContainer>(false, 12.f);
    body->expand_v = true;
    auto* left = body->add<engine::BoxContainer>(true, 8.f);
    left->expand_h = true;
    // The same share as the left header above, which keeps the column under its heading.
    left->stretch_ratio = 55;
    // The column's share of the window sets its width; these only keep it from shrinking away.
    const float inner = 240;
    wrapped(left, "Karaktermu tersimpan aman di server dan bisa dimainkan dari HP mana pun.", inner, MenuSkin::MUTED);
    // With a configured host no address field is made and address_ stays null. A host of blanks
    // counts as none, and attempt() trims it the same way, so the two agree on which case holds.
    if (engine::trim_blanks(cfg.server_host).empty()) {
        address_ = left->add_child(MenuSkin::line_edit("IP / alamat server", {inner, 40}));
        address_->set_text(OnlineLoginFile::read().ip);
        address_->name = "online_address";
    }
    account_fields(left, inner);
    // The line starts with the server list's message, so a text left there is shown on this
    // screen.
    status_ = wrapped(left, menu_.server_list().message, inner, MenuSkin::RED);
    auto* gap = left->add<engine::Control>();
    gap->expand_v = true;
    left->add_child(MenuSkin::divider());
    buttons(left, false);

    MainMenu::add_news(*body, MainMenu::news_text(cfg.news));
}

void OnlineDialog::busy(bool on) {
    if (login_btn_) login_btn_->disabled = on;
    if (register_btn_) register_btn_->disabled = on;
}

void OnlineDialog::attempt(bool register_account) {
    // The pointers may belong to a form that is gone, so is_open() is asked before any of them is
    // read.
    if (!is_open() || !user_ || !pass_) return;
    const MainMenu::ClientConfig& cfg = menu_.config();
    const std::string fixed_host = engine::trim_blanks(cfg.server_host);
    // A configured host counts only on the login screen; the dialog uses its own address field.
    const bool fixed = login_screen_ && !fixed_host.empty();
    const std::string typed_addr = address_ ? address_->text() : std::string();
    const std::string addr = fixed ? fixed_host : (login_screen_ ? engine::trim_blanks(typed_addr) : typed_addr);
    // The login screen has no port field and takes the configured port.
    const int port = login_screen_ ? cfg.server_port : LanDialog::port_of(port_ ? port_->text() : "");
    // The name is trimmed and lowered before it is measured, saved and sent: " Budi " becomes
    // "budi". The password is used exactly as typed, blanks included.
    const std::string user = engine::ascii_lower(engine::trim_blanks(user_->text()));
    const std::string pass = pass_->text();
    if (engine::utf8_length(user) < USER_MIN || engine::utf8_length(pass) < PASS_MIN) {
        status_->set_text(SHORT_TEXT);
        return;
    }
    // Reading the file first keeps the values this form does not ask for: the address when the
    // host is fixed, the port on the login screen. Saving comes before the connection, so a failed
    // attempt is remembered too.
    OnlineLoginFile saved = OnlineLoginFile::read();
    if (!fixed) saved.ip = engine::trim_blanks(typed_addr);
    if (!login_screen_) saved.port = port;
    saved.user = user;
    saved.save();

    status_->set_text(login_screen_ ? "Menghubungkan ke server..." : "Menghubungkan (terenkripsi)...");
    busy(true);
    // The callback keeps its own copy of the number. If attempt 3 is waiting and the form is
    // closed, attempt_ becomes 4 and the answer to 3 is dropped.
    const int attempt = ++attempt_;
    waiting_.disconnect();
    // Subscribed before connect_online() is called, so that a result reported during that call is
    // not missed.
    waiting_ = net().online_result.connect_once(*this, [this, attempt](bool ok, const std::string& msg) {
        if (attempt != attempt_ || !is_open()) return;  // gone, or an older attempt
        if (ok) {
            // The password is wiped from the field before the screen changes. The buttons stay
            // disabled on success; only a failure enables them again.
            if (pass_) pass_->set_text("");
            menu_.server_list().logged_in(msg);
            return;
        }
        status_->set_text(msg);
        busy(false);
    });
    net().connect_online(addr, port, user, pass, register_account);
}

// Unlike close(), this leaves the network running and any open dialog alone.
void OnlineDialog::close_form() {
    ++attempt_;
    waiting_.disconnect();
    forget();
}

void OnlineDialog::close() {
    ++attempt_;
    waiting_.disconnect();
    net().stop();
    // Needs dim_ and login_screen_ as they were, so it runs before forget(). The is_open() check
    // keeps it from closing a dialog that belongs to someone else.
    if (!login_screen_ && is_open()) menu_.close_dialog();
    forget();
}

}  // namespace tavri
