// Map objects: trees, rocks and ore, buildings with doors, fences, stations,
// town props, crops and the dungeon portal. Tall pictures stand on the foot of
// their cell (bottom-left corner), so the world sorts them with characters.
#include <cmath>

#include "art.hpp"

namespace content {
namespace {

// Paints the still scenery of the world pixel by pixel and files it into three sprite packs under
// fixed numbers. Each painter builds one Image from ramps, lit balls, rectangles and lines,
// usually a ground shadow first and the outline last, and returns it by value. build_objects calls
// the painters and hands the results to put_standing or put_tile, or assembles several frames into
// one animation. Variation between pictures of one kind comes from seeds fed to hash01, not from a
// running random state, so the order of the calls does not change a picture.
const Ramp kLeaf{pal::lime, pal::green, pal::green_dk, pal::olive_dk};
const Ramp kLeafDark{pal::green, pal::teal, pal::green_dk, pal::slate};
const Ramp kPine{pal::teal, pal::green_dk, pal::slate, pal::navy};
const Ramp kBark{pal::tan, pal::brown, pal::brown_dk, pal::plum};
const Ramp kStone{pal::grey_lt, pal::grey, pal::grey_dk, pal::slate};
const Ramp kWood{pal::tan, pal::brown, pal::brown_dk, pal::plum};
const Ramp kIron{pal::pale, pal::grey_lt, pal::grey_dk, pal::slate};

// Picture of w x h authoring pixels standing on its cell's foot: drawn with its
// bottom edge on the cell's bottom edge.
int put_standing(SpritePack& p, int si, const Image& art, int dx = 0) {
  // A picture taller than 32 gets a negative offset and grows upwards: a tree 60 high is placed at
  // -28, so its last row is still row 31 of the cell.
  int id = put(p, art, dx, 32 - art.h());
  // The animation made here has exactly one frame. Objects that move build their own frame list
  // instead of coming through this function.
  p.anim("statics", si, "1", {Frame{id}});
  return id;
}

// Fills 2 * half + 1 columns around cx, light on the left and dark on the right. The roots reach
// one column further on each side, so the caller needs half + 1 free columns next to cx.
void trunk(Image& im, int cx, int top, int bottom, int half) {
  for (int y = top; y <= bottom; ++y)
    for (int x = cx - half; x <= cx + half; ++x) {
      Rgba c = x == cx - half ? kBark.hi : (x >= cx + half - 0 ? kBark.lo : kBark.mid);
      // The remainder scatters dark specks in a fixed slanted pattern that depends only on the
      // position, so it needs no seed.
      if (((y * 7 + x * 3) % 11) == 0) c = kBark.lo;
      im.set(x, y, c);
    }
  im.set(cx - half - 1, bottom, kBark.mid); im.set(cx + half + 1, bottom, kBark.lo);  // roots
}

// Leafy tree: a cluster of lit balls with a few leaf specks on the light side.
Image leafy_tree(int seed, const Ramp& leaf, int h, bool fruit) {
  // The canvas is 40 wide with the trunk at x 20. Callers pass dx -4 to put_standing, which brings
  // the trunk to x 16, the middle of the 32 pixel cell.
  Image im(40, h);
  // The shadow has to come first, because everything painted later must lie over it.
  im.shadow(20, h - 3, 13, 3.5);
  trunk(im, 20, h - 20, h - 3, 2);
  // The crown follows the height: for h 60, cy is (60 - 18) / 2 + 2 = 23, so the big middle ball
  // sits at y 27 while the top ball stays at y 10 for any height.
  int top = 2, cy = (h - 18) / 2 + 2;
  struct B { double x, y, r; };
  B balls[6] = {{20, cy + 4.0, 13}, {12, cy + 6.0, 8}, {28, cy + 6.0, 8}, {15, cy - 3.0, 8}, {25, cy - 3.0, 9}, {20, double(top + 8), 8}};
  // The hash moves each ball sideways by up to about one pixel, so two seeds give different crowns
  // from the same table. The radius is squashed to 85 percent vertically.
  for (auto& b : balls) im.ball(b.x + (hash01(seed, int(b.x), 3) - 0.5) * 2, b.y, b.r, b.r * 0.85, leaf);
  for (int i = 0; i < 16; ++i) {
    int x = 8 + int(hash01(i, seed, 5) * 24), y = top + 3 + int(hash01(i, seed, 6) * (cy));
    // Specks land only on pixels already painted and not in the darkest tone, which keeps leaves
    // from floating in the air and leaves the shaded parts quiet.
    if (im.at(x, y).a && im.at(x, y) != leaf.lo) im.set(x, y, i % 3 ? leaf.hi : leaf.mid);
    // Every second speck gets a dark pixel below it, which makes it read as a raised leaf.
    if (im.at(x, y + 1).a && i % 2) im.set(x, y + 1, leaf.lo);
  }
  if (fruit)
    for (int i = 0; i < 6; ++i) {
      int x = 10 + int(hash01(i, seed, 8) * 20), y = top + 8 + int(hash01(i, seed, 9) * (cy - 2));
      // A fruit is dropped when its spot is empty, so a tree may carry fewer than six. Only the
      // red pixel is tested, not the pink highlight above it.
      if (im.at(x, y).a) { im.set(x, y, pal::red); im.set(x, y - 1, pal::pink); }
    }
  im.outline_auto(0.55);
  return im;
}

// Stacks four widening tiers from the top down. Each later tier is painted over the lower rows of
// the one before, which gives the stepped outline.
Image pine_tree(int seed, int h) {
  Image im(36, h);
  im.shadow(18, h - 3, 11, 3);
  trunk(im, 18, h - 10, h - 3, 1);
  int tiers = 4;
  for (int t = 0; t < tiers; ++t) {
    // The product is taken before the division, so little is lost to rounding. With h 64 the tiers
    // start at 2, 12, 22 and 32 and each ends 16 rows lower, which makes neighbours overlap by 6
    // rows. The added 4 also keeps y1 above y0 for any h from 14 up, so the division for f below
    // cannot be by zero.
    int y0 = 2 + t * (h - 14) / (tiers + 1), y1 = y0 + (h - 14) / tiers + 4;
    for (int y = y0; y <= y1; ++y) {
      double f = double(y - y0) / (y1 - y0);
      // The first tier widens from 3 to 9 pixels on each side, and each following tier ends 3
      // wider than the one above.
      int half = int(3 + f * (6 + t * 3));
      for (int x = 18 - half; x <= 18 + half; ++x) {
        // l runs from just above -1 at the left edge to just below 1 at the right. With half 9,
        // columns up to 14 are light and columns from 22 on are dark.
        double l = double(x - 18) / (half + 1);
        Rgba c = l < -0.35 ? kPine.hi : (l > 0.35 ? kPine.lo : kPine.mid);
        if (y == y1) c = kPine.lo;
        // Diagonal needle stripes, shifted by the seed. The bottom row of a tier is left out so
        // that its dark edge stays unbroken.
        if (((x + y + seed) % 5) == 0 && y < y1) c = l < 0 ? kPine.mid : kPine.lo;
        im.set(x, y, c);
      }
    }
  }
  im.outline_auto(0.5);
  return im;
}

Image dead_tree(int seed) {
  Image im(32, 48);
  im.shadow(16, 45, 9, 2.5);
  trunk(im, 16, 16, 45, 2);
  // A branch is a line plus a darker copy one row lower, so it is two pixels thick and shaded from
  // below.
  auto branch = [&](int x0, int y0, int x1, int y1) { im.line(x0, y0, x1, y1, kBark.mid); im.line(x0, y0 + 1, x1, y1 + 1, kBark.lo); };
  // The twigs at (8, 14) and (24, 10) begin on the two long branches, so moving a long branch
  // means moving its twig as well.
  branch(16, 22, 6, 12); branch(16, 18, 26, 8); branch(8, 14, 5, 6); branch(24, 10, 28, 4); branch(16, 16, 15, 4);
  im.outline_auto(0.5);
  return im;
}

Image bush(int seed, bool berries) {
  Image im(32, 24);
  im.shadow(16, 21, 12, 3);
  im.ball(10, 15, 8, 6.5, kLeaf); im.ball(22, 15, 8, 6.5, kLeaf); im.ball(16, 10, 9, 7, kLeaf);
  for (int i = 0; i < 8; ++i) {
    int x = 6 + int(hash01(i, seed, 1) * 20), y = 6 + int(hash01(i, seed, 2) * 12);
    // Skips spots outside the foliage, so the number of berries or bright leaves differs from seed
    // to seed, with eight as the upper limit.
    if (!im.at(x, y).a) continue;
    if (berries) { im.set(x, y, i % 2 ? pal::purple : pal::blue); im.set(x - 1, y - 1, pal::pale); }
    else im.set(x, y, pal::lime);
  }
  im.outline_auto(0.55);
  return im;
}

// Paints a large ball and a smaller, lower one to its right as one boulder, then cracks and ore on
// top. The w x h size is the stone itself; the canvas adds two pixels on each side. Both w and h
// must be above 6, since the ranges for the cracks are w - 6 and h - 6.
Image rock(int seed, const Ramp& r, int w, int h, std::vector<std::pair<Rgba, Rgba>> veins = {}) {
  Image im(w + 4, h + 4);
  im.shadow((w + 4) / 2.0, h + 1, w / 2.0, 2.5);
  im.ball(w * 0.42 + 2, h * 0.55 + 1, w * 0.42, h * 0.45, r);
  im.ball(w * 0.65 + 2, h * 0.62 + 1, w * 0.33, h * 0.36, r);
  for (int i = 0; i < 4; ++i) {  // cracks
    int x = 4 + int(hash01(i, seed, 1) * (w - 6)), y = 3 + int(hash01(i, seed, 2) * (h - 6));
    // Both pixels of the diagonal crack must lie on painted ground, otherwise a crack at the rim
    // would add a loose pixel to the silhouette.
    if (im.at(x, y).a && im.at(x + 1, y + 1).a) { im.set(x, y, r.lo); im.set(x + 1, y + 1, r.lo); }
  }
  for (size_t k = 0; k < veins.size(); ++k)
    for (int i = 0; i < 5; ++i) {
      // Adding k * 9 to the seed gives each metal its own spots; without it the second metal would
      // land exactly on the first.
      int x = 4 + int(hash01(i, seed + int(k) * 9, 3) * (w - 6)), y = 3 + int(hash01(i, seed + int(k) * 9, 4) * (h - 5));
      // An ore grain is three pixels in a corner shape, one bright and two darker, and is drawn
      // only when all three fit on painted pixels.
      if (im.at(x, y).a && im.at(x + 1, y).a && im.at(x, y + 1).a) {
        im.set(x, y, veins[k].first); im.set(x + 1, y, veins[k].second); im.set(x, y + 1, veins[k].second);
      }
    }
  im.outline_auto(0.55);
  return im;
}

// A pictogram for shop signs, 8x8.
void pictogram(Image& im, int x, int y, int kind) {
  switch (kind) {
    case 0:  // sword
      im.line(x + 1, y + 6, x + 6, y + 1, pal::pale); im.line(x + 2, y + 6, x + 6, y + 2, pal::grey_lt);
      im.line(x + 1, y + 4, x + 3, y + 6, pal::ochre); im.set(x + 1, y + 7, pal::brown); break;
    case 1:  // shield
      im.rect(x + 1, y + 1, 6, 4, pal::blue_dk); im.rect(x + 2, y + 5, 4, 1, pal::blue_dk); im.rect(x + 3, y + 6, 2, 1, pal::blue_dk);
      im.vline(x + 4, y + 1, y + 6, pal::yellow); im.hline(x + 1, x + 6, y + 3, pal::yellow); break;
    case 2:  // potion
      im.rect(x + 3, y, 2, 2, pal::brown); im.ball(x + 4, y + 5, 3, 3, Ramp{pal::pink, pal::red, pal::plum, pal::plum}); break;
    case 3:  // crate
      im.rect(x + 1, y + 1, 6, 6, pal::tan); im.frame(x + 1, y + 1, 6, 6, pal::brown); im.line(x + 1, y + 1, x + 6, y + 6, pal::brown); break;
    case 4:  // banner
      im.vline(x + 1, y, y + 7, pal::brown); im.rect(x + 2, y, 5, 5, pal::red); im.set(x + 4, y + 2, pal::yellow); im.set(x + 3, y + 5, pal::red); im.set(x + 5, y + 5, pal::red); break;
    case 5:  // shirt
      im.rect(x + 2, y + 1, 4, 6, pal::rose); im.rect(x, y + 1, 2, 3, pal::rose); im.rect(x + 6, y + 1, 2, 3, pal::rose); im.set(x + 4, y + 1, pal::purple); break;
    case 6:  // book
      im.rect(x + 1, y + 1, 6, 6, pal::purple); im.vline(x + 2, y + 1, y + 6, pal::rose); im.rect(x + 4, y + 3, 2, 1, pal::yellow); break;
    case 7:  // coin
      im.ball(x + 4, y + 4, 3.5, 3.5, Ramp{pal::yellow, pal::orange, pal::ochre, pal::brown}); break;
    default: break;
  }
}

// The buildings table fills these fields by position, so a new field belongs at the end or the
// table has to be changed with it.
struct BuildingStyle {
  Ramp wall, roof, trim;
  bool stone_wall = false;
  // The number is passed on as the kind of pictogram, so 0 is the sword and 7 the coin.
  int sign = -1;   // pictogram on the hanging sign, -1 none
  bool chimney = false;
};

// A building `cells` wide whose door sits in column door_col; the picture's
// bottom edge is the ground line of its bottom row.
Image building(int cells, int door_col, int wall_h, int roof_h, const BuildingStyle& s, int seed) {
  // A cottage of 3 cells with wall 40 and roof 34 becomes 96 x 76.
  int W = cells * 32, H = wall_h + roof_h + 2;
  Image im(W, H);
  // The wall starts two rows above the lower edge of the roof. The roof is painted later and
  // covers them, so no gap shows at the eaves.
  int wall_top = roof_h - 2;
  // walls
  for (int y = wall_top; y < H - 1; ++y)
    for (int x = 2; x < W - 2; ++x) {
      Rgba c = s.wall.mid;
      if (s.stone_wall) {
        // Courses are five rows high, the fifth being mortar, and odd courses are shifted by 4. A
        // joint at x 9 in the first course is therefore at x 5 in the second.
        int row = (y - wall_top) / 5, off = row % 2 ? 4 : 0;
        bool mortar = (y - wall_top) % 5 == 4 || (x + off) % 9 == 0;
        // The hash takes the number of the stone and its course, not the pixel, so a whole stone
        // shares one tone.
        c = mortar ? s.wall.lo : (hash01((x + off) / 9, row, seed) < 0.25 ? s.wall.hi : s.wall.mid);
      } else {
        if ((x % 8) == 0) c = s.wall.lo;
        else if ((x % 8) == 1) c = s.wall.hi;
      }
      im.set(x, y, c);
    }
  im.rect(2, H - 3, W - 4, 2, s.trim.lo);  // plinth
  for (int x = 2; x < W - 2; ++x) im.set(x, wall_top, s.wall.lo);
  // corner posts
  im.rect(2, wall_top, 2, H - 1 - wall_top, s.trim.mid); im.rect(W - 4, wall_top, 2, H - 1 - wall_top, s.trim.lo);
  // door: the bottom row's column door_col
  int dx = door_col * 32 + 9, dw = 14, dh = 20, dy = H - 1 - dh;
  // The frame is drawn before the door and shows two pixels at the top and sides. It ends on the
  // same bottom row as the door, so there is no bar across the threshold.
  im.rect(dx - 2, dy - 2, dw + 4, dh + 2, s.trim.lo);
  im.rect(dx, dy, dw, dh, kWood.mid);
  for (int x = dx; x < dx + dw; x += 4) im.vline(x, dy, dy + dh - 1, kWood.lo);
  im.hline(dx, dx + dw - 1, dy, kWood.hi);
  im.rect(dx + dw - 4, dy + 10, 2, 2, pal::yellow);  // handle
  im.hline(dx - 3, dx + dw + 2, H - 2, s.trim.hi);  // step
  // windows in the other columns
  for (int c = 0; c < cells; ++c) {
    // The door column gets no window, since both start at the same x within their cell and would
    // collide.
    if (c == door_col) continue;
    // Low walls still keep the window 6 rows below wall_top, two of which are under the roof. For
    // a wall of 40 the offset is (40 - 16) / 2 = 12.
    int wx = c * 32 + 9, wy = wall_top + std::max(6, (wall_h - 16) / 2);
    im.rect(wx - 1, wy - 1, 16, 12, s.trim.lo);
    im.rect(wx, wy, 14, 10, pal::blue_dk);
    im.rect(wx + 1, wy + 1, 5, 3, pal::pale); im.rect(wx + 8, wy + 1, 5, 3, pal::cyan);
    im.vline(wx + 7, wy, wy + 9, s.trim.mid); im.hline(wx, wx + 13, wy + 5, s.trim.mid);
    im.rect(wx - 2, wy + 10, 18, 2, s.trim.hi);  // sill
    // Columns alternate, and the seed decides which half has flowers. For seed 1 in the cottage,
    // columns 0 and 2 both get them, as column 1 is the door.
    if ((c + seed) % 2) for (int k = 0; k < 5; ++k) im.set(wx + 1 + k * 3, wy + 9, k % 2 ? pal::rose : pal::yellow);  // flower box
  }
  // roof: overhanging shingles, lighter on the upper rows
  for (int y = 0; y < roof_h; ++y) {
    double f = double(y) / roof_h;
    // The top row is drawn in by 6 pixels on each side and the inset falls to 0 at the eaves,
    // which slopes the ends of the roof.
    int inset = int((1 - f) * 6);
    for (int x = inset; x < W - inset; ++x) {
      // Shingles are four rows high and six wide, and every other row is moved by half a shingle
      // so the seams do not line up.
      int row = y / 4, off = (row % 2) * 3;
      Rgba c = f < 0.35 ? s.roof.hi : s.roof.mid;
      if (y % 4 == 3) c = s.roof.lo;
      else if ((x + off) % 6 == 0) c = s.roof.lo;
      // The right quarter of the roof is pulled towards the dark tone as the side away from the
      // light; the rows of shingle edges already have that tone.
      if (x > W * 0.75 && y % 4 != 3) c = mix(c, s.roof.lo, 0.4);
      im.set(x, y, c);
    }
  }
  im.hline(0, W - 1, roof_h - 1, s.roof.line);
  im.hline(1, W - 2, roof_h, Rgba{20, 16, 30, 90});
  im.hline(6, W - 7, 0, s.roof.line);  // ridge
  im.hline(6, W - 7, 1, s.roof.hi);
  if (cells >= 4) {  // a dormer with a round window over the door
    int gx = door_col * 32 + 16, gw = 11, gy = 4;
    // Each row is one pixel wider on both sides than the last, so the gable grows from 1 to 21
    // pixels in eleven rows. Together with the line below it reaches down to row 15, which the
    // roof must be taller than.
    for (int y = 0; y < gw; ++y)
      for (int x = gx - y; x <= gx + y; ++x) im.set(x, gy + y, x == gx - y ? s.trim.hi : (x == gx + y ? s.trim.lo : s.wall.mid));
    im.hline(gx - gw, gx + gw, gy + gw, s.roof.line);
    im.ellipse(gx + 0.5, gy + 7.5, 2.5, 2.5, pal::blue_dk);
    im.set(gx - 1, gy + 6, pal::pale);
  }
  if (s.chimney) {
    int cx = W - 22;
    im.rect(cx, -1 + 0, 6, 8, kStone.mid); im.rect(cx, 0, 6, 2, kStone.hi); im.vline(cx + 5, 0, 7, kStone.lo);
  }
  if (s.sign >= 0) {  // hanging sign beside the door
    // The sign spans dx + 18 to dx + 29 and the sill of the next window begins at dx + 30, so the
    // two just fit. A wider sign would cover the sill.
    int sx = dx + dw + 4, sy = dy - 2;
    // With a door in the last column there is no room on the right, so the sign goes to the left,
    // where it ends at dx - 5 and starts right after the previous window's sill.
    if (sx + 12 > W - 3) sx = dx - 16;
    im.hline(sx, sx + 11, sy - 1, pal::brown_dk);
    im.rect(sx, sy, 12, 12, kWood.hi); im.frame(sx, sy, 12, 12, kWood.lo);
    // The 8 x 8 pictogram in the 12 x 12 board leaves a margin of two pixels, one of which is the
    // frame.
    pictogram(im, sx + 2, sy + 2, s.sign);
  }
  im.outline_auto(0.5);
  return im;
}

Image fence(int kind) {  // 0 horizontal, 1 vertical, 2 post, 3 gate
  Image im(32, 24);
  auto post = [&](int x) { im.rect(x, 4, 3, 18, kWood.mid); im.vline(x, 4, 21, kWood.hi); im.vline(x + 2, 4, 21, kWood.lo); im.hline(x, x + 2, 4, kWood.hi); };
  if (kind == 0 || kind == 3) {
    int gap = kind == 3 ? 1 : 0;
    // The rails run the full width of the cell, so horizontal pieces placed side by side join into
    // one fence.
    for (int r : {8, 15}) { im.rect(0, r, 32, 3, kWood.mid); im.hline(0, 31, r, kWood.hi); im.hline(0, 31, r + 2, kWood.lo); }
    // The gate is painted after the rails so that it lies over them. The Rgba{} rectangle is one
    // pixel larger than the gate panel on every side.
    if (gap) { im.rect(10, 6, 12, 16, Rgba{}); im.rect(11, 7, 10, 14, kWood.mid); im.line(11, 20, 20, 7, kWood.lo); im.frame(11, 7, 10, 14, kWood.lo); }
    post(0); post(29);
  } else if (kind == 1) {
    // The vertical piece needs a taller canvas. At 40 rows it reaches 8 rows into the cell above,
    // so pieces stacked in a column overlap.
    im = Image(32, 40);
    im.rect(14, 0, 4, 38, kWood.mid); im.vline(14, 0, 37, kWood.hi); im.vline(17, 0, 37, kWood.lo);
    for (int y : {2, 20}) { im.rect(13, y, 6, 4, kWood.hi); im.frame(13, y, 6, 4, kWood.lo); }
  } else {
    post(14);
  }
  im.outline_auto(0.5);
  return im;
}

Image signpost(bool arrow) {
  Image im(32, 36);
  im.shadow(16, 34, 6, 1.5);
  im.rect(15, 12, 3, 23, kWood.mid); im.vline(15, 12, 34, kWood.hi);
  im.rect(6, 4, 20, 10, kWood.hi); im.frame(6, 4, 20, 10, kWood.lo);
  if (arrow) { im.set(26, 8, kWood.hi); im.set(26, 9, kWood.hi); im.set(27, 8, kWood.lo); }
  // Three lines of decreasing length stand in for writing: they end at x 22, 19 and 16.
  for (int k = 0; k < 3; ++k) im.hline(9, 22 - k * 3, 7 + k * 2, kWood.lo);
  im.outline_auto(0.5);
  return im;
}

Image lamp(int frame) {
  Image im(32, 56);
  im.shadow(16, 54, 5, 1.5);
  im.rect(15, 14, 3, 40, pal::slate); im.vline(15, 14, 53, pal::grey_dk);
  im.rect(12, 51, 9, 3, pal::slate);
  im.rect(11, 4, 11, 12, pal::slate);
  // Only the colours and the strength of the halo depend on the frame. The shape stays the same,
  // so the lamp does not jump when the frames change.
  Rgba glow = frame ? pal::yellow : pal::orange;
  im.rect(12, 6, 9, 8, glow); im.rect(14, 8, 5, 4, frame ? pal::white : pal::yellow);
  im.rect(10, 2, 13, 3, pal::slate);
  im.outline_auto(0.5);
  // The halo comes after the outline on purpose. Painted before it, the halo would be part of the
  // picture when outline_auto runs.
  im.ellipse(16.5, 10, 13, 11, Rgba{251, 242, 54, uint8_t(frame ? 50 : 35)});
  return im;
}

Image well() {
  Image im(32, 44);
  im.shadow(16, 41, 13, 3);
  im.ellipse(16, 32, 13, 7, kStone.mid);
  // Painted from back to front: stone ring, dark opening, water, then the front stones, posts,
  // roof and bucket. Changing the order would put the water over the stones.
  im.ellipse(16, 31, 10, 4.5, pal::navy);
  im.ellipse(16, 32, 8, 3, pal::blue_dk);
  for (int x = 3; x < 29; x += 4) im.rect(x, 33, 3, 6, x % 8 ? kStone.hi : kStone.lo);
  im.rect(4, 8, 2, 26, kWood.mid); im.rect(26, 8, 2, 26, kWood.lo);
  // The roof widens by one pixel per side and row, from x 9 to 22 at the top to x 2 to 29 at the
  // bottom; its last four rows form the brown underside.
  for (int y = 2; y < 10; ++y) im.hline(2 + (9 - y), 29 - (9 - y), y, y < 6 ? pal::red : pal::brown_dk);
  im.vline(16, 10, 26, pal::grey_lt); im.rect(14, 26, 5, 4, kWood.mid);
  im.outline_auto(0.5);
  return im;
}

Image crate(bool barrel) {
  Image im(32, 30);
  im.shadow(16, 27, 11, 2.5);
  if (barrel) {
    im.ball(16, 17, 10, 11, kWood);
    for (int y : {9, 24}) im.hline(7, 25, y, pal::grey_dk);
    im.ellipse(16, 7, 8, 2.5, kWood.hi);
  } else {
    im.rect(5, 8, 22, 19, kWood.mid); im.frame(5, 8, 22, 19, kWood.lo);
    im.line(6, 9, 25, 25, kWood.lo); im.hline(6, 25, 9, kWood.hi);
    // The lid is drawn last because it covers the top row of the box and sticks up above it.
    im.rect(5, 4, 22, 5, kWood.hi); im.frame(5, 4, 22, 5, kWood.lo);
  }
  im.outline_auto(0.5);
  return im;
}

// Crafting stations, one cell each.
Image station(int kind) {
  // All stations share this canvas, and their feet end near row 36, so they stand on the same
  // ground line and shadow.
  Image im(32, 40);
  im.shadow(16, 37, 13, 3);
  switch (kind) {
    case 0:  // anvil on a stump
      im.rect(11, 26, 10, 10, kWood.mid); im.vline(11, 26, 35, kWood.hi);
      im.rect(6, 18, 22, 5, kIron.mid); im.hline(6, 27, 18, kIron.hi); im.rect(2, 18, 5, 3, kIron.mid);
      im.rect(12, 23, 8, 4, kIron.lo); im.rect(9, 14, 3, 4, kWood.hi); im.line(10, 14, 17, 12, pal::grey_dk); break;
    case 1:  // forge
      im.rect(3, 14, 26, 22, kStone.mid); im.frame(3, 14, 26, 22, kStone.lo);
      for (int x = 4; x < 28; x += 5) im.vline(x, 15, 34, kStone.lo);
      // Fire is layered: a dark opening, orange in its lower part and a smaller yellow core. The
      // stove uses the same order.
      im.rect(9, 22, 14, 10, pal::navy); im.rect(10, 26, 12, 6, pal::orange); im.rect(12, 28, 8, 3, pal::yellow);
      im.rect(11, 2, 10, 12, kStone.lo); im.rect(12, 2, 8, 2, kStone.hi); break;
    case 2:  // workbench
      im.rect(2, 20, 28, 5, kWood.hi); im.hline(2, 29, 24, kWood.lo);
      im.rect(4, 25, 3, 11, kWood.mid); im.rect(25, 25, 3, 11, kWood.lo);
      im.rect(8, 15, 10, 5, kWood.mid); im.line(20, 19, 27, 14, kIron.mid); im.rect(19, 18, 3, 2, kWood.lo); break;
    case 3:  // saw horse with log
      im.line(6, 36, 12, 22, kWood.mid); im.line(12, 36, 6, 22, kWood.lo); im.line(20, 36, 26, 22, kWood.mid); im.line(26, 36, 20, 22, kWood.lo);
      // The log is painted after the crossed legs so that it rests in them; the light ellipse is
      // its cut end.
      im.ball(16, 21, 14, 4, kBark); im.ellipse(3, 21, 2, 3.5, pal::skin); break;
    case 4:  // tanning rack with hide
      im.rect(4, 8, 3, 28, kWood.mid); im.rect(25, 8, 3, 28, kWood.lo); im.rect(4, 8, 24, 3, kWood.hi);
      im.ball(16, 21, 9, 10, Ramp{pal::skin, pal::tan, pal::ochre, pal::brown});
      // Four short strokes bridge the left post and the hide as lacing, 5 rows apart.
      for (int k = 0; k < 4; ++k) im.line(7, 13 + k * 5, 9, 14 + k * 5, pal::brown_dk);
      break;
    case 5:  // stove
      im.rect(4, 16, 24, 20, kStone.lo); im.rect(4, 16, 24, 3, kStone.hi);
      im.rect(8, 24, 16, 9, pal::navy); im.rect(9, 28, 14, 5, pal::orange); im.rect(11, 30, 10, 2, pal::yellow);
      im.rect(20, 4, 4, 12, kStone.mid); break;
    case 6:  // cooking pot on fire
      im.ball(16, 24, 11, 8, kIron); im.ellipse(16, 18, 10, 3, pal::olive);
      im.hline(7, 25, 18, pal::green); for (int k = 0; k < 3; ++k) im.set(12 + k * 4, 17 - k % 2, pal::lime);
      im.line(8, 36, 12, 31, kWood.mid); im.line(24, 36, 20, 31, kWood.mid); im.rect(12, 32, 8, 3, pal::orange); break;
    // Kind 7 arrives here, and so does any number without a case of its own, so a wrong kind still
    // gives a table and not an empty picture.
    default:  // alchemy table
      im.rect(2, 22, 28, 4, kWood.hi); im.rect(4, 26, 3, 10, kWood.mid); im.rect(25, 26, 3, 10, kWood.lo);
      im.ball(9, 17, 4, 4.5, Ramp{pal::lime, pal::green, pal::teal, pal::teal}); im.rect(8, 10, 2, 4, pal::pale);
      im.ball(18, 18, 3, 3.5, Ramp{pal::rose, pal::purple, pal::plum, pal::plum}); im.rect(17, 12, 2, 4, pal::pale);
      im.rect(23, 14, 4, 8, pal::blue); im.rect(23, 12, 4, 2, pal::pale); break;
  }
  im.outline_auto(0.5);
  return im;
}

Image carcass() {
  Image im(32, 20);
  im.shadow(16, 16, 13, 3);
  im.ball(15, 12, 11, 5, Ramp{pal::tan, pal::brown, pal::brown_dk, pal::plum});
  im.ball(25, 10, 4, 3.5, Ramp{pal::tan, pal::brown, pal::brown_dk, pal::plum});
  // The legs start at row 15, inside the body, and slant down to row 18, so they stay attached to
  // it.
  for (int k = 0; k < 4; ++k) im.line(8 + k * 4, 15, 7 + k * 4, 18, pal::brown_dk);
  im.set(26, 9, pal::black); im.rect(11, 9, 6, 2, pal::red);
  im.outline_auto(0.5);
  return im;
}

// Draws ripples that spread over four frames. There is no outline step, since the faint rings
// would be given a hard border.
Image fish_spot(int frame) {
  Image im(32, 32);
  for (int r = 0; r < 3; ++r) {
    // Frame 0 has radii 4, 8 and 12, frame 1 has 6, 10 and 14, and the remainder sends a ring that
    // has grown too wide back to the centre. Frame 4 would show the same radii as frame 0, so the
    // loop has no jump.
    double rad = 4 + ((r * 4 + frame * 2) % 12);
    // Rings fade as they grow: alpha is 120 at radius 4 and 20 at radius 14. A radius above 16
    // would make the value negative before the cast to uint8_t.
    Rgba c = Rgba{255, 255, 255, uint8_t(160 - rad * 10)};
    for (int a = 0; a < 48; ++a) {
      double t = a / 48.0 * 6.2832;
      im.set(int(16 + std::cos(t) * rad), int(17 + std::sin(t) * rad * 0.5), c);
    }
  }
  if (frame % 2) { im.ellipse(12, 14, 3, 1.2, pal::blue_dk); im.set(9, 13, pal::blue_dk); }
  im.set(20, 15, pal::white); im.set(21, 14, pal::white);
  return im;
}

// Crop stages: sprout, growing, ripe; colours pick the crop.
Image crop(int stage, Rgba fruit, Rgba fruit_hi, int seed) {
  Image im(32, 32);
  for (int k = 0; k < 4; ++k) {
    // Four plants in two rows, the front row moved 3 pixels to the right: (5, 12), (19, 12), (8,
    // 24) and (22, 24).
    int x = 5 + (k % 2) * 14 + (k / 2) * 3, y = 12 + (k / 2) * 12;
    // The stem is 3, 6 or 9 pixels tall for stages 0, 1 and 2. It grows upwards from a fixed foot
    // at y + 6.
    int h = 3 + stage * 3;
    im.vline(x + 2, y + 6 - h, y + 6, pal::green_dk);
    im.set(x + 1, y + 5 - h / 2, pal::green); im.set(x + 3, y + 4 - h / 2, pal::lime);
    if (stage >= 1) { im.line(x + 2, y + 6 - h / 2, x - 1, y + 3 - h / 2, pal::green); im.line(x + 2, y + 5 - h / 2, x + 5, y + 2 - h / 2, pal::green); }
    // The fruit sits on the tip of the stem and appears only in the last stage; its two shadow
    // tones are worked out from the fruit colour.
    if (stage == 2) { im.ball(x + 2, y + 6 - h, 2.6, 2.6, Ramp{fruit_hi, fruit, shade(fruit, 0.7), shade(fruit, 0.5)}); }
  }
  im.outline_auto(0.5);
  return im;
}

// The three stones of the dungeon portal: left pillar, keystone with the glow, right pillar.
Image portal_part(int part, int frame = 0) {
  Image im(32, 72);
  if (part == 1) {
    im.rect(0, 4, 32, 10, kStone.mid); im.hline(0, 31, 4, kStone.hi); im.hline(0, 31, 13, kStone.lo);
    im.rect(12, 2, 8, 14, pal::purple); im.rect(14, 5, 4, 6, pal::rose);
    // a swirl that turns a little every frame
    for (int y = 14; y < 70; ++y)
      for (int x = 0; x < 32; ++x) {
        // Scaling dy by 0.55 makes distances shorter vertically, so the swirl is taller than wide
        // and fills the upright opening. Its centre is the middle of rows 14 to 69.
        double dx = x + 0.5 - 16, dy = (y + 0.5 - 42) * 0.55, r = std::sqrt(dx * dx + dy * dy);
        // Adding the distance to the angle bends the arms into a spiral, and each frame turns it
        // by 0.8 radians.
        double a = std::atan2(dy, dx) + r * 0.35 - frame * 0.8;
        // The factor 3 gives three arms. It must stay a whole number: atan2 jumps by a full turn
        // on one side, and only whole multiples hide that seam. The noise leaves out the frame, so
        // the grain stays still while the arms turn.
        double n = 0.5 + 0.5 * std::sin(a * 3) + (hash01(x, y, 41) - 0.5) * 0.3;
        im.set(x, y, r < 3 ? pal::white : (n < 0.35 ? pal::indigo : (n < 0.8 ? pal::purple : pal::rose)));
      }
  } else {
    bool left = part == 0;
    // The pillars fill the half of their cell that faces the middle part, so the opening between
    // them is exactly one cell wide.
    int x0 = left ? 16 : 0;
    im.rect(x0, 10, 16, 62, kStone.mid);
    for (int y = 10; y < 72; y += 8) im.hline(x0, x0 + 15, y, kStone.lo);
    im.vline(left ? x0 : x0 + 15, 10, 71, left ? kStone.hi : kStone.lo);
    im.rect(x0 - (left ? 2 : 0), 4, 18, 7, kStone.hi); im.frame(x0 - (left ? 2 : 0), 4, 18, 7, kStone.lo);
    im.rect(left ? x0 : x0, 4, 16, 10, kStone.mid); im.hline(x0, x0 + 15, 4, kStone.hi);
    for (int k = 0; k < 3; ++k) im.set(x0 + 7, 22 + k * 14, pal::rose);
  }
  im.outline_auto(0.5);
  return im;
}

// Cliff face: a wall of rock one cell tall with a grassy lip.
Image cliff(int variant) {
  Image im(32, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      // Dividing x by 4 and y by 5 gives blocks of 4 x 5 pixels in one tone. Each variant shifts
      // the pattern by 7 block columns, so the last column of one has the tones of the first
      // column of the next.
      double n = hash01(x / 4 + variant * 7, y / 5, 61);
      Rgba c = n < 0.3 ? kStone.lo : (n < 0.85 ? kStone.mid : kStone.hi);
      if ((y % 10) == 9) c = kStone.line;
      im.set(x, y, c);
    }
  for (int x = 0; x < 32; ++x) {
    // The grass hangs 3 to 5 pixels deep and changes depth every three columns, which gives a
    // ragged edge. Its lowest pixel is the dark one.
    int d = 3 + int(hash01(x / 3, variant, 62) * 3);
    for (int y = 0; y < d; ++y) im.set(x, y, y == d - 1 ? pal::green_dk : pal::green);
  }
  // Returned without an outline, because cliff tiles lie side by side and a border would show at
  // every joint.
  return im;
}

Image stall(int seed, Rgba cloth_a, Rgba cloth_b) {
  Image im(64, 56);
  im.shadow(32, 53, 28, 3);
  im.rect(4, 16, 3, 38, kWood.mid); im.rect(57, 16, 3, 38, kWood.lo);
  for (int x = 2; x < 62; ++x)
    for (int y = 6; y < 18; ++y) im.set(x, y, ((x - 2) / 6) % 2 ? cloth_a : cloth_b);
  // The hanging edge uses the same stripe number as the awning above, so each flap continues the
  // colour of its stripe.
  for (int x = 2; x < 62; x += 6) im.rect(x, 18, 6, 2, ((x - 2) / 6) % 2 ? cloth_a : cloth_b);
  im.hline(2, 61, 6, pal::white);
  im.rect(2, 36, 60, 6, kWood.hi); im.rect(2, 42, 60, 12, kWood.mid);
  for (int x = 2; x < 62; x += 10) im.vline(x, 42, 53, kWood.lo);
  const Rgba goods[5] = {pal::red, pal::yellow, pal::green, pal::orange, pal::purple};
  // The seed rotates the list of goods, so two stalls start with different colours. It must not be
  // negative, as it goes into an array index.
  for (int k = 0; k < 8; ++k) im.ball(8 + k * 7, 33, 3, 3, Ramp{pal::white, goods[(k + seed) % 5], shade(goods[(k + seed) % 5], 0.7), pal::navy});
  im.outline_auto(0.5);
  return im;
}

Image zone_banner(Rgba cloth) {
  Image im(32, 56);
  im.shadow(10, 54, 6, 1.5);
  im.rect(8, 4, 3, 50, kWood.mid); im.vline(8, 4, 53, kWood.hi);
  im.ball(9.5, 3, 2.5, 2.5, Ramp{pal::yellow, pal::orange, pal::ochre, pal::brown});
  for (int y = 8; y < 30; ++y) {
    // The cloth is 16 wide down to row 24 and then loses two pixels per row, ending at 6 in row
    // 29. Only the free side tapers; the edge at the pole stays straight.
    int w = 16 - (y > 24 ? (y - 24) * 2 : 0);
    // The light strip beside the pole is tested first, so it runs through the darker rows at the
    // bottom too.
    for (int x = 11; x < 11 + w; ++x) im.set(x, y, x < 13 ? shade(cloth, 1.2) : (y > 26 ? shade(cloth, 0.75) : cloth));
  }
  im.outline_auto(0.5);
  return im;
}

Image statue() {
  Image im(32, 64);
  im.shadow(16, 61, 13, 3);
  im.rect(4, 48, 24, 13, kStone.mid); im.hline(4, 27, 48, kStone.hi); im.vline(27, 48, 60, kStone.lo);
  im.ball(16, 34, 7, 12, kStone); im.ball(16, 16, 5, 5.5, kStone);
  im.line(22, 30, 27, 6, kIron.hi); im.line(23, 30, 28, 6, kIron.lo);
  im.outline_auto(0.5);
  return im;
}

Image arena_wall(int kind) {  // 0 wall segment, 1 torch pillar frame 0/1 = 2/3
  Image im(32, 48);
  im.rect(0, 12, 32, 36, kStone.mid);
  for (int y = 12; y < 48; y += 6)
    for (int x = ((y / 6) % 2) * 4; x < 32; x += 8) { im.vline(x, y, y + 5, kStone.lo); }
  for (int y = 12; y < 48; y += 6) im.hline(0, 31, y, kStone.lo);
  for (int x = 0; x < 32; x += 8) im.rect(x, 6, 5, 6, kStone.hi);
  im.hline(0, 31, 12, kStone.hi);
  // Kinds 2 and 3 differ only in the colour of the flame, which makes them two frames of one
  // torch. Smaller kinds give the plain wall.
  if (kind >= 2) {
    im.rect(13, 20, 6, 6, pal::slate);
    im.ellipse(16, 16, 3, 5, kind == 2 ? pal::orange : pal::yellow);
    im.ellipse(16, 17, 1.5, 3, pal::white);
  }
  im.outline_auto(0.5);
  return im;
}

}  // namespace

// Fills the packs with the finished pictures: p25 takes plants, rocks, crops and stations, p27
// buildings and town props, p24 the portal. The numbers are the keys the pictures are registered
// under, so changing one breaks whatever refers to it.
void build_objects(SpritePack& p25, SpritePack& p27, SpritePack& p24) {
  // decorative trees and plants
  put_standing(p25, 60, leafy_tree(1, kLeaf, 60, false), -4);
  // The dx values centre the wide canvases on the cell: -4 for the 40 pixel leafy trees and -2 for
  // the 36 pixel pines.
  put_standing(p25, 61, leafy_tree(2, kLeafDark, 62, false), -4);
  put_standing(p25, 62, pine_tree(3, 64), -2);
  put_standing(p25, 63, leafy_tree(4, kLeaf, 58, true), -4);
  put_standing(p25, 64, dead_tree(5));
  put_standing(p25, 65, bush(6, false));
  put_standing(p25, 66, bush(7, true));
  put_standing(p25, 67, rock(8, kStone, 26, 16));
  // This rock's canvas is only 18 wide, so it is moved 8 pixels to the right to stand near the
  // middle of the cell.
  put_standing(p25, 68, rock(9, kStone, 14, 9), 8);
  put_standing(p25, 69, pine_tree(10, 56), -2);
  // trees that can be chopped
  put_standing(p25, 74, leafy_tree(11, kLeaf, 60, false), -4);
  put_standing(p25, 75, pine_tree(12, 62), -2);
  put_standing(p25, 76, leafy_tree(13, kLeafDark, 56, false), -4);
  // ore rocks
  put_standing(p25, 80, rock(14, kStone, 26, 18, {{pal::orange, pal::ochre}, {pal::pale, pal::grey_lt}}));
  put_standing(p25, 81, rock(15, Ramp{pal::grey, pal::grey_dk, pal::grey_dkr, pal::navy}, 24, 17, {{pal::cyan, pal::blue}, {pal::yellow, pal::orange}}));
  // cliff faces
  for (int v = 0; v < 3; ++v) put_tile(p25, 90 + v, cliff(v));
  // fishing spot (both packs read it) and carcass
  for (SpritePack* p : {&p25, &p27}) {
    std::vector<Image> fr;
    for (int f = 0; f < 4; ++f) fr.push_back(fish_spot(f));
    put_anim(*p, 132, fr, 0, 0, 240);
  }
  put_standing(p25, 150, carcass());
  // crops: three stages each
  // wheat, carrot, potato, tomato, corn, pumpkin, fire chili, golden strawberry
  const Rgba fruits[8][2] = {{pal::ochre, pal::tan},    {pal::orange, pal::tan},  {pal::brown, pal::tan},
                             {pal::red, pal::pink},     {pal::yellow, pal::white}, {pal::orange, pal::yellow},
                             {pal::pink, pal::orange},  {pal::yellow, pal::skin}};
  // Each crop takes three numbers in a row, starting at 160. Ripe tomato is crop 3, stage 2, and
  // lands on 160 + 9 + 2 = 171; the last one is 183.
  for (int c = 0; c < 8; ++c)
    for (int s = 0; s < 3; ++s) put_tile(p25, 160 + c * 3 + s, crop(s, fruits[c][0], fruits[c][1], c));
  // crafting stations
  for (int k = 0; k < 8; ++k) put_standing(p25, 200 + k, station(k));

  // buildings, anchored on their bottom-left cell; door column is noted for the map legend
  const Ramp plaster{pal::white, pal::skin, pal::tan, pal::brown};
  const Ramp timber{pal::tan, pal::brown, pal::brown_dk, pal::plum};
  const Ramp red_roof{pal::pink, pal::red, pal::plum, pal::navy};
  const Ramp blue_roof{pal::blue_lt, pal::blue, pal::indigo, pal::navy};
  const Ramp green_roof{pal::green, pal::teal, pal::slate, pal::navy};
  const Ramp brown_roof{pal::tan, pal::brown, pal::brown_dk, pal::navy};
  const Ramp purple_roof{pal::rose, pal::purple, pal::plum, pal::navy};
  const Ramp grey_roof{pal::grey_lt, pal::grey_dk, pal::slate, pal::navy};
  // The door column counts from 0 at the left and must be below cells, otherwise the door is drawn
  // outside the picture.
  struct B { int si, cells, door, wall_h, roof_h; BuildingStyle s; };
  const B buildings[] = {
      {1, 3, 1, 40, 34, {plaster, red_roof, timber, false, -1, true}},        // cottage
      {2, 4, 1, 44, 38, {plaster, blue_roof, timber, false, -1, true}},       // large house
      {3, 4, 1, 42, 36, {kStone, red_roof, timber, true, 0, true}},           // weapon shop
      {4, 4, 2, 42, 36, {kStone, blue_roof, timber, true, 1, false}},         // armour shop
      {5, 3, 1, 40, 34, {plaster, green_roof, timber, false, 2, false}},      // potion shop
      {6, 5, 2, 46, 38, {timber, brown_roof, timber, false, 3, false}},       // warehouse
      {7, 5, 2, 54, 44, {kStone, purple_roof, timber, true, 4, true}},        // guild hall
      {8, 3, 1, 40, 34, {plaster, purple_roof, timber, false, 5, false}},     // skin shop
      {9, 4, 1, 48, 40, {kStone, grey_roof, timber, true, 6, false}},         // skill trainer
      {10, 3, 1, 40, 34, {timber, brown_roof, timber, false, -1, false}},     // barn / land house
      {11, 3, 1, 38, 32, {plaster, brown_roof, timber, false, 7, false}},     // general store
  };
  // The sprite number doubles as the seed, so each building gets its own stone tones and flower
  // boxes.
  for (const B& b : buildings) put_standing(p27, b.si, building(b.cells, b.door, b.wall_h, b.roof_h, b.s, b.si));
  // town props
  for (int k = 0; k < 4; ++k) put_standing(p27, 20 + k, fence(k));
  put_standing(p27, 24, signpost(true));
  put_standing(p27, 25, signpost(false));
  {
    std::vector<Image> fr = {lamp(0), lamp(1)};
    std::vector<Frame> f;
    // Frames are placed with the same offset rule as put_standing, here 32 - 56 = -24. They must
    // all have the same height, or the lamp's foot would still stand right but its pixels would
    // not line up.
    for (const Image& im : fr) f.push_back(Frame{put(p27, im, 0, 32 - im.h()), false, 0, 500});
    p27.anim("statics", 26, "1", f);
  }
  put_standing(p27, 27, well());
  put_standing(p27, 28, crate(false));
  put_standing(p27, 29, crate(true));
  put_standing(p27, 30, stall(1, pal::red, pal::white));
  put_standing(p27, 31, stall(2, pal::blue, pal::white));
  put_standing(p27, 32, statue());
  put_standing(p27, 40, zone_banner(pal::yellow));
  put_standing(p27, 41, zone_banner(pal::red));
  put_standing(p27, 42, zone_banner(pal::navy));
  put_standing(p27, 43, arena_wall(0));
  {
    std::vector<Frame> f;
    // The two torch kinds go into a single animation under number 44, while the plain wall is a
    // still picture under 43.
    for (int k = 2; k < 4; ++k) { Image im = arena_wall(k); f.push_back(Frame{put(p27, im, 0, 32 - im.h()), false, 0, 300}); }
    p27.anim("statics", 44, "1", f);
  }
  // dungeon portal arch: three stones side by side
  put_standing(p24, 167, portal_part(0));
  {
    std::vector<Frame> f;
    // Only the middle stone moves. Its frames are as tall as the pillars, 72 rows, so all three
    // parts get the offset -40 and line up when placed in neighbouring cells.
    for (int k = 0; k < 4; ++k) { Image im = portal_part(1, k); f.push_back(Frame{put(p24, im, 0, 32 - im.h()), false, 0, 140}); }
    p24.anim("statics", 168, "1", f);
  }
  put_standing(p24, 169, portal_part(2));
}

}  // namespace content
