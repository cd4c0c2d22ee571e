/*
 * Keeps the state behind the warehouse window: shown tab, selected cell, purchase confirmation and
 * notice. Selecting comes first, and moving then acts on whatever is selected, passing the
 * transfer to Inventory and judging the result by how many items really moved. The text functions
 * only read this state, so the caller has to fetch them again after a change. The last tab is
 * static and therefore shared by all instances.
 */
#include "screens/modal/warehouse_rules.hpp"

#include <algorithm>

#include "core/items.hpp"
#include "core/premium.hpp"
#include "engine/core/format.hpp"

namespace tavri {

void WarehouseRules::open() {
    // set_last_tab() stores its value unchecked, and tab_ indexes wh_tabs directly, so the range
    // is enforced here.
    tab_ = std::clamp(last_tab_, 0, Inventory::WH_TABS - 1);
    clear_selection();
    notice_.clear();
}

void WarehouseRules::close() { last_tab_ = tab_; }

int WarehouseRules::open_tabs() const { return Premium::wh_open_tabs(); }

bool WarehouseRules::select_tab(int t) {
    if (t == tab_ || t < 0 || t >= Inventory::WH_TABS) return false;
    tab_ = t;
    last_tab_ = t;
    // A pending purchase question is dropped when the tab changes, so the next press asks again.
    confirm_ = false;
    // A warehouse cell number would point at a different stack in the new tab. A bag selection
    // stays, which lets the player pick an item first and its target tab afterwards.
    if (side_ == Side::wh) clear_selection();
    notice_.clear();
    return true;
}

bool WarehouseRules::select(Side side, int cell) {
    // Side::none fails both tests, so it is refused like a cell out of range.
    const bool in_range = side == Side::bag ? cell >= 0 && cell < Inventory::BAG_SIZE
                                            : side == Side::wh && cell >= 0 && cell < Inventory::WH_SLOTS;
    if (!in_range) return false;
    const BagCell& c = side == Side::bag ? inv_.bag[static_cast<size_t>(cell)]
                                         : inv_.wh_tabs[static_cast<size_t>(tab_)][static_cast<size_t>(cell)];
    // A refused cell leaves the earlier selection and notice as they were.
    if (!c) return false;
    side_ = side;
    cell_ = cell;
    notice_.clear();
    return true;
}

// Points into the live inventory, not at a copy. The pointer can be non-null while the cell itself
// has become empty, so readers test both.
const BagCell* WarehouseRules::selected_entry() const {
    if (side_ == Side::bag) return &inv_.bag[static_cast<size_t>(cell_)];
    if (side_ == Side::wh) return &inv_.wh_tabs[static_cast<size_t>(tab_)][static_cast<size_t>(cell_)];
    return nullptr;
}

void WarehouseRules::clear_selection() {
    side_ = Side::none;
    cell_ = -1;
}

int WarehouseRules::move(int64_t n) {
    const BagCell* entry = selected_entry();
    if (!entry || !*entry) return 0;
    const int64_t count = (*entry)->n;
    // Zero or less means the whole stack, and larger requests are capped: asking for 10 from a
    // stack of 4 moves 4.
    const int64_t want = n <= 0 ? count : std::min(n, count);
    int sound = SOUND_FAILED;
    if (side_ == Side::bag) {
        // Only deposits are refused on a locked tab; stacks already lying there can still be
        // withdrawn.
        if (tab_locked()) {
            notice_ = engine::format("Tab %d masih terkunci. Buka tab ini dengan platinum, atau pilih tab 1-%d.",
                                     {int64_t{tab_ + 1}, int64_t{open_tabs()}});
            return SOUND_FAILED;
        }
        const int64_t moved = inv_.wh_deposit(cell_, want, tab_);
        if (moved > 0) sound = SOUND_DEPOSITED;
        // A partial move is a success and a shortage at once: if 6 of 10 fit, the deposit sound
        // plays and the notice says the tab is full.
        if (moved < want)
            notice_ = engine::format("Tab %d penuh (maks %d slot). Pilih tab lain.",
                                     {int64_t{tab_ + 1}, int64_t{Inventory::WH_SLOTS}});
        else
            notice_.clear();
    } else {
        const int64_t moved = inv_.wh_withdraw(tab_, cell_, want);
        if (moved > 0) sound = SOUND_WITHDRAWN;
        if (moved < want)
            notice_ = inv_.full_text();
        else
            notice_.clear();
    }
    // A stack with items left stays selected, so the same button can be pressed repeatedly; an
    // emptied cell loses the selection.
    if (!*selected_entry()) clear_selection();
    return sound;
}

int WarehouseRules::double_tap(Side side, int cell) {
    if (!select(side, cell)) return 0;
    return move(0);
}

WarehouseRules::BuyStep WarehouseRules::press_buy() {
    // Works as a toggle: the first press turns it on and asks, the second turns it off and buys,
    // and a third would ask again.
    confirm_ = !confirm_;
    return confirm_ ? BuyStep::asked : BuyStep::buy;
}

int WarehouseRules::bought(bool ok, const std::string& msg) {
    notice_ = msg;
    return ok ? SOUND_WITHDRAWN : SOUND_FAILED;
}

std::string WarehouseRules::title_text() const {
    return engine::format("Gudang  -  Tab %d / %d   (%d / %d slot)%s",
                          {int64_t{tab_ + 1}, int64_t{Inventory::WH_TABS}, int64_t{inv_.wh_used(tab_)},
                           int64_t{Inventory::WH_SLOTS}, std::string(tab_locked() ? "   TERKUNCI" : "")});
}

std::string WarehouseRules::buy_text() const {
    // Tabs open in order, so the offer is for the first locked tab, not the shown one: with 4 open
    // and tab 9 shown, it names tab 5.
    const int64_t next = open_tabs() + 1;
    if (confirm_)
        return engine::format("Yakin? Ketuk lagi untuk membuka Tab %d (%d platinum)", {next, Premium::wh_tab_price()});
    return engine::format("Buka Tab %d  -  %d platinum   (punya %d)",
                          {next, Premium::wh_tab_price(), Premium::platinum()});
}

std::string WarehouseRules::info_text() const {
    // A notice comes first, then the hint for no selection, then the details of the selected
    // stack.
    if (!notice_.empty()) return notice_;
    const BagCell* e = selected_entry();
    if (!e || !*e) {
        if (tab_locked())
            return engine::format("Tab %d terkunci. Gratis: tab 1-%d. Tab berikutnya dibuka berurutan dengan platinum "
                                  "(berlaku untuk semua karakter di akunmu).",
                                  {int64_t{tab_ + 1}, int64_t{Premium::wh_free_tabs()}});
        return "Ketuk item untuk memilih, lalu pilih jumlah yang dipindah (ketuk dua kali = pindah semua).";
    }
    const int64_t id = (*e)->id;
    const std::string way =
        side_ == Side::bag ? engine::format("Ransel -> Gudang (tab %d)", {int64_t{tab_ + 1}}) : "Gudang -> Ransel";
    return engine::format("%s  x%d\nRansel: %d  |  Gudang (semua tab): %d\n%s",
                          {Items::instance().item_name(id), int64_t{(*e)->n}, inv_.bag_count(id),
                           inv_.warehouse_count(id), way});
}

}  // namespace tavri
