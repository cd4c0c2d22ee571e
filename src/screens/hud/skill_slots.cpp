/*
 * Keeps two skill buttons in step with the inventory: refresh runs once at construction and again
 * on each changed signal, looking up the equipped skill of each slot. A press takes another path,
 * through use, straight to the world's skills.
 */
#include "screens/hud/skill_slots.hpp"

#include <algorithm>

#include "core/inventory.hpp"
#include "core/vocation_data.hpp"
#include "engine/core/format.hpp"
#include "engine/ui/texture_button.hpp"
#include "engine/ui/texture_rect.hpp"
#include "world/player_skills.hpp"

namespace tavri {

namespace {

// The order matches the button array: index 0 shows the attack skill, index 1 the defense skill.
const char* const SLOTS[2] = {"attack", "defense"};

}  // namespace

SkillSlots::SkillSlots(World& world, Inventory& inv, const std::array<engine::TextureButton*, 2>& buttons)
    : world_(world), inv_(inv), buttons_(buttons) {
    inv_.changed.connect(*this, [this] { refresh(); });
    refresh();
}

void SkillSlots::use(const std::string& slot) { world_.skills().use(slot); }

void SkillSlots::refresh() {
    for (size_t i = 0; i < buttons_.size(); ++i) {
        engine::TextureButton* b = buttons_[i];
        // A display may pass null for a button it lacks; that slot then gets no icon.
        if (!b) continue;
        // The icon is created once and reused by later refreshes; otherwise each change would
        // stack another child on the button.
        if (!icons_[i]) {
            auto icon = std::make_unique<engine::TextureRect>(nullptr,
                                                              engine::TextureRect::Stretch::keep_aspect_centered);
            icon->mouse_filter = engine::Control::MouseFilter::ignore;
            icons_[i] = b->add_child(std::move(icon));
        }
        // A button not yet laid out has no width, so its minimum size stands in. A 50 by 40 box
        // gives an icon of side 24 at (13, 8).
        const engine::Vec2 box = b->size().x > 0 ? b->size() : b->minimum_size();
        const float side = std::min(box.x, box.y) * ICON_PART;
        icons_[i]->set_rect({(box - engine::Vec2{side, side}) / 2, {side, side}});

        const auto eq = inv_.equipped.find(SLOTS[i]);
        const std::string id = eq == inv_.equipped.end() ? "" : eq->second;
        const bool known = !id.empty() && VocationData::has_skill(id);
        icons_[i]->texture = known ? VocationData::skill_icon(id) : nullptr;
        // An empty slot or an unknown skill clears the tooltip as well, so nothing stays from the
        // skill shown before.
        if (!known) {
            b->tooltip.clear();
            continue;
        }
        const int rank = inv_.skill_rank(id);
        b->tooltip = engine::format("%s (Rank %d)\n%s", {engine::json_str(VocationData::skill(id), "name", id),
                                                         int64_t(rank), VocationData::describe(id, rank)});
    }
}

}  // namespace tavri
