// Effect animations of pack 2 (hits per element, critical hits, level-up,
// respawn warning, skills) and the direction-pad sheet of the touch HUD.
#include <cmath>

#include "art.hpp"

namespace content {
namespace {

// Paints short effect animations pixel by pixel and stores them in a sprite pack. Each drawing
// function takes a progress t from 0 to 1 and returns a new image, or, as star does, paints into
// one it is given. Richer effects blit several such images together, which relies on knowing their
// pixel sizes. build_effects owns the list of animation numbers, and its local anim helper samples
// t once per frame, places the picture relative to a 32-px cell and registers the frames in order.
// The direction pad is drawn separately and added as a whole sheet.
constexpr double kPi = 3.14159265358979;

// Replaces the colour's own alpha with the fraction a. The clamp comes before the cast because
// converting an out-of-range double to uint8_t is undefined. The result is truncated, so 0.5 gives
// 127.
Rgba alpha(Rgba c, double a) { return Rgba{c.r, c.g, c.b, uint8_t(std::clamp(a, 0.0, 1.0) * 255)}; }

// The slash uses these as bands from the centre line outwards. Not all painters read all three:
// cloud ignores core, for example.
struct Tone { Rgba core, mid, edge; };

// A slash arc sweeping across the cell; t runs 0..1.
Image slash(const Tone& c, double t, double size) {
  int S = int(40 * size);
  Image im(S, S);
  double cx = S / 2.0, cy = S / 2.0, r = S * 0.38;
  // The arc spans 1.6 rad and its leading end a1 moves from -2.4 to 0.8, so t = 0 covers -4.0 to
  // -2.4 and t = 1 covers -0.8 to 0.8.
  double a1 = -2.4 + t * 3.2, a0 = a1 - 1.6;
  // At r = 15.2 (size 1) a step of 0.02 rad is about 0.3 px, which leaves no holes along the arc.
  // A coarser step would break it into dots.
  for (double a = a0; a < a1; a += 0.02) {
    // f is 0 at the tail and 1 at the leading end; it drives both width and opacity. At size 1 the
    // half-width at the leading end goes from 3.5 px at t = 0 to 2 px at t = 1.
    double f = (a - a0) / (a1 - a0);
    double w = 1 + f * 2.5 * size * (1 - t * 0.6);
    for (double d = -w; d <= w; d += 0.5) {
      int x = int(cx + std::cos(a) * (r + d)), y = int(cy + std::sin(a) * (r + d));
      Rgba col = std::abs(d) < w * 0.35 ? c.core : (std::abs(d) < w * 0.7 ? c.mid : c.edge);
      im.blend(x, y, alpha(col, (0.4 + 0.6 * f) * (1 - t * 0.7)));
    }
  }
  return im;
}

// A burst of particles flying outward with a flash in the middle.
Image burst(const Tone& c, double t, double size, int seed, int count) {
  int S = int(40 * size);
  Image im(S, S);
  double cx = S / 2.0, cy = S / 2.0;
  if (t < 0.5) im.ellipse(cx, cy, S * 0.18 * (1 - t), S * 0.18 * (1 - t), alpha(c.core, 0.9 - t));
  for (int i = 0; i < count; ++i) {
    // Angle and speed depend on i and seed but not on t, so a particle keeps its path from frame
    // to frame. Mixing t into the hash would make the particles jump.
    double a = hash01(i, 1, seed) * 2 * kPi, sp = 0.4 + hash01(i, 2, seed) * 0.6;
    double d = t * S * 0.45 * sp;
    double x = cx + std::cos(a) * d, y = cy + std::sin(a) * d - t * t * 4;
    // The 0.6 keeps a speck visible at t = 1; at size 1 the radius shrinks from 2.8 to 0.6.
    double r = (1 - t) * 2.2 * size + 0.6;
    im.ellipse(x, y, r, r, alpha(i % 3 ? c.mid : c.core, 1 - t * 0.8));
    im.set(int(x - std::cos(a) * 2), int(y - std::sin(a) * 2), alpha(c.edge, 0.6 * (1 - t)));
  }
  return im;
}

// A star-shaped flash for critical hits.
void star(Image& im, double cx, double cy, double r, Rgba c) {
  for (int k = 0; k < 8; ++k) {
    // Odd rays are the diagonals and reach half as far. With r = 0 the inner loop never runs, so d
    // / len does not divide by zero.
    double a = k * kPi / 4, len = k % 2 ? r * 0.5 : r;
    for (double d = 0; d < len; d += 0.5) im.blend(int(cx + std::cos(a) * d), int(cy + std::sin(a) * d), alpha(c, 1 - d / len * 0.7));
  }
}

Image ring_fx(const Tone& c, double t, double size, bool rising) {
  int S = int(40 * size);
  Image im(S, S + (rising ? 16 : 0));
  // Measured from the bottom, so the 16 extra rows of a rising ring lie above it. Size 1.2 gives a
  // 48 x 64 image with the ring centred at y = 40.
  double cx = S / 2.0, cy = im.h() - S / 2.0;
  double r = S * (0.15 + 0.3 * t);
  for (int a = 0; a < 120; ++a) {
    double ang = a / 120.0 * 2 * kPi;
    im.blend(int(cx + std::cos(ang) * r), int(cy + std::sin(ang) * r * 0.5), alpha(c.mid, 1 - t * 0.6));
    im.blend(int(cx + std::cos(ang) * (r - 1)), int(cy + std::sin(ang) * (r - 1) * 0.5), alpha(c.core, 0.6 * (1 - t)));
  }
  if (rising)
    for (int i = 0; i < 10; ++i) {
      double x = cx + (hash01(i, 3, 9) - 0.5) * S * 0.7, y = cy - t * (S * 0.6) * (0.5 + hash01(i, 4, 9)) - 2;
      im.blend(int(x), int(y), alpha(c.core, 1 - t)); im.blend(int(x), int(y) - 1, alpha(c.mid, 1 - t));
    }
  return im;
}

Image pillar(const Tone& c, double t) {
  Image im(40, 72);
  // Half-width swells from 2 to 12 px at t = 0.5 and back. The + 2 also keeps the division by w
  // below away from zero at both ends.
  double w = 10 * std::sin(t * kPi) + 2;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 40; ++x) {
      double d = std::abs(x + 0.5 - 20) / w;
      if (d > 1) continue;
      double a = (1 - d) * (0.3 + 0.7 * (y / 64.0)) * (1 - t * 0.5);
      im.blend(x, y, alpha(d < 0.3 ? c.core : c.mid, a));
    }
  for (int i = 0; i < 12; ++i) {
    // fmod wraps the climb at 64 px, so a sparkle leaving at the top comes back at the bottom.
    // With a hash of 0.5, y is 32 at t = 0 and 56 at t = 0.5.
    double x = 20 + (hash01(i, 1, 5) - 0.5) * 30, y = 64 - std::fmod(t * 80 + hash01(i, 2, 5) * 64, 64);
    star(im, x, y, 2.5, c.core);
  }
  Image ring = ring_fx(c, t, 1.0, false);
  im.blit(ring, 0, 72 - ring.h());
  return im;
}

Image bolt(const Tone& c, double t, int seed) {
  Image im(40, 72);
  if (t < 0.75) {
    int x = 20, y = 0;
    while (y < 60) {
      // int(t * 10) enters the hash so that the bolt takes a new zigzag in each frame. Ten steps
      // of 6 px lead from y = 0 to 60, close to the burst centred at y = 52.
      int nx = 20 + int((hash01(y, int(t * 10), seed) - 0.5) * 14), ny = y + 6;
      im.line(x, y, nx, ny, c.core); im.line(x + 1, y, nx + 1, ny, c.mid); im.line(x - 1, y, nx - 1, ny, alpha(c.edge, 0.6));
      x = nx; y = ny;
    }
  }
  Image b = burst(c, t, 1.0, seed, 10);
  im.blit(b, 0, 72 - b.h());
  return im;
}

Image shards(const Tone& c, double t) {
  Image im(48, 48);
  for (int k = 0; k < 7; ++k) {
    double a = k / 7.0 * 2 * kPi, d = 4 + t * 14;
    double x = 24 + std::cos(a) * d, y = 26 + std::sin(a) * d * 0.6;
    // Height peaks at 9 px when t = 0.4, starting at 5.4 and ending at 3.6.
    double h = 9 * (1 - std::abs(t - 0.4));
    for (int j = 0; j < int(h); ++j) {
      int w = int((h - j) / 3);
      im.hline(int(x) - w, int(x) + w, int(y) - j, j < h / 3 ? alpha(c.mid, 0.95) : alpha(c.core, 0.95));
    }
  }
  return im;
}

Image cloud(const Tone& c, double t, int seed) {
  Image im(48, 40);
  for (int i = 0; i < 9; ++i) {
    double x = 24 + (hash01(i, 1, seed) - 0.5) * 28 * (0.5 + t), y = 24 + (hash01(i, 2, seed) - 0.5) * 12 - t * 8;
    double r = 4 + hash01(i, 3, seed) * 5 + t * 3;
    im.ellipse(x, y, r, r * 0.8, alpha(i % 2 ? c.mid : c.edge, 0.55 * (1 - t * 0.8)));
  }
  return im;
}

Image dpad() {
  // Faint on purpose: the HUD strengthens the opacity of every visible pixel.
  Image im(128, 128);
  const Rgba face = Rgba{203, 219, 252, 44}, rim = Rgba{34, 32, 52, 50}, arrow = Rgba{255, 255, 255, 56};
  im.ellipse(64, 64, 60, 60, Rgba{34, 32, 52, 22});
  for (int k = 0; k < 2; ++k) {
    // The bars are 112 x 40 and 40 x 112, both centred on (64, 64). Any resize must keep x + w / 2
    // and y + h / 2 at 64.
    int x = k ? 44 : 8, y = k ? 8 : 44, w = k ? 40 : 112, h = k ? 112 : 40;
    im.rect(x, y, w, h, face);
    im.frame(x, y, w, h, rim);
  }
  im.ellipse(64, 64, 10, 10, rim);
  auto tri = [&](int cx, int cy, int dx, int dy) {
    // Row i = 0 is the single-pixel tip, 12 px out along (dx, dy), and row 11 is the 23-px base.
    // Swapping dx and dy gives the sideways direction; the upper arrow runs from y = 14 to y = 25.
    for (int i = 0; i < 12; ++i)
      for (int j = -i; j <= i; ++j) im.set(cx + dx * (12 - i) + dy * j, cy + dy * (12 - i) + dx * j, arrow);  // tips outward
  };
  tri(64, 26, 0, -1); tri(64, 102, 0, 1); tri(26, 64, -1, 0); tri(102, 64, 1, 0);
  return im;
}

}  // namespace

