#pragma once
// The drifting cloud field of the rain: value-noise coverage with domed puffs on top,
// rendered on the CPU into a picture smaller than the screen that the weather stretches
// over it. The picture is refreshed a band of rows per frame, so one refresh never stalls
// a frame. By default only the clouds' shadows show; they do not change as the field
// drifts, so their picture reaches a little past the view on the side the field drifts
// in, the view slides over it with the clock, and a new picture is needed only every
// few seconds. Lit clouds change with the flash and the strength and are made anew
// every few frames.
#include <cstdint>
#include <vector>

#include "engine/core/vec2.hpp"
#include "engine/gfx/color.hpp"
#include "engine/gfx/geometry.hpp"
#include "engine/gfx/image.hpp"

namespace tavri {

struct WeatherSettings;

class WeatherClouds {
public:
    struct Params {
        double cover = 0.26, scale = 2.0, opacity = 0.0, shadow = 0.2, grey = 0.15;
    };
    static Params params_of(const WeatherSettings& s);

    // Height of the cloud field at a point of the field, with its slope.
    struct Height {
        double h = 0, gx = 0, gy = 0;
    };
    static double hash(int64_t x, int64_t y, uint32_t seed);  // 0 .. 1
    static double noise(double x, double y);
    static double fbm(double x, double y);
    static Height height(const Params& p, double x, double y);
    // One pixel of the picture at (u, v) in shares of the picture, straight alpha.
    static engine::Color pixel(const Params& p, double u, double v, double t, double strength, double flash,
                               double aspect);

    // Bands of rows computed per frame; a refresh spans this many frames (the first
    // picture, and lit clouds).
    static constexpr int REFRESH_FRAMES = 20;
    // Seconds a refresh of the shadow picture spans.
    static constexpr double SHADOW_REFRESH_SECONDS = 6;

    static engine::Vec2 picture_size(engine::Vec2 screen, double resolution);
    // Computes the next band of the picture for this moment.
    void update(const Params& p, double t, engine::Vec2 screen, double resolution, double strength, double flash);
    // Computes every row at once (tests, screenshots).
    void render_all(const Params& p, double t, engine::Vec2 screen, double resolution, double strength, double flash);

    // The last finished picture; empty until one refresh is done.
    bool ready() const { return !front_.empty(); }
    const engine::Image& picture() const { return front_; }
    // The part of the picture that covers the screen at time t, in its pixels.
    engine::Rect view(double t) const;
    // The moment the finished picture shows.
    double picture_t() const { return front_t_; }
    // Size of the view: the picture without the part the field drifts into.
    engine::Vec2 view_size() const { return {float(view_w_), float(view_h_)}; }
    // Counts the finished pictures: the same count, the same picture.
    uint64_t generation() const { return generation_; }
    // The picture was made at full strength: its opacity still scales with the strength.
    bool scales_with_strength() const { return !strength_in_picture_; }

private:
    void resize(const Params& p, engine::Vec2 screen, double resolution);
    void band(const Params& p, int rows, engine::Vec2 screen, double strength, double flash);
    // Picture pixels the view moves per second.
    static engine::Vec2 drift(const Params& p, engine::Vec2 view, engine::Vec2 screen);
    // The warp's noise lookups, and the cover's octaves where the field is not warped
    // (they bound the warped ones), depend along x on the column alone and along y
    // on the row alone: each is placed in its lattice column once per column of a picture,
    // and blended along x once per cell row, so a pixel only blends each along y.
    struct WarpLookup {
        int64_t cell = 0;
        double share = 0, top = 0, bottom = 0;
    };
    struct Warp {
        double t = 0, f = 0, aspect = 0;
        int view_w = 0, width = 0, fields = 0;
        std::vector<double> x;            // the field's x of each column
        std::vector<WarpLookup> lookups;  // each column's lookups, one after another
        // Per lookup, the cell row its blends along x are for, and the row's eased share.
        static constexpr int MOST_LOOKUPS = 18;  // two fields' worth
        int64_t row_cell[MOST_LOOKUPS] = {};
        double row_share[MOST_LOOKUPS] = {};
    };
    void warp_columns(const Params& p, int width, double aspect, int fields);
    void warp_row(double y, int fields);
    Warp warp_;
    engine::Image back_{640, 360};
    engine::Image front_;
    int view_w_ = 640, view_h_ = 360;
    engine::Vec2 drift_{0, 0};
    int next_row_ = 0;
    uint64_t generation_ = 0;
    double band_t_ = 0, front_t_ = 0, last_t_ = 0;
    double rows_owed_ = 0;
    // The shadow-only picture is made at full strength and faded when drawn.
    bool strength_in_picture_ = false;
};

}  // namespace tavri
