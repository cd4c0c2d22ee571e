#include "screens/overlay/trade_window.hpp"

#include <algorithm>
#include <cmath>

#include "core/inventory.hpp"
#include "core/item_icons.hpp"
#include "core/item_sparkle.hpp"
#include "core/items.hpp"
#include "core/sound.hpp"
#include "core/ui.hpp"
#include "engine/core/format.hpp"
#include "engine/ui/texture_rect.hpp"
#include "screens/modal/store_cell.hpp"
#include "screens/overlay/save_hold.hpp"
#include "world/floor_loot.hpp"
#include "world/player_movement.hpp"
#include "world/world.hpp"

namespace tavri {

namespace {

constexpr engine::Color HEAD{1.0f, 0.85f, 0.35f, 1};
constexpr engine::Color MUTED{0.78f, 0.72f, 0.6f, 1};
constexpr engine::Color GOLD{1.0f, 0.84f, 0.3f, 1};
constexpr engine::Color OFFERED{0.55f, 1.0f, 0.55f, 1};
constexpr const char* REMOVE_TEXT = "x";  // the button that takes a cell out of the offer
constexpr float ROWS_Y = 66, OWN_STEP = 30, THEIR_STEP = 28, GOLD_Y = 252;

engine::Label* text(engine::Control& at, const std::string& t, const engine::Rect& r, int size = 12,
                    engine::Color c = UI::PARCHMENT) {
    auto* l = at.add_child(UI::label(t, size, c));
    l->set_rect(r);
    l->clip_text = true;
    return l;
}

void icon(engine::Control& at, int64_t item, const engine::Rect& r) {
    auto* i = at.add<engine::TextureRect>(ItemIcons::instance().icon(item),
                                          engine::TextureRect::Stretch::keep_aspect_centered);
    i->mouse_filter = engine::Control::MouseFilter::ignore;
    i->set_rect(r);
    ItemSparkle::attach(*i);
}

}  // namespace

OverlayLook TradeWindow::trade_look() {
    OverlayLook l;
    l.w_cap = 640;
    l.w_margin = 20;
    l.shade_alpha = 0.5f;
    l.title_size = 17;
    l.title_at = {18, 10};
    l.close_y = 8;
    l.toast_hold = 3.0;
    l.toast_fade = 0.6;
    return l;
}

TradeWindow::TradeWindow(World& world, Inventory& inv, ServerRequests& server)
    : OverlayWindow(world.windows(), server, trade_look()), world_(world), inv_(inv) {
    name = "TradeWindow";
    on_close_button = [this] { cancel(); };
}

TradeWindow::~TradeWindow() = default;

// --- events -------------------------------------------------------------------------------

void TradeWindow::on_event(const engine::Json& d) {
    if (!d.is_object()) return;
    if (d.contains("done")) return apply_done(d);
    if (d.contains("closed")) {
        SaveHold::end(inv_, server());
        const std::string msg = engine::json_str(d, "msg", "");
        if (!msg.empty()) world_.sys(engine::RichText::escape(msg), FAIL_COLOR);
        return close_trade();
    }
    if (d.contains("msg")) {
        SaveHold::end(inv_, server());
        return toast(engine::json_str(d, "msg", ""));
    }
    if (!d.contains("open")) return;
    const bool first = !shown();
    st_ = d;
    partner_ = engine::json_str(d, "partner", "");
    if (!dirty_) {
        const engine::Json& mine = engine::json_object(d, "mine");
        own_ = TradeRules::own_from(mine);
        own_gold_ = std::max<int64_t>(0, engine::json_int(mine, "gold", 0));
    }
    if (editing_ && !first) {
        held_back_ = true;
        return;
    }
    if (first) {
        if (before_open) before_open();
        world_.movement().stop_walk();
        look().title = engine::format("Trade dengan %s", {partner_});
        show_window();
        world_.sys(engine::format("Trade dengan %s dimulai.", {engine::RichText::escape(partner_)}), START_COLOR);
        server().save_at_once();
        inv_.save();
    }
    build();
}

void TradeWindow::frame(double dt) {
    OverlayWindow::frame(dt);
    if (!trading()) return;
    // A lost connection ends the trade here too: nothing may stay held back.
    if (!server().is_client_online()) {
        SaveHold::end_quietly(inv_);
        return close_trade();
    }
    if (dirty_) {
        countdown_ -= dt;
        if (countdown_ <= 0) {
            dirty_ = false;
            countdown_ = 0;
            send_offer();
        }
    }
    if (redraw_ && !editing_) {
        redraw_ = false;
        held_back_ = false;
        build();
    }
}

void TradeWindow::toast(const std::string& msg) {
    if (msg.empty()) return;
    Sound::instance().play_sfx(Sound::instance().sfx_id("attack_failed_01"));
    if (shown() && toast_label())
        show_toast(msg, false);
    else
        world_.sys(engine::RichText::escape(msg), FAIL_COLOR);
}

void TradeWindow::close_trade() {
    editing_ = held_back_ = redraw_ = false;
    st_ = engine::Json();
    shown_v_ = -1;
    own_.clear();
    own_gold_ = 0;
    dirty_ = false;
    countdown_ = 0;
    count_edits_.clear();
    hide_window();
}

void TradeWindow::apply_done(const engine::Json& d) {
    const std::string line = TradeRules::apply_done(inv_, own_, d, [this](int64_t item, int64_t n, int dur) {
        FloorLoot::Extra extra;
        extra.dur = dur;
        world_.loot().drop_loot(world_.movement().tile_pos, item, n, true, extra);
        world_.sys(engine::RichText::escape(engine::format("Tas penuh: %s x%d diletakkan di tanah.",
                                                           {Items::instance().item_name(item), n})),
                   FAIL_COLOR);
    });
    // The finished trade's save replaces whatever was held back.
    inv_.save_hold = false;
    inv_._save_pending = false;
    inv_.changed.emit();
    server().save_at_once();
    inv_.save();
    Sound::instance().play_sfx(SOUND_DONE);
    world_.sys(engine::RichText::escape(line), DONE_COLOR);
    close_trade();
}

// --- the own offer ---------------------------------------------------------------------------

void TradeWindow::changed(double quiet, bool rebuild) {
    dirty_ = true;
    countdown_ = quiet;
    if (rebuild) build();
}

void TradeWindow::tap_cell(int cell) {
    if (!trading() || cell < 0 || cell >= Inventory::BAG_SIZE) return;
    const BagCell& c = inv_.bag[static_cast<size_t>(cell)];
    if (!c) return;
    auto at = std::find_if(own_.begin(), own_.end(), [cell](const auto& e) { return e.first == cell; });
    if (at != own_.end())
        own_.erase(at);
    else
        own_.emplace_back(cell, c->n);
    Sound::instance().click();
    changed(TAP_QUIET, true);
}

void TradeWindow::remove_cell(int cell) {
    auto at = std::find_if(own_.begin(), own_.end(), [cell](const auto& e) { return e.first == cell; });
    if (at == own_.end()) return;
    own_.erase(at);
    changed(TAP_QUIET, true);
}

void TradeWindow::type_count(int cell, const std::string& t) {
    auto at = std::find_if(own_.begin(), own_.end(), [cell](const auto& e) { return e.first == cell; });
    if (at == own_.end()) return;
    const BagCell& c = inv_.bag[static_cast<size_t>(cell)];
    at->second = TradeRules::count_field(t, c ? c->n : 0);
    changed(TYPE_QUIET, false);
}

void TradeWindow::type_gold(const std::string& t) {
    own_gold_ = TradeRules::gold_field(t, inv_.gold);
    changed(TYPE_QUIET, false);
}

void TradeWindow::set_editing(bool on) {
    editing_ = on;
    if (!on && held_back_) redraw_ = true;
}

void TradeWindow::send_offer() {
    if (!trading()) return;
    server().request("trade",
                     {{"op", "offer"}, {"items", TradeRules::offer_items(inv_, own_)}, {"gold", own_gold_}},
                     guarded([this](const ServerRequests::Reply& r) {
                         if (!r.ok) toast(r.msg);
                     }));
}

void TradeWindow::agree() {
    if (!trading() || engine::json_bool(st_, "my_ok", false)) return;
    const auto theirs = TradeRules::entries(engine::json_array(engine::json_object(st_, "theirs"), "items"));
    const std::string why = TradeRules::fits(inv_, own_, theirs, partner_);
    if (!why.empty()) {
        toast(why);
        if (shown()) world_.sys(engine::RichText::escape(why), FAIL_COLOR);
        return;
    }
    if (dirty_) {
        dirty_ = false;
        countdown_ = 0;
        send_offer();
    }
    SaveHold::begin(inv_, server());
    // Refused, or never answered: the hold ends with it.
    auto watch = DroppedReply::make([inv = &inv_] { SaveHold::end_quietly(*inv); });
    server().request("trade", {{"op", "ok"}, {"v", shown_v_}}, [life = life(), this, watch](const ServerRequests::Reply& r) {
        if (life.expired()) return;
        watch->answered();
        if (r.ok) return;
        SaveHold::end(inv_, server());
        toast(r.msg);
    });
}

void TradeWindow::cancel() {
    if (!trading()) return hide_window();
    server().request("trade", {{"op", "cancel"}}, [](const ServerRequests::Reply&) {});
    SaveHold::end(inv_, server());
    close_trade();
}

// --- drawing ------------------------------------------------------------------------------

engine::LineEdit* TradeWindow::count_edit(int cell) const {
    for (const auto& [c, ref] : count_edits_)
        if (c == cell) return ref.get();
    return nullptr;
}

std::string TradeWindow::summary_text() const {
    if (engine::RichLabel* s = summary_.get()) return s->text();
    return "";
}

engine::LineEdit* TradeWindow::watched_field(engine::Control& at, const engine::Rect& r, const std::string& t,
                                             const std::string& placeholder) {
    auto f = UI::line_edit(placeholder, r.size());
    f->set_position(r.pos());
    f->font_size_override = 12;
    f->max_length = 10;
    f->set_text(t);
    auto* field = at.add_child(std::move(f));
    field->focus_entered.connect(*this, [this] { set_editing(true); });
    field->focus_exited.connect(*this, [this] { set_editing(false); });
    field->text_submitted.connect(*this, [field](const std::string&) { field->release_focus(); });
    return field;
}

void TradeWindow::build() {
    // The fields go with the old build, and with them any focus they held.
    editing_ = held_back_ = redraw_ = false;
    count_edits_.clear();
    if (!build_frame()) return;
    dirty_at_build_ = dirty_;
    shown_v_ = engine::json_int(engine::json_object(st_, "theirs"), "v", -1);
    const float w = last_box().w, lw = (w - 48) / 2;
    build_own(*box(), lw);
    build_theirs(*box(), 16 + lw + 16, lw);
}

void TradeWindow::build_own(engine::Control& b, float lw) {
    text(b, "Tawaranmu (barang yang kamu jual)", {16, 42, lw, 20}, 13, HEAD);
    std::vector<std::pair<int, int64_t>> rows;
    for (const auto& e : own_)
        if (e.first >= 0 && e.first < Inventory::BAG_SIZE && inv_.bag[static_cast<size_t>(e.first)]) rows.push_back(e);
    std::sort(rows.begin(), rows.end());
    for (size_t i = 0; i < rows.size() && i < OWN_ROWS; ++i) {
        const auto [cell, n] = rows[i];
        const BagEntry& e = *inv_.bag[static_cast<size_t>(cell)];
        const float y = ROWS_Y + OWN_STEP * static_cast<float>(i);
        icon(b, e.id, {16, y, 24, 24});
        text(b, Items::instance().item_name(e.id), {44, y - 1, lw - 44 - 70 - 34, 26});
        auto* f = watched_field(b, {16 + lw - 34 - 70, y - 2, 66, 28}, std::to_string(std::clamp<int64_t>(n, 1, e.n)), "");
        f->tooltip = engine::format("Jumlah (maks %d)", {int64_t{e.n}});
        f->text_changed.connect(*this, [this, c = cell](const std::string& t) { type_count(c, t); });
        count_edits_.emplace_back(cell, f);
        auto* x = b.add_child(UI::nine_button(REMOVE_TEXT, "button_default_idle", "button_default_active", 6, {28, 26}));
        x->font_size_override = 12;
        x->set_position({16 + lw - 30, y - 1});
        x->pressed.connect(*this, [this, c = cell] { remove_cell(c); });
    }
    if (rows.size() > OWN_ROWS)
        text(b, engine::format("... dan %d barang lain", {int64_t(rows.size() - OWN_ROWS)}),
             {16, ROWS_Y + OWN_STEP * OWN_ROWS, lw, 18}, 11, MUTED);
    if (rows.empty()) {
        auto* l = text(b, "Belum ada barang. Ketuk barang di tasmu di bawah.", {16, ROWS_Y, lw, 40}, 12, MUTED);
        l->autowrap = true;
        l->clip_text = false;
    }
    text(b, engine::format("Emas yang kamu bayar (emasmu: %d)", {inv_.gold}), {16, GOLD_Y, lw, 20}, 12, GOLD);
    auto* g = watched_field(b, {16, GOLD_Y + 20, 150, 30}, own_gold_ > 0 ? std::to_string(own_gold_) : "", "0");
    g->text_changed.connect(*this, [this](const std::string& t) { type_gold(t); });
    gold_edit_ = g;

    const float grid_y = GOLD_Y + 74;
    text(b, "Isi tasmu - ketuk untuk menawarkan", {16, grid_y - 22, lw, 20}, 12, HEAD);
    const float cs = std::floor((lw - 16) / 9);
    for (int i = 0; i < Inventory::BAG_SIZE; ++i) {
        auto* cell = b.add<StoreCell>(cs, 3, 10);
        cell->set_position({16 + (cs + 2) * static_cast<float>(i % 9), grid_y + (cs + 2) * static_cast<float>(i / 9)});
        const BagCell& c = inv_.bag[static_cast<size_t>(i)];
        cell->show(c);
        if (c) cell->tooltip = Items::instance().item_name(c->id);
        const bool offered = std::any_of(own_.begin(), own_.end(), [i](const auto& e) { return e.first == i; });
        if (offered && c) {
            cell->modulate = OFFERED;
            cell->icon().modulate.a = 0.6f;
        }
        cell->tapped.connect(*this, [this, i] { tap_cell(i); });
    }
    auto* hint = text(b, "Trade hanya jual-beli: satu pihak memberi barang, pihak lain membayar emas.",
                      {16, grid_y + 2 * (cs + 2) + 4, lw, 30}, 10, MUTED);
    hint->autowrap = true;
    hint->clip_text = false;
}

void TradeWindow::build_theirs(engine::Control& b, float x, float lw) {
    const engine::Json& theirs = engine::json_object(st_, "theirs");
    const auto items = TradeRules::entries(engine::json_array(theirs, "items"));
    const int64_t their_gold = std::max<int64_t>(0, engine::json_int(theirs, "gold", 0));
    text(b, engine::format("Tawaran %s", {partner_}), {x, 42, lw, 20}, 13, HEAD);
    for (size_t i = 0; i < items.size() && i < THEIR_ROWS; ++i) {
        const float y = ROWS_Y + THEIR_STEP * static_cast<float>(i);
        icon(b, items[i].item, {x, y, 24, 24});
        text(b, engine::format("%s  x%d", {Items::instance().item_name(items[i].item), items[i].n}),
             {x + 28, y - 1, lw - 28, 26});
    }
    if (items.size() > THEIR_ROWS)
        text(b, engine::format("... dan %d barang lain", {int64_t(items.size() - THEIR_ROWS)}),
             {x, ROWS_Y + THEIR_STEP * THEIR_ROWS, lw, 18}, 11, MUTED);
    if (items.empty()) text(b, "(tidak ada barang)", {x, ROWS_Y, lw, 24}, 12, MUTED);
    text(b, engine::format("Emas dari %s: %d", {partner_, their_gold}), {x, GOLD_Y, lw, 20}, 12, GOLD);

    auto s = UI::rich_label(TradeRules::summary(inv_, own_, own_gold_, items, their_gold,
                                                engine::json_bool(st_, "their_ok", false), partner_),
                            12);
    s->autowrap = true;
    s->set_rect({x, GOLD_Y + 24, lw, 80});
    summary_ = b.add_child(std::move(s));

    const float h = last_box().h, by = h - 44, bw = (lw - 8) / 2;
    auto* msg = text(b, "", {x, by - 34, lw, 30}, 12, BAD);
    msg->autowrap = true;
    msg->clip_text = false;
    msg->h_align = engine::HAlign::center;
    set_toast_label(msg);
    const bool my_ok = engine::json_bool(st_, "my_ok", false);
    auto* ok = b.add_child(UI::nine_button(my_ok ? "Menunggu..." : "Setuju", "button_green_idle",
                                           "button_green_active", 10, {bw, 34}));
    ok->font_size_override = 14;
    ok->set_position({x, by});
    ok->disabled = my_ok || dirty_at_build_;
    ok->pressed.connect(*this, [this] { agree(); });
    agree_ = ok;
    auto* no = b.add_child(UI::nine_button("Batal", "button_default_idle", "button_default_active", 10, {bw, 34}));
    no->font_size_override = 14;
    no->set_position({x + bw + 8, by});
    no->pressed.connect(*this, [this] { cancel(); });
}

}  // namespace tavri
