#pragma once
// The title menus' look until the shared title-menu widget set takes over: a theme built on
// the language's font (parchment panels with dark borders, dark header bars with gold
// titles, raised buttons of the kinds primary, secondary and danger, list rows) and small
// factories for the pieces every title screen repeats.
#include <memory>
#include <string>

#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/panel_container.hpp"
#include "engine/ui/theme.hpp"

namespace tavri {

class MainMenuLook {
public:
    enum class Kind { primary, secondary, danger };

    // The language theme with the title-menu styles added.
    static std::shared_ptr<engine::Theme> theme(const std::shared_ptr<engine::Theme>& lang_theme);

    // A parchment panel with the given inner margin.
    static std::unique_ptr<engine::PanelContainer> panel(float margin);
    // A dark bar with a gold, centred title.
    static std::unique_ptr<engine::PanelContainer> header(const std::string& title);
    static std::unique_ptr<engine::Button> button(const std::string& text, Kind kind = Kind::secondary);
    // Dark text for parchment; muted for hints.
    static std::unique_ptr<engine::Label> text(const std::string& s, int size = 16, bool muted = false);
    // A thin dark line across its container.
    static std::unique_ptr<engine::Control> divider();
    // "row" or "row.selected" styled panel.
    static std::unique_ptr<engine::PanelContainer> row(bool selected);

    static constexpr engine::Color INK{0.23f, 0.14f, 0.08f, 1};
    static constexpr engine::Color GOLD{0.98f, 0.95f, 0.21f, 1};
    static constexpr engine::Color ERROR{0.8f, 0.12f, 0.1f, 1};
};

}  // namespace tavri
