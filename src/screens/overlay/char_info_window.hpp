#pragma once
// The player's own character sheet in the head-up layer: four tabs (Profil, Monster,
// Gathering, Crafter) drawn from the character's state by CharInfoRules. Every page is
// rebuilt when it is drawn, and the window redraws itself whenever the character changes
// while it is shown. It sends nothing and changes nothing.
#include <array>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "core/inventory.hpp"
#include "engine/core/connection_owner.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/rich_label.hpp"
#include "engine/ui/scroll_container.hpp"
#include "engine/ui/stack_window.hpp"
#include "screens/overlay/char_info_rules.hpp"
#include "screens/title/main_menu_preview.hpp"

namespace tavri {

class CharInfoWindow : public engine::StackWindow {
public:
    static constexpr float W = 300, H = 392;
    enum Tab { profile_tab, monster_tab, gathering_tab, crafter_tab };

    explicit CharInfoWindow(Inventory& inv);

    // The character summary (name and look); dresses the portrait.
    void setup(const engine::Json& character);
    void refresh();
    void set_tab(int tab);
    void set_kind(int kind);
    int tab() const { return tab_; }
    int kind() const { return kind_; }

    engine::Signal<> close_requested;

    // What the open page shows, for tests and the shot.
    engine::Label& name_label() { return *name_; }
    engine::RichLabel& fight() { return *fight_; }
    engine::Control& page() { return *page_; }
    // Texts of every label in the open page, top to bottom.
    std::vector<std::string> page_texts() const;

    void on_open() override { refresh(); }

private:
    void build_profile();
    void draw_profile();
    void draw_monsters();
    void draw_gathering();
    void draw_crafter();
    void clear_page();
    engine::Label* page_label(const std::string& text, int size, engine::Color color, float y, float h = 18);
    engine::ScrollContainer* list(float y);
    void add_row(engine::Control& box, const CharInfoRules::Row& r, bool dim_zero);
    engine::TextureRef monster_icon(const std::string& id);
    void bar(engine::Control& parent, engine::Rect r, double percent, const std::string& text);

    Inventory& inv_;
    engine::Json character_ = engine::Json::object();
    bool set_up_ = false;
    int tab_ = profile_tab, kind_ = 0;
    std::array<engine::Button*, 4> tabs_{};
    engine::Control* profile_ = nullptr;
    MainMenuPreview* portrait_ = nullptr;
    engine::Control* portrait_box_ = nullptr;
    engine::Label* name_ = nullptr;
    engine::Label* line_ = nullptr;
    engine::Control* xp_box_ = nullptr;
    engine::RichLabel* fight_ = nullptr;
    engine::Control* skills_ = nullptr;
    engine::Control* page_ = nullptr;
    std::map<std::string, engine::TextureRef> icons_;
    engine::ConnectionOwner owner_;
};

}  // namespace tavri
