/*
 * Turns a player record into one block of markup text with Indonesian labels. The lines are
 * gathered in display order and joined at the end, so an absent guild leaves no gap. Missing
 * fields fall back to defaults, and a record that is no object gives a text of defaults under the
 * requested name.
 */
#include "screens/social/player_stats_text.hpp"

#include "activities/gathering.hpp"
#include "core/crafting.hpp"
#include "core/vocation_data.hpp"
#include "engine/core/format.hpp"
#include "engine/ui/rich_text.hpp"

namespace tavri {

std::string player_stats_text(const engine::Json& info, const std::string& requested) {
    using engine::json_int;
    using engine::json_str;
    using engine::RichText;
    // The conditional yields a temporary, a copy when info is an object, and the reference keeps
    // it alive until the function ends.
    const engine::Json& i = info.is_object() ? info : engine::Json::object();
    const engine::Json none = engine::Json::object();
    const auto g = i.find("gather");
    // May refer to none, which must therefore outlive it; the ranks and crafting levels then read
    // as 1.
    const engine::Json& gather = g != i.end() && g->is_object() ? *g : none;
    std::vector<std::string> out;
    const std::string name = json_str(i, "name", requested);
    // A name that is present but empty also gives way to the requested one.
    out.push_back(engine::format("[b]%s[/b]  -  Level %d %s",
                                 {RichText::escape(name.empty() ? requested : name), json_int(i, "level", 1),
                                  RichText::escape(VocationData::vocation_name(json_str(i, "vocation", "warrior")))}));
    if (const std::string guild = json_str(i, "guild", ""); !guild.empty())
        out.push_back("Guild: [color=#ffd95a]" + RichText::escape(guild) + "[/color]");
    out.push_back(std::string("PvP: ") + (engine::json_bool(i, "pvp", false) ? "[color=#ff7060]AKTIF[/color]" : "mati"));
    out.push_back("");
    out.push_back(engine::format("[color=#ff9a80]Kill pemain (PvP):[/color] %d", {json_int(i, "pk", 0)}));
    out.push_back(engine::format("[color=#ff9a80]Mati karena PvP:[/color] %d", {json_int(i, "deaths_pvp", 0)}));
    out.push_back(engine::format("[color=#ffb070]Kill monster:[/color] %d", {json_int(i, "kills", 0)}));
    out.push_back("");
    out.push_back("[b]Tingkat Gathering[/b]");
    for (const char* kind : {"wood", "ore", "hide", "fish"})
        out.push_back("  " + Gathering::kind_label(kind) + ": " + Gathering::rank_text(json_int(gather, kind, 1)));
    out.push_back("[b]Crafter[/b]");
    for (const char* skill : {"smith", "alchemy", "lumber", "smelter", "tanner", "embuer"})
        out.push_back(engine::format("  %s: Lv %d", {Crafting::skill_label(skill), json_int(gather, skill, 1)}));
    std::string text;
    // The break goes before each line but the first, so the text has no trailing newline.
    for (size_t n = 0; n < out.size(); ++n) text += (n ? "\n" : "") + out[n];
    return text;
}

}  // namespace tavri
