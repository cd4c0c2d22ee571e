// Interface images (assets/ui/*.png) and the game logo: parchment panels
// with dark-wood frames, gold accents, buttons in their idle and pressed
// states, bars, slots, flags, markers, the symbol sheet and the portraits.
#include "ui_images.hpp"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "contact_sheet.hpp"
#include "lib/png.hpp"

namespace content {
namespace {

constexpr double kPi = 3.14159265358979;
// Colours shared by the drawing functions below; a change here shows in many images at once.
const Rgba kInk = rgb(0x2a1c1a), kWoodDark = rgb(0x45283c), kWood = rgb(0x663931), kWoodLight = rgb(0x8f563b);
const Rgba kParch = rgb(0xeec39a), kParchDark = rgb(0xd9a066), kParchLight = rgb(0xf6dcbc);
const Rgba kGold = rgb(0xfbf236), kGoldDark = rgb(0xdf7126);

// The name is recorded before the write is tried, so the list also holds an image whose write
// failed; only the return value tells them apart.
bool save(const std::string& dir, const std::string& name, const Image& im, std::vector<std::string>& done) {
  done.push_back(name);
  return write_png(dir + "/" + name + ".png", im);
}

// Rounded frame: an outer ink line, a wood band with a light top edge, and a fill.
Image frame_panel(int w, int h, int band, Rgba fill, Rgba fill_shade, Rgba wood, int radius = 3, uint8_t fill_a = 255) {
  Image im(w, h);
  // Tests a pixel against a rectangle shrunk by inset with corners of radius r. The pixel is
  // compared with the nearest point of the core that lies r further in, so only corners are
  // rounded: with inset 0 and r = 3, (0,0) is 18 from (3,3) squared and falls outside 9, while
  // (1,1) gives 8 and stays. Each side must be at least 2 * (inset + r) + 1 pixels, or std::clamp
  // gets its bounds reversed.
  auto inside = [&](int x, int y, int inset, int r) {
    int x0 = inset, y0 = inset, x1 = w - 1 - inset, y1 = h - 1 - inset;
    if (x < x0 || y < y0 || x > x1 || y > y1) return false;
    int cx = std::clamp(x, x0 + r, x1 - r), cy = std::clamp(y, y0 + r, y1 - r);
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
  };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Pixels beyond the rounded corners are never set, so they keep the value of a new image.
      if (!inside(x, y, 0, radius)) continue;
      // Colours are settled from the outside in, each test overriding the last. With a band of 4,
      // pixel 0 from the edge is ink, 1 and 2 are wood, 3 is the inner ink line and the fill
      // starts at 4.
      Rgba c = kInk;
      if (inside(x, y, 1, radius)) c = (y < band / 2 + 1) ? shade(wood, 1.35) : wood;
      if (inside(x, y, band, std::max(0, radius - 1))) {
        // The fill runs down towards fill_shade but stops short of it, since the mix never goes
        // past 0.8.
        double f = double(y) / h;
        c = mix(fill, fill_shade, f * 0.8);
        // Marks one pixel in 23 along each row, shifted from row to row, so the grain looks
        // scattered yet is the same in each build.
        if (((x * 7 + y * 13) % 23) == 0) c = mix(c, fill_shade, 0.5);  // paper grain
        // Only the fill takes fill_a; the ink and wood keep their own alpha, so a see-through
        // panel still has a solid frame.
        c.a = fill_a;
      } else if (inside(x, y, band - 1, radius) && !inside(x, y, band, std::max(0, radius - 1))) {
        c = kInk;
      }
      im.set(x, y, c);
    }
  // gold rivets in the corners
  if (band >= 4)
    for (int k = 0; k < 4; ++k) {
      // Bit 0 of k picks left or right and bit 1 top or bottom. The extra -1 allows for the
      // rivet's two-pixel size: at w = 96 and band 6 the left one covers 3 and 4, the right one 91
      // and 92, its mirror image.
      int x = k % 2 ? w - 1 - band / 2 - 1 : band / 2, y = k / 2 ? h - 1 - band / 2 - 1 : band / 2;
      im.rect(x, y, 2, 2, kGold);
      im.set(x + 1, y + 1, kGoldDark);
    }
  return im;
}

// A white arrow pointing left (dir -1) or right (dir 1), centred at (cx, cy).
void arrow(Image& im, int cx, int cy, int dir, int size) {
  // The head is built column by column from the tip backwards. It starts three pixels tall and
  // gains one above and one below every second column; with size 12, cx = 16 and dir -1 the tip is
  // at x = 10.
  for (int i = 0; i < size; ++i) im.vline(cx + dir * (size / 2) - dir * i, cy - i / 2 - 1, cy + i / 2 + 1, rgb(0xffffff));
  // The shaft starts at the centre and runs away from the tip, overlapping the back of the head so
  // the two join.
  im.rect(dir < 0 ? cx : cx - size, cy - 1, size, 3, rgb(0xffffff));
}

// Idle and pressed images have the same size, so swapping them moves nothing around the button.
// The face is two pixels shorter than the image: idle it sits at the top with the dark base
// showing below, pressed it slides down over that base.
Image button(int w, int h, Rgba face, Rgba face_dark, bool pressed) {
  Image im(w, h);
  int lift = pressed ? 0 : 2;
  Image base = frame_panel(w, h - lift, 2, shade(face_dark, 0.7), shade(face_dark, 0.6), kWoodDark, 3);
  // The dark base goes in first, two pixels down; the face is laid over it, so the order matters.
  im.blit(frame_panel(w, h - 2 + (pressed ? 0 : 0), 2, shade(face_dark, 0.5), shade(face_dark, 0.5), kInk, 3), 0, 2);
  Rgba top = pressed ? shade(face, 0.85) : face, bottom = pressed ? shade(face_dark, 0.85) : face_dark;
  Image top_img = frame_panel(w, h - 2, 2, top, bottom, kWoodDark, 3);
  im.blit(top_img, 0, pressed ? 2 : 0);
  (void)base;
  // A light line just under the frame, kept clear of the rounded corners. The pressed face goes
  // without it.
  if (!pressed) im.hline(4, w - 5, 3, shade(face, 1.2));  // highlight
  return im;
}

// Faint emblem drawn into a slot background.
using Emblem = std::function<void(Image&, int, int, int, Rgba)>;

// The emblem is optional, and an empty function just leaves the cell plain. It receives the
// centre, the cell size and a pale colour with alpha 70 out of 255.
Image slot(int s, bool active, const Emblem& emblem = nullptr) {
  Image im = frame_panel(s, s, 3, active ? rgb(0x5b4a3a) : rgb(0x3a2c2c), active ? rgb(0x4a3a2e) : rgb(0x2a2024), active ? kGoldDark : kWood, 4);
  if (emblem) emblem(im, s / 2, s / 2, s, Rgba{203, 219, 252, 70});
  return im;
}

// Like the other em_ functions it matches Emblem and measures in fractions of s, so the drawing
// scales with the slot. Here a dome gets two cheek pieces at the sides.
void em_helmet(Image& im, int cx, int cy, int s, Rgba c) {
  im.ellipse(cx, cy, s * 0.22, s * 0.2, c); im.rect(cx - s * 0.22, cy, s * 0.1, s * 0.2, c); im.rect(cx + s * 0.12, cy, s * 0.1, s * 0.2, c);
}
void em_amulet(Image& im, int cx, int cy, int s, Rgba c) {
  // Dividing by 29 includes both ends of the half circle. As y grows downwards, the sine makes the
  // chain hang, its lowest point at cy, where the pendant drawn next overlaps it.
  for (int a = 0; a < 30; ++a) { double t = a / 29.0 * kPi; im.set(int(cx - std::cos(t) * s * 0.2), int(cy - s * 0.25 + std::sin(t) * s * 0.25), c); }
  im.ellipse(cx, cy + s * 0.08, s * 0.1, s * 0.12, c);
}
void em_cape(Image& im, int cx, int cy, int s, Rgba c) {
  // Widens by 0.4 of a pixel on each side per row: in a 48 pixel slot the half width goes from 4
  // at the shoulders to 14 at the hem.
  for (int y = int(cy - s * 0.25); y < cy + s * 0.28; ++y) { int w = int(s * 0.1 + (y - cy + s * 0.25) * 0.4); im.hline(cx - w, cx + w, y, c); }
}
void em_ring(Image& im, int cx, int cy, int s, Rgba c) {
  // Two ellipses, one slightly inside the other, give the band its thickness. Dividing by 60
  // rather than 59 avoids drawing the start point twice on a closed curve.
  for (int a = 0; a < 60; ++a) { double t = a / 60.0 * 2 * kPi; im.set(int(cx + std::cos(t) * s * 0.16), int(cy + s * 0.05 + std::sin(t) * s * 0.14), c); im.set(int(cx + std::cos(t) * s * 0.13), int(cy + s * 0.05 + std::sin(t) * s * 0.11), c); }
  im.ellipse(cx, cy - s * 0.14, s * 0.07, s * 0.07, c);
}
void em_weapon(Image& im, int cx, int cy, int s, Rgba c) {
  // Sets two neighbouring pixels per step, since a single diagonal row would touch only at the
  // corners and look thin.
  for (int i = 0; i < s * 0.5; ++i) { im.set(int(cx - s * 0.2 + i), int(cy + s * 0.2 - i), c); im.set(int(cx - s * 0.2 + i + 1), int(cy + s * 0.2 - i), c); }
  // The guard crosses the blade at a right angle, meeting it at 0.15 s left of and below the
  // centre.
  im.line(int(cx - s * 0.25), int(cy + s * 0.05), int(cx - s * 0.05), int(cy + s * 0.25), c);
}
void em_armor(Image& im, int cx, int cy, int s, Rgba c) {
  im.rect(cx - s * 0.18, cy - s * 0.18, s * 0.36, s * 0.4, c); im.rect(cx - s * 0.28, cy - s * 0.2, s * 0.56, s * 0.12, c);
}
void em_shield(Image& im, int cx, int cy, int s, Rgba c) {
  // Full width above the centre, then 0.8 pixels less on each side per row. At s = 48 the half
  // width reaches 0 on the last row, which the test skips.
  for (int y = int(cy - s * 0.25); y < cy + s * 0.28; ++y) { int w = y < cy ? int(s * 0.22) : int(s * 0.22 - (y - cy) * 0.8); if (w > 0) im.hline(cx - w, cx + w, y, c); }
}
void em_legs(Image& im, int cx, int cy, int s, Rgba c) {
  // A waistband with two legs below; the legs leave a gap of 0.06 s around the centre line.
  im.rect(cx - s * 0.18, cy - s * 0.25, s * 0.36, s * 0.12, c); im.rect(cx - s * 0.18, cy - s * 0.13, s * 0.15, s * 0.38, c); im.rect(cx + s * 0.03, cy - s * 0.13, s * 0.15, s * 0.38, c);
}
void em_bag(Image& im, int cx, int cy, int s, Rgba c) {
  im.ellipse(cx, cy + s * 0.05, s * 0.24, s * 0.22, c); im.rect(cx - s * 0.08, cy - s * 0.27, s * 0.16, s * 0.1, c);
}

Image bar(int w, int h, Rgba hi, Rgba mid, Rgba lo) {
  Image im(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      bool edge = y == 0 || y == h - 1 || x == 0 || x == w - 1;
      // Three flat tones by height: at h = 12 rows 0 to 3 are light, 4 to 8 middle and 9 to 11
      // dark. Row 1 is then whitened as a gloss line, and the edge test puts ink over the
      // outermost pixels.
      Rgba c = y < h / 3 ? hi : (y > h * 2 / 3 ? lo : mid);
      if (y == 1) c = mix(hi, rgb(0xffffff), 0.4);
      im.set(x, y, edge ? kInk : c);
    }
  // Clearing the four corner pixels afterwards is what makes the bar look rounded.
  im.set(0, 0, Rgba{}); im.set(w - 1, 0, Rgba{}); im.set(0, h - 1, Rgba{}); im.set(w - 1, h - 1, Rgba{});
  return im;
}

// Flags, 60 x 40, with a dark border.
Image flag(int kind) {
  Image im(60, 40);
  // y1 is exclusive, so neighbouring bands can share a number without overlapping or leaving a
  // gap.
  auto fillh = [&](int y0, int y1, Rgba c) { im.rect(0, y0, 60, y1 - y0, c); };
  const Rgba red = rgb(0xd0202a), white = rgb(0xf4f4f4), blue = rgb(0x1f3f8f), yellow = rgb(0xf7d21c), green = rgb(0x167a3a);
  // The case numbers follow the order of the flags array in build_ui; reordering one without the
  // other saves a flag under the wrong name.
  switch (kind) {
    case 0: fillh(0, 20, red); fillh(20, 40, white); break;                                   // id
    case 1: {                                                                                  // en: a simplified union cross
      fillh(0, 40, blue);
      // Drawn from back to front: seven white diagonals side by side, three red ones over their
      // middle, then the upright cross, white before red, so each red part keeps a white border.
      for (int t = -3; t <= 3; ++t) { im.line(0, t, 59, 39 + t, white); im.line(0, 39 + t, 59, t, white); }
      for (int t = -1; t <= 1; ++t) { im.line(0, t, 59, 39 + t, red); im.line(0, 39 + t, 59, t, red); }
      im.rect(0, 15, 60, 10, white); im.rect(25, 0, 10, 40, white); im.rect(0, 17, 60, 6, red); im.rect(27, 0, 6, 40, red);
      break;
    }
    case 2: fillh(0, 10, red); fillh(10, 30, yellow); fillh(30, 40, red); break;               // es
    case 3: {                                                                                   // ms
      // 40 rows don't divide by 14, so stripes start at 0, 2, 5, 8 and so on. Each is three tall
      // and the next one covers the spare row, so no gap is left.
      for (int k = 0; k < 14; ++k) im.rect(0, k * 40 / 14, 60, 40 / 14 + 1, k % 2 ? white : red);
      im.rect(0, 0, 30, 23, blue);
      // The second disc, in the background blue and moved right, bites into the yellow one and
      // leaves a crescent. The star is drawn after it so it isn't erased.
      im.ellipse(11, 11, 7, 7, yellow); im.ellipse(13.5, 11, 6, 6, blue);
      for (int a = 0; a < 14; ++a) { double t = a / 14.0 * 2 * kPi; im.line(22, 11, int(22 + std::cos(t) * 5), int(11 + std::sin(t) * 5), yellow); }
      break;
    }
    case 4: fillh(0, 20, white); fillh(20, 40, red); break;                                   // pl
    case 5: {                                                                                   // pt
      im.rect(0, 0, 24, 40, green); im.rect(24, 0, 36, 40, red);
      im.ellipse(24, 20, 9, 9, yellow); im.ellipse(24, 20, 6, 6, red); im.ellipse(24, 20, 4, 4, white);
      break;
    }
    default: fillh(0, 7, red); fillh(7, 13, white); fillh(13, 27, blue); fillh(27, 33, white); fillh(33, 40, red); break;  // th
  }
  // The border comes last because the fills run right to the edge.
  im.frame(0, 0, 60, 40, kInk);
  return im;
}

void coin(Image& im, double cx, double cy, double r, Rgba hi, Rgba mid, Rgba lo) {
  im.ball(cx, cy, r, r, Ramp{hi, mid, lo, kInk});
  // A dark disc with a smaller, lighter one moved half a pixel up and left; the dark rim left at
  // the lower right makes the centre look raised.
  im.ellipse(cx, cy, r * 0.55, r * 0.55, lo);
  im.ellipse(cx - 0.5, cy - 0.5, r * 0.45, r * 0.45, mid);
}

// One row of element symbols, then the money, premium and level marks.
Image symbols() {
  // Sixteen columns by two rows of 23 pixel cells, 368 by 46 in all. A symbol is placed by its
  // column and row, and cells without one stay blank, so adding a symbol need not move the others.
  const int C = 23;
  Image im(C * 16, C * 2);
  auto cell = [&](int c, int r) { return std::pair<int, int>{c * C, r * C}; };
  auto draw_elem = [&](int k) {
    auto [x, y] = cell(k, 0);
    double cx = x + 11.5, cy = y + 11.5;
    // Columns 0 to 4 show a blade, a flame, an ice crystal, a lightning bolt and a glowing green
    // orb, the last through default.
    switch (k) {
      case 0: for (int i = 0; i < 13; ++i) { im.set(x + 5 + i, y + 17 - i, rgb(0xd8d8d8)); im.set(x + 6 + i, y + 17 - i, rgb(0x9badb7)); } im.line(x + 4, y + 13, x + 9, y + 18, rgb(0xdf7126)); break;
      case 1: im.ellipse(cx, cy + 3, 6, 6, rgb(0xdf7126)); im.ellipse(cx, cy + 1, 4, 7, rgb(0xff9a3c)); im.ellipse(cx, cy + 4, 2.5, 3.5, rgb(0xfbf236)); break;
      case 2: for (int a = 0; a < 6; ++a) { double t = a * kPi / 3; im.line(int(cx), int(cy), int(cx + std::cos(t) * 8), int(cy + std::sin(t) * 8), rgb(0x8fd8ff)); } im.ellipse(cx, cy, 2, 2, rgb(0xffffff)); break;
      case 3: im.line(x + 13, y + 2, x + 8, y + 12, rgb(0xffe95c)); im.line(x + 8, y + 12, x + 15, y + 11, rgb(0xffe95c)); im.line(x + 15, y + 11, x + 9, y + 21, rgb(0xffe95c)); im.line(x + 14, y + 2, x + 9, y + 12, rgb(0xfbf236)); break;
      default: im.ellipse(cx, cy, 7, 7, Rgba{138, 240, 106, 90}); im.ellipse(cx, cy, 4, 4, rgb(0x8af06a)); im.ellipse(cx, cy, 2, 2, rgb(0xffffff)); break;
    }
  };
  for (int k = 0; k < 5; ++k) draw_elem(k);
  {  // 12, 0: level mark (a star)
    auto [x, y] = cell(12, 0);
    for (int k = 0; k < 10; ++k) {
      // Ten corners alternate between radius 10 and 4, starting with a point straight up. Angles
      // grow clockwise on screen, so the first five edges make up the right half, which gets the
      // lighter gold.
      double a0 = -kPi / 2 + k * kPi / 5, r0 = k % 2 ? 4 : 10, a1 = -kPi / 2 + (k + 1) * kPi / 5, r1 = (k + 1) % 2 ? 4 : 10;
      // Walks along the edge between two corners in small steps and draws a line from the centre
      // to each spot, which fills the star without a polygon routine.
      for (double t = 0; t <= 1; t += 0.05) {
        double px = x + 11.5 + std::cos(a0) * r0 * (1 - t) + std::cos(a1) * r1 * t, py = y + 12 + std::sin(a0) * r0 * (1 - t) + std::sin(a1) * r1 * t;
        im.line(x + 11, y + 12, int(px), int(py), k < 5 ? kGold : kGoldDark);
      }
    }
  }
  {  // 13, 0: gold coin
    auto [x, y] = cell(13, 0);
    coin(im, x + 11.5, y + 11.5, 9, rgb(0xfbf236), rgb(0xdf7126), rgb(0x8a6f30));
  }
  {  // 1, 1: premium crown
    auto [x, y] = cell(1, 1);
    // Even spikes start at y + 6 and odd ones at y + 10, so the five alternate between tall and
    // short; the band drawn next covers their feet.
    for (int k = 0; k < 5; ++k) im.line(x + 3 + k * 4, y + 16, x + 3 + k * 4, y + 6 + (k % 2) * 4, kGold);
    im.rect(x + 3, y + 13, 17, 5, kGoldDark); im.hline(x + 3, x + 19, y + 13, kGold);
    im.ellipse(x + 11.5, y + 15.5, 1.6, 1.6, rgb(0xac3232));
  }
  {  // 2, 1: platinum
    auto [x, y] = cell(2, 1);
    coin(im, x + 11.5, y + 11.5, 9, rgb(0xffffff), rgb(0xcbdbfc), rgb(0x847e87));
    im.ellipse(x + 11.5, y + 11.5, 3, 3, rgb(0x5fcde4));
  }
  {  // 0, 1: a heart; 3, 1: a mana drop; 4, 1: a bag
    auto [x, y] = cell(0, 1);
    // Two discs make the lobes, and the rows below lose a pixel on each side to form the point.
    im.ellipse(x + 8, y + 9, 4.5, 4.5, rgb(0xac3232)); im.ellipse(x + 15, y + 9, 4.5, 4.5, rgb(0xac3232));
    for (int yy = 0; yy < 9; ++yy) im.hline(x + 4 + yy, x + 19 - yy, y + 10 + yy, rgb(0xac3232));
    im.set(x + 7, y + 7, rgb(0xffffff));
    auto [mx, my] = cell(3, 1);
    // A disc with a narrow triangle on top that widens by a pixel on each side every second row.
    im.ellipse(mx + 11.5, my + 14, 6, 6, rgb(0x5b6ee1)); for (int yy = 0; yy < 8; ++yy) im.hline(mx + 11 - yy / 2, mx + 12 + yy / 2, my + 2 + yy, rgb(0x5b6ee1));
    auto [bx, by] = cell(4, 1);
    im.ellipse(bx + 11.5, by + 14, 8, 7, rgb(0x8f563b)); im.rect(bx + 8, by + 4, 7, 4, rgb(0x663931));
  }
  im.outline_auto(0.6);
  return im;
}

// Dusk over the hills, drawn at half size and doubled so it keeps the pixel look.
Image landscape_bg(int full_w, int full_h) {
  // Every coordinate below is in half-size pixels: 1280 x 720 is painted as 640 x 360, and
  // scaled(2) at the end restores the size.
  const int w = full_w / 2, h = full_h / 2;
  Image im(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      double f = double(y) / h;
      // The upper 40 percent blends from night blue to purple. The next line takes over from that
      // same purple, so there is no seam, and reaches pink at f = 0.65, after which the colour
      // holds.
      Rgba sky = mix(rgb(0x222034), rgb(0x76428a), std::min(1.0, f / 0.4));
      if (f > 0.4) sky = mix(rgb(0x76428a), rgb(0xd77bba), std::min(1.0, (f - 0.4) * 4));
      // banded dither between steps
      double band = f * 16, fr = band - std::floor(band);
      // The sky is split into 16 bands, and the lower half of each darkens alternate pixels in a
      // checkerboard, which hints at a step between tones without a new colour.
      if (fr > 0.5 && ((x + y) & 1)) sky = shade(sky, 0.95);
      im.set(x, y, sky);
    }
  for (int k = 0; k < 90; ++k) {  // stars in the upper sky
    // The hash is keyed by star number and fixed seeds, so the stars fall in the same places on
    // each build. The factor 0.4 keeps them in the purple part of the sky.
    int x = int(hash01(k, 1, 21) * w), y = int(hash01(k, 2, 21) * h * 0.4);
    im.set(x, y, hash01(k, 3, 21) < 0.2 ? rgb(0xffffff) : rgb(0xcbdbfc));
  }
  // Two faint discs, the wider and weaker first, form the glow; the solid sun comes last, on the
  // same centre.
  im.ellipse(w * 0.72, h * 0.44, h * 0.16, h * 0.16, Rgba{251, 242, 54, 40});
  im.ellipse(w * 0.72, h * 0.44, h * 0.11, h * 0.11, Rgba{251, 242, 54, 60});
  im.ellipse(w * 0.72, h * 0.44, h * 0.08, h * 0.08, rgb(0xfbf236));
  for (int c = 0; c < 5; ++c) {  // long thin clouds
    double cx = hash01(c, 4, 22) * w, cy = h * (0.2 + hash01(c, 5, 22) * 0.25);
    // Four flat ellipses 14 pixels apart overlap into one streak, and every second one sits a
    // pixel lower so the edge isn't ruler-straight.
    for (int k = 0; k < 4; ++k) im.ellipse(cx + k * 14 - 20, cy + (k % 2), 16, 3, Rgba{238, 195, 154, 70});
  }
  // Fills each column from the ridge line to the bottom of the picture, so a later ridge covers
  // the foot of an earlier one and the calls must go from far to near. Height is base minus a
  // share of amp: at h = 360, base 0.66 and amp 0.2, a zero sine and fbm of 0.5 put the line at
  // row 201.
  auto ridge = [&](double base, double amp, double freq, int seed, Rgba c, Rgba top) {
    for (int x = 0; x < w; ++x) {
      double t = double(x) / w;
      int y0 = int(h * base - amp * h * (0.5 + 0.3 * std::sin(t * freq + seed) + 0.4 * (fbm(t * 6, seed, seed) - 0.5)));
      im.vline(x, y0, h - 1, c);
      im.set(x, y0, top);
    }
  };
  ridge(0.66, 0.2, 5.0, 3, rgb(0x45283c), rgb(0x76428a));
  // castle on the far ridge, windows lit
  int cx = int(w * 0.3), base = int(h * 0.62);
  Rgba s = rgb(0x222034);
  // Drawn after the far ridge and before the nearer ones, which can therefore hide its foot.
  im.rect(cx - 30, base - 30, 60, 40, s);
  for (int k = 0; k < 4; ++k) {
    // Four towers 17 pixels apart, with k % 3 giving heights of 50, 60, 70 and 50. Each gets three
    // battlements on top and one lit window.
    int tx = cx - 30 + k * 17, th = 50 + (k % 3) * 10;
    im.rect(tx, base - th, 12, th, s);
    for (int j = 0; j < 3; ++j) im.rect(tx + j * 4, base - th - 3, 3, 3, s);
    im.rect(tx + 4, base - th + 8, 2, 3, rgb(0xfbf236));
  }
  ridge(0.76, 0.14, 8.0, 7, rgb(0x3f3f74), rgb(0x5b6ee1));
  ridge(0.86, 0.10, 11.0, 11, rgb(0x37946e), rgb(0x6abe30));
  ridge(0.93, 0.06, 17.0, 13, rgb(0x4b692f), rgb(0x6abe30));
  // pines in front, each with a lit edge
  for (int k = 0; k < 46; ++k) {
    // Feet are spread over the bottom tenth of the picture and heights run from 14 to 35 pixels.
    // Each tree is a stack of rows that widens by one pixel per side every third row, with the
    // rightmost pixel in the lighter green.
    int x = int(hash01(k, 1, 4) * w), y = int(h * (0.9 + hash01(k, 2, 4) * 0.1));
    int th = 14 + int(hash01(k, 3, 4) * 22);
    for (int j = 0; j < th; ++j) {
      int half = j / 3;
      im.hline(x - half, x + half, y - th + j, rgb(0x323c39));
      im.set(x + half, y - th + j, rgb(0x37946e));
    }
  }
  // Doubling comes last, so the thinnest lines end up two pixels wide like the rest.
  return im.scaled(2);
}

Image logo() {
  Image im(64, 64);
  // shield with a sword and a gold rim
  for (int y = 6; y < 60; ++y) {
    // The half width is 24 down to row 35, then drops by one per row; at the last row, 59, it is
    // still 1, so no row comes out empty.
    int w = y < 36 ? 24 : 24 - (y - 36);
    for (int x = 32 - w; x < 32 + w; ++x) {
      // The rim is three pixels wide at the sides and covers the top rows 6 to 8. Left of the
      // centre both rim and face use the lighter tone, as if lit from that side.
      bool rim = x < 32 - w + 3 || x >= 32 + w - 3 || y < 9;
      Rgba c = rim ? (x < 32 ? kGold : kGoldDark) : (x < 32 ? rgb(0x5b6ee1) : rgb(0x3f3f74));
      im.set(x, y, c);
    }
  }
  // The blade goes over the finished shield, then the guard over the blade, the grip below it and
  // the red pommel, so the overlaps come out right.
  for (int y = 8; y < 52; ++y) { im.hline(30, 33, y, y < 12 ? rgb(0xffffff) : rgb(0xcbdbfc)); im.set(33, y, rgb(0x847e87)); }
  im.rect(22, 38, 20, 4, kGold); im.hline(22, 41, 41, kGoldDark);
  im.rect(30, 42, 4, 9, rgb(0x8f563b));
  im.ellipse(32, 53, 3, 3, rgb(0xac3232));
  // leaves on either side
  for (int s : {-1, 1})
    for (int k = 0; k < 5; ++k) im.ellipse(32 + s * (24 + k % 2), 18 + k * 8, 3, 5, k % 2 ? rgb(0x6abe30) : rgb(0x99e550));
  // Outlined before scaling, so the outline is doubled along with the rest.
  im.outline_auto(0.45);
  return im.scaled(2);
}

Image marker_ring(int s, Rgba c, bool arrows) {
  Image im(s, s);
  // cx serves for both axes since the image is square. Taking 2 off the radius leaves room for the
  // ring's outer half and the ink outline within the image.
  double cx = s / 2.0, r = s / 2.0 - 2;
  for (int a = 0; a < 200; ++a) {
    double t = a / 200.0 * 2 * kPi;
    // With arrows, leaves out 0.35 radians of the ring from each diagonal on, which splits it into
    // four arcs.
    if (arrows && std::fmod(t + kPi / 4, kPi / 2) < 0.35) continue;
    // Five radii half a pixel apart thicken the line; whole-pixel steps could leave holes where
    // the rounding skips a pixel.
    for (double d = -1; d <= 1; d += 0.5) im.set(int(cx + std::cos(t) * (r + d)), int(cx + std::sin(t) * (r + d)), c);
  }
  if (arrows)
    for (int k = 0; k < 4; ++k) {
      // Four short marks at the right, bottom, left and top reach from the ring five pixels
      // towards the centre.
      double t = k * kPi / 2;
      for (int i = 0; i < 4; ++i) im.line(int(cx + std::cos(t) * (r - i)), int(cx + std::sin(t) * (r - i)), int(cx + std::cos(t) * (r - 5)), int(cx + std::sin(t) * (r - 5)), c);
    }
  im.outline(kInk);
  return im;
}

// Four 32 x 32 frames side by side: the mark bobs and its glow breathes.
Image quest_mark(Rgba c, bool question) {
  Image strip(128, 32);
  const int bob[4] = {0, -1, -2, -1};
  for (int k = 0; k < 4; ++k) {
    Image im(32, 32);
    // The stem, hook and dot all hang from oy, so one offset moves the whole mark; over the four
    // frames it is 4, 3, 2 and 3.
    int ox = 4, oy = 2 + bob[k] + 2;
    // The glow follows the bob, grows by a pixel on odd frames and is strongest, alpha 55 instead
    // of 40, on the third, when the mark is highest.
    im.ellipse(16, 15 + bob[k], 11 + (k % 2), 13 + (k % 2), Rgba{c.r, c.g, c.b, uint8_t(40 + 15 * (k == 2))});
    if (question) {
      // The hook of the question mark: small squares along an arc that starts at the left, passes
      // over the top and ends at the lower right, 1.4 half turns in all.
      for (int a = 0; a < 40; ++a) { double t = -kPi + a / 39.0 * kPi * 1.4; im.rect(ox + int(12 + std::cos(t) * 5), oy + int(7 + std::sin(t) * 5), 3, 3, c); }
      im.rect(ox + 11, oy + 12, 3, 6, c);
    } else {
      im.rect(ox + 10, oy + 1, 5, 17, c); im.vline(ox + 10, oy + 1, oy + 17, shade(c, 1.25));
    }
    im.rect(ox + 10, oy + 21, 5, 5, c);
    Image mark = im;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x)
        if (mark.at(x, y) == c || mark.at(x, y) == shade(c, 1.25)) continue;
        else if (mark.at(x, y).a == 255) mark.set(x, y, Rgba{});
    mark.outline(kInk);
    im.blit(mark, 0, 0);
    strip.blit(im, k * 32, 0);
  }
  return strip;
}

