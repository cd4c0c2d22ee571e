#pragma once
// The screens the world opens beyond the head-up frame's own pieces, one narrow interface
// each, so the class that fills a screen only has to implement its interface and take
// its place in the table (HudScreens::build). The table also wires the doors of the map to their screens: a
// door's screen opens, and when it closes the player steps one cell down, off the door.
#include <memory>
#include <string>

#include "engine/core/connection_owner.hpp"
#include "engine/core/json.hpp"
#include "engine/core/signal.hpp"
#include "screens/hud/landscape_geometry.hpp"
#include "screens/social/player_action.hpp"
#include "world/world.hpp"

namespace tavri {

class HudFrame;
class PlayerActions;

// What every screen of the table answers.
class HudScreen : public engine::ConnectionOwner {
public:
    virtual ~HudScreen() = default;
    virtual bool is_open() const = 0;
    virtual void close() = 0;
    // Its place for the current head-up size (the windows inside the head-up layer).
    virtual void layout(const LandscapeGeometry&, engine::Vec2 /*vs*/) {}
    engine::Signal<> closed;
};

class QuestScreen : public HudScreen {
public:
    // The quest log; closes the window when it is shown.
    virtual void toggle() = 0;
    // A quest giver's page: the giver's name ("NPC" when it has none) and its record of
    // Quests::npcs(). The page holds the world's input until it is closed.
    virtual void show_giver(const std::string& name, const engine::Json& npc) = 0;
    // Draws the shown page again from the quest state (after a kill).
    virtual void refresh() = 0;
    // A quest was accepted, paused, resumed or handed in.
    engine::Signal<> changed;
};
class CharacterScreen : public HudScreen {
public:
    virtual void toggle() = 0;
};
class MinimapScreen : public HudScreen {
public:
    virtual void toggle() = 0;
    // The map's place in interface units while it is open; empty when closed.
    virtual engine::Rect shown_rect() const = 0;
};
class PremiumShopScreen : public HudScreen {
public:
    virtual void toggle() = 0;
};
class SkillButtons : public HudScreen {
public:
    // The skill of a slot ("attack", "defense") is used.
    virtual void use(const std::string& slot) = 0;
};
// The screens a door of the map opens, given the door's record.
class DoorScreen : public HudScreen {
public:
    virtual void open(const engine::Json& door) = 0;
};
class WarehouseScreen : public DoorScreen {};
class GuildScreen : public DoorScreen {};
class ItemShopScreen : public DoorScreen {};
class SkillTrainerScreen : public DoorScreen {};
// Opened by a workshop door, or by a station master's talk with the station's record
// carrying "station" (its id).
class WorkshopScreen : public DoorScreen {};
class SkinShopScreen : public DoorScreen {
public:
    engine::Signal<const engine::Json&> look_changed;
};
// Another player's sheet: the record the server sent and what the player may do to them.
class PlayerSheetScreen : public HudScreen {
public:
    virtual void open(const engine::Json& info, PlayerActionList actions) = 0;
};
// The face-to-face trade: the server's events open, update and close it.
class TradeScreen : public HudScreen {
public:
    // One trade event of the server other than an invitation.
    virtual void on_event(const engine::Json& event) = 0;
};
// Screens of the dedicated server's shared lists.
class ListScreen : public HudScreen {
public:
    virtual void open() = 0;
};
class FriendsScreen : public ListScreen {};
class RankingScreen : public ListScreen {};
class MarketScreen : public ListScreen {};
// The talk with a station master or the rent keeper. The table answers its actions: the
// rent keeper's and the repairs at once, "craft" by the workshop of the station named by
// the kind (whose closing brings the talk back).
class NpcDialogScreen : public HudScreen {
public:
    // The NPC record ({name, short, look, dialog}) and its kind (the station's id, or the
    // rent keeper's id); an open talk starts anew.
    virtual void open(const engine::Json& npc, const std::string& kind) = 0;
    // Shows the talk again, at its "after" node, once another screen is done.
    virtual void resume() = 0;
    // An action nothing answered that is not "close": the window hid itself for it.
    engine::Signal<const std::string&> action_requested;
};

class ServerRequests;

class HudScreens {
public:
    explicit HudScreens(HudFrame& frame);
    ~HudScreens();

    QuestScreen& quests() { return *quests_; }
    CharacterScreen& character() { return *character_; }
    MinimapScreen& minimap() { return *minimap_; }
    PremiumShopScreen& premium_shop() { return *premium_shop_; }
    SkillButtons& skills() { return *skills_; }
    WarehouseScreen& warehouse() { return *warehouse_; }
    GuildScreen& guild() { return *guild_; }
    PlayerSheetScreen& player_sheet() { return *player_sheet_; }
    FriendsScreen& friends() { return *friends_; }
    RankingScreen& ranking() { return *ranking_; }
    TradeScreen& trade() { return *trade_; }
    MarketScreen& market() { return *market_; }
    ItemShopScreen& shop() { return *shop_; }
    SkillTrainerScreen& skill_trainer() { return *skill_trainer_; }
    WorkshopScreen& workshop() { return *workshop_; }
    NpcDialogScreen& npc_dialog() { return *npc_dialog_; }
    SkinShopScreen& skin_shop() { return *skin_shop_; }
    // Taps on other players, their menu and the social requests.
    PlayerActions& players() { return *players_; }

    // A walk ended on a door: its screen opens.
    void open_door(World::Door door, const engine::Json& record);
    DoorScreen& door_screen(World::Door door);
    void layout(const LandscapeGeometry& g, engine::Vec2 vs);
    // Screens over the player close the bag window first.
    void hide_bag();
    // The town's figures open the talk, the market and a quest giver's page.
    void wire_figures();

private:
    void build();

    HudFrame& frame_;
    // Before the screens that ask through it, so it outlasts them.
    std::unique_ptr<ServerRequests> server_;
    std::unique_ptr<QuestScreen> quests_;
    std::unique_ptr<CharacterScreen> character_;
    std::unique_ptr<MinimapScreen> minimap_;
    std::unique_ptr<PremiumShopScreen> premium_shop_;
    std::unique_ptr<SkillButtons> skills_;
    std::unique_ptr<WarehouseScreen> warehouse_;
    std::unique_ptr<GuildScreen> guild_;
    std::unique_ptr<PlayerSheetScreen> player_sheet_;
    std::unique_ptr<FriendsScreen> friends_;
    std::unique_ptr<RankingScreen> ranking_;
    std::unique_ptr<TradeScreen> trade_;
    std::unique_ptr<MarketScreen> market_;
    std::unique_ptr<ItemShopScreen> shop_;
    std::unique_ptr<SkillTrainerScreen> skill_trainer_;
    std::unique_ptr<WorkshopScreen> workshop_;
    std::unique_ptr<NpcDialogScreen> npc_dialog_;
    std::unique_ptr<SkinShopScreen> skin_shop_;
    std::unique_ptr<PlayerActions> players_;
    // The workshop open now was opened by a station master's talk.
    bool workshop_from_talk_ = false;
};

}  // namespace tavri
