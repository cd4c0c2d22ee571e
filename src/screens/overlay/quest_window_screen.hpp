#pragma once
// The quest window as the screen table knows it: the quest key opens the log, a quest
// giver its own page (with the opening sound, the bag put away), the window's close button
// and Escape close it with the closing sound, and a change of the character redraws it
// while it is shown. It holds the window by its liveness token.
#include <memory>
#include <string>

#include "screens/hud/hud_screens.hpp"
#include "screens/overlay/quest_window.hpp"

namespace tavri {

class QuestWindowScreen : public QuestScreen {
public:
    static constexpr int SOUND_OPEN = 1, SOUND_CLOSE = 2;
    static constexpr float TOP = 50;

    QuestWindowScreen(World& world, Inventory& inv, QuestWindow& window);

    bool is_open() const override;
    void close() override;
    void toggle() override;
    void show_giver(const std::string& name, const engine::Json& npc) override;
    void refresh() override;
    void layout(const LandscapeGeometry& g, engine::Vec2 vs) override;

private:
    QuestWindow* window() const { return life_.expired() ? nullptr : window_; }

    World& world_;
    QuestWindow* window_;
    std::weak_ptr<int> life_;
};

}  // namespace tavri
