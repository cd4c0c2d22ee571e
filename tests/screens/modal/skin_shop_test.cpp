// The skin shop: putting skins on over the own look and taking them off again, the female
// looks, the grids and their tags, buying with the offline account's platinum, and the
// server's answer when logged in to the dedicated server.
#include <gtest/gtest.h>

#include "core/premium.hpp"
#include "engine/core/files.hpp"
#include "engine/core/paths.hpp"
#include "core/assets.hpp"
#include "../hud_fixture.hpp"
#include "../server_side.hpp"
#include "screens/hud/hud_screens.hpp"
#include "screens/modal/skin_shop.hpp"
#include "screens/modal/skin_shop_window.hpp"
#include "world/skin_stock.hpp"

namespace tavri::test {
namespace {

using engine::Json;
using Mode = SkinShopRules::Mode;

// A server that answers when the test says so.
class FakeServer : public ServerRequests {
public:
    // While this is false the rules buy from the local account and make no request; a test that
    // wants the server path sets it to true before it acts.
    bool online = false;
    std::vector<std::pair<std::string, Json>> asked;
    // Holds just the latest reply. Calling it does not clear it, so a test can deliver a success
    // and then a refusal through the same reply.
    Answer pending;
    bool is_client_online() const override { return online; }
    // Stores the reply without calling it, so the test can check what the shop shows between the
    // request and the answer.
    void request(const std::string& op, const Json& args, Answer reply) override {
        asked.emplace_back(op, args);
        pending = std::move(reply);
    }
};

// Each test starts from 100 platinum, no owned skins and no worn skin. Tests that need an owned
// skin write skins_owned themselves, which costs no platinum.
class SkinShopTest : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        set_platinum(100);
        // The three skin fields belong together: a worn id or a saved base left by another test
        // would be taken for part of this character's state.
        inv().skins_owned.clear();
        inv().skin_worn.clear();
        inv().skin_base = Json::object();
    }
    void TearDown() override {
        inv().skins_owned.clear();
        inv().skin_worn.clear();
        inv().skin_base = Json::object();
        set_platinum(0);
    }
    // Replaces the whole account file, so skins bought earlier in it are dropped along with the
    // old balance. set_offline has to come after the write, because that is how Premium picks up
    // the new numbers.
    static void set_platinum(int64_t n) {
        engine::make_dirs(engine::user_dir());
        engine::write_text(engine::user_path("account.json"), Json{{"platinum", n}}.dump());
        Premium::set_offline();
    }
    // Looks through the direct children of the HUD layer and returns the first of the right type,
    // or null. The layer keeps ownership, so the pointer must not be deleted.
    SkinShopWindow* window() {
        for (auto& c : hud->layer().children())
            if (auto* w = dynamic_cast<SkinShopWindow*>(c.get())) return w;
        return nullptr;
    }
    // The look keys of the character record.
    Json look_keys() const { return SkinStock::pick_look(world->char_data()); }

    // red costs less than the 100 platinum of the fixture and hat costs more. red changes just the
    // body and hat just the hair, so a test can see whether one skin is laid over another. The
    // male and female bodies of red differ (9 and 23), which shows which look was taken. Tests
    // index the shop grid with red as cell 0 and hat as cell 1.
    const Json catalog = {
        {"red", {{"name", "Merah"}, {"price", 30}, {"desc", ""}, {"look", {{"body", 9}, {"body_color", "8a2d2d"}}},
                 {"look_f", {{"body", 23}, {"body_color", "8a2d2d"}}}}},
        {"hat", {{"name", "Rambut"}, {"price", 120}, {"desc", "Rambut baru."},
                 {"look", {{"hair", 7}, {"hair_color", "c9a227"}}}, {"look_f", {{"hair", 7}, {"hair_color", "c9a227"}}}}},
    };
    // Handed to the rules objects that a test builds in its body; as a fixture member it outlives
    // them.
    FakeServer server;
};

