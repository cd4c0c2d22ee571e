// Monsters and animals: each creature is one of a few body plans (blob,
// four-legged, two-legged, winged, many-legged) with its own colours and
// details, drawn standing, walking and attacking in every facing.
#include <cmath>

#include "art.hpp"

namespace content {
namespace {

// Picks the case of the switch in draw. A Look flag has an effect only where that case reads it.
enum class Plan { Blob, Quad, Biped, Winged, Crawler, Snake };
// There is no left: add_creature reuses the Right pictures with the mirror flag set.
enum class Face { Down, Up, Right };

// The table in build_creatures fills this by position, so a field inserted in the middle shifts
// the values after it onto the wrong flags. New fields belong at the end, with a default.
struct Look {
  Plan plan;
  Ramp body, accent;
  double size = 1.0;       // 1 = fills about a cell
  int horns = 0;           // 0 none, 1 small, 2 big
  // Some flags change the whole figure rather than add a detail: on a Blob, glow_eyes selects the
  // ghost, while on a Crawler it gives four red eyes.
  bool tail = false, ears = false, mane = false, glow_eyes = false, stripes = false, spots = false;
  // On a Blob, hat selects the mushroom and is tested before glow_eyes; on a Biped it is a pointed
  // hat. shell turns a Crawler into a crab.
  bool staff = false, bones = false, crown = false, hat = false, shell = false;
};

Ramp ramp(uint32_t hi, uint32_t mid, uint32_t lo, uint32_t line) { return Ramp{rgb(hi), rgb(mid), rgb(lo), rgb(line)}; }

// frame runs 0..3 when walking and 0..2 when attacking; standing uses 0 and 2. add_creature does
// not set walk and attack together.
struct Pose { Face face; int frame; bool walk, attack; };

// From the side there is one eye with its pupil one pixel towards dir, and gap is ignored. From
// the front there are two eyes, gap pixels either side of x, with the pupils one pixel below. Only
// glow_eyes is read from the Look.
void eyes(Image& im, double x, double y, double gap, bool side, const Look& l, int dir) {
  Rgba e = l.glow_eyes ? pal::yellow : pal::white, p = l.glow_eyes ? pal::orange : pal::navy;
  if (side) { im.set(int(x), int(y), e); im.set(int(x) + dir, int(y), p); return; }
  for (int s : {-1, 1}) { im.set(int(x + s * gap), int(y), e); im.set(int(x + s * gap), int(y) + 1, p); }
}

// x, y is the middle of the horns' base and w the distance from there to each horn. The side view
// draws a single horn, rooted one pixel behind x and leaning forward.
void horns(Image& im, double x, double y, double w, const Look& l, bool side) {
  if (!l.horns) return;
  int h = l.horns == 2 ? 5 : 3;
  for (int s : {-1, 1}) {
    if (side && s < 0) continue;
    int bx = int(x + (side ? -1 : s * w));
    im.line(bx, int(y), bx + s * 2, int(y) - h, pal::skin);
    im.set(bx + s * 2, int(y) - h, pal::white);
  }
}

// Paints back to front, so a part drawn later covers the joints of earlier ones, and the order of
// calls within a plan matters. Coordinates stay fractional until the drawing call, where int()
// drops the fraction.
Image draw(const Look& l, const Pose& p) {
  const double k = l.size;
  // The canvas grows only for sizes above 1: size 0.6 still gets 40x40, while 1.25 gets 50x50. The
  // space beyond the 32-pixel cell leaves room for wings, horns and lunges.
  int W = int(40 * std::max(1.0, k)), H = int(40 * std::max(1.0, k));
  Image im(W, H);
  double cx = W / 2.0, gy = H - 2;                   // foot line
  bool side = p.face == Face::Right, up = p.face == Face::Up;
  // Frames 0..3 give about 0, 1, 0, -1, so limbs pass through the middle between opposite strides.
  // bob lifts the body one pixel on the two stride frames.
  double step = p.walk ? std::sin(p.frame * 1.5708) : 0;   // -1..1
  double bob = p.walk && (p.frame % 2) ? 1 : 0;
  // Attack frames 0, 1, 2 shift the body by -1, 3, 1 pixels: draw back, strike, recover. The plans
  // apply it in the side view, where forward is to the right.
  double lunge = p.attack ? (p.frame == 1 ? 3 : (p.frame == 2 ? 1 : -1)) : 0;
  int dir = 1;
  im.shadow(cx, gy, 11 * k, 3 * k);
  switch (l.plan) {
    case Plan::Blob: {
      double squash = p.walk ? (p.frame % 2 ? 1.12 : 0.9) : 1.0;
      if (p.attack) squash = p.frame == 0 ? 0.8 : 1.2;
      // Multiplying one radius and dividing the other keeps the blob's area constant as it
      // stretches. At size 1 a squash of 1.2 turns 11 x 9 into 13.2 x 7.5.
      double rx = 11 * k * squash, ry = 9 * k / squash;
      // Subtracting ry keeps the bottom edge on the foot line whatever the squash; the other terms
      // are the hop on odd walk frames and the jump on the strike.
      double cy = gy - ry - (p.walk && p.frame % 2 ? 2 : 0) - (p.attack && p.frame == 1 ? 3 : 0);
      if (l.hat) {  // mushroom: stem and cap
        im.rect(int(cx - 4 * k), int(gy - 10 * k), int(8 * k), int(10 * k), l.accent.mid);
        im.vline(int(cx - 4 * k), int(gy - 10 * k), int(gy - 1), l.accent.hi);
        im.ball(cx, gy - 12 * k - bob, 12 * k, 7 * k, l.body);
        for (int s = 0; s < 5; ++s) im.ball(cx - 8 * k + s * 4 * k, gy - 14 * k - bob + (s % 2) * 3, 1.6, 1.4, Ramp{pal::white, pal::white, pal::pale, pal::pale});
        if (!up) eyes(im, cx + (side ? 2 : 0), gy - 6 * k, 2, side, l, dir);
        break;
      }
      if (l.glow_eyes) {  // ghost: a floating hood with a tail that waves
        double gy0 = gy - 27 * k - (p.frame % 2) * 1.5 - (p.attack && p.frame == 1 ? 2 : 0), bx = cx + (side ? lunge : 0);
        // f runs from 0 at the hood to 1 at the tail's end. The half width shrinks from 9k to 3.6k
        // while the wave grows from nothing, so the tail joins the hood without a step.
        for (int y = int(gy0 + 6 * k); y < int(gy - 4); ++y) {
          double f = (y - (gy0 + 6 * k)) / (gy - 4 - (gy0 + 6 * k));
          double half = 9 * k * (1 - f * 0.6), wave = std::sin(f * 6 + p.frame * 1.6) * 2 * f;
          for (int x = int(bx - half + wave); x <= int(bx + half + wave); ++x) {
            // Position across the row, from -1 at the left edge to 1 at the right, which picks the
            // light, middle or dark tone.
            double l2 = (x - bx - wave) / half;
            im.set(x, y, l2 < -0.4 ? l.body.hi : (l2 > 0.5 ? l.body.lo : l.body.mid));
          }
        }
        im.ball(bx, gy0 + 6 * k, 9 * k, 8 * k, l.body);
        for (int s : {-1, 1}) im.ball(bx + s * 10 * k, gy0 + 12 * k + (p.attack && p.frame == 1 ? -4 : 0), 2.5 * k, 2 * k, l.body);  // arms
        if (!up) {
          eyes(im, bx + (side ? 4 * k : 0), gy0 + 5 * k, 3 * k, side, l, dir);
          if (!side) im.ellipse(bx, gy0 + 10 * k, 2, 1.5 + (p.attack ? 1 : 0), l.body.line);
        }
        Image faded = im;  // a little see-through
        // Only fully opaque pixels are thinned, so anything already translucent keeps its alpha,
        // and the mouth in the line colour stays solid. This has to follow the last drawing step
        // of the ghost or later parts would stay opaque.
        for (auto& px : faded.pixels()) if (px.a == 255 && px != l.body.line) px.a = 225;
        im = faded;
        break;
      }
      im.ball(cx + (side ? lunge : 0), cy, rx, ry, l.body);
      im.ball(cx - rx * 0.35, cy - ry * 0.4, rx * 0.25, ry * 0.2, Ramp{pal::white, l.body.hi, l.body.hi, l.body.hi});
      if (!up) {
        eyes(im, cx + (side ? rx * 0.5 + lunge : 0), cy - 1, rx * 0.35, side, l, dir);
        if (!side) im.hline(int(cx - 2), int(cx + 1), int(cy + 3), l.body.line);
      }
      break;
    }
    case Plan::Quad: {
      // At size 1 the foot line is 38 and the body centre lies at 24. Only the body takes the bob;
      // the legs end at gy - 1, so the feet stay on the ground.
      double bh = 7 * k, by = gy - 7 * k - bh - bob;
      if (side) {
        double bx = cx - 2 + lunge;
        // legs: far pair darker
        for (int pair = 0; pair < 2; ++pair) {
          double off = pair == 0 ? -7 * k : 6 * k;
          for (int near = 0; near < 2; ++near) {
            // Diagonal legs swing together as in a trot: on walk frame 1 the near front and far
            // rear feet go 3 pixels forward, and the other two go 3 back.
            double ph = (near ? step : -step) * (pair ? 1 : -1);
            // The conditional yields a temporary Ramp, which the const reference keeps alive until
            // the end of the iteration. The far leg is drawn first, in tones one step darker, so
            // the near one covers it.
            const Ramp& r = near ? l.body : Ramp{l.body.mid, l.body.lo, l.body.line, l.body.line};
            im.line(int(bx + off), int(by + bh * 0.5), int(bx + off + ph * 3), int(gy - 1), r.lo);
            im.line(int(bx + off + 1), int(by + bh * 0.5), int(bx + off + 1 + ph * 3), int(gy - 1), r.mid);
          }
        }
        if (l.tail) im.line(int(bx - 11 * k), int(by - 1), int(bx - 15 * k), int(by - 5 - step), l.body.mid);
        im.ball(bx, by, 12 * k, bh, l.body);
        if (l.stripes) for (int s = -2; s <= 2; ++s) im.vline(int(bx + s * 4 * k), int(by - bh + 2), int(by), l.accent.lo);
        if (l.spots) for (int s = 0; s < 5; ++s) im.set(int(bx - 8 + s * 4), int(by - 2 + (s % 2) * 2), l.accent.hi);
        double hx = bx + 11 * k + (p.attack && p.frame == 1 ? 2 : 0), hy = by - 4 * k;
        // The mane goes in before the head, so only its rim shows around the face.
        if (l.mane) im.ball(hx - 3, hy + 1, 6 * k, 6 * k, l.accent);
        im.ball(hx, hy, 5.5 * k, 4.8 * k, l.body);
        im.ball(hx + 4 * k, hy + 2 * k, 3 * k, 2.4 * k, l.accent);  // snout
        if (l.ears) { im.line(int(hx - 2), int(hy - 4 * k), int(hx - 3), int(hy - 8 * k), l.body.mid); im.set(int(hx - 2), int(hy - 7 * k), l.accent.hi); }
        horns(im, hx, hy - 4 * k, 3, l, true);
        eyes(im, hx + 2, hy - 1, 0, true, l, dir);
        if (p.attack && p.frame == 1) { im.set(int(hx + 6 * k), int(hy + 4 * k), pal::white); im.set(int(hx + 5 * k), int(hy + 4 * k), pal::white); }
      } else {
        double lift = step * 2;
        for (int s : {-1, 1}) {
          // A positive ll shortens that leg from below, and the max ignores negative values. On
          // walk frame 1 the right leg is 2 pixels up and the left stays down; frame 3 swaps them.
          double lx = cx + s * 6 * k, ll = s > 0 ? lift : -lift;
          im.rect(int(lx - 1.5 * k), int(by + 2), int(3 * k), int(gy - by - 3 - std::max(0.0, ll)), l.body.mid);
          im.vline(int(lx - 1.5 * k), int(by + 2), int(gy - 2 - std::max(0.0, ll)), l.body.hi);
        }
        im.ball(cx, by, 10 * k, bh + 1, l.body);
        if (up) {
          if (l.tail) im.line(int(cx), int(by - 2), int(cx + step * 2), int(by - 8 * k), l.body.lo);
          im.ball(cx, by - bh * 0.9, 5 * k, 4.5 * k, l.body);
          if (l.ears) for (int s : {-1, 1}) im.line(int(cx + s * 3 * k), int(by - bh - 3 * k), int(cx + s * 4 * k), int(by - bh - 7 * k), l.body.mid);
          horns(im, cx, by - bh - 3 * k, 3 * k, l, false);
        } else {
          double hy = by - 2 * k + (p.attack && p.frame == 1 ? 2 : 0);
          if (l.mane) im.ball(cx, hy - 1, 8 * k, 7 * k, l.accent);
          im.ball(cx, hy, 6 * k, 5.5 * k, l.body);
          im.ball(cx, hy + 3 * k, 3.2 * k, 2.4 * k, l.accent);
          im.set(int(cx), int(hy + 2 * k), l.body.line);
          if (l.ears) for (int s : {-1, 1}) { im.line(int(cx + s * 4 * k), int(hy - 4 * k), int(cx + s * 5 * k), int(hy - 9 * k), l.body.mid); im.set(int(cx + s * 4.5 * k), int(hy - 7 * k), l.accent.hi); }
          horns(im, cx, hy - 4 * k, 4 * k, l, false);
          eyes(im, cx, hy - 1.5 * k, 2.5 * k, false, l, dir);
          if (l.stripes) for (int s : {-1, 1}) im.line(int(cx + s * 5 * k), int(hy - 2), int(cx + s * 3 * k), int(hy - 1), l.accent.lo);
        }
      }
      break;
    }
    case Plan::Biped: {
      // Shoulder and hip heights both carry the bob, so torso, arms and head rise together while
      // the feet stay on the foot line.
      double sh = gy - 20 * k - bob, hip = gy - 10 * k - bob;
      double bx = cx + (side ? lunge : 0);
      // legs
      for (int s : {-1, 1}) {
        // From the side the legs scissor along x and do not lift; from front or back they stay
        // 3.5k apart and lift in turn.
        double lx = side ? bx + s * step * 3 : bx + s * 3.5 * k, lift = side ? 0 : std::max(0.0, s * step * 2);
        // Two columns is the minimum, so that the light first column and the dark last one both
        // exist. Size 1.3 gives round(2.86) = 3, with a middle tone between them.
        int thick = l.bones ? 2 : std::max(2, int(std::round(2.2 * k)));  // big brutes stand on heavy legs
        for (int t = 0; t < thick; ++t)
          im.line(int(lx) + t, int(hip), int(lx) + t, int(gy - 1 - lift), t == 0 ? (l.bones ? pal::pale : l.body.hi) : (t == thick - 1 ? (l.bones ? pal::grey_lt : l.body.lo) : l.body.mid));
        im.rect(int(lx) - 1, int(gy - 2 - lift), thick + 2, 2, l.accent.lo);
      }
      // body
      if (l.bones) {
        for (int r = 0; r < 4; ++r) im.hline(int(bx - 4 * k), int(bx + 4 * k), int(sh + 2 + r * 2.5 * k), pal::pale);
        im.vline(int(bx), int(sh), int(hip), pal::grey_lt);
        im.hline(int(bx - 4 * k), int(bx + 4 * k), int(hip), pal::grey);
      } else {
        im.ball(bx, (sh + hip) / 2, 6.5 * k, (hip - sh) / 2 + 1.5, l.body);
        im.ball(bx, hip - 1, 6.5 * k, 2.5 * k, l.accent);  // belt / loincloth
      }
      // arms with the strike
      for (int s : {-1, 1}) {
        bool near = side ? s > 0 : s > 0;
        double ax = bx + (side ? 0 : s * 7 * k), ay = sh + 2;
        // In the side view the hand swings against the near leg, which moves by +step * 3.
        double hx = ax + (side ? -step * 3 : s * 1.5), hy = ay + 8 * k;
        // Only the arm with s > 0 strikes. Frame 0 raises the hand 7k above the shoulder; frames 1
        // and 2 share the follow-through, forward in the side view and downward otherwise. The
        // weapon is drawn from hx, hy and so follows.
        if (near && p.attack) {
          if (p.frame == 0) { hx = ax + (side ? -3 : s * 2); hy = ay - 7 * k; }
          else { hx = ax + (side ? 8 * k : s * 1); hy = ay + (side ? 2 : 10 * k); }
        }
        int thick = l.bones ? 2 : std::max(2, int(std::round(2.0 * k)));
        for (int t = 0; t < thick; ++t)
          im.line(int(ax) + t, int(ay), int(hx) + t, int(hy), t == 0 ? (l.bones ? pal::pale : l.body.mid) : (l.bones ? pal::grey_lt : l.body.lo));
        // A staff wins over bones, so a skeleton with a staff carries the staff; one without gets
        // the plain blade of the else branch.
        if (near && (l.staff || !l.bones)) {
          if (l.staff) { im.line(int(hx), int(hy - 8 * k), int(hx), int(hy + 6), pal::brown); im.ball(hx, hy - 9 * k, 2, 2, Ramp{pal::white, pal::rose, pal::purple, pal::plum}); }
          else { im.line(int(hx), int(hy), int(hx + (side ? 5 : s * 2)), int(hy - 6 * k), pal::grey_lt); im.set(int(hx + (side ? 5 : s * 2)), int(hy - 6 * k), pal::white); }
        } else if (near && l.bones) {
          im.line(int(hx), int(hy), int(hx + (side ? 6 : 0)), int(hy - 7 * k), pal::grey_lt);
        }
      }
      // head
      double hy = sh - 5 * k;
      im.ball(bx + (side ? 1 : 0), hy, 5.5 * k, 5 * k, l.bones ? Ramp{pal::white, pal::pale, pal::grey_lt, pal::grey} : l.body);
      // Each row up is 0.6 pixel narrower on both sides. At size 1 the half width falls from 6 to
      // 1.2 over the nine rows, giving a cone above the wider brim.
      if (l.hat) { for (int y = 0; y < 9 * k; ++y) im.hline(int(bx - 6 * k + y * 0.6), int(bx + 6 * k - y * 0.6), int(hy - 3 * k - y), l.accent.mid); im.hline(int(bx - 8 * k), int(bx + 8 * k), int(hy - 3 * k), l.accent.lo); }
      if (l.crown) for (int s = -2; s <= 2; ++s) { im.vline(int(bx + s * 2), int(hy - 7 * k), int(hy - 5 * k - (s % 2 ? 0 : 2)), pal::yellow); im.hline(int(bx - 4), int(bx + 4), int(hy - 5 * k), pal::orange); }
      horns(im, bx, hy - 4 * k, 4 * k, l, side);
      if (l.ears && !up) for (int s : {-1, 1}) if (!side || s > 0) im.line(int(bx + s * 5 * k), int(hy - 1), int(bx + s * 8 * k), int(hy - 3), l.body.mid);
      if (!up) {
        // eyes reads only glow_eyes, so this stand-alone Look exists just to switch it on: bone
        // heads have glowing eyes even if their own flag is off.
        if (l.bones) { eyes(im, bx + (side ? 3 : 0), hy, 2, side, Look{l.plan, l.body, l.accent, 1, 0, false, false, false, true}, dir); im.hline(int(bx - 2 + (side ? 3 : 0)), int(bx + 2 + (side ? 2 : 0)), int(hy + 3), pal::grey); }
        else eyes(im, bx + (side ? 3 : 0), hy, 2.2 * k, side, l, dir);
      }
      break;
    }
    case Plan::Winged: {
      // Standing and attacking start a quarter turn further on. The two standing poses, frames 0
      // and 2, thus give 1 and -1, wings fully up and fully down; without the offset both would be
      // about 0.
      double flap = std::sin((p.frame + (p.walk ? 0 : 1)) * 1.5708);
      // Creatures smaller than 1 hover 6 pixels higher and have no legs; from size 1 upwards the
      // legs below reach the foot line.
      double by = gy - 14 * k - (l.size < 1 ? 6 : 0) - flap;
      double bx = cx + (side ? lunge : 0);
      for (int s : {-1, 1}) {
        if (side && s < 0) continue;
        double wx = side ? bx - 2 : bx + s * 6 * k, tipx = side ? bx - 10 * k : bx + s * 17 * k, tipy = by - 8 * k - flap * 5 * k;
        // Eleven slanted strokes fill the wing from its upper edge down to a trailing edge that
        // closes up towards the tip. Every third one is darker and reads as a rib.
        for (int t = 0; t <= 10; ++t) {
          double f = t / 10.0;
          double x0 = wx + (tipx - wx) * f, y0 = by + (tipy - by) * f;
          im.line(int(x0), int(y0), int(x0 + (side ? -1 : -s) * 2), int(by + 6 * k * (1 - f)), t % 3 ? l.accent.mid : l.accent.lo);
        }
        im.line(int(wx), int(by), int(tipx), int(tipy), l.accent.lo);
      }
      if (l.tail) im.line(int(bx - (side ? 10 * k : 0)), int(by + 4 * k), int(bx - (side ? 18 * k : 0)), int(by + (up ? -4 : 8) * k), l.body.lo);
      im.ball(bx, by, 7 * k, 6 * k, l.body);
      if (l.size >= 1) {  // dragons and wyverns: legs and a neck
        for (int s : {-1, 1}) im.line(int(bx + s * 3 * k), int(by + 5 * k), int(bx + s * 3 * k), int(gy - 1), l.body.lo);
      }
      double hx = bx + (side ? 8 * k : 0), hy = by - (side ? 3 : 6) * k + (p.attack && p.frame == 1 ? 2 : 0);
      im.ball(hx, hy, 4.5 * k, 4 * k, l.body);
      if (side) im.ball(hx + 4 * k, hy + 1, 2.5 * k, 2 * k, l.body);
      if (l.ears && !side) for (int s : {-1, 1}) im.line(int(hx + s * 2 * k), int(hy - 3 * k), int(hx + s * 4 * k), int(hy - 7 * k), l.body.mid);
      horns(im, hx, hy - 3 * k, 2.5 * k, l, side);
      if (!up) eyes(im, hx + (side ? 2 : 0), hy - 1, 1.8 * k, side, l, dir);
      if (p.attack && p.frame == 1 && !up) {  // breath or screech
        // From the side the six sparks run forward in a zigzag; from the front they fall
        // diagonally from the mouth.
        for (int t = 0; t < 6; ++t) im.set(int(hx + (side ? 6 * k + t : (t - 3))), int(hy + 3 * k + (side ? (t % 2) : t)), t % 2 ? pal::yellow : pal::orange);
      }
      break;
    }
    case Plan::Crawler: {
      double by = gy - 7 * k - bob, bx = cx + (side ? lunge : 0);
      for (int leg = 0; leg < 4; ++leg)
        for (int s : {-1, 1}) {
          // Neighbouring legs, and the two legs of a pair, get opposite signs, so two sets of four
          // take turns. For example leg 0 with s = 1 gets step, while leg 1 with s = 1 gets -step.
          double ph = ((leg + (s > 0)) % 2 ? step : -step);
          double ax = side ? bx - 6 + leg * 4 : bx + s * 4 * k, ay = by + (side ? 1 : leg * 2 - 3);
          double kx = side ? ax + 1 + ph * 2 : ax + s * 6 * k, ky = ay - 4 * k + (side ? 0 : leg);
          double fx = side ? ax + 2 + ph * 3 : ax + s * (9 + leg) * k, fy = gy - 1;
          // Far legs are shifted one pixel back and drawn in the line colour, otherwise they would
          // coincide with near legs whenever step is 0.
          if (side && s < 0) { ax -= 1; kx -= 1; fx -= 1; }
          im.line(int(ax), int(ay), int(kx), int(ky), s < 0 && side ? l.body.line : l.body.lo);
          im.line(int(kx), int(ky), int(fx), int(fy), s < 0 && side ? l.body.line : l.body.lo);
        }
      if (l.shell) {  // crab claws
        for (int s : {-1, 1}) {
          // The claws are held 3 pixels up for attack frames 0 and 1 and drop on frame 2.
          double clx = bx + (side ? 10 * k : s * 11 * k), cly = by - 4 * k - (p.attack && p.frame != 2 ? 3 : 0);
          im.ball(clx, cly, 3.5 * k, 3 * k, l.accent);
          im.set(int(clx + (side ? 2 : s * 2)), int(cly - 2), Rgba{});
          // clx does not depend on s in the side view, so a second pass would only draw the same
          // claw again.
          if (side) break;
        }
      }
      im.ball(bx - (side ? 3 : 0), by, 9 * k, 6 * k, l.body);
      // A crab has no separate head; its eyes sit higher, on the body itself.
      if (!l.shell) im.ball(bx + (side ? 6 * k : 0), by + (up ? -5 : 2) * k, 4.5 * k, 4 * k, l.body);
      if (l.spots) for (int s = -1; s <= 1; ++s) im.set(int(bx + s * 3), int(by - 2), l.accent.hi);
      if (!up) {
        double ex = bx + (side ? 7 * k : 0), ey = by + (l.shell ? -3 : 1) * k;
        if (l.glow_eyes) for (int s = -1; s <= 1; s += 2) { im.set(int(ex + s * 2), int(ey), pal::red); im.set(int(ex + s), int(ey - 1), pal::red); }
        else eyes(im, ex, ey, 2, side, l, dir);
      }
      break;
    }
    case Plan::Snake: {
      // This plan uses fixed pixel sizes and does not read k, so size affects only the shadow and,
      // above 1, the canvas.
      double by = gy - 4;
      if (side) {
        for (int i = 0; i < 22; ++i) {
          // The lunge is weighted by i / 22, so the tail end stays in place while the front
          // stretches towards the head. The frame term shifts the wave along the body.
          double x = cx - 12 + i + lunge * (i / 22.0), y = by - std::sin(i * 0.6 + p.frame * 1.5) * 2;
          im.ball(x, y, 2.6, 2.6, l.body);
        }
        double hx = cx + 11 + lunge, hy = by - 4 - (p.attack && p.frame == 1 ? 3 : 0);
        im.ball(hx, hy, 4, 3.2, l.body);
        eyes(im, hx + 1, hy - 1, 0, true, l, dir);
        if (p.attack) im.line(int(hx + 4), int(hy + 1), int(hx + 6), int(hy + 2), pal::red);
      } else {
        for (int i = 0; i < 3; ++i) im.ball(cx + std::sin(i + p.frame) * 3, by - i * 3, 8 - i * 1.5, 3.5, l.body);
        double hy = by - 12 - (p.attack && p.frame == 1 ? 3 : 0);
        im.ball(cx, hy, 4.5, 4, l.body);
        if (!up) { eyes(im, cx, hy, 2, false, l, dir); if (p.attack) im.vline(int(cx), int(hy + 3), int(hy + 6), pal::red); }
      }
      // In each fifth column only the topmost pixel that exactly matches the body's middle tone is
      // recoloured. It works on the finished drawing, so it must come after the body parts.
      if (l.spots) for (int x = 0; x < W; x += 5) for (int y = 0; y < H; ++y) if (im.at(x, y) == l.body.mid) { im.set(x, y, l.accent.mid); break; }
      break;
    }
  }
  // Runs once after all parts are drawn, so the outline is worked out for the whole figure and no
  // later part paints over it.
  im.outline_auto(0.5);
  return im;
}

// Registers twelve animations under "creatures": standing, walking and attacking, each in four
// facings. Two entries per action use Face::Right, and the one with mirror set serves the left.
void add_creature(SpritePack& pk, int si, const Look& l) {
  struct A { const char* id; Face f; bool walk, attack; int frames; bool mirror; int ms; };
  const A anims[12] = {{"1", Face::Down, false, false, 2, false, 600}, {"2", Face::Up, false, false, 2, false, 600},
                       {"4", Face::Right, false, false, 2, true, 600}, {"5", Face::Right, false, false, 2, false, 600},
                       {"7", Face::Down, true, false, 4, false, 140}, {"6", Face::Up, true, false, 4, false, 140},
                       {"8", Face::Right, true, false, 4, true, 140}, {"9", Face::Right, true, false, 4, false, 140},
                       {"11", Face::Down, false, true, 3, false, 130}, {"10", Face::Up, false, true, 3, false, 130},
                       {"12", Face::Right, false, true, 3, true, 130}, {"13", Face::Right, false, true, 3, false, 130}};
  for (const A& a : anims) {
    std::vector<Frame> fr;
    for (int f = 0; f < a.frames; ++f) {
      Pose p{a.f, f, a.walk, a.attack};
      Image im = a.walk || a.attack ? draw(l, p) : draw(l, Pose{a.f, f, true, false});
      // Both standing poses use even frame numbers, which keeps the odd-frame bob and hover out of
      // the idle picture.
      if (!a.walk && !a.attack) im = draw(l, Pose{a.f, f == 0 ? 0 : 2, false, false});
      if (!a.walk && !a.attack && f == 1) {  // slow breath: shift the top half one pixel down
        // A second image is needed because shifting rows downward in place would read rows already
        // overwritten. With 40 rows, row 19 takes row 18, row 20 stays, and row 0 repeats itself,
        // so the feet do not move.
        Image b(im.w(), im.h());
        for (int y = 0; y < im.h(); ++y)
          for (int x = 0; x < im.w(); ++x) b.set(x, y, y < im.h() / 2 ? im.at(x, y - 1 < 0 ? 0 : y - 1) : im.at(x, y));
        im = b;
      }
      // Centres the picture across the cell and puts its bottom row on the cell's bottom row. A
      // 40x40 picture gets -4, -8 and a 50x50 one -9, -18, so larger creatures spill upwards and
      // sideways.
      int ox = (32 - im.w()) / 2, oy = 32 - im.h();
      fr.push_back(Frame{put(pk, im, ox, oy), a.mirror, 0, a.ms});
    }
    pk.anim("creatures", si, a.id, fr);
  }
}

}  // namespace

void build_creatures(SpritePack& p33, const Json& monsters) {
  const Ramp green = ramp(0x99e550, 0x6abe30, 0x37946e, 0x2b5a3a), grey_fur = ramp(0xcbdbfc, 0x9badb7, 0x696a6a, 0x3a3a44);
  const Ramp brown = ramp(0xd9a066, 0x8f563b, 0x663931, 0x3a2020), dark = ramp(0x847e87, 0x595652, 0x323c39, 0x1a1a22);
  const Ramp red = ramp(0xd95763, 0xac3232, 0x663931, 0x3a1a1a), purple = ramp(0xd77bba, 0x76428a, 0x45283c, 0x221428);
  const Ramp stone = ramp(0x9badb7, 0x847e87, 0x595652, 0x323c39), bone = ramp(0xffffff, 0xcbdbfc, 0x9badb7, 0x595652);
  const Ramp tan = ramp(0xeec39a, 0xd9a066, 0x8a6f30, 0x524b24), orange = ramp(0xfbf236, 0xdf7126, 0x8f563b, 0x45283c);
  const Ramp pale_blue = ramp(0xffffff, 0xcbdbfc, 0x5fcde4, 0x306082), teal = ramp(0x5fcde4, 0x37946e, 0x306082, 0x222034);
  const Ramp cream = ramp(0xffffff, 0xeec39a, 0xd9a066, 0x8f563b), olive = ramp(0x8f974a, 0x4b692f, 0x524b24, 0x222034);
  struct E { int si; Look l; };
  // Values after the ramps follow the field order of Look: size, horns, tail, ears, mane,
  // glow_eyes, stripes, spots, staff, bones, crown, hat, shell. Trailing ones left out keep their
  // defaults.
  std::vector<E> list = {
      {1, {Plan::Blob, green, green, 0.9}},
      {2, {Plan::Winged, dark, purple, 0.7, 0, false, true}},
      {3, {Plan::Quad, grey_fur, cream, 1.0, 0, true, true}},
      {4, {Plan::Biped, green, brown, 0.8, 0, false, true}},
      {5, {Plan::Quad, olive, tan, 0.9, 0, true, false, false, false, false, true}},
      {6, {Plan::Biped, olive, brown, 1.1, 1, false, true}},
      {7, {Plan::Blob, red, cream, 0.9, 0, false, false, false, false, false, false, false, false, false, true}},
      {8, {Plan::Crawler, dark, red, 1.0, 0, false, false, false, true, false, true}},
      {9, {Plan::Biped, bone, dark, 0.95, 0, false, false, false, true, false, false, false, true}},
      {10, {Plan::Blob, pale_blue, pale_blue, 1.0, 0, false, false, false, true}},
      {11, {Plan::Biped, stone, dark, 1.3, 0, false, false, false, true}},
      {12, {Plan::Biped, brown, dark, 1.25, 2, false, false, true}},
      {13, {Plan::Quad, teal, olive, 1.1, 1, true, false, false, true, false, true}},
      {14, {Plan::Winged, teal, olive, 1.15, 1, true}},
      {15, {Plan::Winged, red, orange, 1.35, 2, true, false, false, true}},
      {16, {Plan::Crawler, orange, red, 0.8, 0, false, false, false, false, false, false, false, false, false, false, true}},
      {17, {Plan::Snake, olive, tan, 1.0, 0, false, false, false, false, false, true}},
      {20, {Plan::Quad, grey_fur, tan, 0.6, 0, true, true}},
      {21, {Plan::Biped, purple, dark, 0.95, 0, false, false, false, true, false, false, true, false, false, true}},
      {22, {Plan::Biped, bone, purple, 1.15, 0, false, false, false, true, false, false, true, true, true}},
      {100, {Plan::Quad, cream, pale_blue, 0.6, 0, false, true}},
      {101, {Plan::Quad, tan, cream, 1.0, 2, true, true, false, false, false, true}},
      {102, {Plan::Quad, brown, tan, 1.0, 0, true, true}},
      {103, {Plan::Quad, brown, tan, 1.0, 1, true, true, true}},
      {104, {Plan::Quad, brown, tan, 1.25, 0, false, true}},
      {105, {Plan::Quad, orange, dark, 1.1, 0, true, true, false, false, true}},
      {106, {Plan::Winged, olive, tan, 1.0, 1, true}},
      {107, {Plan::Winged, orange, red, 0.9, 1, true}},
  };
  // Must run before the table loop, whose has() check relies on these looks being in the pack
  // already.
  for (const E& e : list) add_creature(p33, e.si, e.l);
  // any creature of the monster table without its own look gets the slime plan tinted by its id
  for (auto& [id, m] : monsters.items()) {
    // A missing pack or si reads as 0, and either one makes the entry get skipped.
    if (!m.is_object() || m.value("pack", 0) != 33) continue;
    int si = m.value("si", 0);
    // The fallback is the same purple blob for each such id. Monsters sharing one si need it only
    // once, since has() finds it the next time.
    if (si > 0 && !p33.has("creatures", si)) add_creature(p33, si, Look{Plan::Blob, purple, purple, 0.9});
  }
  // the mark over an animal's head: a small paw badge
  Image mark(16, 16);
  mark.ball(8, 9, 6, 6, Ramp{pal::white, pal::yellow, pal::orange, pal::brown});
  mark.ball(8, 11, 2.2, 1.8, Ramp{pal::brown, pal::brown_dk, pal::brown_dk, pal::plum});
  // Three toes at x = 6, 8 and 10; the comparison counts as 1 for the middle one and raises it by
  // a pixel.
  for (int s = -1; s <= 1; ++s) mark.set(8 + s * 2, 7 - (s == 0), pal::brown_dk);
  mark.outline_auto(0.5);
  // A 16-pixel badge at x offset 8 is centred across the 32-pixel cell, at its top edge.
  p33.anim("creatures", 4177, "1", {Frame{put(p33, mark, 8, 0)}});
  // the PvP skull over a flagged player's head: a sheet the game cuts at 191,409 (32 x 29)
  Image skull(16, 14);
  skull.ball(8, 6, 6.2, 5.6, Ramp{pal::white, pal::pale, pal::grey_lt, pal::grey});
  skull.rect(5, 10, 7, 3, pal::pale);
  // Dark lines at x = 6, 8 and 10 split the jaw into teeth.
  for (int x = 6; x <= 10; x += 2) skull.vline(x, 11, 12, pal::grey_dk);
  skull.ellipse(5.5, 6.5, 1.6, 1.8, pal::navy);
  skull.ellipse(10.5, 6.5, 1.6, 1.8, pal::navy);
  skull.set(5, 6, pal::red);
  skull.set(10, 6, pal::red);
  skull.set(8, 8, pal::grey_dk);
  skull.set(8, 9, pal::grey_dk);
  skull.outline_auto(0.35);
  Image sheet(256, 448);
  // Scaled by 2 the skull is 32 x 28, one row less than the cut. Placed at 410 it fills rows 410
  // to 437, leaving row 409 of the cut empty.
  sheet.blit(skull.scaled(2), 191, 410);
  p33.add_sheet("atlas_43.4.png", sheet);
}

}  // namespace content
