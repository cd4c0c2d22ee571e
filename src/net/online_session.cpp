/*
 * Turns the server's calls into stored state and signals, and sends the client's own requests
 * while the line is online. Replies find their callback by request number, answers to final saves
 * by order alone. logged_in() fills the session and line_closed() settles whatever still waits,
 * but the token, address and last character stay, and from these resume() logs in and then plays
 * again. The resume's waits move only while advance() is called.
 */
#include "net/online_session.hpp"

#include <memory>

#include "core/premium.hpp"
#include "net/net.hpp"

namespace tavri {

namespace {
constexpr const char* NOT_ONLINE_TEXT = "Tidak terhubung ke server.";
constexpr const char* NO_RESUME_TEXT = "Tidak bisa menyambung ulang.";
constexpr const char* TIMED_OUT_TEXT = "Waktu habis.";
// Once 17 final saves have gone, ticket 1 is erased, and final_save() then reports it as lost
// whatever its answer was.
constexpr size_t FINALS_KEPT = 16;
}  // namespace

OnlineSession::OnlineSession(Net& line) : line_(line) {
    RpcRouter& r = line_.routes();
    routes_.push_back(r.add("_cl_reply", [this](const RpcCall& c) {
        on_reply(c.whole("req"), c.flag("ok"), c.text("msg"), c.at("data"));
    }));
    routes_.push_back(r.add("_cl_saved", [this](const RpcCall& c) { on_final_saved(c.flag("ok")); }));
    routes_.push_back(r.add("_cl_chars", [this](const RpcCall& c) {
        server_chars = c.at("list");
        chars_changed.emit(server_chars);
    }));
    routes_.push_back(r.add("_cl_play", [this](const RpcCall& c) {
        const bool ok = c.flag("ok");
        // A refusal leaves the character and save of an earlier play in place. On acceptance all
        // four fields are set before play_result goes out, so its listeners can read them; a
        // non-empty online_char is also what lets send_save() through.
        if (ok) {
            play_char = c.at("ch");
            online_save = c.at("save");
            online_rev = c.whole("rev");
            online_char = engine::json_str(play_char, "name", "");
        }
        play_result.emit(ok, c.text("msg"));
    }));
    routes_.push_back(r.add("_cl_force_save", [this](const RpcCall& c) {
        // Copy and change number are replaced together before the signal, so a listener that reads
        // online_rev gets the number of the save it is handed.
        online_save = c.at("save");
        online_rev = c.whole("rev");
        save_rejected.emit(c.text("msg"), online_save);
    }));
}

bool OnlineSession::is_online() const { return line_.is_client_online(); }

void OnlineSession::request(std::string_view kind, const Json& args, ReplyFn cb) {
    if (!is_online()) {
        // Here the callback runs inside request() itself. No number is used up, so last_request()
        // still names the request before.
        if (cb) cb(false, NOT_ONLINE_TEXT, Json::object());
        return;
    }
    const int64_t req = ++req_seq_;
    // Stored before sending, so that a reply handled during the send would find it. A request
    // without a callback leaves no entry, and its reply ends at the lookup in on_reply().
    if (cb) replies_[req] = std::move(cb);
    line_.send_to_authority("_srv_request",
                            Json::array({req, std::string(kind), args.is_object() ? args : Json::object()}));
}

void OnlineSession::on_reply(int64_t req, bool ok, const std::string& msg, const Json& data) {
    // An account in the reply is taken over even when ok is false or no callback waits, and before
    // the callback runs, which therefore sees the new one. Data that is not an object simply finds
    // nothing.
    if (auto a = data.find("account"); a != data.end() && a->is_object()) {
        account = *a;
        if (share_account) Premium::set_online_account(account);
        account_changed.emit(account);
    }
    if (auto g = data.find("guild_view"); g != data.end() && g->is_object()) line_.guild_view.emit(*g);
    auto it = replies_.find(req);
    if (it == replies_.end()) return;
    // Taken out of the map before the call: the callback may send another request or end the line,
    // both of which change replies_, and a repeated reply finds nothing to run.
    ReplyFn cb = std::move(it->second);
    replies_.erase(it);
    cb(ok, msg, data);
}

void OnlineSession::char_create(std::string_view name, const Json& look) {
    if (is_online())
        line_.send_to_authority("_srv_char_create",
                                Json::array({std::string(name), look.is_object() ? look : Json::object()}));
}

void OnlineSession::char_delete(std::string_view name) {
    if (is_online()) line_.send_to_authority("_srv_char_delete", Json::array({std::string(name)}));
}

void OnlineSession::play(std::string_view name) {
    // The copy is complete before the assignment, so play(last_char), as resume() calls it, does
    // not read the string it is replacing.
    last_char = std::string(name);
    if (is_online()) line_.send_to_authority("_srv_play", Json::array({last_char}));
}

void OnlineSession::send_save(const Json& save, bool final, int64_t rev) {
    if (!is_online() || online_char.empty() || !save.is_object()) return;
    const double now = waits_.now();
    // A dropped save is not kept for later: the character's next save carries its state.
    if (!final && last_save_sent > 0 && now - last_save_sent < SAVE_EVERY) return;
    // Zero stands for no limit, so a save sent at clock 0 is noted as 1e-9 and still holds back
    // the next.
    last_save_sent = now > 0 ? now : 1e-9;
    // Only a final save that was really sent gets a ticket; after a failed send final_ticket() is
    // unchanged.
    if (!line_.send_to_authority("_srv_save", Json::array({save, final, rev})) || !final) return;
    finals_[++finals_sent_] = FinalSave::waiting;
    line_.hurry(1);
    while (finals_.size() > FINALS_KEPT) finals_.erase(finals_.begin());
}

OnlineSession::FinalSave OnlineSession::final_save(uint64_t ticket) const {
    const auto it = finals_.find(ticket);
    return it == finals_.end() ? FinalSave::lost : it->second;
}

// Answers come in the order the saves went, on the line they went on.
void OnlineSession::on_final_saved(bool stored) {
    // The map runs from the lowest ticket up, so the first one waiting is the oldest: with 3
    // stored and 4 and 5 waiting, the answer belongs to 4.
    for (auto& [ticket, fate] : finals_) {
        if (fate != FinalSave::waiting) continue;
        fate = stored ? FinalSave::stored : FinalSave::not_stored;
        break;
    }
    final_saved.emit(stored);
}

void OnlineSession::attempt_begins(const std::string& ip, int port, const std::string& user) {
    resume_ip = ip;
    resume_port = port;
    resume_user = user;
}

void OnlineSession::logged_in(const Json& r) {
    // The type tests keep account an object and server_chars an array whatever the reply holds.
    // Premium is not told here but in admitted().
    account = engine::json_object(r, "account").is_object() ? engine::json_object(r, "account") : Json::object();
    server_chars = engine::json_array(r, "chars").is_array() ? engine::json_array(r, "chars") : Json::array();
    server_name = engine::json_str(r, "server", "");
    motd = engine::json_str(r, "msg", "");
    resume_tok = engine::json_str(r, "resume", "");
}

void OnlineSession::admitted() {
    if (share_account) Premium::set_online_account(account);
}

void OnlineSession::line_closed() {
    online_char.clear();
    last_save_sent = 0;  // the next session's first save is never held back by this one's
    // Their numbers are never given again.
    replies_.clear();
    // An entry left waiting would take the answer meant for the next line's first final save.
    for (auto& [ticket, fate] : finals_)
        if (fate == FinalSave::waiting) fate = FinalSave::lost;
}

bool OnlineSession::kicked() const { return line_.kicked; }

bool OnlineSession::can_resume() const {
    return !kicked() && !resume_tok.empty() && !last_char.empty() && !resume_ip.empty() && resume_port > 0;
}

// The signal only notes its answer; `then` runs once, from a later poll and not from inside the
// emit, with either that answer or the time-out.
void OnlineSession::resume_wait(engine::Signal<bool, std::string>& signal, double limit,
                                std::function<void(bool, std::string)> then) {
    struct Wait {
        bool answered = false, ok = false;
        std::string msg;
        double left = 0;
        engine::Connection listening;
        std::function<void(bool, std::string)> then;
        std::function<void()> check;
    };
    auto w = std::make_shared<Wait>();
    w->left = limit;
    w->then = std::move(then);
    w->listening = signal.connect_once([w](bool ok, const std::string& msg) {
        w->answered = true;
        w->ok = ok;
        w->msg = msg;
    });
    // Looked at every RESUME_POLL seconds; the game keeps running in between.
    w->check = [this, w] {
        // A limit of 15.0 at 0.25 a poll runs out on the 60th check; an answer noted by then still
        // counts.
        w->left -= RESUME_POLL;
        if (!w->answered && w->left > 1e-9) {
            waits_.after(RESUME_POLL, w->check);
            return;
        }
        w->listening.disconnect();
        auto then = std::move(w->then);
        w->check = nullptr;  // ends the cycle of the wait holding itself
        then(w->answered && w->ok, w->answered ? w->msg : std::string(TIMED_OUT_TEXT));
    };
    waits_.after(RESUME_POLL, w->check);
}

void OnlineSession::resume() {
    if (!can_resume()) {
        // Reported from the next frame, so a caller can start listening after calling.
        waits_.after(0, [this] { resume_done.emit(false, NO_RESUME_TEXT); });
        return;
    }
    // Copies, because attempt_begins() and logged_in() write to these members during a login.
    const std::string token = resume_tok, ip = resume_ip, user = resume_user;
    const int port = resume_port;
    // Listening starts before the login goes out, so a result given inside resume_online() is not
    // missed. The two waits follow each other, 35 seconds at the longest by their limits.
    resume_wait(line_.online_result, RESUME_LOGIN_WAIT, [this](bool ok, const std::string& msg) {
        if (!ok) {
            resume_done.emit(false, msg);
            return;
        }
        resume_wait(play_result, RESUME_PLAY_WAIT,
                    [this](bool played, const std::string& why) { resume_done.emit(played, why); });
        // Should the line be gone again, play() sends nothing and the wait begun above ends by its
        // time limit.
        play(last_char);
    });
    line_.resume_online(ip, port, user, token);
}

}  // namespace tavri
