#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "activities/farm_and_land.hpp"
#include "activities/rent_land.hpp"
#include "activities/rent_land_view.hpp"
#include "panel_walk_fixture.hpp"

namespace tavri::test {
namespace {

class LandLabelsTest : public PanelWalkTest {
protected:
    void SetUp() override {
        PanelWalkTest::SetUp();
        ActivitySet* set = ActivitySet::of(*world);
        ASSERT_TRUE(set && set->farm_and_land && set->farm_and_land->rent_view());
        rent = &set->farm_and_land->rent();
        view = set->farm_and_land->rent_view();
        ASSERT_FALSE(rent->lands().empty());
    }
    static std::vector<std::string> words(const std::vector<std::string>& lines) {
        std::vector<std::string> out;
        for (const std::string& l : lines) {
            std::istringstream in(l);
            for (std::string w; in >> w;) out.push_back(w);
        }
        return out;
    }
    RentLand* rent = nullptr;
    const RentLandView* view = nullptr;
};

// A player walking up to the rent keeper or past a land's sign, at the sizes players use,
// reads them clear of the panels over the view wherever the place they may slide down to
// shows, and between the side panels when what they stand over is inside them (both were
// drawn where they stood, under the status frame, the minimap or a side panel). Neither
// lies on the player's own name and bars, beside the keeper or on a land's top row.
TEST_F(LandLabelsTest, TheKeepersNameAndTheLandSignsStandClearOfThePanels) {
    const float T = World::T;
    struct Label {
        const char* what;
        engine::Cell over;  // where the player's walk is measured from
        float mid;          // the middle of what it stands over
        std::function<engine::Rect()> rect;
        float spot, lowest;  // its own top, and the lowest top it may slide down to
    };
    std::vector<Label> labels;
    const engine::Cell keeper = rent->npc_cell();
    labels.push_back({"the keeper's name", keeper, keeper.x * T + T / 2, [&] { return view->keeper_name_rect(); },
                      keeper.y * T + T - 120, keeper.y * T + T / 2 - 20});
    for (const auto& [id, land] : rent->lands()) {
        const engine::CellRect b = land.bounds;
        if (b.empty()) continue;
        labels.push_back({"a land's sign", {b.x + b.w / 2, b.y}, b.x * T + b.w * T / 2.f,
                          [this, b] { return view->sign_rect(b); }, b.y * T - T - 18,
                          b.y * T - RentLandView::SIGN_HEIGHT});
    }
    int moved = 0, sideways = 0;
    for (const engine::Vec2 size : SIZES) {
        SCOPED_TRACE(testing::Message() << size.x << "x" << size.y);
        shell.gui().set_screen_size(size);
        auto canvas = engine::Canvas::offscreen(int(size.x), int(size.y));
        for (const Label& l : labels) {
            std::vector<Spot> spots = walk(l.over, *canvas);
            if (l.over != keeper) spots.push_back({0, 0});  // on a land's top row, for its tenant
            for (const auto [left, below] : spots) {
                SCOPED_TRACE(testing::Message() << l.what << " at " << l.over.x << "," << l.over.y << ", " << below
                                                << " rows below and " << left << " columns left");
                const std::vector<engine::Rect> panels = stand_below(l.over, below, *canvas, left);
                const engine::Rect r = l.rect();
                EXPECT_LE(r.y, l.lowest) << "it left what it stands over";
                moved += r.y > l.spot;
                sideways += r.center().x != l.mid;
                const engine::Rect seen = on_screen(r);
                EXPECT_TRUE(inside_open(seen, on_screen({l.mid, 0, 1, 1}).x))
                    << "cut sideways at " << seen.x << ".." << seen.end().x << ", open " << open.x << ".." << open.end().x;
                EXPECT_TRUE(off_own_labels(r)) << "it lies on the player's own labels";
                if (!clear_of(panels, on_screen({r.x, l.lowest, r.w, r.h}))) continue;
                if (!has_clear_top(panels, r, l.spot, l.lowest)) continue;
                EXPECT_TRUE(clear_of(panels, seen)) << "at " << seen.x << "," << seen.y;
            }
        }
    }
    EXPECT_GT(moved, 0) << "nothing came under a panel: the walk shows nothing";
    EXPECT_GT(sideways, 0) << "nothing came under a side panel: the walk shows nothing";
}

// The banner at a land's door stands clear of the status frame, the zone label under it,
// the open minimap and its tabs, between the side panels and over the player's own name,
// at every size, with every word of its text: where one line is wider than the room, it
// takes more lines (it covered the zone label, the minimap's foot and the player's name).
TEST_F(LandLabelsTest, TheDoorBannerStandsClearOfThePanels) {
    const auto& [id, land] = *rent->lands().begin();
    ASSERT_FALSE(land.doors.empty());
    int wrapped = 0;
    for (const engine::Vec2 size : SIZES) {
        SCOPED_TRACE(testing::Message() << size.x << "x" << size.y);
        shell.gui().set_screen_size(size);
        auto canvas = engine::Canvas::offscreen(int(size.x), int(size.y));
        const std::vector<engine::Rect> panels = stand_below(land.doors.front(), 1, *canvas);
        rent->notify(id, true);
        const engine::Rect banner = view->banner_rect();
        ASSERT_FALSE(banner.empty()) << "no banner shows";
        EXPECT_TRUE(clear_of(panels, banner)) << "banner at " << banner.x << "," << banner.y;
        EXPECT_TRUE(inside_open(banner, banner.center().x))
            << "banner at " << banner.x << ".." << banner.end().x << ", open " << open.x << ".." << open.end().x;
        const engine::Rect own = on_screen(world->own_labels_rect());
        EXPECT_LE(banner.end().y, own.y) << "the banner came down onto the player's own labels";
        const std::vector<std::string> lines = view->banner_lines();
        EXPECT_EQ(words(lines), words({rent->banner().text}));
        wrapped += lines.size() > 1;
    }
    EXPECT_GT(wrapped, 0) << "the banner never had to take more lines: the sizes show nothing";
}

}  // namespace
}  // namespace tavri::test
