#pragma once
// The skill trainer's window on the modal frame: the skill points left as its money label,
// one row per skill of the character's vocation with its icon, rank pips, name line,
// description and the train and equip buttons, and the information line. Its rules live in
// TrainerRules; training and equipping save through Inventory, closing saves once more.
#include <vector>

#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/scroll_container.hpp"
#include "screens/modal/modal_frame.hpp"
#include "screens/modal/trainer_rules.hpp"

namespace tavri {

class SkillTrainerWindow : public ModalFrame {
public:
    static constexpr engine::Vec2 SIZE{448, 380};
    static constexpr engine::Vec2 ROW{404, 60};
    static constexpr float ROW_GAP = 4;

    SkillTrainerWindow(engine::WindowStack& stack, Inventory& inv);

    // `door`: the trainer's name. Nothing when already open.
    void open(const engine::Json& door);

    TrainerRules& rules() { return rules_; }
    engine::Label& info() { return *info_; }
    struct RowView {
        std::string id;
        engine::Button* train = nullptr;
        engine::Button* equip = nullptr;
        engine::Label* name = nullptr;
        bool highlighted = false;
    };
    const std::vector<RowView>& row_views() const { return row_views_; }

    void train(const std::string& id);
    void equip(const std::string& id);
    void refresh();

protected:
    void closing_steps() override;

private:
    void build_row(const TrainerRules::Row& r);

    Inventory& inv_;
    TrainerRules rules_;
    engine::ScrollContainer* list_ = nullptr;
    engine::BoxContainer* rows_box_ = nullptr;
    engine::Label* info_ = nullptr;
    std::vector<RowView> row_views_;
};

}  // namespace tavri
