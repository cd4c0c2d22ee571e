/*
 * Pixel drawing on an RGBA image stored row by row in one array, followed by repeatable noise
 * functions. Ellipses, shadows and blits go through blend, which composites by alpha, while
 * rectangles, lines, balls and outlines go through set. The noise builds up in steps: hash3 feeds
 * hash01, value_noise interpolates between those values, and fbm sums several scales of it.
 */
#include "image.hpp"

#include <algorithm>
#include <cmath>

namespace content {

// Clamping comes before rounding, so the largest value is 255.5, which truncates to 255 instead of
// wrapping to 0.
static uint8_t clamp8(double v) { return uint8_t(std::clamp(v, 0.0, 255.0) + 0.5); }

// t 0 gives a and t 1 gives b; 100 and 200 at 0.25 give 125. Values of t outside that range
// extrapolate and are clamped.
Rgba mix(Rgba a, Rgba b, double t) {
  return Rgba{clamp8(a.r + (b.r - a.r) * t), clamp8(a.g + (b.g - a.g) * t),
              clamp8(a.b + (b.b - a.b) * t), clamp8(a.a + (b.a - a.a) * t)};
}
Rgba shade(Rgba c, double f) { return Rgba{clamp8(c.r * f), clamp8(c.g * f), clamp8(c.b * f), c.a}; }
Rgba grey(uint8_t v, uint8_t a) { return Rgba{v, v, v, a}; }

// Negative sizes become 0. The array size is computed from w_ and h_, so the class must declare
// both before px_.
Image::Image(int w, int h, Rgba fill) : w_(std::max(0, w)), h_(std::max(0, h)), px_(size_t(w_) * h_, fill) {}

void Image::blend(int x, int y, Rgba c) {
  if (!inside(x, y) || c.a == 0) return;
  Rgba& d = px_[size_t(y) * w_ + x];
  if (c.a == 255 || d.a == 0) {
    if (c.a == 255) { d = c; return; }
  }
  // Source-over with colours not premultiplied, which is why the sum is divided by the resulting
  // alpha. A value of 200 at alpha 51 over an opaque 100 gives 200 * 0.2 + 100 * 0.8 = 120.
  double sa = c.a / 255.0, da = d.a / 255.0;
  double oa = sa + da * (1 - sa);
  if (oa <= 0) { d = Rgba{}; return; }
  auto ch = [&](uint8_t s, uint8_t t) { return clamp8((s * sa + t * da * (1 - sa)) / oa); };
  d = Rgba{ch(c.r, d.r), ch(c.g, d.g), ch(c.b, d.b), clamp8(oa * 255)};
}

void Image::fill(Rgba c) { std::fill(px_.begin(), px_.end(), c); }
void Image::rect(int x, int y, int w, int h, Rgba c) {
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) set(i, j, c);
}
void Image::frame(int x, int y, int w, int h, Rgba c) {
  hline(x, x + w - 1, y, c); hline(x, x + w - 1, y + h - 1, c);
  vline(x, y, y + h - 1, c); vline(x + w - 1, y, y + h - 1, c);
}
void Image::hline(int x0, int x1, int y, Rgba c) { for (int i = std::min(x0, x1); i <= std::max(x0, x1); ++i) set(i, y, c); }
void Image::vline(int x, int y0, int y1, Rgba c) { for (int j = std::min(y0, y1); j <= std::max(y0, y1); ++j) set(x, j, c); }
// Bresenham's algorithm, with both end points included. The end test follows the drawing, so a
// line of zero length still sets one pixel.
void Image::line(int x0, int y0, int x1, int y1, Rgba c) {
  int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1, dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    set(x0, y0, c);
    if (x0 == x1 && y0 == y1) break;
    // Taken once, so both tests see the same error; when both pass, the step is diagonal.
    int e2 = 2 * err;
    if (e2 >= dy) { err += dy; x0 += sx; }
    if (e2 <= dx) { err += dx; y0 += sy; }
  }
}
void Image::ellipse(double cx, double cy, double rx, double ry, Rgba c) {
  if (rx <= 0 || ry <= 0) return;
  for (int y = int(std::floor(cy - ry)); y <= int(std::ceil(cy + ry)); ++y)
    for (int x = int(std::floor(cx - rx)); x <= int(std::ceil(cx + rx)); ++x) {
      // Tests the pixel centre. With cx 8 and rx 4, column 4 gives -0.875 and is inside, column 3
      // gives -1.125 and is outside, so the shape is 8 wide.
      double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
      if (dx * dx + dy * dy <= 1.0) blend(x, y, c);
    }
}
void Image::ball(double cx, double cy, double rx, double ry, const Ramp& r) {
  if (rx <= 0 || ry <= 0) return;
  for (int y = int(std::floor(cy - ry)); y <= int(std::ceil(cy + ry)); ++y)
    for (int x = int(std::floor(cx - rx)); x <= int(std::ceil(cx + rx)); ++x) {
      double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
      double d = dx * dx + dy * dy;
      if (d > 1.0) continue;
      // light from the top left
      double l = -(dx * 0.6 + dy * 0.8);
      // l grows towards the top left: at dx and dy of -0.5 it is 0.7 and picks hi. Near the rim,
      // any point on the side away from the light already counts as dark.
      Rgba c = l > 0.35 ? r.hi : ((l < -0.35 || (d > 0.8 && l < 0)) ? r.lo : r.mid);
      set(x, y, c);
    }
}
void Image::shadow(double cx, double cy, double rx, double ry, uint8_t alpha) {
  ellipse(cx, cy, rx, ry, Rgba{20, 16, 30, alpha});
}
void Image::outline(Rgba c) {
  // Neighbours are read from a copy; otherwise fresh outline pixels would count as body and the
  // outline would spread. Edge pixels ask at for coordinates one step outside the image, so it
  // must accept those.
  Image src = *this;
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x) {
      if (src.at(x, y).a > 128) continue;
      if (src.at(x - 1, y).a > 200 || src.at(x + 1, y).a > 200 || src.at(x, y - 1).a > 200 || src.at(x, y + 1).a > 200)
        set(x, y, c);
    }
}
void Image::outline_auto(double dark) {
  Image src = *this;
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x) {
      if (src.at(x, y).a > 128) continue;
      // The darkest solid neighbour supplies the colour. A bestsum still at its start value means
      // there was none, and the pixel is left alone.
      Rgba best{}; int bestsum = 1 << 30;
      const int nx[4] = {x - 1, x + 1, x, x}, ny[4] = {y, y, y - 1, y + 1};
      for (int k = 0; k < 4; ++k) {
        Rgba n = src.at(nx[k], ny[k]);
        if (n.a <= 200) continue;
        int s = n.r + n.g + n.b;
        if (s < bestsum) { bestsum = s; best = n; }
      }
      if (bestsum != (1 << 30)) set(x, y, shade(best, dark));
    }
}
void Image::blit(const Image& src, int dx, int dy, bool flip_x) {
  for (int y = 0; y < src.h(); ++y)
    for (int x = 0; x < src.w(); ++x) blend(dx + x, dy + y, src.at(flip_x ? src.w() - 1 - x : x, y));
}
void Image::replace(Rgba from, Rgba to) {
  for (auto& p : px_) if (p == from) p = to;
}
// Nearest-neighbour enlargement by repetition: at k 2, column 5 of the result reads column 2.
Image Image::scaled(int k) const {
  Image o(w_ * k, h_ * k);
  for (int y = 0; y < o.h_; ++y)
    for (int x = 0; x < o.w_; ++x) o.px_[size_t(y) * o.w_ + x] = px_[size_t(y / k) * w_ + x / k];
  return o;
}
Image Image::flipped_x() const {
  Image o(w_, h_);
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x) o.set(x, y, at(w_ - 1 - x, y));
  return o;
}
Image Image::crop(int x, int y, int w, int h) const {
  Image o(w, h);
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) o.set(i, j, at(x + i, y + j));
  return o;
}
// Any alpha above 0 counts as content. For a fully transparent image the result is false and the
// four outputs keep their old values.
bool Image::content_box(int& bx, int& by, int& bw, int& bh) const {
  int x0 = w_, y0 = h_, x1 = -1, y1 = -1;
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x)
      if (px_[size_t(y) * w_ + x].a) { x0 = std::min(x0, x); x1 = std::max(x1, x); y0 = std::min(y0, y); y1 = std::max(y1, y); }
  if (x1 < 0) return false;
  bx = x0; by = y0; bw = x1 - x0 + 1; bh = y1 - y0 + 1;
  return true;
}

