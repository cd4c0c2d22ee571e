#pragma once
// Collects the pictures and sprite entries of one numbered pack, packs the
// pictures into sheet images and writes the pack's record of data/packs.json.
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_map>
#include <vector>

#include "image.hpp"

namespace content {

using Json = nlohmann::ordered_json;

struct Frame {
  int id = 0;
  bool flip = false;
  int mo = 0;   // colour slot 1-4, 0 = none
  int ms = 0;   // duration, 0 = reader default
};

class SpritePack {
 public:
  explicit SpritePack(int number, std::string sheet_prefix = "sheet");
  int number() const { return number_; }

  // Adds a picture drawn with its top-left at (ox, oy) from the cell's top-left;
  // transparent margins are trimmed (unless trim is false) and identical
  // pictures share one texture.
  int add(const Image& pic, int ox, int oy, bool trim = true);
  // Sprite entry helpers; animations keep the order they are first added in.
  void anim(const std::string& group, int si, const std::string& anim, const std::vector<Frame>& frames);
  void part(const std::string& group, int si, const std::string& anim, int part, int pn, const std::vector<Frame>& frames);
  // One still picture as animation "1".
  int still(const std::string& group, int si, const Image& pic, int ox, int oy);
  bool has(const std::string& group, int si) const;
  // A sheet written as it is under a fixed file name, for readers that cut it
  // themselves; its whole picture is also listed as a texture after the others.
  void add_sheet(const std::string& file, const Image& sheet);

  // Packs sheets into dir (assets/packs/N) and returns the index record.
  Json write(const std::string& dir, std::vector<std::string>* files_out = nullptr) const;
  size_t texture_count() const { return pics_.size(); }

 private:
  struct Pic { Image img; int ox, oy; };
  int number_;
  std::string prefix_;
  std::vector<Pic> pics_;
  std::vector<std::pair<std::string, Image>> fixed_;
  std::unordered_map<uint64_t, std::vector<int>> dedup_;
  Json groups_ = Json::object();
};

}  // namespace content
