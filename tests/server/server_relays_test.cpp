// The dedicated server's relays with the real core behind the real transport: players
// log in, enter the world and hear each other's positions, chat, private and guild
// lines through the checks and the tick's batches.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>

#include "engine/core/files.hpp"
#include "engine/core/json.hpp"
#include "engine/core/paths.hpp"
#include "engine/ui/rich_text.hpp"
#include "net/net.hpp"
#include "server/net_server_link.hpp"
#include "server/server_core.hpp"
#include "server_fixture.hpp"
#include "support/pump.hpp"

namespace tavri::test {
namespace {

// The real core, recording what reaches server combat.
struct RecordingCore : ServerCore {
    using ServerCore::ServerCore;
    std::vector<std::pair<int, size_t>> hits;  // peer, splash entries
    std::vector<std::string> skills;
    void player_hit(int peer, int64_t, double, const Json& splash) override { hits.emplace_back(peer, splash.size()); }
    void use_skill(int, std::string_view sid) override { skills.emplace_back(sid); }
};

// One player with everything its client heard.
struct Player {
    std::string user, name;
    Net net;
    bool logged = false, played = false, entered = false;
    std::vector<std::vector<std::string>> channel;     // ch, from_name, text, to_name
    std::vector<std::pair<int, std::string>> chat;     // from_id, text
    std::vector<Tile> corrections;
    std::map<int, Tile> seen;                           // peer -> last position heard
    std::vector<Json> loot;
    std::vector<std::pair<int, Json>> upserts;  // peer -> its record, each time it was told
    int batches_heard = 0;
    std::set<int> roster, records, left;  // ids in its roster, whose record it was sent, that left
    std::set<int> shown_unknown;          // ids it heard a position of before it knew them
    std::map<int, Json> roster_records;   // peer -> its record as the roster gave it

    Player(std::string u, std::string n) : user(std::move(u)), name(std::move(n)) {
        net.online_result.connect([this](bool ok, std::string) { logged = ok; });
        net.session().play_result.connect([this](bool ok, std::string) { played = ok; });
        net.roster.connect([this](Json r) {
            entered = true;
            for (auto it = r.begin(); it != r.end(); ++it) {
                roster.insert(std::stoi(it.key()));
                roster_records[std::stoi(it.key())] = it.value();
            }
        });
        net.peer_upsert.connect([this](int id, Json) { records.insert(id); });
        net.peer_left.connect([this](int id) { left.insert(id); });
        net.chat_channel.connect([this](std::string ch, std::string from, std::string text, std::string to) {
            channel.push_back({ch, from, text, to});
        });
        net.chat_received.connect([this](int id, std::string, std::string text) { chat.emplace_back(id, text); });
        net.corrected.connect([this](Tile t) { corrections.push_back(t); });
        net.peer_pos.connect([this](int id, Tile t, std::string, bool) {
            seen[id] = t;
            if (!knows(id)) shown_unknown.insert(id);
        });
        net.loot_changed.connect([this](Tile t, Json items) { loot.push_back(Json::array({Json::array({t.x, t.y}), items})); });
        net.peer_upsert.connect([this](int id, Json info) { upserts.emplace_back(id, std::move(info)); });
    }
    // How often `id`'s record with `key` = `value` was told.
    int told(int id, const char* key, const Json& value) const {
        int n = 0;
        for (const auto& [who, info] : upserts) n += who == id && info.value(key, Json()) == value;
        return n;
    }
    bool knows(int id) const { return roster.contains(id) || records.contains(id); }
    bool heard(const std::string& ch, const std::string& text) const {
        for (const auto& c : channel)
            if (c[0] == ch && c[2] == text) return true;
        return false;
    }
};

class ServerRelaysTest : public LoopbackFolderTest {
protected:
    Net server;
    RecordingCore* core = nullptr;
    std::vector<std::unique_ptr<Player>> players;

