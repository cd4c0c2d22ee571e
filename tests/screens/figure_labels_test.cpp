#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "activities/quest_guide.hpp"
#include "core/quests.hpp"
#include "engine/gfx/font_library.hpp"
#include "engine/ui/text_painter.hpp"
#include "panel_walk_fixture.hpp"
#include "world/map_view.hpp"
#include "world/monster.hpp"
#include "world/town_figures.hpp"

namespace tavri::test {
namespace {

// A player walking up to a figure of the town, at the sizes players use, reads what stands
// over it: the name, the market's sign and the quest sign, clear of the status frame, the
// zone label under it and the minimap wherever the figure's head shows (those hid the names
// of the figures in the player's column two or three rows up), and between the side panels
// when the figure stands just inside one of them (the guide's label was cut there); and
// off the player's own name, level and bars when the player stands beside the figure or
// just over it (a long name covered the bars, the guide's label the player's name).
TEST_F(PanelWalkTest, FigureLabelsStandClearOfThePanelsOverTheView) {
    const float T = World::T;
    std::vector<const TownFigures::Figure*> figures;
    for (const TownFigures::Figure& f : world->figures().figures())
        if (f.kind != TownFigures::Kind::keeper) figures.push_back(&f);
    ASSERT_FALSE(figures.empty());
    int moved = 0, sideways = 0, signs = 0, guided = 0;
    for (const engine::Vec2 size : SIZES) {
        SCOPED_TRACE(testing::Message() << size.x << "x" << size.y);
        shell.gui().set_screen_size(size);
        auto canvas = engine::Canvas::offscreen(int(size.x), int(size.y));
        for (const TownFigures::Figure* f : figures)
            for (const auto [left, below] : walk(f->cell, *canvas)) {
                SCOPED_TRACE(testing::Message() << f->name << ", " << below << " rows below and " << left
                                                << " columns left");
                const std::vector<engine::Rect> panels = stand_below(f->cell, below, *canvas, left);
                auto clear = [&](const engine::Rect& r) { return clear_of(panels, r); };

                const TownFigures::Labels l = world->figures().labels(*f);
                const float tile_top = f->cell.y * T;
                EXPECT_LE(l.name.y + l.name.h, tile_top + T / 2) << "the name went below the figure's head";
                if (!l.sign.empty()) {
                    ++signs;
                    EXPECT_LE(l.sign.y, l.name.y) << "the sign fell under the name";
                }
                moved += l.shift.y > 0;
                sideways += l.shift.x != 0;
                const float mid = on_screen({f->cell.x * T, 0, T, 1}).center().x;
                auto check_inside = [&](const engine::Rect& r, const char* what) {
                    if (r.empty()) return;
                    const engine::Rect s = on_screen(r);
                    EXPECT_TRUE(inside_open(s, mid)) << what << " cut sideways at " << s.x << ".." << s.end().x
                                                     << ", open " << open.x << ".." << open.end().x;
                };
                check_inside(l.name, "name");
                check_inside(l.sign, "sign");
                EXPECT_TRUE(off_own_labels(l.name)) << "the name lies on the player's own";
                EXPECT_TRUE(l.sign.empty() || off_own_labels(l.sign)) << "the sign lies on the player's labels";
                const QuestGuide& guide = *ActivitySet::of(*world)->quest_guide;
                const engine::Rect g = guide.label_room(f->cell).y > 0
                                           ? guide.label_rect(engine::TextPainter::block_size(
                                                 engine::FontLibrary::global(), QuestGuide::label_style(), {guide.label()}))
                                           : engine::Rect{};
                EXPECT_TRUE(g.empty() || off_own_labels(g)) << "the guide's label lies on the player's labels";
                // Where even the figure's head is hidden, its labels may be too.
                const engine::Rect name_lowest{l.name.x, tile_top + T / 2 - l.name.h, l.name.w, l.name.h};
                if (!clear(on_screen(name_lowest))) continue;
                // ... or where the player's own labels leave the whole stack no clear place.
                engine::Rect stack = l.name;
                for (const engine::Rect& r : {l.sign, g})
                    if (!r.empty()) {
                        const float left = std::min(stack.x, r.x), top = std::min(stack.y, r.y);
                        stack = {left, top, std::max(stack.end().x, r.end().x) - left, stack.end().y - top};
                    }
                if (!has_clear_top(panels, stack, stack.y - l.shift.y, tile_top + T / 2 - stack.h)) continue;
                const engine::Rect seen = on_screen(l.name);
                EXPECT_TRUE(clear(seen)) << "name at " << seen.x << "," << seen.y;
                // What stands over the name slides with it.
                const float slack = name_lowest.y - l.name.y;
                auto check_over = [&](const engine::Rect& r, const char* what) {
                    if (r.empty() || !clear(on_screen({r.x, r.y + slack, r.w, r.h}))) return;
                    const engine::Rect s = on_screen(r);
                    EXPECT_TRUE(clear(s)) << what << " at " << s.x << "," << s.y;
                };
                check_over(l.sign, "sign");
                if (!g.empty()) {
                    ++guided;
                    EXPECT_LE(g.y + g.h, l.sign.empty() ? l.name.y : std::min(l.name.y, l.sign.y));
                    check_over(g, "the guide's label");
                    check_inside(g, "the guide's label");
                }
            }
    }
    EXPECT_GT(moved, 0) << "no label came under a panel: the walk shows nothing";
    EXPECT_GT(sideways, 0) << "no label came under a side panel: the walk shows nothing";
    EXPECT_GT(signs, 0) << "neither the market's sign nor a quest sign was seen";
    EXPECT_GT(guided, 0) << "the guide's label stood over no figure";
}

// The guide's label over its ring in the field, with the ring just inside a side panel,
// stays between the side panels (it was cut by the right-hand one), and off the player's
// own name and bars when the player stands just under or beside the ring.
TEST_F(PanelWalkTest, TheGuidesLabelOverItsRingStaysBetweenTheSidePanels) {
    QuestGuide& guide = *ActivitySet::of(*world)->quest_guide;
    ASSERT_TRUE(Quests::accept(inv(), "desa_slime"));
    guide.recompute();
    ASSERT_FALSE(guide.points().empty());
    // Only the slime under the ring stays, and it stays put, so the ring does while the
    // player walks round it.
    const engine::Cell target = *guide.target();
    std::vector<engine::NodeRef> kept;
    for (auto& r : world->monsters)
        if (auto* m = r.as<Monster>(); m && m->cell() == target) {
            m->move_cd = 1e9;
            kept.push_back(r);
        } else if (m) {
            m->queue_free();
        }
    ASSERT_EQ(kept.size(), 1u);
    world->monsters = kept;
    ASSERT_FALSE(guide.label().empty());
    const engine::Vec2 size = engine::TextPainter::block_size(engine::FontLibrary::global(), QuestGuide::label_style(),
                                                              {guide.label()});
    const engine::Vec2 end = guide.points().back();
    const engine::Cell ring{int(end.x) / World::T, int(end.y) / World::T};
    int sideways = 0;
    for (const engine::Vec2 screen : SIZES) {
        SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y);
        shell.gui().set_screen_size(screen);
        auto canvas = engine::Canvas::offscreen(int(screen.x), int(screen.y));
        std::vector<Spot> spots;
        for (const int left : PanelWalkTest::sideways(ring, *canvas)) spots.push_back({left, 2});
        // Right under the ring and beside it, where the player's own name meets the label.
        for (const Spot s : std::initializer_list<Spot>{{0, 1}, {1, 0}, {-1, 0}, {1, 1}, {-1, 1}}) spots.push_back(s);
        for (const auto [left, below] : spots) {
            SCOPED_TRACE(testing::Message() << below << " rows below and " << left << " columns left of the ring");
            stand_below(ring, below, *canvas, left);
            guide.recompute();
            ASSERT_EQ(guide.points().back(), end) << "the guide chose another ring";
            const engine::Rect label = guide.label_rect(size);
            sideways += label.center().x != end.x;
            const engine::Rect seen = on_screen(label);
            EXPECT_TRUE(inside_open(seen, on_screen({end, {1, 1}}).x))
                << "cut sideways at " << seen.x << ".." << seen.end().x << ", open " << open.x << ".." << open.end().x;
            EXPECT_LE(label.end().y, end.y) << "the label came down past the ring's middle";
            EXPECT_TRUE(off_own_labels(label)) << "the label lies on the player's own";
        }
    }
    EXPECT_GT(sideways, 0) << "the ring never came near a side panel: the walk shows nothing";
}

}  // namespace
}  // namespace tavri::test
