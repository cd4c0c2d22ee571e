/*
 * Turns a look record into an ordered list of pictures for the current facing and frame, then
 * draws or measures that list. set_data() stores layers and colours, index_layers() reads their
 * sprite records once per look, and redraw() picks the records for the current frame, colours them
 * and sorts them. Changes of look, facing, movement or frame just set dirty_; the rebuild waits
 * for process() or pictures(), which draw() and bounds() both go through.
 */
#include "core/outfit.hpp"

#include <algorithm>
#include <map>

#include "core/assets.hpp"
#include "engine/gfx/canvas.hpp"
#include "engine/gfx/material_cache.hpp"
#include "engine/gfx/recolor.hpp"
#include "engine/gfx/sprite.hpp"

namespace tavri {

using engine::Json;

std::unique_ptr<Outfit> Outfit::from_data(const Json& d) {
    auto o = std::make_unique<Outfit>();
    o->set_data(d);
    return o;
}

void Outfit::set_data(const Json& d) {
    // The order matches the sprite marks "1" to "4" that redraw() turns into an index: hair, skin,
    // body, second body colour.
    slots_ = {look_color(d, "hair_color", DEF_HAIR_COLOR), look_color(d, "skin", DEF_SKIN),
              look_color(d, "body_color", DEF_BODY_COLOR), look_color(d, "body_color2", DEF_BODY_COLOR2)};
    layers_.clear();
    // redraw() knows layers by position: 0 body, 1 face, 2 head. The head comes last because it
    // may be left out (hair 0 or less) without shifting the others.
    layers_.push_back({engine::json_int(d, "body_pack", PACK), engine::json_int(d, "body", DEF_BODY)});
    layers_.push_back({engine::json_int(d, "face_pack", PACK), engine::json_int(d, "face", DEF_FACE)});
    int64_t hair = engine::json_int(d, "hair", DEF_HAIR);
    if (hair > 0) layers_.push_back({engine::json_int(d, "hair_pack", PACK), hair});
    // Helmet and eye colours have no default: an unreadable one counts as absent.
    helm_ = has_helm(d) ? optional_color(d, "helm_color") : std::nullopt;
    eye_ = engine::json_int(d, "face_pack", PACK) == PACK ? optional_color(d, "eye_color") : std::nullopt;
    // The index describes the previous layers, so it has to be read again before the next drawing.
    indexed_ = false;
    dirty_ = true;
}

void Outfit::set_state(std::string_view new_dir, bool is_moving) {
    std::string d(DIRS[size_t(dir_index(new_dir))]);
    // Repeating the current state must not reset the frame, or a caller that sets it on each tick
    // would hold the walk at its first frame. The comparison uses the normalised facing, so an
    // unknown one equals "down".
    if (d == dir_ && is_moving == moving_) return;
    dir_ = d;
    moving_ = is_moving;
    frame_ = 0;
    timer_ = 0;
    dirty_ = true;
}

void Outfit::play_attack() {
    // Listeners run before the state changes, so they still see the previous attacking() and
    // frame().
    attack_started.emit();
    attacking_ = true;
    frame_ = 0;
    timer_ = 0;
    dirty_ = true;
}

// A call advances at most one frame and drops the surplus time: steps of 0.05 s change an attack
// frame on every second call. An attack takes precedence over walking, and the walk resumes from
// frame 0 when it ends.
void Outfit::process(double dt) {
    if (attacking_) {
        timer_ += dt;
        if (timer_ >= ATTACK_FRAME_TIME) {
            timer_ = 0;
            ++frame_;
            dirty_ = true;
            if (frame_ >= ATTACK_FRAMES) {
                attacking_ = false;
                frame_ = 0;
            }
        }
    } else if (moving_) {
        timer_ += dt;
        if (timer_ >= FRAME_TIME) {
            timer_ = 0;
            // Walking has no end frame here; redraw() wraps the count by the number of records of
            // the part.
            ++frame_;
            dirty_ = true;
        }
    }
    if (dirty_) redraw();
}

std::string Outfit::current_anim() const {
    size_t i = size_t(dir_index(dir_));
    return std::string(attacking_ ? ATTACK[i] : moving_ ? WALK[i] : IDLE[i]);
}

// The reference stays the same, but its contents are replaced by the next redraw.
const std::vector<Outfit::Picture>& Outfit::pictures() {
    if (dirty_) redraw();
    return pictures_;
}

void Outfit::index_layers() {
    indexed_ = true;
    index_.assign(layers_.size(), {});
    for (size_t li = 0; li < layers_.size(); ++li) {
        const Json& entry = Assets::instance().entry(layers_[li].pack, layers_[li].si, "outfits");
        // The grouping holds pointers into the asset entry just for this loop; index_ receives
        // copies of the fields.
        std::map<std::string, std::map<int, std::vector<std::pair<int64_t, const Json*>>>, std::less<>> grouped;
        for (const Json& r : engine::json_array(entry, "ap"))
            if (r.is_object())
                grouped[engine::json_str(r, "a", "")][int(engine::json_int(r, "p", 0))].push_back(
                    {engine::json_int(r, "pn", 0), &r});
        for (auto& [anim, parts] : grouped)
            for (auto& [part, recs] : parts) {
                // Records are the successive animation steps, so they go by "pn"; equal numbers
                // keep their order in the data.
                std::stable_sort(recs.begin(), recs.end(),
                                 [](const auto& a, const auto& b) { return a.first < b.first; });
                auto& out = index_[li][anim][part];
                for (const auto& [pn, rec] : recs) {
                    std::vector<FrameRec> frames;
                    for (const Json& f : engine::json_array(*rec, "f"))
                        frames.push_back({engine::json_int(f, "id", -1),
                                          Assets::tf_flip_x(engine::json_str(f, "tf", "")),
                                          engine::json_str(f, "mo", "")});
                    out.push_back(std::move(frames));
                }
            }
    }
}

void Outfit::redraw() {
    dirty_ = false;
    if (!indexed_) index_layers();
    pictures_.clear();
    const std::string anim = current_anim();
    const std::string_view idle = IDLE[size_t(dir_index(dir_))];
    const std::vector<int>& order = part_order(anim);
    size_t seq = 0;
    for (size_t li = 0; li < index_.size(); ++li) {
        auto it = index_[li].find(anim);
        // A layer without this animation shows its standing pose for the same facing, and is left
        // out if it lacks that too.
        if (it == index_[li].end()) it = index_[li].find(idle);
        if (it == index_[li].end()) continue;
        for (const auto& [part, recs] : it->second) {
            // Parts may differ in length: at frame 3 a part with two records shows record 1. The
            // list is not empty, since a part enters the index together with a record.
            const std::vector<FrameRec>& frames = recs[size_t(frame_) % recs.size()];
            // A part that is not in the order gets the rank order.size(), so it is drawn after the
            // listed ones.
            int rank = int(std::find(order.begin(), order.end(), part) - order.begin());
            for (const FrameRec& f : frames) {
                Picture p;
                p.rank = rank;
                p.layer = int(li);
                p.part = part;
                p.seq = seq++;
                p.pack = layers_[li].pack;
                p.tex_id = f.tex_id;
                p.mirrored = f.mirrored;
                // Tested before the general marks because "3" would otherwise take the body
                // colour.
                if (li == 2 && f.mo == "3" && helm_) {
                    p.paint = Paint::multiply;
                    p.color = *helm_;
                } else if (f.mo.size() == 1 && f.mo[0] >= '1' && f.mo[0] <= '4') {
                    p.paint = Paint::multiply;
                    p.color = slots_[size_t(f.mo[0] - '1')];
                } else if (li == 1 && f.mo.empty() && eye_) {
                    p.paint = Paint::eyes;
                    p.color = *eye_;
                }
                pictures_.push_back(p);
            }
        }
    }
    // Rank goes before layer, so parts of body, face and head interleave; within one rank the body
    // lies under the face and the face under the head.
    std::stable_sort(pictures_.begin(), pictures_.end(), [](const Picture& a, const Picture& b) {
        if (a.rank != b.rank) return a.rank < b.rank;
        if (a.layer != b.layer) return a.layer < b.layer;
        return a.seq < b.seq;
    });
}

// A multiply colour is applied by draw() through modulate, so just the eyes need a changed copy of
// the texture. The colour is part of the cache name to keep differently coloured eyes apart.
engine::TextureRef Outfit::painted(const Picture& p, const engine::TextureRef& tex) const {
    if (p.paint != Paint::eyes) return tex;
    engine::Color eye = p.color;
    return engine::MaterialCache::global().get(tex, "eyes:" + eye.to_hex(),
                                               [eye](engine::Image& img) { engine::Recolor::eyes(img, eye); });
}

namespace {
// A picture of the outfit as the sprite that draws it, in the outfit's own units.
engine::Sprite placed(const Outfit::Picture& p, const SpritePicture& pic) {
    engine::Sprite s;
    s.texture = pic.tex;
    s.offset = {float(pic.off_x), float(pic.off_y)};
    s.mirrored = p.mirrored;
    s.mirror_width = float(SpritePicture::TILE);
    return s;
}
}  // namespace

void Outfit::draw(engine::Canvas& canvas, engine::Vec2 origin, float scale) {
    canvas.push_transform({origin, scale});
    for (const Picture& p : pictures()) {
        const SpritePicture& pic = Assets::instance().sprite(p.pack, p.tex_id);
        if (pic.empty() || !pic.tex) continue;
        engine::Sprite s = placed(p, pic);
        s.texture = painted(p, pic.tex);
        s.modulate = (p.paint == Paint::multiply ? p.color : engine::Color{1, 1, 1, 1}) * tint;
        s.draw(canvas, {0, 0});
    }
    canvas.pop_transform();
}

engine::Rect Outfit::bounds(engine::Vec2 origin, float scale) {
    // A recoloured copy keeps the picture's size.
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool any = false;
    for (const Picture& p : pictures()) {
        const SpritePicture& pic = Assets::instance().sprite(p.pack, p.tex_id);
        if (pic.empty() || !pic.tex) continue;
        const engine::Rect d = placed(p, pic).dest({0, 0});
        if (d.empty()) continue;
        // The first picture sets the edges outright; starting from zero would stretch the box to
        // the origin. Edges stay unscaled until the end: x from 4 to 28 at origin 100 and scale 2
        // gives x 108 and width 48.
        x0 = any ? std::min(x0, d.x) : d.x, y0 = any ? std::min(y0, d.y) : d.y;
        x1 = any ? std::max(x1, d.x + d.w) : d.x + d.w, y1 = any ? std::max(y1, d.y + d.h) : d.y + d.h;
        any = true;
    }
    if (!any) return {};
    return {origin.x + x0 * scale, origin.y + y0 * scale, (x1 - x0) * scale, (y1 - y0) * scale};
}

}  // namespace tavri
