#pragma once
// One square cell of the landscape head-up display: a framed background that lights while
// pressed or selected, an optional silhouette (with a pressed picture), an item icon and a
// count. A left press stores its time; the release inside the cell plays the click and
// reports how long the press was held. A right press is reported at once. Every press on
// the cell is consumed, so no tap on a cell reaches the map.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/signal.hpp"
#include "engine/ui/control.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/nine_patch_panel.hpp"
#include "engine/ui/texture_rect.hpp"

namespace tavri {

class HudCell : public engine::Control {
public:
    static constexpr float S = 64;  // reference cell size
    static constexpr const char* IDLE_BG = "grid_background_idle";
    static constexpr const char* ACTIVE_BG = "grid_background_active";

    explicit HudCell(std::string silhouette = "", std::string silhouette_pressed = "");

    // The release inside the cell, with how long the press was held (0 without a stored press).
    engine::Signal<int64_t> tapped;
    engine::Signal<> right_pressed;

    // The time source (milliseconds since start); tests set their own.
    std::function<int64_t()> now_ms;
    int64_t down_ms = -1;

    void set_selected(bool on);
    bool selected() const { return selected_; }
    bool pressed() const { return pressed_; }
    void set_icon(engine::TextureRef icon, float alpha = 1);
    void set_count(int64_t n);
    void set_tint(engine::Color c) { background_->modulate = c; }
    void show_silhouette(bool on);
    void set_silhouette(const std::string& idle, const std::string& pressed = "");

    engine::TextureRect& icon() { return *icon_; }
    engine::Label& count() { return *count_; }
    engine::NinePatchPanel& background() { return *background_; }

    bool gui_input(const engine::InputEvent& e) override;
    void arrange() override;

private:
    void refresh_look();

    std::string sil_idle_, sil_pressed_;
    bool selected_ = false, pressed_ = false, sil_on_ = true;
    engine::NinePatchPanel* background_ = nullptr;
    engine::TextureRect* silhouette_ = nullptr;
    engine::TextureRect* icon_ = nullptr;
    engine::Label* count_ = nullptr;
};

}  // namespace tavri
