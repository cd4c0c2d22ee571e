/*
 * Keeps painters and figure sources in one shared table and runs them on request. Adding one
 * returns a handle that holds its id and a weak reference to the table; resetting the handle
 * erases the entry, and does nothing once the table is gone. Both kinds take their ids from one
 * counter, so an id names at most one entry.
 */
#include "world/world_layers.hpp"

namespace tavri {

struct WorldLayers::Handle::Entries {
    int next = 1;
    // Keyed by (level, id): level order, then the order added.
    std::map<std::pair<int, int>, Painter> painters;
    std::map<int, int> level_of;
    std::map<int, FigureSource> figures;
};

WorldLayers::WorldLayers() : entries_(std::make_shared<Handle::Entries>()) {}

WorldLayers::Handle& WorldLayers::Handle::operator=(Handle&& o) noexcept {
    if (this != &o) {
        // The entry held so far goes first; overwriting its id would leave it in the table with no
        // handle to remove it.
        reset();
        owner_ = std::move(o.owner_);
        id_ = o.id_;
        o.owner_.reset();
    }
    return *this;
}

void WorldLayers::Handle::reset() {
    if (auto e = owner_.lock()) {
        // The level is half of the painter's key, so it is looked up by id before the painter can
        // be erased.
        if (auto it = e->level_of.find(id_); it != e->level_of.end()) {
            e->painters.erase({it->second, id_});
            e->level_of.erase(it);
        }
        e->figures.erase(id_);
    }
    owner_.reset();
}

WorldLayers::Handle WorldLayers::add_painter(int level, Painter painter) {
    const int id = entries_->next++;
    entries_->painters[{level, id}] = std::move(painter);
    entries_->level_of[id] = level;
    return Handle(entries_, id);
}

WorldLayers::Handle WorldLayers::add_figures(FigureSource source) {
    const int id = entries_->next++;
    entries_->figures[id] = std::move(source);
    return Handle(entries_, id);
}

void WorldLayers::paint(engine::Canvas& canvas, const engine::Rect& view, int lo, int hi) const {
    // A painter may drop a handle while drawing; walk a copy of the range.
    std::vector<Painter> todo;
    // Ids start at 1, so {lo, 0} sorts before the first painter of level lo. With lo 40 and hi 50,
    // levels 40 and 45 run and 50 does not.
    for (auto it = entries_->painters.lower_bound({lo, 0}); it != entries_->painters.end() && it->first.first < hi; ++it)
        todo.push_back(it->second);
    for (const auto& p : todo) p(canvas, view);
}

engine::Rect WorldLayers::painted_area(engine::Canvas& canvas, const engine::Rect& view, int lo, int hi) const {
    const auto first = entries_->painters.lower_bound({lo, 0});
    if (first == entries_->painters.end() || first->first.first >= hi) return {};
    if (canvas.noting()) return view;
    canvas.begin_noting();
    paint(canvas, view, lo, hi);
    canvas.end_noting();
    const engine::Rect d = canvas.noted_area();
    if (d.empty()) return {};
    const engine::Transform2D& tr = canvas.transform();
    // The noted area is taken back through the canvas transform, corner by corner, to give map
    // space.
    const engine::Vec2 a = tr.inverse(d.pos()), b = tr.inverse(d.end());
    return {a, b - a};
}

void WorldLayers::collect_figures(const engine::Rect& view, std::vector<MapView::Figure>& out) const {
    // Copied first, so a source may add or drop a handle while it runs.
    std::vector<FigureSource> todo;
    for (const auto& [id, f] : entries_->figures) todo.push_back(f);
    for (const auto& f : todo) f(view, out);
}

size_t WorldLayers::size() const { return entries_->painters.size() + entries_->figures.size(); }

}  // namespace tavri
