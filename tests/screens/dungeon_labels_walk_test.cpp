#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "activities/dungeon.hpp"
#include "activities/dungeon_painter.hpp"
#include "activities/quest_guide.hpp"
#include "engine/gfx/font_library.hpp"
#include "engine/ui/text_painter.hpp"
#include "panel_walk_fixture.hpp"
#include "world/monster.hpp"

namespace tavri::test {
namespace {

// A player walking up to the cave's gate and portal in the world, then about the cave's
// first floor, at the sizes players use, reads their labels and those of the floor's
// stairs, exit and portal: over their cells, clear of the status frame, the zone label
// under it and the minimap wherever the cell's upper half shows (they hid under them, even
// with the cell in plain view), between the side panels when the cell stands just inside
// one (they were cut there), and off the player's own name and bars. The guide's label
// over the exit stands over the exit's label, where that is drawn.
TEST_F(PanelWalkTest, DungeonLabelsStandClearOfThePanelsOverTheView) {
    const float T = World::T;
    ActivitySet* set = ActivitySet::of(*world);
    ASSERT_TRUE(set && set->dungeon && set->dungeon->valid);
    Dungeon& d = *set->dungeon;
    const DungeonPainter& painter = *d.painter();
    const QuestGuide& guide = *set->quest_guide;
    const engine::Vec2 guide_size =
        engine::TextPainter::block_size(engine::FontLibrary::global(), QuestGuide::label_style(), {guide.label()});
    int moved = 0, sideways = 0, guided = 0;
    // Walks past every label standing on floor `inside` (-1: the world) with the player there.
    auto walk_labels = [&](int inside) {
        std::vector<const DungeonPainter::Label*> labels;
        for (const DungeonPainter::Label& l : painter.labels())
            if (d.floor_by_rect(l.cell) == inside) labels.push_back(&l);
        ASSERT_FALSE(labels.empty());
        for (const engine::Vec2 size : SIZES) {
            SCOPED_TRACE(testing::Message() << size.x << "x" << size.y);
            shell.gui().set_screen_size(size);
            auto canvas = engine::Canvas::offscreen(int(size.x), int(size.y));
            for (const DungeonPainter::Label* l : labels)
                for (const auto [left, below] : walk(l->cell, *canvas)) {
                    SCOPED_TRACE(testing::Message() << l->text << ", " << below << " rows below and " << left
                                                    << " columns left");
                    const std::vector<engine::Rect> panels = stand_below(l->cell, below, *canvas, left);
                    ASSERT_EQ(d.cur, inside) << "the player went elsewhere";
                    auto clear = [&](const engine::Rect& r) { return clear_of(panels, r); };

                    const engine::Rect r = painter.label_rect(*l);
                    ASSERT_FALSE(r.empty());
                    const float anchor_top = l->hang ? l->anchor.y : l->anchor.y - r.h;
                    moved += r.y > anchor_top;
                    sideways += r.center().x != l->anchor.x;
                    const float middle = l->cell.y * T + T / 2;
                    EXPECT_LE(r.end().y, std::max(middle, anchor_top + r.h)) << "the label came down past its cell's middle";
                    const engine::Rect seen = on_screen(r);
                    const float mid = on_screen({l->cell.x * T, 0, T, 1}).center().x;
                    EXPECT_TRUE(inside_open(seen, mid)) << "cut sideways at " << seen.x << ".." << seen.end().x
                                                        << ", open " << open.x << ".." << open.end().x;
                    EXPECT_TRUE(off_own_labels(r)) << "the label lies on the player's own";

                    const bool over_it = guide.label_room(l->cell).y > 0;
                    const engine::Rect g = over_it ? guide.label_rect(guide_size) : engine::Rect{};
                    if (over_it) {
                        ++guided;
                        EXPECT_LE(g.end().y, r.y) << "the guide's label fell on the label it stands over";
                        EXPECT_TRUE(off_own_labels(g)) << "the guide's label lies on the player's own";
                    }
                    // Where even the lowest place over its cell is hidden, the label may be too ...
                    const float lowest = std::max(middle - r.h, anchor_top);
                    if (!clear(on_screen({r.x, lowest, r.w, r.h}))) continue;
                    // ... or where the player's own labels leave the label (and the guide's
                    // over it) no clear place.
                    engine::Rect stack = r;
                    if (over_it) {
                        const float x0 = std::min(r.x, g.x), y0 = std::min(r.y, g.y);
                        stack = {x0, y0, std::max(r.end().x, g.end().x) - x0, r.end().y - y0};
                    }
                    if (!has_clear_top(panels, stack, anchor_top - (r.y - stack.y), lowest - (r.y - stack.y))) continue;
                    EXPECT_TRUE(clear(seen)) << "label at " << seen.x << "," << seen.y;
                    if (over_it && clear(on_screen({g.x, g.y + lowest - r.y, g.w, g.h}))) {
                        const engine::Rect gs = on_screen(g);
                        EXPECT_TRUE(clear(gs)) << "the guide's label at " << gs.x << "," << gs.y;
                    }
                }
        }
    };
    walk_labels(-1);
    d.enter_silent(0);
    ASSERT_EQ(d.cur, 0);
    // Nothing on the floor fights the player while it walks.
    for (auto& r : world->monsters)
        if (auto* m = r.as<Monster>()) m->queue_free();
    world->monsters.clear();
    frame();
    std::set<std::string> texts;
    for (const DungeonPainter::Label& l : painter.labels())
        if (d.floor_by_rect(l.cell) == 0) texts.insert(l.text);
    ASSERT_TRUE(texts.count(painter.stairs_text(0))) << "the floor has no stairs down";
    ASSERT_TRUE(texts.count(painter.exit_text(0)));
    ASSERT_GT(texts.size(), 2u) << "the floor has no portal";
    walk_labels(0);
    EXPECT_GT(moved, 0) << "no label came under a panel: the walk shows nothing";
    EXPECT_GT(sideways, 0) << "no label came under a side panel: the walk shows nothing";
    EXPECT_GT(guided, 0) << "the guide's label stood over no label of the floor";
}

}  // namespace
}  // namespace tavri::test
