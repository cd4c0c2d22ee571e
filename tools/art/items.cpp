// Item icons: one 32-px picture per item of the item table, drawn from its
// slot, weapon kind or material class, coloured by its tier's metal.
#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "art.hpp"

namespace content {
namespace {

// Draws a 32 x 32 icon for items of the JSON table and stores it as a one-frame animation.
// build_items filters the entries, icon_for reads an entry's fields and picks one drawing
// function, and the result is scaled before it goes into the pack. The drawing functions share
// colour ramps chosen by tier and take small variant numbers that change shape or trim. Later
// strokes cover earlier ones, so their order matters, and each drawing function finishes with
// outline_auto once the silhouette is complete.
Ramp R(uint32_t hi, uint32_t mid, uint32_t lo, uint32_t line) { return Ramp{rgb(hi), rgb(mid), rgb(lo), rgb(line)}; }

// Metal per tier: copper, iron, silver, gold, crimson, azure, emerald, mythic.
Ramp metal(int tier) {
  // Nine rows for tiers 0 to 8. Row 0 serves items that have no tier and differs from copper only
  // in its middle tone.
  static const Ramp m[9] = {R(0xeec39a, 0xd9a066, 0x8f563b, 0x45283c), R(0xeec39a, 0xdf7126, 0x8f563b, 0x45283c),
                            R(0xcbdbfc, 0x9badb7, 0x696a6a, 0x323c39), R(0xffffff, 0xcbdbfc, 0x847e87, 0x3f3f74),
                            R(0xfbf236, 0xd9a066, 0x8a6f30, 0x524b24), R(0xd95763, 0xac3232, 0x663931, 0x45283c),
                            R(0x639bff, 0x5b6ee1, 0x3f3f74, 0x222034), R(0x99e550, 0x37946e, 0x323c39, 0x222034),
                            R(0xffffff, 0xd77bba, 0x76428a, 0x45283c)};
  // Tiers outside the table fall back to its ends instead of reading past it: 12 uses row 8, -1
  // uses row 0.
  return m[std::clamp(tier, 0, 8)];
}
const Ramp kWood = R(0xd9a066, 0x8f563b, 0x663931, 0x45283c);
const Ramp kCloth = R(0xcbdbfc, 0x9badb7, 0x595652, 0x323c39);
const Ramp kLeather = R(0xd9a066, 0x8a6f30, 0x663931, 0x45283c);
const Ramp kGlass = R(0xffffff, 0xcbdbfc, 0x9badb7, 0x3f3f74);

Ramp cloth_of(int tier) {
  // Indexed by tier like the metals, with rows 0 and 1 the same. A new tier needs a row in both
  // tables and a higher clamp limit in both functions.
  static const Ramp c[9] = {R(0xeec39a, 0xd9a066, 0x8a6f30, 0x524b24), R(0xeec39a, 0xd9a066, 0x8a6f30, 0x524b24),
                            R(0x8f974a, 0x4b692f, 0x524b24, 0x222034), R(0x639bff, 0x306082, 0x3f3f74, 0x222034),
                            R(0xd95763, 0xac3232, 0x663931, 0x45283c), R(0xd77bba, 0x76428a, 0x45283c, 0x222034),
                            R(0x5fcde4, 0x37946e, 0x306082, 0x222034), R(0x847e87, 0x595652, 0x323c39, 0x000000),
                            R(0xfbf236, 0xdf7126, 0x8f563b, 0x45283c)};
  return c[std::clamp(tier, 0, 8)];
}

// The second line is shifted one pixel in x, which gives steep and diagonal shafts a shaded right
// side. On a horizontal line the two would overlap almost completely.
void thick(Image& im, int x0, int y0, int x1, int y1, Rgba c, Rgba side) {
  im.line(x0, y0, x1, y1, c);
  im.line(x0 + 1, y0, x1 + 1, y1, side);
}

// Derives a whole ramp from one colour, so callers need only the stone's main tone. Also used for
// pommels, orbs, seals and ore specks.
void gem(Image& im, double x, double y, double r, Rgba c) {
  im.ball(x, y, r, r, Ramp{pal::white, c, shade(c, 0.6), shade(c, 0.4)});
}

Image sword(int tier, int var) {
  Image im(32, 32);
  const Ramp m = metal(tier);
  // Length is 16 to 18. At 18 the white tip lands on (28, 3), still inside the cell; the start
  // point (10, 21) leaves little room for a longer blade.
  int len = 16 + var % 3;
  for (int i = 0; i < len; ++i) {  // blade along the diagonal
    int x = 10 + i, y = 21 - i;
    im.set(x, y, m.hi); im.set(x + 1, y, m.mid); im.set(x + 1, y + 1, m.lo); im.set(x, y - 1, m.hi);
  }
  im.set(10 + len, 21 - len, pal::white);
  // Guard, grip and pommel come after the blade and cross its lower end, hiding where the diagonal
  // starts.
  im.line(5, 19, 13, 27, var % 2 ? pal::ochre : m.lo);  // guard
  im.line(6, 19, 14, 27, pal::yellow);
  thick(im, 4, 27, 8, 23, pal::brown, pal::brown_dk);   // grip
  gem(im, 3.5, 28.5, 1.8, tier >= 5 ? pal::red : pal::yellow);
  im.outline_auto(0.5);
  return im;
}

Image staff(int tier, int var) {
  Image im(32, 32);
  thick(im, 5, 29, 21, 9, kWood.mid, kWood.lo);
  im.line(5, 28, 20, 9, kWood.hi);
  const Rgba orbs[4] = {pal::cyan, pal::rose, pal::lime, pal::orange};
  // From tier 6 the orb is yellow whatever the variant; below that, var picks one of four colours.
  Rgba orb = tier >= 6 ? pal::yellow : orbs[var % 4];
  // claw holding the orb
  const Ramp m = metal(tier);
  // The prongs come before the orb, so the orb covers the parts that run behind it. The halo of
  // radius 7 at alpha 50 goes on top.
  im.line(19, 11, 20, 4, m.mid); im.line(23, 13, 28, 10, m.mid);
  gem(im, 23.5, 7.5, 4.5, orb);
  im.ellipse(23.5, 7.5, 7, 7, Rgba{orb.r, orb.g, orb.b, 50});
  im.outline_auto(0.5);
  return im;
}

Image axe(int tier, bool tool) {
  Image im(32, 32);
  thick(im, 6, 29, 20, 7, kWood.mid, kWood.lo);
  const Ramp m = metal(tier);
  for (int y = 4; y < 18; ++y) {
    // The head is widest in the middle: w is 8 at y = 11 and 5 at y = 4 and y = 17. The last
    // column of each row is the bright cutting edge.
    int w = 8 - std::abs(y - 11) / 2;
    for (int x = 20; x < 20 + w; ++x) im.set(x, y, x == 20 + w - 1 ? m.hi : (y > 12 ? m.lo : m.mid));
  }
  // The weapon gets a second, smaller blade to the left of the shaft; the gathering tool stays
  // single-bladed.
  if (!tool) for (int y = 7; y < 15; ++y) im.hline(12, 16 - std::abs(y - 11) / 2, y, m.mid);
  im.outline_auto(0.5);
  return im;
}

Image pickaxe(int tier) {
  Image im(32, 32);
  thick(im, 7, 29, 19, 9, kWood.mid, kWood.lo);
  const Ramp m = metal(tier);
  for (int i = 0; i < 12; ++i) {
    double t = i / 11.0;
    // Twelve points 2 px apart run from x = 6 to 28 while y rises from 10 to about 4 and returns.
    // The 2 x 2 stamps close the gaps between them.
    int x = int(6 + t * 22), y = int(10 - std::sin(t * 3.14) * 6);
    im.rect(x, y, 2, 2, t < 0.5 ? m.hi : m.mid);
  }
  im.outline_auto(0.5);
  return im;
}

Image rod(int tier) {
  Image im(32, 32);
  im.line(4, 29, 26, 4, kWood.mid); im.line(5, 29, 27, 4, kWood.lo);
  // The small fitting near the handle is the only part that shows the tier.
  im.rect(5, 24, 3, 3, metal(tier).mid);
  im.line(27, 4, 27, 22, pal::pale);
  im.ball(27, 24, 2, 2, Ramp{pal::white, pal::red, pal::plum, pal::plum});
  im.outline_auto(0.5);
  return im;
}

Image knife(int tier, bool sickle) {
  Image im(32, 32);
  const Ramp m = metal(tier);
  thick(im, 6, 27, 11, 22, pal::brown, pal::brown_dk);
  if (sickle) {
    for (int a = 0; a < 20; ++a) {
      // Sweeps 3.4 rad, a little over half a circle, around (17, 13) with radius 9. It starts at
      // the upper left, passes over the top and ends at the lower right.
      double t = a / 19.0 * 3.4;
      int x = int(17 + std::cos(t + 3.9) * 9), y = int(13 + std::sin(t + 3.9) * 9);
      im.rect(x, y, 2, 2, a < 10 ? m.hi : m.mid);
    }
  } else {
    for (int i = 0; i < 12; ++i) { im.set(12 + i, 21 - i, m.hi); im.set(13 + i, 21 - i, m.mid); im.set(13 + i, 22 - i, m.lo); }
  }
  im.outline_auto(0.5);
  return im;
}

Image hoe(int tier) {
  Image im(32, 32);
  thick(im, 6, 29, 22, 5, kWood.mid, kWood.lo);
  const Ramp m = metal(tier);
  im.rect(18, 4, 10, 4, m.mid); im.hline(18, 27, 4, m.hi); im.rect(25, 8, 3, 5, m.lo);
  im.outline_auto(0.5);
  return im;
}

Image shield(int tier, int var) {
  Image im(32, 32);
  // Odd variants have a wooden face, even ones the tier's cloth colour. The emblem below goes by
  // var % 3, so the two choices combine into six designs.
  const Ramp m = metal(tier), face = var % 2 ? kWood : cloth_of(tier);
  for (int y = 4; y < 29; ++y) {
    // Straight sides down to y = 17, then one pixel less per side and row, ending with w = 1 at y
    // = 28. One more row would have no width.
    int w = y < 18 ? 11 : 11 - (y - 18);
    for (int x = 16 - w; x < 16 + w; ++x) {
      // The rim is two pixels wide at the left, at the right and along the top rows 4 and 5.
      bool rim = x <= 16 - w + 1 || x >= 16 + w - 2 || y <= 5;
      Rgba c = rim ? (x < 16 ? m.hi : m.mid) : (x < 12 ? face.hi : (x > 20 ? face.lo : face.mid));
      im.set(x, y, c);
    }
  }
  if (var % 3 == 0) { im.vline(16, 6, 26, m.mid); im.hline(7, 25, 14, m.mid); }
  else gem(im, 16, 15, 3, tier >= 4 ? pal::red : m.hi);
  im.outline_auto(0.5);
  return im;
}

Image helmet(int tier, int var) {
  Image im(32, 32);
  const Ramp m = metal(tier);
  im.ball(16, 17, 11, 11, m);
  // Cuts the ball off at row 17 with transparent pixels so that only the dome remains. This has to
  // happen before the brow, cheek and nose pieces are drawn in the same area.
  im.rect(4, 17, 24, 12, Rgba{});
  im.rect(5, 17, 22, 4, m.lo); im.hline(5, 26, 17, m.mid);
  im.rect(6, 21, 5, 7, m.mid); im.rect(21, 21, 5, 7, m.lo);
  im.rect(14, 17, 4, 9, m.mid);
  im.hline(8, 12, 19, pal::navy); im.hline(19, 23, 19, pal::navy);
  // Variant 1 of 3 gets a red plume and variant 2 a pair of horns; variant 0 stays plain.
  if (var % 3 == 1) for (int y = 1; y < 8; ++y) im.hline(15, 17, y, pal::red);
  if (var % 3 == 2) { im.line(6, 10, 2, 3, pal::skin); im.line(26, 10, 30, 3, pal::skin); }
  im.outline_auto(0.5);
  return im;
}

Image armor(int tier, int var, bool cloth) {
  Image im(32, 32);
  const Ramp m = cloth ? cloth_of(tier) : metal(tier);
  for (int y = 5; y < 29; ++y) {
    // Shoulders are 12 px to each side, narrowing to 10 by y = 13 and 9 from y = 14 down.
    int w = y < 9 ? 12 : (y < 14 ? 12 - (y - 9) / 2 : 9);
    for (int x = 16 - w; x < 16 + w; ++x) {
      Rgba c = x < 12 ? m.hi : (x > 20 ? m.lo : m.mid);
      // Skips columns 13 to 19 in the top four rows, which leaves the neck opening transparent.
      if (y < 9 && std::abs(x - 16) < 4) continue;  // neck
      im.set(x, y, c);
    }
  }
  im.hline(7, 24, 21, pal::brown_dk); im.hline(7, 24, 22, pal::brown);
  im.rect(15, 21, 2, 2, pal::yellow);
  if (!cloth) { im.line(10, 10, 15, 18, m.lo); im.line(21, 10, 16, 18, m.lo); }
  if (var % 2) gem(im, 16, 14, 1.8, pal::cyan);
  im.outline_auto(0.5);
  return im;
}

Image legs(int tier) {
  Image im(32, 32);
  const Ramp m = metal(tier);
  im.rect(8, 4, 16, 5, m.mid); im.hline(8, 23, 4, m.hi);
  // s = 0 is the left leg and s = 1 the right one. The right leg swaps light and dark tones, and
  // the boots are offset so that each sticks out one pixel on its outer side.
  for (int s : {0, 1}) {
    int x = s ? 17 : 8;
    im.rect(x, 9, 7, 17, s ? m.lo : m.mid); im.vline(x, 9, 25, s ? m.mid : m.hi);
    im.rect(x - (s ? 0 : 1), 25, 8, 4, pal::brown_dk);
    im.hline(x, x + 6, 16, m.lo);
  }
  im.outline_auto(0.5);
  return im;
}

Image ring(int tier, int var) {
  Image im(32, 32);
  const Ramp m = metal(tier);
  for (int a = 0; a < 64; ++a) {
    double t = a / 64.0 * 6.2832;
    int x = int(16 + std::cos(t) * 8), y = int(19 + std::sin(t) * 6);
    // Light comes from above: the upper part of the band is bright, the right side dark and the
    // rest the middle tone. The stone is drawn afterwards over the top of the band.
    im.rect(x, y, 2, 2, std::sin(t) < -0.2 ? m.hi : (std::cos(t) > 0.3 ? m.lo : m.mid));
  }
  const Rgba stones[4] = {pal::red, pal::cyan, pal::lime, pal::rose};
  gem(im, 16, 11, 4, stones[var % 4]);
  im.outline_auto(0.5);
  return im;
}

Image amulet(int tier, int var) {
  Image im(32, 32);
  const Ramp m = metal(tier);
  for (int a = 0; a < 40; ++a) {
    // Half a turn makes the chain hang from (6, 4) down to y = 16 in the middle and up again to
    // the right. The pendant's ball starts at about y = 15.5, so it covers the lowest links.
    double t = a / 39.0 * 3.1416;
    im.set(int(16 - std::cos(t) * 10), int(4 + std::sin(t) * 12), m.mid);
  }
  im.ball(16, 22, 6, 6.5, m);
  const Rgba stones[4] = {pal::yellow, pal::blue_lt, pal::green, pal::pink};
  gem(im, 16, 22, 3.2, stones[var % 4]);
  im.outline_auto(0.5);
  return im;
}

Image cape(int tier) {
  Image im(32, 32);
  const Ramp c = cloth_of(tier);
  for (int y = 5; y < 29; ++y) {
    // Widens from 5 to 16 px per side. At y = 28 the row spans x = 0 to 31, the full cell, so a
    // longer cape would need a slower widening.
    int w = 5 + (y - 5) / 2;
    for (int x = 16 - w; x < 16 + w; ++x) {
      // The + 40 keeps the dividend positive. Integer division rounds towards zero, so without it
      // the fold around x = 16 would be five pixels wide instead of three.
      Rgba col = ((x - 16 + 40) / 3) % 2 ? c.mid : (x < 16 ? c.hi : c.lo);
      if (y == 28 && (x % 3) == 0) continue;
      im.set(x, y, col);
    }
  }
  im.rect(11, 4, 10, 3, metal(tier).mid);
  gem(im, 16, 5.5, 1.8, pal::yellow);
  im.outline_auto(0.5);
  return im;
}

Image backpack(int var) {
  Image im(32, 32);
  // The caller passes the item id here, not the hashed variant, so packs with consecutive ids
  // alternate between cloth and leather.
  const Ramp l = var % 2 ? kLeather : kCloth;
  im.ball(16, 18, 11, 11, l);
  im.rect(6, 14, 20, 14, l.mid); im.vline(6, 14, 27, l.hi); im.vline(25, 14, 27, l.lo); im.hline(6, 25, 27, l.lo);
  im.rect(9, 16, 14, 6, l.lo); im.hline(9, 22, 16, l.hi);
  im.rect(15, 19, 2, 3, pal::yellow);
  im.line(10, 6, 13, 10, pal::brown_dk); im.line(22, 6, 19, 10, pal::brown_dk);
  im.outline_auto(0.5);
  return im;
}

Image book(int tier, Rgba cover) {
  Image im(32, 32);
  im.rect(7, 5, 18, 22, cover); im.vline(7, 5, 26, shade(cover, 1.3));
  im.rect(9, 6, 16, 2, pal::white);
  im.rect(22, 7, 3, 20, pal::pale);
  im.vline(10, 5, 26, shade(cover, 0.6));
  // Only the emblem depends on the tier; the cover colour comes from the caller.
  im.rect(13, 11, 7, 7, metal(tier).mid); im.frame(13, 11, 7, 7, metal(tier).lo);
  im.outline_auto(0.5);
  return im;
}

Image potion(Rgba liquid, int size) {
  Image im(32, 32);
  // Sizes 0, 1 and 2 give radii 6, 7.5 and 9. All heights are counted up from y = 31, so the
  // bottles share one baseline; at size 2 the neck starts at y = 9 and the cork at y = 7.
  double r = 6 + size * 1.5;
  im.ball(16, 31 - r - 1, r, r, kGlass);
  // Smaller than the glass ball, so a rim of glass stays visible around the liquid.
  im.ball(16, 31 - r, r - 1.5, r - 2, Ramp{shade(liquid, 1.3), liquid, shade(liquid, 0.65), shade(liquid, 0.4)});
  im.rect(14, int(31 - 2 * r - 4), 4, 5, kGlass.mid);
  im.rect(13, int(31 - 2 * r - 6), 6, 3, pal::brown);
  im.set(12, int(31 - r - 2), pal::white); im.set(12, int(31 - r - 1), pal::white);
  im.outline_auto(0.5);
  return im;
}

Image food(const std::string& name) {
  Image im(32, 32);
  // Case-sensitive substring test. The first matching branch wins, and names without a known word
  // fall through to the grilled dish at the end.
  auto has = [&](const char* s) { return name.find(s) != std::string::npos; };
  if (has("Roti") || has("Pai")) {
    im.ball(16, 19, 12, 8, R(0xeec39a, 0xd9a066, 0x8f563b, 0x45283c));
    for (int k = 0; k < 3; ++k) im.line(9 + k * 6, 15, 12 + k * 6, 19, pal::brown);
    if (has("Pai")) im.ellipse(16, 17, 8, 3.5, pal::orange);
  } else if (has("Apel")) {
    im.ball(16, 18, 9, 9, R(0xd95763, 0xac3232, 0x663931, 0x45283c)); im.line(16, 9, 18, 5, pal::brown); im.ball(20, 7, 3, 1.5, R(0x99e550, 0x6abe30, 0x4b692f, 0x222034));
  } else if (has("Sup") || has("Teh")) {
    im.ball(16, 20, 12, 8, R(0xcbdbfc, 0x9badb7, 0x696a6a, 0x323c39));
    // Inside the shared bowl the contents are chosen by name: a name with "Sup" and "Jamur" but no
    // "Teh" gets tan, one with only "Sup" gets orange.
    im.ellipse(16, 16, 10, 3, has("Teh") ? pal::olive : (has("Jamur") ? pal::tan : pal::orange));
    for (int k = 0; k < 3; ++k) im.line(11 + k * 5, 10, 12 + k * 5, 5, Rgba{255, 255, 255, 120});
  } else {  // grilled fish or roast
    im.ball(16, 17, 12, 7, R(0xdf7126, 0x8f563b, 0x663931, 0x45283c));
    for (int k = 0; k < 4; ++k) im.line(9 + k * 4, 13, 11 + k * 4, 21, pal::brown_dk);
    im.line(4, 26, 28, 10, pal::grey_lt);
  }
  im.outline_auto(0.5);
  return im;
}

// Raw materials and their refined forms.
Image material(const std::string& cls, int tier, int var) {
  Image im(32, 32);
  const Ramp m = metal(tier);
  if (cls == "wood") {
    for (int k = 0; k < 3; ++k) {
      // The third log is drawn last, at y = 13 between the rows at 10 and 16 and 5 px to the
      // right, so it lies in front of both.
      int y = 10 + k * 6 - (k == 2 ? 9 : 0), x = k == 2 ? 9 : 4;
      im.ball(x + 10, y + 3, 10, 3, kWood);
      im.ellipse(x + 20, y + 3, 2.5, 3, pal::skin); im.set(x + 20, y + 3, pal::tan);
    }
  } else if (cls == "plank") {
    for (int k = 0; k < 3; ++k) { im.rect(4, 8 + k * 6, 24, 5, k % 2 ? kWood.mid : kWood.hi); im.hline(4, 27, 12 + k * 6, kWood.lo); }
  } else if (cls == "ore") {
    im.ball(15, 18, 11, 9, R(0x9badb7, 0x847e87, 0x595652, 0x323c39));
    // Specks in the tier's metal colour are what tell the ores apart; the rock itself has fixed
    // colours.
    for (int k = 0; k < 5; ++k) gem(im, 9 + k * 3.5, 14 + (k % 2) * 6, 1.6, m.mid);
  } else if (cls == "bar") {
    for (int k = 0; k < 2; ++k) {
      int y = 16 - k * 7, x = 5 + k * 3;
      // The top row is inset by 3 px on both sides and the bottom row by 0, which makes the
      // trapezoid of a cast bar. The second bar sits 7 px higher and overlaps the first.
      for (int yy = 0; yy < 8; ++yy) im.hline(x + (7 - yy) / 2, x + 20 - (7 - yy) / 2, y + yy, yy < 2 ? m.hi : (yy > 5 ? m.lo : m.mid));
    }
  } else if (cls == "fish" || cls == "fishmeat") {
    Ramp f = R(0xcbdbfc, 0x639bff, 0x306082, 0x222034);
    // Applies to the whole fish only; the fillet below uses its own fixed ramp.
    if (tier >= 5) f = R(0xfbf236, 0xdf7126, 0xac3232, 0x45283c);
    if (cls == "fish") {
      im.ball(14, 16, 10, 6, f);
      // The tail is narrowest at y = 16 (x = 24 to 26) and fans out to x = 29 at y = 10 and y =
      // 22.
      for (int y = 10; y < 23; ++y) im.hline(24, 24 + (std::abs(y - 16)) / 2 + 2, y, f.lo);
      im.set(8, 14, pal::white); im.set(8, 15, pal::navy);
      im.line(12, 18, 18, 18, f.hi);
    } else {
      im.ball(16, 17, 11, 7, R(0xfbd0c0, 0xd95763, 0xac3232, 0x663931));
      for (int k = 0; k < 3; ++k) im.line(9 + k * 5, 12, 12 + k * 5, 22, pal::white);
    }
  } else if (cls == "hide") {  // a stretched pelt: body, four leg flaps and a tail
    const Ramp h = tier >= 5 ? R(0xd77bba, 0x76428a, 0x45283c, 0x222034) : R(0xd9a066, 0x8f563b, 0x663931, 0x45283c);
    // Flaps and tail come first so that the body ball covers their inner halves.
    for (int sx : {-1, 1})
      for (int sy : {-1, 1}) im.ball(16 + sx * 9, 16 + sy * 8, 4, 3.5, h);
    im.ball(16, 28, 2.5, 3, h);
    im.ball(16, 16, 10, 11, h);
    for (int k = 0; k < 6; ++k) im.set(12 + (k % 3) * 4, 11 + (k / 3) * 8, h.hi);
  } else if (cls == "leather") {  // a rolled hide tied with a cord
    const Ramp l = R(0xeec39a, 0xd9a066, 0x8a6f30, 0x524b24);
    for (int y = 10; y < 24; ++y) im.hline(5, 24, y, y < 13 ? l.hi : (y > 20 ? l.lo : l.mid));
    im.ball(25, 17, 4, 7, l);
    // Both radii grow with a, so the dots wind outwards into the spiral seen at the end of the
    // roll.
    for (int a = 0; a < 24; ++a) { double t = a / 24.0 * 6.28; im.set(int(25 + std::cos(t) * (1 + a / 12.0)), int(17 + std::sin(t) * (1.5 + a / 8.0)), l.lo); }
    im.vline(12, 9, 24, pal::brown_dk); im.vline(13, 9, 24, pal::brown);
    } else if (cls == "gem") {
    const Rgba g[8] = {pal::pale, pal::purple, pal::orange, pal::blue, pal::red, pal::green, pal::cyan, pal::white};
    // var is the item id here, so consecutive ids step through the eight colours: id 10 takes
    // index 2, orange.
    Rgba c = g[var % 8];
    for (int y = 6; y < 27; ++y) {
      // The crown widens from 0 to 10 px per side, then the body starts at 15 and narrows to 1.
      // The widest row, y = 12, fills x = 1 to 31.
      int w = y < 12 ? (y - 6) * 2 : (27 - y);
      for (int x = 16 - w; x <= 16 + w; ++x) im.set(x, y, y < 12 ? shade(c, 1.4) : (x < 16 ? c : shade(c, 0.7)));
    }
    im.set(12, 10, pal::white);
  } else if (cls == "herb") {
    im.line(16, 28, 16, 10, pal::green_dk);
    for (int k = 0; k < 4; ++k) im.ball(16 + (k % 2 ? 5 : -5), 12 + k * 4, 4, 2.2, R(0x99e550, 0x6abe30, 0x4b692f, 0x222034));
    if (var % 2) gem(im, 16, 8, 2.5, pal::white);
  } else {  // crops by variant
    const Rgba c[8] = {pal::yellow, pal::orange, pal::tan, pal::red, pal::yellow, pal::orange, pal::red, pal::yellow};
    Rgba col = c[var % 8];
    // Remainder 0 draws ears of grain and 1 a tapering root, widest at the top; the others share a
    // round fruit and differ only in colour. The ears use fixed tones, so the first table entry
    // does not affect them.
    if (var % 8 == 0) { for (int k = -1; k <= 1; ++k) { im.line(16 + k * 4, 28, 16 + k * 5, 8, pal::ochre); im.ball(16 + k * 5, 10, 2.5, 5, R(0xfbf236, 0xd9a066, 0x8a6f30, 0x524b24)); } }
    else if (var % 8 == 1) { for (int y = 10; y < 29; ++y) im.hline(16 - (29 - y) / 4, 16 + (29 - y) / 4, y, y % 4 ? col : shade(col, 0.7)); im.line(16, 10, 12, 3, pal::green); im.line(16, 10, 20, 3, pal::green); }
    else { im.ball(16, 18, 10, 9, Ramp{shade(col, 1.3), col, shade(col, 0.7), shade(col, 0.45)}); im.line(16, 9, 16, 5, pal::green_dk); im.line(16, 8, 20, 6, pal::green); }
  }
  im.outline_auto(0.5);
  return im;
}

// Monster drops and other loose things, chosen by the words of the name.
Image trinket(const std::string& name, int seed) {
  Image im(32, 32);
  // The tests below form one chain in which the first match wins, so their order carries meaning.
  // "Air Mata" is tested with the drops before plain "Mata"; the other way round, tears would be
  // drawn as an eyeball.
  auto has = [&](const char* s) { return name.find(s) != std::string::npos; };
  const Ramp bone = R(0xffffff, 0xcbdbfc, 0x9badb7, 0x595652);
  if (has("Tulang")) { im.line(7, 24, 24, 8, bone.mid); im.line(8, 24, 25, 8, bone.lo); for (int s : {0, 1}) { im.ball(s ? 25 : 7, s ? 7 : 25, 3, 3, bone); } }
  else if (has("Lendir") || has("Racun") || has("Air Mata")) { Rgba c = has("Racun") ? pal::purple : (has("Air") ? pal::cyan : pal::green); im.ball(16, 20, 10, 7, Ramp{pal::white, c, shade(c, 0.6), shade(c, 0.4)}); im.ball(16, 11, 4, 5, Ramp{pal::white, c, shade(c, 0.6), shade(c, 0.4)}); }
  else if (has("Sayap") || has("Bulu")) {
    Rgba c = has("Phoenix") ? pal::orange : (has("Kelinci") ? pal::white : pal::grey_dk);
    for (int k = 0; k < 8; ++k) im.line(8 + k * 2, 26 - k, 10 + k * 2, 6 + k, k % 2 ? c : shade(c, 0.7));
  } else if (has("Taring") || has("Gigi") || has("Cakar") || has("Capit")) {
    // "Cakar" draws three claws side by side, 5 px apart; the other words give a single tooth.
    for (int k = 0; k < (has("Cakar") ? 3 : 1); ++k)
      for (int y = 6; y < 27; ++y) { int w = (27 - y) / 3; im.hline(12 + k * 5 - w / 2, 12 + k * 5 + w, y, y < 12 ? bone.hi : bone.mid); }
  } else if (has("Tanduk")) {
    Rgba c = has("Emas") ? pal::yellow : pal::skin;
    // Twenty overlapping balls run from the lower left to the upper right while their radius
    // shrinks from 4 to 1; the sine term bends the horn.
    for (int a = 0; a < 20; ++a) { double t = a / 19.0; im.ball(8 + t * 16, 26 - t * 18 + std::sin(t * 3) * 3, 4 - t * 3, 4 - t * 3, Ramp{pal::white, c, shade(c, 0.7), shade(c, 0.5)}); }
  } else if (has("Sisik") || has("Kulit Ular")) {
    Rgba c = has("Naga") ? pal::red : (has("Wyvern") ? pal::teal : pal::olive);
    // Odd rows are shifted 2 px so that the scales interlock. Rows are drawn from the top, so
    // lower scales overlap the ones above.
    for (int y = 0; y < 4; ++y) for (int x = 0; x < 4; ++x) im.ball(8 + x * 5 + (y % 2) * 2, 8 + y * 5, 3, 3, Ramp{shade(c, 1.3), c, shade(c, 0.7), shade(c, 0.5)});
  } else if (has("Mata")) { im.ball(16, 16, 10, 10, R(0xffffff, 0xcbdbfc, 0x9badb7, 0x595652)); im.ball(16, 16, 5, 5, R(0xfbf236, 0xdf7126, 0x8f563b, 0x45283c)); im.rect(15, 12, 2, 8, pal::black); }
  else if (has("Jimat") || has("Lencana") || has("Koin")) { im.ball(16, 16, 10, 10, R(0xfbf236, 0xd9a066, 0x8a6f30, 0x524b24)); im.ball(16, 16, 5, 5, R(0xd9a066, 0x8a6f30, 0x524b24, 0x524b24)); if (has("Jimat")) im.line(16, 2, 16, 6, pal::brown); }
  else if (has("Mahkota")) { for (int k = 0; k < 5; ++k) im.line(6 + k * 5, 22, 6 + k * 5, 10 + (k % 2) * 4, pal::yellow); im.rect(6, 18, 21, 7, pal::orange); im.hline(6, 26, 18, pal::yellow); gem(im, 16, 21, 2, pal::red); if (has("Retak")) im.line(12, 18, 16, 25, pal::brown_dk); }
  else if (has("Batu") || has("Inti") || has("Pecahan") || has("Kristal") || has("Permata") || has("Bara")) {
    // Precedence matters when words combine: a name with both "Batu" and "Jiwa" comes out grey,
    // not purple. Names without "Batu" also get a faint halo.
    Rgba c = has("Bara") ? pal::orange : (has("Batu") ? pal::grey : (has("Jiwa") ? pal::purple : pal::cyan));
    im.ball(16, 17, 10, 10, Ramp{pal::white, c, shade(c, 0.6), shade(c, 0.4)});
    if (!has("Batu")) im.ellipse(16, 17, 13, 13, Rgba{c.r, c.g, c.b, 60});
  } else if (has("Daging")) { im.ball(14, 16, 10, 8, R(0xd95763, 0xac3232, 0x663931, 0x45283c)); im.line(22, 22, 28, 28, bone.mid); im.ball(28, 28, 2, 2, bone); }
  else if (has("Benih")) { for (int k = 0; k < 5; ++k) im.ball(9 + k * 3.5, 16 + (k % 2) * 5, 2.5, 3, R(0xeec39a, 0xd9a066, 0x8a6f30, 0x524b24)); im.ball(16, 22, 11, 5, R(0xd9a066, 0x8a6f30, 0x663931, 0x45283c)); }
  else if (has("Surat") || has("Kain")) { im.rect(6, 7, 20, 18, pal::skin); im.frame(6, 7, 20, 18, pal::tan); for (int k = 0; k < 4; ++k) im.hline(9, 22, 11 + k * 3, pal::brown); if (has("Surat")) gem(im, 16, 24, 2.5, pal::red); }
  else if (has("Jamur")) { im.ball(16, 13, 10, 6, R(0xd77bba, 0x76428a, 0x45283c, 0x222034)); im.rect(13, 16, 6, 10, pal::skin); }
  else if (has("Ekor")) { for (int a = 0; a < 24; ++a) { double t = a / 23.0; im.ball(6 + t * 20, 22 - std::sin(t * 5) * 6, 2 - t, 2 - t, R(0xd77bba, 0xd95763, 0x847e87, 0x595652)); } }
  else if (has("Sutra")) { for (int a = 0; a < 6; ++a) im.line(16, 16, int(16 + std::cos(a) * 12), int(16 + std::sin(a) * 12), pal::pale); for (int r = 4; r < 13; r += 4) for (int a = 0; a < 30; ++a) im.set(int(16 + std::cos(a * 0.21) * r), int(16 + std::sin(a * 0.21) * r), pal::white); }
  else if (has("Debu")) { for (int k = 0; k < 30; ++k) im.set(6 + int(hash01(k, seed, 1) * 20), 8 + int(hash01(k, seed, 2) * 18), k % 2 ? pal::pale : pal::cyan); im.ball(16, 22, 8, 4, R(0xcbdbfc, 0x9badb7, 0x696a6a, 0x323c39)); }
  else { gem(im, 16, 16, 8, pal::rose); }
  // Names that match no word have received a plain rose gem by now. The seed, which is the item
  // id, affects only the dust branch, where it scatters the specks.
  im.outline_auto(0.5);
  return im;
}

// A missing key and a value of another type both give an empty string, so callers need just one
// test. contains has to come first, because operator[] on a const JSON object requires the key to
// exist.
std::string text_of(const Json& j, const char* key) { return j.contains(key) && j[key].is_string() ? j[key].get<std::string>() : ""; }

// The order of the tests is the priority: tools, then guide fields, then equipment slots, then
// materials. An item with both a tool field and a weapon slot therefore gets the tool picture.
Image icon_for(const Json& d, int id) {
  std::string slot = text_of(d, "slot"), kind = text_of(d, "kind"), name = text_of(d, "name");
  std::string res = text_of(d, "res"), tool = text_of(d, "tool"), ftool = text_of(d, "ftool");
  // Items that name a base_id share the variant of that base, so versions of one item keep the
  // same shape while the tier changes the colours.
  int tier = d.value("tier", 0), base = d.value("base_id", id);
  // The division drops the last digit: bases 120 to 129 all hash 12 and look alike. The remainder
  // is then reduced further by the drawing functions, for example var % 3.
  int var = int(hash3(base / 10, 0, 77) % 97);
  if (tool == "axe") return axe(tier, true);
  if (tool == "pickaxe") return pickaxe(tier);
  if (tool == "rod") return rod(tier);
  if (tool == "knife") return knife(tier, false);
  // Tier 0 means none was given and is replaced by 2, iron, for hoes and sickles.
  if (ftool == "hoe" || name.find("Cangkul") != std::string::npos) return hoe(tier ? tier : 2);
  if (ftool == "sickle" || name.find("Sabit") != std::string::npos) return knife(tier ? tier : 2, true);
  if (!text_of(d, "gbook").empty()) {
    const std::map<std::string, Rgba> cover = {{"wood", pal::green_dk}, {"ore", pal::grey_dk}, {"fish", pal::blue_dk}, {"hide", pal::brown}};
    auto it = cover.find(text_of(d, "gbook"));
    // Unlisted values of the field get a purple cover.
    return book(tier, it == cover.end() ? pal::purple : it->second);
  }
  // Anything that is neither staff nor axe, including an empty kind, is drawn as a sword.
  if (slot == "weapon") return kind == "staff" ? staff(tier, var) : (kind == "axe" ? axe(tier, false) : sword(tier, var));
  if (slot == "shield") return shield(tier, var);
  if (slot == "helmet") return helmet(tier, var);
  // The last argument selects cloth instead of metal, either by vocation or by a word in the name.
  if (slot == "armor") return armor(tier, var, d.value("voc", std::string()) == "wizard" || name.find("Jubah") != std::string::npos || name.find("Baju") != std::string::npos);
  if (slot == "legs") return legs(tier);
  if (slot == "ring") return ring(tier, var);
  if (slot == "amulet") return amulet(tier, var);
  if (slot == "cape") return cape(tier);
  if (slot == "backpack") return backpack(id);
  if (slot == "potion") {
    // Entries that restore both values are drawn as food, as are those without a buff whose id is
    // 20 or more. After this line heal_mp can only occur without heal_hp.
    if ((d.contains("heal_hp") && d.contains("heal_mp")) || (!d.contains("buff") && id >= 20)) return food(name);
    Rgba liquid = d.contains("buff") ? (d["buff"].contains("atk") ? pal::orange : pal::grey_lt) : (d.contains("heal_mp") ? pal::blue : pal::red);
    // Takes heal_hp, else heal_mp, else 100. An amount of 300 gives the large bottle, 150 the
    // middle one and 50 the small one; a pure buff counts as 100 and is middle-sized.
    int size = d.value("heal_hp", d.value("heal_mp", 100)) >= 300 ? 2 : (d.value("heal_hp", d.value("heal_mp", 100)) >= 100 ? 1 : 0);
    return potion(liquid, size);
  }
  // Passes the id rather than var, so neighbouring gems and crops get different looks.
  if (!res.empty()) return material(res, tier, id);
  if (d.value("crop", false)) return material("crop", tier, id);
  return trinket(name, id);
}

}  // namespace

void build_items(SpritePack& p5, const Json& items) {
  for (auto& [key, d] : items.items()) {
    // The object test must stay first, because value() throws on JSON that is not an object.
    // Entries without a pack number count as 0 and are skipped.
    if (!d.is_object() || d.value("pack", 0) != 5) continue;
    // The id is the entry's key as text; atoi turns a key that does not start with a number into
    // 0.
    int si = d.value("si", 0), id = std::atoi(key.c_str());
    // Several items may share one sprite number. The first one met in the loop decides the
    // picture, and later ones are skipped before anything is drawn.
    if (si <= 0 || p5.has("items", si)) continue;
    Image im = icon_for(d, id);
    // icons keep their whole cell so every screen scales them alike
    p5.anim("items", si, "1", {Frame{p5.add(im.scaled(kScale), 0, 0, false)}});
  }
}

}  // namespace content