Image gear(int s, bool active) {
  Image im(s, s);
  double cx = s / 2.0;
  Rgba c = active ? kGold : rgb(0xcbdbfc), d = active ? kGoldDark : rgb(0x847e87);
  for (int y = 0; y < s; ++y)
    for (int x = 0; x < s; ++x) {
      // Works in polar form around the centre; the added 0.5 measures from the middle of the
      // pixel, which keeps the gear symmetrical.
      double dx = x + 0.5 - cx, dy = y + 0.5 - cx, r = std::sqrt(dx * dx + dy * dy), a = std::atan2(dy, dx);
      // Eight teeth, each as wide as the gap beside it. atan2 can be negative and fmod keeps the
      // sign, so kPi is added first to keep the remainder positive. At s = 32 the edge lies at
      // 11.52 pixels, or 14.72 on a tooth.
      double outer = s * 0.36 + (std::fmod(a + kPi + 0.2, kPi / 4) < kPi / 8 ? s * 0.1 : 0);
      // Leaves the axle hole open and lights the half that faces the upper left.
      if (r < outer && r > s * 0.14) im.set(x, y, dx + dy < 0 ? c : d);
    }
  im.outline(kInk);
  // The frame is eight pixels larger than the gear, four on each side; the active gear is set one
  // pixel lower.
  Image out = frame_panel(s + 8, s + 8, 2, active ? rgb(0x5b4a3a) : rgb(0x3a2c2c), rgb(0x2a2024), kWood, 4);
  out.blit(im, 4, active ? 5 : 4);
  return out;
}

