/*
 * Lays out one row per entry of Lang::LANGS and fills it with texts looked up for that row's
 * language. sample_text() parses the language's own file on each call, so the active interface
 * language plays no part in the words. build() then gives the line its own theme, because fonts
 * differ between rows.
 */
#include "core/language_sample.hpp"

#include "core/assets.hpp"
#include "core/lang.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/texture_rect.hpp"

namespace tavri {

std::string LanguageSample::sample_text(std::string_view code) {
    Lang::Table table = Lang::parse_file(Lang::file_for(code));
    // An id absent from the table is shown as itself, so an untranslated text stands out as a raw
    // id.
    auto text = [&](const char* id) {
        auto it = table.find(id);
        return it == table.end() ? std::string(id) : it->second;
    };
    return Lang::render(text("id_new_game"), {}) + "  ·  " + Lang::render(text("id_warrior_female"), {}) + "  ·  " +
           Lang::render(text("id_wizard_male"), {}) + "  ·  " + Lang::render(text("id_level_levelnr_u"), {int64_t{12}}) +
           "  ·  " + Lang::render(text("id_sound_effect_volume"), {});
}

void LanguageSample::build(engine::Control& parent) {
    auto* column = parent.add<engine::BoxContainer>(true, 14.f);
    column->set_anchors_preset(engine::Control::Preset::full_rect, 24);
    const auto& base = Lang::instance().theme();
    column->set_theme(base);
    // i picks from LANGS and FLAGS alike, so both lists must keep the same order.
    for (size_t i = 0; i < Lang::LANGS.size(); ++i) {
        std::string code(Lang::LANGS[i]);
        auto* row = column->add<engine::BoxContainer>(false, 16.f);
        auto* flag = row->add<engine::TextureRect>(Assets::instance().ui(std::string(Lang::FLAGS[i])),
                                                   engine::TextureRect::Stretch::keep_aspect_centered);
        flag->custom_minimum_size = {72, 48};
        auto* name = row->add<engine::Label>(code);
        name->custom_minimum_size = {40, 48};
        auto* label = row->add<engine::Label>(sample_text(code));
        label->expand_h = true;
        label->custom_minimum_size = {0, 48};
        // Each line in the font its own language gets.
        auto theme = std::make_shared<engine::Theme>(*base);
        // The path is set on the row's own copy, so the theme that base points to, used by the
        // column, keeps its font.
        theme->font.path = Lang::font_path_for(code);
        label->set_theme(std::move(theme));
    }
}

}  // namespace tavri
