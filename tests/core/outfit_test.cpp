/*
 * Checks how Outfit turns a look, a JSON record of pieces and colours, into an ordered list of
 * pictures, and how that list changes with facing, walking and attacking. The OutfitTest cases
 * read a small made-up pack index loaded once into the shared Assets instance, so texture ids tell
 * which part and frame is shown. The OutfitLooks cases need no index: they check the rules that
 * build, complete and adjust looks. The last test covers RecolorMaterial, which recolours whole
 * textures.
 */
#include <gtest/gtest.h>

#include "core/assets.hpp"
#include "core/outfit.hpp"
#include "core/recolor_material.hpp"
#include "engine/core/files.hpp"
#include "engine/core/paths.hpp"

using engine::Json;
using tavri::Assets;
using tavri::Outfit;

namespace {

// Pack 11: body 2 has every part for standing down and right, plus a walk-down strip
// whose part 0 has three frames and part 5 two; it has no walk-up records at all. Face 3
// has one untagged picture (eyes) and one tagged skin; head 1 (a helmet) and head 8 have a
// slot-3 picture. The part numbered 7 is in no draw order. Pack 10 sprite 7 is a hat.
Json part(const char* anim, int p, int pn, Json frames) {
    return Json{{"a", anim}, {"p", p}, {"pn", pn}, {"f", std::move(frames)}};
}
// Optional keys are left out entirely unless asked for, so a picture made without them is truly
// untagged and unmirrored.
Json pic(int id, const char* mo = nullptr, bool flip = false) {
    Json f{{"id", id}};
    if (mo) f["mo"] = mo;
    if (flip) f["tf"] = "0,1";
    return f;
}

Json fixture_index() {
    Json body = Json::array();
    // All six animations share the same nine pictures, numbered 100 plus the part, so finding 100
    // means that part 0 of the body is shown.
    for (const char* a : {"1", "5", "2", "11", "10", "13"})
        for (int p : {0, 2, 3, 4, 5, 6, 7, 8, 9}) body.push_back(part(a, p, 0, Json::array({pic(100 + p)})));
    // walking down: part 0 cycles three frames (listed out of order), part 5 two
    body.push_back(part("7", 0, 2, Json::array({pic(202)})));
    // Picture 202 is listed first but must show third, so these records pass only if frames are
    // ordered by their number and not by their place in the list.
    body.push_back(part("7", 0, 0, Json::array({pic(200)})));
    body.push_back(part("7", 0, 1, Json::array({pic(201)})));
    body.push_back(part("7", 5, 0, Json::array({pic(210)})));
    body.push_back(part("7", 5, 1, Json::array({pic(211)})));
    Json face = Json::array({part("1", 8, 0, Json::array({pic(300), pic(301, "2")})),
                             part("5", 8, 0, Json::array({pic(302, nullptr, true)}))});
    // The head piece has pictures for animation 1 only, the one used when standing and facing
    // down, so tests that look for 400 or 401 keep that state.
    Json helm = Json::array({part("1", 9, 0, Json::array({pic(400, "3"), pic(401, "1")}))});
    // The same art is filed under several ids and packs on purpose. Head pieces 10/7 and 10/8, or
    // face 3 in packs 11 and 12, differ in nothing but their ids, so a different result can come
    // only from the rules about ids.
    Json packs{{"11", {{"tex", Json::object()},
                       {"groups", {{"outfits", {{"2", {{"ap", body}}}, {"3", {{"ap", face}}},
                                                {"1", {{"ap", helm}}}, {"8", {{"ap", helm}}},
                                                {"9", Json::object()}}}}}}},
               {"12", {{"tex", Json::object()}, {"groups", {{"outfits", {{"3", {{"ap", face}}}}}}}}},
               {"10", {{"tex", Json::object()}, {"groups", {{"outfits", {{"7", {{"ap", helm}}}, {"8", {{"ap", helm}}}}}}}}}};
    return packs;
}

class OutfitTest : public ::testing::Test {
protected:
    // Runs once for the suite, since the tests only read the index. Headless mode is on before the
    // load; no image files are written beside the index, and the tests look at ids and colours,
    // not pixels.
    static void SetUpTestSuite() {
        std::string root = engine::user_path("outfit_fixture");
        engine::make_dirs(root);
        engine::write_text(root + "/packs.json", fixture_index().dump());
        Assets::instance().set_headless(true);
        Assets::instance().load_from(root + "/packs.json", root);
    }
    // Undoes both changes to the shared Assets, with headless mode off again before the regular
    // index is loaded.
    static void TearDownTestSuite() {
        Assets::instance().set_headless(false);
        Assets::instance().load();
    }
    // Face 99 is not in the fixture index and hair 0 means no head piece, so only body pictures
    // remain and the part lists stay short.
    static Json body_only() { return Json{{"body", 2}, {"face", 99}, {"hair", 0}}; }
    static std::vector<int> parts(Outfit& o) {
        std::vector<int> out;
        for (const auto& p : o.pictures()) out.push_back(p.part);
        return out;
    }
    // Returns a pointer into the list that pictures() hands out, or null if that texture is not
    // shown. Look it up again after a state change, and check for null before use.
    static const Outfit::Picture* find(Outfit& o, int64_t tex) {
        for (const auto& p : o.pictures())
            if (p.tex_id == tex) return &p;
        return nullptr;
    }
};

TEST_F(OutfitTest, PartsFollowTheDrawOrderOfTheFacingAndAction) {
    // Part 7 ends all three lists because no draw order names it: such parts are drawn last rather
    // than dropped. Facing right moves part 4 to the front and facing up moves part 5 there.
    const std::vector<int> right = {4, 3, 0, 6, 8, 9, 2, 5, 7};
    const std::vector<int> left_up = {5, 3, 0, 6, 8, 9, 2, 4, 7};
    const std::vector<int> other = {3, 0, 6, 8, 9, 2, 4, 5, 7};
    struct Case {
        const char* dir;
        bool attack;
        std::vector<int> want;
    } cases[] = {
        {"down", false, other}, {"right", false, right}, {"up", false, left_up},
        {"down", true, other},  {"right", true, right},  {"up", true, other},  // attacking up keeps the default order
    };
    for (const auto& c : cases) {
        // A new outfit for each case keeps a swing or facing from carrying over into the next.
        auto o = Outfit::from_data(body_only());
        o->set_state(c.dir, false);
        if (c.attack) o->play_attack();
        EXPECT_EQ(parts(*o), c.want) << c.dir << (c.attack ? " attacking" : " standing");
    }
}

TEST_F(OutfitTest, LayersInterleaveByPartRankThenLayer) {
    auto o = Outfit::from_data(Json{{"body", 2}, {"face", 3}, {"hair", 1}});
    std::vector<std::pair<int, int>> got;  // (part, layer)
    for (const auto& p : o->pictures()) got.push_back({p.part, p.layer});
    // Layer 0 is the body, 1 the face and 2 the head piece. Part order comes first and the layer
    // only breaks ties: part 8 of the body precedes the two part 8 pictures of the face, and part
    // 9 of the body still comes after them.
    std::vector<std::pair<int, int>> want = {{3, 0}, {0, 0}, {6, 0}, {8, 0}, {8, 1}, {8, 1}, {9, 0}, {9, 2},
                                             {9, 2}, {2, 0}, {4, 0}, {5, 0}, {7, 0}};
    EXPECT_EQ(got, want);
    // A look with no head piece draws body and face only.
    auto bare = Outfit::from_data(Json{{"hair", 0}});
    EXPECT_EQ(bare->layers().size(), 2u);
}

TEST_F(OutfitTest, HeadSlotThreeTakesTheHelmetColourOnlyOnHelmets) {
    struct Case {
        // Pack and id together decide whether a head piece is a helmet: 10/7 is one and 10/8 is
        // not, though both show the same pictures.
        int64_t hair_pack, hair;
        const char* helm;  // nullptr: the look has no helmet colour
        const char* want;
    } cases[] = {
        {11, 1, "c9a227", "c9a227"},   // helmet
        {10, 7, "c9a227", "c9a227"},   // hat counts as a helmet
        {10, 8, "c9a227", "8a2d2d"},   // not a helmet: body colour
        {11, 1, nullptr, "8a2d2d"},    // helmet without its own colour
        {11, 1, "#c9a227", "8a2d2d"},  // an unreadable helmet colour counts as none
    };
    for (const auto& c : cases) {
        // The body, hair and helmet colours all differ, so the colour found on a picture tells
        // which of them was used.
        Json look{{"hair_pack", c.hair_pack}, {"hair", c.hair}, {"body_color", "8a2d2d"}, {"hair_color", "2b1b10"}};
        if (c.helm) look["helm_color"] = c.helm;
        auto o = Outfit::from_data(look);
        const auto* slot3 = find(*o, 400);
        const auto* slot1 = find(*o, 401);
        ASSERT_TRUE(slot3 && slot1);
        EXPECT_EQ(slot3->paint, Outfit::Paint::multiply);
        EXPECT_EQ(slot3->color.to_hex(), c.want) << c.hair_pack << "/" << c.hair;
        EXPECT_EQ(slot1->color.to_hex(), "2b1b10");  // the hair slot is never the helmet's
    }
}

// An empty field falls back to a default piece, so these looks still show body 2 and face 3.
// Picture 300 has no tag and takes the eye colour; 301 is tagged and takes the skin colour.
TEST_F(OutfitTest, EyeColourOnlyForUntaggedFacePicturesOfTheOutfitPack) {
    auto o = Outfit::from_data(Json{{"eye_color", "2d7a3d"}, {"skin", "8d5524"}});
    ASSERT_TRUE(find(*o, 300) && find(*o, 301));
    EXPECT_EQ(find(*o, 300)->paint, Outfit::Paint::eyes);
    EXPECT_EQ(find(*o, 300)->color.to_hex(), "2d7a3d");
    EXPECT_EQ(find(*o, 301)->paint, Outfit::Paint::multiply);
    EXPECT_EQ(find(*o, 301)->color.to_hex(), "8d5524");
    EXPECT_EQ(find(*o, 100)->paint, Outfit::Paint::plain);  // an untagged body picture stays as drawn

    // Pack 12 holds the same face, yet the eye colour is dropped there: the picture stays plain
    // and eye_color() is empty. A colour text with five digits has the same effect.
    auto other_pack = Outfit::from_data(Json{{"eye_color", "2d7a3d"}, {"face_pack", 12}});
    ASSERT_TRUE(find(*other_pack, 300));
    EXPECT_EQ(find(*other_pack, 300)->paint, Outfit::Paint::plain);
    EXPECT_FALSE(other_pack->eye_color());
    auto bad_eyes = Outfit::from_data(Json{{"eye_color", "2d7a3"}});
    EXPECT_FALSE(bad_eyes->eye_color());
    ASSERT_TRUE(find(*bad_eyes, 300));
    EXPECT_EQ(find(*bad_eyes, 300)->paint, Outfit::Paint::plain);
    // Mirroring comes from the frame's transform.
    o->set_state("right", false);
    ASSERT_TRUE(find(*o, 302));
    EXPECT_TRUE(find(*o, 302)->mirrored);
}

TEST_F(OutfitTest, ColourTextsThatAreNotSixHexDigitsFallBack) {
    struct Case {
        Json value;
        const char* want;
    } cases[] = {
        {"3a5f7c", "3a5f7c"}, {"3A5F7C", "3a5f7c"}, {"#3a5f7c", "b0b0b8"}, {"3a5f7", "b0b0b8"},
        {"3a5f7c00", "b0b0b8"}, {"zz5f7c", "b0b0b8"}, {12345, "b0b0b8"}, {nullptr, "b0b0b8"},
    };
    for (const auto& c : cases) {
        auto o = Outfit::from_data(Json{{"body_color", c.value}});
        // Colours are indexed by slot number minus one, so index 2 is slot 3, the body colour.
        // Accepted texts come back in lower case; the others give the default b0b0b8.
        EXPECT_EQ(o->slot_colors()[2].to_hex(), c.want) << c.value.dump();
    }
    // A look that is not a record at all is read as an empty one: default colours and all three
    // layers.
    auto junk = Outfit::from_data(Json("not a record"));
    EXPECT_EQ(junk->slot_colors()[1].to_hex(), "f2c9a0");
    EXPECT_EQ(junk->layers().size(), 3u);
}

TEST_F(OutfitTest, WalkCyclesEachPartThroughItsOwnFramesAndFallsBackToStanding) {
    auto o = Outfit::from_data(body_only());
    o->set_state("down", true);
    std::vector<std::pair<int64_t, int64_t>> got;  // (part 0 picture, part 5 picture) per frame
    // Each pass records the pictures before advancing, so the first row is frame 0. A part shows
    // the frame counter modulo its own frame count: at counter 3, part 0 is at 3 % 3 = 0 (picture
    // 200) and part 5 at 3 % 2 = 1 (picture 211).
    for (int i = 0; i < 4; ++i) {
        got.push_back({find(*o, 200) ? 200 : find(*o, 201) ? 201 : find(*o, 202) ? 202 : 0,
                       find(*o, 210) ? 210 : find(*o, 211) ? 211 : 0});
        o->process(Outfit::FRAME_TIME);
    }
    std::vector<std::pair<int64_t, int64_t>> want = {{200, 210}, {201, 211}, {202, 210}, {200, 211}};
    EXPECT_EQ(got, want);
    // No walk-up records: the standing-up pictures show while walking up.
    o->set_state("up", true);
    // The animation name stays that of walking even though the pictures come from standing.
    EXPECT_EQ(o->current_anim(), "6");
    EXPECT_TRUE(find(*o, 100));
    EXPECT_EQ(parts(*o).front(), 5);
}

TEST_F(OutfitTest, AttackStepsFourFramesThenReturnsAndRestartsOnATurn) {
    auto o = Outfit::from_data(body_only());
    int started = 0;
    o->attack_started.connect([&] { ++started; });
    // Walking for one frame first moves the counter off 0, so the frame check after play_attack
    // shows that a swing starts from its own first frame.
    o->set_state("right", true);
    o->process(Outfit::FRAME_TIME);
    o->play_attack();
    EXPECT_EQ(started, 1);
    EXPECT_EQ(o->current_anim(), "13");
    EXPECT_EQ(o->frame(), 0);
    o->process(0.05);
    EXPECT_EQ(o->frame(), 0);
    o->process(0.05);  // 0.10 reaches the step; the extra 0.02 is dropped
    EXPECT_EQ(o->frame(), 1);
    // Had the extra 0.02 been kept, 0.07 more would reach 0.09 and step again. Staying on frame 1
    // shows that each step starts its timer from zero.
    o->process(0.07);
    EXPECT_EQ(o->frame(), 1);
    // Turning mid-swing restarts the swing in the new facing.
    o->set_state("up", true);
    EXPECT_TRUE(o->attacking());
    EXPECT_EQ(o->frame(), 0);
    EXPECT_EQ(o->current_anim(), "10");
    // Three steps of 0.08 lead to frame 3, the last of the four. The next step ends the swing and
    // returns to walking up at frame 0, because the outfit is still set to moving.
    for (int i = 0; i < 3; ++i) o->process(0.08);
    EXPECT_EQ(o->frame(), 3);
    o->process(0.08);
    EXPECT_FALSE(o->attacking());
    EXPECT_EQ(o->frame(), 0);
    EXPECT_EQ(o->current_anim(), "6");
    // Setting the same state again changes nothing.
    o->process(Outfit::FRAME_TIME);
    // Game code may therefore repeat the current state without resetting the walk cycle.
    o->set_state("up", true);
    EXPECT_EQ(o->frame(), 1);
}

TEST(OutfitLooks, DefaultLooksAcceptOnlyPaletteColours) {
    // An unknown vocation becomes warrior. Palette colours match in any case and are stored in
    // lower case, and 7a4aa8ff is accepted by its first six digits, unlike in from_data. The
    // colour 123456 is well formed but not in the palette, so the default replaces it, as it does
    // for the number 5 and for the text with a leading #.
    Json d = Outfit::default_data("female", "bard", "E0AC7E", "#c9a227",
                                  Json{{"eye_color", "7a4aa8ff"}, {"body_color", "123456"}, {"helm_color", 5}});
    EXPECT_EQ(d["gender"], "female");
    EXPECT_EQ(d["vocation"], "warrior");
    EXPECT_EQ(d["skin"], "e0ac7e");
    EXPECT_EQ(d["hair_color"], "6b3a1e");
    EXPECT_EQ(d["eye_color"], "7a4aa8");
    EXPECT_EQ(d["body_color"], "b0b0b8");
    EXPECT_EQ(d["helm_color"], "b0b0b8");
    EXPECT_EQ(d["body_color2"], "2d5a8a");
    EXPECT_EQ(d["face"], 17);
    EXPECT_EQ(d["hair"], 15);

    Json w = Outfit::default_data("other", "wizard");
    EXPECT_EQ(w["gender"], "male");
    EXPECT_EQ(w["body"], 46);
    EXPECT_EQ(w["body_pack"], 33);
    EXPECT_EQ(w["hair_pack"], 10);
    EXPECT_EQ(w["body_color2"], "c9a227");
    EXPECT_EQ(w["helm_color"], "2d5a8a");
    EXPECT_TRUE(Outfit::has_helm(w));

    // A fixed seed keeps the random looks the same from run to run.
    engine::Rng rng(7);
    for (int i = 0; i < 20; ++i) {
        Json r = Outfit::default_random("female", "wizard", rng);
        // accept returns a colour from the given list unchanged, so equality shows that the random
        // pick belongs to the palette. The face stays at the female default 17: only colours are
        // being varied here.
        EXPECT_EQ(Outfit::accept(r["skin"].get<std::string>(), Outfit::SKINS, ""), r["skin"]);
        EXPECT_EQ(Outfit::accept(r["helm_color"].get<std::string>(), Outfit::HELM_COLORS, ""), r["helm_color"]);
        EXPECT_EQ(r["face"], 17);
    }
}

TEST(OutfitLooks, GenderHelmetAndPools) {
    // A valid gender field wins over the face. When it is missing or unknown, the face decides: 24
    // is in the female pool, and a look without a face counts as male.
    struct Case {
        Json look;
        const char* gender;
    } cases[] = {{Json{{"face", 24}}, "female"}, {Json{{"face", 5}}, "male"}, {Json::object(), "male"},
                 {Json{{"face", 24}, {"gender", "male"}}, "male"}, {Json{{"face", 5}, {"gender", "x"}}, "male"}};
    for (const auto& c : cases) EXPECT_EQ(Outfit::gender_of(c.look), c.gender) << c.look.dump();

    EXPECT_TRUE(Outfit::has_helm(Json{{"hair", 1}}));
    EXPECT_FALSE(Outfit::has_helm(Json::object()));
    EXPECT_FALSE(Outfit::has_helm(Json{{"hair_pack", 10}, {"hair", 8}}));

    // The 0 in the wizard's head pool stands for wearing no head piece. Unknown genders and
    // vocations are read as male and warrior, and an unknown kind of piece gives an empty pool, so
    // callers must check before picking from it.
    EXPECT_EQ(Outfit::pool_for("head", "male", "wizard"), (std::vector<int64_t>{0, 8, 31}));
    EXPECT_EQ(Outfit::pool_for("head", "x", "bard"), (std::vector<int64_t>{1, 29, 30, 32, 8}));
    EXPECT_EQ(Outfit::pool_for("face", "female", ""), (std::vector<int64_t>{17, 24, 25}));
    EXPECT_TRUE(Outfit::pool_for("cape", "male", "warrior").empty());
    EXPECT_EQ(Outfit::pool_for("body", "female", "wizard"), (std::vector<int64_t>{33, 34, 35, 36}));
}

TEST(OutfitLooks, AdjustReplacesPiecesThatDoNotBelong) {
    engine::Rng rng(3);
    Json d = Outfit::default_data("male", "wizard");  // hat 10/7 and robe 33/46 are not pool pieces
    d["face"] = 24;
    Outfit::adjust(d, "female", "wizard", rng);
    EXPECT_EQ(d["gender"], "female");
    auto faces = Outfit::pool_for("face", "female", "wizard");
    EXPECT_NE(std::find(faces.begin(), faces.end(), d["face"].get<int64_t>()), faces.end()) << d.dump();
    EXPECT_TRUE(d["hair"] == 15 || d["hair"] == 22);
    // Id and pack have to change together: a pool id left with pack 10 or 33 would name a
    // different piece.
    EXPECT_EQ(d["hair_pack"], Outfit::PACK);  // a pool piece is drawn from the outfit pack
    EXPECT_EQ(d["body_pack"], Outfit::PACK);
    // A look that already fits keeps its pieces.
    Json keep{{"face", 25}, {"hair", 22}, {"body", 2}, {"body_pack", 11}};
    Json before = keep;
    Outfit::adjust(keep, "female", "warrior", rng);
    EXPECT_EQ(keep["face"], before["face"]);
    EXPECT_EQ(keep["hair"], before["hair"]);

    for (int i = 0; i < 20; ++i) {
        Json r = Outfit::random_data("", "", rng);
        std::string g = r["gender"];
        EXPECT_TRUE(g == "male" || g == "female");
        EXPECT_EQ(r["vocation"], "warrior");
        // With the gender field left out, gender_of can judge only by the face, so this shows that
        // the face was drawn from the pool of the chosen gender.
        EXPECT_EQ(Outfit::gender_of(Json{{"face", r["face"]}}), g);
    }
}

TEST(RecolorMaterialTest, OneMaterialPerRecordAndNoneForNonRecords) {
    EXPECT_EQ(tavri::RecolorMaterial::material_for(Json::object()), nullptr);
    EXPECT_EQ(tavri::RecolorMaterial::material_for(Json::array({1})), nullptr);
    EXPECT_EQ(tavri::RecolorMaterial::material_for(Json(0.5)), nullptr);
    // Two separate records with equal contents must share one material, so a and b are compared as
    // pointers.
    auto a = tavri::RecolorMaterial::material_for(Json{{"hue", 0.25}, {"sat", 2}});
    auto b = tavri::RecolorMaterial::material_for(Json{{"hue", 0.25}, {"sat", 2}});
    auto c = tavri::RecolorMaterial::material_for(Json{{"hue", 0.5}});
    ASSERT_TRUE(a && c);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_FLOAT_EQ(a->params().hue, 0.25f);
    EXPECT_FLOAT_EQ(a->params().sat, 2.f);
    EXPECT_FLOAT_EQ(a->params().val, 1.f);  // absent keeps the default

    // Both pixels have the same red, but the second is fully transparent, to check that
    // recolouring leaves alpha at 0.
    engine::Image img(2, 1, {200, 40, 40, 255});
    img.set(1, 0, {200, 40, 40, 0});
    auto tex = engine::Texture::from_image(img);
    // A hue of 0.5 turns (200, 40, 40) to about (40, 200, 200), so blue ends up above red.
    auto out = c->apply(tex);
    EXPECT_EQ(out, c->apply(tex));  // cached
    engine::Image got = out->to_image();
    EXPECT_GT(got.get(0, 0).b, got.get(0, 0).r);  // red turned half way round the wheel
    EXPECT_EQ(got.get(1, 0).a, 0);
}

}  // namespace
