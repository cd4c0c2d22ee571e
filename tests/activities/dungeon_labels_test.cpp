#include <gtest/gtest.h>

#include <algorithm>

#include "activities/dungeon.hpp"
#include "activities/dungeon_painter.hpp"
#include "dungeon_fixture.hpp"

namespace tavri {
namespace {

class DungeonLabelsTest : public test::DungeonTest {
protected:
    bool has_label(const std::string& text) const {
        const auto& l = dg->painter()->labels();
        return std::any_of(l.begin(), l.end(), [&](const auto& x) { return x.text == text; });
    }
};

// A cave of three floors behind the entrance whose last floor has zone 2.
const char* const CAVE = R"([
    {"origin": [40, 0], "size": [100, 60], "seed": 7, "down": true,
     "portals": [{"room": 0.5, "name": "Timur", "min_level": 5}, {"room": 1.0, "name": "Barat"}]},
    {"origin": [40, 70], "size": [100, 60], "seed": 8, "down": true},
    {"origin": [40, 140], "size": [100, 60], "seed": 9, "pvp_zone": 2},
    {"origin": [150, 0], "size": [48, 34], "seed": 3, "gate": [4, 4], "gate_name": "Rawa"}])";

TEST_F(DungeonLabelsTest, StairsExitGateAndPortalLabelsSayWhereTheyLead) {
    Dungeon& d = make(table(CAVE));
    d.zone_name = [](int z) { return "Zona " + std::to_string(z); };
    ASSERT_NE(d.painter(), nullptr);
    DungeonPainter& p = *d.painter();
    EXPECT_EQ(p.stairs_text(0), "Turun ke Lantai 2");
    EXPECT_EQ(p.stairs_text(1), "Turun ke Lantai 3 (Zona 2)");
    EXPECT_EQ(p.stairs_text(2), "");  // no stairs down
    EXPECT_EQ(p.exit_text(0), "Keluar");
    EXPECT_EQ(p.exit_text(1), "Naik ke Lantai 1");
    EXPECT_EQ(p.exit_text(2), "Naik ke Lantai 2");
    EXPECT_EQ(p.exit_text(3), "Keluar");

    // Gates are labelled at the build; a floor's own labels come with its first drawing.
    EXPECT_TRUE(has_label("Gua Uji"));
    EXPECT_TRUE(has_label("Rawa"));
    EXPECT_FALSE(has_label("Timur (Lv 5)"));
    const size_t before = p.sprite_count();
    d.draw_floor(0);
    EXPECT_TRUE(has_label("Timur (Lv 5)"));
    EXPECT_TRUE(has_label("Barat"));
    EXPECT_TRUE(has_label("Turun ke Lantai 2"));
    EXPECT_TRUE(has_label("Keluar"));
    const size_t drawn = p.sprite_count();
    d.draw_floor(0);  // once only
    EXPECT_EQ(p.sprite_count(), drawn);
    EXPECT_TRUE(d.floors[0].drawn);
    EXPECT_FALSE(d.floors[1].drawn);
    // Headless tests have no pictures: the count only grows when sprites exist.
    EXPECT_GE(drawn, before);
}

}  // namespace
}  // namespace tavri
