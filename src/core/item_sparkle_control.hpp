#pragma once
// The interface side of an item overlay: one control drawn behind the host picture (the
// backdrop and glow) and one above it (badges and sparkles), sharing one ItemSparkle.
// The upper one reads the host's texture every frame and steps the overlay.
#include <memory>

#include "core/item_sparkle.hpp"
#include "engine/ui/control.hpp"

namespace tavri {

class ItemSparkleControl : public engine::Control {
public:
    ItemSparkleControl(std::shared_ptr<ItemSparkle> sparkle, bool backdrop);
    const ItemSparkle& sparkle() const { return *sparkle_; }
    bool is_backdrop() const { return backdrop_; }

    // The texture an interface picture widget shows, null for none.
    static engine::TextureRef host_texture(const engine::Control* host);
    // Visible, inside the screen and inside the nearest scrolling list's rectangle.
    static bool on_screen(const engine::Control& host);

    void process(double dt) override;
    void draw(engine::Canvas& canvas) override;

private:
    std::shared_ptr<ItemSparkle> sparkle_;
    bool backdrop_;
    // Marks as last rebuilt; they change only when the overlay redraws or the cell moves.
    std::vector<ItemSparkle::Shape> shapes_;
    int built_at_ = -1;
    engine::Rect built_area_;
};

}  // namespace tavri
