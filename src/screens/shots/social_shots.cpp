/*
 * Draws a social window over the sample character's world without a network. ScriptedServer holds
 * one fixed reply per request name, and the functions below build those replies and the data
 * handed straight to a window. render fills the reply table first, then adds the window to the
 * world's layer, opens it and presses the row, slot or board the picture needs. Half a second of
 * undrawn frames follows before the picture.
 */
#include "screens/shots/social_shots.hpp"

#include <map>

#include "core/data_services.hpp"
#include "core/inventory.hpp"
#include "core/items.hpp"
#include "core/outfit.hpp"
#include "engine/gfx/canvas.hpp"
#include "screens/client_shell.hpp"
#include "screens/hud/hud_frame.hpp"
#include "screens/modal/server_requests.hpp"
#include "screens/shots/shot_steps.hpp"
#include "screens/shots/world_shots.hpp"
#include "screens/social/friends_window.hpp"
#include "screens/social/guild_window.hpp"
#include "screens/social/player_actions.hpp"
#include "screens/social/player_sheet_window.hpp"
#include "screens/social/ranking_window.hpp"
#include "world/world.hpp"

namespace tavri {

using engine::Json;

namespace {

// Answers every request at once from its table, as a server that is always there.
class ScriptedServer : public ServerRequests {
public:
    // Keyed by the request's name. An entry must be there before a window asks for it.
    std::map<std::string, Json> replies;
    bool is_client_online() const override { return true; }
    // The answer is called before request returns, so a caller has its reply on the next line.
    // What was sent with the request is ignored: two requests of the same name get the same reply.
    // A name not in the table is answered with false, an empty text and an empty object.
    void request(const std::string& op, const Json&, Answer answer) override {
        auto it = replies.find(op);
        answer({it != replies.end(), "", it != replies.end() ? it->second : Json::object()});
    }
};

// One row of the guild's member list: name, rank and whether the member is online.
Json member(const char* n, const char* r, bool on) { return Json{{"n", n}, {"r", r}, {"on", on}}; }

// The guild as its owner sees it: "me" carries the viewer's own rank, and the list holds members
// of several ranks, both online and offline.
Json guild_view() {
    return Json{{"price", 1000},
                {"max", 200},
                {"guild",
                 {{"name", "Elang Merah"},
                  {"motd", "Kumpul di gerbang arena tiap Sabtu malam. Bawa ramuan!"},
                  {"me", "owner"},
                  {"members", Json::array({member("Arka", "owner", true), member("Sekar Ayu", "leader", true),
                                           member("Bram", "vice", false), member("dewi2", "member", true),
                                           member("Dewi10", "member", true), member("Raka", "member", false),
                                           member("Putri", "member", false)})}}}};
}

// The first item of each worn slot, for a full sheet.
Json worn_items(int skip) {
    // `skip` is how many matching items to pass over in a slot: 0 takes the first, 1 the second,
    // which gives two fighters different gear. A slot with too few items gets no entry.
    Json equip = Json::object();
    for (const char* slot : {"helmet", "armor", "legs", "weapon", "shield", "amulet", "ring", "cape", "backpack"}) {
        int seen = 0;
        for (const auto& [k, v] : Items::instance().defs().items()) {
            if (!v.is_object() || engine::json_str(v, "slot", "") != slot) continue;
            if (seen++ < skip) continue;
            // The item table is keyed by text, and the reply wants a number. A key that does not
            // begin with a number would make stoll throw.
            equip[slot] = std::stoll(k);
            break;
        }
    }
    // Any outfit but the first also goes without a shield, so one slot of it is empty.
    if (skip) equip.erase("shield");
    return equip;
}

// Builds the sheet together with its kill history. Times are counted back from a fixed moment, so
// the reply is the same on each run.
Json sheet_info() {
    // Must stay equal to the clock given to the sheet window in render, or the ages shown would
    // shift by the difference.
    const int64_t now = 1'767'225'600;  // the shot's clock
    Json look = Outfit::default_data("female", "wizard");
    Json bram = Outfit::default_data("male", "warrior");
    // Makes one history record from killer, victim, age in seconds, fame and place. The first one,
    // 45 seconds old, gets the time 1767225555.
    auto kill = [&](const char* k, const char* v, int64_t ago, int64_t fame, const char* place) {
        // Decides which side gets which fighter's data. When Sekar Ayu kills Bram, the killer's
        // level is 14 and the victim's 22; when Bram is the killer, the two swap, and vocation,
        // gear and look swap with them.
        const bool mine = std::string(k) == "Sekar Ayu";
        return Json{{"t", now - ago}, {"k", k},         {"v", v},          {"place", place},
                    {"kl", mine ? 14 : 22}, {"vl", mine ? 22 : 14}, {"kv", mine ? "wizard" : "warrior"},
                    {"vv", mine ? "warrior" : "wizard"}, {"ke", mine ? worn_items(0) : worn_items(1)},
                    {"ve", mine ? worn_items(1) : worn_items(0)}, {"kk", mine ? look : bram}, {"vk", mine ? bram : look},
                    {"fame", fame}};
    };
    return Json{{"name", "Sekar Ayu"},
                {"look", look},
                {"level", 14},
                {"vocation", "wizard"},
                {"guild", "Elang Merah"},
                {"pvp", true},
                {"equip", worn_items(0)},
                {"pk", 37},
                {"deaths_pvp", 12},
                {"fame", 1200},
                {"history", Json::array({kill("Sekar Ayu", "Bram", 45, 40, "Arena PvP"),
                                         kill("Bram", "Sekar Ayu", 7200, 25, "Lembah Merah"),
                                         kill("sekar ayu", "Raka", 3 * 86400, 1035, "Arena PvP")})}};
}

// Rows are arrays, not objects, so the order of the values matters. The order of the names is the
// order of the places.
Json ranking_reply() {
    const char* names[] = {"Sekar Ayu", "Bram", "Arka", "Dewi", "Raka", "Putri", "Bayu", "Lestari", "Gilang", "Intan",
                           "Joko", "Kirana", "Lintang", "Maya"};
    Json rows = Json::array();
    int i = 0;
    for (const char* n : names) {
        ++i;
        // The values come from the place alone. Place 2 gives a warrior with 60 - 6 = 54 and 34 %
        // 40 = 34; place 14, the last, gives 18 and 238 % 40 = 38.
        rows.push_back(Json::array({i, n, i % 2 ? "wizard" : "warrior", 60 - i * 3, (17 * i) % 40}));
    }
    return Json{{"rows", rows}, {"me", Json::array({3, "Arka", "warrior", 51, 2})}, {"total", 120}};
}

}  // namespace

// The name is checked before anything starts, so an unknown one returns without building a world.
bool SocialShots::render(std::string_view screen, engine::Canvas& canvas) {
    if (screen != "friends" && screen != "guild" && screen != "guild-member" && screen != "sheet" &&
        screen != "sheet-detail" && screen != "ranking")
        return false;
    DataServices::start(false);
    ClientShell shell(canvas.size());
    World* w = WorldShots::enter(shell, WorldShots::sample_character());
    if (!w) return false;
    HudFrame* hud = HudFrame::of(*w);
    if (!hud) return false;
    shots::run_frames(shell, 10 * shots::STEP);

    ScriptedServer server;
    // Names differ in case and some end in numbers, and online friends stand between offline ones,
    // so the list is not handed over in sorted order.
    server.replies["friend"] = Json{{"friends", Json::array({{{"n", "x10"}, {"on", false}},
                                                             {{"n", "Sekar Ayu"}, {"on", true}},
                                                             {{"n", "x2"}, {"on", false}},
                                                             {{"n", "bram"}, {"on", true}},
                                                             {{"n", "Dewi"}, {"on", false}}})}};
    server.replies["guild"] = Json::object();
    server.replies["rank"] = ranking_reply();
    PlayerActions players(*hud, server);
    engine::Control& layer = w->layer();

    if (screen == "friends") {
        auto* win = layer.add<FriendsWindow>(w->windows(), layer, server, players);
        win->open();
        // Asked after the window is open. The reply arrives inside this call, so the frames below
        // already have the list.
        players.ask_friends();
    } else if (screen == "guild" || screen == "guild-member") {
        auto* win = layer.add<GuildWindow>(*w, server, players);
        // Both callbacks are set before open, so the window can use them from its first layout.
        win->own_name = [] { return std::string("Arka"); };
        win->platinum = [] { return int64_t(640); };
        if (screen == "guild") {
            // No "guild" entry but an invitation: this is the page of a player without a guild.
            win->open(Json{{"price", 1000}, {"max", 200}, {"invite", {{"guild", "Elang Merah"}, {"from", "Sekar Ayu"}}}});
        } else {
            win->open(guild_view());
            // The member list has to be there before a row in it can be pressed, so this follows
            // open.
            win->press_member("Bram");
        }
    } else if (screen == "sheet" || screen == "sheet-detail") {
        auto* win = layer.add<PlayerSheetWindow>(w->windows());
        // The same fixed moment as in sheet_info: the newest kill is 45 seconds old whenever the
        // shot is taken.
        win->now = [] { return int64_t(1'767'225'600); };
        PlayerActionList actions;
        for (const char* a : {"Serang (PvP)", "Trade", "Tambah Teman", "Chat Privat", "Statistik"})
            actions.push_back({a, [] {}});
        win->open(sheet_info(), actions);
        if (screen == "sheet") win->press_slot("weapon");
        if (screen == "sheet-detail") win->press_history(0);
    } else {
        auto* win = layer.add<RankingWindow>(w->windows(), server, [] { return std::string("Arka"); });
        win->open();
        // The server looks at the request's name alone, so a board asked for under "rank" shows
        // the same rows as another.
        win->press_board("pvp");
    }
    shots::run_frames(shell, 0.5);
    shell.frame(shots::STEP, &canvas);
    return true;
}

}  // namespace tavri
