#include "bot/load_bot.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <optional>

#include "bot/bot_cheats.hpp"
#include "bot/bot_fighter.hpp"
#include "bot/bot_map.hpp"
#include "engine/core/json.hpp"
#include "world/player_damage.hpp"

namespace tavri {

namespace {

constexpr const char* DIRS[] = {"down", "up", "left", "right"};
constexpr int STEP[4][2] = {{0, 1}, {0, -1}, {-1, 0}, {1, 0}};
constexpr const char* LINES[] = {"halo semua", "ada yang mau ke hutan?", "jual kayu murah", "selamat pagi"};
// Steps whose own position has not come back after this long are given up; a line cut
// for a while still brings its steps back later, and that delay is what gets measured.
constexpr double PENDING_MAX = 60.0;
// A step still waiting this long when the figures are read counts as never answered.
constexpr double OVERDUE = 5.0;

double unix_now() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

const char* fate_name(OnlineSession::FinalSave f) {
    switch (f) {
    case OnlineSession::FinalSave::waiting: return "waiting";
    case OnlineSession::FinalSave::stored: return "stored";
    case OnlineSession::FinalSave::not_stored: return "not_stored";
    case OnlineSession::FinalSave::lost: return "lost";
    }
    return "lost";
}

// The direction of a step from `from` to the cell `to` beside it.
int facing_to(Tile from, Tile to) { return to.x != from.x ? (to.x < from.x ? 2 : 3) : (to.y < from.y ? 1 : 0); }

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(std::floor(p * static_cast<double>(v.size() - 1)))];
}

}  // namespace

