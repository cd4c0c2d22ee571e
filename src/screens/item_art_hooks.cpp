/*
 * Fills the hooks of the shared ItemIcons instance with captureless functions that ask
 * GatheringRules when called; installing again just replaces them with the same ones.
 */
#include "screens/item_art_hooks.hpp"

#include "activities/gathering_rules.hpp"
#include "core/item_icons.hpp"

namespace tavri {

void ItemArtHooks::install() {
    auto& hooks = ItemIcons::instance().hooks;
    hooks.enchant_color = [](int64_t v) {
        Rgb c = GatheringRules::variant_color(v);
        return engine::Color{float(c.r), float(c.g), float(c.b), 1};
    };
    hooks.book_label = [](std::string_view kind) { return GatheringRules::kind_label(kind); };
    hooks.book_xp = [](int64_t tier) { return GatheringRules::book_xp(tier); };
}

}  // namespace tavri