    void SetUp() override {
        LoopbackFolderTest::SetUp();
        server.set_server_factory([this](Net& net, const Json& cfg) -> std::unique_ptr<ServerHandler> {
            auto c = std::make_unique<RecordingCore>(std::make_unique<NetServerLink>(net), cfg);
            core = c.get();
            return c;
        });
        start();
        pin_server_cert();
    }
    void start() { ASSERT_EQ(server.start_server(test_config(Json{{"port", 0}, {"max_players", 8}})), Net::Error::ok); }
    // Everyone leaves and the server starts again, with `guilds` as its guild file.
    void restart_with(const std::string& guilds) {
        for (auto& p : players) p->net.stop();
        players.clear();
        server.stop();
        engine::write_atomic(engine::user_path("server/guilds.json"), guilds);
        start();
    }
    void TearDown() override {
        for (auto& p : players) p->net.stop();
        server.stop();
        LoopbackFolderTest::TearDown();
    }

    bool run(const std::function<bool()>& done, double seconds = 10.0) {
        std::vector<std::function<void(double)>> steps{[this](double dt) { server.poll(dt); }};
        for (auto& p : players) steps.push_back([&p](double dt) { p->net.poll(dt); });
        return test::pump(steps, done, seconds);
    }
    // Lets the server run a few ticks so queued news goes out.
    void settle(double seconds = 0.35) { run([] { return false; }, seconds); }

