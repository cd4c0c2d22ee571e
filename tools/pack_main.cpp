// Builds every sprite pack: sheets under assets/packs/N and the index data/packs.json.
// Usage: tavri-packs <source root> <package dir>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "art/art.hpp"

using namespace content;

// Gives back an object in every case: a file that can't be opened counts as an empty table without
// a word, while malformed text or another JSON type is reported first. The false passed to parse
// turns a syntax error into a discarded value instead of an exception.
static Json load(const std::string& path) {
  std::ifstream f(path);
  if (!f) return Json::object();
  Json j = Json::parse(f, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    std::fprintf(stderr, "tavri-packs: %s is not a JSON object, ignored\n", path.c_str());
    return Json::object();
  }
  return j;
}

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: tavri-packs <source root> <package dir>\n");
    return 2;
  }
  const std::string src = argv[1], pkg = argv[2];
  Tables t;
  t.items = load(src + "/data/items.json");
  t.monsters = load(src + "/data/monsters.json");

  std::map<int, SpritePack> packs;
  // The calls below fetch packs with at(), which throws for a number not in this list, so a new
  // pack has to be added here first.
  for (int n : {2, 5, 10, 11, 24, 25, 26, 27, 30, 33}) packs.emplace(n, SpritePack(n));
  // Packs 25, 10 and 33 each go to two builders, so writing waits until the last builder has run.
  build_terrain(packs.at(30), packs.at(26), packs.at(25), packs.at(10));
  build_objects(packs.at(25), packs.at(27), packs.at(24));
  build_outfits(packs.at(11), packs.at(10), packs.at(33));
  build_creatures(packs.at(33), t.monsters);
  build_items(packs.at(5), t.items);
  build_effects(packs.at(2));

  Json index = Json::object();
  for (auto& [n, p] : packs) {
    std::string dir = pkg + "/assets/packs/" + std::to_string(n);
    // Clears the old directory first, so sheets from an earlier build can't linger beside the new
    // ones.
    std::filesystem::remove_all(dir);
    index[std::to_string(n)] = p.write(dir);
  }
  // Written beside and renamed, so an interrupted build never leaves half an index.
  std::filesystem::create_directories(pkg + "/data");
  const std::string path = pkg + "/data/packs.json", tmp = path + ".tmp";
  {
    std::ofstream out(tmp);
    out << index.dump();
    if (!out.flush()) { std::fprintf(stderr, "tavri-packs: cannot write %s\n", tmp.c_str()); return 1; }
  }
  std::error_code ec;
  std::filesystem::rename(tmp, path, ec);
  if (ec) { std::fprintf(stderr, "tavri-packs: cannot replace %s\n", path.c_str()); return 1; }
  return 0;
}
