/*
 * Moves what a character's name holds into a Json parcel and back, putting every changed file into
 * the caller's FileStep. Both take() and give() copy the book and the guilds first, change those
 * in memory at once, and only note the lease changes in leases_. The caller then commits the step
 * and calls done() on success or undo() on failure. The touched flags are never reset, so one
 * object serves one take() or one give().
 */
#include "server/char_aside.hpp"

#include <charconv>

#include "engine/core/ascii_text.hpp"
#include "server/guilds.hpp"
#include "server/market.hpp"
#include "server/rule_context.hpp"
#include "server/server_world.hpp"

namespace tavri {

using engine::Json;

namespace {

// True only when the whole key is a number: "12" gives 12, while "12a" and an empty key are
// refused.
bool land_number(const std::string& key, int64_t& out) {
    auto r = std::from_chars(key.data(), key.data() + key.size(), out);
    return r.ec == std::errc() && r.ptr == key.data() + key.size();
}

}  // namespace

// The market is searched by the lower-case key_, the guilds and the leases by the name as it was
// given.
CharAside::CharAside(RuleContext& core, Market& market, Guilds& guilds, std::string name)
    : core_(core), market_(market), guilds_(guilds), name_(std::move(name)), key_(engine::ascii_lower(name_)) {}

void CharAside::take(FileStep& step) {
    // Copied before take_owner changes the live book, since undo() can only restore from this
    // copy.
    book_before_ = market_.book();
    if (Json m = market_.book_in_memory().take_owner(key_); !m.is_null()) {
        taken_["market"] = std::move(m);
        book_touched_ = true;
        step.write(market_.book_path(), market_.book().file_text());
    }
    guilds_before_ = guilds_.snapshot();
    if (Json g = guilds_.take_place(name_); !g.is_null()) {
        taken_["guild"] = std::move(g);
        guilds_touched_ = true;
        step.write(guilds_.path(), guilds_.file_text());
    }
    ServerWorld* w = core_.server_world();
    if (!w) return;
    Json owners = w->land_owners();
    if (!owners.is_object()) return;
    Json leases = Json::array();
    const int64_t now = core_.now();
    for (auto it = owners.begin(); it != owners.end(); ++it) {
        int64_t land = 0;
        const int64_t until = engine::json_int(it.value(), "until", 0);
        // Only a lease still running under exactly this name is taken; one ending at this very
        // second counts as run out.
        if (engine::json_str(it.value(), "owner", "") != name_ || until <= now || !land_number(it.key(), land)) continue;
        leases.push_back(Json{{"land", land}, {"until", until}});
        // An empty tenant with end 0 is what done() will hand the world for this land.
        leases_.emplace_back(land, "", 0);
        it.value() = Json{{"owner", ""}, {"until", 0}};
    }
    if (leases.empty()) return;
    if (auto file = w->lease_file(owners)) {
        taken_["leases"] = std::move(leases);
        step.write(std::move(file->first), std::move(file->second));
    } else {
        // Without a lease file to write, the leases stay out of taken_ too, so done() leaves the
        // world's tenants as they are.
        leases_.clear();
    }
}

void CharAside::give(const Json& aside, FileStep& step) {
    book_before_ = market_.book();
    if (const Json& m = engine::json_object(aside, "market"); !m.empty()) {
        market_.book_in_memory().give_owner(key_, m);
        book_touched_ = true;
        step.write(market_.book_path(), market_.book().file_text());
    }
    guilds_before_ = guilds_.snapshot();
    // A place that give_place refuses leaves the guild file out of the step and the guilds
    // unmarked for undo().
    if (const Json& g = engine::json_object(aside, "guild"); !g.empty() && guilds_.give_place(name_, g)) {
        guilds_touched_ = true;
        step.write(guilds_.path(), guilds_.file_text());
    }
    ServerWorld* w = core_.server_world();
    const Json& leases = engine::json_array(aside, "leases");
    if (!w || leases.empty()) return;
    Json owners = w->land_owners();
    if (!owners.is_object()) owners = Json::object();
    const int64_t now = core_.now();
    for (const Json& l : leases) {
        const int64_t land = engine::json_int(l, "land", 0);
        const int64_t until = engine::json_int(l, "until", 0);
        // A lease run out, or a land let to another since, stays as it is.
        if (until <= now || !w->land_owner(land).empty()) continue;
        owners[std::to_string(land)] = Json{{"owner", name_}, {"until", until}};
        leases_.emplace_back(land, name_, until);
    }
    if (leases_.empty()) return;
    if (auto file = w->lease_file(owners)) step.write(std::move(file->first), std::move(file->second));
    else leases_.clear();
}

void CharAside::done() {
    if (ServerWorld* w = core_.server_world())
        for (const auto& [land, tenant, until] : leases_) w->set_land_owner(land, tenant, until);
}

// Restores only the parts that were touched. The leases need no restoring: the world hears of them
// in done() alone, so dropping the list is enough.
void CharAside::undo() {
    if (book_touched_) market_.book_in_memory() = book_before_;
    if (guilds_touched_) guilds_.restore(guilds_before_);
    leases_.clear();
}

}  // namespace tavri
