#pragma once
// The marks over an item icon: for tiered items in interface cells a framed backdrop in
// the tier's colour with a border in the quality's colour, a faint logo, the tier numeral
// and the enchant level; for enchanted items anywhere a pulsing glow and twinkling
// sparkles in the enchant colour. The overlay learns tier, enchant and quality from the
// icon texture alone (through ItemIcons), so a host only swaps its texture.
//
// attach() puts one on an interface picture widget. For a world sprite the owner keeps an
// ItemSparkle of kind world, calls update() every frame and paints backdrop() before and
// overlay() after the sprite. Only enchanted icons change from frame to frame, and only
// while they are on screen.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/color.hpp"
#include "engine/core/rng.hpp"
#include "engine/gfx/geometry.hpp"
#include "engine/gfx/texture.hpp"

namespace engine {
class Canvas;
class Control;
}  // namespace engine

namespace tavri {

class ItemSparkle {
public:
    static constexpr int STARS = 5;
    static constexpr std::array<engine::Color, 8> TIER_BG = {{
        {0.5f, 0.36f, 0.22f}, {0.42f, 0.44f, 0.47f}, {0.12f, 0.36f, 0.17f}, {0.11f, 0.22f, 0.48f},
        {0.43f, 0.09f, 0.13f}, {0.87f, 0.47f, 0.11f}, {0.88f, 0.74f, 0.12f}, {0.96f, 0.96f, 0.96f}}};
    static constexpr std::array<engine::Color, 5> QUAL_BORDER = {
        {{0.44f, 0.45f, 0.47f}, {0.36f, 0.53f, 0.8f}, {0.8f, 0.5f, 0.24f}, {0.9f, 0.92f, 0.95f}, {1.0f, 0.76f, 0.16f}}};
    static constexpr engine::Color SILVER_DARK{0.36f, 0.37f, 0.4f};
    static constexpr engine::Color BADGE_FILL{0.13f, 0.13f, 0.15f, 0.95f};
    static constexpr engine::Color NUMERAL{0.95f, 0.95f, 0.97f};
    static constexpr std::array<const char*, 8> ROMAN = {"I", "II", "III", "IV", "V", "VI", "VII", "VIII"};
    static constexpr float LOGO_ALPHA = 0.14f;
    static constexpr float BADGE_MIN_WIDTH = 22;  // narrower cells get no badges

    enum class Host { ui, world };

    // One thing to paint, in the order given.
    struct Shape {
        enum class Kind { rounded_box, circle, line, text, logo } kind = Kind::circle;
        engine::Rect rect{};      // rounded box, logo
        engine::Vec2 a{}, b{};    // circle centre / line ends / text: centre x and baseline y in a
        float radius = 0, width = 0;
        engine::Color color{};
        std::string text{};
        int font_size = 0;
    };

    explicit ItemSparkle(Host host, engine::Rng& rng = engine::global_rng());

    // Puts an overlay on an interface picture widget (texture rect or texture button);
    // a host that has one already is left alone.
    static void attach(engine::Control& host);
    static bool attached(const engine::Control& host);

    // One frame: `shown` is the host's texture now (null for none), `hidden` an interface
    // host that is not visible, `on_screen` whether an interface host can be seen.
    void update(double dt, const engine::TextureRef& shown, bool hidden = false, bool on_screen = true);

    bool visible() const { return visible_; }
    std::pair<int, int> tier() const { return tier_; }
    int quality() const { return quality_; }
    double time() const { return t_; }
    // Times the marks were rebuilt (texture changes and animation steps).
    int redraws() const { return redraws_; }

    // The drawing area: the largest centred square of an interface host's rectangle, or
    // for a world sprite the texture's rectangle centred on its origin.
    static engine::Rect ui_area(const engine::Rect& host);
    static engine::Rect world_area(engine::Vec2 origin, engine::Vec2 tex_size);

    // What to paint behind and above the icon in that area; empty while hidden.
    std::vector<Shape> backdrop(const engine::Rect& area) const;
    std::vector<Shape> overlay(const engine::Rect& area) const;
    static void paint(engine::Canvas& canvas, const std::vector<Shape>& shapes);

    // Colour helpers (alpha kept).
    static engine::Color darkened(engine::Color c, float a);
    static engine::Color lightened(engine::Color c, float a);
    static float luma(engine::Color c);

    // Whether the shared badge font and logo can be used (found once).
    static bool font_loaded();
    static const engine::TextureRef& logo();

    struct Seed {
        float sx, sy, phase;
    };
    const std::array<Seed, STARS>& seeds() const { return seeds_; }
    // Tests pin the clock to check the pulse.
    void set_time(double t) { t_ = t; }

private:
    Host host_;
    double t_;
    std::array<Seed, STARS> seeds_{};
    uint64_t last_tex_ = 0;
    std::pair<int, int> tier_{0, 0};
    int quality_ = 0;
    engine::Color enchant_color_{0, 0, 0, 0};
    bool visible_ = false;
    int redraws_ = 0;
};

}  // namespace tavri