LoadBot::LoadBot(Settings s, BotMap& map) : s_(std::move(s)), map_(map), rng_(0x7a571 + s_.index, s_.index) {
    // Many players share this process, and its threads: none of them is the game's own.
    net_.session().share_account = false;
    // A cheat that hits monsters walks up to them like a fighter, but its hits are the cheat's.
    const auto cheat = BotCheat::parse(s_.cheat);
    cheat_strikes_ = cheat && BotCheat::strikes(*cheat);
    if (s_.fight || cheat_strikes_) fighter_ = std::make_unique<BotFighter>(net_, map_);
    net_.online_result.connect(conns_, [this](bool ok, const std::string& msg) { on_login(ok, msg); });
    net_.session().chars_changed.connect(conns_, [this](const Json&) {
        if (phase_ == Phase::choosing) choose();
    });
    net_.session().play_result.connect(conns_, [this](bool ok, const std::string& msg) {
        // A resume plays the character itself; its tries judge the outcome.
        if (phase_ == Phase::reconnecting) {
            if (ok) enter(true);
            return;
        }
        if (ok) return enter(false);
        phase_ = Phase::failed;
        why_ = "play: " + msg;
    });
    net_.closed.connect(conns_, [this](const std::string& reason) { on_closed(reason); });
    net_.notice_received.connect(conns_, [this](const std::string& msg) {
        ++refusals_;
        // While choosing, a notice is the server refusing the character (a taken name).
        if (phase_ != Phase::choosing) return;
        phase_ = Phase::failed;
        why_ = "character: " + msg;
    });
    net_.session().save_rejected.connect(conns_, [this](const std::string&, const Json&) { ++refusals_; });
    net_.corrected.connect(conns_, [this](Tile t) {
        ++corrections_;
        // The step refused is the first one sent after the place the server holds us at.
        auto held = std::find_if(pending_.begin(), pending_.end(), [t](const auto& p) { return p.first == t; });
        const auto refused = held == pending_.end() ? pending_.begin() : std::next(held);
        if (refused != pending_.end()) map_.refuse(refused->first);
        // A refusal answers the steps still on their way too: after a stalled line that
        // answer can be many seconds late, and the figures must show it.
        for (const auto& p : pending_) latency_ms_.push_back((now_ - p.second) * 1000.0);
        at_ = t;
        confirmed_ = t;
        pending_.clear();
        net_.send_pos(t, DIRS[facing_], false);
        if (!route_.empty()) route_to(home_);
    });
    net_.peer_pos.connect(conns_, [this](int id, Tile t, const std::string&, bool) {
        ++positions_;
        if (id != net_.my_id()) {
            if (std::find(others_.begin(), others_.end(), id) == others_.end()) others_.push_back(id);
            seen_[id] = t;
            return;
        }
        // Our own step back from the server: everything sent up to it has arrived.
        for (size_t i = 0; i < pending_.size(); ++i) {
            if (pending_[i].first != t) continue;
            latency_ms_.push_back((now_ - pending_[i].second) * 1000.0);
            pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            confirmed_ = t;
            break;
        }
    });
    net_.roster.connect(conns_, [this](const Json& players) {
        seen_.clear();
        if (!players.is_object()) return;
        for (auto it = players.begin(); it != players.end(); ++it) {
            const int id = std::atoi(it.key().c_str());
            if (id != net_.my_id() && it->is_object()) note_seen(id, it->value("tile", Json()));
        }
    });
    net_.peer_upsert.connect(conns_, [this](int id, const Json& info) {
        if (id != net_.my_id()) note_seen(id, info.value("tile", Json()));
    });
    net_.peer_left.connect(conns_, [this](int id) { seen_.erase(id); });
    net_.peer_far.connect(conns_, [this](int id) { seen_.erase(id); });
    net_.chat_received.connect(conns_, [this](int, const std::string& from, const std::string& text) {
        ++chats_;
        heard_.emplace_back(from, text);
    });
    // Killed, a player stands still until it wakes on the map's start tile, as the game's
    // death does; the server takes no step of a dead player.
    net_.hurt.connect(conns_, [this](double, const std::string&, int64_t, const std::string&, double, double, bool died,
                                     const std::string&) {
        if (!died || phase_ != Phase::playing) return;
        dead_for_ = PlayerDamage::RESPAWN_AFTER;
        pending_.clear();
    });
    // The resource nodes the server keeps take cells, as they do for a client's world.
    net_.snapshot.connect(conns_, [this](const Json& nodes, const Json&) { map_.apply_nodes(nodes); });
    net_.node_event.connect(conns_, [this](const std::string& op, const Json& d) { map_.node_event(op, d); });
    // A batch shows itself through the signals it decodes into; count the calls themselves.
    net_.heard = [this](int, const RpcProcedure& p, const Json&) {
        if (p.name == "_cl_batch") ++batches_;
    };
}

LoadBot::~LoadBot() = default;

void LoadBot::start(double now) {
    now_ = started_ = now;
    connect(s_.register_account);
}

void LoadBot::connect(bool register_account) {
    phase_ = Phase::logging_in;
    net_.source_ip = s_.source_ip;
    net_.connect_online(s_.host, s_.port, s_.user, s_.password, register_account);
}

void LoadBot::note_seen(int id, const Json& tile) {
    if (tile.is_array() && tile.size() >= 2 && tile[0].is_number_integer() && tile[1].is_number_integer())
        seen_[id] = Tile{tile[0].get<int32_t>(), tile[1].get<int32_t>()};
}

void LoadBot::on_login(bool ok, const std::string& msg) {
    if (phase_ == Phase::reconnecting) return;  // the resume's own tries judge it
    if (!ok && s_.register_account && s_.login_if_refused && register_refusal_.empty()) {
        // Not from inside the link's own failure: the next poll logs in.
        register_refusal_ = msg;
        relogin_ = true;
        return;
    }
    connect_s_ = net_.connect_seconds();
    login_s_ = now_ - started_;
    if (!ok) {
        phase_ = Phase::failed;
        why_ = register_refusal_.empty() ? "login: " + msg : "register: " + register_refusal_ + " login: " + msg;
        return;
    }
    phase_ = Phase::choosing;
    choose();
}

