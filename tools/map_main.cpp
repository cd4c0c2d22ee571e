// Builds data/peta_baru.json from the readable map sources in content/map:
//   ground.txt   one character per cell, the terrain (legend "ground")
//   objects.txt  one character per cell, trees, fences, props (legend "objects")
//   places.json  buildings with their doors, zones, plots, lands, nodes, spawns
//   legend.json  what each character means, and which terrains fringe others
// Usage: tavri-map <source root> <package dir>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "lib/image.hpp"  // hash3 for deterministic variant choice

using Json = nlohmann::ordered_json;

namespace {

// Drops the carriage return of Windows line ends, which would otherwise be looked up as a map
// character and reported as unknown. A missing file gives no lines; build_map refuses that for the
// ground but accepts it for the objects.
std::vector<std::string> read_lines(const std::string& path) {
  std::ifstream f(path);
  std::vector<std::string> out;
  for (std::string line; std::getline(f, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(line);
  }
  return out;
}

// Parsing without exceptions turns a missing or malformed file into null, which the is_object test
// in build_map then catches.
Json read_json(const std::string& path) {
  std::ifstream f(path);
  Json j = Json::parse(f, nullptr, false);
  return j.is_discarded() ? Json() : j;
}

std::string key(char c) { return std::string(1, c); }

// The choice depends only on cell and salt, so rebuilding gives the same map: a hash of 17 with 5
// sprites picks index 2. The result refers into the legend, which has to outlive it.
const Json& pick(const Json& sprites, int x, int y, int salt) {
  if (!sprites.is_array() || sprites.empty()) throw std::runtime_error("a legend entry has no sprites");
  return sprites.at(content::hash3(x, y, salt) % sprites.size());
}

// Takes two opposite corners in either order, both included. [5, 2, 3, 3] covers x 3 to 5 and y 2
// to 3, giving six cells row by row.
Json cells_of(const Json& rect) {
  Json out = Json::array();
  const int ax = rect.at(0).get<int>(), ay = rect.at(1).get<int>(), bx = rect.at(2).get<int>(), by = rect.at(3).get<int>();
  const int x0 = std::min(ax, bx), x1 = std::max(ax, bx), y0 = std::min(ay, by), y1 = std::max(ay, by);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) out.push_back({x, y});
  return out;
}

}  // namespace

