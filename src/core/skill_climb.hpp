#pragma once
// SkillClimb adds experience to one skill in a character's `gather` map (gathering kinds and
// crafting stations alike): levels rise while the experience covers the next step, the
// experience is cleared at the top level, and the text of the last level that has one is
// returned. The callers bring their own curve and texts.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tavri {

class Inventory;

class SkillClimb {
public:
    using Curve = std::function<int64_t(int64_t level)>;
    // Text for reaching a level, "" for a level that is not announced.
    using Announce = std::function<std::string(int64_t level)>;

    static std::string add(Inventory& inv, std::string_view kind, int64_t gained, int64_t top, const Curve& xp_next,
                           const Announce& announce);
};

}  // namespace tavri
