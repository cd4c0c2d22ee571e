#pragma once
// The two skill buttons of the head-up frame as the screen table knows them: a press (or
// its key) uses the slot's skill, and every change of the character redraws each button's
// icon and tooltip from the equipped skill and its rank.
#include <array>
#include <string>

#include "screens/hud/hud_screens.hpp"

namespace engine {
class TextureButton;
class TextureRect;
}  // namespace engine

namespace tavri {

class Inventory;

class SkillSlots : public SkillButtons {
public:
    static constexpr float ICON_PART = 0.6f;

    SkillSlots(World& world, Inventory& inv, const std::array<engine::TextureButton*, 2>& buttons);

    bool is_open() const override { return false; }
    void close() override {}
    void use(const std::string& slot) override;
    void refresh();

    const std::array<engine::TextureRect*, 2>& icons() const { return icons_; }

private:
    World& world_;
    Inventory& inv_;
    std::array<engine::TextureButton*, 2> buttons_;
    std::array<engine::TextureRect*, 2> icons_{};
};

}  // namespace tavri
