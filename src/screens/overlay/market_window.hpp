#pragma once
// The town market, where characters playing online trade through standing orders the
// server keeps: "Beli" lists other players' sell orders, "Jual" the bag's sellable items,
// "Order Beli" the catalogue for buy orders, "Order Saya" the character's own orders and
// "Selesai" the collection box. A filter row and a search field narrow the first three.
// One dialog at a time buys, sells or posts; every action first sends the character's
// save, holds later saves back until the reply (on every path, also when the reply is
// dropped with a lost connection), mirrors the server's change of bag and gold on the
// character, and shows the outcome. The list, the tab column and the dialog are rebuilt
// in place; the whole window only when it opens and on a filter reset. Offline it shows
// its notice only and sends nothing.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/market_tax.hpp"
#include "engine/ui/line_edit.hpp"
#include "screens/overlay/market_screen_rules.hpp"
#include "screens/overlay/overlay_window.hpp"

namespace tavri {

class Inventory;
class World;

class MarketWindow : public OverlayWindow {
public:
    struct Tab {
        std::string_view key, label;
    };
    static constexpr std::array<Tab, 5> TABS = {
        {{"buy", "Beli"}, {"sell", "Jual"}, {"order", "Order Beli"}, {"mine", "Order Saya"}, {"done", "Selesai"}}};
    static constexpr float ROW_H = 34;
    static constexpr engine::Color GOLD_COL{1.0f, 0.84f, 0.3f, 1};
    static constexpr int SOUND_DONE = 13;
    static constexpr const char* OK_COLOR = "#ffd95a";
    static constexpr const char* FAIL_COLOR = "#ff9a80";

    static OverlayLook market_look();

    MarketWindow(World& world, Inventory& inv, ServerRequests& server);
    ~MarketWindow() override;

    void open();
    void close() { hide_window(); }

    // --- what the player does ---
    void choose_tab(std::string_view key);
    // A filter field: "cat" (key), "tier", "ench", "qual" (indexes) or "q" (text).
    void set_filter(const std::string& field, const engine::Json& value);
    void reset_filter();
    void prev_page();
    void next_page();
    void open_buy(const MarketScreenRules::Row& row);
    void open_sell(int64_t item, int64_t have);
    void open_order(int64_t item);
    void ask_cancel(const MarketScreenRules::Row& row);
    void take(int idx);
    void take_all();
    void close_dialog();

    // --- what it shows ---
    const std::string& tab() const { return tab_; }
    const engine::Json& filter() const { return filt_; }
    int page() const { return page_; }
    int pages() const { return pages_; }
    int64_t badge() const { return badge_; }
    bool busy() const { return busy_; }
    const std::vector<MarketScreenRules::Row>& order_rows() const { return rows_; }
    const std::vector<MarketScreenRules::Stack>& stack_rows() const { return stacks_; }
    const std::vector<MarketScreenRules::Claim>& claim_rows() const { return claims_; }
    // The rows drawn now (one entry per row: the row's first-column text).
    std::vector<std::string> drawn_rows() const;
    std::string page_text() const;
    std::string gold_text() const;
    std::string badge_shown() const;  // "" when no badge disc stands
    std::string empty_text() const;   // "" when rows stand

    // The open dialog; every reference is empty without one.
    struct Dialog {
        std::string kind;  // "buy", "sell", "order"
        int64_t item = 0, have = 0;
        MarketScreenRules::Row row;     // the buy dialog's order
        MarketScreenRules::Row direct;  // the sell dialog's direct sale, id empty without
        engine::ControlRef<engine::Control> cover;
        engine::ControlRef<engine::Label> title, info1, info2, total;
        engine::ControlRef<engine::LineEdit> count, price;
        engine::ControlRef<engine::Button> direct_button, action, max_button;
        int seq = 0;
    };
    const Dialog& dialog() const { return dialog_; }
    bool dialog_open() const { return static_cast<bool>(dialog_.cover); }
    // Presses of the dialog's buttons (what a tap does).
    void press_action();
    void press_direct();
    void press_max();
    // Types into a dialog field (as the keyboard would).
    void type_count(const std::string& text);
    void type_price(const std::string& text);

private:
    void build_all();
    void build_header();
    void build_filters();
    void build_tabs();
    void build_footer();
    void reload();
    void draw_rows();
    void draw_row(engine::Control& list, int i, float y, float lw);
    void item_cell(engine::Control& at, int64_t item, engine::Vec2 pos, float name_w, const std::string& suffix = "");
    void update_gold();
    void update_dialog_totals();
    bool online_and_built() const;

    // Dialogs.
    engine::Control* dialog_panel(const std::string& title, float height);
    engine::LineEdit* number_field(engine::Control& at, engine::Vec2 pos, float w, int64_t value,
                                   const std::string& placeholder = "");
    void ask_best(int seq);
    void ask_direct_sale(int seq);

    // Actions and what their replies do.
    void act(const engine::Json& args);
    void on_action_reply(const ServerRequests::Reply& r);
    void apply_mirror(const MarketScreenRules::Mirror& m);
    void toast(const std::string& msg, bool ok);
    // The claims badge (`missing` when the reply has none) and the tax rate a reply names.
    void take_reply(const engine::Json& data, int64_t missing);

    World& world_;
    Inventory& inv_;
    std::string tab_ = "buy";
    engine::Json filt_;
    int page_ = 0, pages_ = 1;
    int64_t badge_ = 0;
    int64_t tax_ppm_ = MarketTax::DEFAULT_PPM;
    bool busy_ = false;
    std::vector<MarketScreenRules::Row> rows_;
    std::vector<MarketScreenRules::Stack> stacks_;
    std::vector<MarketScreenRules::Claim> claims_;
    std::vector<int64_t> catalogue_;
    bool catalogue_built_ = false;
    Dialog dialog_;
    int dialog_seq_ = 0;

    engine::ControlRef<engine::Control> list_, tabs_;
    engine::ControlRef<engine::Label> gold_line_, page_label_;
    engine::ControlRef<engine::LineEdit> search_;
    std::vector<std::string> drawn_;
    std::string empty_shown_;
};

}  // namespace tavri
