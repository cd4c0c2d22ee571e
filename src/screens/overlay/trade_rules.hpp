#pragma once
// What the trade window works out without drawing: the server's offers read defensively,
// the own offer as it goes out, whether the partner's items would fit the bag (cells and
// weight), the texts of both offers, and the finished trade applied to the character with
// its summary line.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/json.hpp"

namespace tavri {

class Inventory;

class TradeRules {
public:
    // One row of an offer: [bag cell, item, count] and the durability of a worn item (-1 none).
    struct Entry {
        int cell = -1;
        int64_t item = 0, n = 0;
        int dur = -1;
    };
    // The own offer: bag cell -> count, in the order the cells were added.
    using Own = std::vector<std::pair<int, int64_t>>;

    // The rows of a TradeOffer's `items` (or of `gave` / `got`, which lack the cell: then
    // `with_cell` is false); rows that are not well formed are left out.
    static std::vector<Entry> entries(const engine::Json& list, bool with_cell = true);
    // The own offer from a TradeOffer of the server: cell -> count, cells inside the bag once.
    static Own own_from(const engine::Json& offer);
    // The list that goes out: [cell, the item now in the cell, count clamped to 1..held] for
    // every offered cell that is not empty.
    static engine::Json offer_items(const Inventory& inv, const Own& own);

    // A count field: the whole number typed, 1 when the text is none, clamped to 1..held
    // (1 when the cell is empty).
    static int64_t count_field(const std::string& text, int64_t held);
    // The gold field: the whole number typed, 0 when none, clamped to 0..gold.
    static int64_t gold_field(const std::string& text, int64_t gold);

    // Empty when the partner's items fit the bag once the own offer has left it; else why not.
    static std::string fits(const Inventory& inv, const Own& own, const std::vector<Entry>& theirs,
                            const std::string& partner);

    // "Kamu menerima / Kamu memberi" with the agreement line (markup).
    static std::string summary(const Inventory& inv, const Own& own, int64_t own_gold, const std::vector<Entry>& theirs,
                               int64_t their_gold, bool their_ok, const std::string& partner);

    // A finished trade: `gave` leaves the bag (the offered cells first), `got` enters it
    // (what finds no cell goes to `drop` with item, count and durability), gold changes by
    // gold_d, never below 0. Returns the line "Trade dengan %s selesai: %s.".
    static std::string apply_done(Inventory& inv, const Own& own, const engine::Json& done,
                                  const std::function<void(int64_t, int64_t, int)>& drop);
};

}  // namespace tavri
