#pragma once
// Small RGBA canvas used by every content tool: pixel-art drawing at authoring
// resolution, then scaled up by whole factors for the packs.
#include <cstdint>
#include <string>
#include <vector>

namespace content {

struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  bool operator==(const Rgba&) const = default;
};

constexpr Rgba rgb(uint32_t hex, uint8_t a = 255) {
  return Rgba{uint8_t(hex >> 16), uint8_t(hex >> 8), uint8_t(hex), a};
}
Rgba mix(Rgba a, Rgba b, double t);
Rgba shade(Rgba c, double f);   // multiplies rgb by f (clamped)
Rgba grey(uint8_t v, uint8_t a = 255);

// The restricted 32-colour palette of the art direction.
namespace pal {
constexpr Rgba black = rgb(0x000000), navy = rgb(0x222034), plum = rgb(0x45283c),
    brown_dk = rgb(0x663931), brown = rgb(0x8f563b), orange = rgb(0xdf7126), tan = rgb(0xd9a066),
    skin = rgb(0xeec39a), yellow = rgb(0xfbf236), lime = rgb(0x99e550), green = rgb(0x6abe30),
    teal = rgb(0x37946e), green_dk = rgb(0x4b692f), olive_dk = rgb(0x524b24), slate = rgb(0x323c39),
    indigo = rgb(0x3f3f74), blue_dk = rgb(0x306082), blue = rgb(0x5b6ee1), blue_lt = rgb(0x639bff),
    cyan = rgb(0x5fcde4), pale = rgb(0xcbdbfc), white = rgb(0xffffff), grey_lt = rgb(0x9badb7),
    grey = rgb(0x847e87), grey_dk = rgb(0x696a6a), grey_dkr = rgb(0x595652), purple = rgb(0x76428a),
    red = rgb(0xac3232), pink = rgb(0xd95763), rose = rgb(0xd77bba), olive = rgb(0x8f974a),
    ochre = rgb(0x8a6f30);
}

// A light / base / shadow ramp, plus the outline one step darker.
struct Ramp {
  Rgba hi, mid, lo, line;
};

class Image {
 public:
  Image() = default;
  Image(int w, int h, Rgba fill = {});
  int w() const { return w_; }
  int h() const { return h_; }
  bool empty() const { return w_ == 0 || h_ == 0; }
  bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w_ && y < h_; }
  Rgba at(int x, int y) const { return inside(x, y) ? px_[size_t(y) * w_ + x] : Rgba{}; }
  void set(int x, int y, Rgba c) { if (inside(x, y)) px_[size_t(y) * w_ + x] = c; }
  void blend(int x, int y, Rgba c);  // alpha-over
  const std::vector<Rgba>& pixels() const { return px_; }
  std::vector<Rgba>& pixels() { return px_; }

  void fill(Rgba c);
  void rect(int x, int y, int w, int h, Rgba c);          // filled
  void frame(int x, int y, int w, int h, Rgba c);         // 1-px border
  void hline(int x0, int x1, int y, Rgba c);
  void vline(int x, int y0, int y1, Rgba c);
  void line(int x0, int y0, int x1, int y1, Rgba c);
  void ellipse(double cx, double cy, double rx, double ry, Rgba c);
  // A lit ball: light from the top left picks hi/mid/lo per pixel.
  void ball(double cx, double cy, double rx, double ry, const Ramp& r);
  void shadow(double cx, double cy, double rx, double ry, uint8_t alpha = 90);
  // Transparent pixels touching an opaque one (4-neighbour) take colour c.
  void outline(Rgba c);
  // Outline coloured per pixel: the darkest neighbour darkened.
  void outline_auto(double dark = 0.55);
  void blit(const Image& src, int dx, int dy, bool flip_x = false);
  void replace(Rgba from, Rgba to);

  Image scaled(int k) const;
  Image flipped_x() const;
  Image crop(int x, int y, int w, int h) const;
  // Smallest rectangle holding every non-transparent pixel; false when none.
  bool content_box(int& x, int& y, int& w, int& h) const;

 private:
  int w_ = 0, h_ = 0;
  std::vector<Rgba> px_;
};

// Deterministic value noise and hashing, so every build draws the same pixels.
uint32_t hash3(int x, int y, int seed);
double hash01(int x, int y, int seed);
double value_noise(double x, double y, int seed);  // smooth, 0..1
double fbm(double x, double y, int seed, int octaves = 3);

}  // namespace content