// Skill button: a raised dark-wood button with a sword (attack) or a shield
// (defense); pressed, the face and its emblem sit two pixels lower and darker.
Image skill_button(bool defense, bool pressed) {
  const int S = 64;
  Image im = button(S, S, rgb(0x8f563b), rgb(0x45283c), pressed);
  // The emblem gets its own layer so that the outline below follows its shape alone and not the
  // button's face.
  Image em(S, S);
  if (defense) {
    for (int y = 15; y < 48; ++y) {
      // Half width 15 to row 30, then tapering in whole numbers to 1 at row 47, the last one
      // drawn.
      int half = y < 31 ? 15 : 15 - (y - 31) * 15 / 17;
      for (int x = 32 - half; x < 32 + half; ++x) {
        bool rim = x < 32 - half + 2 || x >= 32 + half - 2 || y < 17;
        Rgba c = rim ? (x < 32 ? kGold : kGoldDark) : (x < 32 ? rgb(0x5b6ee1) : rgb(0x3f3f74));
        em.set(x, y, c);
      }
    }
    for (int y = 18; y < 44; ++y) em.hline(31, 32, y, y < 20 ? kGold : kGoldDark);  // the band down the middle
    em.hline(19, 44, 27, kGoldDark); em.hline(19, 44, 26, kGold);
    em.ball(32, 27, 3.5, 3.5, Ramp{rgb(0xffffff), rgb(0xcbdbfc), rgb(0x847e87), kInk});
    em.vline(20, 19, 28, rgb(0x639bff));  // light catches the left of the face
  } else {
    // Three parallel lines, white, pale and grey, make a blade lit from the upper left; the two
    // single pixels after them extend the tip.
    for (int t = -1; t <= 1; ++t) em.line(23 + t, 40, 44 + t, 19, t < 0 ? rgb(0xffffff) : (t == 0 ? rgb(0xcbdbfc) : rgb(0x847e87)));
    em.set(45, 18, rgb(0xcbdbfc)); em.set(46, 17, rgb(0xffffff));
    for (int t = 0; t <= 1; ++t) em.line(17, 37 + t, 26, 46 + t, t ? kGoldDark : kGold);
    for (int t = 0; t <= 1; ++t) em.line(16 + t, 47, 21 + t, 42, t ? rgb(0x8f563b) : kParchDark);  // a leather grip, light on the wood
    em.ball(14.5, 48.5, 2.5, 2.5, Ramp{kGold, kGoldDark, rgb(0x8a6f30), kInk});
  }
  em.outline(kInk);
  // The emblem moves down by two when pressed, matching the face in button(): the shield from 0 to
  // 2, the sword from -2 to 0.
  im.blit(em, 0, (pressed ? 2 : 0) - (defense ? 0 : 2));  // the sword's pommel hangs low
  return im;
}

