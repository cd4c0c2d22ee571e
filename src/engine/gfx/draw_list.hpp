#pragma once
#include <functional>
#include <map>
#include <vector>

#include "engine/gfx/canvas.hpp"

namespace engine {

// One frame's drawing, collected and then drawn in order: numbered layers (higher on
// top), each with its own transform (the world under the camera, the head-up layer at a
// fixed scale); inside a layer, insertion order, except that the members of a y-sorted
// group are drawn by their foot y, ties keeping insertion order. The group takes the
// place of its first member.
class DrawList {
public:
    using Command = std::function<void(Canvas&)>;

    void add(int layer, Command cmd);
    void add_sorted(int layer, int group, float foot_y, Command cmd);
    void set_layer_transform(int layer, const Transform2D& t) { transforms_[layer] = t; }
    void set_layer_scale(int layer, float scale) { transforms_[layer] = Transform2D{{0, 0}, scale}; }
    // Draws everything and empties the list (layer transforms stay).
    void flush(Canvas& canvas);
    size_t size() const { return items_.size(); }

private:
    struct Item {
        int layer;
        int group;  // -1 for none
        float y;
        size_t seq;
        Command cmd;
    };
    std::vector<Item> items_;
    std::map<int, Transform2D> transforms_;
};

}  // namespace engine
