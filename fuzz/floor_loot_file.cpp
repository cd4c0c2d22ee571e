// The floor loot file from arbitrary bytes, and the tile lists peers send, read as such.
// What the reader keeps must write out and read back to the same floor.
#include <cstdlib>

#include "fuzz_input.hpp"
#include "world/floor_loot_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // Any rule for the item table will do; some ids are unknown, as in a real file.
    const tavri::FloorLootFile::Known known = [](int64_t id) { return id % 7 != 0; };
    bool damaged = false;
    const auto floor = tavri::FloorLootFile::parse(text, known, &damaged);
    if (damaged && !floor.empty()) std::abort();
    const std::string written = tavri::FloorLootFile::text(floor);
    bool again_damaged = true;
    if (tavri::FloorLootFile::parse(written, known, &again_damaged) != floor || again_damaged) std::abort();
    // The same bytes as a tile list from the network.
    if (auto doc = engine::parse_json(text); doc && doc->is_array())
        for (const auto& v : *doc)
            if (auto s = tavri::FloorStack::from_wire(v); s && tavri::FloorStack::from_wire(s->wire()) != s) std::abort();
    return 0;
}
