/*
 * Lets the player host or join a LAN game with the selected character, in a dialog that the main
 * menu builds and owns. open() fills the dialog and keeps pointers into it; host() enters the
 * world as soon as the server has started, while join() waits for a join result and enters on
 * success. The menu may replace the dialog by itself, so is_open() has to be asked before those
 * pointers are used.
 */
#include "screens/title/lan_dialog.hpp"

#include <charconv>

#include "core/lang.hpp"
#include "core/menu_skin.hpp"
#include "engine/core/ascii_text.hpp"
#include "engine/core/format.hpp"
#include "engine/core/json.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/line_edit.hpp"
#include "net/net.hpp"
#include "screens/title/main_menu.hpp"
#include "screens/title/lan_port_file.hpp"

namespace tavri {

LanDialog::LanDialog(MainMenu& menu) : menu_(menu) {}
LanDialog::~LanDialog() { waiting_.disconnect(); }

// Blanks at the ends are dropped, then the whole text has to be one number: " 7777 " gives 7777,
// while "80x" stops short at the x, "+80" fails at its sign and "70000" is past the range, so
// these three give the default.
int LanDialog::port_of(std::string_view text) {
    const std::string t = engine::trim_blanks(text);
    int64_t v = 0;
    const char* end = t.data() + t.size();
    const auto [p, ec] = std::from_chars(t.data(), end, v);
    if (t.empty() || ec != std::errc() || p != end || v < 1 || v > 65535) return Net::DEFAULT_PORT;
    return int(v);
}

// The menu can close or replace the dialog without telling this object, which leaves dim_ set;
// comparing it with the menu's current dialog finds that out.
bool LanDialog::is_open() const { return dim_ && menu_.dialog() == dim_; }

void LanDialog::open() {
    const engine::Json entry = menu_.characters().selected_entry();
    if (entry.empty()) return;
    engine::BoxContainer* col = menu_.open_dialog("Multiplayer", WIDTH);
    // Read after open_dialog, which closes the former dialog and sets the new one.
    dim_ = menu_.dialog();
    const std::string name = engine::json_str(entry, "name", "");
    col->add_child(MenuSkin::label(engine::format("Karakter: %s", {name.empty() ? std::string("?") : name})));
    auto* hint = col->add_child(
        MenuSkin::label("Host = jadi server sekaligus pemain. Pemain lain pilih Join ke alamat host.", 14));
    hint->autowrap = true;
    hint->custom_minimum_size = {WIDTH - 36, 0};
    auto* fields = col->add<engine::BoxContainer>(false, 8.f);
    address_ = fields->add_child(MenuSkin::line_edit("IP server"));
    address_->set_text("127.0.0.1");
    address_->expand_h = true;
    address_->stretch_ratio = 3;
    port_ = fields->add_child(MenuSkin::line_edit("Port"));
    port_->set_text(std::to_string(LanPortFile::read()));
    port_->expand_h = true;
    status_ = col->add_child(MenuSkin::label("", 14));
    status_->color_overrides["font_color"] = MenuSkin::RED;
    status_->autowrap = true;
    status_->custom_minimum_size = {WIDTH - 36, 0};
    auto* row = col->add<engine::BoxContainer>(false, 10.f);
    host_btn_ = row->add_child(MenuSkin::button("Host", "primary"));
    host_btn_->expand_h = true;
    host_btn_->pressed.connect(*this, [this] { host(); });
    join_btn_ = row->add_child(MenuSkin::button("Join", "primary"));
    join_btn_->expand_h = true;
    join_btn_->pressed.connect(*this, [this] { join(); });
    auto* close_btn = col->add_child(MenuSkin::button(Lang::instance().t("id_close")));
    close_btn->pressed.connect(*this, [this] { close(); });
}

void LanDialog::busy(bool on) {
    if (host_btn_) host_btn_->disabled = on;
    if (join_btn_) join_btn_->disabled = on;
}

void LanDialog::host() {
    if (!is_open()) return;
    const int port = port_of(port_->text());
    LanPortFile::save(port);
    const engine::Json entry = menu_.characters().selected_entry();
    if (net().host(entry, port) != Net::Error::ok) {
        status_->set_text(engine::format("Gagal membuka server (port %d dipakai?).", {int64_t{port}}));
        return;
    }
    menu_.enter_world(entry);
}

void LanDialog::join() {
    if (!is_open()) return;
    const int port = port_of(port_->text());
    LanPortFile::save(port);
    const engine::Json entry = menu_.characters().selected_entry();
    status_->set_text("Menghubungkan...");
    busy(true);
    // Numbers this attempt. A further join or a close() moves the counter on, and a result
    // carrying the old number is dropped.
    const int attempt = ++attempt_;
    waiting_.disconnect();
    // Connected before the join starts, so a result that comes while join() is still running is
    // caught. The entry is copied into the handler, so a later change of selection does not change
    // who enters.
    waiting_ = net().join_result.connect_once(*this, [this, attempt, entry](bool ok, const std::string& msg) {
        if (attempt != attempt_ || !is_open()) return;  // closed, or an older attempt
        if (ok) {
            menu_.enter_world(entry);
            return;
        }
        status_->set_text(msg);
        busy(false);
    });
    net().join(entry, address_->text(), port);
}

void LanDialog::close() {
    ++attempt_;
    waiting_.disconnect();
    // The result handler is disconnected by now, so no join result set off by stop() can write to
    // the status line.
    net().stop();
    if (is_open()) menu_.close_dialog();
    dim_ = nullptr;
    address_ = port_ = nullptr;
    status_ = nullptr;
    host_btn_ = join_btn_ = nullptr;
}

}  // namespace tavri
