#pragma once
// The title screen's ways to log in to the dedicated server.
#include <string>
#include <string_view>

#include "engine/core/connection.hpp"
#include "engine/core/connection_owner.hpp"

namespace engine {
class BoxContainer;
class Button;
class Control;
class Label;
class LineEdit;
}  // namespace engine

namespace tavri {

class MainMenu;

// The online dialog (address, port, account, password) and, in a release build, the login
// screen in place of the main screen (the address only when no fixed host is configured).
// Both check the account name and password, remember the address and account name in
// online.cfg, call Net once and wait for that attempt's result alone; success shows the
// server's character list, failure the message. A result arriving after the form is gone
// touches nothing.
class OnlineDialog : public engine::ConnectionOwner {
public:
    static constexpr float WIDTH = 540;
    static constexpr size_t USER_MAX = 16, PASS_MAX = 64;
    static constexpr size_t USER_MIN = 3, PASS_MIN = 6;
    static constexpr const char* SHORT_TEXT = "Isi nama akun (min. 3) dan password (min. 6).";

    explicit OnlineDialog(MainMenu& menu);
    ~OnlineDialog() override;

    void open();
    // The release login screen into the title's central window.
    void build_login(engine::BoxContainer* col);
    // "Masuk" (false) or "Daftar Akun Baru" (true) on whichever form is shown.
    void attempt(bool register_account);
    void close();
    // The title rebuilds: the form goes, and a result still awaited is shown nowhere.
    void close_form();
    bool is_open() const;

    engine::LineEdit* address() const { return address_; }
    engine::LineEdit* port() const { return port_; }
    engine::LineEdit* user() const { return user_; }
    engine::LineEdit* password() const { return pass_; }
    engine::Label* status() const { return status_; }
    engine::Button* login_button() const { return login_btn_; }
    engine::Button* register_button() const { return register_btn_; }

private:
    void account_fields(engine::BoxContainer* col, float width);
    void buttons(engine::BoxContainer* col, bool side_by_side);
    void busy(bool on);
    void forget();

    MainMenu& menu_;
    bool login_screen_ = false;
    engine::Control* dim_ = nullptr;
    engine::LineEdit *address_ = nullptr, *port_ = nullptr, *user_ = nullptr, *pass_ = nullptr;
    engine::Label* status_ = nullptr;
    engine::Button *login_btn_ = nullptr, *register_btn_ = nullptr;
    engine::Connection waiting_;
    int attempt_ = 0;
};

}  // namespace tavri