// The chat cell: a parchment speech bubble with three dots on a dark framed tile.
Image chat_cell(int s, bool active) {
  Image im(s, s);
  const Rgba paper = active ? kParchLight : kParch, paper_dark = active ? kParch : kParchDark;
  const double cx = s / 2.0, cy = s * 0.44;
  // The darker ellipse is slightly larger and the light one slightly up and left, so a shaded rim
  // stays visible, mostly at the lower right.
  im.ellipse(cx, cy, s * 0.4, s * 0.3, paper_dark);
  im.ellipse(cx - 0.5, cy - 0.5, s * 0.38, s * 0.27, paper);
  // The bubble's tail: each row keeps its left end and is one pixel shorter than the row above,
  // six rows at s = 32.
  for (int i = 0; i < s / 5; ++i) im.hline(int(cx - s * 0.2), int(cx - s * 0.2) + s / 5 - i, int(cy + s * 0.24) + i, paper_dark);
  for (int k = -1; k <= 1; ++k) im.rect(int(cx - 1 + k * s * 0.2), int(cy - 1), 3, 3, active ? kGoldDark : kWood);
  // Outlined while the bubble is still alone on its layer, so bubble and tail share one line; the
  // framed tile is made afterwards and goes underneath.
  im.outline(kInk);
  Image out = frame_panel(s + 8, s + 8, 2, active ? rgb(0x5b4a3a) : rgb(0x3a2c2c), rgb(0x2a2024), active ? kGoldDark : kWood, 4);
  out.blit(im, 4, active ? 5 : 4);
  return out;
}

