// Ground tiles, water and the border pictures that soften terrain edges.
#include <cmath>
#include <functional>

#include "art.hpp"

namespace content {
namespace {

using Tex = std::function<Rgba(int x, int y)>;

// Three-tone texture from periodic noise with a dithered band between tones.
Tex tones(Rgba lo, Rgba mid, Rgba hi, int seed, double t_lo, double t_hi, int cell = 4) {
  // Both noise layers must repeat after exactly 32 pixels for tiles to join, so cell has to divide
  // 32. The default of 4 gives 8 cells, and the finer layer has 16 cells of 2 pixels.
  const int period = 32 / cell;
  // Captures by value: the returned texture outlives this call and is kept in the constants below.
  return [=](int x, int y) {
    double n = pnoise(x / double(cell), y / double(cell), period, seed) * 0.7 + pnoise(x / (cell / 2.0), y / (cell / 2.0), period * 2, seed + 5) * 0.3;
    bool checker = ((x + y) & 1) == 0;
    // Near a threshold, only every other pixel takes the outer tone. For kGrass, with t_lo 0.16,
    // noise under 0.13 is dark, 0.13 to 0.19 is a checkerboard of dark and mid, and above that mid
    // begins.
    if (n < t_lo - 0.03 || (n < t_lo + 0.03 && checker)) return lo;
    if (n > t_hi + 0.03 || (n > t_hi - 0.03 && checker)) return hi;
    return mid;
  };
}

Image from_tex(const Tex& t) {
  Image im(32, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) im.set(x, y, t(x, y));
  return im;
}

const Tex kGrass = tones(pal::green_dk, pal::green, pal::lime, 11, 0.16, 0.80);
// Dark and mid tone are the same colour here, so the lower threshold has no visible effect and the
// meadow shows two tones.
const Tex kMeadow = tones(pal::green, pal::green, pal::lime, 12, 0.30, 0.70);
const Tex kForest = tones(pal::olive_dk, pal::green_dk, pal::teal, 13, 0.22, 0.78);
const Tex kMarsh = tones(pal::green_dk, pal::olive, pal::teal, 14, 0.40, 0.64);
const Tex kDirt = tones(pal::brown_dk, pal::brown, pal::ochre, 21, 0.33, 0.68);
const Tex kPath = tones(pal::ochre, pal::tan, pal::skin, 22, 0.30, 0.74);
const Tex kSand = tones(pal::ochre, pal::tan, pal::skin, 23, 0.22, 0.62);
const Tex kAsh = tones(pal::navy, pal::slate, pal::grey_dkr, 24, 0.35, 0.70);
const Tex kRockFloor = tones(pal::grey_dkr, pal::grey_dk, pal::grey, 25, 0.35, 0.72);

void tuft(Image& im, int x, int y, Rgba dark, Rgba light) {
  im.set(x, y, dark); im.set(x + 2, y, dark); im.set(x + 1, y - 1, light); im.set(x + 1, y, dark);
  im.set(x - 1, y - 1, light); im.set(x + 3, y - 1, light);
}

// Detail scattered away from the cell edge so neighbouring variants always meet cleanly.
template <class F>
void scatter(int seed, int count, F f) {
  for (int i = 0; i < count; ++i) {
    // With hash01 below 1, x falls in 3 to 27 and y in 4 to 27. Callbacks may reach three pixels
    // right, four down or four up before leaving the cell; tall grass uses the full four rows
    // upwards.
    int x = 3 + int(hash01(i, 1, seed) * 25), y = 4 + int(hash01(i, 2, seed) * 24);
    f(i, x, y);
  }
}

Image grass_tile(const Tex& base, int seed, int tufts, int pebbles) {
  Image im = from_tex(base);
  scatter(seed, tufts, [&](int, int x, int y) { tuft(im, x, y, pal::green_dk, pal::lime); });
  // The offset seed gives pebbles positions unrelated to the tufts.
  scatter(seed + 50, pebbles, [&](int, int x, int y) { im.set(x, y, pal::grey_lt); im.set(x + 1, y, pal::grey); im.set(x, y + 1, pal::grey_dk); });
  return im;
}

Image flower_tile(int seed, int frame, Rgba petal) {
  Image im = grass_tile(kGrass, seed, 2, 0);
  scatter(seed + 9, 5, [&](int i, int x, int y) {
    // Frames made with the same seed share positions and stems, and only the blossom moves by a
    // pixel. Neighbouring indices sway in opposite phase.
    int sway = ((i + frame) % 2) ? 1 : 0;
    im.set(x, y + 1, pal::green_dk); im.set(x, y + 2, pal::green_dk);
    Rgba p = (i % 3 == 0) ? pal::white : petal;
    im.set(x + sway - 1, y, p); im.set(x + sway + 1, y, p); im.set(x + sway, y - 1, p); im.set(x + sway, y + 1, p);
    im.set(x + sway, y, pal::yellow);
  });
  return im;
}

Image tall_grass(int seed) {
  Image im = from_tex(kGrass);
  scatter(seed, 14, [&](int i, int x, int y) {
    im.vline(x, y - 3, y, pal::green_dk); im.set(x, y - 4, pal::lime);
    im.vline(x + 1, y - 2, y, pal::green_dk); im.set(x - 1, y - 2, pal::lime); im.set(x + 1, y - 3, pal::lime);
  });
  return im;
}

Image dirt_tile(const Tex& t, int seed, int stones) {
  Image im = from_tex(t);
  scatter(seed, stones, [&](int i, int x, int y) {
    im.set(x, y, pal::grey_lt); im.set(x + 1, y, pal::grey); im.set(x, y + 1, pal::grey_dkr); im.set(x + 1, y + 1, pal::grey_dkr);
  });
  return im;
}

Image sand_tile(int seed) {
  Image im = from_tex(kSand);
  scatter(seed, 4, [&](int i, int x, int y) {
    if (i % 2) { im.set(x, y, pal::skin); im.set(x + 1, y, pal::tan); }
    else { im.hline(x, x + 2, y, pal::ochre); im.set(x + 1, y - 1, pal::skin); }  // ripple
  });
  return im;
}

// Stones laid in staggered rows; the layout wraps so cells join without seams.
Image stone_tile(Rgba mortar, Rgba lo, Rgba mid, Rgba hi, int seed, int layout_seed, int row_h) {
  Image im(32, 32, mortar);
  // row_h must divide 32, or the bottom rows stay bare mortar.
  for (int row = 0; row < 32 / row_h; ++row) {
    int y0 = row * row_h;
    // Odd rows start 5 pixels in and run to 37; the modulo on writing folds columns 32 to 36 back
    // to 0 to 4, which closes the seam.
    int x = (row % 2) * 5;
    int k = 0;
    while (x < 32 + (row % 2) * 5) {
      // Widths of 6 to 10 come from layout_seed alone, while seed picks the tones. Variants that
      // share a layout_seed have matching joints and can lie side by side.
      int w = 6 + int(hash01(row, k, layout_seed) * 5);
      // The last stone is cut to what is left of the row, so x lands exactly on the limit and the
      // loop ends.
      if (x + w > 32 + (row % 2) * 5) w = 32 + (row % 2) * 5 - x;
      double tone = hash01(row, k, seed);
      Rgba base = tone < 0.2 ? lo : (tone > 0.85 ? hi : mid);
      // Stones stop one pixel short below and to the right, and the background left there is the
      // mortar joint.
      for (int yy = y0; yy < y0 + row_h - 1; ++yy)
        for (int xx = x; xx < x + w - 1; ++xx) {
          Rgba c = base;
          if (yy == y0 || xx == x) c = mix(base, hi, 0.6);
          // Runs after the highlight test and overrides it, so the corners where light and shadow
          // meet turn dark.
          if (yy == y0 + row_h - 2 || xx == x + w - 2) c = mix(base, lo, 0.7);
          im.set(((xx % 32) + 32) % 32, yy, c);
        }
      if (hash01(row, k, seed + 3) < 0.12) im.set(((x + w / 2) % 32), y0 + row_h / 2, lo);  // chip
      x += w; ++k;
    }
  }
  return im;
}

Image plank_tile(bool vertical, int seed) {
  Image im(32, 32, pal::brown_dk);
  for (int i = 0; i < 4; ++i)
    for (int a = 0; a < 32; ++a)
      for (int b = i * 8; b < i * 8 + 7; ++b) {
        Rgba c = b == i * 8 ? pal::tan : pal::brown;
        // Dividing a by 3 gives three neighbouring pixels along the board the same hash, which
        // makes short grain streaks instead of specks.
        if (hash01(a / 3, b, seed + i) < 0.08) c = pal::brown_dk;
        if (vertical) im.set(b, a, c); else im.set(a, b, c);
      }
  for (int i = 0; i < 4; ++i) {  // nail heads
    int p = i * 8 + 3;
    if (vertical) { im.set(p, 4, pal::grey_dk); im.set(p, 27, pal::grey_dk); }
    else { im.set(4, p, pal::grey_dk); im.set(27, p, pal::grey_dk); }
  }
  return im;
}

Image soil_tile(bool tilled, int seed) {
  Image im = from_tex(tones(pal::brown_dk, pal::brown, pal::ochre, 31, 0.30, 0.72));
  if (tilled) {
    for (int r = 0; r < 4; ++r) {
      // Furrows start at rows 2, 10, 18 and 26 and the last ends at 30, inside the frame. Row y +
      // 2 is left alone so the noise shows through.
      int y = r * 8 + 2;
      for (int x = 1; x < 31; ++x) {
        im.set(x, y, pal::ochre); im.set(x, y + 1, pal::brown); im.set(x, y + 3, pal::brown_dk); im.set(x, y + 4, pal::plum);
      }
    }
  } else {
    scatter(seed, 5, [&](int i, int x, int y) { im.line(x, y, x + 3, y + 1, pal::brown_dk); im.set(x + 1, y - 1, pal::ochre); });
  }
  // Drawn last so the rim around the plot stays unbroken.
  im.frame(0, 0, 32, 32, pal::brown_dk);
  return im;
}

// Water: ripples drift one step per frame; positions wrap so every cell matches.
Image water_frame(int frame, bool deep) {
  Rgba lo = deep ? pal::indigo : pal::blue_dk, mid = deep ? pal::blue_dk : pal::blue, hi = deep ? pal::blue : pal::blue_lt;
  Image im = from_tex(tones(lo, mid, hi, deep ? 41 : 42, 0.28, 0.78));
  for (int k = 0; k < 9; ++k) {
    // The seed does not depend on the frame, so a ripple keeps its row and starting column; only
    // its length, shift and colour change.
    int x0 = int(hash01(k, 0, 77) * 32), y = 2 + int(hash01(k, 1, 77) * 28);
    // The base length is 3 to 5 pixels, one longer in phase 0 and one shorter in phase 2, so
    // ripples range from 2 to 6.
    int len = 3 + int(hash01(k, 2, 77) * 3) + ((frame + k) % 4 == 0 ? 1 : 0) - ((frame + k) % 4 == 2 ? 1 : 0);
    int shift = frame * 2 * ((k % 2) ? 1 : -1);
    Rgba rc = ((frame + k) % 4 == 1) ? (deep ? pal::blue_lt : pal::pale) : (deep ? pal::blue : pal::cyan);
    // Even-numbered ripples drift left and can go negative, which % keeps negative in C++; adding
    // 32 corrects it. Column 1 shifted by -6 is -5 and wraps to 27.
    for (int i = 0; i < len; ++i) im.set(((x0 + shift + i) % 32 + 32) % 32, y, rc);
  }
  if (!deep) {  // glints
    for (int k = 0; k < 3; ++k) {
      // Glint 0 shows in frame 0, glint 2 in frame 2 and glint 1 in frame 3; frame 1 has none.
      if ((frame + k) % 4 != 0) continue;
      int x = 4 + int(hash01(k, 5, 78) * 24), y = 4 + int(hash01(k, 6, 78) * 24);
      im.set(x, y, pal::white);
    }
  }
  return im;
}

// Coverage of a fringe that spills from the neighbouring (higher) terrain into this cell.
// mask bits: 1 north, 2 east, 4 south, 8 west; corner bits: 1 NE, 2 SE, 4 SW, 8 NW.
bool covered(int x, int y, int mask, int corners, int seed) {
  // The fringe is at least 3 pixels deep and varies along the edge with the noise. The side number
  // selects a different noise row, so the four edges do not repeat one outline.
  auto depth = [&](int along, int side) { return 3 + int(pnoise(along / 5.0, side * 3.0, 7, seed) * 4.0); };
  if ((mask & 1) && y < depth(x, 0)) return true;
  if ((mask & 2) && 31 - x < depth(y, 1)) return true;
  if ((mask & 4) && 31 - y < depth(x, 2)) return true;
  if ((mask & 8) && x < depth(y, 3)) return true;
  // A quarter disc around the cell's outer corner, with radius just under 6, covers six pixels
  // along each of the two edges.
  auto corner = [&](int cx, int cy) { double dx = x + 0.5 - cx, dy = y + 0.5 - cy; return dx * dx + dy * dy < 34.0; };
  if ((corners & 1) && corner(32, 0)) return true;
  if ((corners & 2) && corner(32, 32)) return true;
  if ((corners & 4) && corner(0, 32)) return true;
  if ((corners & 8) && corner(0, 0)) return true;
  return false;
}

Image fringe(int mask, int corners, const Tex& tex, Rgba edge, Rgba shadow_col, int seed) {
  Image im(32, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      if (covered(x, y, mask, corners, seed)) im.set(x, y, tex(x, y));
  // The second pass needs this copy: it writes edge and shadow colours into im, and a shadow pixel
  // read back as filled would cast further shadow.
  Image base = im;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      bool in = base.at(x, y).a != 0;
      // Neighbours beyond the cell are not counted as open, so no edge line is drawn where the
      // fringe meets the cell border and continues next door.
      bool n_out = (x > 0 && !base.at(x - 1, y).a) || (x < 31 && !base.at(x + 1, y).a) || (y > 0 && !base.at(x, y - 1).a) || (y < 31 && !base.at(x, y + 1).a);
      bool n_in = base.at(x - 1, y).a || base.at(x + 1, y).a || base.at(x, y - 1).a || base.at(x, y + 1).a;
      if (in && n_out) im.set(x, y, edge);
      else if (!in && n_in) im.set(x, y, shadow_col);
    }
  return im;
}

void border_set(SpritePack& p, int base, const Tex& tex, Rgba edge, Rgba shadow_col, int seed) {
  // Fills base + 1 to base + 15 with the edge combinations, numbered by their mask, and base + 16
  // to base + 19 with single corners. base itself is not written, so a set occupies 19 slots.
  for (int m = 1; m < 16; ++m) put_tile(p, base + m, fringe(m, 0, tex, edge, shadow_col, seed));
  for (int c = 0; c < 4; ++c) put_tile(p, base + 16 + c, fringe(0, 1 << c, tex, edge, shadow_col, seed));
}

}  // namespace

void build_terrain(SpritePack& p30, SpritePack& p26, SpritePack& p25, SpritePack& p10) {
  // grass family: the gathering rules treat exactly these indices as grass
  for (int i = 0; i < 8; ++i) put_tile(p30, 38 + i, grass_tile(kGrass, 100 + i, i % 4, i == 5 ? 1 : 0));
  const Rgba petals[4] = {pal::rose, pal::yellow, pal::pale, pal::pink};
  // Both frames use the same seed; a different one would make the flowers jump to new places.
  for (int i = 0; i < 4; ++i) put_anim(p30, 46 + i, {flower_tile(200 + i, 0, petals[i]), flower_tile(200 + i, 1, petals[i])}, 0, 0, 600);
  for (int i = 0; i < 3; ++i) put_tile(p30, 50 + i, tall_grass(300 + i));
  put_tile(p25, 1, grass_tile(kMeadow, 400, 3, 0));
  put_tile(p25, 27, grass_tile(kForest, 401, 2, 1));
  put_tile(p26, 70, grass_tile(kMarsh, 402, 4, 0));

  for (int i = 0; i < 3; ++i) put_tile(p30, 1 + i, dirt_tile(kDirt, 500 + i, i + 1));
  for (int i = 0; i < 3; ++i) put_tile(p30, 4 + i, sand_tile(510 + i));
  put_tile(p30, 7, soil_tile(true, 520));
  put_tile(p30, 8, soil_tile(false, 521));
  // The shared layout seed 9 keeps the joints identical in the four variants while 530 + i changes
  // the stone tones.
  for (int i = 0; i < 4; ++i) put_tile(p30, 10 + i, stone_tile(pal::grey_dkr, pal::grey_dk, pal::grey, pal::grey_lt, 530 + i, 9, 8));
  for (int i = 0; i < 3; ++i) put_tile(p30, 14 + i, dirt_tile(kPath, 540 + i, i));
  for (int i = 0; i < 3; ++i) put_tile(p30, 17 + i, stone_tile(pal::ochre, mix(pal::tan, pal::ochre, 0.3), pal::tan, pal::skin, 550 + i, 10, 16));
  for (int i = 0; i < 3; ++i) put_tile(p30, 20 + i, dirt_tile(kAsh, 560 + i, 2));
  for (int i = 0; i < 2; ++i) {
    Image a = sand_tile(570 + i);
    if (i) for (int x = 0; x < 32; x += 2) a.set(x, 16, pal::ochre);
    put_tile(p30, 23 + i, a);
  }
  put_tile(p30, 25, plank_tile(false, 580));
  put_tile(p30, 26, plank_tile(true, 581));
  for (int i = 0; i < 2; ++i) put_tile(p30, 27 + i, dirt_tile(kRockFloor, 590 + i, 3));

  // borders: grass spilling over lower ground; sand banks and shallows over water
  border_set(p30, 100, kGrass, pal::green_dk, Rgba{40, 30, 20, 70}, 601);
  border_set(p30, 130, kSand, pal::ochre, Rgba{60, 40, 20, 60}, 602);
  border_set(p30, 160, kForest, pal::olive_dk, Rgba{20, 30, 10, 60}, 605);  // forest floor over grass
  for (int m = 1; m < 20; ++m) {
    // Uses the same numbering as border_set: 1 to 15 are edge masks and 16 to 19 single corners. m
    // = 17 gives mask 0 and corners 2, the south-east one.
    int mask = m < 16 ? m : 0, corners = m < 16 ? 0 : 1 << (m - 16);
    put_tile(p26, 10 + m, fringe(mask, corners, kSand, pal::pale, Rgba{203, 219, 252, 150}, 603));
    std::vector<Image> fr;
    for (int f = 0; f < 4; ++f) {
      Image w = water_frame(f, false), o(32, 32);
      for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
          if (covered(x, y, mask, corners, 604)) o.set(x, y, w.at(x, y));
      fr.push_back(o);
    }
    put_anim(p26, 40 + m, fr, 0, 0, 220);
  }
  {
    std::vector<Image> sh, dp;
    for (int f = 0; f < 4; ++f) { sh.push_back(water_frame(f, false)); dp.push_back(water_frame(f, true)); }
    // Same frames and timing value as the shallow borders above, so ripples match between open
    // water and its edges.
    put_anim(p26, 1, sh, 0, 0, 220);
    put_anim(p26, 2, dp, 0, 0, 260);
  }

  // dungeon floor and walls
  for (int i = 0; i < 3; ++i)
    put_tile(p10, 45 + i, stone_tile(pal::navy, pal::slate, pal::grey_dkr, pal::grey_dk, 700 + i, 11, 16));
  for (int i = 0; i < 2; ++i) {
    Image w = stone_tile(pal::navy, pal::navy, pal::indigo, pal::grey_dkr, 710 + i, 12, 8);
    // Two dark rows along the bottom set the wall off from the floor below it.
    for (int x = 0; x < 32; ++x) { w.set(x, 31, pal::black); w.set(x, 30, pal::navy); }
    put_tile(p10, 59 + i, w);
  }
  {
    Image ex = stone_tile(pal::navy, pal::slate, pal::grey_dkr, pal::grey_dk, 720, 11, 16);
    // Steps go down the picture from row 6 in fours, each 2 pixels narrower; the fifth is 12 wide
    // on rows 22 to 25. The black opening is drawn afterwards and covers part of its lower two
    // rows.
    for (int s = 0; s < 5; ++s) ex.rect(6 + s, 6 + s * 4, 20 - 2 * s, 4, s % 2 ? pal::grey_dk : pal::grey);
    ex.rect(11, 24, 10, 4, pal::black);
    put_tile(p10, 61, ex);  // stairs down
    Image en = stone_tile(pal::navy, pal::slate, pal::grey_dkr, pal::grey_dk, 721, 11, 16);
    // Here the steps climb from row 26 up to row 10 and narrow towards the top, where the
    // translucent glow is laid over the stone last.
    for (int s = 0; s < 5; ++s) en.rect(6 + s, 26 - s * 4, 20 - 2 * s, 4, s % 2 ? pal::grey_lt : pal::grey);
    en.ellipse(16, 6, 6, 3, Rgba{251, 242, 54, 120});
    put_tile(p10, 62, en);  // way out
  }
}

}  // namespace content
