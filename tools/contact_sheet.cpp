/*
 * Turns the sprite packs and map data of a package directory into pictures on the CPU. A PackView
 * wraps one pack's record from packs.json and reads its sheets on demand; contact sheet, single
 * look and map all draw through it. For a contact sheet, frames become labelled cells, which
 * layout wraps into rows. Outfit pictures go through compose_outfit, which sorts the frames of
 * several layers before drawing them. The map view measures the extent first, then paints ground,
 * border, objects and markers in that order, so later steps cover earlier ones.
 */
#include "contact_sheet.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <tuple>

#include "lib/png.hpp"
#include "lib/sprite_pack.hpp"

namespace content {
namespace {

// The first source that answers wins: the argument, the environment variable, a search upwards
// from the program, then the relative path. Only the search checks that packs.json exists; the
// callers find out about a wrong path when load_json fails.
std::string package_root(const std::string& given) {
  if (!given.empty()) return given;
  // The test on *e makes a variable that is set but empty count as unset.
  if (const char* e = std::getenv("TAVRI_DATA_DIR"); e && *e) return e;
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    // A program in /w/build/bin tries /w/build/bin, /w/build and /w in turn. The nearest match
    // wins, and the root directory itself is not tried.
    for (auto dir = exe.parent_path(); !dir.empty() && dir != dir.root_path(); dir = dir.parent_path())
      if (std::filesystem::exists(dir / "package/data/packs.json")) return (dir / "package").string();
  }
  return "package";
}

// An unreadable file and malformed JSON both come back as nullopt. The false argument turns parse
// exceptions off, so bad text has to be detected through is_discarded.
std::optional<Json> load_json(const std::string& path) {
  std::ifstream f(path);
  if (!f) return std::nullopt;
  Json j = Json::parse(f, nullptr, false);
  if (j.is_discarded()) return std::nullopt;
  return j;
}

// 3x5 digits for the index labels.
const char* kDigits[10] = {"111101101101111", "010110010010111", "111001111100111", "111001111001111", "101101111001001",
                           "111100111001111", "111100111101111", "111001001010010", "111101111101111", "111101111001111"};

// Each character advances x by 4 * k, three columns of glyph and one of space. At the default k of
// 2 a digit is 6 pixels wide and 10 high, with a step of 8. Characters without a glyph leave a gap
// of the same width.
void draw_text(Image& im, int x, int y, const std::string& s, Rgba c, int k = 2) {
  for (char ch : s) {
    if (ch >= '0' && ch <= '9') {
      const char* g = kDigits[ch - '0'];
      for (int j = 0; j < 5; ++j)
        for (int i = 0; i < 3; ++i)
          if (g[j * 3 + i] == '1') im.rect(x + i * k, y + j * k, k, k, c);
    } else if (ch == '-' || ch == '/') {
      // Dash and slash share one picture, a bar in the middle of the five rows.
      im.rect(x, y + 2 * k, 3 * k, k, c);
    }
    x += 4 * k;
  }
}

// One pack's textures and groups. The record is copied out of the index, so a view does not depend
// on the index staying alive. Sheets are cached per view, which is why a view should be reused for
// many draws.
class PackView {
 public:
  PackView(const std::string& root, const Json& index, int pack) : root_(root), pack_(pack) {
    auto it = index.find(std::to_string(pack));
    // If the pack is absent, rec_ stays null: valid() is then false and groups() returns the empty
    // object, so compose_outfit skips its layers.
    if (it != index.end() && it->is_object()) rec_ = *it;
  }
  bool valid() const { return rec_.is_object() && rec_.contains("tex"); }
  const Json& groups() const {
    // Static, because the function returns a reference that must outlive the call.
    static const Json empty = Json::object();
    return rec_.contains("groups") ? rec_["groups"] : empty;
  }
  // Draws texture id with the cell's top-left at (cx, cy); mo tints by colour slot.
  void draw(Image& dst, int id, bool flip, int cx, int cy, std::optional<Rgba> tint = std::nullopt) {
    auto t = rec_["tex"].find(std::to_string(id));
    if (t == rec_["tex"].end()) return;
    const Json& tr = *t;
    const Image* sheet = sheet_for(tr.value("f", std::string()));
    if (!sheet) return;
    int px = tr["p"][0], py = tr["p"][1], w = tr["s"][0], h = tr["s"][1], ox = tr["o"][0], oy = tr["o"][1];
    // Mirrors the offset inside the 64-pixel cell as well as the pixels. A piece 40 wide at offset
    // 10 moves to 64 - 10 - 40 = 14, keeping its distance from the opposite edge.
    if (flip) ox = 64 - ox - w;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        Rgba c = sheet->at(px + (flip ? w - 1 - x : x), py + y);
        // The tint multiplies, so white parts take the full tint and darker ones keep their
        // shading: 128 under a tint of 200 gives 100. Alpha is left alone.
        if (tint) c = Rgba{uint8_t(c.r * tint->r / 255), uint8_t(c.g * tint->g / 255), uint8_t(c.b * tint->b / 255), c.a};
        dst.blend(cx + ox + x, cy + oy + y, c);
      }
  }
  // Bounding box of a frame list relative to the cell.
  void bounds(const Json& frames, int& x0, int& y0, int& x1, int& y1) {
    for (const Json& f : frames) {
      auto t = rec_["tex"].find(std::to_string(f.value("id", 0)));
      // Frames whose texture is unknown add nothing to the box, just as draw paints nothing for
      // them.
      if (t == rec_["tex"].end()) continue;
      int w = (*t)["s"][0], h = (*t)["s"][1], ox = (*t)["o"][0], oy = (*t)["o"][1];
      bool flip = f.value("tf", std::string()).size() >= 3 && f["tf"].get<std::string>()[2] == '1';
      if (flip) ox = 64 - ox - w;
      // The box only ever grows, so the values the caller passes in set its smallest size.
      x0 = std::min(x0, ox); y0 = std::min(y0, oy); x1 = std::max(x1, ox + w); y1 = std::max(y1, oy + h);
    }
  }
  // True when the second comma-separated field is exactly "1". In "0,1,0" the comma is at 1, so
  // one character is taken from position 2. With only two fields the second find fails and substr
  // runs to the end of the string. Without a comma the answer is false.
  static bool flip_of(const Json& f) {
    std::string tf = f.value("tf", std::string());
    auto c = tf.find(',');
    return c != std::string::npos && tf.substr(c + 1, tf.find(',', c + 1) - c - 1) == "1";
  }

