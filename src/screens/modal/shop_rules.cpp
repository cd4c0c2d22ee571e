/*
 * Keeps the state of one shop visit and changes the character's gold and bag by it. Opening reads
 * the shop's JSON into stock, accepted goods and sell ratio, then sets up the filter and lists the
 * rows; that order matters because the filter is derived from the stock and the listing from both.
 * A trade works on the selected item, leaves its outcome in the message, signals the inventory's
 * change and lists again. Prices and totals use saturating arithmetic, so huge values stop at the
 * limit instead of wrapping.
 */
#include "screens/modal/shop_rules.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>

#include "core/item_tooltip.hpp"
#include "core/items.hpp"
#include "core/market_data.hpp"
#include "core/saturating.hpp"
#include "engine/core/format.hpp"
#include "world/shop_stock.hpp"

namespace tavri {

namespace {

constexpr std::array<const char*, 3> VOC_KEYS = {"", "warrior", "wizard"};

// A JSON value as the text a shop's `buys` list compares: strings as they are, whole
// numbers without a fraction.
std::string as_text(const engine::Json& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number_integer()) return std::to_string(v.get<int64_t>());
    if (v.is_number()) {
        const double d = v.get<double>();
        // A whole number stored as 3.0 becomes "3" and so equals an integer 3; 2.5 falls through
        // to the JSON text.
        if (d == static_cast<double>(trunc_to_i64(d))) return std::to_string(trunc_to_i64(d));
    }
    if (v.is_null()) return "";
    return v.dump();
}

// Puts a description of several lines on one, with two spaces for each break, so the price or
// message can follow as the next line.
std::string replace_breaks(std::string s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        if (c == '\n')
            out += "  ";
        else
            out += c;
    }
    return out;
}

}  // namespace

void ShopRules::open(const engine::Json& shop, double sell_ratio) {
    name_ = engine::json_str(shop, "name", "Toko Item");
    stock_.clear();
    for (const auto& [key, price] : engine::json_object(shop, "items").items()) {
        const auto id = ShopStock::item_id(key);
        const int64_t p = ShopStock::price(price);
        // Entries whose key gives no item id or whose price is not above zero are left out of the
        // stock.
        if (id && p > 0) stock_.emplace_back(*id, p);
    }
    buys_.clear();
    for (const auto& b : engine::json_array(shop, "buys")) buys_.push_back(as_text(b));
    // NaN and infinity fall back to the default, since clamping would let NaN through; finite
    // values are held between 0 and 1.
    sell_ratio_ = std::isfinite(sell_ratio) ? std::clamp(sell_ratio, 0.0, 1.0) : DEFAULT_SELL_RATIO;
    sel_side_ = Side::none;
    sel_item_ = -1;
    message_.clear();
    tab_ = stock_.empty() ? Tab::sell : Tab::buy;
    setup_filters();
    list();
}

void ShopRules::setup_filters() {
    filter_ = {{"cat", "all"}, {"tier", 0}, {"ench", 0}, {"qual", 0}, {"q", ""}, {"voc", ""}};
    categories_.clear();
    // Up to 30 entries leave the categories empty, which is also how has_filter_bar() knows that
    // there is no bar.
    if (stock_.size() <= FILTER_MIN) return;
    categories_.push_back("all");
    for (const auto& c : MarketData::CATS) {
        if (c.key == "all") continue;
        const bool here = std::any_of(stock_.begin(), stock_.end(),
                                      [&](const auto& s) { return MarketData::cat_of(s.first) == c.key; });
        if (here) categories_.emplace_back(c.key);
    }
    // Only "all" was found, so the filter stays wide open.
    if (categories_.size() < 2) return;
    // Starts on the first category in the order of CATS that the stock has, not on "all", to keep
    // the first list short.
    filter_["cat"] = categories_[1];
    int64_t lowest = std::numeric_limits<int64_t>::max();
    // With tiers 4, 6 and 7 in that category the list opens on tier 4, so it does not start out
    // empty.
    for (const auto& [id, price] : stock_)
        if (MarketData::cat_of(id) == categories_[1]) lowest = std::min(lowest, MarketData::tier_raw(id));
    // An untiered item among them (tier 0) leaves the list on all tiers.
    filter_["tier"] = std::clamp<int64_t>(lowest, 0, 8);
}

