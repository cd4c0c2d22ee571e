/*
 * Turns the dialog part of an NPC's JSON record into the line a player reads. A node is looked up
 * by key, one text is taken from it, and the placeholders in that text are then filled from the
 * caller's names and the character's inventory. The timing functions work from character counts
 * alone.
 */
#include "screens/modal/npc_talk.hpp"

#include <algorithm>
#include <vector>

#include "core/crafting.hpp"

namespace tavri {

namespace {

void replace_all(std::string& s, std::string_view what, const std::string& with) {
    // The search goes on behind the inserted text, so a replacement that holds its own placeholder
    // is not expanded again and the loop ends.
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + with.size()))
        s.replace(at, what.size(), with);
}

}  // namespace

std::string NpcTalk::name(const engine::Json& npc) {
    const std::string n = engine::json_str(npc, "name", "");
    return n.empty() ? "NPC" : n;
}

std::string NpcTalk::speaker(const engine::Json& npc) {
    const std::string s = engine::json_str(npc, "short", "");
    return s.empty() ? name(npc) : s;
}

const engine::Json& NpcTalk::node(const engine::Json& npc, std::string_view key) {
    return engine::json_object(engine::json_object(npc, "dialog"), key);
}

bool NpcTalk::has_node(const engine::Json& npc, std::string_view key) { return !node(npc, key).empty(); }

std::string NpcTalk::text(const engine::Json& node, engine::Rng& rng) {
    const auto it = node.find("text");
    if (it == node.end()) return "...";
    if (it->is_string()) return it->get<std::string>();
    if (!it->is_array()) return "...";
    std::vector<std::string> texts;
    for (const auto& t : *it)
        if (t.is_string()) texts.push_back(t.get<std::string>());
    if (texts.empty()) return "...";
    // The empty list has returned above, so the upper bound is at least 0.
    return texts[static_cast<size_t>(rng.randi_range(0, static_cast<int64_t>(texts.size()) - 1))];
}

std::string NpcTalk::fill(const Inventory& inv, std::string text, const Fill& f) {
    replace_all(text, "{nama}", f.player.empty() ? "petualang" : f.player);
    replace_all(text, "{npc}", f.npc.empty() ? "NPC" : f.npc);
    replace_all(text, "{lv}", std::to_string(std::max<int64_t>(1, Crafting::level(inv, f.kind))));
    replace_all(text, "{skill}", Crafting::skill_label(f.kind));
    return text;
}

double NpcTalk::typing_time(size_t characters) {
    // Lines under 11 characters get the minimum, as 11 / 55 is 0.2.
    return std::max(MIN_TYPING, static_cast<double>(characters) / CPS);
}

double NpcTalk::reading_time(std::string_view said) {
    size_t chars = 0;
    // UTF-8 continuation bytes (10xxxxxx) are skipped, so a two-byte letter counts once.
    for (const char c : said) chars += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return READ_PAUSE + static_cast<double>(chars) / CPS;
}

}  // namespace tavri