Image cross_button(int s, bool active) {
  Image im = frame_panel(s, s, 2, active ? rgb(0xd95763) : rgb(0xac3232), active ? rgb(0xac3232) : rgb(0x663931), kWoodDark, 3);
  // Each stroke is three lines shifted sideways by a pixel, running between a quarter and three
  // quarters of the size.
  for (int t = -1; t <= 1; ++t) {
    im.line(s / 4 + t, s / 4, s * 3 / 4 + t, s * 3 / 4, rgb(0xffffff));
    im.line(s * 3 / 4 + t, s / 4, s / 4 + t, s * 3 / 4, rgb(0xffffff));
  }
  return im;
}

Image context_icon(int s, bool drop) {
  Image im = frame_panel(s, s, 2, rgb(0x5b4a3a), rgb(0x3a2c2c), kWood, 4);
  if (drop) {  // arrow down onto a line
    for (int y = s / 4; y < s * 3 / 5; ++y) im.hline(s / 2 - 2, s / 2 + 1, y, kParch);
    // Starts at the row where the shaft ends and narrows to a point. At s = 40 the head fills rows
    // 24 to 31, resting just above the gold line at row 32.
    for (int i = 0; i < s / 5; ++i) im.hline(s / 2 - s / 5 + i, s / 2 + s / 5 - i, s * 3 / 5 + i, kParch);
    im.hline(s / 4, s * 3 / 4, s * 4 / 5, kGold);
  } else {  // hand pointing: a check mark
    for (int t = 0; t < 3; ++t) { im.line(s / 4, s / 2 + t, s * 2 / 5, s * 2 / 3 + t, kGold); im.line(s * 2 / 5, s * 2 / 3 + t, s * 3 / 4, s / 3 + t, kGold); }
  }
  return im;
}

