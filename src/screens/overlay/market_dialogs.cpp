// MarketWindow: the buy, sell and buy-order dialogs with their number fields.
#include <algorithm>

#include "core/inventory.hpp"
#include "core/items.hpp"
#include "core/market_data.hpp"
#include "core/ui.hpp"
#include "engine/core/format.hpp"
#include "screens/overlay/market_window.hpp"

namespace tavri {

namespace {

constexpr float DLG_W = 420;
constexpr float COVER_ALPHA = 0.45f;

// Adds a label at a fixed place and returns it; the parent control owns it.
engine::Label* line(engine::Control& at, const std::string& text, const engine::Rect& r, int size = 13,
                    engine::Color color = UI::PARCHMENT) {
    auto* l = at.add_child(UI::label(text, size, color));
    l->set_rect(r);
    return l;
}

// A price of 0 means there is no offer and shows as a dash.
std::string best_text(int64_t price, int64_t n) {
    return price > 0 ? engine::format("%s emas (%d)", {MarketData::fmt_gold(price), n}) : "-";
}

}  // namespace

// Everything in a dialog hangs below the cover, so freeing the cover removes it all. Resetting
// dialog_ at once also makes late answers fail their check for a cover, even though the controls
// are freed later. With no dialog open this does no harm.
void MarketWindow::close_dialog() {
    if (engine::Control* c = dialog_.cover.get()) c->queue_free();
    dialog_ = {};
}

// Makes the shared frame of the three dialogs: a dimming cover over the box, a panel, a title and
// a cancel button. Any dialog already open is closed first, even when the result is null because
// there is no box or no connection. Callers must therefore check for null before filling in
// dialog_.
engine::Control* MarketWindow::dialog_panel(const std::string& title, float height) {
    close_dialog();
    if (!box() || !server().is_client_online()) return nullptr;
    const float w = last_box().w, h = last_box().h;
    auto* cover = box()->add<engine::ShadeRect>(engine::Color{0, 0, 0, COVER_ALPHA});
    cover->modal = false;
    cover->mouse_filter = MouseFilter::stop;
    cover->set_rect({0, 0, w, h});
    auto* dlg = cover->add<engine::Control>();
    dlg->mouse_filter = MouseFilter::stop;
    // In a box 600 high, a dialog of 300 starts at 150 - 40 = 110. In a low box the top stops at 8
    // rather than going above the edge.
    dlg->set_rect({(w - DLG_W) / 2, std::max(8.f, (h - height) / 2 - 40), DLG_W, height});
    dlg->add_child(UI::window_frame({DLG_W, height}))->mouse_filter = MouseFilter::ignore;
    dialog_.cover = cover;
    dialog_.title = line(*dlg, title, {18, 12, DLG_W - 36, 24}, 15, TITLE_COLOR);
    // Each dialog gets a new number, by which an answer can tell whether the dialog that asked is
    // still the one open.
    dialog_.seq = ++dialog_seq_;
    auto* cancel = dlg->add_child(UI::nine_button("Batal", "button_default_idle", "button_default_active", 10, {110, 34}));
    cancel->font_size_override = 14;
    cancel->set_position({DLG_W - 18 - 110, height - 48});
    cancel->pressed.connect(*this, [this] { close_dialog(); });
    return dlg;
}

engine::LineEdit* MarketWindow::number_field(engine::Control& at, engine::Vec2 pos, float w, int64_t value,
                                             const std::string& placeholder) {
    auto f = UI::line_edit(placeholder, {w, 30});
    f->max_length = MarketScreenRules::FIELD_CHARS;
    f->font_size_override = 13;
    f->set_position(pos);
    // The start value is set before the handler is connected, because the caller stores the
    // returned field in dialog_ only afterwards. Each opener therefore calls update_dialog_totals
    // itself once its controls are in place.
    f->set_text(std::to_string(value));
    auto* field = at.add_child(std::move(f));
    field->text_changed.connect(*this, [this](const std::string&) { update_dialog_totals(); });
    return field;
}

// Buys from one listed order. The price is fixed by the row, so this dialog has a count field but
// no price field.
void MarketWindow::open_buy(const MarketScreenRules::Row& row) {
    const std::string name = Items::instance().item_name(row.item);
    engine::Control* d = dialog_panel("Beli " + name, 210);
    if (!d) return;
    dialog_.kind = "buy";
    dialog_.item = row.item;
    // The dialog keeps its own copy of the row, so reloading the list behind it does not alter the
    // price or amount shown here.
    dialog_.row = row;
    dialog_.info1 = line(*d, engine::format("Penjual: %s   |   Tersedia: %d", {row.who.empty() ? "?" : row.who, row.n}),
                         {18, 42, DLG_W - 36, 20});
    dialog_.info2 = line(*d, engine::format("Harga per unit: %s emas", {MarketData::fmt_gold(row.price)}),
                         {18, 64, DLG_W - 36, 20}, 13, GOLD_COL);
    line(*d, "Jumlah:", {18, 96, 70, 30});
    // An order with nothing left starts at 0 instead of 1.
    dialog_.count = number_field(*d, {92, 96}, 120, row.n > 0 ? 1 : 0);
    auto* max = d->add_child(UI::nine_button("Maks", "button_default_idle", "button_default_active", 8, {64, 30}));
    max->font_size_override = 12;
    max->set_position({222, 96});
    max->pressed.connect(*this, [this] { press_max(); });
    dialog_.max_button = max;
    dialog_.total = line(*d, "", {18, 132, DLG_W - 36, 20}, 14, GOLD_COL);
    auto* buy = d->add_child(UI::nine_button("Beli", "button_green_idle", "button_green_active", 10, {150, 34}));
    buy->font_size_override = 14;
    buy->set_position({18, 210 - 48});
    buy->pressed.connect(*this, [this] { press_action(); });
    dialog_.action = buy;
    update_dialog_totals();
}

// Offers two ways to sell: straight to a waiting buyer, or as a new sell order with its own price.
// The dialog opens at once with the whole amount held, and the market prices are filled in when
// the server answers.
void MarketWindow::open_sell(int64_t item, int64_t have) {
    const std::string name = Items::instance().item_name(item);
    engine::Control* d = dialog_panel("Jual " + name, 300);
    if (!d) return;
    dialog_.kind = "sell";
    dialog_.item = item;
    dialog_.have = have;
    dialog_.info1 = line(*d, "Memeriksa harga pasar...", {18, 42, DLG_W - 36, 20}, 12);
    dialog_.info2 = line(*d, "", {18, 62, DLG_W - 36, 20}, 12);
    auto* direct = d->add_child(
        UI::nine_button("Jual Langsung", "button_default_idle", "button_default_active", 10, {DLG_W - 36, 32}));
    direct->font_size_override = 13;
    direct->set_position({18, 86});
    // Stays disabled until ask_direct_sale has found a buy order to sell to.
    direct->disabled = true;
    direct->pressed.connect(*this, [this] { press_direct(); });
    dialog_.direct_button = direct;
    line(*d, "atau pasang order jual:", {18, 124, DLG_W - 36, 20}, 12);
    line(*d, "Jumlah:", {18, 150, 70, 30});
    dialog_.count = number_field(*d, {84, 150}, 100, have);
    line(*d, "Harga/unit:", {196, 150, 90, 30});
    // The item's own price is only a starting value, raised to 1 if lower; ask_best may replace
    // it.
    dialog_.price = number_field(*d, {286, 150}, 116, std::max<int64_t>(1, Items::instance().price(item)), "harga");
    auto* total = line(*d, "", {18, 188, DLG_W - 36, 44}, 12, GOLD_COL);
    total->autowrap = true;
    total->v_align = engine::VAlign::top;
    dialog_.total = total;
    auto* post = d->add_child(
        UI::nine_button("Pasang Order Jual", "button_green_idle", "button_green_active", 10, {200, 34}));
    post->font_size_override = 14;
    post->set_position({18, 300 - 48});
    post->pressed.connect(*this, [this] { press_action(); });
    dialog_.action = post;
    update_dialog_totals();
    // Asked last, when the labels and fields the answer writes to exist.
    ask_best(dialog_.seq);
}

// Like the sell dialog, but without an owned amount to limit the count and without a direct sale.
void MarketWindow::open_order(int64_t item) {
    const std::string name = Items::instance().item_name(item);
    engine::Control* d = dialog_panel("Order Beli " + name, 250);
    if (!d) return;
    dialog_.kind = "order";
    dialog_.item = item;
    dialog_.info1 = line(*d, "Memeriksa harga pasar...", {18, 42, DLG_W - 36, 20}, 12);
    dialog_.info2 = line(*d, "", {18, 62, DLG_W - 36, 20}, 12);
    line(*d, "Jumlah:", {18, 96, 70, 30});
    dialog_.count = number_field(*d, {84, 96}, 100, 1);
    line(*d, "Harga/unit:", {196, 96, 90, 30});
    dialog_.price = number_field(*d, {286, 96}, 116, std::max<int64_t>(1, Items::instance().price(item)), "harga");
    auto* total = line(*d, "", {18, 136, DLG_W - 36, 44}, 12, GOLD_COL);
    total->autowrap = true;
    total->v_align = engine::VAlign::top;
    dialog_.total = total;
    auto* post = d->add_child(
        UI::nine_button("Pasang Order Beli", "button_green_idle", "button_green_active", 10, {200, 34}));
    post->font_size_override = 14;
    post->set_position({18, 250 - 48});
    post->pressed.connect(*this, [this] { press_action(); });
    dialog_.action = post;
    update_dialog_totals();
    ask_best(dialog_.seq);
}

void MarketWindow::update_dialog_totals() {
    engine::Label* total = dialog_.total.get();
    // There is nothing to write to when no dialog is open or its total line has not been built
    // yet.
    if (!total) return;
    const int64_t count = dialog_.count ? MarketScreenRules::field_value(dialog_.count->text()) : 0;
    // The buy dialog has no price field, so price is 0 there and the row's price is used instead.
    const int64_t price = dialog_.price ? MarketScreenRules::field_value(dialog_.price->text()) : 0;
    if (dialog_.kind == "buy")
        total->set_text(engine::format(
            "Total: %s emas",
            {MarketData::fmt_gold(MarketScreenRules::buy_total(dialog_.row.price, count, dialog_.row.n))}));
    else if (dialog_.kind == "sell")
        total->set_text(
            engine::format("Bila terjual semua kamu menerima %s emas (setelah pajak pasar).",
                           {MarketData::fmt_gold(MarketScreenRules::sale_preview(count, dialog_.have, price, tax_ppm_))}));
    else
        total->set_text(engine::format("Emas yang dititipkan: %s (dikembalikan bila dibatalkan)",
                                       {MarketData::fmt_gold(MarketScreenRules::deposit(count, price))}));
}

void MarketWindow::type_count(const std::string& text) {
    if (engine::LineEdit* f = dialog_.count.get()) {
        f->set_text(text);
        // Called here as well, so the total is right whether or not set_text reports a change.
        update_dialog_totals();
    }
}

void MarketWindow::type_price(const std::string& text) {
    if (engine::LineEdit* f = dialog_.price.get()) {
        f->set_text(text);
        update_dialog_totals();
    }
}

void MarketWindow::press_max() {
    engine::LineEdit* f = dialog_.count.get();
    if (!f || dialog_.kind != "buy") return;
    // The gold is read at the moment of the press, so the result follows the current purse and not
    // the one at opening.
    f->set_text(std::to_string(MarketScreenRules::max_affordable(inv_.gold, dialog_.row.price, dialog_.row.n)));
    update_dialog_totals();
}

// Turns the open dialog into one server action. Fields are read again here and brought into range,
// so what is sent can differ from what was typed: a price of 0 goes out as 1. A purchase is
// limited by the row's amount and a sale by the amount held, while a buy order has only the lower
// limit of 1. The dialog stays open until a successful answer closes it.
void MarketWindow::press_action() {
    if (!dialog_.cover) return;
    const int64_t count = dialog_.count ? MarketScreenRules::field_value(dialog_.count->text()) : 0;
    const int64_t price = dialog_.price ? MarketScreenRules::field_value(dialog_.price->text()) : 0;
    if (dialog_.kind == "buy")
        act({{"op", "buy"}, {"oid", dialog_.row.id}, {"n", MarketScreenRules::clamp_count(count, 1, dialog_.row.n)}});
    else if (dialog_.kind == "sell")
        act({{"op", "post_sell"},
             {"item", dialog_.item},
             {"n", MarketScreenRules::clamp_count(count, 1, dialog_.have)},
             {"price", std::max<int64_t>(1, price)}});
    else if (dialog_.kind == "order")
        act({{"op", "post_buy"},
             {"item", dialog_.item},
             {"n", std::max<int64_t>(1, count)},
             {"price", std::max<int64_t>(1, price)}});
}

void MarketWindow::press_direct() {
    // An empty order id means no buyer has been found yet.
    if (!dialog_.cover || dialog_.kind != "sell" || dialog_.direct.id.empty()) return;
    // Holding 5 against an order for 8 sells 5; holding 10 sells 8.
    act({{"op", "sell"}, {"oid", dialog_.direct.id}, {"n", std::min(dialog_.have, dialog_.direct.n)}});
}

// Fetches the best prices for the dialog's item, shows them, and suggests a price that would stand
// first in the market.
void MarketWindow::ask_best(int seq) {
    // The answer fills the dialog that asked, if it is still the one open.
    auto current = [this, seq] { return dialog_.seq == seq && dialog_.cover; };
    server().request("market", {{"op", "best"}, {"item", dialog_.item}},
                     guarded([this, current, seq](const ServerRequests::Reply& r) {
                         if (!r.ok || !current()) return;
                         // A missing field reads as 0, which is treated below as no offer.
                         const int64_t sell_lo = engine::json_int(r.data, "sell_lo", 0);
                         const int64_t buy_hi = engine::json_int(r.data, "buy_hi", 0);
                         if (engine::Label* l = dialog_.info1.get())
                             l->set_text("Jual termurah saat ini: " +
                                         best_text(sell_lo, engine::json_int(r.data, "sell_lo_n", 0)));
                         if (engine::Label* l = dialog_.info2.get())
                             l->set_text("Order beli tertinggi: " +
                                         best_text(buy_hi, engine::json_int(r.data, "buy_hi_n", 0)));
                         if (dialog_.kind == "sell") {
                             // Undercuts the cheapest seller by one: 100 suggests 99, while 1
                             // stays 1. With no seller the starting price is kept.
                             if (sell_lo > 0) type_price(std::to_string(std::max<int64_t>(1, sell_lo - 1)));
                             // The second question is needed because this answer carries the best
                             // buyer's price but no order id, and a direct sale must name its
                             // order.
                             if (buy_hi > 0) ask_direct_sale(seq);
                         } else if (dialog_.kind == "order" && buy_hi > 0) {
                             // Outbids the highest buyer by one, so 100 suggests 101. The largest
                             // value is kept as it is, since adding one would overflow.
                             type_price(std::to_string(buy_hi < INT64_MAX ? buy_hi + 1 : buy_hi));
                         }
                     }));
}

// Looks through the first page of buy orders for the item and arms the direct sale with the first
// usable one. If none fits, the button stays disabled.
void MarketWindow::ask_direct_sale(int seq) {
    server().request("market", {{"op", "list"}, {"mode", "b"}, {"item", dialog_.item}, {"page", 0}},
                     guarded([this, seq](const ServerRequests::Reply& r) {
                         // Checked again, because the dialog may have been closed or replaced
                         // during this second request.
                         if (!r.ok || dialog_.seq != seq || !dialog_.cover) return;
                         for (const MarketScreenRules::Row& row :
                              MarketScreenRules::rows(engine::json_array(r.data, "rows"))) {
                             // The player's own orders are passed over, as are rows without an id
                             // or with nothing left to fill.
                             if (row.own || row.id.empty() || row.n <= 0) continue;
                             // Kept so that press_direct sells to the very order whose price the
                             // button shows.
                             dialog_.direct = row;
                             if (engine::Button* b = dialog_.direct_button.get()) {
                                 // The same minimum as in press_direct, so the button names the
                                 // amount that will be sent.
                                 b->text = engine::format("Jual %d @ %s", {std::min(dialog_.have, row.n),
                                                                           MarketData::fmt_gold(row.price)});
                                 b->disabled = false;
                             }
                             return;
                         }
                     }));
}

}  // namespace tavri
