#include "bot/load_bot.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "bot/bot_cheats.hpp"
#include "bot/bot_fighter.hpp"
#include "bot/bot_map.hpp"
#include "engine/core/json.hpp"

namespace tavri {

namespace {

constexpr const char* DIRS[] = {"down", "up", "left", "right"};
constexpr int STEP[4][2] = {{0, 1}, {0, -1}, {-1, 0}, {1, 0}};
constexpr const char* LINES[] = {"halo semua", "ada yang mau ke hutan?", "jual kayu murah", "selamat pagi"};
// Steps whose own position has not come back after this long are given up.
constexpr double PENDING_MAX = 10.0;

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(std::floor(p * static_cast<double>(v.size() - 1)))];
}

}  // namespace

LoadBot::LoadBot(Settings s, BotMap& map) : s_(std::move(s)), map_(map), rng_(0x7a571 + s_.index, s_.index) {
    // A cheat that hits monsters walks up to them like a fighter, but its hits are the cheat's.
    const auto cheat = BotCheat::parse(s_.cheat);
    cheat_strikes_ = cheat && BotCheat::strikes(*cheat);
    if (s_.fight || cheat_strikes_) fighter_ = std::make_unique<BotFighter>(net_, map_);
    net_.online_result.connect(conns_, [this](bool ok, const std::string& msg) { on_login(ok, msg); });
    net_.chars_changed.connect(conns_, [this](const Json&) {
        if (phase_ == Phase::choosing) choose();
    });
    net_.play_result.connect(conns_, [this](bool ok, const std::string& msg) {
        if (ok) return enter();
        phase_ = Phase::failed;
        why_ = "play: " + msg;
    });
    net_.closed.connect(conns_, [this](const std::string& reason) {
        phase_ = Phase::failed;
        why_ = "closed: " + reason;
    });
    net_.notice_received.connect(conns_, [this](const std::string&) { ++refusals_; });
    net_.save_rejected.connect(conns_, [this](const std::string&, const Json&) { ++refusals_; });
    net_.corrected.connect(conns_, [this](Tile t) {
        ++corrections_;
        // The step refused is the first one sent after the place the server holds us at.
        auto held = std::find_if(pending_.begin(), pending_.end(), [t](const auto& p) { return p.first == t; });
        const auto refused = held == pending_.end() ? pending_.begin() : std::next(held);
        if (refused != pending_.end()) map_.refuse(refused->first);
        at_ = t;
        pending_.clear();
        net_.send_pos(t, DIRS[facing_], false);
    });
    net_.peer_pos.connect(conns_, [this](int id, Tile t, const std::string&, bool) {
        ++positions_;
        if (id != net_.my_id()) {
            if (std::find(others_.begin(), others_.end(), id) == others_.end()) others_.push_back(id);
            return;
        }
        // Our own step back from the server: everything sent up to it has arrived.
        for (size_t i = 0; i < pending_.size(); ++i) {
            if (pending_[i].first != t) continue;
            latency_ms_.push_back((now_ - pending_[i].second) * 1000.0);
            pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            break;
        }
    });
    net_.chat_received.connect(conns_, [this](int, const std::string&, const std::string&) { ++chats_; });
    // A batch shows itself through the signals it decodes into; count the calls themselves.
    net_.heard = [this](int, const RpcProcedure& p, const Json&) {
        if (p.name == "_cl_batch") ++batches_;
    };
}

LoadBot::~LoadBot() = default;

void LoadBot::start() {
    phase_ = Phase::logging_in;
    net_.source_ip = s_.source_ip;
    net_.connect_online(s_.host, s_.port, s_.user, s_.password, s_.register_account);
}

void LoadBot::on_login(bool ok, const std::string& msg) {
    if (!ok) {
        phase_ = Phase::failed;
        why_ = "login: " + msg;
        return;
    }
    phase_ = Phase::choosing;
    choose();
}

void LoadBot::choose() {
    for (const auto& c : net_.server_chars) {
        if (engine::json_str(c, "name", "") == s_.name) {
            net_.send_to_authority("_srv_play", Json::array({s_.name}));
            return;
        }
    }
    net_.send_to_authority("_srv_char_create", Json::array({s_.name, Json{{"vocation", "warrior"}, {"gender", "male"}}}));
}

