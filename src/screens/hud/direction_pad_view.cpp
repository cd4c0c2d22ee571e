/*
 * Turns pointer events on the pad into the rules' presses, drags and releases, and draws the
 * picture with the resulting opacity. gui_input() binds the pad to one pointer at a time and
 * passes its events to feed(), which emits steered only when the direction differs from before.
 * stop() ends a walk from outside and drops the pointer as well.
 */
#include "screens/hud/direction_pad_view.hpp"

#include "core/assets.hpp"
#include "engine/gfx/canvas.hpp"
#include "engine/input/input_event.hpp"

namespace tavri {

namespace {

constexpr int64_t SHEET_PACK = 2;
constexpr const char* SHEET_FILE = "atlas_15.4.png";

// The pad's square of its sheet made bold once; the plain square when its pixels cannot
// be read; nothing without the sheet.
engine::TextureRef pad_picture() {
    const engine::TextureRef sheet = Assets::instance().sheet(SHEET_PACK, SHEET_FILE);
    if (!sheet) return nullptr;
    const int n = DirectionPadRules::SOURCE_SIZE;
    engine::TextureRef square = engine::Texture::region(sheet, 0, 0, n, n);
    const engine::Image pixels = square->to_image();
    if (pixels.width() <= 0 || pixels.height() <= 0) return square;
    return engine::Texture::from_image(DirectionPadRules::bold_copy(pixels), engine::Filter::linear);
}

}  // namespace

DirectionPadView::DirectionPadView() : picture_(pad_picture()) {
    name = "DirectionPad";
    mouse_filter = MouseFilter::stop;
}

void DirectionPadView::stop() {
    // Dropping the hold makes the rest of the current touch count for nothing; steering needs a
    // new press.
    held_ = false;
    const bool was = pad_.dir() != engine::Cell{0, 0};
    pad_.stop();
    if (was) steered.emit(pad_.dir());
}

void DirectionPadView::feed(DirectionPadRules::Event ev, engine::Vec2 at) {
    // Many drags in a row name the same direction, so listeners hear only of real changes,
    // including the return to (0, 0) on release.
    const engine::Cell before = pad_.dir();
    pad_.input(ev, at, size());
    if (pad_.dir() != before) steered.emit(pad_.dir());
}

bool DirectionPadView::gui_input(const engine::InputEvent& e) {
    using T = engine::InputEvent::Type;
    using Ev = DirectionPadRules::Event;
    // One finger steers: a second one on the pad changes nothing until the first lifts.
    const bool steering = held_ && e.pointer == pointer_;
    switch (e.type) {
    case T::pointer_down:
        // Another press while the pad is held is claimed but not fed to the rules, and pointer_
        // keeps the first finger's number.
        if (e.button != engine::MouseButton::left || held_) return held_;
        held_ = true;
        pointer_ = e.pointer;
        feed(Ev::press, e.pos);
        return true;
    case T::pointer_move:
        if (!steering) return false;
        feed(Ev::drag, e.pos);
        return true;
    case T::pointer_up:
    case T::pointer_cancel:
        // Lifting another mouse button must not end the walk; a cancel ends it whatever button it
        // carries.
        if (e.type == T::pointer_up && e.button != engine::MouseButton::left) return false;
        if (!steering) return held_;
        held_ = false;
        feed(Ev::release, e.pos);
        return true;
    case T::long_press: return steering;
    default: return false;
    }
}

void DirectionPadView::draw(engine::Canvas& canvas) {
    if (!picture_) return;
    engine::DrawOptions o;
    o.modulate = modulate_in_tree();
    // The pad's own opacity multiplies the inherited one: 0.5 from the tree and 0.85 when idle
    // give 0.425.
    o.modulate.a *= pad_.alpha();
    o.filter = engine::Filter::linear;
    canvas.draw_rect(picture_, global_rect(), o);
}

}  // namespace tavri
