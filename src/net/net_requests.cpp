// Net: what a client logged in to the dedicated server asks of it beside the world's news:
// numbered requests, its characters, its saves, and logging in again after a lost line.
#include <memory>

#include "core/premium.hpp"
#include "engine/core/json.hpp"
#include "net/net.hpp"
#include "net/net_impl.hpp"

namespace tavri {

namespace {
constexpr const char* NOT_ONLINE_TEXT = "Tidak terhubung ke server.";
constexpr const char* NO_RESUME_TEXT = "Tidak bisa menyambung ulang.";
constexpr const char* TIMED_OUT_TEXT = "Waktu habis.";
constexpr size_t FINALS_KEPT = 16;
}  // namespace

// When offline, the callback gets its refusal before this call returns. Online, it waits in the
// replies under a fresh number until on_reply() brings that number back; without a callback
// nothing is stored, though the request still goes out.
void Net::request(std::string_view kind, const Json& args, ReplyFn cb) {
    if (!is_client_online()) {
        if (cb) cb(false, NOT_ONLINE_TEXT, Json::object());
        return;
    }
    const int64_t req = ++req_seq_;
    if (cb) impl_->replies[req] = std::move(cb);
    send_to_authority("_srv_request",
                      Json::array({req, std::string(kind), args.is_object() ? args : Json::object()}));
}

size_t Net::requests_waiting() const { return impl_->replies.size(); }

void Net::on_reply(int64_t req, bool ok, const std::string& msg, const Json& data) {
    // Account and guild news is applied for every reply, even one nobody waits for, and ahead of
    // the callback, which therefore sees the new account.
    if (auto a = data.find("account"); a != data.end() && a->is_object()) {
        account = *a;
        if (share_account) Premium::set_online_account(account);
        account_changed.emit(account);
    }
    if (auto g = data.find("guild_view"); g != data.end() && g->is_object()) guild_view.emit(*g);
    auto it = impl_->replies.find(req);
    if (it == impl_->replies.end()) return;
    // Taken out of the map before it runs, because the callback may send another request and so
    // change the map. A second reply with the same number finds nothing.
    ReplyFn cb = std::move(it->second);
    impl_->replies.erase(it);
    cb(ok, msg, data);
}

void Net::char_create(std::string_view name, const Json& look) {
    if (is_client_online())
        send_to_authority("_srv_char_create",
                          Json::array({std::string(name), look.is_object() ? look : Json::object()}));
}

void Net::char_delete(std::string_view name) {
    if (is_client_online()) send_to_authority("_srv_char_delete", Json::array({std::string(name)}));
}

void Net::play(std::string_view name) {
    // Remembered even while offline, as can_resume() needs a name. The temporary string matters:
    // resume() passes last_char itself as the view.
    last_char = std::string(name);
    if (is_client_online()) send_to_authority("_srv_play", Json::array({last_char}));
}

void Net::send_save(const Json& save, bool final, int64_t rev) {
    if (!is_client_online() || online_char.empty() || !save.is_object()) return;
    const double now = impl_->timers.now();
    // A dropped save is not kept for later: the character's next save carries its state.
    if (!final && last_save_sent > 0 && now - last_save_sent < SAVE_EVERY) return;
    // Zero means no save has gone out yet, so a save sent while the clock still reads 0 is marked
    // with a tiny positive time. A final save skips the wait but restarts the interval too.
    last_save_sent = now > 0 ? now : 1e-9;
    if (!send_to_authority("_srv_save", Json::array({save, final, rev})) || !final) return;
    // Only a final save that was really sent gets a ticket, numbered from finals_sent_. With 16
    // kept, the 17th pushes out ticket 1, which final_save() then reports as lost.
    finals_[++finals_sent_] = FinalSave::waiting;
    impl_->hurry(1);
    while (finals_.size() > FINALS_KEPT) finals_.erase(finals_.begin());
}

Net::FinalSave Net::final_save(uint64_t ticket) const {
    const auto it = finals_.find(ticket);
    return it == finals_.end() ? FinalSave::lost : it->second;
}

// Answers come in the order the saves went, on the line they went on.
void Net::on_final_saved(bool stored) {
    // The answer names no ticket, so it goes to the oldest one waiting: with 3 stored and 4 and 5
    // waiting, a refusal marks 4 and leaves 5 waiting.
    for (auto& [ticket, fate] : finals_) {
        if (fate != FinalSave::waiting) continue;
        fate = stored ? FinalSave::stored : FinalSave::not_stored;
        break;
    }
    final_saved.emit(stored);
}

// Needed once a line is gone: a ticket left waiting would take the first answer that belongs to a
// save sent on the next line.
void Net::lose_unanswered_finals() {
    for (auto& [ticket, fate] : finals_)
        if (fate == FinalSave::waiting) fate = FinalSave::lost;
}

bool Net::can_resume() const {
    return !kicked && !resume_tok.empty() && !last_char.empty() && !resume_ip.empty() && resume_port > 0;
}

// Calls `then` once, from a timer and not from inside the signal: with the answer if one came,
// otherwise with a time-out after about `limit` seconds. The listener only records the answer for
// the next look.
void Net::resume_wait(engine::Signal<bool, std::string>& signal, double limit,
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
        w->left -= RESUME_POLL;
        // The small margin absorbs rounding: 1.0 less 0.1 ten times leaves about 1e-16, which
        // would otherwise cost one more round.
        if (!w->answered && w->left > 1e-9) {
            impl_->lasting.after(RESUME_POLL, w->check);
            return;
        }
        w->listening.disconnect();
        auto then = std::move(w->then);
        w->check = nullptr;  // ends the cycle of the wait holding itself
        then(w->answered && w->ok, w->answered ? w->msg : std::string(TIMED_OUT_TEXT));
    };
    impl_->lasting.after(RESUME_POLL, w->check);
}

void Net::resume() {
    if (!can_resume()) {
        // Reported from the next frame, so a caller can start listening after calling.
        impl_->lasting.after(0, [this] { resume_done.emit(false, NO_RESUME_TEXT); });
        return;
    }
    const std::string token = resume_tok, ip = resume_ip, user = resume_user;
    const int port = resume_port;
    // Two steps, each listened for before it is started: log in with the token, then enter the
    // world with the last character. Whichever fails first ends the attempt, and its message goes
    // out through resume_done.
    resume_wait(online_result, RESUME_LOGIN_WAIT, [this](bool ok, const std::string& msg) {
        if (!ok) {
            resume_done.emit(false, msg);
            return;
        }
        resume_wait(play_result, RESUME_PLAY_WAIT,
                    [this](bool played, const std::string& why) { resume_done.emit(played, why); });
        play(last_char);
    });
    open_online(ip, port, user, "", "resume", token);
}

}  // namespace tavri
