/*
 * Keeps the newest MAX kill records in memory and in a file. The list is loaded on first use, each
 * new record rewrites the whole file, and the queries scan the list by name without regard to
 * case.
 */
#include "server/kill_log.hpp"

#include <optional>
#include <utility>

#include "core/saturating.hpp"
#include "engine/core/ascii_text.hpp"
#include "engine/core/files.hpp"
#include "engine/core/log.hpp"

namespace tavri {

using engine::Json;

namespace {

bool same_name(const Json& rec, std::string_view key, const std::string& lower) {
    return engine::ascii_lower(engine::json_str(rec, key, "")) == lower;
}

}  // namespace

const Json& KillLog::entries() {
    if (!loaded_) {
        loaded_ = true;
        std::optional<Json> j = engine::load_json_file(path_);
        list_ = j && j->is_array() ? std::move(*j) : Json::array();
        while (list_.size() > MAX) list_.erase(list_.begin());
    }
    return list_;
}

void KillLog::add(Json record) {
    // Loads first: a later load would otherwise replace the list and lose the new record.
    entries();
    list_.push_back(std::move(record));
    while (list_.size() > MAX) list_.erase(list_.begin());
    if (!engine::write_atomic(path_, engine::dump_compact(list_), engine::kModeOwnerOnly))
        engine::log_error("Gagal menulis " + path_);
}

Json KillLog::history(std::string_view name, size_t limit) {
    const std::string lower = engine::ascii_lower(name);
    Json out = Json::array();
    const Json& list = entries();
    // Walks from the newest record back; a limit of 0 gives an empty list.
    for (auto it = list.rbegin(); it != list.rend() && out.size() < limit; ++it)
        if (it->is_object() && (same_name(*it, "k", lower) || same_name(*it, "v", lower))) out.push_back(*it);
    return out;
}

// Counts only kills still in the list, and the sum saturates instead of overflowing.
int64_t KillLog::fame_of(std::string_view name) {
    const std::string lower = engine::ascii_lower(name);
    int64_t sum = 0;
    for (const auto& rec : entries())
        if (rec.is_object() && same_name(rec, "k", lower)) sum = sat_add(sum, engine::json_int(rec, "fame", 0));
    return sum;
}

}  // namespace tavri