bool ShopRules::set_tab(Tab t) {
    if (t == tab_) return false;
    tab_ = t;
    // The selected row belongs to the tab being left.
    sel_side_ = Side::none;
    sel_item_ = -1;
    message_.clear();
    list();
    return true;
}

void ShopRules::set_filter(Field f, int index) {
    // A list with nothing chosen may hand over a negative index; it counts as the first entry.
    // Indexes past the end are cut to the last one, except for the category, which then stays as
    // it was.
    index = std::max(index, 0);
    switch (f) {
    case Field::cat:
        if (static_cast<size_t>(index) < categories_.size()) filter_["cat"] = categories_[static_cast<size_t>(index)];
        break;
    case Field::voc: filter_["voc"] = VOC_KEYS[static_cast<size_t>(std::min(index, 2))]; break;
    case Field::tier: filter_["tier"] = std::min(index, 8); break;
    case Field::ench: filter_["ench"] = std::min(index, 4); break;
    case Field::qual: filter_["qual"] = std::min(index, 5); break;
    }
    sel_side_ = Side::none;
    sel_item_ = -1;
    list();
}

int ShopRules::filter_index(Field f) const {
    switch (f) {
    case Field::cat: {
        auto at = std::find(categories_.begin(), categories_.end(), engine::json_str(filter_, "cat", "all"));
        // A category that is not in the list, as when there is no filter bar, shows as entry 0.
        return at == categories_.end() ? 0 : static_cast<int>(at - categories_.begin());
    }
    case Field::voc: {
        const std::string v = engine::json_str(filter_, "voc", "");
        for (size_t i = 0; i < VOC_KEYS.size(); ++i)
            if (v == VOC_KEYS[i]) return static_cast<int>(i);
        return 0;
    }
    case Field::tier: return static_cast<int>(engine::json_int(filter_, "tier", 0));
    case Field::ench: return static_cast<int>(engine::json_int(filter_, "ench", 0));
    case Field::qual: return static_cast<int>(engine::json_int(filter_, "qual", 0));
    }
    return 0;
}

void ShopRules::list() {
    const Items& items = Items::instance();
    rows_.clear();
    if (tab_ == Tab::sell) {
        for (const auto& [id, n] : bag_totals())
            if (items.exists(id)) rows_.push_back({Side::bag, id, sell_price(id), n});
        return;
    }
    const bool filtered = filter_bar_shown();
    // Without the filter bar the rows keep the order of the shop's data.
    for (const auto& [id, price] : stock_) {
        if (!items.exists(id)) continue;
        if (filtered && !MarketData::matches(id, filter_)) continue;
        rows_.push_back({Side::shop, id, price, 0});
    }
    if (filtered)
        std::stable_sort(rows_.begin(), rows_.end(), [](const Row& a, const Row& b) {
            // The key puts tier before enchantment: tier 4 with enchantment 2 gives 42 and comes
            // before tier 5 with 0, which gives 50. Equal keys go by id. This relies on
            // enchantments below 10.
            const int64_t ka = sat_add(sat_mul(MarketData::tier_raw(a.id), 10), MarketData::ench_raw(a.id));
            const int64_t kb = sat_add(sat_mul(MarketData::tier_raw(b.id), 10), MarketData::ench_raw(b.id));
            return ka != kb ? ka < kb : a.id < b.id;
        });
}

void ShopRules::select(Side side, int64_t id) {
    sel_side_ = side;
    sel_item_ = side == Side::none ? -1 : id;
    message_.clear();
}

bool ShopRules::accepts(int64_t id) const {
    // A shop without a `buys` list takes everything; otherwise the item's "res" or its "tool" has
    // to be in the list.
    if (buys_.empty()) return true;
    const engine::Json& d = Items::instance().get_item(id);
    for (const char* key : {"res", "tool"}) {
        if (!d.is_object() || !d.contains(key)) continue;
        const std::string v = as_text(d[key]);
        if (std::find(buys_.begin(), buys_.end(), v) != buys_.end()) return true;
    }
    return false;
}

int64_t ShopRules::sell_price(int64_t id) const {
    const double price = engine::json_num(Items::instance().get_item(id), "price", 0);
    // Rounded down but at least 1: a price of 5 at a ratio of 0.5 pays 2, and an item without a
    // price still pays 1.
    return std::max<int64_t>(1, trunc_to_i64(std::floor(price * sell_ratio_)));
}

