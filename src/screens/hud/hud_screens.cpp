/*
 * Fills the table of screens in one pass, passing one shared server-request object to the screens
 * that ask the server for something, and then connects screens, network signals and town figures.
 * A walk onto a door arrives at open_door, which closes the bag and opens the screen door_screen
 * picks; that screen's closed signal later steps the player off the door. The talk with a station
 * master takes a side path: it opens the workshop itself and sets workshop_from_talk_, so that
 * closing the workshop resumes the talk instead of moving the player.
 */
#include "screens/hud/hud_screens.hpp"

#include "core/inventory.hpp"
#include "net/net.hpp"
#include "screens/hud/hud_frame.hpp"
#include "screens/hud/minimap_panel.hpp"
#include "screens/hud/skill_slots.hpp"
#include "screens/modal/item_shop.hpp"
#include "screens/modal/modal_door.hpp"
#include "screens/modal/net_server_requests.hpp"
#include "screens/modal/npc_dialog.hpp"
#include "screens/modal/premium_shop.hpp"
#include "screens/modal/skill_trainer_window.hpp"
#include "screens/modal/skin_shop.hpp"
#include "screens/modal/warehouse_window.hpp"
#include "screens/modal/workshop_window.hpp"
#include "screens/overlay/char_info.hpp"
#include "screens/overlay/in_game_menu.hpp"
#include "screens/overlay/inventory_ui.hpp"
#include "screens/overlay/market_ui.hpp"
#include "screens/overlay/quest_window_screen.hpp"
#include "screens/overlay/trade_ui.hpp"
#include "screens/social/player_actions.hpp"
#include "screens/social/social_screens.hpp"
#include "world/player_movement.hpp"
#include "world/town_figures.hpp"

