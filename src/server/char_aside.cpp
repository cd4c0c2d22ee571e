#include "server/char_aside.hpp"

#include <charconv>

#include "engine/core/ascii_text.hpp"
#include "server/server_core.hpp"
#include "server/server_world.hpp"

namespace tavri {

using engine::Json;

namespace {

bool land_number(const std::string& key, int64_t& out) {
    auto r = std::from_chars(key.data(), key.data() + key.size(), out);
    return r.ec == std::errc() && r.ptr == key.data() + key.size();
}

}  // namespace

CharAside::CharAside(ServerCore& core, std::string name)
    : core_(core), name_(std::move(name)), key_(engine::ascii_lower(name_)) {}

void CharAside::take(FileStep& step) {
    book_before_ = core_.market.book();
    if (Json m = core_.market.book_in_memory().take_owner(key_); !m.is_null()) {
        taken_["market"] = std::move(m);
        book_touched_ = true;
        step.write(core_.market.book_path(), core_.market.book().file_text());
    }
    guilds_before_ = core_.guilds.snapshot();
    if (Json g = core_.guilds.take_place(name_); !g.is_null()) {
        taken_["guild"] = std::move(g);
        guilds_touched_ = true;
        step.write(core_.guilds.path(), core_.guilds.file_text());
    }
    ServerWorld* w = core_.world;
    if (!w) return;
    Json owners = w->land_owners();
    if (!owners.is_object()) return;
    Json leases = Json::array();
    const int64_t now = core_.now();
    for (auto it = owners.begin(); it != owners.end(); ++it) {
        int64_t land = 0;
        const int64_t until = engine::json_int(it.value(), "until", 0);
        if (engine::json_str(it.value(), "owner", "") != name_ || until <= now || !land_number(it.key(), land)) continue;
        leases.push_back(Json{{"land", land}, {"until", until}});
        leases_.emplace_back(land, "", 0);
        it.value() = Json{{"owner", ""}, {"until", 0}};
    }
    if (leases.empty()) return;
    if (auto file = w->lease_file(owners)) {
        taken_["leases"] = std::move(leases);
        step.write(std::move(file->first), std::move(file->second));
    } else {
        leases_.clear();
    }
}

void CharAside::give(const Json& aside, FileStep& step) {
    book_before_ = core_.market.book();
    if (const Json& m = engine::json_object(aside, "market"); !m.empty()) {
        core_.market.book_in_memory().give_owner(key_, m);
        book_touched_ = true;
        step.write(core_.market.book_path(), core_.market.book().file_text());
    }
    guilds_before_ = core_.guilds.snapshot();
    if (const Json& g = engine::json_object(aside, "guild"); !g.empty() && core_.guilds.give_place(name_, g)) {
        guilds_touched_ = true;
        step.write(core_.guilds.path(), core_.guilds.file_text());
    }
    ServerWorld* w = core_.world;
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
    if (ServerWorld* w = core_.world)
        for (const auto& [land, tenant, until] : leases_) w->set_land_owner(land, tenant, until);
}

void CharAside::undo() {
    if (book_touched_) core_.market.book_in_memory() = book_before_;
    if (guilds_touched_) core_.guilds.restore(guilds_before_);
    leases_.clear();
}

}  // namespace tavri