 private:
  // A sheet that cannot be read is stored as an empty image, so it is tried once and reported as
  // null from then on. The returned pointer stays good while more sheets are added, since map
  // nodes do not move.
  const Image* sheet_for(const std::string& f) {
    auto it = sheets_.find(f);
    if (it == sheets_.end()) {
      auto img = read_png(root_ + "/assets/packs/" + std::to_string(pack_) + "/" + f);
      it = sheets_.emplace(f, img ? std::move(*img) : Image()).first;
    }
    return it->second.empty() ? nullptr : &it->second;
  }
  std::string root_;
  int pack_;
  Json rec_;
  std::map<std::string, Image> sheets_;
};

struct Cell { Image img; std::string label; };

Rgba hex_colour(const std::string& h) {
  unsigned v = std::strtoul(h.c_str(), nullptr, 16);
  return rgb(v);
}

// The composed character of an outfit look, as the game layers it.
Image compose_outfit(std::map<int, PackView*>& views, const std::vector<std::pair<int, int>>& layers,
                     const std::string& anim, int frame, const std::vector<Rgba>& slots, std::optional<Rgba> helm) {
  // Draw orders by part number, back to front. The first two differ in which of parts 4 and 5 goes
  // at the very back and which at the very front; the third draws both near the end. A part not
  // listed gets rank 8 and lands on top.
  static const std::vector<int> right = {4, 3, 0, 6, 8, 9, 2, 5}, left = {5, 3, 0, 6, 8, 9, 2, 4}, other = {3, 0, 6, 8, 9, 2, 4, 5};
  const std::vector<int>& order = (anim == "5" || anim == "9" || anim == "13") ? right
                                  : (anim == "4" || anim == "8" || anim == "12" || anim == "2" || anim == "6") ? left : other;
  // One frame waiting to be drawn. The running number n makes every sort key distinct and keeps
  // file order among frames of equal rank and layer.
  struct Pic { size_t rank; int layer, n; PackView* v; int id; bool flip; std::optional<Rgba> tint; };
  std::vector<Pic> pics;
  int n = 0;
  for (size_t li = 0; li < layers.size(); ++li) {
    auto [pk, si] = layers[li];
    auto vit = views.find(pk);
    if (vit == views.end()) continue;
    const Json& g = vit->second->groups();
    if (!g.contains("outfits") || !g["outfits"].contains(std::to_string(si))) continue;
    const Json& e = g["outfits"][std::to_string(si)];
    if (!e.contains("ap")) continue;
    // Records of the wanted animation, grouped by part, so that each part picks its own frame
    // below.
    std::map<int, std::vector<const Json*>> parts;
    for (const Json& r : e["ap"]) if (r.value("a", std::string()) == anim) parts[r.value("p", 0)].push_back(&r);
    for (auto& [p, recs] : parts) {
      std::sort(recs.begin(), recs.end(), [](const Json* a, const Json* b) { return a->value("pn", 0) < b->value("pn", 0); });
      // The frame number wraps per part: with three records, frame 3 shows the first again, and a
      // part with a single record stays still through the whole cycle.
      const Json& r = *recs[size_t(frame) % recs.size()];
      size_t rank = std::find(order.begin(), order.end(), p) - order.begin();
      for (const Json& f : r["f"]) {
        std::optional<Rgba> tint;
        std::string mo = f.value("mo", std::string());
        // Only the third layer, the head, can take the helm colour. Without one, "3" falls through
        // to the slot colours, where "1" to "4" select entries 0 to 3; slots must therefore hold
        // four colours.
        if (li == 2 && mo == "3" && helm) tint = helm;
        else if (mo.size() == 1 && mo[0] >= '1' && mo[0] <= '4') tint = slots[size_t(mo[0] - '1')];
        pics.push_back({rank, int(li), n++, vit->second, f.value("id", 0), PackView::flip_of(f), tint});
      }
    }
  }
  std::sort(pics.begin(), pics.end(), [](const Pic& a, const Pic& b) {
    return std::tie(a.rank, a.layer, a.n) < std::tie(b.rank, b.layer, b.n);
  });
  // The cell starts at y 48 and is 64 high, which fills the 112 rows and leaves 48 above it for
  // pieces that reach over the cell.
  Image im(64, 112);
  for (const Pic& p : pics) p.v->draw(im, p.id, p.flip, 0, 48, p.tint);
  return im;
}