    // A player logged in with its character chosen; in the world when `enter`.
    // `fresh`: the account and the character are made first.
    Player& join(const std::string& user, const std::string& name, bool enter = true, bool fresh = true) {
        players.push_back(std::make_unique<Player>(user, name));
        Player& p = *players.back();
        p.net.connect_online("127.0.0.1", server.hosted_port, user, "geheim123", fresh);
        EXPECT_TRUE(run([&] { return p.logged; }));
        if (fresh) {
            bool listed = false;
            engine::Connection c = p.net.session().chars_changed.connect([&](Json) { listed = true; });
            p.net.send_to_authority("_srv_char_create", Json::array({name, Json::object()}));
            EXPECT_TRUE(run([&] { return listed; }));
            c.disconnect();
        }
        p.net.send_to_authority("_srv_play", Json::array({name}));
        EXPECT_TRUE(run([&] { return p.played; }));
        if (enter) {
            p.net.enter_world();
            EXPECT_TRUE(run([&] { return p.entered; }));
        }
        return p;
    }
    int id_of(const Player& p) const { return core->online_char(p.name); }
};

TEST_F(ServerRelaysTest, PlayersSeeEachOthersStepsThroughTheBatches) {
    Player& ann = join("ann", "Ann");
    Player& bob = join("bob", "Bob");
    // Before entering, a position is ignored and not corrected.
    Player& cia = join("cia", "Cia", false);
    cia.net.send_to_authority("_srv_pos", Json::array({Json::array({3, 3}), "down", false}));
    ann.net.send_pos({10, 10}, "right", false);
    bob.net.send_pos({14, 10}, "left", false);
    ASSERT_TRUE(run([&] { return ann.seen.contains(id_of(bob)) && bob.seen.contains(id_of(ann)); }));
    ann.net.send_pos({11, 10}, "right", true);
    ASSERT_TRUE(run([&] { return bob.seen[id_of(ann)] == Tile{11, 10}; }));
    EXPECT_EQ(server.players.at(id_of(ann))["tile"], Json::array({11, 10}));
    EXPECT_TRUE(cia.corrections.empty());
    EXPECT_EQ(server.players.size(), 2u);  // Cia never entered
    EXPECT_GT(server.perf().rpcs, 0);
    EXPECT_GT(server.perf().pos_us, 0.0);
}

// Who comes into sight is told where the other stands now: the server keeps each
// player's place as it walks, and forgets it when the player leaves.
TEST_F(ServerRelaysTest, ANewcomerSeesOthersWhereTheyLastSteppedAndNotOnceGone) {
    Player& ann = join("ann", "Ann");
    ann.net.send_pos({10, 10}, "right", false);
    settle();
    ann.net.send_pos({11, 10}, "right", true);
    settle();
    Player& bob = join("bob", "Bob");
    bob.net.send_pos({14, 10}, "left", false);
    ASSERT_TRUE(run([&] { return bob.seen.contains(id_of(ann)); }));
    EXPECT_EQ(bob.seen[id_of(ann)], (Tile{11, 10}));

    const int ann_id = id_of(ann);
    ann.net.stop();
    ASSERT_TRUE(run([&] { return server.players.size() == 1; }));
    Player& cia = join("cia", "Cia");
    cia.net.send_pos({12, 10}, "down", false);
    ASSERT_TRUE(run([&] { return cia.seen.contains(id_of(bob)); }));
    settle();
    EXPECT_FALSE(cia.seen.contains(ann_id));
}

// A newcomer's roster names its friends in the world; everyone else is made known as they
// come into each other's sight, each record ahead of the positions that show it, and a
// player's leaving reaches only those who were told of it.
TEST_F(ServerRelaysTest, RecordsReachThoseWhoComeIntoSightAndTheLeavingOnlyThem) {
    Player& ann = join("ann", "Ann");
    ann.net.send_pos({10, 10}, "right", false);
    settle();
    // Dio lists Ann as a friend and stands far away, in no ring of the others.
    Player& dio = join("dio", "Dio", false);
    bool added = false;
    dio.net.session().request("friend", Json{{"op", "add"}, {"name", "Ann"}}, [&](bool ok, const std::string&, const Json&) { added = ok; });
    ASSERT_TRUE(run([&] { return added; }));
    dio.net.enter_world();
    ASSERT_TRUE(run([&] { return dio.entered; }));
    EXPECT_EQ(dio.roster, std::set<int>{id_of(ann)}) << "a friend in the world, however far";
    dio.net.send_pos({150, 150}, "down", false);

    Player& bob = join("bob", "Bob");
    EXPECT_TRUE(bob.roster.empty()) << "nobody is in sight before the first step";
    bob.net.send_pos({14, 10}, "left", false);
    ASSERT_TRUE(run([&] { return bob.seen.contains(id_of(ann)) && ann.seen.contains(id_of(bob)); }));
    EXPECT_TRUE(bob.records.contains(id_of(ann)));
    EXPECT_TRUE(ann.records.contains(id_of(bob)));
    EXPECT_FALSE(bob.shown_unknown.contains(id_of(ann))) << "the record comes ahead of the position";
    EXPECT_FALSE(ann.shown_unknown.contains(id_of(bob)));
    settle();
    EXPECT_FALSE(dio.knows(id_of(bob)) || bob.knows(id_of(dio)) || ann.knows(id_of(dio)));

    // Ann's leaving reaches the one that saw her and the friend told of her at entering.
    const int ann_id = id_of(ann), bob_id = id_of(bob);
    ann.net.stop();
    ASSERT_TRUE(run([&] { return bob.left.contains(ann_id) && dio.left.contains(ann_id); }));
    // Bob's, only those told of him: not Dio.
    bob.net.stop();
    ASSERT_TRUE(run([&] { return server.players.size() == 1; }));
    settle();
    EXPECT_FALSE(dio.left.contains(bob_id));
}

TEST_F(ServerRelaysTest, ALookChangeReachesThoseInSightAtOnceAndTheOthersWhenTheyComeNear) {
    Player& ann = join("ann", "Ann");
    Player& bob = join("bob", "Bob");
    Player& cia = join("cia", "Cia");
    ann.net.send_pos({10, 10}, "down", false);
    bob.net.send_pos({14, 10}, "down", false);
    cia.net.send_pos({26, 10}, "down", false);  // at the edge of Ann's sight
    const int id = id_of(ann);
    ASSERT_TRUE(run([&] { return bob.knows(id) && cia.knows(id); }));
    // Cia steps out of sight: she holds Ann's record, but Ann's change is no news to her.
    cia.net.send_pos({27, 10}, "right", true);
    settle();
    ann.net.set_info(Json{{"name", "Ann"}, {"hair", 7}});
    ASSERT_TRUE(run([&] { return bob.told(id, "hair", 7) == 1; }));
    settle();
    EXPECT_EQ(cia.told(id, "hair", 7), 0) << "nobody out of sight hears of it";
    cia.net.send_pos({26, 10}, "left", true);
    ASSERT_TRUE(run([&] { return cia.told(id, "hair", 7) == 1; })) << "told on coming back into sight";
    cia.net.send_pos({27, 10}, "right", true);
    settle();
    cia.net.send_pos({26, 10}, "left", true);
    settle();
    EXPECT_EQ(cia.told(id, "hair", 7), 1) << "and only once";
    EXPECT_EQ(bob.told(id, "hair", 7), 1);
}

// A record is packed once and its bytes shared until it changes: whoever is told of it
// later, in a roster or on coming into sight, gets it as it stands then, after steps and
// a look change, never as it was when first packed.
TEST_F(ServerRelaysTest, ARecordToldLaterIsTheRecordAsItStandsThen) {
    server.stop();  // five accounts from one address
    ASSERT_EQ(server.start_server(test_config(Json{{"port", 0}, {"max_players", 8}, {"register_per_ip_per_hour", 5}})),
              Net::Error::ok);
    Player& ann = join("ann", "Ann");
    const int id = id_of(ann);
    ann.net.send_pos({10, 10}, "right", false);
    Player& bob = join("bob", "Bob");
    bob.net.send_pos({14, 10}, "left", false);
    ASSERT_TRUE(run([&] { return bob.records.contains(id); }));
    auto last_told = [id](const Player& p) {
        Json last;
        for (const auto& [who, info] : p.upserts)
            if (who == id) last = info;
        return last;
    };
    auto befriend_and_enter = [&](Player& p) {
        bool added = false;
        p.net.session().request("friend", Json{{"op", "add"}, {"name", "Ann"}},
                                [&](bool ok, const std::string&, const Json&) { added = ok; });
        ASSERT_TRUE(run([&] { return added; }));
        p.net.enter_world();
        ASSERT_TRUE(run([&] { return p.entered; }));
    };

    ann.net.set_info(Json{{"name", "Ann"}, {"hair", 7}});
    ASSERT_TRUE(run([&] { return bob.told(id, "hair", 7) == 1; }, 3));
    EXPECT_EQ(last_told(bob), server.players.at(id));
    ann.net.send_pos({11, 10}, "down", true);
    Player& cia = join("cia", "Cia");
    cia.net.send_pos({15, 10}, "left", false);
    ASSERT_TRUE(run([&] { return cia.records.contains(id); }));
    EXPECT_EQ(last_told(cia), server.players.at(id)) << "told on coming into sight";
    EXPECT_EQ(last_told(cia)["tile"], Json::array({11, 10}));

    Player& dio = join("dio", "Dio", false);
    befriend_and_enter(dio);
    EXPECT_EQ(dio.roster_records.at(id), server.players.at(id)) << "in a roster";
    ann.net.send_pos({12, 10}, "left", true);
    ASSERT_TRUE(run([&] { return server.players.at(id)["tile"] == Json::array({12, 10}); }));
    Player& eve = join("eve", "Eve", false);
    befriend_and_enter(eve);
    EXPECT_EQ(eve.roster_records.at(id)["tile"], Json::array({12, 10})) << "a step after the last packing";
    EXPECT_EQ(eve.roster_records.at(id), server.players.at(id));
}

TEST_F(ServerRelaysTest, ALagRefusalCorrectsWithoutACheatLine) {
    Player& ann = join("ann", "Ann");
    ann.net.send_pos({10, 10}, "down", false);  // the first report sets the place
    ann.net.send_pos({10, 18}, "down", false);  // 8 tiles in one report: lag
    ASSERT_TRUE(run([&] { return !ann.corrections.empty(); }));
    EXPECT_EQ(ann.corrections[0], (Tile{10, 10}));
    EXPECT_EQ(server.players.at(id_of(ann))["tile"], Json::array({10, 10}));
    const std::string log = engine::read_text(core->cheat_log_path()).value_or("");
    EXPECT_EQ(log.find("GERAK DITOLAK"), std::string::npos) << log;
}

TEST_F(ServerRelaysTest, PrivateMessagesFindTheirPlayerByNameAndAnswerMistakes) {
    Player& ann = join("ann", "Ann");
    Player& bob = join("bob", "Bob");
    ann.net.send_private(" bOb ", "halo [b]Bob[/b]");
    ASSERT_TRUE(run([&] { return bob.heard("pm", "halo [lb]b]Bob[lb]/b]"); }));
    EXPECT_EQ(bob.channel.back(), (std::vector<std::string>{"pm", "Ann", "halo [lb]b]Bob[lb]/b]", "Bob"}));
    ASSERT_TRUE(run([&] { return ann.heard("pm_out", "halo [lb]b]Bob[lb]/b]"); }));
    EXPECT_EQ(ann.channel.back()[3], "Bob");

    ann.net.send_private("ANN", "diri sendiri");
    ann.net.send_private("[Zed]", "siapa");
    ASSERT_TRUE(run([&] { return ann.channel.size() >= 3; }));
    EXPECT_TRUE(ann.heard("sys", "Tidak bisa mengirim pesan ke diri sendiri."));
    ASSERT_TRUE(run([&] { return ann.heard("sys", "Pemain \"[lb]Zed]\" tidak sedang online."); }));
}

// A line of markup brackets is cut to the limit before it is escaped, so it arrives whole:
// every bracket escaped, none cut in half, no more than the limit shown.
TEST_F(ServerRelaysTest, ABracketHeavyChatLineArrivesWellFormed) {
    Player& ann = join("ann", "Ann");
    Player& bob = join("bob", "Bob");
    for (const std::string& typed : {std::string(300, '['), "a" + std::string(299, '[')}) {
        ann.net.send_chat(typed);
        ASSERT_TRUE(run([&] { return !bob.chat.empty(); }));
        const std::string line = bob.chat.back().second;
        EXPECT_EQ(line, engine::RichText::escape(typed.substr(0, 160)));
        EXPECT_EQ(engine::RichText::unescape(line), typed.substr(0, 160));
        bob.chat.clear();
    }
}

TEST_F(ServerRelaysTest, PublicChatSkipsItsSenderAndGuildChatComesBack) {
    join("ann", "Ann", false);
    join("bob", "Bob", false);
    join("cia", "Cia", false);
    // Ann and Bob share a guild; Cia has none.
    restart_with(R"({"next": 2, "guilds": {"1": {"name": "Naga", "owner": "Ann",
                    "members": {"Ann": "owner", "Bob": "member"}}}})");
    Player& ann = join("ann", "Ann", true, false);
    Player& bob = join("bob", "Bob", true, false);
    Player& cia = join("cia", "Cia", true, false);
    ann.net.send_chat("  selamat pagi\n semua ");
    ASSERT_TRUE(run([&] { return !bob.chat.empty() && !cia.chat.empty(); }));
    settle();
    EXPECT_EQ(bob.chat, (std::vector<std::pair<int, std::string>>{{id_of(ann), "selamat pagi  semua"}}));
    EXPECT_TRUE(ann.chat.empty());

    ann.net.send_guild_chat("kumpul di gerbang");
    ASSERT_TRUE(run([&] { return ann.heard("guild", "kumpul di gerbang") && bob.heard("guild", "kumpul di gerbang"); }));
    EXPECT_EQ(ann.channel.back()[1], "Ann");
    cia.net.send_guild_chat("boleh ikut?");
    ASSERT_TRUE(run([&] { return cia.heard("sys", "Kamu belum bergabung dengan guild."); }));
    settle();
    EXPECT_FALSE(ann.heard("guild", "boleh ikut?"));
}

