#pragma once
// The rules of a shop window without its pixels: which shop is open and on which tab,
// the filter of a large stock, the rows listed in their order, the selection, buying and
// selling against the character's gold and bag, and the texts the window shows. The
// window draws what this holds and plays the sound an action asks for.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/inventory.hpp"
#include "engine/core/json.hpp"
#include "screens/modal/modal_frame.hpp"

namespace tavri {

class ShopRules {
public:
    static constexpr size_t FILTER_MIN = 30;  // a larger stock gets the filter bar
    static constexpr double DEFAULT_SELL_RATIO = 0.5;
    // Sounds an action asks for; 0 none, FAILED the refusal effect.
    static constexpr int SOUND_BOUGHT = 13, SOUND_SOLD = 14, SOUND_FAILED = ModalFrame::SOUND_FAILED;

    enum class Tab { buy, sell };
    enum class Side { none, shop, bag };
    struct Row {
        Side side = Side::none;
        int64_t id = 0;
        int64_t price = 0;  // stock price (buy) or selling price (sell)
        int64_t count = 0;  // held in the bag (sell)
    };
    // The filter fields a drop-down list sets.
    enum class Field { cat, voc, tier, ench, qual };

    explicit ShopRules(Inventory& inv) : inv_(inv) {}

    // `shop`: {"name", "items": {id: price} in stock order, "buys": [...]}.
    void open(const engine::Json& shop, double sell_ratio);

    Tab tab() const { return tab_; }
    // False when `t` is already the tab.
    bool set_tab(Tab t);

    bool has_filter_bar() const { return !categories_.empty(); }
    bool filter_bar_shown() const { return tab_ == Tab::buy && has_filter_bar(); }
    const std::vector<std::string>& categories() const { return categories_; }
    const engine::Json& filter() const { return filter_; }
    // The entry index of a drop-down list; clears the selection, keeps the message.
    void set_filter(Field f, int index);
    // The entry a list shows for the current filter.
    int filter_index(Field f) const;

    const std::vector<Row>& rows() const { return rows_; }
    // Rebuilds rows() from the stock or the bag.
    void list();

    void select(Side side, int64_t id);
    Side selected_side() const { return sel_side_; }
    int64_t selected_item() const { return sel_item_; }
    bool is_selected(const Row& r) const { return r.side == sel_side_ && r.id == sel_item_; }

    // "Beli 1" (buy, 1), "Beli 10" (buy, 10), "Jual 1" (sell, 1), "Jual Semua" (sell, 0).
    // Returns the sound to play; the caller saves the character.
    int transact(Tab mode, int64_t amount);

    const std::string& name() const { return name_; }
    const std::string& message() const { return message_; }
    std::string money_text() const;
    // Rich text of the information line.
    std::string info_text() const;

    bool accepts(int64_t id) const;
    int64_t sell_price(int64_t id) const;
    int64_t stock_price(int64_t id) const;
    const std::vector<std::pair<int64_t, int64_t>>& stock() const { return stock_; }
    // The bag's count of every item the shop takes, by ascending id.
    std::vector<std::pair<int64_t, int64_t>> bag_totals() const;

private:
    int buy(int64_t amount);
    int sell(int64_t amount);
    void setup_filters();

    Inventory& inv_;
    std::string name_;
    std::vector<std::pair<int64_t, int64_t>> stock_;
    double sell_ratio_ = DEFAULT_SELL_RATIO;
    std::vector<std::string> buys_;
    Tab tab_ = Tab::buy;
    Side sel_side_ = Side::none;
    int64_t sel_item_ = -1;
    std::string message_;
    engine::Json filter_ = engine::Json::object();
    std::vector<std::string> categories_;
    std::vector<Row> rows_;
};

}  // namespace tavri