void build_effects(SpritePack& p2) {
  const Tone hit{pal::white, pal::pale, pal::grey_lt}, fire{pal::yellow, pal::orange, pal::red},
      ice{pal::white, pal::cyan, pal::blue_lt}, energy{pal::white, pal::yellow, pal::orange},
      holy{pal::white, pal::lime, pal::green}, warn{pal::rose, pal::purple, pal::indigo},
      heal{pal::white, pal::lime, pal::teal}, gold{pal::white, pal::yellow, pal::orange},
      poison{pal::lime, pal::olive, pal::purple}, shield{pal::white, pal::blue_lt, pal::blue};
  auto anim = [&](int si, int frames, int ms, auto draw) {
    std::vector<Frame> f;
    for (int i = 0; i < frames; ++i) {
      // Dividing by frames - 1 makes the first frame t = 0 and the last t = 1; max avoids a
      // division by zero for a single frame.
      Image im = draw(double(i) / std::max(1, frames - 1));
      // centred on the cell, standing on its bottom half for tall pictures
      int ox = (32 - im.w()) / 2, oy = im.h() > 40 ? 32 - im.h() + 4 : (32 - im.h()) / 2;
      f.push_back(Frame{put(p2, im, ox, oy), false, 0, ms});
    }
    p2.anim("effects", si, "1", f);
  };
  anim(1, 8, 90, [&](double t) { return pillar(gold, t); });                                   // level-up
  anim(2, 6, 110, [&](double t) { return ring_fx(warn, t, 1.2, true); });                      // respawn warning
  // The order fixes the animation numbers: hits take 3 to 7 and critical hits 11 to 15. A sixth
  // element would collide with number 8 below.
  const Tone elems[5] = {hit, fire, ice, energy, holy};
  for (int e = 0; e < 5; ++e) {
    anim(3 + e, 5, 70, [&](double t) {
      Image im = e == 0 ? slash(elems[e], t, 1.0) : burst(elems[e], t, 1.0, 30 + e, 12);
      if (e) im.blit(slash(elems[e], t, 1.0), 0, 0);
      return im;
    });
    anim(11 + e, 6, 70, [&](double t) {
      Image im = burst(elems[e], t, 1.3, 40 + e, 18);
      im.blit(slash(elems[e], t, 1.3), 0, 0);
      // Of the six frames only t = 0, 0.2 and 0.4 pass, with radii 14, 11.2 and 8.4.
      if (t < 0.6) star(im, im.w() / 2.0, im.h() / 2.0, 14 * (1 - t), elems[e].core);
      return im;
    });
  }
  anim(8, 6, 100, [&](double t) { return ring_fx(heal, t, 1.0, true); });                      // heal
  anim(9, 6, 100, [&](double t) { Image im = ring_fx(shield, t, 1.1, false); im.ellipse(22, 22, 14, 16, alpha(pal::blue_lt, 0.25 * (1 - t))); return im; });
  anim(10, 5, 90, [&](double t) { return cloud(Tone{pal::white, pal::pale, pal::grey_lt}, t, 3); });  // poof
  anim(16, 6, 70, [&](double t) { return bolt(energy, t, 7); });                               // lightning
  // Size 1.5 makes a 60 x 60 burst, so the 48 x 40 cloud is centred by the offset (6, 10). A new
  // size needs a new offset.
  anim(17, 7, 80, [&](double t) { Image im = burst(fire, t, 1.5, 8, 24); im.blit(cloud(Tone{pal::yellow, pal::orange, pal::red}, t, 4), 6, 10); return im; });
  anim(18, 6, 80, [&](double t) { return shards(ice, t); });                                   // ice shards
  anim(19, 8, 90, [&](double t) { return pillar(holy, t); });                                  // holy light
  // skills of the vocation table
  const Tone arcane{pal::white, pal::rose, pal::purple}, mana{pal::white, pal::cyan, pal::blue}, steel{pal::white, pal::grey_lt, pal::grey_dk};
  anim(20, 5, 70, [&](double t) { Image im = slash(gold, t, 1.3); if (t < 0.5) star(im, im.w() / 2.0, im.h() / 2.0, 10, pal::yellow); return im; });  // power strike
  // The second arc runs half a cycle ahead and is mirrored; fmod brings its t back below 1, so 0.6
  // becomes 0.1.
  anim(21, 6, 60, [&](double t) { Image im = slash(hit, t, 1.4); im.blit(slash(hit, std::fmod(t + 0.5, 1.0), 1.4).flipped_x(), 0, 0); return im; });  // whirlwind
  anim(22, 6, 100, [&](double t) { return ring_fx(gold, t, 1.4, true); });                     // battle cry
  anim(23, 6, 100, [&](double t) { Image im = ring_fx(steel, t, 1.1, true); im.ellipse(22, 30, 12, 14, alpha(pal::grey_lt, 0.2 * (1 - t))); return im; });  // iron skin
  anim(24, 6, 100, [&](double t) { Image im = ring_fx(shield, t, 1.2, false); im.ellipse(24, 22, 16, 18, alpha(pal::blue_lt, 0.25 * (1 - t))); return im; });  // guard wall
  anim(25, 7, 80, [&](double t) { Image im = burst(fire, t, 1.3, 25, 20); im.blit(cloud(Tone{pal::yellow, pal::orange, pal::red}, t, 6), 2, 6); return im; });  // fire bolt
  anim(26, 6, 80, [&](double t) { Image im = ring_fx(ice, t, 1.6, false); im.blit(shards(ice, t), 8, 4); return im; });  // frost nova
  anim(27, 8, 90, [&](double t) { return pillar(mana, t); });                                  // mana charge
  anim(28, 6, 100, [&](double t) { Image im = ring_fx(arcane, t, 1.2, true); im.ellipse(24, 30, 15, 17, alpha(pal::rose, 0.22 * (1 - t))); return im; });  // arcane shield
  anim(29, 6, 100, [&](double t) { Image im = ring_fx(mana, t, 1.2, true); im.ellipse(24, 30, 15, 17, alpha(pal::cyan, 0.22 * (1 - t))); return im; });  // mana shield
  anim(30, 6, 120, [&](double t) { return cloud(poison, t, 5); });                             // poison cloud
  anim(31, 6, 90, [&](double t) { return burst(Tone{pal::skin, pal::tan, pal::brown}, t, 1.4, 11, 20); });  // ground slam
  p2.add_sheet("atlas_15.4.png", dpad());
}

}  // namespace content