TEST_F(SkinShopTest, TryingOnTwoSkinsAndRevertingGivesBackTheLookFromBefore) {
    SkinShopWindow* w = window();
    ASSERT_NE(w, nullptr) << "the table holds the skin shop window, not a stand-in";
    // A copy taken before the first skin. The look after each step is compared with it, and the
    // character's name is kept apart because it is no look key.
    const Json before = look_keys();
    const Json name_before = world->char_data()["name"];
    inv().skins_owned = {"red", "hat"};
    int announced = 0;
    // Counts the screen's signal rather than the window's calls, so a message that changes no look
    // must leave the count alone.
    hud->screens().skin_shop().look_changed.connect(*hud, [&](const Json&) { ++announced; });
    w->open("Toko", catalog, world->char_data());

    w->rules().select("red");
    w->act(Mode::wear);
    EXPECT_EQ(inv().skin_worn, "red");
    EXPECT_EQ(world->char_data()["body"], 9);
    EXPECT_EQ(w->rules().message(), "Sekarang memakai Merah.");
    w->rules().select("hat");
    // Wearing hat composes it over the saved base. Hair becomes 7, while the body goes from red's
    // 9 back to its value in before.
    w->act(Mode::wear);
    EXPECT_EQ(world->char_data()["hair"], 7);
    EXPECT_EQ(world->char_data()["body"], before["body"]) << "a second skin goes over the own look, not over the first";
    // The base must stay the look from before the first skin. If the second wear had saved the
    // current look instead, reverting would bring back red's body 9.
    EXPECT_EQ(inv().skin_base, before);

    w->rules().select("");  // "Skin Asli" works with nothing selected
    w->act(Mode::revert);
    EXPECT_EQ(look_keys(), before);
    EXPECT_EQ(world->char_data()["name"], name_before);
    EXPECT_TRUE(inv().skin_worn.empty());
    EXPECT_TRUE(inv().skin_base.empty());
    EXPECT_EQ(w->rules().message(), "Tampilan asli dikembalikan.");
    // Two wears and one revert make three signals.
    EXPECT_EQ(announced, 3);
    // With no skin worn a revert has nothing to restore, so it sets a message and sends no signal.
    w->act(Mode::revert);
    EXPECT_EQ(w->rules().message(), "Anda sudah memakai tampilan asli.");
    EXPECT_EQ(announced, 3);
}

// The shop's own stock bought offline and through the server's request from the same
// account: the same purchases go through, leaving the same balance and skins.
TEST_F(SkinShopTest, OfflineAndOnTheServerASkinBuysTheSame) {
    ServerSide side;
    side.playing(2, "Rana");
    // Uses the shop's data file instead of the small catalog, because the request carries nothing
    // but an id and the server has to find the price on its own side.
    const Json stock = engine::json_object(engine::load_json_object(engine::data_path("data/skin_stock.json")), "skins");
    // No expected result is written down, since the two ways are compared with each other. 29 and
    // 30 platinum differ by one for the same skin, the fourth case already owns what it buys, and
    // the last owns a different skin.
    struct Case {
        int64_t platinum;
        Json skins;
        const char* id;
    } cases[] = {
        {100, Json::array(), "ksatria_merah"},      {29, Json::array(), "ksatria_merah"},
        {30, Json::array(), "ksatria_merah"},       {100, Json::array({"penjaga_hutan"}), "penjaga_hutan"},
        {100, Json::array({"penjaga_hutan"}), "penyihir_malam"},
    };
    for (const Case& c : cases) {
        const Json start{{"platinum", c.platinum}, {"skins", c.skins}};
        // Each case starts from a freshly written account, so a purchase in one case cannot change
        // the balance or skins of the next.
        engine::write_text(engine::user_path("account.json"), start.dump());
        Premium::set_offline();
        SkinShopRules rules(inv(), server);
        rules.open("Toko", stock, world->char_data());
        rules.select(c.id);
        // A refusal may return 0 or SOUND_FAILED; both count as not bought, which matches a server
        // answer that is not ok.
        const bool offline_ok = rules.transact(Mode::buy) == SkinShopRules::SOUND_BOUGHT;

        // Loads the stored account and changes two fields before saving, so the rest of the record
        // stays as the server made it.
        Json a = side.core->acc.load_acc("user2");
        a["platinum"] = c.platinum;
        a["skins"] = c.skins;
        ASSERT_TRUE(side.core->acc.save_acc(a));
        const Json r = side.request(2, "buy_skin", {{"id", c.id}});
        const Json after = side.core->acc.load_acc("user2");
        EXPECT_EQ(r.value("ok", false), offline_ok) << c.id << " with " << c.platinum << ": " << r.dump();
        // The default of -1 makes a missing balance fail the comparison instead of passing for an
        // empty account.
        EXPECT_EQ(engine::json_int(after, "platinum", -1), Premium::platinum()) << c.id;
        // Compares the whole lists, so a skin added twice or in another place would also be
        // noticed.
        EXPECT_EQ(after["skins"], Premium::account()["skins"]) << c.id;
    }
}

