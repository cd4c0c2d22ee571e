#pragma once
// The client's session on the dedicated server, beside the line it runs on.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/json.hpp"
#include "engine/core/signal.hpp"
#include "net/net_timers.hpp"
#include "net/rpc_router.hpp"

namespace tavri {

class Net;

// What a client logged in to the dedicated server holds of its account and asks of it
// beside the world's news: the account and its characters, numbered requests, the saves
// of the character in play, and logging in again after a lost line. One belongs to each
// Net, which fills it from the login exchange and empties its line state when the line
// ends; the screens and the world are handed it.
class OnlineSession {
public:
    using Json = engine::Json;
    using ReplyFn = std::function<void(bool ok, const std::string& msg, const Json& data)>;

    static constexpr double SAVE_EVERY = 2.5;
    static constexpr double RESUME_POLL = 0.25;
    static constexpr double RESUME_LOGIN_WAIT = 20.0;
    static constexpr double RESUME_PLAY_WAIT = 15.0;

    // Registers the session's receivers in `line`'s routing table.
    explicit OnlineSession(Net& line);
    OnlineSession(const OnlineSession&) = delete;
    OnlineSession& operator=(const OnlineSession&) = delete;

    // Logged in to the dedicated server.
    bool is_online() const;

    // Numbered requests: `cb` runs once with the reply; at once with a refusal when not
    // logged in.
    void request(std::string_view kind, const Json& args, ReplyFn cb);
    int64_t last_request() const { return req_seq_; }
    size_t requests_waiting() const { return replies_.size(); }
    void char_create(std::string_view name, const Json& look);
    void char_delete(std::string_view name);
    // Remembers the name in every mode (a resume plays it again); online asks the server.
    void play(std::string_view name);
    // At most one save per SAVE_EVERY unless final; nothing before a character is accepted.
    // `rev`: the server's change number the saved state holds (Inventory::server_rev).
    void send_save(const Json& save, bool final, int64_t rev);
    // A final save's fate: the server answers each one, stored or not; one its line lost
    // before the answer came is lost.
    enum class FinalSave { waiting, stored, not_stored, lost };
    // The ticket of the last final save sent (0 before any), for final_save().
    uint64_t final_ticket() const { return finals_sent_; }
    FinalSave final_save(uint64_t ticket) const;
    bool can_resume() const;
    // The server sent this client away: no resume follows.
    bool kicked() const;
    // Logs in again with the resume token and plays the last character; the outcome arrives
    // as resume_done, never before resume() has returned.
    void resume();

    Json account = Json::object();
    Json server_chars = Json::array();
    std::string server_name;
    std::string motd;
    std::string resume_tok;
    // Where the last online attempt went, for an automatic resume.
    std::string resume_ip;
    int resume_port = 0;
    std::string resume_user;
    std::string online_char;  // the chosen online character; cleared when the line ends
    std::string last_char;    // the name given to the last play(), in any mode
    // A client hands the account it is told of to Premium, the game's one view of it; the
    // load bot's many players in one process (and on several threads) leave it alone.
    bool share_account = true;
    // The line's clock when the last save went; 0 lets the next one through (a screen whose
    // change must reach the server at once sets it so).
    double last_save_sent = 0;
    Json play_char = Json::object();    // the server's summary of the character in play
    Json online_save = Json::object();  // the server's copy of its save
    int64_t online_rev = 0;             // and that copy's change number

    engine::Signal<Json> chars_changed;
    engine::Signal<Json> account_changed;
    engine::Signal<bool, std::string> play_result;
    engine::Signal<bool, std::string> resume_done;
    // The server answered a final save: whether it stored it.
    engine::Signal<bool> final_saved;
    // The server refused a save and sent its own copy.
    engine::Signal<std::string, Json> save_rejected;

    // --- the line's side ----------------------------------------------------------------
    // An online attempt to `ip` (resolved) as `user` begins.
    void attempt_begins(const std::string& ip, int port, const std::string& user);
    // The server accepted the login with this reply.
    void logged_in(const Json& reply);
    // The server is in: the account goes to the game's one view of it.
    void admitted();
    // The line ended: waiting requests are dropped uncalled, unanswered final saves lost.
    void line_closed();
    // Runs the resume's waits; they outlive the line, which a resume opens anew.
    void advance(double dt) { waits_.advance(dt); }

private:
    void on_reply(int64_t req, bool ok, const std::string& msg, const Json& data);
    void on_final_saved(bool stored);
    void resume_wait(engine::Signal<bool, std::string>& signal, double limit,
                     std::function<void(bool, std::string)> then);

    Net& line_;
    NetTimers waits_;
    std::vector<RpcRoute> routes_;
    int64_t req_seq_ = 0;
    std::map<int64_t, ReplyFn> replies_;  // request number -> its callback
    // Final saves by ticket, the last few; those still waiting when a line ends are lost.
    uint64_t finals_sent_ = 0;
    std::map<uint64_t, FinalSave> finals_;
};

}  // namespace tavri
