/*
 * Shows either the log of running quests or the page of one quest giver, and carries out what
 * their buttons ask. The constructor makes the fixed frame once; refresh() empties the list and
 * fills it again from the inventory through build_log() or build_npc(), depending on mode_. Button
 * handlers change the quest state or the guide and then refresh, so no widget is updated in place.
 * Handing in a quest online is the one action that waits for the server: saves are held from the
 * request until its reply, and the reward is applied locally only after a positive answer.
 */
#include "screens/overlay/quest_window.hpp"

#include <algorithm>

#include "activities/quest_guide.hpp"
#include "core/inventory.hpp"
#include "core/lang.hpp"
#include "core/quests.hpp"
#include "core/sound.hpp"
#include "core/ui.hpp"
#include "engine/core/format.hpp"
#include "engine/ui/rich_text.hpp"
#include "engine/ui/shade_rect.hpp"
#include "screens/overlay/quest_texts.hpp"
#include "screens/overlay/save_hold.hpp"

namespace tavri {

namespace {

constexpr float ENTRY_W = QuestWindow::W - 44;
constexpr float TEXT_W = QuestWindow::W - 60;
constexpr engine::Vec2 ROW_BUTTON{150, 32}, MAIN_BUTTON{150, 34};

constexpr engine::Color GUIDE_ON{0.7f, 1.f, 0.6f, 1};

}  // namespace

// The "X" only emits close_requested; hiding the window is left to whoever listens. The list ends
// at 44 + (H - 84) = H - 40, which leaves 6 units above the footer at H - 34.
QuestWindow::QuestWindow(Inventory& inv, ServerRequests& server) : inv_(inv), server_(server) {
    name = "QuestWindow";
    modal_window = false;
    holds_input = false;
    set_size({W, H});
    UI::interface_font(*this);
    auto* panel = add_child(UI::window_frame({W, H}));
    panel->mouse_filter = MouseFilter::stop;
    title_ = add_child(UI::label("", 15));
    title_->clip_text = true;
    title_->set_rect({16, 12, W - 70, 22});
    auto* close_btn = add_child(
        UI::icon_button("tile_button_close_idle_175", "tile_button_close_active_175", {W - 46, 6}, 0.75f));
    close_btn->pressed.connect(*this, [this] { close_requested.emit(); });
    list_ = add<engine::ScrollContainer>();
    list_->set_rect({14, 44, W - 28, H - 84});
    box_ = list_->add<engine::BoxContainer>(true, 8);
    box_->mouse_filter = MouseFilter::ignore;
    footer_ = add_child(UI::label("", 11, FOOTER));
    footer_->set_rect({16, H - 34, W - 32, 18});
}

QuestWindow::~QuestWindow() = default;

void QuestWindow::show_log() {
    mode_ = Mode::log;
    holds_input = false;
    // Has to come before refresh(), which carries the current scroll offset over to the new
    // content.
    list_->set_scroll(0);
    refresh();
}

void QuestWindow::show_npc(const std::string& npc_name, const engine::Json& npc) {
    mode_ = Mode::npc;
    holds_input = true;
    npc_name_ = npc_name.empty() ? "NPC" : npc_name;
    // Anything but an object becomes an empty one, so later lookups always work on an object.
    npc_ = npc.is_object() ? npc : engine::Json::object();
    list_->set_scroll(0);
    refresh();
    // The chat reads markup; a giver's name is shown as written.
    if (const std::string why = Quests::npc_lock_reason(inv_, npc_); !why.empty())
        inv_.message.emit(engine::RichText::escape(npc_name_ + ": " + why));
}

// Removed widgets are parked in retired_ instead of being destroyed, because refresh() often runs
// inside the pressed handler of a button in this very list. Freeing that button here would destroy
// the running handler along with the id it captured.
void QuestWindow::clear() {
    while (!box_->children().empty()) retired_.push_back(box_->remove_child(box_->children().back().get()));
}

void QuestWindow::refresh() {
    // Read before the list is emptied and set again once it is refilled, so pausing or steering a
    // quest far down does not throw the player back to the top.
    const float scroll = list_->scroll();
    clear();
    title_->set_text(mode_ == Mode::npc ? npc_name_ : Lang::instance().t("id_questlog_button"));
    if (mode_ == Mode::npc) build_npc();
    else build_log();
    // One column narrower than the list, so wrapped text never runs under its edge.
    for (auto& c : box_->children()) {
        c->fill_h = false;
        c->custom_minimum_size.x = std::max(c->custom_minimum_size.x, ENTRY_W);
    }
    footer_->set_text(engine::format("Quest selesai: %d", {Quests::done_count(inv_)}));
    list_->set_scroll(scroll);
}

// By the next frame the handlers that caused a rebuild have returned, so the parked widgets can
// go.
void QuestWindow::frame(double) { retired_.clear(); }

engine::Label& QuestWindow::line(engine::Control& into, const std::string& text, int size, engine::Color c) {
    auto* l = into.add_child(UI::label(text, size, c));
    l->autowrap = true;
    l->v_align = engine::VAlign::top;
    // Only the width is fixed, as wrapping needs one; the minimum height of 0 leaves the height to
    // the text.
    l->custom_minimum_size = {TEXT_W, 0};
    return *l;
}

engine::Control& QuestWindow::card(const std::string& id) {
    auto* c = box_->add<engine::BoxContainer>(true, 3);
    c->mouse_filter = MouseFilter::ignore;
    c->custom_minimum_size = {ENTRY_W, 0};
    line(*c, QuestTexts::name(id), 15, NAME);
    return *c;
}

void QuestWindow::progress_lines(engine::Control& into, const std::string& id) {
    // Colour is decided for each objective alone: 5/5 is green while 3/5 beside it keeps the
    // normal colour, even if the quest as a whole is not ready.
    for (const auto& p : Quests::progress(inv_, id)) line(into, QuestTexts::progress(p), 12, p.cur >= p.need ? GREEN : TEXT);
}

engine::Control& QuestWindow::row(engine::Control& into) {
    auto* r = into.add<engine::BoxContainer>(false, 8);
    r->mouse_filter = MouseFilter::ignore;
    return *r;
}

engine::Button& QuestWindow::add_button(engine::Control& into, const std::string& caption, engine::Vec2 size,
                                        int font) {
    auto* b = into.add_child(UI::nine_button(caption, "button_default_idle", "button_default_active", 10, size));
    b->font_size_override = font;
    // Repeated as the minimum size so that the container does not lay the button out smaller than
    // its picture.
    b->custom_minimum_size = size;
    return *b;
}

void QuestWindow::build_log() {
    // The guide is optional; without one neither this switch nor the steering buttons appear.
    if (guide) {
        const bool on = guide->enabled();
        auto& b = add_button(*box_, "", {ENTRY_W, 34}, 13);
        auto* caption = b.add<engine::BoxContainer>(false, 0);
        caption->align = engine::BoxContainer::Align::center;
        caption->mouse_filter = MouseFilter::ignore;
        caption->set_rect({0, 0, ENTRY_W, 34});
        caption->name = "GuideCaption";
        // Two labels, because the caption needs two colours and the button's own text has one.
        // They ignore the mouse so that a press reaches the button, and caption_of() joins them
        // again, for example to "Pengarah Quest: AKTIF".
        for (const auto& [text, color] : {std::pair{std::string("Pengarah Quest: "), TEXT},
                                          std::pair{std::string(on ? "AKTIF" : "MATI"), on ? GUIDE_ON : RED}}) {
            auto* part = caption->add_child(UI::label(text, 13, color));
            part->mouse_filter = MouseFilter::ignore;
        }
        b.pressed.connect(*this, [this] { toggle_guide(); });
    }
    const std::vector<std::string> ids = Quests::active_ids(inv_);
    if (ids.empty())
        line(*box_, "Belum ada quest yang berjalan. Bicaralah dengan NPC yang memiliki ikon di atas kepalanya.");
    for (size_t i = 0; i < ids.size(); ++i) {
        const std::string& id = ids[i];
        if (i > 0) {
            auto* rule = box_->add<engine::ShadeRect>(engine::Color{1, 1, 1, 0.12f});
            rule->modal = false;
            rule->mouse_filter = MouseFilter::ignore;
            rule->custom_minimum_size = {ENTRY_W, 1};
        }
        engine::Control& c = card(id);
        line(c, engine::json_str(Quests::quest(id), "desc", ""), 12);
        progress_lines(c, id);
        const bool paused = Quests::paused(inv_, id);
        // Paused wins over ready: a quest stopped with all its objectives met shows only the
        // paused line.
        if (paused)
            line(c, "DIHENTIKAN - progres disimpan, bunuh/buat tidak dihitung sampai dilanjutkan.", 12, RED);
        else if (Quests::is_ready(inv_, id))
            line(c, "Siap diserahkan - temui pemberi quest.", 12, GREEN);
        line(c, QuestTexts::reward(inv_, id), 12, REWARD);
        engine::Control& buttons = row(c);
        // The handler keeps its own copies of id and paused, since ids is gone when it runs. It
        // asks for the opposite of the state the button was drawn with.
        add_button(buttons, paused ? "Lanjutkan Quest" : "Hentikan Quest", ROW_BUTTON)
            .pressed.connect(*this, [this, id, paused] { set_paused(id, !paused); });
        if (guide && !paused) {
            const bool pinned = guide->pin() == id;
            auto& b = add_button(buttons, pinned ? "Sedang Diarahkan" : "Arahkan ke Sini", ROW_BUTTON);
            if (pinned) b.color_overrides["font_color"] = PINNED;
            b.pressed.connect(*this, [this, id] { steer(id); });
        }
    }
}

// The cases go from general to particular: a locked giver, a giver with nothing left, then the
// current quest as ready to hand in, running, on offer or refused. The ready test must precede the
// plain active one, which would otherwise catch it too.
void QuestWindow::build_npc() {
    if (const std::string why = Quests::npc_lock_reason(inv_, npc_); !why.empty()) {
        line(*box_, why, 14, LOCKED);
        return;
    }
    const std::string id = Quests::npc_current(inv_, npc_);
    if (id.empty()) {
        line(*box_, engine::format("Semua quest dari %s sudah selesai. Terima kasih!", {npc_name_}));
        return;
    }
    engine::Control& c = card(id);
    const engine::Json& list = engine::json_array(npc_, "quests");
    // Zero means not found yet and also ends the loop at the first match. For quest "b" in ["a",
    // "b", "c"] the match is at i = 1, so the line reads "Quest 2 dari 3".
    int64_t place = 0;
    for (size_t i = 0; i < list.size() && place == 0; ++i)
        if (list[i].is_string() && list[i].get<std::string>() == id) place = static_cast<int64_t>(i) + 1;
    line(c, engine::format("Quest %d dari %d", {place, static_cast<int64_t>(list.size())}), 11, GREY);
    const engine::Json& q = Quests::quest(id);
    const std::string state = Quests::state(inv_, id);
    if (state == "active" && Quests::is_ready(inv_, id)) {
        line(c, engine::json_str(q, "done_text", ""), 12, DONE_TEXT);
        progress_lines(c, id);
        line(c, QuestTexts::reward(inv_, id), 12, REWARD);
        add_button(row(c), "Serahkan Quest", MAIN_BUTTON, 13).pressed.connect(*this, [this, id] { turn_in(id); });
    } else if (state == "active") {
        line(c, engine::json_str(q, "desc", ""), 12);
        progress_lines(c, id);
        line(c, "Quest sedang berjalan. Ikuti jalur bantuan (titik kuning) ke tujuan quest.", 11, GREY);
    } else if (Quests::can_take(inv_, id)) {
        line(c, engine::json_str(q, "desc", ""), 12);
        for (const auto& o : Quests::objectives(id)) line(c, "- " + QuestTexts::objective(o), 12, OFFER);
        line(c, QuestTexts::reward(inv_, id), 12, REWARD);
        add_button(row(c), "Terima Quest", MAIN_BUTTON, 13).pressed.connect(*this, [this, id] { accept(id); });
    } else {
        line(c, QuestTexts::refusal(inv_, id), 12, REFUSED);
    }
}

void QuestWindow::accept(const std::string& id) {
    // A refused quest leaves everything as it was, so listeners hear nothing and the page stays.
    if (!Quests::accept(inv_, id)) return;
    changed.emit();
    refresh();
}

void QuestWindow::set_paused(const std::string& id, bool on) {
    Quests::set_paused(inv_, id, on);
    changed.emit();
    refresh();
}

// Pressing the button of the pinned quest removes the pin, any other moves it there. Both also
// switch the guide on if it was off. Only the guide is touched, so changed is not emitted.
void QuestWindow::steer(const std::string& id) {
    if (!guide) return;
    guide->set_pin(guide->pin() == id ? std::string() : id);
    if (!guide->enabled()) guide->set_enabled(true);
    refresh();
}

void QuestWindow::toggle_guide() {
    if (!guide) return;
    guide->set_enabled(!guide->enabled());
    refresh();
}

// Offline the reward is paid at once. Online the order is hold, request, reply, payment, release,
// and each way out of the reply must end the hold exactly once.
void QuestWindow::turn_in(const std::string& id) {
    if (!server_.is_client_online()) {
        local_turn_in(id);
        return;
    }
    // No save may cross the claim: one made before the reward is taken would be refused
    // once the server numbered the claim.
    SaveHold::begin(inv_, server_);
    // Shared with the reply handler, so it lives as long as the handler does. It captures the
    // inventory and not the window, because it may have to end the hold after the window is freed;
    // the inventory must therefore outlive the request.
    auto watch = DroppedReply::make([inv = &inv_] { SaveHold::end_quietly(*inv); });
    // The answer pays the quest it was asked for, whatever page is shown by then.
    server_.request("quest_done", {{"id", id}}, [life = life(), this, id, watch](const ServerRequests::Reply& r) {
        // Nothing of the window, inv_ and server_ included, may be used before this test.
        if (life.expired()) return;  // the watch ends the hold when it goes
        // From here on the handler ends the hold itself, so the watch must not do it as well.
        watch->answered();
        if (!r.ok) {
            SaveHold::end(inv_, server_);
            inv_.message.emit(engine::RichText::escape(r.msg));
            return;
        }
        // The reward enters the inventory and the server's revision is noted before the hold ends,
        // so the save released below already contains both.
        const bool paid = local_turn_in(id);
        if (paid) inv_.applied_server_change(engine::json_int(r.data, "rev", 0));
        // The save holding the reward goes to the server now, not with the next round.
        SaveHold::end(inv_, server_, paid);
    });
}

// An empty text from Quests::turn_in means that nothing was handed in. The page is rebuilt and
// changed emitted even then; the result tells turn_in() whether there is a reward to save.
bool QuestWindow::local_turn_in(const std::string& id) {
    const std::string said = Quests::turn_in(inv_, id);
    if (!said.empty()) {
        Sound::instance().play_sfx(SOUND_HANDED_IN);
        inv_.message.emit(said);
    }
    changed.emit();
    refresh();
    return !said.empty();
}

namespace {

// A button's text, or the texts of the labels that make its caption.
std::string caption_of(const engine::Button& b) {
    if (!b.text.empty()) return b.text;
    std::string out;
    // A lambda cannot name itself, so it receives itself as an argument in order to recurse.
    auto walk = [&out](auto& self, const engine::Control& c) -> void {
        if (auto* l = dynamic_cast<const engine::Label*>(&c)) out += l->text();
        for (const auto& ch : c.children()) self(self, *ch);
    };
    walk(walk, b);
    return out;
}

// Visits visible controls from parent to child. A hidden control takes its whole subtree out, and
// f returns true to keep the walk from going below the control it was given.
template <class F>
void each_shown(engine::Control& c, const F& f) {
    if (!c.visible) return;
    if (f(c)) return;
    for (const auto& ch : c.children()) each_shown(*ch, f);
}

}  // namespace

// Covers the list only, in the order drawn; title, footer and the "X" are not part of it.
std::vector<std::string> QuestWindow::texts() const {
    std::vector<std::string> out;
    each_shown(*box_, [&out](engine::Control& c) {
        // The comma makes this return true after the push, so the labels inside a button are not
        // listed a second time.
        if (auto* b = dynamic_cast<const engine::Button*>(&c)) return out.push_back(caption_of(*b)), true;
        if (auto* l = dynamic_cast<const engine::Label*>(&c)) out.push_back(l->text());
        return false;
    });
    return out;
}

// Gives the first visible button of the list with exactly this caption, or null. The pointer is
// good only until the next refresh() retires the button.
engine::Button* QuestWindow::button(const std::string& caption) const {
    engine::Button* found = nullptr;
    each_shown(*box_, [&](engine::Control& c) {
        auto* b = dynamic_cast<engine::Button*>(&c);
        // The walk goes on after a match, so testing found keeps a later button with the same
        // caption, such as a second "Hentikan Quest", from replacing the first.
        if (b && !found && caption_of(*b) == caption) found = b;
        return b != nullptr;
    });
    return found;
}

}  // namespace tavri