Image triangle(int w, int h) {
  Image im(w, h);
  for (int y = 0; y < h; ++y) {
    // Widest at the top and pointing down: with w = 22 and h = 12 the half width is 11 in row 0
    // and 5 in row 6.
    int half = int((h - y) * double(w) / (2 * h));
    im.hline(w / 2 - half, w / 2 + half - 1, y, y < 2 ? kParchLight : kParch);
  }
  im.outline(kInk);
  return im;
}

// Skill icon: a framed symbol picked from the words of the icon's name.
Image skill_icon(const std::string& name, bool wizard) {
  // A plain, case-sensitive search for letters, so a name with "slice" in it counts as ice too.
  // The first matching branch below wins, so the order counts: a name with both mana and shield is
  // drawn as a shield because that test comes before the one for mana alone.
  auto has = [&](const char* w) { return name.find(w) != std::string::npos; };
  Image im = frame_panel(48, 48, 3, wizard ? rgb(0x3f3f74) : rgb(0x663931), wizard ? rgb(0x222034) : rgb(0x45283c), kGoldDark, 5);
  Image sym(48, 48);
  const double c = 24;
  if (has("fire")) {
    // Three ellipses from dark red to yellow, each narrower than the one before, so the outer
    // colours stay visible around the hot core.
    sym.ellipse(c, 29, 11, 10, rgb(0xac3232)); sym.ellipse(c, 25, 8, 13, rgb(0xdf7126)); sym.ellipse(c, 29, 5, 7, rgb(0xfbf236));
  } else if (has("frost") || has("ice")) {
    for (int a = 0; a < 6; ++a) {
      double t = a * kPi / 3;
      // Each arm is two pixels wide, and the line after it adds a white barb bending off the arm
      // at 9 pixels out.
      for (int d = 0; d < 15; ++d) { sym.set(int(c + std::cos(t) * d), int(c + std::sin(t) * d), rgb(0xcbdbfc)); sym.set(int(c + std::cos(t) * d) + 1, int(c + std::sin(t) * d), rgb(0x5fcde4)); }
      sym.line(int(c + std::cos(t) * 9), int(c + std::sin(t) * 9), int(c + std::cos(t + 0.5) * 13), int(c + std::sin(t + 0.5) * 13), rgb(0xffffff));
    }
  } else if (has("whirl")) {
    // A spiral of two full turns whose radius grows from 3 to nearly 17 pixels, in alternating
    // tones.
    for (int a = 0; a < 90; ++a) { double t = a / 90.0 * 4 * kPi, r = 3 + a / 90.0 * 14; sym.rect(int(c + std::cos(t) * r), int(c + std::sin(t) * r), 2, 2, a % 2 ? rgb(0xcbdbfc) : rgb(0xffffff)); }
  } else if (has("cry")) {
    sym.ellipse(18, 24, 6, 7, rgb(0xeec39a)); sym.rect(16, 26, 6, 3, rgb(0x45283c));
    for (int k = 0; k < 3; ++k) for (int a = -6; a <= 6; ++a) sym.set(int(26 + k * 5 + std::cos(a * 0.15) * 3), 24 + a + (k - 1) * 0, rgb(0xfbf236));
  } else if (has("shield") || has("skin") || has("wall")) {
    // The face colour is picked in this order: arcane, mana, iron, then a plain blue. The words
    // only vary the look here; the outline is the same for shield, skin and wall.
    Rgba face = has("arcane") ? rgb(0x76428a) : (has("mana") ? rgb(0x5b6ee1) : (has("iron") ? rgb(0x9badb7) : rgb(0x306082)));
    // Straight sides to row 25, then a taper of one pixel per row. The half width reaches 0 at row
    // 39, which the test leaves out.
    for (int y = 10; y < 40; ++y) { int w = y < 26 ? 13 : 13 - (y - 26); if (w > 0) sym.hline(int(c) - w, int(c) + w - 1, y, y < 13 ? kGold : face); }
    if (has("wall")) for (int y = 14; y < 34; y += 5) sym.hline(14, 33, y, rgb(0x222034));
    if (has("skin")) { sym.ellipse(c, 22, 4, 4, rgb(0xcbdbfc)); }
    if (has("mana") || has("arcane")) sym.ellipse(c, 23, 4, 5, has("mana") ? rgb(0x5fcde4) : rgb(0xd77bba));
  } else if (has("mana")) {
    // A disc with a triangle above it that widens downwards until it merges with the disc, giving
    // a drop.
    sym.ellipse(c, 29, 9, 9, rgb(0x5b6ee1)); for (int y = 0; y < 12; ++y) sym.hline(int(c) - y * 3 / 4, int(c) + y * 3 / 4, 13 + y, rgb(0x5b6ee1));
    sym.ellipse(c - 3, 27, 2.5, 3, rgb(0xcbdbfc));
  } else {  // a sword with a burst: strikes
    // Eight rays go down first so that the sword lies over them. This branch also catches names
    // that match none of the words above.
    for (int k = 0; k < 8; ++k) { double t = k * kPi / 4; sym.line(int(c), int(c), int(c + std::cos(t) * 16), int(c + std::sin(t) * 16), rgb(0xfbf236)); }
    for (int i = 0; i < 22; ++i) { sym.set(12 + i, 35 - i, rgb(0xffffff)); sym.set(13 + i, 35 - i, rgb(0x9badb7)); }
    sym.line(10, 30, 17, 37, rgb(0xdf7126));
  }
  sym.outline(kInk);
  im.blit(sym, 0, 0);
  return im;
}

}  // namespace