// Works in two passes, because the height of the output is known only after every cell has been
// placed. Entry i of pos belongs to cell i.
Image layout(const std::vector<Cell>& cells, int width) {
  const int pad = 6, label_h = 14;
  int x = pad, y = pad, row_h = 0, total_h = pad;
  std::vector<std::pair<int, int>> pos;
  for (const Cell& c : cells) {
    // The minimum width of 40 leaves room for five label characters at 8 pixels each.
    int w = std::max(c.img.w(), 40), h = c.img.h() + label_h;
    // With a width of 1600, a cell 300 wide at x 1300 would need 1606, so it starts a new row
    // below the tallest cell of the current one.
    if (x + w + pad > width) { x = pad; y += row_h + pad; row_h = 0; }
    pos.push_back({x, y});
    x += w + pad; row_h = std::max(row_h, h);
    total_h = y + row_h + pad;
  }
  Image out(width, std::max(total_h, 16), rgb(0x1b1a24));
  // A checkerboard of 8-pixel squares makes transparent areas visible behind the sprites.
  for (int yy = 0; yy < out.h(); ++yy)
    for (int xx = 0; xx < out.w(); ++xx)
      if (((xx / 8) + (yy / 8)) % 2) out.set(xx, yy, rgb(0x24232f));
  for (size_t i = 0; i < cells.size(); ++i) {
    out.blit(cells[i].img, pos[i].first, pos[i].second);
    draw_text(out, pos[i].first, pos[i].second + cells[i].img.h() + 2, cells[i].label, pal::yellow);
  }
  return out;
}

}  // namespace