TEST_F(ServerRelaysTest, TwoPlayersFoundAGuildOverTheNetworkAndChatInIt) {
    Player& ann = join("ann", "Ann");
    Player& bob = join("bob", "Bob");
    // Side by side, so each holds the other's record.
    ann.net.send_pos({10, 10}, "right", false);
    bob.net.send_pos({12, 10}, "left", false);
    ASSERT_TRUE(run([&] { return ann.records.contains(id_of(bob)); }));
    Json a = core->acc.load_acc("ann");
    a["platinum"] = 1200;
    ASSERT_TRUE(core->acc.save_acc(a));
    std::vector<Json> ann_views, bob_views;
    ann.net.guild_view.connect([&](Json v) { ann_views.push_back(v); });
    bob.net.guild_view.connect([&](Json v) { bob_views.push_back(v); });
    std::map<int, Json> upserts;
    ann.net.peer_upsert.connect([&](int id, Json info) { upserts[id] = info; });
    std::pair<std::string, std::string> invited;
    bob.net.guild_invited.connect([&](std::string g, std::string from) { invited = {g, from}; });
    auto ask = [&](Player& p, const Json& args) {
        std::optional<std::pair<bool, std::string>> reply;
        p.net.session().request("guild", args, [&](bool ok, const std::string& msg, const Json&) { reply = {ok, msg}; });
        EXPECT_TRUE(run([&] { return reply.has_value(); })) << args.dump();
        return reply.value_or(std::pair{false, std::string("no reply")});
    };

    EXPECT_EQ(ask(ann, {{"op", "create"}, {"name", "Naga Merah"}}).second,
              "Guild \"Naga Merah\" berhasil dibuat! (-1000 platinum)");
    EXPECT_EQ(ann.net.session().account["platinum"], 200) << "the reply's account view reached the client";
    EXPECT_EQ(ask(ann, {{"op", "invite"}, {"name", "bob"}}).second, "Undangan dikirim ke Bob.");
    ASSERT_TRUE(run([&] { return invited.first == "Naga Merah"; }));
    EXPECT_EQ(invited.second, "Ann");
    EXPECT_TRUE(ask(bob, {{"op", "accept"}}).first);
    ASSERT_TRUE(run([&] { return ann.heard("guild_sys", "Bob bergabung dengan guild."); }));
    ASSERT_FALSE(bob_views.empty());
    EXPECT_EQ(bob_views.back()["guild"]["me"], "member");
    EXPECT_EQ(ann_views.back()["guild"]["members"].size(), 2u);
    // Ann's client, which shows Bob, shows his new guild beside his name.
    const int bob_id = id_of(bob);
    ASSERT_TRUE(run([&] { return upserts.count(bob_id) && engine::json_str(upserts[bob_id], "guild", "") == "Naga Merah"; }));

    bob.net.send_guild_chat("halo semua");
    ASSERT_TRUE(run([&] { return ann.heard("guild", "halo semua"); }));

    // Both stand on the level board.
    std::optional<Json> board;
    ann.net.session().request("rank", Json{{"board", "level"}}, [&](bool, const std::string&, const Json& d) { board = d; });
    ASSERT_TRUE(run([&] { return board.has_value(); }));
    std::set<std::string> ranked;
    for (const auto& row : engine::json_array(*board, "rows")) ranked.insert(row[1].get<std::string>());
    EXPECT_EQ(ranked, (std::set<std::string>{"Ann", "Bob"}));
    EXPECT_EQ(engine::json_array(*board, "me")[1], "Ann");

    // Entering again, the view comes first thing.
    bob_views.clear();
    Player& bob2 = join("bob", "Bob", false, false);
    std::vector<Json> again;
    bob2.net.guild_view.connect([&](Json v) { again.push_back(v); });
    bob2.net.enter_world();
    ASSERT_TRUE(run([&] { return !again.empty(); }));
    EXPECT_EQ(again.back()["guild"]["name"], "Naga Merah");
}

