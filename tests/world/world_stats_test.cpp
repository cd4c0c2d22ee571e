// The character's own numbers each frame (regeneration by mode, the LAN mirror cadence)
// and leaving the world screen (to the title, or again in another language).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/inventory.hpp"
#include "core/lang.hpp"
#include "core/quests.hpp"
#include "core/vocation_data.hpp"
#include "engine/core/scene_registry.hpp"
#include "engine/core/scoped_connection.hpp"
#include "net/net.hpp"
#include "net/net_inventory_hooks.hpp"
#include "world/player_movement.hpp"
#include "world/quest_ready_watch.hpp"
#include "world/self_stats.hpp"
#include "world/world.hpp"
#include "world/world_exit.hpp"
#include "net_harness.hpp"
#include "world_scene_fixture.hpp"

namespace tavri {
namespace {

using engine::Json;

// Eight by three walkable cells with the start at {0, 0}, shared so that a world rebuilt by scene
// name gets the same map.
const std::vector<std::string> ROWS = {"S.......", "........", "........"};

// Takes the place of the network for SelfStats and keeps each set of four values in order, so a
// test can count the sends and look at the last.
struct RecordingMirror : SelfStats::Mirror {
    std::vector<std::vector<double>> sent;
    void send_self_stat(double hp, double mp, double hp_max, double mp_max) override {
        sent.push_back({hp, mp, hp_max, mp_max});
    }
};

// Stands between WorldExit and the network: it keeps the records handed over and reports whatever
// fate the test has chosen. With the default, stored, an exit need not wait.
struct RecordingSave : WorldExit::ServerSave {
    std::vector<Json> finals;
    OnlineSession::FinalSave answer = OnlineSession::FinalSave::stored;
    void send_final(const Json& record, int64_t) override { finals.push_back(record); }
    OnlineSession::FinalSave fate() const override { return answer; }
};

class WorldStatsTest : public test::WorldSceneTest {
protected:
    void SetUp() override {
        WorldSceneTest::SetUp();
        // A language switch asks for the world by its scene name, so the name must be registered.
        // The factory reads the session at the time of the switch, not now.
        tree.scenes().add("scenes/world", [] { return std::make_unique<World>(Inventory::instance(), net().session(), test::picture_map(ROWS)); });
    }
    void TearDown() override {
        // The language is process-wide, and some tests here switch it to "en"; without this, later
        // tests would read other texts.
        Lang::instance().set_language("id", false);
        net().stop();
        WorldSceneTest::TearDown();
    }
    // Logs this process in to a scripted dedicated server.
    test::FakeServer* go_online(Net& server) {
        // Returns with the login finished, or with a recorded failure. The server object belongs
        // to the caller and has to outlive the returned pointer's use.
        test::FakeServer* fake = test::start_fake_server(server);
        test::Outcome out;
        test::ScopedDataDir pinned(test::server_cert_pem());
        // Writes into the local outcome, so it must be cut on return; the scoped connection does
        // that.
        engine::ScopedConnection conn = test::watch(net().online_result, out);
        net().connect_online("127.0.0.1", server.hosted_port, "Rana", "good");
        // Both ends live in this one process, so neither gets on unless the loop steps them in
        // turn.
        test::pump({test::step(server), test::step(net())}, [&] { return out.done; });
        // An EXPECT, because the ASSERT macros return without a value and cannot stand in a
        // function that returns one.
        EXPECT_TRUE(out.ok && net().is_client_online()) << out.msg;
        net().session().online_char = "Rana";  // as after the server accepted the character
        return fake;
    }
    // The fixture gives its title scene this name. Between scenes there may be no current one,
    // which counts as not shown.
    bool title_shown() const { return tree.current_scene() && tree.current_scene()->name() == "title"; }
    // Compares whole lines, so a text that is merely part of a longer line does not count.
    bool chat_has(const World& w, const std::string& text) const {
        for (const auto& l : w.chat_lines())
            if (l.text == text) return true;
        return false;
    }
};

TEST_F(WorldStatsTest, OfflineRegeneratesByTheVocationsRatesAndNotWhenDead) {
    World* w = enter(ROWS, "Segar");
    ASSERT_TRUE(w && w->built());
    Inventory& inv = Inventory::instance();
    // The rates are fractions of the maximum per second: from half the hit points, one second
    // leads to 0.5 + rates.hp of the maximum.
    const auto rates = SelfStats::Rates::of(inv.vocation);
    inv.hp = inv.hp_max() / 2;
    inv.mp = 0;
    frame(1.0);
    EXPECT_NEAR(inv.hp, inv.hp_max() * (0.5 + rates.hp), 1e-6);
    EXPECT_NEAR(inv.mp, inv.mp_max() * rates.mp, 1e-6);
    // Far more time than filling up takes, so the values would overshoot if nothing held them at
    // the maximum.
    for (int i = 0; i < 400; ++i) frame(1.0);
    EXPECT_DOUBLE_EQ(inv.hp, inv.hp_max()) << "capped at the maximum";
    EXPECT_DOUBLE_EQ(inv.mp, inv.mp_max());

    inv.hp = inv.hp_max() / 2;
    w->player_dead = true;
    frame(1.0);
    EXPECT_DOUBLE_EQ(inv.hp, inv.hp_max() / 2) << "the dead do not heal";
    w->player_dead = false;
}

TEST_F(WorldStatsTest, AClientOfTheServerKeepsItsValuesUntilTheServerSends) {
    Net server;
    go_online(server);
    World* w = enter(ROWS, "Rana");
    ASSERT_TRUE(w && w->built());
    ASSERT_EQ(w->mode(), World::Mode::online_client);
    Inventory& inv = Inventory::instance();
    // Both values are below their maximum, so local regeneration would show within the ten
    // seconds. The server is not stepped in that loop and can send nothing.
    inv.hp = inv.hp_max() / 2;
    inv.mp = 1;
    for (int i = 0; i < 10; ++i) frame(1.0);
    EXPECT_DOUBLE_EQ(inv.hp, inv.hp_max() / 2);
    EXPECT_DOUBLE_EQ(inv.mp, 1);
    server.stop();
}

// Two rules meet here. A change goes out once half a second has passed since the last send, and
// unchanged values are repeated after five. A fresh SelfStats has sent nothing yet, so its first
// call sends whatever the values are.
TEST(SelfStatsMirror, ChangesGoOutAtMostEveryHalfSecondAndAllAtLeastEveryFive) {
    Inventory inv;
    inv.hp = 50;
    inv.mp = 10;
    SelfStats s;
    RecordingMirror out;
    // (time step, hit points now, sent this frame)
    struct Step {
        double dt, hp;
        bool sends;
    };
    // The times add up from the last send, not from the last change. 48.6 and 48.8 both round to
    // 49, so the second is no change. The final -3 comes 0.1 + 0.6 + 0.1 = 0.8 s after the send of
    // 49, past the half second, and goes at once.
    const Step steps[] = {
        {0.016, 50, true},    // the first frame sends at once
        {0.1, 50, false},     {1.0, 50, false},
        {3.0, 50, false},     // 4.1 s since the send: nothing changed
        {1.0, 50, true},      // 5.1 s: the repeat
        {0.2, 48.6, false},   // a change 0.2 s after a send waits
        {0.29, 48.6, false},  // 0.49 s
        {0.02, 48.6, true},   // 0.51 s: out it goes
        {0.1, 48.8, false},   // rounds to the pair already sent: no change
        {0.6, 48.8, false},
        {0.1, -3, true},      // a change after the gap goes at once
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        inv.hp = steps[i].hp;
        EXPECT_EQ(s.mirror(steps[i].dt, inv, out), steps[i].sends) << "step " << i;
    }
    // Steps 0, 4, 7 and 10 of the table.
    ASSERT_EQ(out.sent.size(), 4u);
    EXPECT_DOUBLE_EQ(out.sent.back()[0], 0) << "hit points never go out below 0";
    EXPECT_DOUBLE_EQ(out.sent.back()[1], 10);
    EXPECT_DOUBLE_EQ(out.sent.back()[2], inv.hp_max());
}

TEST_F(WorldStatsTest, QuittingOfflineLeavesAtOnceAndSavesTheFile) {
    World* w = enter(ROWS, "Pergi");
    ASSERT_TRUE(w && w->built());
    Inventory::instance().gold = 4321;
    // Handed to the exit so that a final save sent by mistake would be seen.
    RecordingSave server;
    WorldExit exit(*w, server);
    exit.quit_to_menu();
    // One frame without time is enough: offline there is no answer to wait for.
    frame(0);
    EXPECT_TRUE(title_shown());
    EXPECT_TRUE(server.finals.empty()) << "nothing goes to a server offline";
    auto saved = engine::read_json_object(Inventory::save_path("Pergi"));
    ASSERT_TRUE(saved);
    EXPECT_EQ((*saved)["gold"], 4321);
}

TEST_F(WorldStatsTest, OfflineLanguageSwitchRebuildsTheWorldWithTheProgress) {
    World* w = enter(ROWS, "Lidah");
    ASSERT_TRUE(w && w->built());
    Inventory::instance().gold = 777;
    RecordingSave server;
    // This exit works on the old world, which the next frame replaces, so it is not used after
    // that.
    WorldExit exit(*w, server);
    exit.switch_language("en");
    frame(0);
    EXPECT_EQ(Lang::instance().code(), "en");
    auto* again = dynamic_cast<World*>(tree.current_scene());
    ASSERT_TRUE(again && again != w);
    // The frame before swapped the screens; the new one gets a frame of its own before it is asked
    // whether it is built.
    frame(0);
    ASSERT_TRUE(again->built());
    EXPECT_EQ(Inventory::instance().gold, 777);
    EXPECT_TRUE(chat_has(*again, Lang::instance().t("id_connection_to_game_server_established")))
        << "texts are built again in the new language";
}

TEST_F(WorldStatsTest, OnlineQuitWaitsUnderACoverUntilTheServerConfirmsTheFinalSave) {
    Net server;
    test::FakeServer* fake = go_online(server);
    // Makes the scripted server answer final saves, but it can do so only once it is stepped in
    // the pump below.
    fake->answer_finals = true;
    World* w = enter(ROWS, "Rana");
    ASSERT_TRUE(w && w->built());
    Inventory::instance().gold = 900;
    w->movement().place({3, 1});
    // The world's own exit, not one with a recording save, so that the final save really travels
    // to the server.
    WorldExit& exit = w->exit();
    exit.quit_to_menu();
    exit.quit_to_menu();  // a second press during the wait
    EXPECT_TRUE(chat_has(*w, WorldExit::SAVING));
    EXPECT_EQ(Inventory::instance().last_pos, (Inventory::Pos{3, 1})) << "the tile went into the save";
    // A second passes without the server being stepped, so no answer can have come.
    frame(1.0);
    EXPECT_FALSE(title_shown()) << "no word from the server yet";
    EXPECT_FALSE(w->input_free()) << "the cover takes every input while it waits";
    // The frames in this loop pass no time, so it is the server's answer and not the end of the
    // waiting period that brings the title.
    ASSERT_TRUE(test::pump({test::step(server), test::step(net()), [&](double) { frame(0); }}, [&] { return title_shown(); }));
    EXPECT_FALSE(tree.root().has_meta(WorldExit::UNCONFIRMED));
    int saves = 0;
    // Each comparison adds 0 or 1, which counts the save calls among everything the server was
    // asked.
    for (const auto& c : fake->calls) saves += c.second == "_srv_save";
    EXPECT_EQ(saves, 1) << "one final save, whatever the presses";
    server.stop();
}

// Runs the exit against each fate a final save can have. Whatever the fate, the title must come;
// the differences are how long that takes and whether the root carries the mark that the save is
// unconfirmed.
TEST_F(WorldStatsTest, AQuitWithoutTheServersWordGoesOnAndTheTitleIsTold) {
    struct Case {
        OnlineSession::FinalSave answer;
        double leaves_after;  // seconds of frames
        bool told;
    };
    const Case cases[] = {
        {OnlineSession::FinalSave::stored, 0, false},
        {OnlineSession::FinalSave::not_stored, 0, true},            // refused or too soon
        {OnlineSession::FinalSave::lost, 0, true},                  // the line is known dead
        {OnlineSession::FinalSave::waiting, WorldExit::CONFIRM_WAIT, true},  // no word at all
    };
    Net server;
    go_online(server);
    for (const Case& c : cases) {
        // The root outlives the screens, so a mark left by the case before would pass for one of
        // this case.
        tree.root().remove_meta(WorldExit::UNCONFIRMED);
        World* w = enter(ROWS, "Rana");
        ASSERT_TRUE(w && w->built());
        RecordingSave saves;
        saves.answer = c.answer;
        WorldExit exit(*w, saves);
        exit.quit_to_menu();
        // The record is handed over within quit_to_menu() itself, before a single frame has run.
        ASSERT_EQ(saves.finals.size(), 1u);
        double t = 0;
        // The time is added after each frame, so leaving on the first frame gives t = 0.1. That is
        // why 0.1 is added to the expected value. The limit of 10 s ends the loop should the title
        // never come.
        for (; !title_shown() && t < 10; t += 0.1) frame(0.1);
        EXPECT_TRUE(title_shown());
        EXPECT_NEAR(t, c.leaves_after + 0.1, 0.15) << static_cast<int>(c.answer);
        EXPECT_EQ(tree.root().has_meta(WorldExit::UNCONFIRMED), c.told) << static_cast<int>(c.answer);
    }
    server.stop();
}

// The program ends while online (its window closed, or a quit signal): the server gets the
// character where it stands, although a throttled save went out a moment before, and the
// program runs on until the server has it.
TEST_F(WorldStatsTest, OnlineProgramEndHoldsTheQuitUntilTheServerHasTheCharacter) {
    Inventory& inv = Inventory::instance();
    // Inventory is a singleton, so the hooks installed here would reach later tests unless the old
    // ones are put back.
    const InventoryHooks old_hooks = inv.hooks;
    NetInventoryHooks::install(inv, net());
    Net server;
    test::FakeServer* fake = go_online(server);
    World* w = enter(ROWS, "Rana");
    ASSERT_TRUE(w && w->built());
    w->movement().place({2, 1});
    // The ordinary save goes out from {2, 1} and starts the throttle. The quit that follows at
    // once must get its save through all the same.
    w->save();
    w->movement().place({5, 2});
    // Asks for the end with the player on a new tile. The hold has to be in place as soon as this
    // returns, or the loop would stop before the save could leave.
    tree.quit(0);
    EXPECT_TRUE(tree.quit_held()) << "the loop runs on for the save";
    frame(0);
    EXPECT_TRUE(test::pump({test::step(server), test::step(net())}, [&] { return fake->saves.size() >= 2; }));
    ASSERT_EQ(fake->saves.size(), 2u);
    EXPECT_EQ(fake->saves[0]["final"], false);
    EXPECT_EQ(fake->saves[1]["final"], true);
    EXPECT_EQ(fake->saves[1]["save"]["pos"], Json::array({5, 2, 0})) << "where the player stood last";
    // Time alone must not release the hold this early: the server has the save but has not
    // confirmed it.
    frame(1.0);
    EXPECT_TRUE(tree.quit_held());
    // The confirmation is sent by hand, since this fake server was not told to answer final saves.
    server.send_rpc(net().my_id(), "_cl_saved", Json::array({true}));
    ASSERT_TRUE(test::pump({test::step(server), test::step(net()), [&](double) { frame(0); }},
                           [&] { return !tree.quit_held(); }));
    // Takes the screen out of the tree as the end of the program would, and keeps it alive until
    // the test returns.
    std::unique_ptr<engine::Node> gone = tree.root().remove_child(w);  // the program's end
    // The condition is never true, so the pump uses up its limit. A surplus save gets the time to
    // arrive and would raise the count.
    test::pump({test::step(server), test::step(net())}, [] { return false; }, 0.3);
    EXPECT_EQ(fake->saves.size(), 2u) << "the screen's own end adds none the throttle lets by";
    // Also singleton state: while it is set the inventory counts as the server's copy, which later
    // offline tests must not inherit.
    inv.from_server = false;
    inv.hooks = old_hooks;
    server.stop();
}

TEST_F(WorldStatsTest, OnlineLanguageSwitchKeepsThePlaySinceEntering) {
    Net server;
    go_online(server);
    // The copy the world is entered from. It stays on the root during play, so a rebuilt world
    // could read its 5 gold again and lose what was earned.
    tree.root().set_meta("online_save", Json{{"gv", 3}, {"gold", 5}, {"level", 1}});
    World* w = enter(ROWS, "Rana");
    ASSERT_TRUE(w && w->built());
    ASSERT_EQ(Inventory::instance().gold, 5) << "entered from the server's copy";
    Inventory::instance().gold = 1234;  // earned since entering
    // Reports the save as stored by default, so the switch goes through on the next frame.
    RecordingSave saves;
    WorldExit exit(*w, saves);
    exit.switch_language("en");
    ASSERT_EQ(saves.finals.size(), 1u) << "the server gets the live character first";
    EXPECT_EQ(saves.finals[0]["gold"], 1234);
    frame(0);
    auto* again = dynamic_cast<World*>(tree.current_scene());
    ASSERT_TRUE(again && again != w);
    frame(0);
    ASSERT_TRUE(again->built());
    EXPECT_EQ(Inventory::instance().gold, 1234) << "the reload did not fall back to the entry copy";
    EXPECT_EQ(Lang::instance().code(), "en");
    server.stop();
}

}  // namespace
}  // namespace tavri