TEST_F(SkinShopTest, AFemaleCharacterSeesAndWearsTheFemaleLook) {
    SkinShopRules rules(inv(), server);
    // A copy, so changing the gender here leaves the world's own character as it was.
    Json her = world->char_data();
    her["gender"] = "female";
    inv().skins_owned = {"red"};
    rules.open("Toko", catalog, her);
    EXPECT_EQ(rules.shop_cells()[0].look["body"], 23);
    // Cell 0 of the own grid is the character's own look, which puts the first owned skin at index
    // 1.
    EXPECT_EQ(rules.own_cells()[1].look["body"], 23);
    rules.select("red");
    EXPECT_EQ(rules.preview().look["body"], 23);
    Json put_on;
    engine::ConnectionOwner o;
    rules.look_changed.connect(o, [&](const Json& l) { put_on = l; });
    // Putting a skin on reports success with the same sound as buying one.
    EXPECT_EQ(rules.transact(Mode::wear), SkinShopRules::SOUND_BOUGHT);
    EXPECT_EQ(put_on["body"], 23);
    // The catalog's looks have no gender key, so this value must have come from the character's
    // record and survived the composing.
    EXPECT_EQ(put_on["gender"], "female");
}

TEST_F(SkinShopTest, OfflinePlatinumShortIsRefusedAndTheBalanceStays) {
    SkinShopRules rules(inv(), server);
    rules.open("Toko", catalog, world->char_data());
    rules.select("hat");
    // hat costs 120 and the account holds 100: the refusal must leave both the balance and the
    // owned skins untouched.
    EXPECT_EQ(rules.transact(Mode::buy), SkinShopRules::SOUND_FAILED);
    EXPECT_EQ(rules.message(), "Platinum tidak cukup! Butuh 120, punya 100.");
    EXPECT_EQ(Premium::platinum(), 100);
    EXPECT_FALSE(inv().has_skin("hat"));

    rules.select("red");
    // 100 - 30 leaves 70. Ownership and wearing are separate steps, so skin_worn stays empty after
    // the purchase.
    EXPECT_EQ(rules.transact(Mode::buy), SkinShopRules::SOUND_BOUGHT);
    EXPECT_EQ(Premium::platinum(), 70);
    EXPECT_TRUE(inv().has_skin("red"));
    EXPECT_TRUE(inv().skin_worn.empty()) << "buying never puts the skin on";
    EXPECT_EQ(rules.message(), "Berhasil membeli Merah (-30 platinum). Tekan Pakai untuk memakainya.");
    // Buying an owned skin again is answered with a hint and 0, meaning no sound, rather than with
    // the failure sound.
    EXPECT_EQ(rules.transact(Mode::buy), 0);
    EXPECT_EQ(rules.message(), "Skin ini sudah Anda miliki. Tekan Pakai untuk memakainya.");
    EXPECT_TRUE(server.asked.empty());
}

TEST_F(SkinShopTest, RefusalsOfTheActions) {
    SkinShopRules rules(inv(), server);
    rules.open("Toko", catalog, world->char_data());
    // Hints about what to choose are silent; trying to wear a skin that is not owned plays the
    // failure sound. The rows share one rules object, so each select replaces the choice of the
    // row before.
    struct Case {
        std::string select;
        Mode mode;
        const char* message;
        int sound;
    } cases[] = {
        {"", Mode::buy, "Pilih skin dulu.", 0},
        {"", Mode::wear, "Pilih skin dulu.", 0},
        {SkinShopRules::BASE_ID, Mode::buy, "Pilih skin di kolom Skin Toko untuk membeli.", 0},
        {"red", Mode::wear, "Beli skin ini dulu sebelum memakainya.", SkinShopRules::SOUND_FAILED},
        {SkinShopRules::BASE_ID, Mode::wear, "Anda sudah memakai tampilan asli.", 0},
    };
    for (const auto& c : cases) {
        rules.select(c.select);
        EXPECT_EQ(rules.transact(c.mode), c.sound) << c.message;
        EXPECT_EQ(rules.message(), c.message);
    }
    EXPECT_EQ(Premium::platinum(), 100);
}

TEST_F(SkinShopTest, GridsTagTheWornAndOwnedSkinsAndLightBothCellsOfAnOwnedOne) {
    SkinShopWindow* w = window();
    ASSERT_NE(w, nullptr);
    w->open("Toko", catalog, world->char_data());
    // With no skin owned the grid still has one cell, the own look, and it is marked as worn.
    auto own = w->rules().own_cells();
    ASSERT_EQ(own.size(), 1u);
    EXPECT_EQ(own[0].tag, "PAKAI");
    EXPECT_TRUE(own[0].worn);
    EXPECT_EQ(w->rules().shop_cells()[1].tag, "120P");

    inv().skins_owned = {"red"};
    w->rules().select("red");
    w->act(Mode::wear);
    // own is a copy of the cells, so it has to be fetched again after the change. The tag has now
    // moved from the own look to red.
    own = w->rules().own_cells();
    ASSERT_EQ(own.size(), 2u);
    EXPECT_EQ(own[0].tag, "");
    EXPECT_EQ(own[1].tag, "PAKAI");
    inv().skins_owned = {"red", "hat"};
    // The owned list was changed directly and not through the shop, so the window is told to
    // rebuild what it shows.
    w->refresh();
    EXPECT_EQ(w->rules().shop_cells()[1].tag, "Milik");
    w->pick("hat");
    int lit = 0;
    // Each comparison adds 0 or 1. An owned skin has a cell in the shop grid and another in the
    // own grid, so picking hat lights two.
    for (const auto& c : w->cells()) lit += c.back->texture == Assets::instance().ui("grid_background_active");
    EXPECT_EQ(lit, 2);
    EXPECT_EQ(w->info().text(), "Rambut  -  Rambut baru.\nSudah dimiliki. Tekan Pakai untuk memakainya.");
    w->close();
}

