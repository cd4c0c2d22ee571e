#pragma once
// The skin shop window on the modal frame: the own grid ("Skin Anda") and the shop grid
// ("Skin Toko") with a turning preview between them, the information line and the three
// actions Beli, Pakai and Skin Asli. Its rules live in SkinShopRules; it saves the
// character after every action and on closing.
#include <memory>
#include <vector>

#include "engine/ui/button.hpp"
#include "engine/ui/scroll_container.hpp"
#include "engine/ui/texture_rect.hpp"
#include "screens/title/main_menu_preview.hpp"
#include "screens/modal/modal_frame.hpp"
#include "screens/modal/skin_shop_rules.hpp"

namespace tavri {

class SkinShopWindow : public ModalFrame {
public:
    static constexpr engine::Vec2 SIZE{576, 380};
    static constexpr float SLOT = 44, COL_W = 200, PREVIEW_W = 124, GRID_H = 220;
    static constexpr int COLS = 4;
    static constexpr float ICON_SCALE = 0.625f, PREVIEW_SCALE = 1.75f;

    SkinShopWindow(engine::WindowStack& stack, Inventory& inv, ServerRequests& server);

    // Nothing when already open.
    void open(const std::string& shop_name, const engine::Json& catalog, const engine::Json& cur_look);

    SkinShopRules& rules() { return rules_; }
    void pick(const std::string& id);
    void act(SkinShopRules::Mode mode);
    void turn();
    void refresh();

    struct CellView {
        engine::TextureRect* back;
        std::string id;
        bool worn;
    };
    const std::vector<CellView>& cells() const { return cells_; }
    engine::Label& info() { return *info_; }
    MainMenuPreview* preview() { return preview_; }
    engine::Label& preview_name() { return *preview_name_; }
    engine::Button& action_button(int i) { return *action_[static_cast<size_t>(i)]; }

protected:
    void closing_steps() override;

private:
    void build_content();
    void fill_grid(engine::ScrollContainer& grid, const std::vector<SkinShopRules::Cell>& cells, bool shop);
    void repaint();
    void play(int sound);

    Inventory& inv_;
    SkinShopRules rules_;
    engine::ScrollContainer* own_grid_ = nullptr;
    engine::ScrollContainer* shop_grid_ = nullptr;
    engine::Control* stage_ = nullptr;
    MainMenuPreview* preview_ = nullptr;
    engine::Label* preview_name_ = nullptr;
    engine::Label* info_ = nullptr;
    std::vector<engine::Button*> action_;
    std::vector<CellView> cells_;
};

}  // namespace tavri
