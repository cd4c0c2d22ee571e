#pragma once
// The roster's records in their packed form, each packed once for every change.
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/json.hpp"

namespace tavri {

// A player's record goes to many: into the roster of every newcomer near it and to every
// player who comes to see it, often hundreds in one frame at the start tile. Each is packed
// here once and the bytes shared until the record changes; whoever changes a record says so.
class PackedRecords {
public:
    using Json = engine::Json;

    // `record` packed, as `id`'s record was packed when it last changed; packed now if it
    // changed since. Holds until the next call for `id` or until `id` is forgotten.
    std::string_view of(int id, const Json& record);
    void changed(int id);
    void forget(int id) { packed_.erase(id); }
    void clear() { packed_.clear(); }

private:
    struct Packed {
        std::string bytes;
        bool fresh = false;
    };
    std::unordered_map<int, Packed> packed_;
};

}  // namespace tavri
