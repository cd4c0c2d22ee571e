#include "server/pending_credits.hpp"

#include <algorithm>
#include <charconv>
#include <string>

#include "server/validator.hpp"

namespace tavri {

using engine::Json;

Json PendingCredits::of(int64_t gold, const std::map<int64_t, int64_t>& items) {
    Json list = Json::object();
    for (const auto& [id, n] : items)
        if (n > 0) list[std::to_string(id)] = n;
    return Json{{"gold", std::max<int64_t>(gold, 0)}, {"items", std::move(list)}};
}

void PendingCredits::read(const Json& rec, int64_t& gold, std::map<int64_t, int64_t>& items) {
    gold = 0;
    items.clear();
    const Json& c = engine::json_object(rec, KEY);
    if (auto g = c.find("gold"); g != c.end() && g->is_number_integer())
        gold = std::clamp<int64_t>(g->get<int64_t>(), 0, Validator::GOLD_MAX);
    const Json& list = engine::json_object(c, "items");
    for (auto it = list.begin(); it != list.end(); ++it) {
        int64_t id = 0;
        const std::string& key = it.key();
        auto r = std::from_chars(key.data(), key.data() + key.size(), id);
        if (r.ec != std::errc() || r.ptr != key.data() + key.size() || id <= 0 || !it->is_number_integer()) continue;
        if (const int64_t n = it->get<int64_t>(); n > 0) items[id] = n;
    }
}

}  // namespace tavri
