#pragma once
// Gathering is the world's holder of the life skills: wood, ore, fish and hides. Its rule
// side (levels, experience, tools, harvest time and yield, fish, gems, books, zones) is
// static and inherited from GatheringRules, so callers anywhere write Gathering::rank_text
// without an instance; the world's resource nodes and harvesting build on it.
#include "activities/gathering_rules.hpp"

namespace tavri {

class Gathering : public GatheringRules {};

}  // namespace tavri