void LoadBot::on_closed(const std::string& reason) {
    // The steps on their way went down with the line.
    unanswered_ += static_cast<int64_t>(pending_.size());
    std::vector<Tile> own{confirmed_};
    for (const auto& p : pending_) own.push_back(p.first);
    pending_.clear();
    if (!s_.reconnect || phase_ != Phase::playing || still_) {
        phase_ = Phase::failed;
        why_ = "closed: " + reason;
        return;
    }
    phase_ = Phase::reconnecting;
    Outage o;
    o.lost_unix = unix_now();
    o.own_tiles = std::move(own);
    outages_.push_back(std::move(o));
    if (!resume_link_) resume_link_ = ResumeLink::over_session(net_.session());
    resume_ = std::make_unique<AutoResume>(
        *resume_link_,
        [this] {
            if (outages_.empty()) return;
            outages_.back().tries = resume_->attempt();
            outages_.back().outcome = "resumed";
        },
        [this] {
            phase_ = Phase::failed;
            why_ = "resume: " + resume_->text();
            if (outages_.empty()) return;
            outages_.back().tries = resume_->attempt();
            outages_.back().outcome = "gave up: " + resume_->text();
        });
    resume_->start(nullptr);
}

void LoadBot::choose() {
    for (const auto& c : net_.session().server_chars) {
        if (engine::json_str(c, "name", "") == s_.name) {
            net_.session().play(s_.name);  // remembered, so a resume plays it again
            return;
        }
    }
    net_.send_to_authority("_srv_char_create", Json::array({s_.name, Json{{"vocation", "warrior"}, {"gender", "male"}}}));
}

Tile LoadBot::entry() const {
    const Json& pos = engine::json_array(net_.session().online_save, "pos");
    if (pos.size() >= 2 && pos[0].is_number_integer() && pos[1].is_number_integer()) {
        const Tile saved{static_cast<int32_t>(engine::to_int(pos[0], 0)), static_cast<int32_t>(engine::to_int(pos[1], 0))};
        if (map_.walkable(saved)) return saved;
    }
    return map_.start();
}

void LoadBot::route_to(Tile goal) {
    route_.clear();
    const std::vector<Tile> way = map_.path(at_, goal);
    if (way.size() > 1) route_.assign(way.begin() + 1, way.end());
}

void LoadBot::enter(bool resumed) {
    phase_ = Phase::entering;
    const Json pos = net_.session().online_save.value("pos", Json());
    route_.clear();
    if (resumed && pos.is_array() && pos.size() >= 2 && pos[0].is_number_integer() && pos[1].is_number_integer()) {
        // Back where the server's copy says, as the game's world is built again from it.
        at_ = Tile{pos[0].get<int32_t>(), pos[1].get<int32_t>()};
        if (!outages_.empty()) {
            Outage& o = outages_.back();
            o.back_unix = unix_now();
            o.back_at = at_;
        }
    } else {
        // The world is entered where the character was saved; the bot walks to its place
        // from there (a fighter then to its monsters).
        at_ = entry();
        home_ = s_.near.is_none() ? map_.spot(s_.index, s_.spread) : map_.spot_near(s_.near, s_.index);
        if (const auto mode = BotCheat::parse(s_.cheat); mode && !cheat_) {
            cheat_ = std::make_unique<BotCheat>(*mode, net_, map_);
            if (fighter_) cheat_->aim = [f = fighter_.get()](Tile t) { return f->in_reach(t); };
        }
        if (cheat_) home_ = cheat_->start(at_);
        if (home_ != at_) route_to(home_);
    }
    confirmed_ = at_;
    seen_.clear();
    if (entered_unix_ == 0) entered_unix_ = unix_now();
    Json info{{"name", s_.name}, {"level", 1}, {"vocation", "warrior"}, {"pvp", false}};
    net_.enter_world();
    net_.set_info(info);
    net_.send_pos(at_, "down", false);
    phase_ = Phase::playing;
    played_ = true;
    // Spread the bots' timers so they do not all act in the same frame.
    step_t_ = rng_.randf() * s_.step_every;
    chat_t_ = rng_.randf() * s_.chat_every;
    save_t_ = rng_.randf() * s_.save_every;
}

