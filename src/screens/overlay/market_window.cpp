// MarketWindow: the frame's content, the tabs, the filters, paging and the list.
#include "screens/overlay/market_window.hpp"

#include <algorithm>

#include "core/inventory.hpp"
#include "core/item_icons.hpp"
#include "core/item_sparkle.hpp"
#include "core/items.hpp"
#include "core/market_data.hpp"
#include "core/sound.hpp"
#include "core/ui.hpp"
#include "engine/core/format.hpp"
#include "engine/ui/option_button.hpp"
#include "engine/ui/texture_rect.hpp"
#include "world/confirm_box.hpp"
#include "world/world.hpp"

namespace tavri {

namespace {

// Tabs are 40 high and step by 46, which leaves a gap of 6 between them.
constexpr float LIST_X = 12, LIST_Y = 88, TAB_W = 112, TAB_H = 40, TAB_STEP = 46;
constexpr engine::Color MUTED{0.78f, 0.72f, 0.6f, 1};
constexpr engine::Color PALE_BLUE{0.62f, 0.8f, 1.0f, 1};
constexpr engine::Color SELL_ORANGE{1.0f, 0.62f, 0.3f, 1};
constexpr engine::Color BUY_BLUE{0.45f, 0.72f, 1.0f, 1};
constexpr engine::Color TAB_ON{1.0f, 0.88f, 0.45f, 1};
constexpr engine::Color BADGE_RED{0.82f, 0.16f, 0.14f, 1};

// These keys serve twice: set_filter() refuses a field that is not among them, and reload() sends
// them all as arguments of the "list" request. A new filter therefore has to start here.
engine::Json initial_filter() { return {{"cat", "all"}, {"tier", 0}, {"ench", 0}, {"qual", 0}, {"q", ""}}; }

engine::Color quality_color(int64_t item) {
    const int64_t q = MarketData::qual_raw(item);
    // The range test guards the index into QUALITY_COLORS. A quality outside 1..4 gets the plain
    // text colour.
    if (q < 1 || q > 4) return UI::PARCHMENT;
    const Items::Rgb c = Items::QUALITY_COLORS[static_cast<size_t>(q)];
    return {static_cast<float>(c.r), static_cast<float>(c.g), static_cast<float>(c.b), 1};
}

// The parent holds the label, and the returned pointer is for further settings. Text is clipped to
// the rect by default, so callers that wrap or overflow switch clip_text off or autowrap on.
engine::Label* add_label(engine::Control& at, const std::string& text, int size, engine::Color color,
                         const engine::Rect& r) {
    auto* l = at.add_child(UI::label(text, size, color));
    l->set_rect(r);
    l->clip_text = true;
    return l;
}

// A filled strip that lets the pointer through.
engine::ShadeRect* add_fill(engine::Control& at, engine::Color c, const engine::Rect& r) {
    auto* s = at.add<engine::ShadeRect>(c);
    s->modal = false;
    s->clear_anchors();
    s->mouse_filter = engine::Control::MouseFilter::ignore;
    s->set_rect(r);
    return s;
}

// The small red disc with the count of waiting collection-box entries.
class BadgeDisc : public engine::Control {
public:
    BadgeDisc() {
        name = "Badge";
        mouse_filter = MouseFilter::ignore;
    }
    void draw(engine::Canvas& canvas) override {
        const engine::Rect r = global_rect();
        const engine::Vec2 c{r.x + r.w / 2, r.y + r.h / 2};
        // The dark disc goes first and the red one, 1.5 smaller in radius, covers all but a rim.
        // In the 22 wide rect of build_tabs() the radii are 11 and 9.5.
        canvas.fill_circle(c, r.w / 2, {0.25f, 0.04f, 0.03f, 1});
        canvas.fill_circle(c, r.w / 2 - 1.5f, BADGE_RED);
    }
};

}  // namespace

OverlayLook MarketWindow::market_look() {
    OverlayLook l;
    l.title = "Pasar Kota";
    l.notice =
        "Pasar pemain hanya tersedia saat bermain [color=#ffd95a]online di server[/color].\n\nMasuk lewat menu "
        "Online untuk membeli dan menjual barang dengan pemain lain.";
    return l;
}

MarketWindow::MarketWindow(World& world, Inventory& inv, ServerRequests& server)
    : OverlayWindow(world.windows(), server, market_look()), world_(world), inv_(inv), filt_(initial_filter()) {
    name = "MarketWindow";
}

MarketWindow::~MarketWindow() = default;

// reload() depends on this test: it needs a visible window, a built frame to draw into and a
// connected client.
bool MarketWindow::online_and_built() const { return shown() && box() && server().is_client_online(); }

// Only the page is reset. The tab and the filters stay as they were when the window was last used,
// and build_all() draws whatever the lists still hold until reload() brings new contents.
void MarketWindow::open() {
    show_window();
    page_ = 0;
    build_all();
    if (!server().is_client_online()) return;
    // This request serves the badge and the tax rate, whichever tab is shown. Its claims are not
    // stored here, since reload() fetches them itself for the "done" tab.
    server().request("market", {{"op", "claims"}}, guarded(
                                                        [this](const ServerRequests::Reply& r) {
                                                            if (!r.ok) return;
                                                            // Runs before the shown() test, so the badge and
                                                            // rate are stored even if the tabs are not rebuilt.
                                                            take_reply(r.data, 0);
                                                            if (shown()) build_tabs();
                                                        }));
    reload();
}

// Builds the whole content from the current state, for open() and for reset_filter(). The rows
// come last because draw_rows() writes into the list and the page label made by the earlier steps.
void MarketWindow::build_all() {
    dialog_ = {};
    if (!build_frame()) return;
    build_header();
    build_filters();
    auto* list = box()->add<engine::Control>();
    list->name = "MarketList";
    list->mouse_filter = MouseFilter::ignore;
    // The list runs from 12 to w - 128, and the tab column starts at w - 124, so 4 lie between
    // them. The 44 kept free at the bottom hold the footer. build_footer() repeats the 140, so
    // both must change together.
    list->set_rect({LIST_X, LIST_Y, last_box().w - 140, last_box().h - LIST_Y - 44});
    list_ = list;
    auto* tabs = box()->add<engine::Control>();
    tabs->mouse_filter = MouseFilter::ignore;
    tabs->set_rect({last_box().w - 124, LIST_Y, TAB_W, TAB_STEP * TABS.size()});
    tabs_ = tabs;
    build_tabs();
    build_footer();
    draw_rows();
}

void MarketWindow::build_header() {
    engine::Control& b = *box();
    const float w = last_box().w;
    add_label(b, "perdagangan antarpemain", 11, MUTED, {126, 14, 160, 20});
    gold_line_ = add_label(b, "", 13, GOLD_COL, {290, 12, 190, 22});
    // The label is created empty and filled here. reload() calls the same method, so the gold is
    // refreshed with each reload that goes through.
    update_gold();
    auto s = UI::line_edit("Cari nama barang...", {190, 30});
    s->set_position({w - 48 - 8 - 190, 10});
    // The text comes back from the filter, so a rebuild does not lose the search in force.
    s->set_text(engine::json_str(filt_, "q", ""));
    s->max_length = 40;
    s->font_size_override = 12;
    search_ = b.add_child(std::move(s));
    engine::LineEdit* field = search_.get();
    field->text_submitted.connect(*this, [this](const std::string& t) { set_filter("q", t); });
    // Leaving the field applies its text just as Enter does, but only when it differs from the
    // filter, so Enter followed by leaving does not search twice. The handler holds a ControlRef
    // because a rebuild can remove the field before it runs, and a plain pointer would then
    // dangle.
    field->focus_exited.connect(*this, [this, ref = engine::ControlRef<engine::LineEdit>(field)] {
        if (engine::LineEdit* f = ref.get(); f && f->text() != engine::json_str(filt_, "q", "")) set_filter("q", f->text());
    });
}

void MarketWindow::build_filters() {
    engine::Control& b = *box();
    auto list = [&](const engine::Rect& r, auto&& fill, int selected, std::function<void(int)> chosen) {
        auto* o = b.add<engine::OptionButton>();
        o->font_size_override = 11;
        o->set_rect(r);
        fill(*o);
        // The selection is made before the signal is connected, so showing the current filter
        // cannot count as a choice and start a reload while the frame is being built.
        o->select(selected);
        o->item_selected.connect(*this, [chosen = std::move(chosen)](int i) {
            Sound::instance().click();
            chosen(i);
        });
        UI::interface_font(*o);
    };
    // The category is stored as a key and the button works with positions, so the key is looked
    // up. A key that is not found selects the first entry.
    int cat = 0;
    for (size_t i = 0; i < MarketData::CATS.size(); ++i)
        if (MarketData::CATS[i].key == engine::json_str(filt_, "cat", "all")) cat = static_cast<int>(i);
    list({12, 48, 170, 30}, [](engine::OptionButton& o) {
        for (const auto& c : MarketData::CATS) o.add_item(std::string(c.label));
    }, cat, [this](int i) {
        if (i >= 0 && i < static_cast<int>(MarketData::CATS.size()))
            set_filter("cat", std::string(MarketData::CATS[static_cast<size_t>(i)].key));
    });
    // Returns a filler that holds arr by reference. list() calls it at once and does not keep it,
    // so the reference is not used later.
    auto names = [](const auto& arr) {
        return [&arr](engine::OptionButton& o) {
            for (std::string_view s : arr) o.add_item(std::string(s));
        };
    };
    // For tier, enchant and quality the position in the list is the filter value itself: picking
    // the third entry stores 2. The order of these arrays is thus part of what the server is sent.
    list({188, 48, 104, 30}, names(MarketData::TIERS), static_cast<int>(engine::json_int(filt_, "tier", 0)),
         [this](int i) { set_filter("tier", i); });
    list({298, 48, 124, 30}, names(MarketData::ENCHANTS), static_cast<int>(engine::json_int(filt_, "ench", 0)),
         [this](int i) { set_filter("ench", i); });
    list({428, 48, 130, 30}, names(MarketData::QUALS), static_cast<int>(engine::json_int(filt_, "qual", 0)),
         [this](int i) { set_filter("qual", i); });
    auto* reset = b.add_child(UI::nine_button("Reset", "button_default_idle", "button_default_active", 8, {70, 30}));
    reset->font_size_override = 12;
    reset->set_position({564, 48});
    reset->pressed.connect(*this, [this] { reset_filter(); });
}

// Replaces all tab buttons, since the highlight and the badge are set only at creation. It may run
// from the press of one of these buttons, through choose_tab(), so the old ones are queued for
// removal and not destroyed on the spot.
void MarketWindow::build_tabs() {
    engine::Control* col = tabs_.get();
    if (!col) return;
    for (auto& c : col->children()) c->queue_free();
    for (size_t i = 0; i < TABS.size(); ++i) {
        const bool on = TABS[i].key == tab_;
        auto btn = UI::nine_button(std::string(TABS[i].label), on ? "button_default_active" : "button_default_idle",
                                   "button_default_active", 10, {TAB_W, TAB_H});
        btn->font_size_override = 13;
        if (on) btn->color_overrides["font_color"] = TAB_ON;
        btn->set_position({0, TAB_STEP * static_cast<float>(i)});
        auto* b = col->add_child(std::move(btn));
        b->pressed.connect(*this, [this, key = std::string(TABS[i].key)] { choose_tab(key); });
        if (TABS[i].key == "done" && badge_ > 0) {
            auto* disc = b->add<BadgeDisc>();
            // The disc ends flush with the button's right edge, 90 + 22 = 112, and stands 6 above
            // its top.
            disc->set_rect({TAB_W - 22, -6, 22, 22});
            auto* n = add_label(*disc, MarketScreenRules::badge_text(badge_), 11, {1, 1, 1, 1}, {0, 0, 22, 22});
            n->h_align = engine::HAlign::center;
            n->clip_text = false;
        }
    }
}

void MarketWindow::build_footer() {
    engine::Control& b = *box();
    const float h = last_box().h, y = h - 38;
    auto* prev = b.add_child(UI::nine_button("<", "button_default_idle", "button_default_active", 8, {34, 30}));
    prev->set_position({12, y});
    prev->pressed.connect(*this, [this] { prev_page(); });
    page_label_ = add_label(b, "", 12, UI::PARCHMENT, {48, y, 94, 30});
    page_label_->h_align = engine::HAlign::center;
    auto* next = b.add_child(UI::nine_button(">", "button_default_idle", "button_default_active", 8, {34, 30}));
    next->set_position({144, y});
    next->pressed.connect(*this, [this] { next_page(); });
    const float list_end = LIST_X + last_box().w - 140;
    // The message starts 8 after the next button, which ends at 144 + 34 = 178. It stops 138
    // before the end of the list, which leaves room for the 130 wide button of draw_rows() and a
    // gap of 8.
    auto* t = add_label(b, "", 12, GOOD, {186, y, list_end - 186 - 138, 30});
    set_toast_label(t);
}

void MarketWindow::update_gold() {
    if (engine::Label* g = gold_line_.get()) g->set_text(gold_text());
}

std::string MarketWindow::gold_text() const { return "Emas: " + MarketData::fmt_gold(inv_.gold); }

// page_ counts from 0 and is shown from 1, so page_ 0 of 3 reads "Hal 1 / 3".
std::string MarketWindow::page_text() const { return engine::format("Hal %d / %d", {int64_t{page_ + 1}, int64_t{pages_}}); }

std::string MarketWindow::badge_shown() const { return badge_ > 0 ? MarketScreenRules::badge_text(badge_) : ""; }

// `missing` is the badge to assume when the reply names none. Claims replies pass 0, while the
// others pass the present badge and so leave it alone. A negative count becomes 0, and the tax
// rate stays as known unless the reply gives one.
void MarketWindow::take_reply(const engine::Json& data, int64_t missing) {
    badge_ = std::max<int64_t>(0, engine::json_int(data, "badge", missing));
    tax_ppm_ = MarketScreenRules::tax_ppm(data, tax_ppm_);
}

// --- tabs, filters, paging -------------------------------------------------------------

void MarketWindow::choose_tab(std::string_view key) {
    if (std::none_of(TABS.begin(), TABS.end(), [&](const Tab& t) { return t.key == key; })) return;
    // Pressing the tab already shown does nothing, not even a reload.
    if (key == tab_) return;
    tab_ = std::string(key);
    page_ = 0;
    // The tabs are rebuilt before the reload, so the new highlight does not wait for the server's
    // answer.
    build_tabs();
    reload();
}

void MarketWindow::set_filter(const std::string& field, const engine::Json& value) {
    // An unknown field is ignored, and an unchanged value sends no new request.
    if (!filt_.contains(field) || filt_[field] == value) return;
    filt_[field] = value;
    // The new filter may leave fewer pages, so the old page number would mean nothing.
    page_ = 0;
    reload();
}

void MarketWindow::reset_filter() {
    filt_ = initial_filter();
    page_ = 0;
    // The option buttons and the search field read the filter only when they are built, so
    // changing filt_ alone would leave the old choices on display.
    build_all();
    reload();
}

void MarketWindow::prev_page() {
    if (page_ <= 0) return;
    --page_;
    reload();
}

void MarketWindow::next_page() {
    // The last page is pages_ - 1, because page_ counts from 0. The bound is the page count found
    // by the last reload.
    if (page_ >= pages_ - 1) return;
    ++page_;
    reload();
}

// --- reloading --------------------------------------------------------------------------

void MarketWindow::reload() {
    // Where the rows come from depends on the tab. "buy" gets a single page from the server,
    // "mine" and the claims arrive as whole lists and are paged here, and "sell" and "order" are
    // worked out locally without a request.
    if (!online_and_built()) return;
    update_gold();
    // Copied because tab_ may have changed by the time the reply comes.
    const std::string asked = tab_;
    // A reply is drawn only while its tab is still the one shown.
    auto still = [this, asked] { return shown() && tab_ == asked; };
    auto local_pages = [this](size_t n) {
        // Rounds up: 17 entries give (17 + 7) / 8 = 3 pages. An empty list gives 0, raised to 1 so
        // that the clamp below has a valid range.
        pages_ = std::max(1, static_cast<int>((n + MarketScreenRules::PER - 1) / MarketScreenRules::PER));
        // Pulls the page back when the list has shrunk: page_ 2 with 16 entries left has 2 pages
        // and becomes 1.
        page_ = std::clamp(page_, 0, pages_ - 1);
    };
    if (tab_ == "buy") {
        // Works on a copy, so op, mode and page do not end up in the filter itself.
        engine::Json args = filt_;
        args["op"] = "list";
        args["mode"] = "s";
        args["page"] = page_;
        server().request("market", args, guarded([this, still](const ServerRequests::Reply& r) {
            if (!still()) return;
            // After a failed request the message is shown and the rows already drawn stay.
            if (!r.ok) return toast(r.msg, false);
            rows_ = MarketScreenRules::rows(engine::json_array(r.data, "rows"));
            // The bounds are applied in 64 bits before the cast, so a huge number cannot wrap in
            // an int. With pages_ at least 1, the min below leaves page_ between 0 and the last
            // page.
            page_ = static_cast<int>(std::clamp<int64_t>(engine::json_int(r.data, "page", 0), 0, 1'000'000));
            pages_ = static_cast<int>(std::clamp<int64_t>(engine::json_int(r.data, "pages", 1), 1, 1'000'000));
            page_ = std::min(page_, pages_ - 1);
            const int64_t before = badge_;
            take_reply(r.data, badge_);
            // The badge is all that a reply can change on the tabs, so they are rebuilt only when
            // it differs.
            if (badge_ != before) build_tabs();
            draw_rows();
        }));
    } else if (tab_ == "sell") {
        stacks_ = MarketScreenRules::sellable(inv_, filt_);
        local_pages(stacks_.size());
        draw_rows();
    } else if (tab_ == "order") {
        // The full catalogue is built on the first visit to this tab and kept. Later reloads only
        // filter it, so changes to the item definitions after that would not appear.
        if (!catalogue_built_) {
            catalogue_ = MarketScreenRules::catalogue();
            catalogue_built_ = true;
        }
        stacks_.clear();
        // The count is 0 because a catalogue entry stands for no stock, and draw_row() shows none
        // on this tab.
        for (int64_t id : catalogue_)
            if (MarketData::matches(id, filt_)) stacks_.push_back({id, 0});
        local_pages(stacks_.size());
        draw_rows();
    } else if (tab_ == "mine") {
        server().request("market", {{"op", "mine"}},
                         guarded([this, still, local_pages](const ServerRequests::Reply& r) {
                             if (!still()) return;
                             if (!r.ok) return toast(r.msg, false);
                             take_reply(r.data, badge_);
                             rows_ = MarketScreenRules::rows(engine::json_array(r.data, "rows"));
                             local_pages(rows_.size());
                             build_tabs();
                             draw_rows();
                         }));
    } else {
        server().request("market", {{"op", "claims"}},
                         guarded([this, still, local_pages](const ServerRequests::Reply& r) {
                             if (!still()) return;
                             if (!r.ok) return toast(r.msg, false);
                             take_reply(r.data, 0);
                             claims_ = MarketScreenRules::claims(engine::json_array(r.data, "claims"));
                             local_pages(claims_.size());
                             build_tabs();
                             draw_rows();
                         }));
    }
}

// --- the list ---------------------------------------------------------------------------

std::string MarketWindow::empty_text() const { return empty_shown_; }

std::vector<std::string> MarketWindow::drawn_rows() const { return drawn_; }

void MarketWindow::item_cell(engine::Control& at, int64_t item, engine::Vec2 pos, float name_w,
                             const std::string& suffix) {
    auto* icon = at.add<engine::TextureRect>(ItemIcons::instance().icon(item),
                                             engine::TextureRect::Stretch::keep_aspect_centered);
    icon->mouse_filter = MouseFilter::ignore;
    icon->set_rect({pos.x + 2, pos.y + 2, 28, 28});
    ItemSparkle::attach(*icon);
    add_label(at, Items::instance().item_name(item) + suffix, 13, quality_color(item),
              {pos.x + 36, pos.y, name_w - 36, ROW_H - 2});
}

// Draws the current page from the stored lists and asks the server for nothing. drawn_ and
// empty_shown_ record what is on display. They are cleared before the test for a missing list, so
// without one both report nothing.
void MarketWindow::draw_rows() {
    engine::Control* list = list_.get();
    drawn_.clear();
    empty_shown_.clear();
    if (engine::Label* p = page_label_.get()) p->set_text(page_text());
    if (!list) return;
    for (auto& c : list->children()) c->queue_free();
    const float lw = list->size().x;
    // draw_row() repeats these positions, and both must stay alike for headings to stand over
    // their values. A width of 500 gives 0, 170, 238, 300 and 408.
    const float cols[] = {0, lw - 330, lw - 262, lw - 200, lw - 92};
    struct Heads {
        std::string_view tab;
        std::array<std::string_view, 4> titles;
        std::string_view empty;
    };
    // One entry per tab, found by its key. A blank title draws nothing but keeps its place, so the
    // titles after it stay in their own columns. The fifth column holds the buttons and has no
    // title.
    static constexpr std::array<Heads, 5> HEADS = {{
        {"buy", {"Barang", "Jumlah", "Sisa", "Harga/Unit"}, "Belum ada barang yang dijual pemain dengan saringan ini."},
        {"sell", {"Barang di Tasmu", "Punya", "", ""},
         "Tidak ada barang di tasmu yang cocok dengan saringan ini (barang rusak tidak bisa dijual)."},
        {"order", {"Barang (pesan beli)", "", "", ""}, "Tidak ada barang yang cocok."},
        {"mine", {"Order Saya", "Sisa/Awal", "Waktu", "Harga/Unit"}, "Kamu belum punya order aktif."},
        {"done", {"Transaksi Selesai", "Jumlah", "", "Emas"}, "Belum ada transaksi yang perlu diambil."},
    }};
    const Heads* h = &HEADS[0];
    for (const Heads& x : HEADS)
        if (x.tab == tab_) h = &x;
    for (size_t i = 0; i < 4; ++i)
        if (!h->titles[i].empty()) add_label(*list, std::string(h->titles[i]), 11, MUTED, {cols[i], 0, 120, 16});
    add_fill(*list, {0.2f, 0.13f, 0.07f, 0.6f}, {0, 18, lw, 1});

    size_t count = 0, first = 0;
    if (tab_ == "buy") {
        count = rows_.size();
    } else {
        // The other tabs keep the whole list, so page_ 2 starts at entry 16. For "buy" rows_
        // already is the page, and an offset would skip past its end.
        first = static_cast<size_t>(page_) * MarketScreenRules::PER;
        count = tab_ == "mine" ? rows_.size() : tab_ == "done" ? claims_.size() : stacks_.size();
    }
    int shown = 0;
    // The cap holds for "buy" as well: if a reply brings more than 8 rows, the rest are not drawn.
    for (size_t i = first; i < count && shown < MarketScreenRules::PER; ++i, ++shown) {
        // The first row starts at 22, below the headings and the line at 18.
        const float y = 22 + ROW_H * static_cast<float>(shown);
        add_fill(*list, shown % 2 ? engine::Color{0, 0, 0, 0.07f} : engine::Color{1, 1, 1, 0.08f},
                 {0, y, lw, ROW_H - 2});
        draw_row(*list, static_cast<int>(i), y, lw);
    }
    if (shown == 0) {
        empty_shown_ = std::string(h->empty);
        auto* l = add_label(*list, empty_shown_, 13, MUTED, {8, 40, lw - 16, 60});
        l->autowrap = true;
        l->clip_text = false;
        l->h_align = engine::HAlign::center;
    }
    if (tab_ == "done" && !claims_.empty()) {
        auto* all = list->add_child(
            UI::nine_button("Ambil Semua", "button_green_idle", "button_green_active", 10, {130, 30}));
        all->font_size_override = 13;
        // The list ends 44 above the frame's bottom, so 6 further down is h - 38, the height of
        // the footer's buttons. The button lies outside the list's own rect but is its child, so
        // it goes away with the rows at the next draw.
        all->set_position({lw - 130, list->size().y + 6});
        all->pressed.connect(*this, [this] { take_all(); });
    }
}

// i counts through the whole stored list and not the page, so it can index rows_, stacks_ or
// claims_ directly.
void MarketWindow::draw_row(engine::Control& list, int i, float y, float lw) {
    const float cols[] = {0, lw - 330, lw - 262, lw - 200, lw - 92};
    const size_t at = static_cast<size_t>(i);
    auto button = [&](const std::string& text, std::function<void()> fn) {
        auto* b = list.add_child(UI::nine_button(text, "button_default_idle", "button_default_active", 8, {84, 28}));
        b->font_size_override = 12;
        b->set_position({cols[4], y + 2});
        b->pressed.connect(*this, std::move(fn));
    };
    auto text = [&](int col, const std::string& t, engine::Color c = UI::PARCHMENT) {
        add_label(list, t, 13, c, {cols[col], y, 100, ROW_H - 2});
    };
    if (tab_ == "buy") {
        // The row is copied and the button's handler keeps that copy. A later reload can replace
        // rows_ without changing which order the press opens.
        const MarketScreenRules::Row r = rows_[at];
        item_cell(list, r.item, {0, y}, cols[1] - 6);
        drawn_.push_back(Items::instance().item_name(r.item));
        text(1, std::to_string(r.n));
        text(2, MarketData::fmt_left(r.left));
        text(3, MarketData::fmt_gold(r.price), GOLD_COL);
        // The player's own order gets a label where the buy button would be.
        if (r.own)
            add_label(list, "Milikmu", 12, PALE_BLUE, {cols[4], y, 84, ROW_H - 2})->h_align = engine::HAlign::center;
        else
            button("Beli", [this, r] { open_buy(r); });
    } else if (tab_ == "sell") {
        const MarketScreenRules::Stack s = stacks_[at];
        item_cell(list, s.item, {0, y}, cols[1] - 6);
        drawn_.push_back(Items::instance().item_name(s.item));
        text(1, "x" + std::to_string(s.n));
        button("Jual", [this, s] { open_sell(s.item, s.n); });
    } else if (tab_ == "order") {
        const int64_t item = stacks_[at].item;
        item_cell(list, item, {0, y}, cols[4] - 6);
        drawn_.push_back(Items::instance().item_name(item));
        button("Pesan", [this, item] { open_order(item); });
    } else if (tab_ == "mine") {
        const MarketScreenRules::Row r = rows_[at];
        // The name stops 56 before the second column, 6 short of the JUAL/BELI tag, which runs
        // from 50 to 6 before it.
        item_cell(list, r.item, {0, y}, cols[1] - 56);
        drawn_.push_back(Items::instance().item_name(r.item));
        add_label(list, r.sell ? "JUAL" : "BELI", 11, r.sell ? SELL_ORANGE : BUY_BLUE, {cols[1] - 50, y, 44, ROW_H - 2});
        text(1, engine::format("%d/%d", {r.n, r.n0}));
        text(2, MarketData::fmt_left(r.left));
        text(3, MarketData::fmt_gold(r.price), GOLD_COL);
        button("Batal", [this, r] { ask_cancel(r); });
    } else {
        const MarketScreenRules::Claim c = claims_[at];
        // An item of 0 marks an entry without goods, which shows a "G" in place of an icon. Count
        // and gold are tested separately below, so an entry can show both.
        if (c.item != 0) {
            auto* icon = list.add<engine::TextureRect>(ItemIcons::instance().icon(c.item),
                                                       engine::TextureRect::Stretch::keep_aspect_centered);
            icon->mouse_filter = MouseFilter::ignore;
            icon->set_rect({2, y + 2, 28, 28});
            ItemSparkle::attach(*icon);
        } else {
            add_label(list, "G", 16, GOLD_COL, {2, y, 28, ROW_H - 2})->h_align = engine::HAlign::center;
        }
        // A claim's text runs to two lines rather than under the amount beside it.
        engine::Label* what = add_label(list, c.text, 11, UI::PARCHMENT, {36, y, cols[1] - 42, ROW_H - 2});
        what->autowrap = true;
        drawn_.push_back(c.text);
        if (c.item != 0) text(1, "x" + std::to_string(c.n));
        if (c.gold > 0) text(3, MarketData::fmt_gold(c.gold), GOLD_COL);
        button("Ambil", [this, i] { take(i); });
    }
}

void MarketWindow::ask_cancel(const MarketScreenRules::Row& row) {
    // The name is put into a text with markup, so it is escaped to keep brackets in it from being
    // read as tags.
    const std::string item = engine::RichText::escape(Items::instance().item_name(row.item));
    ConfirmBox::open(world_.windows(), world_.layer(), "Batalkan Order",
                     engine::format("Batalkan order %s?\nSisa barang/emas dikembalikan ke [b]Transaksi Selesai[/b].",
                                    {item}),
                     "Batalkan", guarded([this, id = row.id] { act({{"op", "cancel"}, {"oid", id}}); }));
}

// idx is the position in claims_ across all pages: the second row of the second page sends 9.
void MarketWindow::take(int idx) { act({{"op", "take"}, {"idx", idx}}); }

void MarketWindow::take_all() { act({{"op", "take_all"}}); }

}  // namespace tavri
