// LandscapeHud: the direction pad with its switch cell and the quest-log box with its tabs.
#include "core/sound.hpp"
#include "screens/hud/direction_pad_view.hpp"
#include "screens/hud/hud_cell.hpp"
#include "screens/hud/hud_frame.hpp"
#include "screens/hud/hud_screens.hpp"
#include "screens/hud/hud_tab.hpp"
#include "screens/hud/landscape_hud.hpp"
#include "screens/hud/quest_log_view.hpp"
#include "world/world.hpp"

namespace tavri {

// Creates and wires the controls only. Their rectangles come from layout_pad_and_quest_log, which
// uses these pointers unchecked and so must run after this.
void LandscapeHud::build_pad_and_quest_log() {
    pad_ = add<DirectionPadView>();
    pad_->steered.connect(*this, [this](engine::Cell d) {
        // A zero step means no steering, so the direction is cleared instead of being kept as a
        // step of {0, 0}.
        if (d == engine::Cell{0, 0}) world_.dpad_dir.reset();
        else world_.dpad_dir = d;
    });
    switch_ = add<HudCell>("tile_button_contextmenu_useequip_175");
    switch_->name = "PadSwitch";
    switch_->tooltip = "D-pad (joystick)";
    switch_->tapped.connect(*this, [this](int64_t) { switch_pad(); });

    quest_clip_ = add<engine::Control>();
    quest_clip_->name = "QuestLogArea";
    quest_clip_->mouse_filter = MouseFilter::ignore;
    quest_clip_->clip_contents = true;
    quest_box_ = quest_clip_->add<QuestLogView>();
    quest_box_->pressed.connect(*this, [this] { frame_.toggle_quests(); });
    // A quest accepted, paused or handed in changes the list.
    frame_.screens().quests().changed.connect(*this, [this] { refresh_quest_log(); });

    minimap_tab_ = add<HudTab>("Peta mini (sembunyikan/tampilkan)");
    minimap_tab_->name = "MinimapTab";
    minimap_tab_->pressed.connect(*this, [this] { frame_.toggle_minimap(); });
    quest_tab_ = add<HudTab>("Log Quest (sembunyikan/tampilkan)");
    quest_tab_->name = "QuestTab";
    // Flips only the shared open flag. The arrow follows when place_quest_box next reads it.
    quest_tab_->pressed.connect(*this, [] {
        QuestLogBoxRules::toggle_open();
        Sound::instance().click();
    });
}

void LandscapeHud::switch_pad() {
    dpad_on = !dpad_on;
    // Stop the pad and clear the direction before the new layout hides it, or a direction still
    // held would go on steering the character.
    pad_->stop();
    world_.dpad_dir.reset();
    frame_.layout_hud();
}

void LandscapeHud::layout_pad_and_quest_log() {
    pad_->visible = dpad_on;
    if (dpad_on) pad_->set_rect(g_.dpad_rect);
    switch_->set_rect(g_.switch_cell);
    switch_->modulate = dpad_on ? SWITCH_ON : engine::Color{1, 1, 1, 1};
    quest_clip_->set_rect(g_.quest_clip);
    // Only the size is set here; the position inside the clip area belongs to the slide, so
    // place_quest_box has to follow.
    quest_box_->set_size(g_.quest_box);
    minimap_tab_->set_rect(g_.minimap_tab);
    quest_tab_->set_rect(g_.quest_tab);
    place_quest_box();
}

void LandscapeHud::place_quest_box() {
    // The position is relative to quest_clip_, which cuts off whatever part of the box has slid
    // outside it.
    quest_box_->set_position({quest_slide_.box_x(g_.quest_slide), 0});
    quest_box_->visible = !quest_slide_.box_hidden();
    quest_tab_->set_degrees(QuestLogBoxRules::arrow_degrees(QuestLogBoxRules::open()));
}

void LandscapeHud::frame_pad_and_quest_log(double dt) {
    // The minimap can also be toggled by its own handle, so the arrow is read from its state each
    // frame rather than turned in the tab's handler.
    minimap_tab_->set_degrees(QuestLogBoxRules::arrow_degrees(frame_.screens().minimap().is_open()));
    quest_slide_.step(dt);
    place_quest_box();
}

void LandscapeHud::refresh_quest_log() {
    // The box is null until build_pad_and_quest_log has run; an earlier refresh does nothing.
    if (quest_box_) quest_box_->set_text(QuestLogBoxRules::text(QuestLogBoxRules::active(inv_)));
}

}  // namespace tavri