void LoadBot::step_to(Tile next, int dir, double now) {
    facing_ = dir;
    at_ = next;
    net_.send_pos(at_, DIRS[dir], true);
    pending_.emplace_back(at_, now);
    ++steps_sent_;
    while (!pending_.empty() && now - pending_.front().second > PENDING_MAX) {
        pending_.pop_front();
        ++unanswered_;
    }
}

void LoadBot::walk(double now) {
    // First the way to its place, while the map still lets it on each next cell.
    while (!route_.empty()) {
        const Tile next = route_.front();
        route_.pop_front();
        if (std::abs(next.x - at_.x) + std::abs(next.y - at_.y) != 1 || !map_.walkable(next)) {
            route_.clear();
            break;
        }
        return step_to(next, facing_to(at_, next), now);
    }
    // Then mostly straight on, sometimes a turn; only onto cells the map lets a player stand on.
    int order[4] = {facing_, 0, 1, 2};
    for (int k = 1, d = 0; k < 4; ++d)
        if (d != facing_) order[k++] = d;
    if (rng_.randf() < 0.25) std::swap(order[0], order[1 + rng_.next_u32() % 3]);
    for (int d : order) {
        const Tile next{at_.x + STEP[d][0], at_.y + STEP[d][1]};
        if (!map_.walkable(next)) continue;
        if (s_.roam > 0 && (std::abs(next.x - home_.x) > s_.roam || std::abs(next.y - home_.y) > s_.roam)) continue;
        return step_to(next, d, now);
    }
}

void LoadBot::poll(double dt, double now) {
    now_ = now;
    in_seen_ = bytes_in();
    out_seen_ = bytes_out();
    if (relogin_) {
        relogin_ = false;
        connect(false);
    }
    net_.poll(dt);
    if (final_ticket_ && final_answer_s_ < 0 && final_fate() != OnlineSession::FinalSave::waiting) final_answer_s_ = now - final_sent_;
    if (resume_) resume_->process(dt);
    if (phase_ != Phase::playing || still_) return;
    if (dead_for_ > 0) {
        if ((dead_for_ -= dt) > 0) return;
        at_ = map_.start();
        facing_ = 0;
        net_.send_pos(at_, DIRS[facing_], false);
    }
    if (cheat_ && route_.empty()) cheat_->poll(dt, at_);  // from its own place
    if (fighter_ && !cheat_strikes_) fighter_->strike(dt, at_);
    if ((step_t_ -= dt) <= 0) {
        step_t_ += s_.step_every;
        // A fighter goes for the first monster it is shown, on its way or not; with none in
        // sight it walks on to its place.
        const std::optional<Tile> chase = fighter_ ? fighter_->step(at_) : std::nullopt;
        if (chase) {
            route_.clear();
            step_to(*chase, facing_to(at_, *chase), now);
        } else if (!fighter_ || (!route_.empty() && !fighter_->in_reach(at_))) {
            walk(now);
        }
    }
    if ((chat_t_ -= dt) <= 0) {
        chat_t_ += s_.chat_every * (0.5 + rng_.randf());
        // Numbered, so every line can be looked for where it should have arrived.
        std::string line = std::string(LINES[rng_.next_u32() % 4]) + " #" + std::to_string(++chat_serial_);
        net_.send_chat(line);
        said_.push_back({std::move(line), unix_now()});
    }
    if ((save_t_ -= dt) <= 0) {
        save_t_ += s_.save_every;
        // The server's own copy of the save: always a valid one.
        if (net_.session().online_save.is_object() && !net_.session().online_save.empty()) net_.send_to_authority("_srv_save", Json::array({net_.session().online_save, false, net_.session().online_rev}));
    }
    // Out now, not at the next poll, which may be a while: the step's time runs from here.
    net_.flush();
}

