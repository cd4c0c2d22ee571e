/*
 * Drives a real ServerCore through the life of a character: name and look checks, creation,
 * listing, choosing, switching, info updates and deletion. The fixture supplies a recording link,
 * a fake clock and a private user folder, so results are read from return values, session fields,
 * sent messages and the files on disk. A peer has to join before it can create, and create before
 * it can play; playing() does all three. Direct calls answer at once, while creations begun
 * through a procedure or begin_char_create finish during later ticks.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <thread>

#include "core/inventory.hpp"
#include "engine/core/ascii_text.hpp"
#include "engine/core/files.hpp"
#include "core/items.hpp"
#include "net/rpc_router.hpp"
#include "server/session_state.hpp"
#include "fake_server_world.hpp"
#include "server/server_world.hpp"
#include "server_fixture.hpp"

namespace tavri::test {
namespace {

// Compared word for word, both as the return value of a direct create and as the text of the
// notice sent to the client.
constexpr const char* kBadName = "Nama karakter 3-16 huruf/angka (boleh spasi tunggal).";

class CharsTest : public ServerTest {
protected:
    // The base step comes first because it points the user folder and the clock at this test's
    // own; the core is built only after that.
    void SetUp() override {
        ServerTest::SetUp();
        start();
    }
    // Reads through char_list, so it gives what a player would see, in account order, and not the
    // raw account entry.
    std::vector<std::string> names_of(const std::string& user) {
        std::vector<std::string> out;
        for (const auto& c : core->char_list(user)) out.push_back(c["name"]);
        return out;
    }
    // Sorted so that comparisons don't hang on directory order. Renamed copies of deleted
    // characters are in here too, next to the live records.
    std::vector<std::string> char_files() {
        auto files = engine::list_dir(core->char_dir());
        std::sort(files.begin(), files.end());
        return files;
    }
};

TEST(CharName, Rule) {
    struct Case {
        const char* name;
        bool ok;
    };
    // The length limits are tested on both sides: 2 letters fail, 3 and 16 pass, 17 fail. The
    // literal with the two escaped bytes is split because a hex escape would otherwise swallow the
    // following "d" as another digit.
    const Case cases[] = {
        {"Al", false},          {"Ana", true},          {"ABCDEFGHIJKLMNOP", true}, {"ABCDEFGHIJKLMNOPQ", false},
        {"Budi Santoso", true}, {"Budi  Santoso", false}, {" Budi", false},          {"Budi ", false},
        {"Budi_1", false},      {"Budi-1", false},      {"B\xc3\xbc" "di", false},  {"../etc", false},
        {"a\tb", false},        {"007", true},          {"a b c d", true},          {"", false},
    };
    // The quotes in the failure text make leading and trailing spaces visible.
    for (const auto& c : cases) EXPECT_EQ(ServerCore::valid_char_name(c.name), c.ok) << '"' << c.name << '"';
}

TEST(CharLook, CleanKeepsOnlyKnownKeysInRange) {
    Json raw{{"hair", 12000},          {"body", -5},         {"face", 3.9},
             {"body_pack", "7"},       {"skin", "zz1234"},   {"hair_color", "ABCDEF99"},
             {"eye_color", "12ab"},    {"helm_color", 123},  {"gender", "robot"},
             {"vocation", "dragon"},   {"skin_id", std::string(50, 's')},
             {"evil", "x"},            {"tile", Json::array({1, 2})}};
    // Numbers are brought into range: 12000 becomes 9999, -5 becomes 0, and 3.9 loses its
    // fraction. A number sent as text, such as "7", is dropped and not parsed.
    Json c = ServerCore::clean_look(raw);
    EXPECT_EQ(c["hair"], 9999);
    EXPECT_EQ(c["body"], 0);
    EXPECT_EQ(c["face"], 3);
    // An unknown gender turns into a default, while an unknown vocation is removed altogether, as
    // the loop below shows.
    EXPECT_EQ(c["gender"], "male");
    EXPECT_EQ(c["skin_id"], std::string(40, 's'));
    // Colour codes stay as sent: a peer compares looks by their text.
    EXPECT_EQ(c["hair_color"], "ABCDEF");
    // Colours end up here for three reasons: "zz1234" has letters that are not hex digits, "12ab"
    // is too short, and 123 is not text. A colour that is too long is cut to six digits instead.
    for (const char* gone : {"body_pack", "skin", "eye_color", "helm_color", "vocation", "evil", "tile"})
        EXPECT_FALSE(c.contains(gone)) << gone;
    EXPECT_EQ(ServerCore::clean_look(Json{{"gender", "female"}, {"vocation", "wizard"}})["gender"], "female");
    // Input that is not an object gives an empty object, so callers can index the result whatever
    // the client sent.
    EXPECT_EQ(ServerCore::clean_look(Json::array()), Json::object());
}

TEST_F(CharsTest, CreateWritesRecordAndAccountEntry) {
    join(2, "putri");
    // Set after joining, so the creation time in the record can be checked exactly.
    clock.unix = 1'750'000'000;
    Json look{{"vocation", "wizard"}, {"gender", "female"}, {"skin", "zzzzzz"}, {"hair", 5}};
    ASSERT_EQ(core->char_create(2, "  Putri Ayu ", look), "");
    // Inventory::instance() is shared by the whole process. Building the starting save must not
    // leave a character's name in it, or one player's state could reach another's.
    EXPECT_EQ(Inventory::instance().char_name, "");
    // The outer spaces are trimmed and the file name is in lower case, so any spelling of a name
    // leads to the same file. The record keeps the spelling the player chose.
    EXPECT_EQ(char_files(), std::vector<std::string>{"putri ayu.json"});

    const std::string text = *engine::read_text(core->char_path("Putri Ayu"));
    EXPECT_EQ(text.find('\n'), std::string::npos) << "written compactly";
    Json rec = core->load_char("PUTRI AYU");
    EXPECT_EQ(rec["name"], "Putri Ayu");
    EXPECT_EQ(rec["owner"], "putri");
    EXPECT_EQ(rec["created"], 1'750'000'000);
    EXPECT_EQ(rec["vocation"], "wizard");
    EXPECT_EQ(rec["gender"], "female");
    EXPECT_EQ(rec["look"]["skin"], "f2c9a0") << "a broken skin falls back to the default";
    EXPECT_NE(rec["look"]["hair"], 5) << "pieces come from the vocation, not the client";
    EXPECT_EQ(engine::json_int(rec["save"], "level", 0), 1);
    EXPECT_TRUE(rec["save"].contains("gold"));
    EXPECT_FALSE(rec.contains("updated"));

    // The account holds the display name, not the lower-case file name; deletion later matches
    // against this exact spelling.
    EXPECT_EQ(core->acc.load_acc("putri")["chars"], Json::array({"Putri Ayu"}));
    Json list = core->char_list("putri");
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]["name"], "Putri Ayu");
    EXPECT_EQ(list[0]["level"], 1);
    EXPECT_EQ(list[0]["vocation"], "wizard");
    EXPECT_EQ(list[0]["gender"], "female");
    EXPECT_EQ(list[0]["skin"], "f2c9a0");
}

TEST_F(CharsTest, CreateRefusals) {
    // Peer 2 has not joined yet, so there is no account to create for.
    EXPECT_EQ(core->char_create(2, "Tanpa Sesi", Json::object()), "Belum masuk.");
    join(2, "rani");
    join(3, "sari");
    ASSERT_EQ(core->char_create(3, "Bayu", Json::object()), "");
    struct Case {
        const char* name;
        std::string msg;
    };
    // The last two rows show that a taken name is found whatever its case, and that the message
    // repeats the name trimmed but otherwise as typed: "  BAYU  " is reported as "BAYU".
    const Case cases[] = {
        {"Al", kBadName},
        {"Dua  Spasi", kBadName},
        {"../../x", kBadName},
        {"bAyU", "Nama karakter \"bAyU\" sudah dipakai pemain lain."},
        {"  BAYU  ", "Nama karakter \"BAYU\" sudah dipakai pemain lain."},
    };
    for (const auto& c : cases) EXPECT_EQ(core->char_create(2, c.name, Json::object()), c.msg) << c.name;
    // A refused creation must not leave an entry in the account, since entries count towards the
    // limit tested next.
    EXPECT_EQ(core->acc.load_acc("rani")["chars"], Json::array());

    for (const char* n : {"Satu", "Dua", "Tiga", "Empat", "Lima"}) ASSERT_EQ(core->char_create(2, n, Json::object()), "");
    EXPECT_EQ(core->char_create(2, "Enam", Json::object()), "Maksimal 5 karakter per akun.");
    EXPECT_EQ(names_of("rani"), (std::vector<std::string>{"Satu", "Dua", "Tiga", "Empat", "Lima"}));
    // The refusal over the limit must come before anything is written, otherwise the name would be
    // taken by a file without an owner.
    EXPECT_FALSE(engine::file_exists(core->char_path("Enam")));
}

TEST_F(CharsTest, CharacterListSkipsMissingFiles) {
    join(2, "tono");
    for (const char* n : {"Alpha", "Beta", "Gamma"}) ASSERT_EQ(core->char_create(2, n, Json::object()), "");
    // Only the record file goes; the test leaves the account alone, so the list has to cope with a
    // name that has no file behind it.
    engine::remove_file(core->char_path("Beta"));
    EXPECT_EQ(names_of("tono"), (std::vector<std::string>{"Alpha", "Gamma"}));
}

TEST_F(CharsTest, DeleteOnlyOwnCharactersAndKeepEveryDeletedFile) {
    join(2, "umar");
    join(3, "vina");
    ASSERT_EQ(core->char_create(3, "Milik Vina", Json::object()), "");
    ASSERT_EQ(core->char_create(2, "Umar", Json::object()), "");

    // Another player's character, a wrong spelling and a peer without a session all get the same
    // answer, so the reply does not tell whether the name exists elsewhere.
    EXPECT_EQ(core->char_delete(2, "Milik Vina"), "Karakter tidak ditemukan.");
    EXPECT_EQ(core->char_delete(2, "umar"), "Karakter tidak ditemukan.") << "the name must match exactly";
    EXPECT_EQ(core->char_delete(99, "Umar"), "Karakter tidak ditemukan.");
    EXPECT_TRUE(engine::file_exists(core->char_path("Milik Vina")));

    // The deletion time becomes the suffix of the kept file, so a fixed clock makes that name
    // predictable.
    clock.unix = 1'760'000'000;
    ASSERT_EQ(core->char_delete(2, "Umar"), "");
    EXPECT_EQ(core->acc.load_acc("umar")["chars"], Json::array());
    // The name is free again; a second delete in the same second keeps the first copy.
    ASSERT_EQ(core->char_create(2, "UMAR", Json::object()), "");
    ASSERT_EQ(core->char_delete(2, "UMAR"), "");
    auto files = char_files();
    // One live record, "milik vina.json", and two kept copies of "umar".
    EXPECT_EQ(files.size(), 3u);
    EXPECT_TRUE(std::count(files.begin(), files.end(), "umar.json.deleted_1760000000"));
    int umar_copies = 0;
    for (const auto& f : files) {
        // rfind with position 0 only matches at the start, so this is a prefix test. The second
        // copy's exact name is left open; it only has to differ from the first.
        if (f.rfind("umar.json.deleted_", 0) != 0) continue;
        ++umar_copies;
        Json j = *engine::load_json_file(core->char_dir() + "/" + f);
        EXPECT_TRUE(j["name"] == "Umar" || j["name"] == "UMAR");
    }
    EXPECT_EQ(umar_copies, 2);
}

TEST_F(CharsTest, ChosenCharacterCannotBeDeletedOrChosenTwice) {
    playing(2, "wati", "Wati");
    EXPECT_EQ(core->char_delete(2, "Wati"), "Karakter sedang dimainkan.");

    // The fake link only records the replacement, as on_replace is not set. The deletion below
    // therefore works only if the core itself stops counting the character as being played.
    Json r = auth(3, "login", "wati", "geheim123");  // replaces peer 2
    ASSERT_TRUE(r.value("ok", false));
    EXPECT_EQ(core->char_delete(3, "Wati"), "");

    playing(4, "xena", "Xena");
    PlayerSession s;
    s.account.user = "xena";
    // A normal login would replace peer 4, and then "Xena" would no longer be online when peer 5
    // asks for it.
    core->sessions[5] = std::move(s);  // the same account on a second peer, as a test-only shortcut
    EXPECT_EQ(core->play(5, "Xena")["err"], "Karakter sedang online.");
    EXPECT_EQ(core->play(5, "Nobody")["err"], "Karakter tidak ditemukan di akunmu.");
    EXPECT_EQ(core->play(77, "Xena")["err"], "Karakter tidak ditemukan di akunmu.");
}

TEST_F(CharsTest, PlayLoadsTheRecordIntoTheSession) {
    join(2, "yuni");
    ASSERT_EQ(core->char_create(2, "Yuni", Json{{"vocation", "wizard"}}), "");
    Json rec = core->load_char("Yuni");
    // The numbers mixed into friends and quests_claimed stand for damaged data: loading has to
    // skip them and keep the text entries in order.
    rec["friends"] = Json::array({"Zaki", 5, "Ani"});
    rec["save"]["pvp"] = true;
    rec["save"]["pvp_since"] = 1234;
    rec["quests_claimed"] = Json::array({"q1", 3});
    ASSERT_TRUE(core->save_char(rec));
    PlayerSession& s = core->sessions.at(2);
    // Leftovers from an earlier character. Choosing one must clear the pick and gold counters and
    // replace the claimed quests, not add to them.
    s.saves.pick[7] = 2;
    s.saves.earn_gold = 300;
    s.character.q_claimed.insert("of another character");
    clock.engine = 77;

    Json r = core->play(2, "Yuni");
    ASSERT_FALSE(r.contains("err")) << r.dump();
    EXPECT_EQ(r["char"]["name"], "Yuni");
    // The client gets the stored save unchanged, including the PvP values edited above.
    EXPECT_EQ(r["save"], rec["save"]);
    EXPECT_EQ(s.character.name, "Yuni");
    EXPECT_EQ(s.character.vocation, "wizard");
    EXPECT_EQ(s.character.friends, (std::vector<std::string>{"Zaki", "Ani"}));
    // Taken from the fake engine clock, set to 77 just before the choice.
    EXPECT_EQ(s.saves.accepted_t, 77);
    EXPECT_TRUE(s.pvp.on);
    EXPECT_EQ(s.pvp.since, 1234);
    EXPECT_TRUE(s.saves.pick.empty());
    EXPECT_EQ(s.saves.earn_gold, 0);
    EXPECT_EQ(s.character.q_claimed, (std::set<std::string>{"q1"}));
    EXPECT_TRUE(s.cs.has_value());
    // 60 is the flat part of the cap, so anything above it shows that the character's own strength
    // was counted. PvpCapFollowsTheWeaponAndTheWorldMultiplier checks the whole formula.
    EXPECT_GT(s.pvp.raw_cap, 60.0);
    EXPECT_EQ(Inventory::instance().char_name, "");
    // Keyed by the lower-case name, with the peer as value.
    EXPECT_EQ(core->online_chars.at("yuni"), 2);

    Json info = core->public_info(2);
    EXPECT_EQ(info["name"], "Yuni");
    EXPECT_EQ(info["level"], 1);
    EXPECT_EQ(info["vocation"], "wizard");
    EXPECT_EQ(info["pvp"], true);
    EXPECT_EQ(info["guild"], "");
}

TEST_F(CharsTest, DamagedRecordKeepsThePreviousCharacter) {
    playing(2, "zaki", "Zaki");
    ASSERT_EQ(core->char_create(2, "Rusak", Json::object()), "");
    // The account entry stays valid and only the record is unreadable, so the failure comes while
    // loading, when "Zaki" is already chosen.
    engine::write_text(core->char_path("Rusak"), "{broken");
    EXPECT_EQ(core->play(2, "Rusak")["err"], "Data karakter rusak. Hubungi admin.");
    // The old character may be let go only once the new record has loaded; otherwise the session
    // would be left without one.
    EXPECT_EQ(core->sessions.at(2).character.name, "Zaki");
    EXPECT_EQ(core->online_chars.at("zaki"), 2);
}

TEST_F(CharsTest, SwitchingCharactersFreesTheOldName) {
    playing(2, "adi", "Adi Satu");
    ASSERT_EQ(core->char_create(2, "Adi Dua", Json::object()), "");
    ASSERT_FALSE(core->play(2, "Adi Dua").contains("err"));
    EXPECT_FALSE(core->online_chars.count("adi satu"));
    // Deletion is refused for a character being played, so success here confirms that the old one
    // was released.
    EXPECT_EQ(core->char_delete(2, "Adi Satu"), "");
}

TEST_F(CharsTest, SwitchingCharactersFirstWritesThePendingSave) {
    playing(2, "bagus", "Bagus Satu");
    ASSERT_EQ(core->char_create(2, "Bagus Dua", Json::object()), "");
    PlayerSession& s = core->sessions.at(2);
    // This gold exists only in the session, and the dirty mark is what says it still has to be
    // written. Without a write before the switch it would be lost, or end up in the next
    // character's record.
    s.character.save["gold"] = 31337;
    s.disk.dirty = true;
    ASSERT_FALSE(core->play(2, "Bagus Dua").contains("err"));
    EXPECT_EQ(core->load_char("Bagus Satu")["save"]["gold"], 31337);
    EXPECT_NE(core->load_char("Bagus Dua")["save"]["gold"], 31337);
    EXPECT_FALSE(s.disk.dirty);
}

TEST_F(CharsTest, ProceduresAnswerWithNoticeAndFreshList) {
    join(2, "bela");
    RpcRouter router;
    core->add_routes(router);
    auto call = [&](std::string_view name, const Json& args) {
        // Goes through the router as peer 2, so the catalogue entry and the handler are tested
        // together and not just the core's methods.
        ASSERT_EQ(router.route({RPC_SERVER, 2, false}, *RpcCatalogue::find(name), args), RpcRouter::Outcome::executed);
    };
    call("_srv_char_create", Json::array({"Al", Json::object()}));
    ASSERT_EQ(link->to(2, "_cl_notice").size(), 1u);
    EXPECT_EQ(link->to(2, "_cl_notice")[0].args[0], kBadName);
    call("_srv_char_create", Json::array({"Bela", Json::object()}));
    // The creation's files are synced off the main loop; its list comes with a later tick.
    for (int i = 0; i < 500 && link->to(2, "_cl_chars").size() < 2; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        core->tick(0.1);
    }
    auto lists = link->to(2, "_cl_chars");
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(lists[1].args[0][0]["name"], "Bela");
    EXPECT_EQ(link->to(2, "_cl_notice").size(), 1u);

    call("_srv_play", Json::array({"Tidak Ada"}));
    call("_srv_play", Json::array({"Bela"}));
    auto plays = link->to(2, "_cl_play");
    ASSERT_EQ(plays.size(), 2u);
    // A refusal has the same five fields as a success, with the reason in the second, empty
    // objects and a zero, so a client can read both alike.
    EXPECT_EQ(plays[0].args, Json::array({false, "Karakter tidak ditemukan di akunmu.", Json::object(), Json::object(), 0}));
    EXPECT_EQ(plays[1].args[0], true);
    EXPECT_EQ(plays[1].args[2]["name"], "Bela");
    EXPECT_EQ(plays[1].args[4], core->sessions.at(2).saves.rev) << "the number its saves must name";

    // Set by hand, since no world is attached here. The router still reports the call as executed;
    // the handler simply sends no answer.
    core->sessions.at(2).avatar.in_world = true;
    call("_srv_play", Json::array({"Bela"}));
    EXPECT_EQ(link->to(2, "_cl_play").size(), 2u) << "a player in the world cannot choose again";
}

// Gives the same arena answer for every tile, so a test can move a player in or out of the arena
// without a map.
struct FakeWorld : FakeServerWorld {
    bool arena_everywhere = false;
    bool in_arena(Tile) const override { return arena_everywhere; }
};

// The cap a hit is checked against follows the chosen character's weapon and the
// world's PvP multiplier (0.7 without a world).
struct MultiplierWorld : FakeServerWorld {
    double mult = 1.0;
    // Other keys get the caller's default back, so only the damage multiplier differs from a plain
    // world.
    double pvp_num(std::string_view key, double def) const override { return key == "pvp_damage_mult" ? mult : def; }
};

TEST_F(CharsTest, PvpCapFollowsTheWeaponAndTheWorldMultiplier) {
    struct Case {
        bool armed;
        double world_mult;  // 0: no world
        double mult;
    };
    // The multiplier is tested above and below 1, with and without a weapon, and the first two
    // rows cover the default of 0.7.
    const Case cases[] = {{true, 0, 0.7}, {false, 0, 0.7}, {true, 2.0, 2.0}, {false, 0.5, 0.5}};
    int peer = 2;
    for (const Case& c : cases) {
        MultiplierWorld world;
        world.mult = c.world_mult;
        // The core keeps a bare pointer to a world that lives for one round of the loop, so it is
        // set again for each case before anything is played.
        core->world = c.world_mult > 0 ? &world : nullptr;
        const std::string user = "kap" + std::to_string(peer);
        const std::string name = "Kapten" + std::to_string(peer);
        join(peer, user);
        ASSERT_EQ(core->char_create(peer, name, Json::object()), "");
        Json rec = core->load_char(name);
        const int64_t weapon = engine::json_int(engine::json_object(rec["save"], "equip"), "weapon", 0);
        ASSERT_GT(weapon, 0) << "a new warrior starts armed";
        // Taking the equipment off in the record, before play, matters because the cap is worked
        // out when the character is chosen.
        if (!c.armed) rec["save"]["equip"] = Json::object();
        ASSERT_TRUE(core->save_char(rec));
        ASSERT_FALSE(core->play(peer, name).contains("err"));

        double wmax = 0;
        // Adds up the upper bound of each damage kind of the weapon. Unarmed, the sum stays 0 and
        // only attack power counts.
        if (c.armed)
            for (const auto& d : engine::json_object(Items::instance().get_item(weapon), "dmg")) wmax += d[1].get<double>();
        // The expected power and range come from a separate inventory built from the same save,
        // not from the session under test.
        const auto inv = SessionState::make(Json{{"name", name}, {"vocation", "warrior"}}, rec["save"]);
        const int64_t power = inv->attack_power(), range = inv->attack_range();
        const PlayerSession& s = core->sessions.at(peer);
        // For example, power 10, weapon damage 8 and multiplier 2 give (23 + 8) * 2 * 1.5 + 60 =
        // 153. The flat 60 is added last and is not scaled.
        EXPECT_NEAR(s.pvp.raw_cap, (power * 1.15 * 2.0 + wmax) * c.mult * 1.5 + 60.0, 1e-9) << peer;
        EXPECT_EQ(s.pvp.range, range) << peer;
        EXPECT_EQ(Inventory::instance().char_name, "");
        if (c.armed) {
            EXPECT_GT(wmax, 0) << "the starting weapon has a damage bound";
        }
        ++peer;
    }
    // The last case's world is already gone, so the pointer is cleared before the core is torn
    // down.
    core->world = nullptr;
}

TEST_F(CharsTest, PvpFlagStaysOnForItsMinimumTimeOutsideTheArena) {
    playing(2, "candra", "Candra");
    PlayerSession& s = core->sessions.at(2);
    Json on = core->apply_info(2, Json{{"pvp", true}, {"hair", 20000}, {"vocation", "wizard"}});
    EXPECT_EQ(on["pvp"], true);
    EXPECT_EQ(on["hair"], 9999);
    EXPECT_EQ(on["vocation"], "warrior") << "an info update cannot change the vocation";
    ASSERT_TRUE(core->flush_save(s));
    EXPECT_EQ(core->load_char("Candra")["look"]["hair"], 9999);
    const int64_t since = s.pvp.since;

    // After 600 seconds the flag stays on, and after 900 it may go off, so the minimum time lies
    // between the two.
    clock.advance(600);
    EXPECT_EQ(core->apply_info(2, Json{{"pvp", false}})["pvp"], true);
    auto states = link->to(2, "_cl_pvp_state");
    ASSERT_EQ(states.size(), 1u);
    // The refused client is told the flag is still on, with the original start time: asking too
    // early does not restart the wait.
    EXPECT_EQ(states[0].args, Json::array({true, since}));

    clock.advance(300);
    EXPECT_EQ(core->apply_info(2, Json{{"pvp", false}})["pvp"], false);
}

TEST_F(CharsTest, LookUpdatesStayInMemoryUntilTheNextSaveAndComeAFewASecond) {
    playing(2, "candra", "Candra");
    PlayerSession& s = core->sessions.at(2);
    const std::string path = core->char_path("Candra");
    const std::string on_disk = engine::read_text(path).value_or("");
    // A thousand in one second from one client.
    int taken = 0;
    int64_t last = -1;
    for (int i = 0; i < 1000; ++i) {
        const Json r = core->apply_info(2, Json{{"hair", i}});
        // Only an accepted update returns an object. The comma keeps both assignments under the
        // if, so last is the hair value of the newest accepted update, not of the newest one sent.
        if (r.is_object()) taken += 1, last = i;
        clock.advance(0.001);
    }
    EXPECT_GE(taken, 5) << "the burst";
    EXPECT_LE(taken, 7) << "the burst of five and at most two more within the second";
    // Accepted and dropped updates must add up to the thousand sent, so none disappears uncounted.
    EXPECT_EQ(s.buckets.info_dropped, 1000 - taken);
    EXPECT_EQ(s.avatar.look["hair"], last);
    EXPECT_EQ(engine::read_text(path).value_or(""), on_disk) << "no file write per update";
    // The session's next write to disk holds it.
    clock.advance(30);
    core->tick(0.1);
    // The flush forces out whatever the tick has not written yet, so the file can be read right
    // after it.
    ASSERT_TRUE(core->shutdown_flush().ok());
    EXPECT_EQ(core->load_char("Candra")["look"]["hair"], last);
    EXPECT_NE(engine::read_text(path).value_or(""), on_disk);
}

TEST_F(CharsTest, PvpFlagInsideTheArenaGoesOffUnlessAFightIsRecent) {
    FakeWorld world;
    world.arena_everywhere = true;
    core->world = &world;
    playing(2, "dodi", "Dodi");
    PlayerSession& s = core->sessions.at(2);
    core->apply_info(2, Json{{"pvp", true}, {"arena", true}});
    EXPECT_TRUE(s.pvp.arena);
    // The fight is 5 seconds old at the first request, which is refused, and 15 seconds old after
    // the clock moves on by 10, when the flag may go off.
    s.pvp.last_combat = engine::unix_time() - 5;
    EXPECT_EQ(core->apply_info(2, Json{{"pvp", false}})["pvp"], true);
    clock.advance(10);
    EXPECT_EQ(core->apply_info(2, Json{{"pvp", false}})["pvp"], false);
    // The update that switched PvP off did not mention the arena, and the arena mark is cleared
    // along with it.
    EXPECT_FALSE(s.pvp.arena);

    world.arena_everywhere = false;
    core->apply_info(2, Json{{"pvp", true}, {"arena", true}});
    EXPECT_FALSE(s.pvp.arena) << "outside the arena the claim is ignored";
    // The world is local to this test and ends before TearDown destroys the core, so the pointer
    // must not outlive it.
    core->world = nullptr;
}

}  // namespace
}  // namespace tavri::test

namespace tavri::test {
namespace {

constexpr const char* kSaveFailed = "Gagal menyimpan data. Coba lagi nanti.";

// A folder where a step stages the file's new text makes that step fail.
void block_write(const std::string& path, const char* step) {
    // The step is part of the staged name, so blocking "char.create" leaves "char.delete" on the
    // same file working.
    engine::make_dirs(CommitJournal::staged_path(path, step));
}

// A creation synced on the writer's thread: its name is held from the moment it is asked,
// and the player hears "made" only once both files on disk say so.
TEST_F(CharsTest, ABackgroundCreationIsAnsweredOnceOnDiskAndHoldsItsName) {
    join(2, "wulan");
    join(3, "sekar");
    block_write(core->char_path("Gagal Dulu"), "char.create");
    struct Case {
        int peer;
        const char* name;
        std::string answer;
    };
    // All four are asked before the first tick. "WULAN" is thus refused while "Wulan" may still be
    // on its way to disk, and peer 3 can go on to create "Sekar" after a failed write.
    const Case cases[] = {
        {2, "Wulan", ""},
        {3, "WULAN", "Nama karakter \"WULAN\" sudah dipakai pemain lain."},
        {3, "Gagal Dulu", kSaveFailed},
        {3, "Sekar", ""},
    };
    std::map<std::string, std::string> answers;
    for (const Case& c : cases) {
        // The callback may run after the loop has moved on, so it takes its own copy of the name.
        // The answers are held by reference because the map lives until the end of the test.
        core->begin_char_create(c.peer, c.name, Json::object(), [&answers, name = std::string(c.name), this](std::string m) {
            if (m.empty()) {
                // Read from the disk itself, not through what is still on its way.
                const Json rec = engine::load_json_object(core->char_path(name));
                const Json account = engine::load_json_object(core->acc.path_of(engine::json_str(rec, "owner", "?")));
                EXPECT_EQ(engine::json_str(rec, "name", ""), name);
                // A new character is added at the end of the account's list, so the last entry
                // must be the one just reported.
                EXPECT_EQ(engine::json_array(account, "chars").back(), name);
            }
            answers[name] = std::move(m);
        });
    }
    for (int i = 0; i < 500 && answers.size() < std::size(cases); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        core->tick(0.1);
    }
    // Keyed by the spelling asked for, so "Wulan" and "WULAN" keep separate answers.
    for (const Case& c : cases) EXPECT_EQ(answers[c.name], c.answer) << c.name;
    EXPECT_EQ(names_of("wulan"), std::vector<std::string>{"Wulan"});
    EXPECT_EQ(names_of("sekar"), std::vector<std::string>{"Sekar"});
    EXPECT_FALSE(engine::file_exists(core->char_path("Gagal Dulu")));
}

TEST_F(CharsTest, FailedWritesAreReportedAndLeaveNothingHalfDone) {
    join(2, "gagal");
    // Here the character's own file fails; further down it is the account file, so both halves of
    // a creation are covered.
    block_write(core->char_path("Tulis"), "char.create");
    EXPECT_EQ(core->char_create(2, "Tulis", Json::object()), kSaveFailed);
    EXPECT_EQ(core->acc.load_acc("gagal")["chars"], Json::array());

    ASSERT_EQ(core->char_create(2, "Hapus", Json::object()), "");
    // Both steps are blocked on the account, since a creation and a deletion each have to change
    // its list. "Hapus" is created first, while the account can still be written.
    block_write(core->acc.path_of("gagal"), "char.create");
    block_write(core->acc.path_of("gagal"), "char.delete");
    EXPECT_EQ(core->char_create(2, "Lagi", Json::object()), kSaveFailed);
    EXPECT_FALSE(engine::file_exists(core->char_path("Lagi"))) << "the name is not held hostage";
    EXPECT_EQ(core->char_delete(2, "Hapus"), kSaveFailed);
    EXPECT_TRUE(engine::file_exists(core->char_path("Hapus"))) << "the file is put back";
    EXPECT_EQ(core->acc.load_acc("gagal")["chars"], Json::array({"Hapus"}));
}

}  // namespace
}  // namespace tavri::test

namespace tavri::test {
namespace {

TEST_F(CharsTest, OnePlayersValuesNeverLeakIntoAnothersNewCharacter) {
    playing(2, "kaya", "Kaya");
    Json rec = core->load_char("Kaya");
    // Copied before the edits, as the measure of what a new character should start with.
    const Json fresh = rec["save"];
    rec["save"]["gold"] = 987654;
    rec["save"]["level"] = 40;
    ASSERT_TRUE(core->save_char(rec));
    // Choosing the current character again is allowed, and it brings the edited values from disk
    // into the running server before the second player creates one.
    ASSERT_FALSE(core->play(2, "Kaya").contains("err"));
    EXPECT_EQ(Inventory::instance().char_name, "");

    join(3, "miskin");
    ASSERT_EQ(core->char_create(3, "Miskin", Json::object()), "");
    const Json save = core->load_char("Miskin")["save"];
    EXPECT_EQ(save["gold"], fresh["gold"]);
    EXPECT_EQ(save["level"], 1);
    EXPECT_EQ(Inventory::instance().char_name, "");
}

}  // namespace
}  // namespace tavri::test
