#pragma once
// Builders of the world art. Every picture is authored at 32 px per cell and
// put into its pack scaled x2, so each visible pixel is a crisp 2x2 block.
#include "lib/image.hpp"
#include "lib/sprite_pack.hpp"

namespace content {

constexpr int kScale = 2;

// Adds a 32-px-per-cell picture scaled up; offsets are given in authoring pixels.
int put(SpritePack& p, const Image& art, int ox, int oy);
// A whole-cell still (ground tiles).
void put_tile(SpritePack& p, int si, const Image& art, const std::string& group = "statics");
// An animated still: every frame drawn at the same offset.
void put_anim(SpritePack& p, int si, const std::vector<Image>& frames, int ox, int oy, int ms,
              const std::string& group = "statics");

// Periodic value noise: tiles seamlessly every `period` lattice steps.
double pnoise(double x, double y, int period, int seed);
double pfbm(double x, double y, int period, int seed);

struct Tables {
  Json items = Json::object();
  Json monsters = Json::object();
};

void build_terrain(SpritePack& p30, SpritePack& p26, SpritePack& p25, SpritePack& p10);
void build_objects(SpritePack& p25, SpritePack& p27, SpritePack& p24);
void build_outfits(SpritePack& p11, SpritePack& p10, SpritePack& p33);
void build_creatures(SpritePack& p33, const Json& monsters);
void build_items(SpritePack& p5, const Json& items);
void build_effects(SpritePack& p2);

}  // namespace content
