#pragma once
// A small map from text keys that keeps insertion order, for records whose order the
// game shows (quests are listed in the order they were taken). Linear lookup: the maps
// it holds have tens of entries.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavri {

template <class V>
class OrderedMap {
public:
    using value_type = std::pair<std::string, V>;
    using iterator = typename std::vector<value_type>::iterator;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    iterator begin() { return items_.begin(); }
    iterator end() { return items_.end(); }
    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }
    size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    void clear() { items_.clear(); }

    iterator find(std::string_view key) {
        for (auto it = items_.begin(); it != items_.end(); ++it)
            if (it->first == key) return it;
        return items_.end();
    }
    const_iterator find(std::string_view key) const {
        for (auto it = items_.begin(); it != items_.end(); ++it)
            if (it->first == key) return it;
        return items_.end();
    }
    bool contains(std::string_view key) const { return find(key) != end(); }
    const V* get(std::string_view key) const {
        auto it = find(key);
        return it == end() ? nullptr : &it->second;
    }
    V* get(std::string_view key) {
        auto it = find(key);
        return it == end() ? nullptr : &it->second;
    }
    // Inserts a default value at the end when the key is new.
    V& operator[](std::string_view key) {
        auto it = find(key);
        if (it != end()) return it->second;
        items_.emplace_back(std::string(key), V{});
        return items_.back().second;
    }
    bool erase(std::string_view key) {
        auto it = find(key);
        if (it == end()) return false;
        items_.erase(it);
        return true;
    }

private:
    std::vector<value_type> items_;
};

}  // namespace tavri
