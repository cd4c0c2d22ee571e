#pragma once
// What the character window shows, without its widgets: the profile texts, the monsters
// killed, the gathering progress of one kind and what the crafting stations have made,
// all read from the character's state each time they are asked for.
#include <string>
#include <vector>

#include "core/inventory.hpp"
#include "engine/core/color.hpp"
#include "engine/core/json.hpp"

namespace tavri {

class CharInfoRules {
public:
    static constexpr const char* KINDS[4] = {"wood", "ore", "fish", "hide"};
    static constexpr const char* KIND_BTN[4] = {"Kayu", "Bijih", "Ikan", "Kulit"};

    // One row of a list: an item (id above 0) or a monster kind, its name and count.
    struct Row {
        int64_t item = 0;
        std::string monster;
        std::string name;
        int64_t count = 0;
    };
    // A text line of a page, with its colour.
    struct Line {
        std::string text;
        engine::Color color;
        int size = 12;
    };

    struct Profile {
        std::string name, line;
        double xp_percent = 0;
        std::string xp_text;
        std::string fight;    // markup
        std::string protect;  // tooltip of the fight block
        std::vector<std::string> skills;
    };
    static Profile profile(const Inventory& inv, const engine::Json& character);
    // "%d-%d" of the worn weapon and its element badges (empty without a weapon).
    static std::string weapon_damage(const Inventory& inv, std::string* badges = nullptr);

    struct Monsters {
        int64_t total = 0, seen = 0, known = 0;
        std::string head;
        std::vector<Row> rows;  // most killed first, then by name
    };
    static Monsters monsters(const Inventory& inv);

    struct Gather {
        std::string head;
        double percent = 0;
        std::string info, result;
        std::vector<Row> rows;
    };
    static Gather gathering(const Inventory& inv, const std::string& kind);

    struct Crafter {
        std::vector<Line> lines;  // station headings and lines, totals, tier and quality lines or the hint
        std::vector<Row> rows;    // most made first
    };
    static Crafter crafter(const Inventory& inv);
};

}  // namespace tavri