double LoadBot::next_act() const {
    if (phase_ != Phase::playing || still_) return 1e9;
    // A cheat or a fighter acts on timers of its own.
    if (cheat_ || fighter_) return 0;
    if (dead_for_ > 0) return dead_for_;
    return std::max(0.0, std::min({step_t_, chat_t_, save_t_}));
}

// The link's counters read 0 once it has closed: a bot kicked mid-run keeps what it had.
uint64_t LoadBot::bytes_in() const { return std::max(in_seen_, net_.bytes_received()); }
uint64_t LoadBot::bytes_out() const { return std::max(out_seen_, net_.bytes_sent()); }

void LoadBot::reset_figures() {
    in0_ = bytes_in();
    out0_ = bytes_out();
    latency_ms_.clear();
    refusals_ = corrections_ = batches_ = positions_ = chats_ = 0;
    steps_sent_ = unanswered_ = 0;
    if (fighter_) fighter_->reset_figures();
}

int64_t LoadBot::unanswered() const {
    int64_t late = 0;
    for (const auto& p : pending_) late += now_ - p.second > OVERDUE;
    return unanswered_ + late;
}

void LoadBot::send_final_save() {
    if (phase_ != Phase::playing || !net_.session().online_save.is_object() || net_.session().online_save.empty()) return;
    const uint64_t before = net_.session().final_ticket();
    net_.session().send_save(net_.session().online_save, true, net_.session().online_rev);
    if (net_.session().final_ticket() != before) final_ticket_ = net_.session().final_ticket();
    final_sent_ = now_;
}

OnlineSession::FinalSave LoadBot::final_fate() const {
    return final_ticket_ ? net_.session().final_save(final_ticket_) : OnlineSession::FinalSave::lost;
}

BotView LoadBot::view() const {
    BotView v;
    v.name = s_.name;
    v.id = net_.my_id();
    v.playing = phase_ == Phase::playing;
    v.entered_unix = entered_unix_;
    v.tile = confirmed_;
    v.seen = seen_;
    v.said = said_;
    v.heard = heard_;
    for (const Outage& o : outages_) v.outages.push_back({o.lost_unix, o.back_unix});
    return v;
}

LoadBot::Json LoadBot::report(double seconds) const {
    const double s = std::max(seconds, 1e-3);
    const char* phase = phase_ == Phase::playing        ? "playing"
                        : phase_ == Phase::failed       ? "failed"
                        : phase_ == Phase::reconnecting ? "reconnecting"
                                                        : "connecting";
    Json outages = Json::array();
    for (const Outage& o : outages_) {
        const bool own = std::find(o.own_tiles.begin(), o.own_tiles.end(), o.back_at) != o.own_tiles.end();
        outages.push_back(Json{{"lost_unix", o.lost_unix},
                               {"back_unix", o.back_unix},
                               {"tries", o.tries},
                               {"outcome", o.outcome},
                               {"back_on_own_tile", o.back_unix > 0 && own}});
    }
    Json out{{"name", s_.name},
                {"phase", phase},
                {"why", why_},
                {"bytes_in_per_s", static_cast<double>(bytes_in() - in0_) / s},
                {"bytes_out_per_s", static_cast<double>(bytes_out() - out0_) / s},
                {"latency_p50_ms", percentile(latency_ms_, 0.5)},
                {"latency_p99_ms", percentile(latency_ms_, 0.99)},
                {"steps_back", latency_ms_.size()},
                {"connect_s", connect_s_},
                {"login_s", login_s_},
                {"steps_sent", steps_sent_},
                {"steps_unanswered", unanswered()},
                {"outages", outages},
                {"final_save", final_ticket_ ? fate_name(final_fate()) : "none"},
                {"final_save_s", final_answer_s_},
                {"batches", batches_},
                {"positions", positions_},
                {"chat_lines", chats_},
                {"others_seen", others_.size()},
                {"refusals", refusals_},
                {"corrections", corrections_},
                {"cheat", s_.cheat},
                {"cheats_sent", cheat_ ? cheat_->sent() : 0}};
    if (fighter_) fighter_->report(out);
    return out;
}

}  // namespace tavri