// Uses package_dir as given, without the search in package_root. Layers from packs other than 10,
// 11 and 33 are skipped, and so are sprites that are not found; a look with no usable layer still
// returns a transparent canvas.
std::optional<Image> render_look(const std::string& package_dir, const std::vector<std::pair<int, int>>& layers,
                                 const std::vector<Rgba>& slots, std::optional<Rgba> helm) {
  auto index = load_json(package_dir + "/data/packs.json");
  if (!index || !index->is_object()) return std::nullopt;
  PackView v10(package_dir, *index, 10), v11(package_dir, *index, 11), v33(package_dir, *index, 33);
  std::map<int, PackView*> views = {{10, &v10}, {11, &v11}, {33, &v33}};
  return compose_outfit(views, layers, "1", 0, slots, helm);
}

bool render_contact_sheet(int pack, const std::string& out, const std::string& package_dir) {
  std::string root = package_root(package_dir);
  auto index = load_json(root + "/data/packs.json");
  if (!index || !index->is_object()) { std::fprintf(stderr, "contact sheet: no packs.json under %s\n", root.c_str()); return false; }
  PackView view(root, *index, pack);
  if (!view.valid()) { std::fprintf(stderr, "contact sheet: pack %d missing\n", pack); return false; }
  std::vector<Cell> cells;
  std::map<int, PackView*> views = {{pack, &view}};
  PackView v10(root, *index, 10), v11(root, *index, 11), v33(root, *index, 33);
  if (pack == 11) {
    // the four default looks in all facings: idle, the walk cycle and the attack
    views = {{10, &v10}, {11, &v11}, {33, &v33}};
    struct Look { std::vector<std::pair<int, int>> layers; std::vector<Rgba> slots; std::optional<Rgba> helm; };
    std::vector<Look> looks = {
        {{{11, 2}, {11, 3}, {11, 1}}, {hex_colour("6b3a1e"), hex_colour("f2c9a0"), hex_colour("b0b0b8"), hex_colour("2d5a8a")}, hex_colour("b0b0b8")},
        {{{11, 2}, {11, 17}, {11, 15}}, {hex_colour("c9a227"), hex_colour("e0ac7e"), hex_colour("8a2d2d"), hex_colour("2d5a8a")}, std::nullopt},
        {{{33, 46}, {11, 3}, {10, 7}}, {hex_colour("2b1b10"), hex_colour("c68642"), hex_colour("2d5a8a"), hex_colour("c9a227")}, hex_colour("6a4a8a")},
        {{{33, 46}, {11, 17}, {11, 15}}, {hex_colour("b3281e"), hex_colour("ffdfc4"), hex_colour("6a4a8a"), hex_colour("c9a227")}, std::nullopt}};
    // One row per facing, holding the animation keys for idle, walk and attack.
    const char* facings[4][3] = {{"1", "7", "11"}, {"2", "6", "10"}, {"4", "8", "12"}, {"5", "9", "13"}};
    for (size_t l = 0; l < looks.size(); ++l)
      for (auto& f : facings) {
        // Width 592: the idle picture, a gap of 8, four walk frames from x 72 to 328, another gap
        // of 8, and four attack frames from 336.
        Cell c{Image(64 * 9 + 16, 112), std::to_string(l + 1) + "-" + f[0]};
        c.img.blit(compose_outfit(views, looks[l].layers, f[0], 0, looks[l].slots, looks[l].helm), 0, 0);
        for (int k = 0; k < 4; ++k) c.img.blit(compose_outfit(views, looks[l].layers, f[1], k, looks[l].slots, looks[l].helm), 72 + k * 64, 0);
        for (int k = 0; k < 4; ++k) c.img.blit(compose_outfit(views, looks[l].layers, f[2], k, looks[l].slots, looks[l].helm), 80 + 256 + k * 64, 0);
        cells.push_back(std::move(c));
      }
  }
  const Json& groups = view.groups();
  for (auto& [gname, entries] : groups.items()) {
    std::vector<int> ids;
    for (auto& [k, v] : entries.items()) ids.push_back(std::atoi(k.c_str()));
    // Sorted as numbers, since text order would put "10" before "2". The lookup below rebuilds
    // each key from its number, so keys must be plain decimals without leading zeros.
    std::sort(ids.begin(), ids.end());
    for (int si : ids) {
      const Json& e = entries[std::to_string(si)];
      // The pointers refer into the view's own record and stay good while the view lives.
      std::vector<const Json*> shows;  // frame lists shown side by side
      if (e.contains("a")) {
        if (gname == "creatures") {
          for (const char* a : {"1", "2", "4", "5", "7", "11"})
            if (e["a"].contains(a)) shows.push_back(&e["a"][a]["f"]);
        } else {
          auto it = e["a"].begin();
          if (it != e["a"].end()) shows.push_back(&(*it)["f"]);
        }
      }
      // Outfits made of parts have no single frame list, so they are composed like a look with one
      // layer and skip the generic path below.
      if (gname == "outfits" && e.contains("ap")) {
        // piece alone, standing down, at pn 0, every part
        std::vector<std::pair<int, int>> layers = {{pack, si}};
        std::vector<Rgba> slots = {hex_colour("6b3a1e"), hex_colour("f2c9a0"), hex_colour("b0b0b8"), hex_colour("2d5a8a")};
        std::map<int, PackView*> one = {{pack, &view}};
        Cell c{Image(64 * 4, 112), std::to_string(si)};
        const char* idle[4] = {"1", "2", "4", "5"};
        for (int k = 0; k < 4; ++k) c.img.blit(compose_outfit(one, layers, idle[k], 0, slots, std::nullopt), k * 64, 0);
        cells.push_back(std::move(c));
        continue;
      }
      if (shows.empty()) continue;
      // Starting from the full cell keeps small sprites at 64 x 64; only pieces that reach outside
      // it enlarge the picture.
      int x0 = 0, y0 = 0, x1 = 64, y1 = 64;
      for (const Json* fl : shows) view.bounds(*fl, x0, y0, x1, y1);
      int cw = x1 - x0, ch = y1 - y0;
      // Effects, and sprites with one list of several frames, show every frame of the first list.
      // Otherwise each list contributes its first frame, so a creature with six animations gets
      // six pictures.
      bool animate = gname == "effects" || (shows.size() == 1 && shows[0]->size() > 1);
      int per = animate ? int(shows[0]->size()) : int(shows.size());
      Cell c{Image(cw * per, ch), std::to_string(si)};
      for (int k = 0; k < per; ++k) {
        const Json& f = animate ? (*shows[0])[size_t(k)] : (*shows[size_t(k)])[0];
        // Subtracting x0 and y0 shifts the box into the image. With x0 -10 and x1 64, cw is 74 and
        // the second cell starts at 84, so its leftmost pixel falls on 74.
        view.draw(c.img, f.value("id", 0), PackView::flip_of(f), k * cw - x0, -y0);
      }
      cells.push_back(std::move(c));
    }
  }
  // At 1400 wide, two of the 592-pixel look strips fit in a row.
  Image sheet = layout(cells, pack == 11 ? 1400 : 1600);
  return write_png(out, sheet);
}