TEST_F(ServerRelaysTest, CombatRequestsReachServerCombatWithinTheirLimits) {
    Player& ann = join("ann", "Ann");
    Json splash16 = Json::array(), splash17 = Json::array();
    for (int i = 0; i < 16; ++i) splash16.push_back(Json::array({i + 1, 2.0}));
    splash17 = splash16;
    splash17.push_back(Json::array({99, 2.0}));
    ann.net.mon_hit(5, 10.0, splash17);
    ann.net.mon_hit(5, 10.0, splash16);
    ann.net.send_skill(std::string(50, 'k'));
    ASSERT_TRUE(run([&] { return !core->skills.empty(); }));
    ASSERT_EQ(core->hits.size(), 1u);
    EXPECT_EQ(core->hits[0].second, 16u);
    EXPECT_EQ(core->skills[0], std::string(40, 'k'));
}

TEST_F(ServerRelaysTest, RefusedFloorLootGoesBackToItsSenderOnly) {
    Player& ann = join("ann", "Ann");
    Player& bob = join("bob", "Bob");
    ann.net.send_pos({10, 10}, "down", false);
    bob.net.send_pos({11, 10}, "down", false);
    ASSERT_TRUE(run([&] { return bob.seen.contains(id_of(ann)); }));
    // Ten tiles off: refused with a strike; the sender gets the tile as the server has it.
    ann.net.send_loot({20, 10}, Json::array({Json::array({1, 2})}));
    ASSERT_TRUE(run([&] { return !ann.loot.empty(); }));
    EXPECT_EQ(ann.loot[0], Json::parse("[[20, 10], []]"));
    // Within reach: everyone hears it in the batch, the sender too.
    ann.net.send_loot({11, 11}, Json::array({Json::array({1, 2})}));
    ASSERT_TRUE(run([&] { return !bob.loot.empty() && ann.loot.size() == 2; }));
    EXPECT_EQ(bob.loot, (std::vector<Json>{Json::parse("[[11, 11], [[1, 2]]]")}));
    EXPECT_NE(engine::read_text(core->cheat_log_path()).value_or("").find("ubah loot dari jauh (20, 10)"),
              std::string::npos);
}

