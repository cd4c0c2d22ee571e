/*
 * Runs a talk as a chain of nodes. go() shows a node's line and choices, choose() logs the pick
 * and queues a pause, and answer() then moves to another node, takes one from the special handler,
 * or queues act(), which closes the window or hands over to another screen. frame() drives this by
 * counting down the typing, a delayed scroll and the queued steps. One line types at a time, and
 * typing_ points at it until finish_typing() shows it whole.
 */
#include "screens/modal/npc_dialog_window.hpp"

#include <algorithm>
#include <cmath>

#include "core/sound.hpp"
#include "core/ui.hpp"
#include "engine/core/format.hpp"
#include "engine/ui/box_container.hpp"
#include "screens/title/main_menu_preview.hpp"

namespace tavri {

namespace {

constexpr float FIGURE_SCALE = 1.25f;
constexpr int LINE_FONT = 12;

}  // namespace

NpcDialogWindow::NpcDialogWindow(engine::WindowStack& stack, Inventory& inv) : ModalFrame(stack, SIZE), inv_(inv) {
    name = "NpcDialogWindow";
    set_fades(DIM, FADE, FADE);
    title().set_text("NPC");
    title().color_overrides["font_color"] = TITLE_COLOR;
    engine::Control& w = window();

    portrait_ = w.add_child(UI::panel("backdrop_smallbox", 8, PORTRAIT.pos(), PORTRAIT.size()));
    portrait_->clip_contents = true;
    portrait_->mouse_filter = MouseFilter::ignore;

    log_ = w.add<engine::ScrollContainer>();
    log_->set_rect(LOG);
    log_box_ = log_->add<engine::BoxContainer>(true, LINE_GAP);
    log_box_->mouse_filter = MouseFilter::ignore;

    choice_list_ = w.add<engine::ScrollContainer>();
    choice_list_->set_rect(CHOICES);
    choice_box_ = choice_list_->add<engine::BoxContainer>(true, BUTTON_GAP);
    choice_box_->mouse_filter = MouseFilter::ignore;
}

NpcDialogWindow::~NpcDialogWindow() = default;

void NpcDialogWindow::open(const engine::Json& npc, const std::string& kind) {
    npc_ = npc.is_object() ? npc : engine::Json::object();
    kind_ = kind;
    pending_.clear();
    // Cleared before the log lines are removed, or the next npc_line() would finish a label that
    // is gone.
    typing_ = nullptr;
    title().set_text(NpcTalk::name(npc_));
    while (!log_box_->children().empty()) log_box_->remove_child(log_box_->children().back().get());
    log_->set_scroll(0);
    if (figure_) portrait_->remove_child(figure_);
    figure_ = portrait_->add<MainMenuPreview>(engine::json_object(npc_, "look"), FIGURE_SCALE);
    figure_->set_rect({{0, 0}, PORTRAIT.size()});

    // Must be read before the next line marks the kind as met. The mark is set even when the
    // record has no "first" node.
    const bool first = !inv_.stats.met.contains(kind_) && NpcTalk::has_node(npc_, "first");
    inv_.stats.met[kind_] = true;
    // Comes before go(), which closes the window when the node is empty. On a window that is
    // already open it does nothing, and the talk restarts in place.
    open_frame();
    go(first ? "first" : "start");
}

void NpcDialogWindow::resume() {
    pending_.clear();
    open_frame();
    go(NpcTalk::has_node(npc_, "after") ? "after" : "start");
}

void NpcDialogWindow::go(const std::string& key) {
    const engine::Json& node = NpcTalk::node(npc_, key);
    // A key without a node ends the talk.
    if (node.empty()) {
        close();
        return;
    }
    npc_line(NpcTalk::text(node, rng));
    set_choices(engine::json_array(node, "choices"));
}

std::string NpcDialogWindow::filled(const std::string& text) const {
    return NpcTalk::fill(inv_, text, {inv_.char_name, engine::json_str(npc_, "name", ""), kind_});
}

engine::Label& NpcDialogWindow::add_line(const std::string& text, engine::Color color) {
    auto* l = log_box_->add_child(UI::label(text, LINE_FONT, color));
    l->autowrap = true;
    l->v_align = engine::VAlign::top;
    l->custom_minimum_size = {LINE_W, 0};
    l->mouse_filter = MouseFilter::ignore;
    // Each new line restarts this countdown, so lines added together cause one scroll.
    scroll_in_ = SCROLL_DELAY;
    return *l;
}

void NpcDialogWindow::npc_line(const std::string& text) {
    // The line before is shown whole first, since typing_ can follow only one label.
    finish_typing();
    engine::Label& l = add_line(engine::format("%s: %s", {NpcTalk::speaker(npc_), filled(text)}), NPC_COLOR);
    l.visible_characters = 0;
    typing_ = &l;
    typed_ = 0;
    type_time_ = NpcTalk::typing_time(l.total_characters());
    Sound::instance().play_sfx(SOUND_CLICK);
}

void NpcDialogWindow::player_line(const std::string& text) {
    finish_typing();
    add_line("Kamu: " + text, PLAYER_COLOR);
}

void NpcDialogWindow::finish_typing() {
    if (!typing_) return;
    typing_->visible_characters = -1;
    typing_ = nullptr;
}

void NpcDialogWindow::clear_choices() {
    // A button may be the one whose press runs this: it goes at the end of the frame.
    for (engine::Button* b : buttons_) {
        b->visible = false;
        b->disabled = true;
        b->queue_free();
    }
    buttons_.clear();
    choices_.clear();
}

void NpcDialogWindow::set_choices(const engine::Json& list) {
    clear_choices();
    for (const auto& c : list) {
        if (!c.is_object()) continue;
        const std::string label = engine::json_str(c, "label", "");
        auto* b = choice_box_->add_child(UI::nine_button(label.empty() ? "..." : filled(label), "button_default_idle",
                                                         "button_default_active", 10, {CHOICES.w, BUTTON_H}));
        b->font_size_override = 12;
        b->h_align = engine::HAlign::left;
        b->custom_minimum_size = {CHOICES.w, BUTTON_H};
        // Counts the kept choices, not the entries of `list`: skipped entries leave no gap, so
        // choices_ and buttons_ stay in step.
        const size_t index = choices_.size();
        b->pressed.connect(*this, [this, index] { choose(index); });
        choices_.push_back(c);
        buttons_.push_back(b);
    }
    // The choices take the room they need, down to the portrait's foot, from the log.
    float need = 0;
    for (const engine::Button* b : buttons_) need += b->minimum_size().y + (need > 0 ? BUTTON_GAP : 0);
    const float bottom = CHOICES.end().y, top_most = PORTRAIT.end().y + LINE_GAP;
    // Five buttons 26 high need 5 * 26 + 4 * 4 = 146. The bottom is 316 and the highest top 150,
    // so h may run from 120 to 166 and stays 146; the log shrinks to 316 - 146 - 6 - 40 = 124.
    // Three buttons need 86, get 120, and leave the log its full 150. The constants must keep the
    // lower bound below the upper, as std::clamp requires.
    const float h = std::clamp(need, CHOICES.h, bottom - top_most);
    choice_list_->set_rect({CHOICES.x, bottom - h, CHOICES.w, h});
    log_->set_rect({LOG.x, LOG.y, LOG.w, std::min(LOG.h, bottom - h - LINE_GAP - LOG.y)});
    choice_list_->set_scroll(0);
}

void NpcDialogWindow::choose(size_t index) {
    // Turns away presses during the fade-out, and a second press after the first has emptied
    // choices_.
    if (!is_open() || index >= choices_.size()) return;
    // A copy, because clear_choices() empties choices_ before the step is queued.
    const engine::Json choice = choices_[index];
    player_line(filled(engine::json_str(choice, "label", "")));
    clear_choices();
    pending_.push_back({Pending::Step::answer, REPLY_PAUSE, choice});
}

void NpcDialogWindow::answer(const engine::Json& choice) {
    const std::string say = engine::json_str(choice, "say", "");
    if (!say.empty()) npc_line(say);
    const std::string action = engine::json_str(choice, "action", "");
    if (action.empty()) {
        // A choice with neither an action nor a "next" leads back to "start".
        go(engine::json_str(choice, "next", "start"));
        return;
    }
    if (special_handler) {
        const engine::Json node = special_handler(action);
        // An empty object means the action was not handled, and it goes on to act() below.
        if (node.is_object() && !node.empty()) {
            // This finishes the typing of `say` at once, so both lines stand in the log.
            npc_line(NpcTalk::text(node, rng));
            const engine::Json& own = engine::json_array(node, "choices");
            // A node without choices of its own offers those of "start" again, so the talk does
            // not get stuck.
            set_choices(own.empty() ? engine::json_array(NpcTalk::node(npc_, "start"), "choices") : own);
            return;
        }
    }
    // Time to read what was said before the talk goes.
    pending_.push_back({Pending::Step::act, NpcTalk::reading_time(filled(say)), choice});
}

void NpcDialogWindow::act(const engine::Json& choice) {
    const std::string action = engine::json_str(choice, "action", "");
    if (action == "close") {
        close();
        return;
    }
    // Hidden before the signal goes out, so this window is already leaving when the other screen
    // opens. The log is kept for resume().
    hide_quietly();
    action_requested.emit(action);
}

void NpcDialogWindow::frame(double dt) {
    if (typing_) {
        typed_ += dt;
        const size_t n = typing_->total_characters();
        // Tested before the division below, so a typing time of 0 never divides. With 40
        // characters over 2 seconds, 10 are visible after 0.5 seconds.
        if (typed_ >= type_time_) {
            finish_typing();
        } else {
            typing_->visible_characters = static_cast<long>(std::floor(static_cast<double>(n) * typed_ / type_time_));
        }
        log_->set_scroll(log_->max_scroll());
    }
    // A negative value means that no scroll is waiting.
    if (scroll_in_ >= 0) {
        scroll_in_ -= dt;
        if (scroll_in_ < 0) log_->set_scroll(log_->max_scroll());
    }
    // Steps run one by one; one may close the window, which drops the rest.
    for (size_t i = 0; i < pending_.size();) {
        pending_[i].left -= dt;
        if (pending_[i].left > 0) {
            ++i;
            continue;
        }
        // Copied and erased before it runs, since answer() may add to pending_ and move its
        // elements. After the erase the next step sits at i, so i is not advanced.
        const Pending p = pending_[i];
        pending_.erase(pending_.begin() + static_cast<long>(i));
        if (p.step == Pending::Step::answer) answer(p.choice);
        else act(p.choice);
        if (!is_open()) {
            pending_.clear();
            break;
        }
    }
}

void NpcDialogWindow::closing_steps() {
    // Steps still waiting belong to this talk and must not run in a later one.
    pending_.clear();
    finish_typing();
    inv_.save();
}

// The pointers hold until the next open(), which removes the lines.
std::vector<engine::Label*> NpcDialogWindow::lines() const {
    std::vector<engine::Label*> out;
    for (const auto& c : log_box_->children())
        if (auto* l = dynamic_cast<engine::Label*>(c.get())) out.push_back(l);
    return out;
}

}  // namespace tavri