namespace tavri {

// The frame's world, inventory, layer and skill buttons must be ready before this runs, because
// build reads them at once.
HudScreens::HudScreens(HudFrame& frame) : frame_(frame) { build(); }

// Defined here rather than in the header, where PlayerActions and ServerRequests are only
// declared: a unique_ptr needs the full type to delete it.
HudScreens::~HudScreens() = default;

// The order counts: server_ comes first because later constructors take a reference to it, and
// players_ comes before the guild and friends screens that are handed *players_. The connections
// follow once the screens they dereference exist.
void HudScreens::build() {
    HudFrame& f = frame_;
    OnlineSession& session = f.world.session();
    server_ = std::make_unique<NetServerRequests>(session);
    ServerRequests& server = *server_;
    players_ = std::make_unique<PlayerActions>(f, server);
    // Name and platinum are passed as functions, so the guild screen reads the value of the moment
    // and not the one at build time; an account without a platinum entry counts as 0.
    guild_ = SocialScreens::guild(
        f.world, server, *players_, [&inv = f.inv] { return inv.char_name; },
        [&session] { return engine::json_int(session.account, "platinum", 0); });
    player_sheet_ = SocialScreens::sheet(f.world);
    friends_ = SocialScreens::friends(f.world, server, *players_);
    ranking_ = SocialScreens::ranking(f.world, server, [&inv = f.inv] { return inv.char_name; });
    players_->ask_friends();
    quests_ = std::make_unique<QuestWindowScreen>(
        f.world, f.inv, *f.layer().add<QuestWindow>(f.inv, server));
    character_ = std::make_unique<CharInfo>(f, *f.layer().add<CharInfoWindow>(f.inv));
    minimap_ = std::make_unique<MinimapPanel>(*f.layer().add<MiniMap>(f.world));
    premium_shop_ = std::make_unique<PremiumShop>(
        *f.layer().add<PremiumShopWindow>(f.world.windows(), server));
    skills_ = std::make_unique<SkillSlots>(f.world, f.inv, f.skill_buttons);
    // ModalDoor is given the call that opens its window. The warehouse ignores the door's record,
    // while the skill trainer and the workshop pass it on.
    warehouse_ = std::make_unique<ModalDoor<WarehouseScreen, WarehouseWindow>>(
        f.world, *f.layer().add<WarehouseWindow>(f.world.windows(), f.inv, server),
        [](WarehouseWindow& w, const engine::Json&) { w.open(); });
    // The overlay windows stand in the world's own layer, over the head-up display.
    auto* trade = f.world.layer().add<TradeWindow>(f.world, f.inv, server);
    trade_ = std::make_unique<TradeUI>(*trade);
    market_ = std::make_unique<MarketUI>(
        *f.world.layer().add<MarketWindow>(f.world, f.inv, server));
    shop_ = std::make_unique<ItemShop>(f.world, *f.layer().add<ShopWindow>(f.world.windows(), f.inv));
    skill_trainer_ = std::make_unique<ModalDoor<SkillTrainerScreen, SkillTrainerWindow>>(
        f.world, *f.layer().add<SkillTrainerWindow>(f.world.windows(), f.inv),
        [](SkillTrainerWindow& w, const engine::Json& door) { w.open(door); });
    workshop_ = std::make_unique<ModalDoor<WorkshopScreen, WorkshopWindow>>(
        f.world, *f.layer().add<WorkshopWindow>(f.world.windows(), f.inv),
        [](WorkshopWindow& w, const engine::Json& door) { w.open(door); });
    // Kept as the concrete NpcDialog while it is wired, since station() is not part of
    // NpcDialogScreen. Moving the unique_ptr into npc_dialog_ later does not move the object, so
    // the raw pointer in the lambda stays good.
    auto talk = std::make_unique<NpcDialog>(f.world, *f.layer().add<NpcDialogWindow>(f.world.windows(), f.inv));
    // A station master's "craft" opens that station's workshop; its closing brings the talk back.
    talk->action_requested.connect(f, [this, t = talk.get()](const std::string& action) {
        if (action != "craft") return;
        const engine::Json station = t->station();
        // An empty record leaves the flag alone, so a later workshop door is not mistaken for one
        // opened by a talk.
        if (station.empty()) return;
        // The workshop is opened directly here; open_door would clear this flag again.
        workshop_from_talk_ = true;
        workshop_->open(station);
    });
    npc_dialog_ = std::move(talk);
    skin_shop_ = std::make_unique<SkinShop>(
        f.world, *f.layer().add<SkinShopWindow>(f.world.windows(), f.inv, server));
    net().guild_view.connect(*players_, [p = players_.get()](const engine::Json& v) { p->on_guild_view(v); });
    net().friend_presence.connect(*players_,
                                  [p = players_.get()](const std::string& name, bool on) { p->on_friend_presence(name, on); });
    // The same trade event goes to two listeners, the player actions and the trade window.
    net().trade_event.connect(*players_, [p = players_.get()](const engine::Json& e) { p->on_trade_event(e); });
    net().trade_event.connect(*trade_, [t = trade_.get()](const engine::Json& e) { t->on_event(e); });
    trade->before_open = [p = players_.get()] { p->close_menu(); };
    net().guild_invited.connect(*players_, [p = players_.get()](const std::string& guild, const std::string& by) {
        p->on_guild_invite(guild, by);
    });

    // A door's screen closing steps the player off the door.
    for (World::Door d : {World::Door::warehouse, World::Door::guild_hall, World::Door::spell_shop, World::Door::shop,
                          World::Door::workshop, World::Door::skin_shop})
        door_screen(d).closed.connect(f, [this, d, &w = f.world] {
            // The flag is used up by one closing. The player came by talking and stands on no
            // door, so the talk resumes and step_out is left out.
            if (d == World::Door::workshop && workshop_from_talk_) {
                workshop_from_talk_ = false;
                return npc_dialog_->resume();
            }
            if (d != World::Door::guild_hall) return w.step_out();
            // A guild screen opened from the menu elsewhere leaves the player where it is.
            const engine::Cell at = w.movement().tile_pos;
            // The player moves only when standing on a guild cell with a walkable cell below: at
            // {10, 7} the cell {10, 8} is tested, as y grows downward.
            if (!w.grid().guild_cells.contains(at) || !w.is_walkable({at.x, at.y + 1})) return;
            w.step_out();
            w.send_pos();
        });
    skin_shop_->look_changed.connect(f, [&w = f.world](const engine::Json& look) { w.on_look_changed(look); });
    wire_figures();
}

// Meant to run once, at the end of build: quests_ must exist for the connect at the bottom, and a
// second call would add that connection again while the hooks are merely replaced.
void HudScreens::wire_figures() {
    TownFigures::Hooks& h = frame_.world.figures().hooks;
    h.open_talk = [this](const engine::Json& npc, const std::string& kind) { npc_dialog_->open(npc, kind); };
    // Returns true only if this call opened the market; an open one is left as it is.
    h.open_market = [this] {
        if (market_->is_open()) return false;
        market_->open();
        return true;
    };
    h.open_giver = [this](const std::string& name, const engine::Json& npc) { quests_->show_giver(name, npc); };
    h.hide_panels = [this] {
        hide_bag();
        if (InGameMenu* m = frame_.menu_parts.menu; m && m->is_open()) m->close();
    };
    quests_->changed.connect(frame_, [&w = frame_.world] { w.figures().refresh_signs(); });
}

// The returned reference belongs to the table and needs build to have made the screen. There is no
// default label, which lets a compiler warn when a new door is not listed; a value outside the
// cases gets the shop.
DoorScreen& HudScreens::door_screen(World::Door d) {
    switch (d) {
    case World::Door::warehouse: return *warehouse_;
    case World::Door::guild_hall: return *guild_;
    case World::Door::spell_shop: return *skill_trainer_;
    case World::Door::shop: return *shop_;
    case World::Door::workshop: return *workshop_;
    case World::Door::skin_shop: return *skin_shop_;
    }
    return *shop_;
}

void HudScreens::open_door(World::Door d, const engine::Json& record) {
    // Arriving by a door drops any mark of an earlier talk, otherwise closing this workshop would
    // bring back the talk instead of stepping off the door.
    if (d == World::Door::workshop) workshop_from_talk_ = false;
    hide_bag();
    door_screen(d).open(record);
}

// The frame may have no bag window, hence the null test.
void HudScreens::hide_bag() {
    if (InventoryUI* bag = frame_.bag_window(); bag && bag->is_open()) bag->close();
}

// Passes the size on to just these three screens; another screen that overrides layout has to be
// added to the list. The casts give the list one common element type.
void HudScreens::layout(const LandscapeGeometry& g, engine::Vec2 vs) {
    for (HudScreen* s : {static_cast<HudScreen*>(quests_.get()), static_cast<HudScreen*>(character_.get()),
                         static_cast<HudScreen*>(minimap_.get())})
        s->layout(g, vs);
}

}  // namespace tavri
