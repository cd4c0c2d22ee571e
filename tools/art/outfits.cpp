// Layered character pieces: bodies, faces and heads in the "outfits" group.
// Each piece is drawn per facing, animation and frame as numbered parts:
//   0 torso and legs, 3 behind the body (cape, long hair), 4 and 5 the arms
//   (4 is the far arm when facing right), 6 head, 8 eyes and mouth, 9 hair or helmet.
// Recoloured pixels are greyscale and tagged with their colour slot:
//   1 hair, 2 skin, 3 main cloth / helmet, 4 second cloth.
#include <cmath>
#include <functional>

#include "art.hpp"

namespace content {
namespace {

// Draws character pieces pixel by pixel on a 32 by 48 canvas and stores them in sprite packs. Each
// animation frame first becomes a Pose; a piece's callback turns that pose into a map from part
// number to tagged layers, and add_piece stores the parts one by one. Bodies, faces, hair and hats
// come from separate callbacks, so they line up only because they take shoulder, hip and head
// positions from the same small helpers. Within a part, layers are drawn in the order they were
// pushed, so the order of calls decides what covers what.
constexpr int W = 32, H = 48;  // authoring canvas; foot on the bottom edge
const Ramp G{grey(255), grey(224), grey(174), grey(112)};   // recoloured ramp
const Ramp GSkin{grey(255), grey(246), grey(212), grey(150)};  // skin stays light under its slot colour
const Ramp Boot{pal::brown, pal::brown_dk, pal::plum, pal::navy};
const Ramp Leather{pal::tan, pal::brown, pal::brown_dk, pal::plum};
const Ramp Metal{pal::pale, pal::grey_lt, pal::grey, pal::slate};
const Ramp Gold{pal::yellow, pal::orange, pal::ochre, pal::brown_dk};

// There is no left-facing value: left views are the Right drawings stored with the mirror flag
// from kAnims. Side-view code can therefore take larger x as forward.
enum class Dir { Down, Up, Right };
enum class Act { Idle, Walk, Attack };

// Where the limbs are in one frame.
struct Pose {
  Dir dir = Dir::Down;
  Act act = Act::Idle;
  int bob = 0;            // body raised by this many pixels
  // The signed amount moves things only in the side view. In the other two views a positive lean
  // lowers the head one row and a negative one, as in the wind-up, changes nothing.
  int lean = 0;           // torso and head shifted forward (side view) or down
  int leg_a = 0, leg_b = 0;  // front view: lift of each leg; side view: stride of each
  double arm_far = 0, arm_near = 0;  // swing of each arm, -1 back .. 1 forward / up
  bool strike = false;    // near arm held out straight
  bool raise = false;     // near arm raised over the head
};

// Turns direction, action and frame number into limb offsets. For Walk, f must be 0 to 3 because
// it indexes four-entry tables directly. Attack sends anything outside 0 to 2 to the recovery
// pose, and Idle ignores f and keeps the defaults.
Pose pose_of(Dir d, Act a, int f) {
  Pose p;
  p.dir = d; p.act = a;
  if (a == Act::Walk) {
    // The body rises on frames 1 and 3, the ones where both strides or lifts are zero, so it
    // stands highest while the legs pass.
    p.bob = (f % 2) ? 1 : 0;
    if (d == Dir::Right) {
      const int stride[4] = {4, 0, -4, 0};
      p.leg_a = stride[f]; p.leg_b = -stride[f];
      // Each arm swings against the leg on its own side. Frame 0 has stride 4, giving leg_a 4,
      // leg_b -4, arm_near -0.8 and arm_far 0.8; frame 2 swaps the signs.
      p.arm_near = -stride[f] / 4.0 * 0.8; p.arm_far = stride[f] / 4.0 * 0.8;
    } else {
      const int lift[4][2] = {{2, 0}, {0, 0}, {0, 2}, {0, 0}};
      p.leg_a = lift[f][0]; p.leg_b = lift[f][1];
      p.arm_far = f == 0 ? 1 : (f == 2 ? -1 : 0); p.arm_near = -p.arm_far;
    }
  } else if (a == Act::Attack) {
    switch (f) {
      case 0: p.raise = true; p.lean = -1; p.bob = 1; break;           // wind-up
      case 1: p.strike = true; p.lean = 2; break;                      // strike
      // The negative arm_near doubles as a signal: in the side view arm() drops the held-out hand
      // 3 pixels when the swing is below zero. The front and back views ignore it during a strike.
      case 2: p.strike = true; p.lean = 1; p.arm_near = -0.5; break;   // follow-through
      default: p.lean = 0; p.arm_near = 0.3; break;                    // recover
    }
    if (d == Dir::Right) { p.leg_a = f == 1 || f == 2 ? 3 : 1; p.leg_b = -2; }
  }
  return p;
}

// Thick line with a light left edge: limbs and sleeves.
void limb(Image& im, double x0, double y0, double x1, double y1, double r, const Ramp& c) {
  // About two discs are stamped per pixel of length, so the line has no gaps. The + 1 keeps steps
  // at 1 or more, which avoids a division by zero when both ends coincide.
  int steps = int(std::max(std::abs(x1 - x0), std::abs(y1 - y0))) * 2 + 1;
  for (int i = 0; i <= steps; ++i) {
    double t = double(i) / steps, x = x0 + (x1 - x0) * t, y = y0 + (y1 - y0) * t;
    for (int yy = int(std::floor(y - r)); yy <= int(std::ceil(y + r)); ++yy)
      for (int xx = int(std::floor(x - r)); xx <= int(std::ceil(x + r)); ++xx) {
        // Distances are measured from the pixel's centre, hence the 0.5.
        double dx = xx + 0.5 - x, dy = yy + 0.5 - y;
        if (dx * dx + dy * dy > r * r) continue;
        Rgba col = dx < -r * 0.35 ? c.hi : (dx > r * 0.4 ? c.lo : c.mid);
        // Neighbouring discs overlap, and on a slanted limb a later one would paint its mid or
        // dark tone over the light edge of an earlier one. Pixels already lit are kept unless the
        // new colour is the light one too.
        if (im.at(xx, yy) == c.hi && col != c.hi) continue;
        im.set(xx, yy, col);
      }
  }
}

void box(Image& im, int x, int y, int w, int h, const Ramp& c, bool shade_right = true) {
  im.rect(x, y, w, h, c.mid);
  im.vline(x, y, y + h - 1, c.hi);
  if (shade_right) im.vline(x + w - 1, y, y + h - 1, c.lo);
  // Drawn last so that the shadow also takes both lower corners, including the one the light left
  // edge has just coloured.
  im.hline(x, x + w - 1, y + h - 1, c.lo);
}

// The picture of one part, drawn by a callback, outlined, tagged.
struct Layer { Image img; int mo; };

Image canvas() { return Image(W, H); }

// Call this once a layer's fills are complete and before pushing it: the Layer holds its own
// Image, so later drawing on the local canvas would not reach the list.
void finish(Image& im) { im.outline_auto(0.5); }

// Light on the left edge and shadow on the right and bottom edges of every
// filled area, so a cloth patch reads as a shape and not a flat block.
void edge_shade(Image& im, const Ramp& r) {
  // Coverage is tested on a copy, so colours written during the pass cannot influence the pixels
  // that follow.
  Image src = im;
  for (int y = 0; y < src.h(); ++y)
    for (int x = 0; x < src.w(); ++x) {
      if (!src.at(x, y).a) continue;
      bool open_l = !src.at(x - 1, y).a, open_r = !src.at(x + 1, y).a, open_b = !src.at(x, y + 1).a;
      // A pixel open on both sides takes the shadow, so a one-pixel vertical strap ends up
      // entirely dark. At a lower left corner the light wins over the bottom shadow.
      if (open_l && !open_r) im.set(x, y, r.hi);
      else if (open_r || open_b) im.set(x, y, r.lo);
    }
}

// ---------------------------------------------------------------- bodies

struct BodyStyle {
  // The styles in build_outfits are filled in by position (kind, cape, belt, long_skirt), so a new
  // field belongs at the end. Kind 7 has no case of its own in torso() and is drawn by the default
  // branch.
  int kind;        // 0 tunic, 1 plate, 2 robe, 3 leather, 4 vest, 5 coat, 6 dress, 7 ranger
  bool cape = false;
  // Has no effect together with long_skirt, because torso() then leaves the belt out.
  bool belt = true;
  // Runs the garment down to three rows above the ground row and drops the trouser layer; the
  // boots are still drawn.
  bool long_skirt = false;
};

// Takes no account of bob: the feet keep their row while hips, shoulders and head rise, and the
// legs stretch to fill the difference.
int ground(const Pose& p) { return H - 1; }
// Hip and shoulder rows are fixed numbers, not derived from H, and both subtract bob, so the torso
// keeps its 12-row height in any pose.
int hip_y(const Pose& p) { return 35 - p.bob; }
int shoulder_y(const Pose& p) { return 23 - p.bob; }
int body_x(const Pose& p) { return (p.dir == Dir::Right ? p.lean : 0); }

// Legs and boots (untagged boots, tagged trousers).
void legs(std::vector<Layer>& out, const Pose& p, const BodyStyle& s) {
  Image pants = canvas(), boots = canvas();
  int hy = hip_y(p), gy = ground(p);
  auto leg = [&](double hx, double fx, int lift) {
    // With no lift, fy is 47 - 2 = 45. The boot then fills rows 42 to 45 and the trouser leg ends
    // at row 42, tucked under the boot's top.
    double fy = gy - 2 - lift;
    limb(pants, hx, hy, fx, fy - 3, 2.0, G);
    // In the front view 13.5 and 18.5 round to 14 and 19, so the boots cover columns 12 to 16 and
    // 17 to 21 and touch without overlapping. The sixth column in the side view makes a toe on the
    // right.
    box(boots, int(std::round(fx)) - 2, int(fy) - 3, p.dir == Dir::Right ? 6 : 5, 4, Boot);
  };
  int cx = 16 + body_x(p);
  if (p.dir == Dir::Right) {
    // leg_b goes first so that leg_a's leg lies over it. Whichever foot is ahead of the hip is
    // raised one pixel.
    leg(cx - 1, cx - 1 + p.leg_b, p.leg_b > 0 ? 1 : 0);
    leg(cx + 1, cx + 1 + p.leg_a, p.leg_a > 0 ? 1 : 0);
  } else {
    leg(13.5, 13.5, p.leg_a);
    leg(18.5, 18.5, p.leg_b);
  }
  if (!s.long_skirt) { finish(pants); out.push_back({pants, 4}); }
  finish(boots);
  out.push_back({boots, 0});
}

void torso(std::vector<Layer>& out, const Pose& p, const BodyStyle& s) {
  // One canvas per colour slot, because a layer carries a single tag: main is cloth 3, second is
  // cloth 4, and extra keeps its own colours.
  Image main = canvas(), second = canvas(), extra = canvas();
  int sy = shoulder_y(p), hy = hip_y(p), cx = 16 + body_x(p);
  bool side = p.dir == Dir::Right;
  int half = side ? 4 : 6;
  // main garment
  for (int y = sy; y <= hy + 1; ++y) {
    // The last four rows, from hy - 2 to hy + 1, are one pixel wider on each side to suggest hips.
    int w = half + (y > hy - 3 ? 1 : 0);
    for (int x = cx - w; x < cx + w; ++x) {
      // l runs from -1 at the left edge to just under 1 at the right. With w = 6 the twelve
      // columns split into 3 light, 7 mid and 2 dark.
      double l = double(x - cx) / w;
      Rgba c = l < -0.55 ? G.hi : (l > 0.5 ? G.lo : G.mid);
      if (y == sy) c = G.hi;
      main.set(x, y, c);
    }
  }
  int skirt_bottom = s.long_skirt ? ground(p) - 3 : hy + 4;
  if (s.kind == 2 || s.kind == 5 || s.kind == 6 || s.long_skirt) {
    for (int y = hy; y <= skirt_bottom; ++y) {
      // The skirt gains a column on each side every three rows. A long one in the front view goes
      // from w = 7 at row 35 to w = 10 at row 44.
      int w = half + 1 + (y - hy) / 3;
      for (int x = cx - w; x < cx + w; ++x) {
        double l = double(x - cx) / w;
        main.set(x, y, l < -0.55 ? G.hi : (l > 0.45 ? G.lo : G.mid));
      }
      // While leg_a is ahead, the added 1 puts a dark column just past the front edge, so the
      // cloth swings with the step. Otherwise this only darkens the existing last column.
      if (side && p.act == Act::Walk) main.set(cx + w - 1 + (p.leg_a > 0), y, G.lo);
    }
    main.hline(cx - half - 1 - (skirt_bottom - hy) / 3, cx + half + (skirt_bottom - hy) / 3, skirt_bottom, G.lo);
  }
  // second colour: trim, sash or tabard
  switch (s.kind) {
    case 0:  // tunic: collar and hem
      second.hline(cx - half, cx + half - 1, hy + 1, G.mid);
      if (!side) { second.hline(cx - 2, cx + 1, sy, G.hi); second.set(cx - 1, sy + 1, G.mid); second.set(cx, sy + 1, G.mid); }
      break;
    case 1:  // plate: tabard in the second colour over the chest, lit on its left
      // Seen from behind there is no tabard, so the second layer stays empty and add_piece drops
      // it.
      if (p.dir != Dir::Up) {
        int x0 = side ? cx - 1 : cx - 3, x1 = side ? cx + 2 : cx + 2;
        // The tabard runs two rows below the main garment, which stops at hy + 1, and so hangs
        // over the trousers.
        for (int y = sy + 2; y <= hy + 3; ++y) {
          second.hline(x0, x1, y, y == sy + 2 ? G.hi : G.mid);
          second.set(x0, y, G.hi);
          second.set(x1, y, G.lo);
        }
        second.hline(x0, x1, hy + 3, G.lo);
        if (!side) second.rect(cx - 1, sy + 5, 2, 2, G.hi);  // emblem
      }
      break;
    case 2:  // robe: wide trim down the front and hem
      if (p.dir == Dir::Down) for (int y = sy; y <= skirt_bottom; ++y) second.hline(cx - 1, cx, y, G.hi);
      // Sits one row above the bottom so the dark hem line drawn earlier stays visible under the
      // trim.
      second.hline(cx - half - 2, cx + half + 1, skirt_bottom - 1, G.mid);
      break;
    case 3:  // leather: shoulder straps
      if (p.dir != Dir::Right) { second.line(cx - 5, sy, cx + 4, hy - 1, G.mid); }
      else second.vline(cx, sy, hy, G.mid);
      break;
    case 4:  // vest over a shirt
      // The two halves stop at cx - 2 and start again at cx + 1, leaving columns cx - 1 and cx
      // open for the shirt to show through.
      if (p.dir == Dir::Down) { for (int y = sy + 1; y <= hy; ++y) { second.hline(cx - half, cx - 2, y, G.mid); second.hline(cx + 1, cx + half - 1, y, G.lo); } }
      else for (int y = sy + 1; y <= hy; ++y) second.hline(cx - half, cx + half - 1, y, G.mid);
      break;
    case 5:  // coat: lapels
      if (p.dir == Dir::Down) { second.line(cx - 3, sy, cx, sy + 5, G.hi); second.line(cx + 2, sy, cx, sy + 5, G.hi); }
      second.hline(cx - half - 1, cx + half, skirt_bottom, G.mid);
      break;
    case 6:  // dress: bodice
      for (int y = sy + 1; y <= hy - 1; ++y) second.hline(cx - half + 1, cx + half - 2, y, G.mid);
      break;
    default:  // ranger: hood on the shoulders
      second.hline(cx - half - 1, cx + half, sy, G.hi); second.hline(cx - half, cx + half - 1, sy + 1, G.mid);
      if (p.dir == Dir::Up) for (int y = sy; y < sy + 6; ++y) second.hline(cx - 4, cx + 3, y, G.mid);
      break;
  }
  // Has to follow the switch, since it replaces the tones chosen there along the rim of each
  // patch. On a trim line one row high only the leftmost pixel stays light and the rest turns
  // dark.
  edge_shade(second, G);
  if (s.kind == 1) {  // plate rivets and pauldrons, untagged metal
    if (!side) { box(extra, cx - half - 2, sy - 1, 4, 4, Metal); box(extra, cx + half - 2, sy - 1, 4, 4, Metal); }
    else box(extra, cx - 2, sy - 1, 5, 4, Metal);
  }
  if (s.belt && !s.long_skirt) {
    extra.hline(cx - half, cx + half - 1, hy - 1, pal::brown_dk);
    extra.hline(cx - half, cx + half - 1, hy, pal::brown);
    if (p.dir == Dir::Down) { extra.rect(cx - 1, hy - 1, 2, 2, pal::yellow); }
  }
  // Only the garment is outlined; trim and belt lie inside its shape and are pushed after it so
  // that they cover it.
  finish(main);
  out.push_back({main, 3});
  out.push_back({second, 4});
  out.push_back({extra, 0});
}

// front means the cape hangs between the viewer and the body, as in the back view, and gets
// mid-toned cloth between dark folds. With front false it is uniformly dark when seen from the
// front, and the side view ignores the flag.
void cape(std::vector<Layer>& out, const Pose& p, bool front) {
  Image c = canvas();
  int sy = shoulder_y(p), cx = 16 + body_x(p);
  int bottom = ground(p) - 4;
  if (p.dir == Dir::Right) {
    for (int y = sy; y <= bottom; ++y) {
      // Sway grows towards the hem and shows only on the walk frames without bob. At the lowest
      // row it is 20 / 5 = 4 and w is 6, so the cloth starts at column 16 - 5 - 6 - 4 = 1, still
      // on the canvas.
      int sway = p.act == Act::Walk ? ((y - sy) / 5) * (p.bob ? 0 : 1) : 0;
      int w = 2 + (y - sy) / 5;
      c.hline(cx - 5 - w - sway, cx - 3, y, y % 4 == 0 ? G.lo : G.mid);
    }
  } else {
    for (int y = sy; y <= bottom; ++y) {
      int w = 7 + (y - sy) / 6;
      for (int x = cx - w; x < cx + w; ++x) c.set(x, y, ((x - cx + 32) % 4 == 0) ? G.lo : (front ? G.mid : G.lo));
    }
  }
  finish(c);
  out.push_back({c, 4});
}

// One arm: sleeve tagged 3 (or 4 on the far side for vests), hand tagged 2.
void arm(std::vector<Layer>& out, const Pose& p, bool near, const BodyStyle& s) {
  Image sleeve = canvas(), hand = canvas(), gear = canvas();
  int sy = shoulder_y(p), cx = 16 + body_x(p);
  double swing = near ? p.arm_near : p.arm_far;
  double shx, shy = sy + 1.5, hx, hy;
  if (p.dir == Dir::Right) {
    shx = cx + (near ? 0.5 : -0.5);
    // raise is tested before strike, and both apply to the near arm only; the far arm keeps to its
    // ordinary swing.
    if (near && p.raise) { hx = shx - 3; hy = sy - 7; }
    else if (near && p.strike) { hx = shx + 8; hy = sy + 3 + (swing < 0 ? 3 : 0); }
    else { hx = shx + swing * 4; hy = sy + 10 - std::abs(swing); }
  } else {
    bool left_side = near;  // near arm = viewer's right in front view
    double side = left_side ? 1 : -1;
    // From behind, left and right trade places, so the arm that holds the strike stays on the same
    // side of the body.
    if (p.dir == Dir::Up) side = -side;
    shx = cx + side * 7;
    hx = shx + side * 1;
    hy = sy + 10 - swing * 1.5;
    if (near && p.raise) { hx = shx + side * 1; hy = sy - 6; }
    else if (near && p.strike) { hx = cx + side * 2; hy = sy + 12 + (p.dir == Dir::Down ? 2 : -2); }
  }
  // The elbow is simply the midpoint, so the arm is straight; the two limbs differ only in
  // thickness, which tapers the sleeve.
  double ex = (shx + hx) / 2, ey = (shy + hy) / 2;
  limb(sleeve, shx, shy, ex, ey, 2.2, G);
  // The sleeve stops 1.5 pixels short of the hand, from below or above depending on whether the
  // hand hangs or is raised. A hand at row 33 gets a sleeve ending at 31.5.
  limb(sleeve, ex, ey, hx, hy - (hy > shy ? 1.5 : -1.5), 1.9, G);
  hand.ball(hx, hy, 2.0, 2.0, GSkin);
  if (s.kind == 1) box(gear, int(std::round(hx)) - 2, int(std::round(hy)) - 3, 4, 3, Metal);  // gauntlet cuff
  if (s.kind == 3 || s.kind == 7) gear.hline(int(ex) - 1, int(ex) + 1, int(ey) + 1, pal::brown);
  finish(sleeve); finish(hand);
  out.push_back({sleeve, 3});
  out.push_back({hand, 2});
  // This list must match the kinds that draw on gear above; a new kind with arm gear needs adding
  // here or its layer is lost.
  if (s.kind == 1 || s.kind == 3 || s.kind == 7) { finish(gear); out.push_back({gear, 0}); }
}

// ---------------------------------------------------------------- heads and faces

int head_cx(const Pose& p) { return 16 + (p.dir == Dir::Right ? p.lean + 1 : 0); }
// Skin, face, hair and hats share this row. In the front view the strike gives 13 - 0 + 1 = 14 and
// the wind-up 13 - 1 = 12.
int head_cy(const Pose& p) { return 13 - p.bob + (p.dir != Dir::Right && p.lean > 0 ? 1 : 0); }

void head_skin(std::vector<Layer>& out, const Pose& p) {
  Image im = canvas();
  int cx = head_cx(p), cy = head_cy(p);
  im.ball(cx, cy, 8.5, 8.5, GSkin);
  // ears and neck
  if (p.dir == Dir::Right) { im.ball(cx - 2, cy + 1, 2, 2.5, GSkin); }
  else { im.ball(cx - 8.5, cy + 1, 1.6, 2.2, GSkin); im.ball(cx + 8.5, cy + 1, 1.6, 2.2, GSkin); }
  // The neck takes the ramp's dark tone so that it reads as lying in the chin's shadow. It reaches
  // from cy + 8 to cy + 10, which is the shoulder row when the head is not lowered.
  im.rect(cx - 2, cy + 8, 4, 3, GSkin.lo);
  finish(im);
  out.push_back({im, 2});
}

// The face tables in build_outfits list these fields by position, so reordering the flags would
// silently change existing faces.
struct FaceStyle {
  int eyes;      // 0 dot, 1 tall, 2 narrow, 3 big round
  int brows;     // 0 none, 1 flat, 2 angry, 3 thick
  int mouth;     // 0 small, 1 smile, 2 open, 3 flat
  bool lashes = false, blush = false, beard = false, freckles = false, scar = false;
};

void face_features(std::vector<Layer>& out, const Pose& p, const FaceStyle& f) {
  Image im = canvas();
  // No features are visible from behind. The empty layer is filtered out by add_piece, which then
  // stores no part 8 for this view.
  if (p.dir == Dir::Up) { out.push_back({im, 0}); return; }
  const Rgba iris = rgb(0x2d6ab0), white = pal::white, pupil = rgb(0x141218), brow = rgb(0x3b3538);
  int cx = head_cx(p), cy = head_cy(p) + 1;
  auto eye = [&](int x, int y) {
    switch (f.eyes) {
      case 0: im.set(x, y, pupil); im.set(x, y + 1, iris); break;
      case 1: im.set(x, y - 1, pupil); im.set(x, y, iris); im.set(x, y + 1, iris); im.set(x + 1, y, white); break;
      case 2: im.hline(x - 1, x + 1, y, pupil); im.set(x, y + 1, iris); break;
      default: im.rect(x - 1, y - 1, 3, 3, iris); im.set(x, y, pupil); im.set(x - 1, y - 1, white); break;
    }
    if (f.lashes) { im.set(x - 1, y - 2, pupil); im.set(x + 1, y - 2, pupil); }
  };
  auto brows = [&](int x, int y, int dir) {
    if (f.brows == 1) im.hline(x - 1, x + 1, y, brow);
    else if (f.brows == 2) { im.set(x - dir, y - 1, brow); im.set(x, y, brow); im.set(x + dir, y + 1, brow); }
    else if (f.brows == 3) { im.hline(x - 1, x + 1, y, brow); im.hline(x - 1, x + 1, y - 1, brow); }
  };
  if (p.dir == Dir::Down) {
    eye(cx - 3, cy); eye(cx + 3, cy);
    brows(cx - 3, cy - 3, -1); brows(cx + 3, cy - 3, 1);
    int my = cy + 4;
    switch (f.mouth) {
      case 0: im.set(cx, my, rgb(0xac3232)); break;
      case 1: im.set(cx - 1, my, rgb(0x9a3a3a)); im.set(cx, my + 1, rgb(0xac3232)); im.set(cx + 1, my, rgb(0x9a3a3a)); break;
      case 2: im.rect(cx - 1, my, 2, 2, rgb(0x9a2a30)); im.set(cx, my + 1, rgb(0xd95763)); break;
      default: im.hline(cx - 1, cx + 1, my, rgb(0x8a3a3a)); break;
    }
    if (f.blush) { im.set(cx - 5, cy + 2, rgb(0xe88a90)); im.set(cx + 5, cy + 2, rgb(0xe88a90)); }
    if (f.freckles) { im.set(cx - 4, cy + 3, rgb(0xa7938c)); im.set(cx + 4, cy + 3, rgb(0xa7938c)); im.set(cx - 3, cy + 4, rgb(0xa7938c)); }
    if (f.scar) im.line(cx + 2, cy - 2, cx + 4, cy + 2, rgb(0x6a5e5e));
    // The integer division narrows the beard every second row: 11 pixels wide for two rows, 9 for
    // two, then 7.
    if (f.beard) for (int y = cy + 3; y < cy + 8; ++y) im.hline(cx - 5 + (y - cy - 3) / 2, cx + 5 - (y - cy - 3) / 2, y, y == cy + 4 ? rgb(0x3b3538) : rgb(0x4a4246));
    // The beard has just covered the mouth, so a plain one is painted back on top. For bearded
    // faces the mouth style therefore makes no difference in this view.
    if (f.beard) im.hline(cx - 1, cx + 1, cy + 4, rgb(0xac3232));
  } else {  // right: one eye near the front
    eye(cx + 4, cy);
    brows(cx + 4, cy - 3, 1);
    im.set(cx + 7, cy + 4, f.mouth == 2 ? rgb(0x9a2a30) : rgb(0x9a3a3a));
    if (f.blush) im.set(cx + 3, cy + 2, rgb(0xe88a90));
    if (f.beard) for (int y = cy + 3; y < cy + 8; ++y) im.hline(cx + 1, cx + 7 - (y - cy - 3) / 2, y, rgb(0x4a4246));
  }
  // Pushed without finish(), so eyes, brows and mouth get no outline around them.
  out.push_back({im, 0});
}

// Hair styles: 0 short, 1 spiky, 2 long, 3 ponytail, 4 bald with band, 5 mohawk, 6 long with beard-free fringe.
void hair(std::vector<Layer>& out_front, std::vector<Layer>& out_back, const Pose& p, int style) {
  // front becomes part 9 and back becomes part 3 behind the body. band has its own canvas because
  // its red and plum must stay outside the hair recolouring.
  Image front = canvas(), back = canvas(), band = canvas();
  int cx = head_cx(p), cy = head_cy(p);
  bool side = p.dir == Dir::Right, up = p.dir == Dir::Up;
  auto cap = [&](double extra) {
    for (int y = cy - 10; y <= cy + 2; ++y)
      for (int x = cx - 10; x <= cx + 10; ++x) {
        // The cap is a circle of radius 9.3 centred one row above the head's centre, slightly
        // larger than the 8.5 skull, so hair overlaps the skin around the top.
        double dx = (x + 0.5 - cx) / 9.3, dy = (y + 0.5 - (cy - 1)) / 9.3;
        if (dx * dx + dy * dy > 1.0) continue;
        // Below this row the face is left open: the front view keeps only hair six or more columns
        // from the centre, the side view only what lies behind cx + 2. The back view is filled
        // throughout. An extra of 1 brings the fringe down one row.
        bool fringe = y > cy - 3 + extra;
        if (!up && fringe) {
          if (side) { if (x > cx + 1) continue; }
          else if (std::abs(x - cx) < 6) continue;
        }
        if (!up && side && x > cx + 4 && y > cy - 6) continue;
        // Light comes from the upper left: l is positive towards that corner and negative towards
        // the lower right.
        double l = -(dx * 0.6 + dy * 0.8);
        front.set(x, y, l > 0.4 ? G.hi : (l < -0.2 ? G.lo : G.mid));
      }
    if (!up) {  // fringe strands
      for (int k = -5; k <= 5; k += 2)
        if (!side || k < 4) front.vline(cx + k, cy - 4, cy - 3 + (std::abs(k) % 3 == 0 ? 1 : 0), G.mid);
    }
  };
  switch (style) {
    case 0: cap(0); break;
    case 1:
      cap(0);
      for (int k = -6; k <= 6; k += 3) front.line(cx + k, cy - 9, cx + k + (side ? -2 : (k < 0 ? -1 : 1)), cy - 13, G.hi);
      break;
    case 2: case 6:
      cap(style == 6 ? 1 : 0);
      // strands run downward: light on the left, a darker groove every third column
      if (up) {
        // From behind, the long hair lies over the back, so it goes on the front canvas; the other
        // views put it on the back canvas, where the body hides most of it.
        for (int y = cy; y <= cy + 14; ++y)
          for (int x = cx - 8 + (y - cy) / 5; x <= cx + 7 - (y - cy) / 5; ++x)
            front.set(x, y, (x - cx + 9) % 3 == 0 ? G.lo : (x < cx - 3 ? G.hi : G.mid));
      } else if (side) {
        for (int y = cy - 2; y <= cy + 13; ++y)
          for (int x = cx - 8; x <= cx - 3; ++x) back.set(x, y, (x - cx + 9) % 3 == 0 ? G.lo : G.mid);
      }
      else { for (int y = cy - 1; y <= cy + 13; ++y) { back.hline(cx - 10, cx - 6, y, G.mid); back.hline(cx + 6, cx + 9, y, G.lo); } }
      break;
    case 3:
      cap(0);
      if (up) { front.ball(cx, cy + 3, 3, 3, G); for (int y = cy + 5; y <= cy + 13; ++y) front.hline(cx - 1, cx + 1, y, G.mid); }
      else if (side) { back.ball(cx - 9, cy - 2, 3, 3, G); for (int y = cy; y <= cy + 10; ++y) back.hline(cx - 11, cx - 9, y + (y - cy) / 4, G.mid); }
      else { back.ball(cx, cy - 10, 3.5, 3, G); }
      band.hline(cx - (side ? 9 : 2), cx - (side ? 7 : -1), cy - (side ? 3 : 10), pal::red);
      break;
    case 4:
      for (int x = cx - 9; x <= cx + 9; ++x) band.set(x, cy - 5, x % 2 ? pal::red : pal::plum);
      band.hline(cx - 9, cx + 9, cy - 4, pal::plum);
      front.hline(cx - (side ? 8 : 9), cx - (side ? 4 : 7), cy - 2, G.mid);
      if (!side) front.hline(cx + 7, cx + 9, cy - 2, G.mid);
      break;
    default: {  // mohawk
      for (int y = cy - 14; y <= cy - 5; ++y) {
        int w = side ? 3 : 1;
        front.hline(cx - w, cx + (side ? 1 : w), y + (side ? 0 : 0), y < cy - 11 ? G.hi : G.mid);
      }
      front.hline(cx - 8, cx - 6, cy - 1, G.lo);
      break;
    }
  }
  finish(front); finish(back);
  out_front.push_back({front, 1});
  int bx, by, bw, bh;
  // Only the ponytail and the bald style draw a band, so an empty one is not pushed. It follows
  // the hair to lie on top of it.
  if (band.content_box(bx, by, bw, bh)) { finish(band); out_front.push_back({band, 0}); }
  out_back.push_back({back, 1});
}

void helmet(std::vector<Layer>& out, const Pose& p) {
  Image m = canvas(), d = canvas();
  int cx = head_cx(p), cy = head_cy(p);
  bool side = p.dir == Dir::Right;
  for (int y = cy - 11; y <= cy + 3; ++y)
    for (int x = cx - 11; x <= cx + 11; ++x) {
      double dx = (x + 0.5 - cx) / 10.0, dy = (y + 0.5 - (cy - 1)) / 10.0;
      if (dx * dx + dy * dy > 1.0) continue;
      // Leaves the face open in the front view. The back view skips neither of these two tests'
      // pixels and stays a closed dome.
      if (p.dir == Dir::Down && y > cy - 3 && std::abs(x - cx) < 6) continue;
      if (side && x > cx + 2 && y > cy - 3) continue;
      double l = -(dx * 0.6 + dy * 0.8);
      m.set(x, y, l > 0.35 ? G.hi : (l < -0.3 ? G.lo : G.mid));
    }
  // brim, crest and nose guard
  m.hline(cx - 10, cx + 10, cy - 3, G.lo);
  // Fills two columns of the opening left above, so it must come after the dome loop.
  if (p.dir == Dir::Down) m.rect(cx - 1, cy - 3, 2, 5, G.mid);
  if (side) m.rect(cx + 2, cy - 3, 6, 2, G.mid);
  for (int y = cy - 13; y <= cy - 8; ++y) d.hline(cx - (side ? 3 : 1), cx + (side ? 0 : 0), y, y < cy - 11 ? pal::pink : pal::red);
  d.set(cx - 6, cy - 5, pal::yellow); d.set(cx + 6, cy - 5, pal::yellow);
  finish(m); finish(d);
  out.push_back({m, 3});
  out.push_back({d, 0});
}

void wizard_hat(std::vector<Layer>& out, const Pose& p) {
  Image hat = canvas(), band = canvas(), star = canvas();
  int cx = head_cx(p), cy = head_cy(p);
  bool side = p.dir == Dir::Right;
  // wide brim
  for (int x = cx - 12; x <= cx + 12; ++x) { hat.set(x, cy - 4, G.lo); hat.set(x, cy - 5, G.mid); }
  // cone bending back
  for (int y = cy - 20; y <= cy - 5; ++y) {
    // f goes from 0 at the tip to 1 at the brim. The row offset falls off with the square of the
    // distance, so the bend sits near the top: at cy - 15 in the side view f is 1/3, w is 3 and
    // tip is -2, giving columns cx - 5 to cx + 1.
    double f = double(y - (cy - 20)) / 15.0;
    int w = int(1 + f * 7);
    int tip = int((1 - f) * (1 - f) * (side ? -6 : 4));
    for (int x = cx - w + tip; x <= cx + w + tip; ++x) {
      double l = double(x - cx - tip) / (w + 1);
      hat.set(x, y, l < -0.3 ? G.hi : (l > 0.4 ? G.lo : G.mid));
    }
  }
  for (int x = cx - 7; x <= cx + 7; ++x) { band.set(x, cy - 6, G.hi); band.set(x, cy - 7, G.mid); }
  if (!side && p.dir == Dir::Down) { star.set(cx + 2, cy - 12, pal::yellow); star.set(cx + 1, cy - 12, pal::yellow); star.set(cx + 2, cy - 13, pal::white); }
  finish(hat);
  out.push_back({hat, 3});
  out.push_back({band, 4});
  out.push_back({star, 0});
}

// ---------------------------------------------------------------- assembly

struct AnimSpec { const char* id; Dir dir; Act act; int frames; bool mirror; };
// Frame counts must stay within what pose_of accepts, which is four for Walk. The table gives 4
// single idle frames and 8 animations of 4, so a piece is drawn in 36 poses.
const AnimSpec kAnims[12] = {
    {"1", Dir::Down, Act::Idle, 1, false},  {"2", Dir::Up, Act::Idle, 1, false},
    {"4", Dir::Right, Act::Idle, 1, true},  {"5", Dir::Right, Act::Idle, 1, false},
    {"7", Dir::Down, Act::Walk, 4, false},  {"6", Dir::Up, Act::Walk, 4, false},
    {"8", Dir::Right, Act::Walk, 4, true},  {"9", Dir::Right, Act::Walk, 4, false},
    {"11", Dir::Down, Act::Attack, 4, false}, {"10", Dir::Up, Act::Attack, 4, false},
    {"12", Dir::Right, Act::Attack, 4, true}, {"13", Dir::Right, Act::Attack, 4, false}};

// Part pictures of one piece in one pose: part number -> layers (drawn in order).
using PartMap = std::map<int, std::vector<Layer>>;
using PieceFn = std::function<PartMap(const Pose&)>;

void add_piece(SpritePack& pk, int si, const PieceFn& fn) {
  for (const AnimSpec& a : kAnims) {
    for (int f = 0; f < a.frames; ++f) {
      PartMap parts = fn(pose_of(a.dir, a.act, f));
      // A mirrored right view swaps the arms, so the far arm stays behind the body.
      if (a.mirror && (parts.count(4) || parts.count(5))) std::swap(parts[4], parts[5]);
      for (auto& [pn, layers] : parts) {
        std::vector<Frame> frames;
        for (const Layer& l : layers) {
          int bx, by, bw, bh;
          // Drawing functions push layers without checking whether anything was drawn, so blank
          // ones are dropped here. A part whose layers are all blank is not stored.
          if (!l.img.content_box(bx, by, bw, bh)) continue;
          frames.push_back(Frame{put(pk, l.img, 0, 32 - H), a.mirror, l.mo, 0});
        }
        if (!frames.empty()) pk.part("outfits", si, a.id, pn, f, frames);
      }
    }
  }
}

PieceFn body_piece(BodyStyle s) {
  // The style is captured by value because the returned function is called after this one has
  // returned.
  return [s](const Pose& p) {
    PartMap m;
    // The cape lies behind the body except in the back view, where it is appended to part 0 after
    // the torso and covers it.
    if (s.cape && p.dir != Dir::Up) cape(m[3], p, false);
    // Legs come before the torso so that skirts and tabards fall over them.
    legs(m[0], p, s);
    torso(m[0], p, s);
    if (s.cape && p.dir == Dir::Up) cape(m[0], p, true);
    arm(m[4], p, false, s);
    arm(m[5], p, true, s);
    return m;
  };
}

PieceFn face_piece(FaceStyle f) {
  return [f](const Pose& p) {
    PartMap m;
    head_skin(m[6], p);
    face_features(m[8], p, f);
    return m;
  };
}

PieceFn hair_piece(int style) {
  return [style](const Pose& p) {
    PartMap m;
    // Both entries are created by this call. The two references stay valid together because
    // inserting into a std::map does not move its other elements.
    hair(m[9], m[3], p, style);
    return m;
  };
}

}  // namespace

void build_outfits(SpritePack& p11, SpritePack& p10, SpritePack& p33) {
  // bodies: the vocation pools draw from these
  const std::pair<int, BodyStyle> bodies[] = {
      {2, {0, false, true}}, {9, {1, false, true}}, {16, {3, false, true}}, {23, {4, false, true}},
      {33, {5, true, true}}, {34, {7, true, true}}, {35, {6, false, false, true}}, {36, {1, true, true}}};
  for (auto& [si, s] : bodies) add_piece(p11, si, body_piece(s));
  add_piece(p33, 46, body_piece(BodyStyle{2, false, false, true}));  // wizard robe

  // faces: male 3-7 and 10-14, female 17-21 and 24-28
  const FaceStyle male[10] = {{0, 1, 0}, {1, 2, 3}, {2, 3, 1}, {0, 2, 2}, {1, 1, 1, false, false, true},
                              {0, 0, 1}, {2, 1, 0}, {1, 3, 3, false, false, false, true}, {3, 1, 1}, {0, 2, 3, false, false, false, false, true}};
  // Paired with the face table by position; both arrays need ten entries in matching order.
  const int male_ids[10] = {3, 4, 5, 6, 7, 10, 11, 12, 13, 14};
  for (int i = 0; i < 10; ++i) add_piece(p11, male_ids[i], face_piece(male[i]));
  const FaceStyle female[10] = {{3, 0, 1, true, true}, {1, 1, 0, true}, {3, 1, 2, true, true}, {2, 0, 1, true, false, false, true}, {1, 2, 3, true},
                                {3, 0, 0, true}, {1, 0, 1, true, true}, {2, 1, 0, true, true}, {3, 2, 1, true, false, false, true}, {1, 1, 2, true, true}};
  const int female_ids[10] = {17, 18, 19, 20, 21, 24, 25, 26, 27, 28};
  for (int i = 0; i < 10; ++i) add_piece(p11, female_ids[i], face_piece(female[i]));

  // heads: 1 helmet; hair styles for the rest; pack 10 sprite 7 the wizard hat
  add_piece(p11, 1, [](const Pose& p) { PartMap m; helmet(m[9], p); return m; });
  // Each pair is the sprite index followed by the hair style, so {22, 3} makes sprite 22 a
  // ponytail.
  const std::pair<int, int> hairs[] = {{8, 0}, {15, 2}, {22, 3}, {29, 1}, {30, 5}, {31, 6}, {32, 4}};
  for (auto& [si, style] : hairs) add_piece(p11, si, hair_piece(style));
  add_piece(p10, 7, [](const Pose& p) { PartMap m; wizard_hat(m[9], p); return m; });
}

}  // namespace content
