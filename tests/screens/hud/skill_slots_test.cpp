/*
 * Drives a live HUD to check that equipping a skill shows in the first slot and that the slot's
 * button uses it. The slots are read through the HUD, while changes go through the inventory, so
 * the tests also cover the refresh between the two.
 */
#include <gtest/gtest.h>

#include "core/vocation_data.hpp"
#include "engine/ui/texture_button.hpp"
#include "engine/ui/texture_rect.hpp"
#include "screens/hud/hud_screens.hpp"
#include "screens/hud/skill_slots.hpp"
#include "screens/hud_fixture.hpp"

namespace tavri {
namespace {

class SkillSlotsTest : public test::HudTest {
protected:
    SkillSlots& slots() { return dynamic_cast<SkillSlots&>(hud->screens().skills()); }
    // The first attack skill of the character's vocation, learned at rank 2 and worn.
    std::string wear_attack_skill() {
        for (const std::string& id : VocationData::skill_ids_for(inv().vocation))
            if (VocationData::skill_slot(id) == "attack" && !VocationData::skill_icon_name(id).empty()) {
                inv().skills[id] = 2;
                // No signal is emitted by the test after this, so the slot has to refresh from
                // equip_skill itself; the rank is stored first so that the tooltip can read Rank
                // 2.
                inv().equip_skill(id);
                return id;
            }
        return "";
    }
};

TEST_F(SkillSlotsTest, WornSkillShowsItsIconAndRankAndItsButtonUsesIt) {
    inv().equipped.clear();
    // Clearing the container directly announces nothing, so the signal is sent by hand.
    inv().changed.emit();
    ASSERT_NE(slots().icons()[0], nullptr);
    EXPECT_EQ(slots().icons()[0]->texture, nullptr);
    EXPECT_TRUE(hud->skill_buttons[0]->tooltip.empty());

    const std::string id = wear_attack_skill();
    ASSERT_FALSE(id.empty());
    EXPECT_EQ(slots().icons()[0]->texture, VocationData::skill_icon(id));
    EXPECT_NE(slots().icons()[0]->texture, nullptr);
    const std::string name = engine::json_str(VocationData::skill(id), "name", id);
    EXPECT_EQ(hud->skill_buttons[0]->tooltip, name + " (Rank 2)\n" + VocationData::describe(id, 2));
    EXPECT_EQ(slots().icons()[1]->texture, nullptr);
    // The icon sits in the middle of its button at 0.6 of its side.
    const engine::Rect r = slots().icons()[0]->rect();
    const engine::Vec2 box = hud->skill_buttons[0]->size();
    // The shorter side counts: a 50 by 40 button gets an icon 24 wide.
    EXPECT_NEAR(r.w, std::min(box.x, box.y) * SkillSlots::ICON_PART, 0.01);
    EXPECT_NEAR(r.x + r.w / 2, box.x / 2, 0.01);

    // Full mp, so that a shortage cannot keep the skill from starting its cooldown.
    inv().mp = inv().mp_max();
    hud->skill_buttons[0]->pressed.emit();
    EXPECT_GT(world->timers.skill_cd[id], 0);
}

}  // namespace
}  // namespace tavri
