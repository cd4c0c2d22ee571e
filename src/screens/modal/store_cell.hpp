#pragma once
// One cell of a storage grid (the warehouse's bag and tab grids): the grid background,
// lit while selected, an item icon with its sparkle inset from the edge, the count at the
// bottom right when above 1, a red tint for a worn-out item, and the item's description
// as tooltip. A left release inside reports a tap; a double left press reports a double
// tap instead, and the release that follows it is not a tap.
#include <cstdint>

#include "core/character_records.hpp"
#include "engine/core/signal.hpp"
#include "engine/ui/control.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/nine_patch_panel.hpp"
#include "engine/ui/texture_rect.hpp"

namespace tavri {

class StoreCell : public engine::Control {
public:
    StoreCell(float size, float inset, int count_size);

    engine::Signal<> tapped;
    engine::Signal<> double_tapped;

    // Empty when the cell holds nothing.
    void show(const BagCell& entry);
    void set_selected(bool on);
    bool selected() const { return selected_; }
    engine::TextureRect& icon() { return *icon_; }
    engine::Label& count() { return *count_; }

    bool gui_input(const engine::InputEvent& e) override;

private:
    void paint_background();

    bool selected_ = false, broken_ = false, swallow_up_ = false, held_ = false;
    engine::NinePatchPanel* background_ = nullptr;
    engine::TextureRect* icon_ = nullptr;
    engine::Label* count_ = nullptr;
};

}  // namespace tavri
