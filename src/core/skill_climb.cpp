#include "core/skill_climb.hpp"

#include "core/inventory.hpp"
#include "core/saturating.hpp"

namespace tavri {

std::string SkillClimb::add(Inventory& inv, std::string_view kind, int64_t gained, int64_t top, const Curve& xp_next,
                            const Announce& announce) {
    SkillProgress& skill = inv.gather[std::string(kind)];  // level 1, 0 xp when new
    int64_t lv = skill.lv;
    int64_t have = sat_add(skill.xp, gained);
    std::string text;
    while (lv < top) {
        const int64_t need = xp_next(lv);
        if (have < need) break;
        have -= need;
        ++lv;
        if (std::string t = announce(lv); !t.empty()) text = std::move(t);
    }
    if (lv >= top) have = 0;
    skill = SkillProgress{lv, have};
    return text;
}

}  // namespace tavri
