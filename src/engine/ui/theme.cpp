/*
 * Looks up named styles, colours and numbers, and builds the default look. The lookups answer null
 * for a name that is not set, which lets a caller go on to another source. fallback() makes its
 * theme on the first call and hands out the same one from then on.
 */
#include "engine/ui/theme.hpp"

namespace engine {

StyleRef Theme::style(const std::string& name) const {
    auto it = styles.find(name);
    return it == styles.end() ? nullptr : it->second;
}

const Color* Theme::color(const std::string& name) const {
    auto it = colors.find(name);
    // The pointer leads into the map itself: it survives later insertions but not the removal of
    // its entry, and it sees changes to the value. constant() works the same way.
    return it == colors.end() ? nullptr : &it->second;
}

const float* Theme::constant(const std::string& name) const {
    auto it = constants.find(name);
    return it == constants.end() ? nullptr : &it->second;
}

const std::shared_ptr<Theme>& Theme::fallback() {
    // A local static is initialised once, even when several threads arrive together. The theme it
    // holds is not const, so a change made through the pointer reaches everyone who uses the
    // defaults.
    static const std::shared_ptr<Theme> t = [] {
        auto th = std::make_shared<Theme>();
        th->font.size = 16;
        Margins pad{8, 4, 8, 4};
        th->styles["panel"] = FlatStyle::make({0.13f, 0.13f, 0.16f, 0.95f}, {0.4f, 0.4f, 0.45f, 1}, 1, 4, {6});
        // The four button states share one padding and border width, so a change of state does not
        // shift the content.
        th->styles["button.normal"] = FlatStyle::make({0.25f, 0.25f, 0.3f, 1}, {0.5f, 0.5f, 0.55f, 1}, 1, 3, pad);
        th->styles["button.hover"] = FlatStyle::make({0.32f, 0.32f, 0.38f, 1}, {0.7f, 0.7f, 0.75f, 1}, 1, 3, pad);
        th->styles["button.pressed"] = FlatStyle::make({0.18f, 0.18f, 0.22f, 1}, {0.5f, 0.5f, 0.55f, 1}, 1, 3, pad);
        th->styles["button.disabled"] = FlatStyle::make({0.2f, 0.2f, 0.22f, 0.6f}, {0.3f, 0.3f, 0.3f, 1}, 1, 3, pad);
        // The fill is fully transparent, so only the border shows and whatever lies beneath stays
        // visible.
        th->styles["button.focus"] = FlatStyle::make({0, 0, 0, 0}, {0.9f, 0.8f, 0.3f, 1}, 2, 3);
        th->styles["line_edit.normal"] = FlatStyle::make({0.08f, 0.08f, 0.1f, 1}, {0.45f, 0.45f, 0.5f, 1}, 1, 2, pad);
        th->styles["line_edit.focus"] = FlatStyle::make({0.08f, 0.08f, 0.1f, 1}, {0.9f, 0.8f, 0.3f, 1}, 1, 2, pad);
        th->styles["slider.track"] = FlatStyle::make({0.1f, 0.1f, 0.12f, 1}, {0.4f, 0.4f, 0.45f, 1}, 1, 3);
        th->styles["slider.fill"] = FlatStyle::make({0.85f, 0.65f, 0.25f, 1}, {}, 0, 3);
        th->styles["slider.grabber"] = FlatStyle::make({0.9f, 0.9f, 0.9f, 1}, {0.2f, 0.2f, 0.2f, 1}, 1, 6);
        th->styles["popup"] = FlatStyle::make({0.1f, 0.1f, 0.12f, 0.98f}, {0.6f, 0.6f, 0.65f, 1}, 1, 3, {4});
        th->styles["popup.hover"] = FlatStyle::make({0.3f, 0.3f, 0.4f, 1}, {}, 0, 2);
        th->styles["tooltip"] = FlatStyle::make({0.05f, 0.05f, 0.06f, 0.95f}, {0.7f, 0.7f, 0.7f, 1}, 1, 3, {6, 4, 6, 4});
        // ScrollContainer asks for this name when it draws its bar; the low alpha lets the content
        // show through.
        th->styles["scroll.bar"] = FlatStyle::make({1, 1, 1, 0.35f}, {}, 0, 3);
        th->colors["font_disabled"] = {0.55f, 0.55f, 0.55f, 1};
        th->colors["font_hover"] = {1, 1, 0.85f, 1};
        th->colors["font_pressed"] = {0.85f, 0.85f, 0.85f, 1};
        th->colors["placeholder"] = {0.6f, 0.6f, 0.6f, 1};
        th->colors["selection"] = {0.3f, 0.45f, 0.8f, 0.6f};
        th->colors["caret"] = {1, 1, 1, 1};
        th->colors["check"] = {0.95f, 0.8f, 0.3f, 1};
        th->colors["link"] = {0.45f, 0.7f, 1, 1};
        th->constants["separation"] = 4;
        return th;
    }();
    return t;
}

}  // namespace engine
