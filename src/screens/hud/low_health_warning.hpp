#pragma once
// The warning while the character's hit points are low: a red glow from the edges of the
// whole window that beats twice per heartbeat, the heartbeat sound looped by restarting
// it, and one chat line each time health turns low. It changes state only when "low"
// flips, so it says its line once per fall and stops the sound once health is back.
// Drawn above the head-up display and below the death screen; it never takes the pointer.
#include <functional>
#include <string>

#include "engine/audio/audio_backend.hpp"
#include "engine/gfx/texture.hpp"
#include "engine/ui/control.hpp"

namespace engine {
class Image;
}

namespace tavri {

class LowHealthWarning : public engine::Control {
public:
    static constexpr double LOW_HP_RATIO = 0.25;
    static constexpr double MIN_PERIOD = 0.6, NO_SOUND_PERIOD = 1.0;
    static constexpr const char* SOUND = "player_low_health";
    static constexpr const char* LINE = "Darahmu sekarat! Minum ramuan atau menjauh dari musuh.";
    static constexpr engine::Color GLOW{0.8f, 0.0f, 0.03f, 1};

    // `say` writes a chat line.
    explicit LowHealthWarning(std::function<void(const std::string&)> say);
    ~LowHealthWarning() override;

    static bool is_low(double hp, double hp_max, bool alive);
    // One frame: "low" now, and the frame time.
    void update(double dt, bool low);
    bool low() const { return low_; }
    // 0.3 + 0.55 x the double beat at the current phase; what the glow is drawn with.
    double strength() const;
    // The double beat of a phase 0..1 of the heartbeat.
    static double beat(double phase);
    // Heartbeat length: the sound's, at least 0.6 s; 1 s without the sound.
    double period() const;
    // Opacity share at a screen point (u, v in 0..1), before the strength.
    static double glow_at(double u, double v);
    void stop_sound();
    engine::VoiceId voice() const { return voice_; }

    void draw(engine::Canvas& canvas) override;

private:
    std::function<void(const std::string&)> say_;
    bool low_ = false;
    bool sound_tried_ = false;
    double elapsed_ = 0;
    engine::AudioClipRef clip_;
    engine::VoiceId voice_ = 0;
    engine::TextureRef glow_;
};

}  // namespace tavri