TEST_F(ServerRelaysTest, ABatchDecodesPositionsThenVitalsThenMonstersThenEntries) {
    Player& ann = join("ann", "Ann");
    std::vector<std::string> order;
    ann.net.peer_pos.connect([&](int id, Tile t, std::string dir, bool moving) {
        order.push_back("pos " + std::to_string(id) + " " + std::to_string(t.x) + "," + std::to_string(t.y) + " " + dir +
                        (moving ? " moving" : ""));
    });
    ann.net.peer_stat.connect([&](int id, double hp, double, double, double) {
        order.push_back("stat " + std::to_string(id) + " " + std::to_string(int(hp)));
    });
    ann.net.mon_move.connect([&](int64_t id, Tile, std::string dir) { order.push_back("mon " + std::to_string(id) + " " + dir); });
    ann.net.peer_far.connect([&](int id) { order.push_back("far " + std::to_string(id)); });
    ann.net.chat_received.connect([&](int, std::string, std::string text) { order.push_back("chat " + text); });
    // The list comes first on the wire and is still reported last; 6 numbers are one position.
    const Json list = Json::array({Json::array({"o", 7}), Json::array({"zz", 1}), Json::array({"c", 7, "Zed", "hai"}),
                                   Json::array({"a"})});
    ASSERT_TRUE(server.send_rpc(id_of(ann), "_cl_batch",
                                Json::array({Json::array({7, -3, 4, 2 + 4, 9, 9}), Json::array({7, 13, 2, 50, 20}),
                                             Json::array({5, 1, 1, 7}), list})));
    ASSERT_TRUE(run([&] { return order.size() >= 5; }));
    EXPECT_EQ(order, (std::vector<std::string>{"pos 7 -3,4 left moving", "stat 7 13", "mon 5 right", "far 7", "chat hai"}));
}

