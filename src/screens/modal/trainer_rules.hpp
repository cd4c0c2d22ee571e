#pragma once
// The rules of the skill trainer without its pixels: the skill points the character's level
// gives and its ranks use, one row per skill of the vocation by unlock level with the texts
// and the state of its two buttons, training the next rank for points and putting a
// learned skill into its slot. Inventory keeps ranks and slots and saves them.
#include <string>
#include <vector>

#include "core/inventory.hpp"

namespace tavri {

class TrainerRules {
public:
    static constexpr int SOUND_TRAINED = 13;
    static constexpr const char* DEFAULT_NAME = "Guru Sihir";

    struct Row {
        std::string id;
        int rank = 0;
        bool held = false;
        std::string name_line;
        std::string desc;
        std::string train_text;
        bool can_train = false;
        std::string equip_text;
        bool can_equip = false;
        bool equipped = false;
    };

    explicit TrainerRules(Inventory& inv) : inv_(inv) {}

    // A door's value: the trainer's name, or an object with `name`.
    void open(const engine::Json& door);

    int points_left() const;
    std::string title() const;
    std::string money_text() const;
    std::string info_text() const;
    const std::string& message() const { return message_; }
    std::vector<Row> rows() const;

    // "Skill 1" for an attack skill, "Skill 2" otherwise.
    static std::string slot_name(const std::string& id);
    // The next rank for points; returns the sound (0 for none).
    int train(const std::string& id);
    void equip(const std::string& id);

private:
    Inventory& inv_;
    std::string name_ = DEFAULT_NAME;
    std::string message_;
};

}  // namespace tavri