int build_map(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: tavri-map <source root> <package dir>\n");
    return 2;
  }
  const std::string dir = std::string(argv[1]) + "/content/map", out_path = std::string(argv[2]) + "/data/peta_baru.json";
  const Json legend = read_json(dir + "/legend.json"), places = read_json(dir + "/places.json");
  const auto ground = read_lines(dir + "/ground.txt"), objects = read_lines(dir + "/objects.txt");
  if (!legend.is_object() || !places.is_object() || ground.empty()) {
    std::fprintf(stderr, "tavri-map: missing or malformed sources in %s\n", dir.c_str());
    return 1;
  }
  const Json& gl = legend.at("ground");
  const Json& ol = legend.at("objects");
  // Unknown characters are counted instead of ending the run, so one run reports them all.
  int errors = 0;
  auto at = [&](int x, int y) -> char {
    // Rows may differ in length, so x is checked against its own row. Anything outside reads as a
    // space, which lets the fringe code look past the edges freely.
    if (y < 0 || y >= int(ground.size()) || x < 0 || x >= int(ground[size_t(y)].size())) return ' ';
    return ground[size_t(y)][size_t(x)];
  };
  auto cls = [&](int x, int y) -> std::string {
    char c = at(x, y);
    auto it = gl.find(key(c));
    // An empty string stands for a character without a legend entry or without a class.
    return it == gl.end() ? "" : it->value("class", "");
  };

  Json map = Json::object();
  Json g = Json::array(), border = Json::array(), objs = Json::array(), blocked = Json::array();
  // The set only answers whether a cell is already listed. The JSON array keeps the order of first
  // blocking, and a cell blocked by both a tree and a building appears once.
  std::set<std::pair<int, int>> block_set;
  auto block = [&](int x, int y) {
    if (block_set.insert({x, y}).second) blocked.push_back({x, y});
  };

  // Each character of a layer is a legend entry: a sprite picked per cell, and maybe a block.
  auto lay = [&](const std::vector<std::string>& rows, const Json& entries, const char* file, const char* what,
                 int salt, Json& out) {
    for (int y = 0; y < int(rows.size()); ++y)
      for (int x = 0; x < int(rows[size_t(y)].size()); ++x) {
        char c = rows[size_t(y)][size_t(x)];
        // A space means nothing is placed here, so it needs no legend entry.
        if (c == ' ') continue;
        auto it = entries.find(key(c));
        if (it == entries.end()) { std::fprintf(stderr, "tavri-map: %s %d,%d: unknown %s '%c'\n", file, x, y, what, c); ++errors; continue; }
        const Json& s = pick(it->at("sprites"), x, y, salt);
        out.push_back({x, y, s[0], s[1]});
        if (it->value("blocked", false)) block(x, y);
      }
  };
  lay(ground, gl, "ground.txt", "terrain", 1, g);

  // Fringes: a higher terrain spills over each neighbouring lower one.
  const int dx4[4] = {0, 1, 0, -1}, dy4[4] = {-1, 0, 1, 0};
  const int dxc[4] = {1, 1, -1, -1}, dyc[4] = {-1, 1, 1, -1};  // NE SE SW NW
  for (int y = 0; y < int(ground.size()); ++y)
    for (int x = 0; x < int(ground[size_t(y)].size()); ++x) {
      std::string here = cls(x, y);
      // Several rules can apply to one cell; their fringes are then added in legend order.
      for (auto& [high, rule] : legend.at("borders").items()) {
        bool applies = false;
        for (const Json& o : rule.at("over")) applies = applies || o.get<std::string>() == here;
        if (!applies) continue;
        int pack = rule.at("base").at(0), base = rule.at("base").at(1), mask = 0;
        // Each side has one bit: 1 above, 2 right, 4 below, 8 left. Higher terrain above and to
        // the right gives 1 + 2 = 3, so the sprite is base + 3.
        for (int k = 0; k < 4; ++k)
          if (cls(x + dx4[k], y + dy4[k]) == high) mask |= 1 << k;
        if (mask) border.push_back({x, y, pack, base + mask});
        for (int k = 0; k < 4; ++k) {
          // The two sides that meet at corner k: for NE (k = 0) the right and upper bits, for SW
          // (k = 2) the left and lower ones. A corner piece is added only if neither side has a
          // fringe and the diagonal cell itself is higher. Corners follow the 16 side
          // combinations, so SW is base + 18.
          bool side_a = mask & (1 << (k == 0 || k == 1 ? 1 : 3)), side_b = mask & (1 << (k == 0 || k == 3 ? 0 : 2));
          if (!side_a && !side_b && cls(x + dxc[k], y + dyc[k]) == high) border.push_back({x, y, pack, base + 16 + k});
        }
      }
    }

  lay(objects, ol, "objects.txt", "object", 2, objs);

  // Buildings stand on their bottom-left cell; every covered cell but the door is blocked.
  const int rows = legend.value("building_rows", 3);
  Json shops = Json::array(), skin_shops = Json::array(), warehouses = Json::array();
  for (const Json& b : places.value("buildings", Json::array())) {
    int x = b.at("cell").at(0), y = b.at("cell").at(1), w = b.value("w", 1), door = b.value("door", 0);
    objs.push_back({x, y, b.at("sprite").at(0), b.at("sprite").at(1)});
    // A building at (10, 8) with w 3, 3 rows and door 1 covers x 10 to 12 and y 6 to 8; all nine
    // cells but (11, 8) are blocked. Leaving out the door does not unblock it if a layer blocked
    // that cell earlier.
    for (int yy = y - rows + 1; yy <= y; ++yy)
      for (int xx = x; xx < x + w; ++xx)
        if (!(yy == y && xx == x + door)) block(xx, yy);
    std::string role = b.value("role", "");
    // Roles are recorded at the door cell, not at the building's corner. A building with another
    // role or none is still drawn and blocked. Shops and warehouses collect in lists, while a
    // later guild hall replaces an earlier one.
    Json cell = {x + door, y};
    if (role == "shop") shops.push_back(cell);
    else if (role == "skin_shop") skin_shops.push_back(cell);
    else if (role == "warehouse") warehouses.push_back(cell);
    else if (role == "guild_hall") map["guild_hall"] = cell;
  }
  for (const Json& p : places.value("props", Json::array())) {
    int x = p.at("cell").at(0), y = p.at("cell").at(1);
    objs.push_back({x, y, p.at("sprite").at(0), p.at("sprite").at(1)});
    // A prop blocks only its bottom row, two cells wide unless w says otherwise.
    for (int xx = x; xx < x + p.value("w", 2); ++xx) block(xx, y);
  }

  map["ground"] = g;
  map["border"] = border;
  map["objects"] = objs;
  map["blocked"] = blocked;
  // The contains test is needed because [] on a const JSON object must not be given a missing key.
  map["start"] = places.contains("start") ? places["start"] : Json::parse("[0, 0]");
  map["shops"] = shops;
  map["skin_shops"] = skin_shops;
  map["warehouses"] = warehouses;
  map["spawns"] = places.value("spawns", Json::array());
  map["game_spawns"] = places.value("game_spawns", Json::array());
  // The key is renamed here: "nodes" in places.json becomes "game_nodes" in the output.
  map["game_nodes"] = places.value("nodes", Json::array());
  // All plots are flattened into one list of cells, so the result no longer shows which rectangle
  // a cell came from. Rented lands below keep their cells separate under their id.
  Json plots = Json::array();
  for (const Json& r : places.value("farm_plots", Json::array()))
    for (const Json& c : cells_of(r)) plots.push_back(c);
  map["farm_plots"] = plots;
  Json lands = Json::array();
  for (const Json& l : places.value("rent_lands", Json::array()))
    lands.push_back({{"id", l.at("id")}, {"cells", cells_of(l.at("rect"))}, {"triggers", l.at("triggers")}});
  map["rent_lands"] = lands;
  map["safe_zones"] = places.value("safe_zones", Json::object());
  Json pvp = Json::object();
  // Kept in a named variable because items() only refers to the object; a temporary would be gone
  // before the loop body ran.
  const Json zones = places.value("pvp_zones", Json::object());
  for (auto& [zone, rects] : zones.items()) {
    Json cells = Json::array();
    for (const Json& r : rects)
      for (const Json& c : cells_of(r)) cells.push_back(c);
    pvp[zone] = cells;
  }
  map["pvp_zones"] = pvp;
  // Stops before the output file is opened, so a run with unknown characters leaves the previous
  // map untouched.
  if (errors) return 1;

  std::filesystem::create_directories(std::filesystem::path(out_path).parent_path());
  std::ofstream out(out_path);
  out << map.dump();
  // One test after writing covers both a failed open and a failed write, as the stream keeps its
  // error state.
  if (!out) { std::fprintf(stderr, "tavri-map: cannot write %s\n", out_path.c_str()); return 1; }
  return 0;
}

// Content mistakes (a missing key, a wrong type) stop the build with a message, never a crash.
int main(int argc, char** argv) {
  // Catches the JSON library's errors, the exception from pick() and file system errors alike,
  // since all derive from std::exception.
  try {
    return build_map(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tavri-map: malformed map sources: %s\n", e.what());
    return 1;
  }
}
