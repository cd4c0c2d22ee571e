#pragma once
// A monotone priority queue over 64-bit keys (a radix heap): every key pushed must be at
// least the last one popped, which holds for A* with a consistent estimate. Pushing is
// constant time and a pop only sorts out the one bucket it needs, which is what makes
// grid searches fast: most steps keep the same key and go straight to the front bucket.
// Entries with equal keys come out last in, first out.
#include <bit>
#include <cstdint>
#include <vector>

namespace engine {

template <class Value>
class RadixQueue {
public:
    struct Entry {
        uint64_t key;
        Value value;
    };

    void clear() {
        for (auto& b : buckets_) b.clear();
        last_ = 0;
        size_ = 0;
    }
    bool empty() const { return size_ == 0; }
    size_t size() const { return size_; }
    uint64_t last() const { return last_; }

    // A key below the last popped one is raised to it (rounding noise in callers' keys).
    void push(uint64_t key, Value v) {
        if (key < last_) key = last_;
        buckets_[bucket_of(key)].push_back({key, v});
        ++size_;
    }

    // The entry with the smallest key; the queue must not be empty.
    Entry pop() {
        if (buckets_[0].empty()) {
            size_t i = 1;
            while (buckets_[i].empty()) ++i;
            auto& b = buckets_[i];
            uint64_t lo = b[0].key;
            for (const Entry& e : b)
                if (e.key < lo) lo = e.key;
            last_ = lo;
            // Every entry of bucket i lands in a lower bucket relative to the new minimum.
            for (const Entry& e : b) buckets_[bucket_of(e.key)].push_back(e);
            b.clear();
        }
        Entry e = buckets_[0].back();
        buckets_[0].pop_back();
        --size_;
        return e;
    }

private:
    size_t bucket_of(uint64_t key) const {
        const uint64_t diff = key ^ last_;
        return diff == 0 ? 0 : static_cast<size_t>(64 - std::countl_zero(diff));
    }

    std::vector<Entry> buckets_[65];
    uint64_t last_ = 0;
    size_t size_ = 0;
};

}  // namespace engine
