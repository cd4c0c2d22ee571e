#pragma once
// Map-space drawing of the world's parts beside the map itself. A part adds a painter at a
// drawing level, or a source of figures that stand on cells and are drawn among the map's
// objects in foot order. What it adds stays until its handle goes, so a part that dies
// takes its drawing with it.
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "engine/gfx/canvas.hpp"
#include "world/map_view.hpp"

namespace tavri {

class WorldLayers {
public:
    // Levels below the sorted objects are named after their neighbour; the others count
    // up from the sorted objects at 0.
    static constexpr int OVER_GROUND = -3, UNDER_BORDER = -2, ON_BORDER = -1;
    static constexpr int QUEST_GUIDE = 30, TARGET_MARKER = 40, OVER_LAYER = 40, SIGNS = 45, WALK_MARKER = 50,
                         OVERHEAD_BAR = 55, PLAYER_BAR = 56, EFFECTS = 60, OVERHEAD_TEXT = 60,
                         PLAYER_TEXT = 61, FLOATS = 100;

    using Painter = std::function<void(engine::Canvas&, const engine::Rect& view)>;
    using FigureSource = std::function<void(const engine::Rect& view, std::vector<MapView::Figure>& out)>;

    // Removes what it was given for when destroyed; harmless after the layers are gone.
    class Handle {
    public:
        Handle() = default;
        Handle(Handle&&) noexcept = default;
        Handle& operator=(Handle&& o) noexcept;
        ~Handle() { reset(); }
        void reset();
        explicit operator bool() const { return !owner_.expired(); }

    private:
        friend class WorldLayers;
        struct Entries;
        Handle(std::weak_ptr<Entries> owner, int id) : owner_(std::move(owner)), id_(id) {}
        std::weak_ptr<Entries> owner_;
        int id_ = 0;
    };

    WorldLayers();

    [[nodiscard]] Handle add_painter(int level, Painter painter);
    [[nodiscard]] Handle add_figures(FigureSource source);

    // Painters of levels lo <= level < hi, lower levels first, then in the order added.
    void paint(engine::Canvas& canvas, const engine::Rect& view, int lo, int hi) const;
    // Where the painters of those levels would paint (map space, one rectangle round it;
    // empty when none would): they are run with the canvas noting instead of drawing.
    // While the canvas already notes, the whole view.
    engine::Rect painted_area(engine::Canvas& canvas, const engine::Rect& view, int lo, int hi) const;
    void collect_figures(const engine::Rect& view, std::vector<MapView::Figure>& out) const;
    size_t size() const;

private:
    std::shared_ptr<Handle::Entries> entries_;
};

}  // namespace tavri