int64_t ShopRules::stock_price(int64_t id) const {
    for (const auto& [sid, price] : stock_)
        if (sid == id) return price;
    // Not in stock. Stock prices are above zero, so buy() can tell this apart and does nothing.
    return 0;
}

std::vector<std::pair<int64_t, int64_t>> ShopRules::bag_totals() const {
    // The map adds up stacks of the same item from several cells and yields them by ascending id.
    std::map<int64_t, int64_t> totals;
    for (const BagCell& c : inv_.bag)
        if (c && accepts(c->id)) totals[c->id] = sat_add(totals[c->id], c->n);
    return {totals.begin(), totals.end()};
}

int ShopRules::transact(Tab mode, int64_t amount) {
    int sound = 0;
    if (sel_side_ == Side::none)
        message_ = "Pilih item dulu.";
    else
        sound = mode == Tab::buy ? buy(amount) : sell(amount);
    // Once the last one is sold its row disappears, so the selection goes too. The message stays
    // and info_text() shows it alone.
    if (sel_side_ == Side::bag && inv_.bag_count(sel_item_) <= 0) {
        sel_side_ = Side::none;
        sel_item_ = -1;
    }
    inv_.changed.emit();
    list();
    return sound;
}

int ShopRules::buy(int64_t amount) {
    if (sel_side_ != Side::shop) {
        message_ = "Pilih item di tab Beli untuk membeli.";
        return 0;
    }
    const int64_t price = stock_price(sel_item_);
    if (price <= 0 || amount <= 0) return 0;
    // 64-bit and saturated: a wrapped product would refuse wrongly or sell nearly free.
    const int64_t cost = sat_mul(price, amount);
    // Checked for the whole amount before the bag is touched, so a refusal leaves both gold and
    // bag unchanged.
    if (inv_.gold < cost) {
        message_ = engine::format("Emas tidak cukup! Butuh %dG.", {cost});
        return SOUND_FAILED;
    }
    // add_item hands back what found no room. Of 10 wanted with 4 left over, 6 are bought, and at
    // 20G each 120G is paid, not 200G.
    const int64_t bought = amount - inv_.add_item(sel_item_, amount);
    if (bought <= 0) {
        message_ = inv_.full_text();
        return SOUND_FAILED;
    }
    const int64_t paid = sat_mul(bought, price);
    inv_.gold = sat_sub(inv_.gold, paid);
    if (bought < amount)
        message_ = engine::format("%s Hanya %d dibeli.", {inv_.full_text(), bought});
    else
        message_ = engine::format("Berhasil membeli %d item (-%dG).", {bought, paid});
    return SOUND_BOUGHT;
}

int ShopRules::sell(int64_t amount) {
    if (sel_side_ != Side::bag) {
        message_ = "Pilih item di tab Jual untuk menjual.";
        return 0;
    }
    const int64_t held = inv_.bag_count(sel_item_);
    // An amount of 0 or less means all that is held, as "Jual Semua" asks; asking for 10 with 3
    // held sells 3.
    const int64_t count = amount <= 0 ? held : std::min(amount, held);
    if (count <= 0) {
        message_ = "Item di ransel tidak ditemukan!";
        return 0;
    }
    inv_.remove_item(sel_item_, count);
    const int64_t earned = sat_mul(count, sell_price(sel_item_));
    inv_.gold = sat_add(inv_.gold, earned);
    message_ = engine::format("Berhasil menjual %d item (+%dG).", {count, earned});
    return SOUND_SOLD;
}

std::string ShopRules::money_text() const { return engine::format("Emas: %d", {inv_.gold}); }

std::string ShopRules::info_text() const {
    if (sel_side_ == Side::none)
        return message_.empty() ? "Ketuk item untuk memilih, lalu tekan tombol di bawah." : message_;
    std::string second;
    // A message takes the place of the price until a new selection clears it.
    if (!message_.empty())
        second = message_;
    else if (sel_side_ == Side::shop)
        second = engine::format("Harga beli: %dG", {stock_price(sel_item_)});
    else
        second = engine::format("Harga jual: %dG  (punya %d)", {sell_price(sel_item_), inv_.bag_count(sel_item_)});
    return replace_breaks(ItemTooltip::describe(sel_item_, true)) + "\n" + second;
}

}  // namespace tavri