void LoadBot::enter() {
    phase_ = Phase::entering;
    at_ = s_.near.is_none() ? map_.spot(s_.index, s_.spread) : map_.spot_near(s_.near, s_.index);
    if (const auto mode = BotCheat::parse(s_.cheat); mode && !cheat_) {
        cheat_ = std::make_unique<BotCheat>(*mode, net_, map_);
        if (fighter_) cheat_->aim = [f = fighter_.get()](Tile t) { return f->in_reach(t); };
    }
    if (cheat_) at_ = cheat_->start(at_);
    Json info{{"name", s_.name}, {"level", 1}, {"vocation", "warrior"}, {"pvp", false}};
    net_.enter_world();
    net_.set_info(info);
    net_.send_pos(at_, "down", false);  // the first report after entering sets the place
    phase_ = Phase::playing;
    // Spread the bots' timers so they do not all act in the same frame.
    step_t_ = rng_.randf() * s_.step_every;
    chat_t_ = rng_.randf() * s_.chat_every;
    save_t_ = rng_.randf() * s_.save_every;
}

void LoadBot::walk(double now) {
    // Mostly straight on, sometimes a turn; only onto cells the map lets a player stand on.
    int order[4] = {facing_, 0, 1, 2};
    for (int k = 1, d = 0; k < 4; ++d)
        if (d != facing_) order[k++] = d;
    if (rng_.randf() < 0.25) std::swap(order[0], order[1 + rng_.next_u32() % 3]);
    for (int d : order) {
        const Tile next{at_.x + STEP[d][0], at_.y + STEP[d][1]};
        if (!map_.walkable(next)) continue;
        facing_ = d;
        at_ = next;
        net_.send_pos(at_, DIRS[d], true);
        pending_.emplace_back(at_, now);
        while (!pending_.empty() && now - pending_.front().second > PENDING_MAX) pending_.pop_front();
        return;
    }
}

void LoadBot::poll(double dt, double now) {
    now_ = now;
    in_seen_ = bytes_in();
    out_seen_ = bytes_out();
    net_.poll(dt);
    if (phase_ != Phase::playing) return;
    if (cheat_) cheat_->poll(dt, at_);
    if (fighter_ && !cheat_strikes_) fighter_->strike(dt, at_);
    if ((step_t_ -= dt) <= 0) {
        step_t_ += s_.step_every;
        if (!fighter_) {
            walk(now);
        } else if (auto next = fighter_->step(at_)) {
            facing_ = next->x != at_.x ? (next->x < at_.x ? 2 : 3) : (next->y < at_.y ? 1 : 0);
            at_ = *next;
            net_.send_pos(at_, DIRS[facing_], true);
            pending_.emplace_back(at_, now);
        }
    }
    if ((chat_t_ -= dt) <= 0) {
        chat_t_ += s_.chat_every * (0.5 + rng_.randf());
        net_.send_chat(LINES[rng_.next_u32() % 4]);
    }
    if ((save_t_ -= dt) <= 0) {
        save_t_ += s_.save_every;
        // The server's own copy of the save: always a valid one.
        if (net_.online_save.is_object() && !net_.online_save.empty()) net_.send_to_authority("_srv_save", Json::array({net_.online_save, false}));
    }
}

// The link's counters read 0 once it has closed: a bot kicked mid-run keeps what it had.
uint64_t LoadBot::bytes_in() const { return std::max(in_seen_, net_.bytes_received()); }
uint64_t LoadBot::bytes_out() const { return std::max(out_seen_, net_.bytes_sent()); }

void LoadBot::reset_figures() {
    in0_ = bytes_in();
    out0_ = bytes_out();
    latency_ms_.clear();
    refusals_ = corrections_ = batches_ = positions_ = chats_ = 0;
    if (fighter_) fighter_->reset_figures();
}

LoadBot::Json LoadBot::report(double seconds) const {
    const double s = std::max(seconds, 1e-3);
    Json out{{"name", s_.name},
                {"phase", phase_ == Phase::playing ? "playing" : phase_ == Phase::failed ? "failed" : "connecting"},
                {"why", why_},
                {"bytes_in_per_s", static_cast<double>(bytes_in() - in0_) / s},
                {"bytes_out_per_s", static_cast<double>(bytes_out() - out0_) / s},
                {"latency_p50_ms", percentile(latency_ms_, 0.5)},
                {"latency_p99_ms", percentile(latency_ms_, 0.99)},
                {"steps_back", latency_ms_.size()},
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
