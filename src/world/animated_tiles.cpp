/*
 * Files each animated tile under its cell's chunk, then turns a clock time into a frame number and
 * hands a picture's new texture to the callback when that number changes.
 */
#include "world/animated_tiles.hpp"

#include "world/world_geometry.hpp"

namespace tavri {

void AnimatedTiles::add(engine::Cell cell, size_t sprite, int64_t pack, const engine::Json& frames) {
    Entry e;
    e.sprite = sprite;
    e.pack = pack;
    int64_t total = 0;
    if (frames.is_array())
        for (const auto& f : frames) {
            Frame fr;
            fr.id = engine::json_int(f, "id", 0);
            // A frame shorter than a millisecond would stall the cycle walk; 150 is the default.
            fr.ms = int(std::clamp<int64_t>(engine::json_int(f, "p", 150), 1, 600'000));
            total += fr.ms;
            e.frames.push_back(fr);
        }
    // The floor of 1 keeps the modulo in frame_at from dividing by zero when the list is empty.
    e.cycle = std::max<int64_t>(1, total);
    const engine::Cell k = WorldGeometry::chunk_of(cell);
    chunks_[{k.x, k.y}].push_back(std::move(e));
}

size_t AnimatedTiles::frame_at(const Entry& e, int64_t clock_ms) {
    // The second modulo brings a negative clock into range: with two 150 ms frames, -50 becomes
    // 250, which lies past the first sum of 150 and so picks frame 1.
    const int64_t m = ((clock_ms % e.cycle) + e.cycle) % e.cycle;
    int64_t sum = 0;
    for (size_t i = 0; i < e.frames.size(); ++i) {
        sum += e.frames[i].ms;
        if (sum > m) return i;
    }
    return 0;
}

bool AnimatedTiles::advance(double dt, int64_t clock_ms, engine::Cell player, const Apply& apply) {
    acc_ += dt;
    if (acc_ < STEP) return false;
    acc_ = 0;
    const engine::Cell pc = WorldGeometry::chunk_of(player);
    for (int cy = pc.y - REACH; cy <= pc.y + REACH; ++cy)
        for (int cx = pc.x - REACH; cx <= pc.x + REACH; ++cx) {
            auto it = chunks_.find({cx, cy});
            if (it == chunks_.end()) continue;
            for (auto e = it->second.rbegin(); e != it->second.rend(); ++e) {
                if (e->frames.empty()) continue;
                const size_t f = frame_at(*e, clock_ms);
                // An entry starts at index 0, so frame 0 triggers no callback until another frame
                // has been shown; the picture has to begin with that texture.
                if (f == e->index) continue;
                e->index = f;
                if (apply) apply(e->sprite, e->pack, e->frames[f].id);
            }
        }
    return true;
}

}  // namespace tavri
