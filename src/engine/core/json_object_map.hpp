#pragma once
// The object storage of Json: keys in the order they were written, as a list of pairs.
// Small objects are searched from the front; once an object holds kIndexFrom keys, a
// hash table of positions finds a key at once, so a save with 2000 warehouse cells
// parses and reads in linear time. The table is only a cache over the list: it is
// dropped by every removal and rebuilt on the next search.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

template <class Key, class T, class IgnoredLess = std::less<Key>,
          class Allocator = std::allocator<std::pair<const Key, T>>>
struct JsonObjectMap : std::vector<std::pair<const Key, T>, Allocator> {
    static_assert(std::is_same_v<Key, std::string>, "JSON object keys are strings");

    using key_type = Key;
    using mapped_type = T;
    using Container = std::vector<std::pair<const Key, T>, Allocator>;
    using iterator = typename Container::iterator;
    using const_iterator = typename Container::const_iterator;
    using size_type = typename Container::size_type;
    using value_type = typename Container::value_type;
    using key_compare = std::equal_to<>;

    static constexpr size_t kIndexFrom = 16;

    JsonObjectMap() noexcept(noexcept(Container())) : Container{} {}
    explicit JsonObjectMap(const Allocator& alloc) noexcept(noexcept(Container(alloc))) : Container{alloc} {}
    template <class It>
    JsonObjectMap(It first, It last, const Allocator& alloc = Allocator()) : Container{first, last, alloc} {}
    JsonObjectMap(std::initializer_list<value_type> init, const Allocator& alloc = Allocator()) : Container{init, alloc} {}

    template <class K>
    std::pair<iterator, bool> emplace(K&& key, T&& t) {
        const size_t at = locate(view(key));
        if (at < this->size()) return {this->begin() + static_cast<std::ptrdiff_t>(at), false};
        make_room();
        Container::emplace_back(std::forward<K>(key), std::forward<T>(t));
        appended();
        return {std::prev(this->end()), true};
    }

    template <class K>
    T& operator[](K&& key) {
        return emplace(std::forward<K>(key), T{}).first->second;
    }
    template <class K>
    const T& operator[](K&& key) const {
        return at(std::forward<K>(key));
    }

    template <class K>
    T& at(const K& key) {
        const size_t i = locate(view(key));
        if (i >= this->size()) throw std::out_of_range("key not found");
        return Container::operator[](i).second;
    }
    template <class K>
    const T& at(const K& key) const {
        const size_t i = locate(view(key));
        if (i >= this->size()) throw std::out_of_range("key not found");
        return Container::operator[](i).second;
    }

    template <class K>
    size_type count(const K& key) const {
        return locate(view(key)) < this->size() ? 1 : 0;
    }

    template <class K>
    iterator find(const K& key) {
        return this->begin() + static_cast<std::ptrdiff_t>(locate(view(key)));
    }
    template <class K>
    const_iterator find(const K& key) const {
        return this->begin() + static_cast<std::ptrdiff_t>(locate(view(key)));
    }

    template <class K, std::enable_if_t<!std::is_convertible_v<const K&, const_iterator>, int> = 0>
    size_type erase(const K& key) {
        const size_t i = locate(view(key));
        if (i >= this->size()) return 0;
        erase(this->begin() + static_cast<std::ptrdiff_t>(i));
        return 1;
    }
    iterator erase(iterator pos) { return erase(pos, std::next(pos)); }
    iterator erase(iterator first, iterator last) {
        if (first == last) return first;
        const auto gone = std::distance(first, last);
        const auto offset = std::distance(Container::begin(), first);
        // The keys are const, so the tail is rebuilt in place rather than assigned.
        for (auto it = first; std::next(it, gone) != Container::end(); ++it) {
            it->~value_type();
            new (&*it) value_type{std::move(*std::next(it, gone))};
        }
        Container::resize(this->size() - static_cast<size_type>(gone));
        slots_.clear();
        return Container::begin() + offset;
    }

    void clear() noexcept {
        Container::clear();
        slots_.clear();
    }

    std::pair<iterator, bool> insert(value_type&& value) { return emplace(value.first, std::move(value.second)); }
    std::pair<iterator, bool> insert(const value_type& value) {
        const size_t at = locate(view(value.first));
        if (at < this->size()) return {this->begin() + static_cast<std::ptrdiff_t>(at), false};
        make_room();
        Container::push_back(value);
        appended();
        return {std::prev(this->end()), true};
    }
    template <typename InputIt,
              typename = std::enable_if_t<std::is_convertible_v<typename std::iterator_traits<InputIt>::iterator_category,
                                                                std::input_iterator_tag>>>
    void insert(InputIt first, InputIt last) {
        for (auto it = first; it != last; ++it) insert(*it);
    }

private:
    template <class K>
    static std::string_view view(const K& key) {
        return std::string_view(key);
    }
    static size_t hash(std::string_view key) { return std::hash<std::string_view>{}(key); }

    // The position of `key`, or size() when it is absent.
    size_t locate(std::string_view key) const {
        const size_t n = this->size();
        if (n < kIndexFrom) {
            for (size_t i = 0; i < n; ++i)
                if (Container::operator[](i).first == key) return i;
            return n;
        }
        // Anything that grew or shrank the list past this class leaves the table stale.
        if (slots_.empty() || indexed_ != n) rebuild();
        const size_t mask = slots_.size() - 1;
        for (size_t s = hash(key) & mask;; s = (s + 1) & mask) {
            const uint32_t p = slots_[s];
            if (p == 0) return n;
            if (Container::operator[](p - 1).first == key) return p - 1;
        }
    }

    void rebuild() const {
        size_t cap = 32;
        while (cap < this->size() * 2) cap *= 2;
        slots_.assign(cap, 0);
        indexed_ = 0;
        for (size_t i = 0; i < this->size(); ++i) place(i);
    }

    void place(size_t i) const {
        const size_t mask = slots_.size() - 1;
        size_t s = hash(Container::operator[](i).first) & mask;
        while (slots_[s] != 0) s = (s + 1) & mask;
        slots_[s] = static_cast<uint32_t>(i + 1);
        indexed_ = i + 1;
    }

    // A full list is moved into a bigger one by hand. Left to itself the vector would copy
    // every pair, values and all, since a pair with a const key has no move that cannot
    // throw: each growth of an object would copy all it holds (a whole warehouse, when the
    // save object itself grows). Here only the keys are copied; the positions stay.
    void make_room() {
        if (this->size() < this->capacity()) return;
        Container bigger(this->get_allocator());
        bigger.reserve(this->empty() ? 4 : this->size() * 2);
        for (auto& pair : static_cast<Container&>(*this)) bigger.emplace_back(std::move(pair));
        Container::swap(bigger);
    }

    // The last pair is new: the table takes it while it is in step, else waits for a rebuild.
    void appended() {
        const size_t i = this->size() - 1;
        if (slots_.empty() || indexed_ != i) return;
        if ((i + 1) * 2 > slots_.size()) {
            rebuild();
            return;
        }
        place(i);
    }

    // Position + 1 per slot, 0 for an empty one; a power of two long, at most half full.
    mutable std::vector<uint32_t> slots_;
    mutable size_t indexed_ = 0;  // the list length the table was made for
};

}  // namespace engine
