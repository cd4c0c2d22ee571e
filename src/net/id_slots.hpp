#pragma once
// Player id -> slot, for tables walked thousands of times a tick.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace tavri {

// Which slot each player id holds, in one flat array probed in line: a few thousand
// entries stay in the cache, where a hash map's nodes, spread over the heap, cost a miss
// each on every search of a tick.
class IdSlots {
public:
    std::optional<uint32_t> find(int id) const;
    // `id` must hold no slot yet.
    void put(int id, uint32_t slot);
    void erase(int id);
    void clear();
    size_t size() const { return used_; }

private:
    static constexpr uint32_t EMPTY = UINT32_MAX;
    struct Entry {
        int id = 0;
        uint32_t slot = EMPTY;
    };
    size_t home(int id) const;
    void grow();

    std::vector<Entry> table_;  // a power of two long, at most half full
    size_t used_ = 0;
    unsigned bits_ = 0;
};

}  // namespace tavri