// Steps reach further than sight. One beyond sight of where the server has the listener is
// that player out of sight: shown, it would stay there once the player walked out of reach
// of the news, a still figure where nobody stands.
TEST_F(ServerRelaysTest, AStepHeardBeyondSightOfWhereTheServerHasUsIsOutOfSight) {
    Player& ann = join("ann", "Ann");
    std::vector<std::string> heard;
    ann.net.peer_pos.connect([&](int id, Tile t, std::string, bool) {
        heard.push_back("pos " + std::to_string(id) + " " + std::to_string(t.x) + "," + std::to_string(t.y));
    });
    ann.net.peer_far.connect([&](int id) { heard.push_back("far " + std::to_string(id)); });
    const int me = id_of(ann);
    auto batch = [&](Json pos) {
        heard.clear();
        ASSERT_TRUE(server.send_rpc(me, "_cl_batch", Json::array({std::move(pos), Json::array(), Json::array(), Json::array()})));
        ASSERT_TRUE(run([&] { return heard.size() >= 2; }));
    };
    // Not yet told where it stands, the listener takes every step as it comes.
    batch(Json::array({7, 60, 60, 0, 8, 1, 1, 0}));
    EXPECT_EQ(heard, (std::vector<std::string>{"pos 7 60,60", "pos 8 1,1"}));
    // Its own step, wherever in the batch, says where the tick left it.
    batch(Json::array({7, 27, 10, 4, 8, 26, -6, 4, me, 9, 10, 4, me, 10, 10, 0}));
    EXPECT_EQ(heard, (std::vector<std::string>{"far 7", "pos 8 26,-6", "pos " + std::to_string(me) + " 9,10",
                                               "pos " + std::to_string(me) + " 10,10"}));
    // It stays so for the batches without one, until a correction moves it.
    batch(Json::array({7, 26, 10, 4, 8, 27, 10, 4}));
    EXPECT_EQ(heard, (std::vector<std::string>{"pos 7 26,10", "far 8"}));
    ASSERT_TRUE(server.send_rpc(me, "_cl_correct", Json::array({Json::array({40, 10})})));
    ASSERT_TRUE(run([&] { return ann.corrections.size() == 1; }));
    batch(Json::array({7, 26, 10, 4, 8, 56, 26, 4}));
    EXPECT_EQ(heard, (std::vector<std::string>{"pos 7 26,10", "pos 8 56,26"}));
}

}  // namespace
}  // namespace tavri::test
