/*
 * Lays out the in-world menu and wires each control to what it changes. The two sliders write
 * straight to Sound, the flags and screen buttons call Actions, and the back button and Escape
 * share toggle. Opening runs through the window stack, and on_open then reads the volumes again,
 * so sliders and Sound agree each time the menu appears.
 */
#include "screens/overlay/in_game_menu.hpp"

#include <cmath>

#include "core/lang.hpp"
#include "core/sound.hpp"
#include "core/ui.hpp"

namespace tavri {

InGameMenu::InGameMenu(Actions& actions, engine::WindowStack& stack) : actions_(actions), stack_(stack) {
    name = "InGameMenu";
    modal_window = false;
    holds_input = false;
    set_size({W, H});
    // The frame ignores the mouse, which leaves clicks on the panel to gui_input.
    add_child(UI::window_frame({W, H}))->mouse_filter = MouseFilter::ignore;
    Lang& lang = Lang::instance();
    title_ = add_child(UI::label(lang.t("id_ingame_menu"), 14));
    title_->set_position({16, 12});

    for (size_t i = 0; i < Lang::LANGS.size(); ++i) {
        auto* f = add_child(UI::icon_button(std::string(Lang::FLAGS[i]), "",
                                                           {FLAG_X + FLAG_STEP * float(i), FLAG_Y}, FLAG_SCALE));
        f->tooltip = std::string(Lang::LANGS[i]);
        // Each handler keeps its own string, since it runs long after this loop has ended.
        const std::string code(Lang::LANGS[i]);
        f->pressed.connect(*this, [this, code] { actions_.switch_language(code); });
        flags_.push_back(f);
    }

    // One row is a label with its slider 18 units below: the music label is at 84 and its slider
    // at 102, the effects at 130 and 148.
    auto volume_row = [&](const char* label_id, float y) {
        add_child(UI::label(lang.t(label_id), 11))->set_position({16, y});
        auto* s = add<engine::HSlider>(0.f, 1.f, VOLUME_STEP_VALUE);
        s->set_rect({16, y + 18, SLIDER_W, SLIDER_H});
        s->grabber_size = SLIDER_H;
        return s;
    };
    music_ = volume_row("id_ambient_volume", VOLUME_Y);
    sfx_ = volume_row("id_sound_effect_volume", VOLUME_Y + VOLUME_STEP);
    // The first fill comes before the handlers are connected, so it cannot write volumes back to
    // Sound.
    read_volumes();
    // Each slider keeps the other volume as it is. The slider's float is taken back to its
    // step, so the settings file holds 0.45 rather than 0.45000001788.
    auto stepped = [](float v) {
        // 1 / 0.05 is rounded to 20 steps because the float step is not exact. A slider value near
        // 0.45 then gives 9 after rounding, and 9 / 20 is 0.45.
        const double per = std::round(1.0 / double(VOLUME_STEP_VALUE));
        return std::round(double(v) * per) / per;
    };
    music_->value_changed.connect(*this, [stepped](float v) {
        Sound::instance().set_volumes(stepped(v), Sound::instance().sfx_volume());
    });
    sfx_->value_changed.connect(*this, [stepped](float v) {
        Sound::instance().set_volumes(Sound::instance().music_volume(), stepped(v));
    });

    guild_ = button("Guild", {16, 194, 130, 34});
    friends_ = button("Teman", {154, 194, 130, 34});
    ranking_ = button("Peringkat", {16, 236, 268, 34});
    back_ = button(lang.t("id_back"), {16, 278, 130, 34});
    exit_ = button(lang.t("id_exit"), {154, 278, 130, 34});
    guild_->pressed.connect(*this, [this] { actions_.open_guild(); });
    friends_->pressed.connect(*this, [this] { actions_.open_friends(); });
    ranking_->pressed.connect(*this, [this] { actions_.open_ranking(); });
    back_->pressed.connect(*this, [this] { toggle(); });
    exit_->pressed.connect(*this, [this] { actions_.quit_to_menu(); });
}

engine::Button* InGameMenu::button(const std::string& text, engine::Rect r) {
    auto* b = add_child(UI::nine_button(text, "button_default_idle", "button_default_active", 10,
                                                       {r.w, r.h}));
    b->set_rect(r);
    return b;
}

void InGameMenu::read_volumes() {
    music_->set_value(float(Sound::instance().music_volume()), false);
    sfx_->set_value(float(Sound::instance().sfx_volume()), false);
}

void InGameMenu::toggle() {
    // Taken before the window changes state, since the sound below must match what was done and
    // is_open would by then say the opposite.
    const bool opening = !is_open();
    if (opening)
        stack_.open(*this);
    else
        close();
    Sound::instance().play_sfx(opening ? OPEN_SFX : CLOSE_SFX);
}

// Volumes may have changed while the menu was closed.
void InGameMenu::on_open() { read_volumes(); }

bool InGameMenu::gui_input(const engine::InputEvent&) {
    // The panel keeps clicks on it from walking the player.
    return true;
}

}  // namespace tavri
