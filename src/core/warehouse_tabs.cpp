/*
 * Copies, reads and compares tabs that are allocated on demand. Const access reads an unmade tab
 * from one shared static, while non-const access allocates it, so go through a const reference
 * when only reading.
 */
#include "core/warehouse_tabs.hpp"

namespace tavri {

namespace {
const WarehouseTabs::Tab& empty_tab() {
    static const WarehouseTabs::Tab empty{};
    return empty;
}
}  // namespace

WarehouseTabs::WarehouseTabs(const WarehouseTabs& other) { *this = other; }

WarehouseTabs& WarehouseTabs::operator=(const WarehouseTabs& other) {
    if (this == &other) return *this;
    // Copies the cells themselves, so the two warehouses share nothing afterwards.
    for (size_t i = 0; i < tabs_.size(); ++i)
        tabs_[i] = other.tabs_[i] ? std::make_unique<Tab>(*other.tabs_[i]) : nullptr;
    return *this;
}

const WarehouseTabs::Tab& WarehouseTabs::operator[](size_t tab) const {
    return tabs_.at(tab) ? *tabs_[tab] : empty_tab();
}

WarehouseTabs::Tab& WarehouseTabs::operator[](size_t tab) {
    std::unique_ptr<Tab>& t = tabs_.at(tab);
    if (!t) t = std::make_unique<Tab>();
    return *t;
}

void WarehouseTabs::clear() {
    for (auto& t : tabs_) t.reset();
}

bool operator==(const WarehouseTabs& a, const WarehouseTabs& b) {
    // Both sides are const, so comparing allocates no tabs.
    for (size_t i = 0; i < WarehouseTabs::TABS; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

}  // namespace tavri
