#pragma once
// The quest-log box's rules: its short list of the active quests ("√ " ready to hand in,
// "• " not yet), and its slide over the bag grid. Whether the box is slid in is kept for
// the program's run, across every head-up display; a new display starts slid in and moves
// to that state at 4.5 per second with a quadratic ease in and out, so a second tap turns
// the box back from wherever it is. Plain state; the landscape display draws it.
#include <string>
#include <vector>

namespace tavri {

class Inventory;

class QuestLogBoxRules {
public:
    static constexpr double SPEED = 4.5;
    static constexpr double HIDDEN_BELOW = 0.005;
    static constexpr const char* TITLE = "[ Log Quest ]";
    static constexpr const char* NONE = "Tidak ada quest aktif.";

    struct Entry {
        std::string name;  // the quest's name, or its identifier when it has none
        bool ready = false;
    };
    static std::string text(const std::vector<Entry>& quests);
    // The active quests of the character, in their order.
    static std::vector<Entry> active(const Inventory& inv);

    // Shared by every display for the program's run; false at start.
    static bool open();
    static void set_open(bool on);
    static void toggle_open() { set_open(!open()); }

    // Slides on toward the shared state.
    void step(double dt);
    // Stands at the shared state at once, as a display at rest shows it.
    void settle() { f_ = open() ? 1 : 0; }
    double fraction() const { return f_; }
    double eased() const;
    // The box's x inside its clipping area when sliding over `distance`.
    float box_x(float distance) const { return float((1 - eased()) * distance); }
    bool box_hidden() const { return f_ <= HIDDEN_BELOW; }
    // Rotation of the quest tab's arrow in degrees.
    static float arrow_degrees(bool open) { return open ? -90.f : 90.f; }

private:
    double f_ = 1;
};

}  // namespace tavri
