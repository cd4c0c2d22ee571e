/*
 * Replays another player's position events as a smooth walk. move_to() queues neighbouring tiles,
 * next_step() takes them out one by one, and process() slides between them and asks for the next
 * on arrival; longer jumps go through place(). setup() must come first on a client, since it
 * creates the outfit. On the server the outfit stays null, so each use of it is checked.
 */
#include "world/remote_player.hpp"

#include <algorithm>
#include <cstdlib>

#include "core/outfit.hpp"
#include "engine/core/utf8_text.hpp"
#include "engine/ui/rich_text.hpp"

namespace tavri {

namespace {

bool no_tile(engine::Cell c) { return c.x < -900; }

}  // namespace

RemotePlayer::RemotePlayer(Host host) : host_(host) {}
RemotePlayer::~RemotePlayer() = default;

void RemotePlayer::setup(const engine::Json& info) {
    if (host_ != Host::server) outfit_ = Outfit::from_data(info.is_object() ? info : engine::Json::object());
    visible_ = false;
    bubble_t_ = 0;
    apply_info(info);
}

void RemotePlayer::apply_info(const engine::Json& info) {
    // Anything but an object becomes an empty one, so the fields below fall back to "?", false and
    // 0.
    info_data = info.is_object() ? info : engine::Json::object();
    pname = engine::json_str(info_data, "name", "?");
    if (pname.empty()) pname = "?";
    pvp = engine::json_bool(info_data, "pvp", false);
    level = engine::json_int(info_data, "level", 0);
    if (outfit_) outfit_->set_data(info_data);
}

std::string RemotePlayer::name_text() const { return pvp ? pname + "  [PvP]" : pname; }

// Without a level the guild is hidden too.
std::string RemotePlayer::level_text() const {
    if (level <= 0) return "";
    std::string t = "Lv." + std::to_string(level);
    const std::string guild = engine::json_str(info_data, "guild", "");
    if (!guild.empty()) t += "  <" + guild + ">";
    return t;
}

// The drawn position is kept, but the next move_to() finds no tile and jumps instead of walking
// from there.
void RemotePlayer::go_far() {
    queue_.clear();
    stepping_ = false;
    tile = {-999, -999};
    visible_ = false;
    if (outfit_) outfit_->set_state(dir_, false);
}

void RemotePlayer::place(engine::Cell t, const std::string& dir) {
    queue_.clear();
    stepping_ = false;
    tile = t;
    dir_ = dir;
    pos_ = foot(t);
    if (outfit_) outfit_->set_state(dir_, false);
}

void RemotePlayer::move_to(engine::Cell t, const std::string& dir, bool) {
    if (no_tile(t)) return;
    if (host_ == Host::server) {
        tile = t;
        pos_ = foot(t);
        return;
    }
    // The new tile is measured from the last queued one, because the figure itself may be several
    // steps behind. With no tile known, the distance 2 forces a jump.
    const engine::Cell ref = queue_.empty() ? tile : queue_.back().first;
    const int dist = no_tile(ref) ? 2 : std::abs(t.x - ref.x) + std::abs(t.y - ref.y);
    if (no_tile(tile) || dist > 1) {
        place(t, dir);
    } else if (dist == 0) {
        // A turn on the spot counts only when idle; during a walk the steps set the direction.
        if (queue_.empty() && !stepping_) {
            dir_ = dir;
            if (outfit_) outfit_->set_state(dir_, false);
        }
    } else {
        queue_.emplace_back(t, dir);
        if (queue_.size() > MAX_QUEUE) {
            // Copied first, because place() clears the queue it comes from. The seventh waiting
            // step triggers this jump.
            const auto newest = queue_.back();
            place(newest.first, newest.second);
        } else if (!stepping_) {
            next_step();
        }
    }
    visible_ = true;
}

void RemotePlayer::next_step() {
    if (queue_.empty()) {
        stepping_ = false;
        if (outfit_) outfit_->set_state(dir_, false);
        return;
    }
    const auto [t, dir] = queue_.front();
    queue_.pop_front();
    tile = t;
    dir_ = dir;
    if (outfit_) outfit_->set_state(dir_, true);
    from_ = pos_;
    to_ = foot(t);
    step_t_ = 0;
    // Counted after the pop: with two steps still waiting, this one takes 0.5 * 0.65 = 0.325 s.
    step_dur_ = queue_.size() >= 2 ? MOVE_TIME * CATCH_UP : MOVE_TIME;
    stepping_ = true;
}

// Unescaping goes before the cut, so an escaped sign counts as one character and cannot be split.
void RemotePlayer::say(const std::string& text) {
    // Chat texts arrive with markup escaped; the bubble shows them as typed.
    bubble_ = engine::utf8_prefix(engine::RichText::unescape(text), BUBBLE_CHARS);
    bubble_t_ = BUBBLE_TIME;
}

void RemotePlayer::play_attack() {
    if (outfit_) outfit_->play_attack();
}

void RemotePlayer::process(double dt, engine::Cell own_tile) {
    if (host_ == Host::server) return;
    if (stepping_) {
        step_t_ += dt;
        const double k = std::min(1.0, step_t_ / step_dur_);
        pos_ = from_ + (to_ - from_) * float(k);
        if (step_t_ >= step_dur_) {
            pos_ = to_;
            next_step();
        }
    }
    // The larger of the two axis distances decides: 16 and 3 tiles away is shown, 17 and 0 is
    // hidden. On a LAN the flag stays as move_to() or go_far() left it.
    if (host_ == Host::online && !no_tile(tile))
        visible_ = std::max(std::abs(tile.x - own_tile.x), std::abs(tile.y - own_tile.y)) <= AOI;
    if (bubble_t_ > 0) bubble_t_ = std::max(0.0, bubble_t_ - dt);
    if (outfit_) outfit_->process(dt);
}

double RemotePlayer::bar_part(double value, double max) {
    if (value < 0 || max <= 0) return 1;
    return std::clamp(value / max, 0.0, 1.0);
}

}  // namespace tavri