namespace tavri {
namespace {

// Adds nothing to the fixture; it gives the quest tests a suite name of their own.
class QuestNoticeTest : public test::WorldSceneTest {};

TEST_F(QuestNoticeTest, AQuestFinishedWhilePlayingIsAnnouncedOnce) {
    World* w = enter(ROWS, "Pencari");
    ASSERT_TRUE(w && w->built());
    Inventory& inv = Inventory::instance();
    // The inventory is shared by the tests in this process; wood left in the bag could make the
    // quest ready too early.
    inv.bag.fill(std::nullopt);
    ASSERT_TRUE(Quests::accept(Inventory::instance(), "desa_kayu"));
    // What is ready at the first check is never announced. Checks come every half second, so 0.6 s
    // makes sure the watch has seen the quest unfinished before the items arrive.
    frame(0.6);
    inv.add_item(400, 10, true);
    ASSERT_TRUE(Quests::is_ready(Inventory::instance(), "desa_kayu"));
    // Lines written up to here, such as the greeting, are left out of the count.
    const size_t lines = w->chat_lines().size();
    int floats = 0;
    // 2.5 s cover about five checks, so a notice repeated at each check would be counted more than
    // once.
    for (int i = 0; i < 10; ++i) {
        frame(0.25);
        // A floating text lives on for several frames. Counting it only at age 0 takes each one
        // once, in the frame it appears.
        for (const auto& f : w->effects().floats()) floats += f.text == "QUEST SELESAI!" && f.age == 0;
    }
    int notices = 0;
    for (size_t i = lines; i < w->chat_lines().size(); ++i)
        notices += w->chat_lines()[i].text.find("selesai! Kembali ke pemberi quest") != std::string::npos;
    EXPECT_EQ(notices, 1);
    EXPECT_NE(w->chat_lines().back().text.find("Kayu Bakar"), std::string::npos) << w->chat_lines().back().text;
    EXPECT_EQ(floats, 1);
}

TEST(QuestReadyWatch, WhatIsCompleteAtTheFirstCheckIsNotAnnounced) {
    Inventory& inv = Inventory::instance();
    // Resets the shared inventory to a blank character, so no quest from an earlier test is still
    // taken.
    inv.load_from_dict(Json{{"name", ""}, {"level", 1}});
    inv.bag.fill(std::nullopt);
    ASSERT_TRUE(Quests::accept(Inventory::instance(), "desa_kayu"));
    ASSERT_TRUE(Quests::accept(Inventory::instance(), "desa_slime"));
    inv.add_item(400, 10, true);
    QuestReadyWatch watch(inv);
    // The first call checks at once, even with no time passed, and takes desa_kayu as already
    // known.
    EXPECT_TRUE(watch.tick(0).empty()) << "ready before the first check";
    EXPECT_TRUE(watch.tick(0.3).empty()) << "between checks";
    // Five kills complete the second quest between two checks. The time since the last check is
    // 0.3, then 0.4, then 0.5 s, so only the third call may report it.
    for (int i = 0; i < 5; ++i) Quests::on_kill(Inventory::instance(), "slime_hijau");
    EXPECT_TRUE(watch.tick(0.1).empty()) << "0.4 s: not yet checked again";
    EXPECT_EQ(watch.tick(0.1), std::vector<std::string>{"desa_slime"});
    EXPECT_TRUE(watch.tick(0.5).empty()) << "announced once";
    // Handing in and taking another leaves the set; nothing is announced for leaving it.
    inv.bag.fill(std::nullopt);
    // This check finds desa_kayu unfinished and forgets it without a word; only because of that
    // can it be announced again below.
    EXPECT_TRUE(watch.tick(0.5).empty());
    inv.add_item(400, 10, true);
    EXPECT_EQ(watch.tick(0.5), std::vector<std::string>{"desa_kayu"}) << "ready again after it was not";
}

}  // namespace
}  // namespace tavri
