#pragma once
// The title screen's LAN dialog.
#include <string>
#include <string_view>

#include "engine/core/connection.hpp"
#include "engine/core/connection_owner.hpp"

namespace engine {
class Button;
class Control;
class Label;
class LineEdit;
}

namespace tavri {

class MainMenu;

// Hosts or joins a game on the local network with the selected local character. It
// collects the address and port, calls Net, waits for the one join result it asked for
// and shows its message; a result arriving after the dialog has closed touches nothing.
class LanDialog : public engine::ConnectionOwner {
public:
    static constexpr float WIDTH = 520;

    explicit LanDialog(MainMenu& menu);
    ~LanDialog() override;

    void open();
    void host();
    void join();
    void close();
    bool is_open() const;

    // The port a field's text asks for: a whole number from 1 to 65535, else the default
    // (a number out of range counts as no number at all).
    static int port_of(std::string_view text);

    engine::LineEdit* address() const { return address_; }
    engine::LineEdit* port() const { return port_; }
    engine::Label* status() const { return status_; }
    engine::Button* host_button() const { return host_btn_; }
    engine::Button* join_button() const { return join_btn_; }

private:
    void busy(bool on);

    MainMenu& menu_;
    engine::Control* dim_ = nullptr;
    engine::LineEdit *address_ = nullptr, *port_ = nullptr;
    engine::Label* status_ = nullptr;
    engine::Button *host_btn_ = nullptr, *join_btn_ = nullptr;
    engine::Connection waiting_;
    int attempt_ = 0;
};

}  // namespace tavri
