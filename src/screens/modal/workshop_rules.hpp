#pragma once
// The rules of the workshop window without its pixels: the station and its crafting skill,
// the tier shown (opening on the highest unlocked tier that has recipes), the filter row of
// a large station, the recipes of a tier in their order, the selection, the texts of the
// rows, the skill line and the ingredients, and making 1, 5 or as many as the bag allows.
// Every crafting rule (unlocks, experience, the craft itself and its texts) is Crafting's.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/json.hpp"
#include "screens/modal/modal_frame.hpp"

namespace tavri {

class Inventory;

class WorkshopRules {
public:
    static constexpr size_t FILTER_MIN = 40;  // a station with more recipes gets the filter row
    static constexpr int TIERS = 8;
    static constexpr int64_t MAKE_MAX = 999999;
    static constexpr int SOUND_MADE = 13, SOUND_LEVEL = 11, SOUND_FAILED = ModalFrame::SOUND_FAILED;
    static constexpr const char* HINT = "Pilih resep. Bahan diambil dari ransel.";

    explicit WorkshopRules(Inventory& inv) : inv_(inv) {}

    enum class Field { cat, voc, ench };
    enum class Status { locked, can, short_of };
    struct Row {
        engine::Json recipe;
        std::string name;
        std::string stats;
        std::string right;
        Status status = Status::short_of;
    };
    struct Chip {
        int64_t icon_id = 0;
        std::string count;  // "have/need"
        bool enough = false;
        std::string tier;  // "T%d" of a resource class, else empty
        std::string tooltip;
    };

    // A workshop door's shop record or a station master's record, naming the station by
    // `station`; or a station record itself.
    void open(const engine::Json& door);

    const std::string& kind() const { return kind_; }
    const std::string& title() const { return title_; }
    int tier() const { return tier_; }
    const std::vector<engine::Json>& station_recipes() const { return all_; }

    bool filter_row_shown() const { return all_.size() > FILTER_MIN; }
    const std::vector<std::string>& categories() const { return cats_; }
    // Entry `index` of a filter list; clears the selection and the message.
    void set_filter(Field f, int index);

    bool tier_locked(int t) const;
    bool tier_has_recipes(int t) const;
    // Shows that tier, locked or not; clears the selection and the message.
    void set_tier(int t);
    // The recipes of a tier in their order, through the filters when asked and shown.
    std::vector<engine::Json> tier_recipes(int t, bool filtered) const;

    // Rebuilds the shown list for the current tier, bag and filters.
    void list();
    const std::vector<Row>& rows() const { return rows_; }
    int selected() const { return sel_; }
    // -1 clears; clears the message.
    void select(int index);

    std::string skill_line() const;
    // 0 .. 100.
    double skill_percent() const;
    std::vector<Chip> chips() const;
    std::string info_text() const;
    const std::string& message() const { return message_; }

    // "Buat 1" (1), "Buat 5" (5), "Buat Maks" (0). Returns the sounds to play, in order.
    std::vector<int> make(int64_t amount);

    // The stat text of an item: damage by element, bonuses, heals and its buff.
    static std::string stat_text(int64_t id);

private:
    Inventory& inv_;
    engine::Json station_ = engine::Json::object();
    std::string kind_ = "smith";
    std::string title_ = "Kerajinan";
    std::vector<engine::Json> all_;
    std::vector<std::string> cats_;
    std::string cat_ = "all", voc_;
    int ench_ = 0;
    int tier_ = 1;
    int sel_ = -1;
    std::vector<Row> rows_;
    std::string message_;
};

}  // namespace tavri