// Unsigned arithmetic wraps by definition, so negative coordinates and overflow give the same
// result everywhere.
uint32_t hash3(int x, int y, int seed) {
  uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}
// The low 24 bits divided by 2 to the 24th, so the result can be 0 but stays below 1.
double hash01(int x, int y, int seed) { return (hash3(x, y, seed) & 0xffffff) / double(0x1000000); }
double value_noise(double x, double y, int seed) {
  // Floor, not a plain cast, keeps the pattern continuous below zero: -0.25 belongs to cell -1
  // with fraction 0.75.
  int xi = int(std::floor(x)), yi = int(std::floor(y));
  double fx = x - xi, fy = y - yi;
  auto s = [](double t) { return t * t * (3 - 2 * t); };
  double a = hash01(xi, yi, seed), b = hash01(xi + 1, yi, seed), c = hash01(xi, yi + 1, seed), d = hash01(xi + 1, yi + 1, seed);
  double u = s(fx), v = s(fy);
  return (a * (1 - u) + b * u) * (1 - v) + (c * (1 - u) + d * u) * v;
}
double fbm(double x, double y, int seed, int octaves) {
  double sum = 0, amp = 1, tot = 0, f = 1;
  for (int i = 0; i < octaves; ++i) { sum += amp * value_noise(x * f, y * f, seed + i * 31); tot += amp; amp *= 0.5; f *= 2; }
  return sum / tot;
}

}  // namespace content
