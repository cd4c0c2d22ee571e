/*
 * Keeps one target at a time, either a monster or a player, and derives the name, bar share and
 * text from it. Both show calls pass through start(), which restarts the timer and bumps the
 * generation only for a different target. tick() checks in a fixed order: whether the target is
 * gone, whether it is dead, whether time has run out, and only then reads new values.
 */
#include "screens/hud/target_panel_rules.hpp"

#include <algorithm>

#include "engine/core/format.hpp"
#include "engine/core/json.hpp"
#include "world/monster.hpp"

namespace tavri {

namespace {

std::string hp_pair(double hp, double hp_max) {
    // Whole numbers cut toward zero; a monster hit below 0 reads 0.
    return engine::format("%d / %d", {int64_t(std::max(hp, 0.0)), int64_t(hp_max)});
}

// Divides by the maximum, so callers must pass one above 0; the clamp keeps overhealed or negative
// values within 0 to 100.
double share(double hp, double of) { return std::clamp(hp / of * 100, 0.0, 100.0); }

}  // namespace

bool TargetPanelRules::start(engine::Node* n, int peer, Kind k) {
    // Reset before the comparison, so naming the same target again prolongs its display although
    // false is returned.
    timer_ = 0;
    if (kind_ == k && shown_.get() == n && peer_ == peer) return false;
    kind_ = k;
    shown_ = engine::NodeRef(n);
    peer_ = peer;
    ++generation_;
    return true;
}

bool TargetPanelRules::show_monster(Monster* m) {
    if (!m || m->is_queued_for_deletion()) return false;
    if (!start(m, 0, Kind::monster)) return false;
    const std::string n = engine::json_str(m->def, "name", "");
    name_ = n.empty() ? "?" : n;
    name_color_ = MONSTER_NAME;
    update_values();
    return true;
}

bool TargetPanelRules::show_player(int peer, const std::shared_ptr<const TargetAvatars>& avatars) {
    const std::optional<TargetAvatars::Player> r = avatars ? avatars->player(peer) : std::nullopt;
    if (!r) return false;
    // Stored before start() can return early, so a repeated call still switches to the table
    // given, and update_values() below already reads through it.
    avatars_ = avatars;
    if (!start(nullptr, peer, Kind::player)) return false;
    const std::string level = r->level > 0 ? engine::format("  Lv.%d", {r->level}) : "";
    name_ = r->pname + level;
    name_color_ = r->pvp ? PVP_NAME : PLAYER_NAME;
    update_values();
    return true;
}

void TargetPanelRules::clear() {
    // With the kind reset, showing the same target later counts as a different one and the view is
    // rebuilt.
    kind_ = Kind::none;
    shown_ = {};
    peer_ = 0;
    timer_ = 0;
}

Monster* TargetPanelRules::monster() const { return kind_ == Kind::monster ? shown_.as<Monster>() : nullptr; }

std::optional<TargetAvatars::Player> TargetPanelRules::player() const {
    if (kind_ != Kind::player) return std::nullopt;
    const std::shared_ptr<const TargetAvatars> table = avatars_.lock();
    return table ? table->player(peer_) : std::nullopt;
}

void TargetPanelRules::tick(double dt) {
    if (!shown()) return;
    const bool gone = kind_ == Kind::player ? !player() : !shown_ || shown_->is_queued_for_deletion();
    if (gone) return clear();
    // Lifts the timer to at least 5 of the 6 seconds. A monster dying at 2 s disappears one second
    // later, and one dying at 5.5 s after half a second; repeating this each frame does not hold
    // the timer back.
    if (Monster* m = monster(); m && m->dead()) timer_ = std::max(timer_, HIDE_AFTER - 1);
    timer_ += dt;
    if (timer_ >= HIDE_AFTER) return clear();
    update_values();
}

void TargetPanelRules::update_values() {
    if (Monster* m = monster()) {
        bar_ = share(m->hp, std::max(m->hp_max, 1.0));
        hp_text_ = hp_pair(m->hp, m->hp_max);
    } else if (const auto r = player()) {
        if (r->hp_max > 0) {
            bar_ = share(r->hp, r->hp_max);
            hp_text_ = hp_pair(r->hp, r->hp_max);
        } else {
            // Until the server has sent a maximum there is nothing to divide by, so the bar is
            // full and the text is a question mark.
            bar_ = 100;
            hp_text_.assign(1, '?');
        }
    }
}

const char* TargetPanelRules::bar_fill() const {
    return kind_ == Kind::player ? "statusbar_health_125" : "statusbar_monster_125";
}

// The 20 is room beside the name: 50 gives 70 and is raised to 111, 150 gives 170, and 300 is held
// at 244.2.
float TargetPanelRules::box_width(float name_width) { return std::clamp(name_width + 20, BOX_W, MAX_BOX_W); }

}  // namespace tavri
