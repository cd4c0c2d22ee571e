// Net: the login exchange of the dedicated server and the LAN greeting.
#include <openssl/crypto.h>

#include "engine/core/ascii_text.hpp"
#include "engine/core/format.hpp"
#include "engine/core/json.hpp"
#include "engine/core/log.hpp"
#include "net/net.hpp"
#include "net/net_impl.hpp"
#include "net/net_text.hpp"
#include "net/wire_kind.hpp"

namespace tavri {

namespace {

// The replace handler turns invalid UTF-8 into the replacement character, where the default would
// throw.
std::string dump(const engine::Json& j) {
    return j.dump(-1, ' ', false, engine::Json::error_handler_t::replace);
}

engine::Json refusal(std::string_view msg) {
    return engine::Json{{"ok", false}, {"msg", std::string(msg)}};
}

// "ok" must be the flag true; anything else is a refusal.
bool accepted(const engine::Json& reply) {
    const auto it = reply.find("ok");
    return it != reply.end() && it->is_boolean() && it->get<bool>();
}

// Overwrites the bytes before clearing, since clear() alone leaves them in the buffer.
void wipe(std::string& s) {
    OPENSSL_cleanse(s.data(), s.size());
    s.clear();
}

}  // namespace

// --- client ----------------------------------------------------------------------

void Net::client_send_login(PeerLink& l) {
    // A null auth_req_ means a join without a login, the kind lan_on_welcome finishes.
    if (impl_->mode != Impl::Mode::client || auth_req_.is_null() || l.auth_sent) return;
    std::string msg(1, static_cast<char>(wire::LOGIN_REQUEST));
    msg += dump(auth_req_);
    send_secure(l, msg);
    wipe(msg);
    l.auth_sent = true;
    // The kept copy must not hold the password once it has gone.
    auto it = auth_req_.find("pass");
    // Only the password's text is emptied: auth_req_ must stay non-null, or client_on_login_reply
    // would count the server's answer as malformed.
    if (it != auth_req_.end() && it->is_string()) wipe(it->get_ref<std::string&>());
}

void Net::client_on_login_reply(std::string_view text) {
    if (!joining_ || auth_req_.is_null() || impl_->online) {
        ++stats_.malformed;
        return;
    }
    const std::optional<Json> reply = engine::parse_json(text);
    const bool is_obj = reply && reply->is_object();
    if (!is_obj || !accepted(*reply)) {
        std::string reason = "Login ditolak.";
        if (is_obj) {
            auto m = reply->find("msg");
            if (m != reply->end() && m->is_string()) reason = m->get<std::string>();
        }
        // The server has answered: whatever token this attempt carried is spent.
        session_->resume_tok.clear();
        // After the transport's callback has returned, at the end of this frame.
        impl_->login_refusal = reason;
        fail_at_end_of_poll(reason);
        return;
    }
    session_->logged_in(*reply);
    // joining_ stays set: client_on_admitted needs it together with online, and success is
    // signalled only there, once the server has answered LOGIN_DONE.
    impl_->online = true;
    if (PeerLink* l = link(1)) send_secure(*l, std::string(1, static_cast<char>(wire::LOGIN_DONE)));
}

void Net::client_on_admitted(PeerLink& l, std::string_view body) {
    if (!joining_ || !impl_->online || l.state == PeerLink::State::admitted || body.size() != 4) {
        ++stats_.malformed;
        return;
    }
    const auto id = static_cast<int>(net_text::get_u32(body.data()));
    // Link 1 is the server on a client, so a player's id starts at 2.
    if (id < 2) {
        ++stats_.malformed;
        return;
    }
    impl_->my_id = id;
    l.state = PeerLink::State::admitted;
    impl_->hurried.erase(l.id);  // the login's hurry is over
    joining_ = false;
    auth_req_ = Json();
    failure_ = Failure::none;
    session_->admitted();
    online_result.emit(true, session_->motd);
}

// --- server ----------------------------------------------------------------------

Net::Json Net::check_login_format(std::string_view text, Json& request) const {
    // Null means the request passed and was moved into `request`; otherwise the refusal to send
    // comes back. server_on_login_request keeps one byte beyond the limit so that an over-long
    // text still fails here: with a limit of 1000, a text of 5000 bytes arrives as 1001.
    if (text.size() > LOGIN_MAX_BYTES) return refusal("Data login tidak sah.");
    std::optional<Json> parsed = engine::parse_json(text);
    if (!parsed || !parsed->is_object()) return refusal("Data login tidak sah.");
    // The version must be a JSON integer: a missing one, "3" as text or 3.0 is refused even if
    // PROTO is 3.
    const auto v = parsed->find("v");
    if (v == parsed->end() || !v->is_number_integer() || v->get<int64_t>() != PROTO)
        return refusal("Versi game berbeda dengan server. Perbarui game.");
    request = std::move(*parsed);
    return Json();
}

void Net::server_on_login_request(PeerLink& l, std::string_view text) {
    if (l.auth_seen || l.state != PeerLink::State::authenticating) {
        ++stats_.malformed;  // one login message per connection
        return;
    }
    l.auth_seen = true;
    apply_peer_timeout(l);
    // Anything longer is refused unread, so no more than that is kept while it waits its turn.
    l.login_text.assign(text.substr(0, LOGIN_MAX_BYTES + 1));
    // run_logins picks the id up in a later step and passes over it if the link has gone or this
    // flag is down.
    l.login_waiting = true;
    impl_->login_line.push_back(l.id);
}

void Net::begin_login(PeerLink& l) {
    Impl& m = *impl_;
    const int id = l.id;
    const uint64_t gen = m.generation;
    l.login_waiting = false;
    Json request;
    Json reply = check_login_format(l.login_text, request);
    wipe(l.login_text);
    if (!reply.is_null() || !srv_) {
        send_login_reply(id, reply.is_null() ? refusal("Login ditolak.") : reply);
        return;
    }
    // Counted only once the request goes to the core, so the refusals above take no running place;
    // `answer` gives the place back.
    ++m.logins_running;
    // Answered once, whether the core answers now, later, or throws.
    auto answered = std::make_shared<bool>(false);
    // May run long after begin_login has returned, so it holds the id and generation, never the
    // link, which send_login_reply looks up afresh.
    auto answer = [this, id, gen, answered](Json r) {
        if (*answered) return;
        *answered = true;
        if (gen != impl_->generation) return;
        --impl_->logins_running;
        send_login_reply(id, std::move(r));
    };
    try {
        srv_->begin_auth(id, request, answer);
    } catch (const std::exception& e) {
        ++stats_.handler_threw;
        engine::log_error(std::string("[server] handle_auth: ") + e.what());
        // Does nothing if begin_auth had already answered before it threw.
        answer(refusal("Login ditolak."));
    }
}

void Net::send_login_reply(int id, Json reply) {
    PeerLink* k = link(id);
    if (!k) return;
    if (!reply.is_object()) reply = refusal("Login ditolak.");
    const bool ok = accepted(reply);
    std::string msg(1, static_cast<char>(wire::LOGIN_REPLY));
    msg += dump(reply);
    send_secure(*k, msg);
    wipe(msg);  // holds the resume token
    // server_ok is what lets the peer's LOGIN_DONE through; a refused peer is dropped after a
    // delay, which leaves time for the reply to reach it.
    if (ok) k->server_ok = true;
    else drop_later(id, REFUSED_DROP_DELAY);
}

void Net::server_on_login_done(PeerLink& l) {
    // Needs an accepted reply first and counts once, so a peer cannot admit itself by sending
    // LOGIN_DONE early.
    if (!l.server_ok || l.client_done) {
        ++stats_.malformed;
        return;
    }
    l.client_done = true;
    l.state = PeerLink::State::admitted;
    impl_->hurried.erase(l.id);  // the login's hurry is over
    // From here the slot no longer counts towards allow_connect's limits, and sweep_pending passes
    // it by.
    slot_admitted(l.peer);
    apply_peer_timeout(l);
    engine::log_print(engine::format("[server] peer %d terautentikasi", {int64_t{l.id}}));
    std::string msg(1, static_cast<char>(wire::ADMITTED));
    // Exactly four bytes follow the kind; client_on_admitted rejects any other length.
    net_text::put_u32(msg, static_cast<uint32_t>(l.id));
    send_secure(l, msg);
    if (!srv_) return;
    try {
        // Called last, when the link is already admitted and its ADMITTED message sent; if it
        // throws, the peer stays admitted.
        srv_->on_admitted(l.id);
    } catch (const std::exception& e) {
        ++stats_.handler_threw;
        engine::log_error(std::string("[server] on_admitted: ") + e.what());
    }
}

// --- LAN greeting ------------------------------------------------------------------

void Net::lan_on_welcome(bool ok, const std::string& msg) {
    // A welcome outside a LAN join under way is ignored, not counted as malformed.
    if (impl_->mode != Impl::Mode::client || impl_->online || !joining_ || !auth_req_.is_null()) return;
    joining_ = false;
    if (ok) {
        welcomed_ = true;
        failure_ = Failure::none;
        join_result.emit(true, "");
        return;
    }
    stop();
    join_result.emit(false, msg);
}

}  // namespace tavri
