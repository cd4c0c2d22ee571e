#pragma once

#include <array>
#include <cstddef>
#include <memory>

#include "core/character_records.hpp"

namespace tavri {

// A character's warehouse: TABS tabs of SLOTS cells, each tab held only from the moment
// something may be put in it. Most characters use one or two of the twenty tabs, and the
// server keeps a character for every player online: the empty ones would be 48 KB each.
// Reading a tab never made gives an empty one; writing makes it.
class WarehouseTabs {
public:
    static constexpr int TABS = 20;
    static constexpr int SLOTS = 100;
    using Tab = std::array<BagCell, SLOTS>;

    WarehouseTabs() = default;
    WarehouseTabs(const WarehouseTabs& other);
    WarehouseTabs& operator=(const WarehouseTabs& other);
    WarehouseTabs(WarehouseTabs&&) noexcept = default;
    WarehouseTabs& operator=(WarehouseTabs&&) noexcept = default;

    const Tab& operator[](size_t tab) const;
    Tab& operator[](size_t tab);  // made (empty) on first use
    // Every tab empty, none held.
    void clear();

    // Calls f(tab) for the tabs that were made; the others are empty.
    template <class F>
    void for_each_made(F&& f) {
        for (auto& t : tabs_)
            if (t) f(*t);
    }
    template <class F>
    void for_each_made(F&& f) const {
        for (const auto& t : tabs_)
            if (t) f(static_cast<const Tab&>(*t));
    }

    // All TABS tabs in order, a tab never made read as empty.
    class const_iterator {
    public:
        const_iterator(const WarehouseTabs* w, size_t at) : w_(w), at_(at) {}
        const Tab& operator*() const { return (*w_)[at_]; }
        const_iterator& operator++() {
            ++at_;
            return *this;
        }
        bool operator==(const const_iterator& o) const { return at_ == o.at_; }

    private:
        const WarehouseTabs* w_;
        size_t at_;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, TABS}; }

    // The same cells, whichever tabs were made.
    friend bool operator==(const WarehouseTabs& a, const WarehouseTabs& b);

private:
    std::array<std::unique_ptr<Tab>, TABS> tabs_;
};

}  // namespace tavri
