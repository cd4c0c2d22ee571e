/*
 * Converts the floor between its map form, the loot file's JSON text and the disk. Reading runs
 * from the raw text through parse to add_entries, which skips bad entries one by one, while a text
 * of the wrong overall shape counts as damaged as a whole. Writing runs the other way and hands
 * the finished text to one atomic write. The object holds just the path, so each read, write or
 * time check goes to the disk.
 */
#include "world/floor_loot_file.hpp"

#include <filesystem>
#include <system_error>

#include "core/damaged_file.hpp"
#include "engine/core/files.hpp"
#include "engine/core/log.hpp"
#include "engine/core/paths.hpp"

namespace tavri {

using engine::Json;

FloorLootFile::FloorLootFile() : path_(engine::user_path(NAME)) {}

void FloorLootFile::add_entries(const Json& list, Floor& floor, const Known& known) {
    if (!list.is_array()) return;
    for (const Json& e : list) {
        auto got = FloorStack::from_entry(e);
        // An entry skipped here is missing from the floor, so the next write of that floor leaves
        // it out of the file too.
        if (!got || !known(got->second.id)) continue;
        floor[got->first].push_back(std::move(got->second));
    }
}

FloorLootFile::Floor FloorLootFile::parse(std::string_view text, const Known& known, bool* damaged) {
    Floor floor;
    const auto doc = engine::parse_json(text);
    // An object without "loot" is usable and gives an empty floor; {"loot": 5}, a bare array or
    // broken text counts as damaged.
    const bool usable = doc && doc->is_object() && (!doc->contains("loot") || (*doc)["loot"].is_array());
    if (damaged) *damaged = !usable;
    if (usable && doc->contains("loot")) add_entries((*doc)["loot"], floor, known);
    return floor;
}

Json FloorLootFile::entries(const Floor& floor) {
    Json out = Json::array();
    // Stacks leave in list order and add_entries appends them, so indexes into a tile's list
    // survive a round trip.
    for (const auto& [tile, stacks] : floor)
        for (const FloorStack& s : stacks) out.push_back(s.entry(tile));
    return out;
}

std::string FloorLootFile::text(const Floor& floor) { return Json{{"loot", entries(floor)}}.dump(); }

FloorLootFile::Floor FloorLootFile::read(const Known& known) const {
    const auto text = engine::read_text(path_);
    if (!text) return {};
    bool damaged = false;
    Floor floor = parse(*text, known, &damaged);
    if (damaged) {
        engine::log_warning("floor loot: " + path_ + " cannot be read; the floor starts empty");
        DamagedFile::move_aside(path_);
    }
    return floor;
}

bool FloorLootFile::write(const Floor& floor) const { return engine::write_atomic(path_, text(floor)); }

int64_t FloorLootFile::mtime() const {
    std::error_code ec;
    // The error_code overload reports a missing file through ec instead of throwing.
    const auto t = std::filesystem::last_write_time(path_, ec);
    if (ec) return 0;
    const int64_t ns = std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
    // A file stamped exactly at the clock's origin must still count as present.
    return ns == 0 ? 1 : ns;
}

}  // namespace tavri
