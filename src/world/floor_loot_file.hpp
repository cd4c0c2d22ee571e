#pragma once
// The floor loot file: every stack of every tile as {"loot": [entry, ...]}, rewritten whole
// and compact after each change, and read back when the world is built or another copy of
// the game changed it. A file that exists but cannot be read is moved aside, so the next
// write cannot wipe the items it still holds.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/cell.hpp"
#include "engine/core/json.hpp"
#include "world/floor_stack.hpp"

namespace tavri {

class FloorLootFile {
public:
    static constexpr const char* NAME = "world_loot.json";

    // Row by row, so the file and the snapshot come out in one stable order.
    struct CellOrder {
        bool operator()(engine::Cell a, engine::Cell b) const { return a.y != b.y ? a.y < b.y : a.x < b.x; }
    };
    using Floor = std::map<engine::Cell, std::vector<FloorStack>, CellOrder>;
    using Known = std::function<bool(int64_t id)>;

    // The file in the user folder of this process.
    FloorLootFile();
    explicit FloorLootFile(std::string path) : path_(std::move(path)) {}
    const std::string& path() const { return path_; }

    // Each entry object with a tile and a known item joins its tile's list, in order.
    static void add_entries(const engine::Json& list, Floor& floor, const Known& known);
    // The floor from the file's text; `damaged` tells a text that is not such an object.
    static Floor parse(std::string_view text, const Known& known, bool* damaged = nullptr);
    static engine::Json entries(const Floor& floor);
    static std::string text(const Floor& floor);

    // An empty floor without a file; a damaged file is moved aside with a warning.
    Floor read(const Known& known) const;
    // False (and the old file kept) when the write failed.
    bool write(const Floor& floor) const;
    // Modification time in nanoseconds, 0 without a file.
    int64_t mtime() const;

private:
    std::string path_;
};

}  // namespace tavri