bool render_map_overview(const std::string& out, const std::string& package_dir) {
  // Zero width and height select the whole extent of the map, and k 4 gives 16 pixels per cell.
  return render_map_view(out, package_dir, 0, 0, 0, 0, 4);
}

bool render_map_view(const std::string& out, const std::string& package_dir, int vx, int vy, int vw, int vh, int k) {
  std::string root = package_root(package_dir);
  auto index = load_json(root + "/data/packs.json");
  auto map = load_json(root + "/data/peta_baru.json");
  if (!index || !map || !map->is_object()) { std::fprintf(stderr, "map overview: packs.json or peta_baru.json missing under %s\n", root.c_str()); return false; }
  std::map<int, std::unique_ptr<PackView>> views;
  auto view = [&](int p) -> PackView* {
    auto it = views.find(p);
    if (it == views.end()) it = views.emplace(p, std::make_unique<PackView>(root, *index, p)).first;
    // Invalid packs are cached too, but reported as null, and draw_row then leaves out their rows.
    return it->second->valid() ? it->second.get() : nullptr;
  };
  // The limits start inverted so that the first row sets all four. If x1 is still below x0
  // afterwards, the map has no rows and nothing is written, even when a rectangle was asked for.
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -(1 << 30), y1 = -(1 << 30);
  for (const char* layer : {"ground", "border", "objects"})
    for (const Json& r : (*map).value(layer, Json::array())) {
      int x = r[0], y = r[1];
      x0 = std::min(x0, x); y0 = std::min(y0, y); x1 = std::max(x1, x); y1 = std::max(y1, y);
    }
  if (x1 < x0) return false;
  // The limits are inclusive, hence the -1: x 10 with width 5 covers cells 10 to 14. Both sizes
  // must be positive to replace the full extent.
  if (vw > 0 && vh > 0) { x0 = vx; y0 = vy; x1 = vx + vw - 1; y1 = vy + vh - 1; }
  // These three values divide the cell and the 448 x 320 canvas below without remainder.
  if (k != 1 && k != 2 && k != 4) k = 4;
  // Full-resolution world at 16 px per cell: each cell is drawn at 64 px and box-filtered down.
  const int cell = 64 / k;
  int W = (x1 - x0 + 1) * cell, H = (y1 - y0 + 1) * cell;
  Image world(W, H, rgb(0x0a0a0f));
  // The first group in this order that has the index decides. If its entry has no frames the
  // search ends there, without trying later groups. Animation "1" is preferred over whichever
  // comes first.
  auto first_frame = [&](PackView* v, int si, int& id, bool& flip) {
    for (const char* g : {"statics", "items", "creatures", "effects", "icons"}) {
      const Json& gr = v->groups();
      if (!gr.contains(g) || !gr[g].contains(std::to_string(si))) continue;
      const Json& e = gr[g][std::to_string(si)];
      if (!e.contains("a") || e["a"].empty()) return false;
      const Json& a = e["a"].contains("1") ? e["a"]["1"] : *e["a"].begin();
      if (a["f"].empty()) return false;
      id = a["f"][0].value("id", 0); flip = PackView::flip_of(a["f"][0]);
      return true;
    }
    return false;
  };
  // Each distinct picture is drawn once into a 64-px canvas and box-filtered
  // 4:1; the reduced copy is then blended wherever the map uses it.
  struct Reduced { Image img; };
  std::map<std::tuple<int, int, bool>, Reduced> cache;
  // The returned reference stays good as the cache grows, because map nodes do not move.
  auto reduced = [&](PackView* v, int p, int id, bool flip) -> const Image& {
    auto key = std::make_tuple(p, id, flip);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second.img;
    Image big(64 * 7, 64 * 5);  // room for five-cell buildings and tall trees
    // The cell sits one cell from the left and four from the top. draw_row subtracts the same
    // offset divided by k, so the two must change together.
    v->draw(big, id, flip, 64, 256);
    Image small(big.w() / k, big.h() / k);
    for (int by = 0; by < small.h(); ++by)
      for (int bx = 0; bx < small.w(); ++bx) {
        // Colours are weighted by alpha so that transparent pixels do not darken edges. At k 2,
        // one opaque red pixel among three clear ones keeps red 255 and gets alpha 255 / 4 = 63.
        int r2 = 0, g2 = 0, b2 = 0, a2 = 0;
        for (int j = 0; j < k; ++j)
          for (int i = 0; i < k; ++i) {
            Rgba c = big.at(bx * k + i, by * k + j);
            r2 += c.r * c.a; g2 += c.g * c.a; b2 += c.b * c.a; a2 += c.a;
          }
        if (a2) small.set(bx, by, Rgba{uint8_t(r2 / a2), uint8_t(g2 / a2), uint8_t(b2 / a2), uint8_t(a2 / (k * k))});
      }
    return cache.emplace(key, Reduced{std::move(small)}).first->second.img;
  };
  auto draw_row = [&](const Json& r) {
    int x = r[0], y = r[1], p = r[2], si = r[3];
    PackView* v = view(p);
    int id = 0; bool flip = false;
    if (!v || !first_frame(v, si, id, flip)) return;
    world.blit(reduced(v, p, id, flip), (x - x0) * cell - 64 / k, (y - y0) * cell - 256 / k);
  };
  // Has to outlive layer_of, which returns a reference to it when a layer is absent.
  const Json none = Json::array();
  auto layer_of = [&](const char* name) -> const Json& { auto it = map->find(name); return it != map->end() && it->is_array() ? *it : none; };
  for (const char* layer : {"ground", "border"})
    for (const Json& r : layer_of(layer)) draw_row(r);
  std::vector<const Json*> objs;
  for (const Json& r : layer_of("objects")) objs.push_back(&r);
  // Objects further down the map are drawn later and overlap those behind them; the stable sort
  // keeps file order within one row.
  std::stable_sort(objs.begin(), objs.end(), [](const Json* a, const Json* b) { return int((*a)[1]) < int((*b)[1]); });
  for (const Json* r : objs) draw_row(*r);
  // markers: safe zone outline, pvp zones tint, doors, start
  auto mark = [&](int x, int y, Rgba c) {
    c.a = uint8_t(c.a / 2);
    // A centred square: in a 16-pixel cell it starts at 6 and is 4 wide, leaving 6 on the other
    // side.
    world.rect((x - x0) * cell + cell * 3 / 8, (y - y0) * cell + cell * 3 / 8, cell / 4, cell / 4, c);
  };
  if (map->contains("pvp_zones")) {
    // Colours and names are paired by index. The low alpha lets the map show through the tint.
    const Rgba zc[3] = {Rgba{251, 242, 54, 60}, Rgba{223, 50, 50, 70}, Rgba{0, 0, 0, 110}};
    const char* zn[3] = {"yellow", "red", "black"};
    for (int z = 0; z < 3; ++z)
      for (const Json& c : (*map)["pvp_zones"].value(zn[z], Json::array()))
        for (int j = 0; j < cell; ++j)
          for (int i = 0; i < cell; ++i) world.blend((int(c[0]) - x0) * cell + i, (int(c[1]) - y0) * cell + j, zc[z]);
  }
  for (const char* key : {"shops", "skin_shops", "warehouses"})
    for (const Json& c : (*map).value(key, Json::array())) mark(c[0], c[1], Rgba{255, 255, 255, 200});
  if (map->contains("guild_hall")) mark((*map)["guild_hall"][0], (*map)["guild_hall"][1], Rgba{255, 255, 255, 200});
  if (map->contains("start")) mark((*map)["start"][0], (*map)["start"][1], Rgba{255, 60, 200, 255});
  // Entries that are not arrays of at least two values are skipped. Spawns come last, so they
  // cover other markers on the same cell.
  for (const Json& s : (*map).value("spawns", Json::array()))
    if (s.is_array() && s.size() >= 2) mark(s[0], s[1], Rgba{220, 40, 40, 220});
  return write_png(out, world);
}

}  // namespace content
