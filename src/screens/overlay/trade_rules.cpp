/*
 * Turns trade messages and typed fields into bounded values, and applies a finished trade to the
 * inventory. Server rows pass through entries(), which drops malformed ones, so the later steps
 * work with positive items and counts. An own offer stores cells and counts but no item ids;
 * whatever lies in the cell is looked up in the bag at the time of use. Only apply_done changes
 * the inventory; the fit check works on a copy of the bag.
 */
#include "screens/overlay/trade_rules.hpp"

#include <algorithm>
#include <array>

#include "core/bag_fit.hpp"
#include "core/inventory.hpp"
#include "core/items.hpp"
#include "core/saturating.hpp"
#include "engine/core/format.hpp"
#include "engine/ui/rich_text.hpp"

namespace tavri {

namespace {

// Upper bound for a count read from the server; it still fits a 32-bit int.
constexpr int64_t COUNT_CAP = 1'000'000'000;

std::string joined(const std::vector<std::string>& parts, const char* sep) {
    std::string out;
    for (const std::string& p : parts) out += (out.empty() ? "" : sep) + p;
    return out;
}

std::string piece(int64_t item, int64_t n) {
    return engine::format("%s x%d", {Items::instance().item_name(item), n});
}

// Only the digits 0 to 9 pass, so a sign, a space, a decimal point or an empty text makes the
// callers use their default.
bool is_whole(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Expects text that passed is_whole. Saturating arithmetic keeps a very long run of digits from
// overflowing, and the caller's clamp then brings it down to what is held.
int64_t whole(const std::string& text) {
    int64_t v = 0;
    for (char c : text) v = sat_add(sat_mul(v, 10), c - '0');
    return v;
}

}  // namespace

std::vector<TradeRules::Entry> TradeRules::entries(const engine::Json& list, bool with_cell) {
    std::vector<Entry> out;
    if (!list.is_array()) return out;
    // Rows may be longer than this minimum; the element after it, when numeric, is the durability.
    const size_t need = with_cell ? 3 : 2;
    for (const engine::Json& v : list) {
        if (!v.is_array() || v.size() < need) continue;
        bool numbers = true;
        for (size_t i = 0; i < need; ++i) numbers = numbers && v[i].is_number();
        if (!numbers) continue;
        Entry e;
        // The running index lets both row shapes share the code below: the item is at 1 when a
        // cell comes first, at 0 otherwise.
        size_t at = 0;
        if (with_cell) {
            const int64_t cell = engine::to_int(v[at++], -1);
            if (cell < 0 || cell >= Inventory::BAG_SIZE) continue;
            e.cell = static_cast<int>(cell);
        }
        e.item = engine::to_int(v[at++], 0);
        // A negative count becomes 0 here and the row is dropped below.
        e.n = std::clamp<int64_t>(engine::to_int(v[at++], 0), 0, COUNT_CAP);
        if (v.size() > at && v[at].is_number()) e.dur = clamp_to_int(engine::to_int(v[at], -1), -1, Inventory::DUR_MAX);
        if (e.item <= 0 || e.n <= 0) continue;
        out.push_back(e);
    }
    return out;
}

TradeRules::Own TradeRules::own_from(const engine::Json& offer) {
    Own own;
    for (const Entry& e : entries(engine::json_array(offer, "items"))) {
        // The first row for a cell wins: [3, 10, 5] followed by [3, 10, 2] leaves cell 3 with a
        // count of 5.
        if (std::any_of(own.begin(), own.end(), [&](const auto& c) { return c.first == e.cell; })) continue;
        own.emplace_back(e.cell, e.n);
    }
    return own;
}

engine::Json TradeRules::offer_items(const Inventory& inv, const Own& own) {
    engine::Json out = engine::Json::array();
    for (const auto& [cell, n] : own) {
        if (cell < 0 || cell >= Inventory::BAG_SIZE) continue;
        const BagCell& c = inv.bag[static_cast<size_t>(cell)];
        // Besides skipping empty cells, this keeps the clamp below valid, since its upper bound
        // must not be under 1.
        if (!c || c->n <= 0) continue;
        out.push_back(engine::Json::array({cell, c->id, std::clamp<int64_t>(n, 1, c->n)}));
    }
    return out;
}

int64_t TradeRules::count_field(const std::string& text, int64_t held) {
    const int64_t v = is_whole(text) ? whole(text) : 1;
    // With 5 held, "12" gives 5, while "0" and "abc" give 1. The inner max keeps the upper bound
    // from falling below the lower one when nothing is held.
    return std::clamp<int64_t>(v, 1, std::max<int64_t>(1, held));
}

int64_t TradeRules::gold_field(const std::string& text, int64_t gold) {
    const int64_t v = is_whole(text) ? whole(text) : 0;
    return std::clamp<int64_t>(v, 0, std::max<int64_t>(0, gold));
}

std::string TradeRules::fits(const Inventory& inv, const Own& own, const std::vector<Entry>& theirs,
                             const std::string& partner) {
    if (theirs.empty()) return "";
    // The own offer is taken out of this copy first, because the cells and weight it frees count
    // towards the room for the partner's goods.
    BagFit::Bag bag = inv.bag;
    for (const auto& [cell, offered] : own) {
        if (cell < 0 || cell >= Inventory::BAG_SIZE) continue;
        BagCell& c = bag[static_cast<size_t>(cell)];
        if (!c) continue;
        // Offering 3 out of 5 leaves 2, so the cell stays occupied; only a cell that reaches zero
        // is freed.
        c->n -= static_cast<int>(std::min<int64_t>(offered, c->n));
        if (c->n <= 0) c.reset();
    }
    std::vector<BagGoods> goods;
    for (const Entry& e : theirs) goods.push_back({e.item, e.n, e.dur});
    switch (BagFit::receive(bag, inv.equip, goods)) {
    case BagFit::Fit::fits: return "";
    case BagFit::Fit::full:
        return engine::format("Inventorimu penuh! Kosongkan slot tas dulu untuk menerima barang dari %s.",
                              {partner.empty() ? "pemain lain" : partner});
    case BagFit::Fit::too_heavy:
        return engine::format("Barang terlalu berat! Kapasitasmu %d kg.", {trunc_to_i64(inv.capacity())});
    }
    return "";
}

std::string TradeRules::summary(const Inventory& inv, const Own& own, int64_t own_gold,
                                const std::vector<Entry>& theirs, int64_t their_gold, bool their_ok,
                                const std::string& partner) {
    std::vector<std::string> got, gave;
    for (const Entry& e : theirs) got.push_back(piece(e.item, e.n));
    if (their_gold > 0) got.push_back(engine::format("%d emas", {their_gold}));
    for (const auto& [cell, n] : own) {
        if (cell < 0 || cell >= Inventory::BAG_SIZE) continue;
        const BagCell& c = inv.bag[static_cast<size_t>(cell)];
        // Clamped in the same way as in offer_items, so the text shows the count that would be
        // sent.
        if (c && c->n > 0) gave.push_back(piece(c->id, std::clamp<int64_t>(n, 1, c->n)));
    }
    if (own_gold > 0) gave.push_back(engine::format("%d emas", {own_gold}));
    // The result is markup, so the partner's name and the item lists are escaped before they are
    // put in; otherwise brackets in them could be read as tags.
    const std::string who = engine::RichText::escape(partner);
    const std::string state = their_ok ? engine::format("[color=#7dff8a]%s sudah SETUJU.[/color]", {who})
                                       : engine::format("[color=#9a9080]Menunggu %s setuju...[/color]", {who});
    auto part = [](const std::vector<std::string>& v) {
        return v.empty() ? std::string("-") : engine::RichText::escape(joined(v, ", "));
    };
    return engine::format("[color=#7dff8a]Kamu menerima:[/color] %s\n[color=#ff9a80]Kamu memberi:[/color] %s\n\n%s",
                          {part(got), part(gave), state});
}

// What was given leaves before what was got is added, so that emptied cells can take the new
// items. Gold follows, and the revision is handed over last.
std::string TradeRules::apply_done(Inventory& inv, const Own& own, const engine::Json& done,
                                   const std::function<void(int64_t, int64_t, int)>& drop) {
    std::vector<std::string> gave_notes, got_notes;
    for (const Entry& e : entries(engine::json_array(done, "gave"), false)) {
        int64_t left = e.n;
        // Takes as much of this row's item as the cell holds and carries the rest in `left`, so
        // later calls continue where this one stopped. Cells with another item are not touched.
        auto take = [&](BagCell& c) {
            if (left <= 0 || !c || c->id != e.item) return;
            const int64_t k = std::min<int64_t>(left, c->n);
            c->n -= static_cast<int>(k);
            left -= k;
            if (c->n <= 0) c.reset();
        };
        // If 5 were given and the offered cell now holds 3, those 3 go first and the sweep over
        // the whole bag takes the other 2 from cells with the same item.
        for (const auto& [cell, n] : own)
            if (cell >= 0 && cell < Inventory::BAG_SIZE) take(inv.bag[static_cast<size_t>(cell)]);
        for (BagCell& c : inv.bag) take(c);
        gave_notes.push_back(piece(e.item, e.n));
    }
    for (const Entry& e : entries(engine::json_array(done, "got"), false)) {
        // An item id that the item table does not know is neither added nor named in the summary.
        if (!Items::instance().exists(e.item)) continue;
        // Returns the part that found no room. The note below still names the full count,
        // including what went to `drop`.
        const int64_t left = inv.add_item(e.item, e.n, true, e.dur);
        if (left > 0 && drop) drop(e.item, left, e.dur);
        got_notes.push_back(piece(e.item, e.n));
    }
    const int64_t gold_d = engine::json_int(done, "gold_d", 0);
    // A change of -150 on 100 gold ends at 0, and the saturating sum keeps a huge gain from
    // wrapping round to a negative amount.
    inv.gold = std::max<int64_t>(0, sat_add(inv.gold, gold_d));
    // Called once bag and gold already hold the result of the trade; a message without a revision
    // passes 0.
    inv.applied_server_change(engine::json_int(done, "rev", 0));
    std::vector<std::string> parts;
    if (!got_notes.empty()) parts.push_back("menerima " + joined(got_notes, ", "));
    if (!gave_notes.empty()) parts.push_back("memberi " + joined(gave_notes, ", "));
    if (gold_d != 0) parts.push_back(engine::format("%+d emas", {gold_d}));
    std::string partner = engine::json_str(done, "partner", "");
    if (partner.empty()) partner = "?";
    return engine::format("Trade dengan %s selesai: %s.", {partner, joined(parts, "; ")});
}

}  // namespace tavri