TEST_F(SkinShopTest, TheServerBuysWhenOnlineAndItsAnswerIsShown) {
    server.online = true;
    SkinShopRules rules(inv(), server);
    rules.open("Toko", catalog, world->char_data());
    rules.select("red");
    // The outcome is not known yet, so transact returns 0 and the sound follows later through the
    // answered signal.
    EXPECT_EQ(rules.transact(Mode::buy), 0);
    EXPECT_EQ(rules.message(), "Memproses pembelian di server...");
    ASSERT_EQ(server.asked.size(), 1u);
    EXPECT_EQ(server.asked[0].first, "buy_skin");
    EXPECT_EQ(server.asked[0].second, (Json{{"id", "red"}}));
    EXPECT_EQ(Premium::platinum(), 100) << "nothing is spent on the client";
    int sound = 0;
    engine::ConnectionOwner o;
    rules.answered.connect(o, [&](int s) { sound = s; });
    // On success the rules add the hint about wearing to the server's text; on a refusal the text
    // is shown unchanged.
    server.pending({true, "Skin dibeli."});
    EXPECT_EQ(sound, SkinShopRules::SOUND_BOUGHT);
    EXPECT_EQ(rules.message(), "Skin dibeli. Tekan Pakai untuk memakainya.");
    server.pending({false, "Platinum tidak cukup."});
    EXPECT_EQ(sound, SkinShopRules::SOUND_FAILED);
    EXPECT_EQ(rules.message(), "Platinum tidak cukup.");
}

TEST_F(SkinShopTest, TheTurningPreviewGoesRoundAndFacesDownAtTheNextOpening) {
    SkinShopRules rules(inv(), server);
    rules.open("Toko", catalog, world->char_data());
    std::string seen;
    // Five readings cover the four directions and the step back to the first. The loop turns once
    // more after the last reading and ends on left, so the next opening really has to reset the
    // facing.
    for (int i = 0; i < 5; ++i) {
        seen += std::string(rules.dir()) + " ";
        rules.turn();
    }
    EXPECT_EQ(seen, "down left up right down ");
    rules.open("Toko", catalog, world->char_data());
    EXPECT_STREQ(rules.dir(), "down");
}

// The shop's skins over every vocation's own look, turned every way: each is a whole
// figure (a body under the head), each of its pictures one the sprite packs hold.
TEST_F(SkinShopTest, EverySkinIsAWholeFigureOverEveryOwnLookInEveryFacing) {
    const SkinStock stock = SkinStock::load();
    // With an empty stock the loops below would run no checks and the test would pass without
    // testing anything.
    ASSERT_FALSE(stock.skins.empty());
    for (const auto& own : Outfit::DEFAULT_LOOKS) {
        const Json base = Outfit::default_data(own.gender, own.vocation);
        for (const auto& [id, skin] : stock.skins.items()) {
            // The gender of the own look chooses the skin's male or female variant, as it does for
            // a character in the shop.
            const Json look = SkinStock::compose(base, SkinStock::skin_look(skin, own.gender));
            auto figure = Outfit::from_data(look);
            for (const char* dir : SkinShopRules::DIRS) {
                // The checks below fail on the same lines for each combination, so the trace names
                // the vocation, gender, skin and facing.
                SCOPED_TRACE(std::string(own.vocation) + " " + std::string(own.gender) + " in " + id + " facing " + dir);
                figure->set_state(dir, false);
                bool body = false;
                for (const auto& p : figure->pictures()) {
                    EXPECT_FALSE(Assets::instance().sprite(p.pack, p.tex_id).empty())
                        << "pack " << p.pack << " has no picture " << p.tex_id;
                    // Layer 0 counts as the body. One such picture is enough, and the flag starts
                    // again for each facing.
                    body = body || p.layer == 0;
                }
                EXPECT_TRUE(body);
            }
        }
    }
}

}  // namespace
}  // namespace tavri::test
