#include "core/save_migration.hpp"

#include <algorithm>
#include <array>

namespace tavri {
namespace {

// Old tier t of a renumbered material family: base for t = 1, then four variants per tier.
int64_t tiered(int64_t base, int64_t t) { return t == 1 ? base : base + 1 + 4 * (t - 2); }

constexpr std::array<int64_t, 8> OLD_UNLOCK = {1, 5, 10, 16, 23, 31, 40, 50};

}  // namespace

int64_t SaveMigration::convert_old_item_id(int64_t id) {
    if (id >= 305 && id <= 309) return 310 + (id - 305);
    if (id >= 310 && id <= 314) return 320 + (id - 310);
    if (id >= 315 && id <= 319) return 330 + (id - 315);
    if (id >= 330 && id <= 334) return tiered(400, id - 329);
    if (id >= 340 && id <= 344) return tiered(430, id - 339);
    if (id >= 350 && id <= 359) return tiered(460, (id - 350) / 2 + 1);
    if (id >= 360 && id <= 364) return tiered(490, id - 359);
    return id;
}

int64_t SaveMigration::migrate_gather_level(int64_t old) {
    size_t t = 0;  // index of the highest tier reached, at least the first
    for (size_t i = 0; i < OLD_UNLOCK.size(); ++i)
        if (old >= OLD_UNLOCK[i]) t = i;
    int64_t level = static_cast<int64_t>(t) * 100 + 1;
    if (t + 1 < OLD_UNLOCK.size()) {
        int64_t from = OLD_UNLOCK[t], to = OLD_UNLOCK[t + 1];
        int64_t step = old <= from ? 0 : std::min<int64_t>(old - from, to - from);
        level += std::clamp<int64_t>(100 * step / (to - from), 0, 99);
    }
    return level;
}

}  // namespace tavri
