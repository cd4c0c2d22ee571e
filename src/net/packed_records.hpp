#pragma once
// The roster's records in their packed form, each packed once for every change.
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/json.hpp"

namespace tavri {

// A player's record goes to many: into the roster of every newcomer near it and to every
// player who comes to see it, often hundreds in one frame at the start tile. Each is packed
// here once and the bytes shared until the record changes; whoever changes a record says so.
// A step changes only where the record stands and faces, and a crowd stepping together
// brings hundreds of records into sight in one tick: after a step only those two values are
// packed again, between the bytes of the rest.
class PackedRecords {
public:
    using Json = engine::Json;

    // `record` packed, as `id`'s record was packed when it last changed; packed now if it
    // changed since. Holds until the next call for `id` or until `id` is forgotten.
    std::string_view of(int id, const Json& record);
    // Anything in `id`'s record may have changed.
    void changed(int id);
    // Only the values of "tile" and "dir" in `id`'s record changed, its keys did not.
    void moved(int id);
    void forget(int id) { packed_.erase(id); }
    void clear() { packed_.clear(); }

private:
    enum class State { stale, moved, fresh };
    // Where a value lies in the packed bytes.
    struct Span {
        size_t at = 0, size = 0;
        bool found = false;
    };
    struct Packed {
        std::string bytes;
        State state = State::stale;
        size_t keys = 0;  // of the object packed
        Span tile, dir;
    };
    static void pack(Packed& p, const Json& record);
    // The values of "tile" and "dir" packed again where they lie; false when the record's
    // keys no longer match what was packed.
    bool repack_place(Packed& p, const Json& record);

    std::unordered_map<int, Packed> packed_;
    std::string scratch_;
};

}  // namespace tavri
