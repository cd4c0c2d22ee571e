/*
 * Gathers pictures and animation entries for a pack, then lays the pictures out on sheet images
 * and returns the JSON that describes them. add() gives each distinct picture a number, and
 * callers put those numbers into the frames they pass to anim() and part(), which only build up
 * the groups_ JSON. write() does the packing, saves the sheets and lists the textures under the
 * same numbers. It changes no member, so it has to come after the last addition.
 */
#include "sprite_pack.hpp"

#include <algorithm>
#include <filesystem>

#include "png.hpp"

namespace content {

// Largest sheet side that packing aims for, and the empty pixels kept between neighbouring
// pictures.
static constexpr int kSheet = 2048, kGap = 2;

SpritePack::SpritePack(int number, std::string sheet_prefix) : number_(number), prefix_(std::move(sheet_prefix)) {}

// The offset moves with the trimmed margin so the picture stays in place: 3 empty columns and 2
// empty rows turn (10, 5) into (13, 7). A picture with nothing visible becomes a single
// transparent pixel when trimmed, so it still gets a valid id.
int SpritePack::add(const Image& pic, int ox, int oy, bool trim) {
  int bx = 0, by = 0, bw = 1, bh = 1;
  Image img = !trim && !pic.empty() ? pic : (pic.content_box(bx, by, bw, bh) ? pic.crop(bx, by, bw, bh) : Image(1, 1));
  ox += bx; oy += by;
  // Size and offset go into the hash because both are part of a texture's identity: the same
  // pixels at another offset need their own entry.
  uint64_t h = 1469598103934665603ull ^ uint64_t(img.w()) << 32 ^ uint64_t(img.h()) ^ uint64_t(uint32_t(ox)) << 20 ^ uint64_t(uint32_t(oy)) << 44;
  for (const Rgba& c : img.pixels()) {
    uint32_t v = c.a ? (uint32_t(c.r) << 24 | uint32_t(c.g) << 16 | uint32_t(c.b) << 8 | c.a) : 0;
    h = (h ^ v) * 1099511628211ull;
  }
  auto& bucket = dedup_[h];
  // The hash only narrows the search; the full comparison decides, so a collision can never merge
  // two different pictures. Ids count from 1, hence id - 1.
  for (int id : bucket) {
    const Pic& p = pics_[size_t(id - 1)];
    if (p.ox == ox && p.oy == oy && p.img.w() == img.w() && p.img.h() == img.h() && p.img.pixels() == img.pixels()) return id;
  }
  pics_.push_back({std::move(img), ox, oy});
  // Taken after the push, so the first picture gets 1 and 0, the default in Frame, names no
  // picture.
  int id = int(pics_.size());
  bucket.push_back(id);
  return id;
}

// Fields at their default are left out to be filled in by the reader. The colour slot is written
// as a string, the duration as a number.
static Json frames_json(const std::vector<Frame>& frames) {
  Json arr = Json::array();
  for (const Frame& f : frames) {
    Json j = Json::object();
    j["id"] = f.id;
    if (f.flip) j["tf"] = "0,1";
    if (f.mo) j["mo"] = std::to_string(f.mo);
    if (f.ms) j["p"] = f.ms;
    arr.push_back(std::move(j));
  }
  return arr;
}

// The first use of a group or index creates its entry. Using an animation name again replaces its
// frames but keeps its original position.
void SpritePack::anim(const std::string& group, int si, const std::string& anim, const std::vector<Frame>& frames) {
  Json& e = groups_[group][std::to_string(si)];
  if (!e.contains("a")) e["a"] = Json::object();
  e["a"][anim] = Json{{"f", frames_json(frames)}};
}

// Unlike anim(), this appends: a second call with the same arguments adds a second entry.
void SpritePack::part(const std::string& group, int si, const std::string& anim, int part, int pn, const std::vector<Frame>& frames) {
  Json& e = groups_[group][std::to_string(si)];
  if (!e.contains("ap")) e["ap"] = Json::array();
  e["ap"].push_back(Json{{"a", anim}, {"p", part}, {"pn", pn}, {"f", frames_json(frames)}});
}

int SpritePack::still(const std::string& group, int si, const Image& pic, int ox, int oy) {
  int id = add(pic, ox, oy);
  anim(group, si, "1", {Frame{id}});
  return id;
}

// Uses find() instead of [] so that asking never creates an entry.
bool SpritePack::has(const std::string& group, int si) const {
  auto g = groups_.find(group);
  return g != groups_.end() && g->contains(std::to_string(si));
}

void SpritePack::add_sheet(const std::string& file, const Image& sheet) { fixed_.push_back({file, sheet}); }

Json SpritePack::write(const std::string& dir, std::vector<std::string>* files_out) const {
  std::filesystem::create_directories(dir);
  // Shelf packing, tallest first, so the sheets stay few and dense.
  std::vector<int> order(pics_.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = int(i);
  // A stable sort keeps pictures of equal size in the order they were added, so the same input
  // gives the same layout.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    if (pics_[a].img.h() != pics_[b].img.h()) return pics_[a].img.h() > pics_[b].img.h();
    return pics_[a].img.w() > pics_[b].img.w();
  });
  struct Place { int sheet, x, y; };
  std::vector<Place> place(pics_.size());
  std::vector<std::pair<int, int>> sheet_size;  // used width/height per sheet
  int sheet = 0, x = 0, y = 0, row_h = 0, used_w = 0;
  sheet_size.push_back({0, 0});
  for (int idx : order) {
    const Image& im = pics_[idx].img;
    // Starts a new shelf when the row is full: at x = 2000 a picture 60 wide would end at 2060,
    // past 2048. As heights only fall, the first picture on a shelf sets its height.
    if (x + im.w() > kSheet) { x = 0; y += row_h + kGap; row_h = 0; }
    if (y + im.h() > kSheet) {
      sheet_size[sheet] = {used_w, y};
      ++sheet; x = 0; y = 0; row_h = 0; used_w = 0;
      sheet_size.push_back({0, 0});
    }
    place[idx] = {sheet, x, y};
    x += im.w() + kGap;
    used_w = std::max(used_w, x);
    row_h = std::max(row_h, im.h());
    sheet_size[sheet] = {used_w, y + row_h};
  }
  std::vector<Image> sheets;
  // sheet_size holds an entry even without pictures, so this check prevents a blank sheet. The
  // lower bound of 1 is there because write_png refuses an empty image.
  if (!pics_.empty())
    for (auto [w, h] : sheet_size) sheets.emplace_back(std::max(1, w), std::max(1, h));
  for (size_t i = 0; i < pics_.size(); ++i) sheets[place[i].sheet].blit(pics_[i].img, place[i].x, place[i].y);
  auto name = [&](int s) { return prefix_ + "_" + std::to_string(s) + ".png"; };
  for (size_t s = 0; s < sheets.size(); ++s) {
    std::string path = dir + "/" + name(int(s));
    write_png(path, sheets[s]);
    if (files_out) files_out->push_back(path);
  }
  Json tex = Json::object();
  for (size_t i = 0; i < pics_.size(); ++i) {
    const Pic& p = pics_[i];
    // i + 1 must match the numbering in add(), since the frames in groups_ refer to these keys.
    tex[std::to_string(i + 1)] = Json{{"f", name(place[i].sheet)}, {"p", {place[i].x, place[i].y}},
                                      {"s", {p.img.w(), p.img.h()}}, {"o", {p.ox, p.oy}}};
  }
  // fixed sheets take the texture ids after the packed pictures
  for (size_t i = 0; i < fixed_.size(); ++i) {
    const auto& [file, img] = fixed_[i];
    write_png(dir + "/" + file, img);
    if (files_out) files_out->push_back(dir + "/" + file);
    // With 10 packed pictures the first fixed sheet is texture 11. Another add() would move it to
    // 12, so this number is settled only when all pictures are in.
    tex[std::to_string(pics_.size() + i + 1)] = Json{{"f", file}, {"p", {0, 0}}, {"s", {img.w(), img.h()}}, {"o", {0, 0}}};
  }
  return Json{{"tex", tex}, {"groups", groups_}};
}

}  // namespace content