// Writes the interface images into dir and the logo into package_dir. The portraits are rendered
// from the outfit pack under package_dir, so that pack has to be built before this runs. Returns
// false if a write fails or the pack can't be used; in the second case it stops early and names is
// left untouched.
bool build_ui(const std::string& dir, const std::string& package_dir, const Json& skills, std::vector<std::string>* names) {
  std::filesystem::create_directories(dir);
  std::vector<std::string> done;
  bool ok = true;
  // save() stands before the && on purpose: with ok first, one failed write would short-circuit
  // and skip the images after it.
  auto S = [&](const std::string& n, const Image& im) { ok = save(dir, n, im, done) && ok; };

  S("loading_bg", landscape_bg(1280, 720));
  S("statusbar_loading_backdrop", frame_panel(48, 26, 4, rgb(0x2a2024), rgb(0x1a1418), kWood, 4));
  S("statusbar_loading", bar(48, 16, kGold, rgb(0xfbd236), kGoldDark));
  S("backdrop_interface", frame_panel(96, 96, 6, kParchLight, kParchDark, kWood, 5));
  S("backdrop_smallbox", frame_panel(48, 48, 4, rgb(0x3a2c2c), rgb(0x2a2024), kWood, 4));
  S("backdrop_chat", frame_panel(64, 64, 3, rgb(0x1a1418), rgb(0x1a1418), kWoodDark, 4, 170));
  // the quest-log box: light paper in a thin frame, so its small brown text reads
  S("QuestLog", frame_panel(64, 64, 3, kParchLight, kParch, kWoodLight, 6));
  {
    // The target panel cuts its name box from (27, 8), 111 x 46, and its picture frame from
    // the box's top 24 rows: a divider closes that strip under the name line.
    Image sheet(144, 60);
    // At (27, 8) the box ends at column 137 and row 53, within the 144 x 60 sheet. Rows 22 and 23
    // of the box hold the divider, so moving the box moves the line with it.
    Image box = frame_panel(111, 46, 4, rgb(0x3a2c2c), rgb(0x2a2024), kWoodDark, 4, 230);
    box.hline(3, 107, 22, kWoodDark);
    box.hline(3, 107, 23, kInk);
    sheet.blit(box, 27, 8);
    S("backdrop_monsterstatus_125", sheet);
  }
  S("background_playerstatus_125", frame_panel(96, 64, 5, kParch, kParchDark, kWood, 5));
  S("goldplatinum_status", frame_panel(64, 40, 4, rgb(0x3a2c2c), rgb(0x2a2024), kGoldDark, 4, 235));
  S("vocation_background_idle", frame_panel(128, 128, 6, kParch, kParchDark, kWood, 6));
  S("vocation_background_active", frame_panel(128, 128, 6, kParchLight, kParch, kGoldDark, 6));
  S("textfield_listitem_idle", frame_panel(64, 32, 2, rgb(0xf6dcbc), rgb(0xeec39a), kWoodLight, 3));
  S("textfield_listitem_highlighted_idle", frame_panel(64, 32, 2, rgb(0xfbf2a6), rgb(0xf0d070), kGoldDark, 3));
  // text fields of the in-game windows: dark inset, gold rim while typing
  S("textfield_usertext_Idle", frame_panel(48, 32, 2, rgb(0x2a2024), rgb(0x1a1418), kWoodLight, 3));
  S("textfield_usertext_Active", frame_panel(48, 32, 2, rgb(0x322628), rgb(0x221a1e), kGoldDark, 3));
  // buttons: raised idle, pressed one pixel lower and darker
  S("button_default_idle", button(96, 34, kParchLight, kParchDark, false));
  S("button_default_active", button(96, 34, kParchLight, kParchDark, true));
  S("button_green_idle", button(96, 34, rgb(0x99e550), rgb(0x37946e), false));
  S("button_green_active", button(96, 34, rgb(0x99e550), rgb(0x37946e), true));
  for (bool pressed : {false, true}) {
    Image back = button(64, 34, rgb(0xd95763), rgb(0xac3232), pressed);
    // Arrow heights follow the face, two pixels lower when pressed, so the arrow seems to sink
    // with the button.
    arrow(back, 32, pressed ? 18 : 16, -1, 12);
    S(pressed ? "button_back_active_125" : "button_back_idle_125", back);
    // This image hides the outer flag of the same name within the loop. S still updates the flag,
    // as it holds a reference to the outer one.
    Image ok = button(40, 30, rgb(0x639bff), rgb(0x306082), pressed);  // fits the chat panel's corner
    arrow(ok, 20, pressed ? 16 : 14, 1, 10);
    S(pressed ? "button_okchat_active_125" : "button_okchat_idle_125", ok);
  }
  S("settings_idle", gear(32, false));
  S("settings_active", gear(32, true));
  S("tile_button_ShowChat_idle_175", chat_cell(32, false));
  S("tile_button_ShowChat_active_175", chat_cell(32, true));
  S("button_skillAttack_idle", skill_button(false, false));
  S("button_skillAttack_active", skill_button(false, true));
  S("button_skillDefense_idle", skill_button(true, false));
  S("button_skillDefense_active", skill_button(true, true));
  S("tile_button_close_idle_175", cross_button(32, false));
  S("tile_button_close_active_175", cross_button(32, true));
  S("tile_button_contextmenu_drop_175", context_icon(40, true));
  S("tile_button_contextmenu_useequip_175", context_icon(40, false));
  // slots: empty cells show a faint picture of what belongs there
  S("grid_background_idle", slot(48, false));
  S("grid_background_active", slot(48, true));
  S("button_helmet_idle_175", slot(48, false, em_helmet));
  S("button_amulet_idle_175", slot(48, false, em_amulet));
  S("cape_button_equipped_idle_175", slot(48, false, em_cape));
  S("button_ring_idle_175", slot(48, false, em_ring));
  S("button_equipped_idle_175", slot(48, false, em_weapon));
  S("button_armor_idle_175", slot(48, false, em_armor));
  S("button_shield_idle_175", slot(48, false, em_shield));
  S("button_legs_idle_175", slot(48, false, em_legs));
  S("button_marketplace_idle", slot(48, false, em_bag));
  S("button_marketplace_active", slot(48, true, em_bag));
  // bars: the grey one lies under the coloured ones
  S("statusbar_grey_125", bar(100, 12, rgb(0x595652), rgb(0x45404a), rgb(0x323c39)));
  S("statusbar_health_125", bar(100, 12, rgb(0xd95763), rgb(0xac3232), rgb(0x663931)));
  S("statusbar_mana_125", bar(100, 12, rgb(0x639bff), rgb(0x5b6ee1), rgb(0x3f3f74)));
  S("statusbar_xp_125", bar(100, 12, rgb(0xfbf236), rgb(0xdf7126), rgb(0x8a6f30)));
  S("statusbar_monster_125", bar(100, 12, rgb(0xd77bba), rgb(0xac3232), rgb(0x45283c)));
  // The index in this array is the kind passed to flag(), so names and cases must stay in step.
  const char* flags[7] = {"flags_indo_125", "flags_eng_125", "flags_es_125", "flags_malay_125", "flags_pl_125", "flags_pt_125", "flags_thai_125"};
  for (int k = 0; k < 7; ++k) S(flags[k], flag(k));
  S("icons_symbols", symbols());
  S("target_red", marker_ring(24, rgb(0xdf3a3a), true));
  S("goto_walk_indicator", marker_ring(32, rgb(0xfbf236), false));
  S("indicator_trianglemarker", triangle(22, 12));
  S("npc_can_take_quest_icon", quest_mark(kGold, false));
  // The shape and colour together carry the state: an exclamation mark in gold, a question mark in
  // gold, and the same question mark in grey.
  S("npc_done_quest_icon", quest_mark(kGold, true));
  S("npc_incomplete_quest_icon", quest_mark(rgb(0x9badb7), true));
  // portraits of the four vocation and gender choices, drawn from the outfit pack
  {
    Image sheet(118 * 4, 118);
    // In layers the first number of a pair is 11, 33 or 10, the packs that the pack tool hands to
    // build_outfits. The four entries match the four sheet cells from left to right, and helm is
    // left empty for the second and fourth.
    struct P { std::vector<std::pair<int, int>> layers; std::vector<Rgba> slots; std::optional<Rgba> helm; };
    const P ps[4] = {
        {{{11, 2}, {11, 3}, {11, 1}}, {rgb(0x6b3a1e), rgb(0xf2c9a0), rgb(0xb0b0b8), rgb(0x2d5a8a)}, rgb(0xb0b0b8)},
        {{{11, 2}, {11, 17}, {11, 15}}, {rgb(0xc9a227), rgb(0xf2c9a0), rgb(0xb0b0b8), rgb(0x2d5a8a)}, std::nullopt},
        {{{33, 46}, {11, 3}, {10, 7}}, {rgb(0x6b3a1e), rgb(0xe0ac7e), rgb(0x2d5a8a), rgb(0xc9a227)}, rgb(0x2d5a8a)},
        {{{33, 46}, {11, 17}, {11, 15}}, {rgb(0xb3281e), rgb(0xffdfc4), rgb(0x2d5a8a), rgb(0xc9a227)}, std::nullopt}};
    for (int k = 0; k < 4; ++k) {
      // Odd cells get a pink background and even ones a blue one.
      Image cell = frame_panel(118, 118, 4, k % 2 ? rgb(0xd77bba) : rgb(0x639bff), k % 2 ? rgb(0x76428a) : rgb(0x3f3f74), kWood, 6);
      auto look = render_look(package_dir, ps[k].layers, ps[k].slots, ps[k].helm);
      // Images saved so far stay on disk, but the portrait sheet, the skill icons and the logo are
      // not written.
      if (!look) { std::fprintf(stderr, "tavri-ui: outfit pack missing under %s\n", package_dir.c_str()); return false; }
      // the upper body, enlarged: crop the head and chest and scale x2
      Image bust = look->crop(2, 14, 60, 56).scaled(2);
      // Placed at x = 4 and 110 wide, the bust ends at column 113, so the four-pixel frame stays
      // visible on both sides.
      cell.blit(bust.crop(1, 0, 110, 110), 4, 8);
      sheet.blit(cell, k * 118, 0);
    }
    S("backdrop_sprites_125", sheet);
  }
  // Anything but an object is skipped, so a build without skills still succeeds.
  if (skills.is_object())
    for (auto& [id, sk] : skills.items()) {
      // An entry without a string icon gives an empty name and is passed over. Skills that share
      // an icon write the same file again, the last one winning, and the name appears in the list
      // once for each.
      std::string icon = sk.is_object() && sk.contains("icon") && sk["icon"].is_string() ? sk["icon"].get<std::string>() : "";
      // An entry without a vocation gets the brown frame, the same as anything other than wizard.
      if (!icon.empty()) S(icon, skill_icon(icon, sk.value("vocation", std::string()) == "wizard"));
    }
  // Goes around save(), so the logo does not appear in names. As in S, the write comes before the
  // && so an earlier failure doesn't skip it.
  ok = write_png(package_dir + "/assets/tavri128.png", logo()) && ok;
  if (names) *names = done;
  return ok;
}

}  // namespace content
