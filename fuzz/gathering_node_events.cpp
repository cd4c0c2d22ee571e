// Node events and snapshots as another peer sends them, from arbitrary bytes, applied to the
// resource nodes of a small world. Input: JSON, either a snapshot (an array) or
// {"op": ..., "d": ...}. Afterwards every node must still block its cell (hides excepted)
// and every open cell must be walkable ground.
#include <cstdlib>

#include "activities/gathering.hpp"
#include "core/inventory.hpp"
#include "fuzz_input.hpp"
#include "net/net.hpp"
#include "server_fuzz_support.hpp"
#include "world/world.hpp"

namespace {

tavri::World& small_world() {
    static tavri::World* w = [] {
        tavri::fuzz::private_user_dir();
        engine::Json m = {{"ground", engine::Json::array()}, {"border", engine::Json::array()},
                          {"objects", engine::Json::array()}, {"blocked", engine::Json::array()},
                          {"start", {0, 0}},                  {"game_nodes", engine::Json::array()}};
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) m["ground"].push_back({x, y, x == 7 ? 26 : 30, x == 7 ? 1 : 40});
        m["game_nodes"].push_back({{"x", 2}, {"y", 2}, {"kind", "wood"}, {"tier", 1}});
        auto* world = new tavri::World(tavri::Inventory::instance(), tavri::net().session(), m);
        world->build();
        return world;
    }();
    return *w;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto doc = engine::parse_json(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!doc) return 0;
    tavri::World& w = small_world();
    tavri::Gathering g(w);
    g.build();
    if (doc->is_array()) g.net_apply_snapshot(*doc);
    else if (doc->is_object()) g.net_event(engine::json_str(*doc, "op", ""), doc->value("d", engine::Json()));
    for (const auto& [c, n] : g.nodes)
        if (!n.is_hide() && !w.grid().blocked.count(c)) std::abort();
    g.net_snapshot();
    // Put the world back for the next input.
    std::vector<engine::Cell> cells;
    for (const auto& [c, n] : g.nodes) cells.push_back(c);
    for (auto c : cells) g.remove_node(c);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 7; ++x)
            if (w.grid().blocked.count({x, y})) std::abort();
    return 0;
}
