#include "net/packed_records.hpp"

namespace tavri {

std::string_view PackedRecords::of(int id, const Json& record) {
    Packed& p = packed_[id];
    if (!p.fresh) {
        // The buffer is kept: a walking player's record changes with every step.
        p.bytes.clear();
        Json::to_msgpack(record, p.bytes);
        p.fresh = true;
    }
    return p.bytes;
}

void PackedRecords::changed(int id) {
    if (const auto it = packed_.find(id); it != packed_.end()) it->second.fresh = false;
}

}  // namespace tavri
