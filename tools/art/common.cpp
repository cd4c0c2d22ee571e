/*
 * Scales finished pictures into a sprite pack, registers them as stills or animations through one
 * shared helper, and supplies wrapping noise built from a single lattice function.
 */
#include <cmath>

#include "art.hpp"

namespace content {

int put(SpritePack& p, const Image& art, int ox, int oy) { return p.add(art.scaled(kScale), ox * kScale, oy * kScale); }

void put_tile(SpritePack& p, int si, const Image& art, const std::string& group) {
  p.anim(group, si, "1", {Frame{put(p, art, 0, 0)}});
}

void put_anim(SpritePack& p, int si, const std::vector<Image>& frames, int ox, int oy, int ms, const std::string& group) {
  std::vector<Frame> f;
  for (const Image& im : frames) f.push_back(Frame{put(p, im, ox, oy), false, 0, ms});
  p.anim(group, si, "1", f);
}

double pnoise(double x, double y, int period, int seed) {
  int xi = int(std::floor(x)), yi = int(std::floor(y));
  double fx = x - xi, fy = y - yi;
  // Adding period before the second % keeps negative cells in range: with period 4, cell -1
  // becomes 3. period must not be 0.
  auto w = [&](int v) { return ((v % period) + period) % period; };
  auto s = [](double t) { return t * t * (3 - 2 * t); };
  double a = hash01(w(xi), w(yi), seed), b = hash01(w(xi + 1), w(yi), seed);
  double c = hash01(w(xi), w(yi + 1), seed), d = hash01(w(xi + 1), w(yi + 1), seed);
  double u = s(fx), v = s(fy);
  return (a * (1 - u) + b * u) * (1 - v) + (c * (1 - u) + d * u) * v;
}

double pfbm(double x, double y, int period, int seed) {
  // The period doubles along with the coordinates, so each octave wraps at the same place.
  return (pnoise(x, y, period, seed) * 0.6 + pnoise(x * 2, y * 2, period * 2, seed + 7) * 0.3 +
          pnoise(x * 4, y * 4, period * 4, seed + 13) * 0.1);
}

}  // namespace content
