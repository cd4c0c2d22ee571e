#pragma once
// SaveMigration holds the conversions that bring old character records up to the current
// format: item ids renumbered in format 2, gathering levels moved to the 100-steps-per-tier
// scale in format 3.
#include <cstdint>

namespace tavri {

class SaveMigration {
public:
    // Item id of a bag or warehouse entry of a record older than format 2.
    static int64_t convert_old_item_id(int64_t old_id);
    // Gathering level of a record older than format 3.
    static int64_t migrate_gather_level(int64_t old_level);
};

}  // namespace tavri
