// Gathering: the shared nodes between the authority and the other players: snapshots,
// node events, and the harvest hits clients report.
#include "activities/gathering.hpp"
#include "engine/core/clock.hpp"
#include "net/msgpack_pack.hpp"
#include "net/net.hpp"
#include "world/cell_json.hpp"
#include "world/world.hpp"

namespace tavri {

using engine::Cell;
using engine::Json;

namespace {

// A cell of a node event; none when absent or malformed.
Cell cell_of(const Json& d) {
    const auto c = CellJson::from_array(d.is_object() ? d.value("c", Json()) : Json());
    return c ? *c : Gathering::NO_TILE;
}

}  // namespace

// These keys are what the spawn branch of net_event() reads back, and pack_net_snapshot() writes
// the same ones by hand. A change here has to be made in all three.
Json Gathering::node_state(Cell c, const ResourceNode& n) {
    return Json{{"c", Json::array({c.x, c.y})}, {"kind", n.kind}, {"tier", n.tier},
                {"v", n.v},                     {"n", n.charges},   {"max", n.max}};
}

Json Gathering::net_snapshot() const {
    Json out = Json::array();
    for (const auto& [c, n] : nodes)
        if (n.shared()) out.push_back(node_state(c, n));
    return out;
}

// Writes the same content as net_snapshot() straight into MessagePack bytes, without building a
// Json tree first.
void Gathering::pack_net_snapshot(std::string& out) const {
    using Pack = MsgpackPack;
    // The array head carries the number of entries and comes before them, so the nodes are counted
    // first. Both loops must filter alike, or a reader would lose its place.
    size_t shared = 0;
    for (const auto& [c, n] : nodes) shared += n.shared() ? 1 : 0;
    Pack::put_array_head(out, shared);
    // Key by key as node_state() lays them.
    for (const auto& [c, n] : nodes) {
        if (!n.shared()) continue;
        // Must equal the number of keys written below: c, kind and the four integers.
        Pack::put_map_head(out, 6);
        Pack::put_str(out, "c");
        Pack::put_array_head(out, 2);
        Pack::put_int(out, c.x);
        Pack::put_int(out, c.y);
        Pack::put_str(out, "kind");
        Pack::put_str(out, n.kind);
        for (const auto& [key, value] : {std::pair{"tier", n.tier}, {"v", n.v}, {"n", n.charges}, {"max", n.max}}) {
            Pack::put_str(out, key);
            Pack::put_int(out, value);
        }
    }
}

// Applies a hit reported by a client, with the same charge and regrowth steps as finish() but no
// rewards, which the client has given itself. A hit on an absent node or a carcass does nothing.
void Gathering::net_server_hit(Cell c) {
    ResourceNode* n = node(c);
    if (!n || n->carcass) return;
    --n->charges;
    // Regrowth needs at least one charge left; an emptied node goes to the respawn queue below.
    if (n->regen_next <= 0 && n->charges >= 1 && n->charges < n->max)
        n->regen_next = engine::clock().engine_seconds() + regrow_step(*n);
    update_label(*n);
    if (n->charges <= 0) queue_respawn(c);
    else if (n->shared()) announce("set", Json{{"c", Json::array({c.x, c.y})}, {"n", n->charges}});
}

// Applies one change from the authority to the local nodes. Events without a valid cell, or for a
// cell that holds a carcass, are ignored.
void Gathering::net_event(const std::string& op, const Json& d) {
    const Cell c = cell_of(d);
    if (WorldGeometry::is_none(c)) return;
    ResourceNode* n = node(c);
    if (n && n->carcass) return;
    if (op == "set") {
        if (!n) return;
        n->charges = engine::json_int(d, "n", 1);
        update_label(*n);
    } else if (op == "remove") {
        if (n) remove_node(c);
    } else if (op == "spawn") {
        // A spawn replaces what stood on the cell, so repeating the same event leaves one node,
        // not two.
        if (n) remove_node(c);
        const std::string kind = engine::json_str(d, "kind", "");
        if (!ResourceNode::is_kind(kind)) return;
        if (!make_node(c, kind, engine::json_int(d, "tier", 1), false, 0, engine::json_int(d, "v", 1))) return;
        ResourceNode& fresh = nodes.at(c);
        fresh.charges = engine::json_int(d, "n", 1);
        // Without a max the node counts as full: n = 4 gives a max of 4.
        fresh.max = engine::json_int(d, "max", fresh.charges);
        fresh.home = c;
        solid_on_grid(c, fresh);
        update_label(fresh);
    }
}

void Gathering::connect_net() {
    const World::Mode m = world.mode();
    // A link already held ends the call; connecting twice would handle each event twice.
    if (m == World::Mode::offline || m == World::Mode::server || !net_links_.empty()) return;
    Net& n = net();
    // The authority's relay of its clients' hits reaches net_server_hit through the world.
    net_links_.emplace_back(n.node_event.connect([this](const std::string& op, const Json& d) { net_event(op, d); }));
}

void Gathering::net_apply_snapshot(const Json& list) {
    // The cells are collected first because removing nodes while walking the map would invalidate
    // the loop.
    std::vector<Cell> gone;
    for (const auto& [c, n] : nodes)
        if (n.shared()) gone.push_back(c);
    for (Cell c : gone) remove_node(c);
    // The shared nodes are gone by now, so a snapshot that is not a list leaves none.
    if (!list.is_array()) return;
    for (const auto& e : list)
        if (e.is_object()) net_event("spawn", e);
}

}  // namespace tavri
