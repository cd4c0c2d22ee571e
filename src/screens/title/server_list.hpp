#pragma once
// The title screen's "online" screen: the account's characters on the server.
#include <functional>
#include <string>

#include "engine/core/connection.hpp"
#include "engine/core/connection_owner.hpp"
#include "engine/core/json.hpp"

namespace engine {
class BoxContainer;
class Button;
class Label;
}  // namespace engine

namespace tavri {

class MainMenu;
class OnlineSession;

// Lists the characters the server keeps for the logged-in account, with start, create,
// delete and log out, and a message line for the server's greeting, notices and failures.
// The list, the account and the server's name are the session's; this holds only the
// selection and the message, which outlive each rebuild of the screen.
class ServerList : public engine::ConnectionOwner {
public:
    static constexpr const char* EMPTY_TEXT = "Belum ada karakter di server ini. Tekan Buat Karakter.";

    ServerList(MainMenu& menu, OnlineSession& session);
    ~ServerList() override;

    int selected = -1;    // index in the server's list, -1 for none
    std::string message;  // the message line here and the login screen's status line
    // Whether the account is logged in; the session's view unless a tool shows the screen
    // without a server.
    std::function<bool()> is_online;

    // Net reported a successful login with the server's greeting.
    void logged_in(const std::string& motd);
    // Builds the screen into the title's window; false (building nothing) when not logged in.
    bool build(engine::BoxContainer* col);
    void select(int i);
    void start();
    void create();
    // The name screen's start during an online creation: asks the server, whose word comes
    // back to the name screen (creation_answered).
    void create_named(const std::string& name, const engine::Json& look);
    // The name a creation waits for the server about; empty when none waits.
    const std::string& creating() const { return creating_; }
    // The server's word on a waiting creation: a notice refuses it; a list holding the name
    // made it, which selects it. Returns whether this was that word (true) and, for a
    // list, whether the character now exists (`made`).
    bool creation_refused();
    bool creation_made(const engine::Json& list);
    // The line went while a creation waited.
    void creation_lost();
    void confirm_delete();
    void delete_selected();
    void log_out();

    engine::Button* start_button() const { return start_btn_; }
    engine::Button* delete_button() const { return delete_btn_; }
    engine::Label* message_line() const { return msg_; }

private:
    const engine::Json& chars() const;
    void row(engine::BoxContainer* list, size_t index, const engine::Json& ch);

    MainMenu& menu_;
    OnlineSession& session_;
    engine::Button *start_btn_ = nullptr, *delete_btn_ = nullptr;
    engine::Label* msg_ = nullptr;
    engine::Connection waiting_;
    int attempt_ = 0;
    std::string creating_;
};

}  // namespace tavri
