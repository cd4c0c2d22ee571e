/*
 * Builds an item's tooltip by reading its record from Items and collecting finished lines, which
 * are joined with line breaks at the end. Sections appear only when the record has their key,
 * while the name and weight lines are there for any listed item. The rich flag affects element
 * names only. describe_stack extends the text from describe, and both write weights through kg.
 */
#include "core/item_tooltip.hpp"

#include <cmath>
#include <cstdio>
#include <vector>

#include "core/inventory.hpp"
#include "core/item_icons.hpp"
#include "core/items.hpp"
#include "engine/core/format.hpp"

namespace tavri {

using engine::Json;

namespace {

std::string element(const std::string& el, bool rich) {
    return rich ? ItemIcons::elem_bb(el) : Items::elem_label(el);
}

// The separator goes before each part but the first, so one part stands alone and an empty list
// gives "".
std::string join(const std::vector<std::string>& parts, const char* sep) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) out += (i ? sep : "") + parts[i];
    return out;
}

// Zero counts as positive and gives "+0"; a negative number brings its own minus sign.
std::string signed_int(int64_t v) { return (v >= 0 ? "+" : "") + std::to_string(v); }

}  // namespace

std::string ItemTooltip::kg(double v) {
    // NaN and infinities are shown as 0, so the trimming below always works on digits.
    if (!std::isfinite(v)) v = 0;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    std::string s = buf;
    // Trimming needs the point: 1.50 becomes "1.5" and 2.00 becomes "2", but zeros of a whole
    // number must stay.
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    // A small negative such as -0.001 prints as "-0.00" and is trimmed to "-0".
    if (s == "-0") s = "0";
    return s;
}

std::string ItemTooltip::describe(int64_t id, bool rich) {
    const Json& d = Items::instance().get_item(id);
    if (d.empty()) return "";
    std::vector<std::string> lines;
    lines.push_back(engine::json_str(d, "name", "?"));

    // Either key brings the line: a record with only voc shows level 0, and one with only lv is
    // open to all vocations. Any vocation text other than "warrior" takes the wizard wording.
    if (d.contains("lv") || d.contains("voc")) {
        std::string voc = engine::json_str(d, "voc", "");
        std::string line = "Level " + std::to_string(engine::json_int(d, "lv", 0));
        if (voc == "warrior") line += "  -  Khusus Warrior";
        else if (!voc.empty()) line += "  -  Khusus Wizard";
        else line += "  -  Semua vocation";
        lines.push_back(line);
    }
    if (const Json& dmg = engine::json_object(d, "dmg"); d.contains("dmg") && d["dmg"].is_object()) {
        std::vector<std::string> parts;
        for (auto it = dmg.begin(); it != dmg.end(); ++it) {
            const Json& range = it.value();
            // A range that is not an array, or lacks an end, reads as 0 for the missing number.
            int64_t lo = range.is_array() && range.size() > 0 ? engine::to_int(range[0], 0) : 0;
            int64_t hi = range.is_array() && range.size() > 1 ? engine::to_int(range[1], 0) : 0;
            parts.push_back(element(it.key(), rich) + " " + std::to_string(lo) + "-" + std::to_string(hi));
        }
        lines.push_back("Damage: " + join(parts, ", "));
    }
    if (d.contains("mana")) lines.push_back("Mana: " + std::to_string(engine::json_int(d, "mana", 0)) + " per serangan");
    if (d.contains("res") && d["res"].is_object()) {
        std::vector<std::string> parts;
        for (auto it = d["res"].begin(); it != d["res"].end(); ++it)
            parts.push_back(element(it.key(), rich) + " " + signed_int(engine::to_int(it.value(), 0)) + "%");
        lines.push_back("Proteksi: " + join(parts, ", "));
    }
    // These short stats share one line, separated by two spaces, and an item with none of them
    // gets no line.
    std::vector<std::string> stats;
    const std::pair<const char*, const char*> flat[] = {{"atk", "ATK +"}, {"def", "DEF +"}, {"hp", "HP +"},
                                                        {"mp", "MP +"},   {"heal_hp", "HP +"}, {"heal_mp", "MP +"}};
    for (const auto& [key, text] : flat)
        if (d.contains(key)) stats.push_back(text + std::to_string(engine::json_int(d, key, 0)));
    if (d.contains("buff")) {
        std::string b = Inventory::buff_text(d);
        if (!b.empty()) stats.push_back(b);
    }
    if (d.contains("cap")) stats.push_back("Kapasitas +" + std::to_string(engine::json_int(d, "cap", 0)) + " kg");
    if (!stats.empty()) lines.push_back(join(stats, "  "));

    if (engine::json_bool(d, "rare", false)) {
        // A record without a slot reads as "misc", which is not an equipment slot, so it gets its
        // own rare_text or else the general material wording.
        if (Items::is_slot(engine::json_str(d, "slot", "misc"))) lines.push_back("Perlengkapan LANGKA - jatuh dari monster");
        else if (d.contains("rare_text") && d["rare_text"].is_string()) lines.push_back(d["rare_text"].get<std::string>());
        else lines.push_back("Bahan langka (Pandai Besi / Alkemis)");
    }
    if (d.contains("gbook")) {
        std::string kind = engine::json_str(d, "gbook", "");
        // The book hooks are optional: without them the raw kind stands in for the label and the
        // XP shows as 0.
        const auto& hooks = ItemIcons::instance().hooks;
        std::string label = hooks.book_label ? hooks.book_label(kind) : kind;
        int64_t tier = engine::json_int(d, "tier", 1);
        int64_t xp = hooks.book_xp ? hooks.book_xp(tier) : 0;
        lines.push_back(engine::format("Buku Keahlian %s T%d: +%d XP (ketuk 2x untuk membaca)", {label, tier, xp}));
    }
    // Weight must stay the last line, because describe_stack appends the stack total directly to
    // it.
    lines.push_back("Berat " + kg(Items::instance().weight(id)) + " kg");
    return join(lines, "\n");
}

std::string ItemTooltip::describe_stack(int64_t id, int64_t n, bool rich) {
    std::string text = describe(id, rich);
    // Three items of 0.5 kg add "  (x3 = 1.5 kg)". An unlisted item keeps its empty text, and a
    // single item needs no total.
    if (!text.empty() && n > 1)
        text += "  (x" + std::to_string(n) + " = " + kg(Items::instance().weight(id) * double(n)) + " kg)";
    return text;
}

}  // namespace tavri
