#pragma once
// The rules of the warehouse window without its pixels: the tab shown (remembered for the
// whole program), which tabs the account has open, the selected bag or warehouse cell,
// moving 1, 10 or all of it either way, the two-press purchase of the next tab, and the
// texts the window shows. Where a stack lands is Inventory's rule; every move saves.
#include <cstdint>
#include <string>

#include "core/inventory.hpp"
#include "screens/modal/modal_frame.hpp"

namespace tavri {

class WarehouseRules {
public:
    // Sounds an action asks for; 0 none, FAILED the refusal effect.
    static constexpr int SOUND_WITHDRAWN = 13, SOUND_DEPOSITED = 14, SOUND_FAILED = ModalFrame::SOUND_FAILED;
    enum class Side { none, bag, wh };
    // What a press of the buy button asks for next.
    enum class BuyStep { asked, buy };

    explicit WarehouseRules(Inventory& inv) : inv_(inv) {}

    // Clears the selection and shows the tab of the last visit.
    void open();
    // Remembers the shown tab for the next opening.
    void close();

    int tab() const { return tab_; }
    int open_tabs() const;
    bool locked(int tab) const { return tab >= open_tabs(); }
    bool tab_locked() const { return locked(tab_); }
    // False when `t` is the shown tab (or out of range).
    bool select_tab(int t);

    // False for an empty cell, which cannot be chosen.
    bool select(Side side, int cell);
    Side selected_side() const { return side_; }
    int selected_cell() const { return cell_; }
    // The selected entry, null when none.
    const BagCell* selected_entry() const;

    // "Pindah 1" (1), "Pindah 10" (10), "Pindah semua" (0). Returns the sound.
    int move(int64_t n);
    // Selects the cell and moves all of it; nothing for an empty cell.
    int double_tap(Side side, int cell);

    bool confirming() const { return confirm_; }
    // The first press asks, the second buys (the caller does the purchase).
    BuyStep press_buy();
    // A purchase's answer becomes the notice; the sound it asks for.
    int bought(bool ok, const std::string& msg);
    // A notice replaces the information text until the next change.
    void set_notice(std::string text) { notice_ = std::move(text); }

    std::string title_text() const;
    std::string buy_text() const;
    std::string info_text() const;
    // Whether a tab holds anything, for the colour of its number.
    bool tab_filled(int t) const { return inv_.wh_used(t) > 0; }

    static int last_tab() { return last_tab_; }
    static void set_last_tab(int t) { last_tab_ = t; }

private:
    void clear_selection();

    static inline int last_tab_ = 0;
    Inventory& inv_;
    int tab_ = 0;
    Side side_ = Side::none;
    int cell_ = -1;
    bool confirm_ = false;
    std::string notice_;
};

}  // namespace tavri
