#pragma once
// The NPC talk as the screen table knows it: the dialogue window, answered by the world's
// activities (the rent keeper's leases, the station master's repairs) before any action
// leaves the window. It holds the window by its liveness token, so an opening that comes
// after the window was freed does nothing.
#include <memory>
#include <string>

#include "screens/hud/hud_screens.hpp"
#include "screens/modal/npc_dialog_window.hpp"

namespace tavri {

class NpcDialog : public NpcDialogScreen {
public:
    NpcDialog(World& world, NpcDialogWindow& window);

    bool is_open() const override;
    void close() override;
    void open(const engine::Json& npc, const std::string& kind) override;
    void resume() override;

    // The station of the open talk's kind, with "station" set to its id, for its workshop;
    // an empty object when the kind names no station.
    engine::Json station() const;
    // The activities' answer to an action, or an empty object.
    static engine::Json answer(World& world, const std::string& action);

private:
    NpcDialogWindow* window() const { return life_.expired() ? nullptr : window_; }

    World& world_;
    NpcDialogWindow* window_;
    std::weak_ptr<int> life_;
};

}  // namespace tavri
