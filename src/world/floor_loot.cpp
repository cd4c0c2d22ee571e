/*
 * Holds the item stacks lying on each tile, draws them and moves them between floor and bag. Local
 * changes go through set_tile, then save_loot writes the file where this side is the authority,
 * and net_send_loot sends the tile's whole list. Changes from the network arrive in
 * net_loot_changed and replace the tile. An online client puts items in the bag before the server
 * has answered, so await_answer remembers the take and settle_take removes from the bag what the
 * server left on the floor.
 */
#include "world/floor_loot.hpp"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "core/inventory.hpp"
#include "core/item_icons.hpp"
#include "core/items.hpp"
#include "core/monster_scale.hpp"
#include "core/saturating.hpp"
#include "core/sound.hpp"
#include "engine/core/clock.hpp"
#include "engine/core/format.hpp"
#include "engine/gfx/canvas.hpp"
#include "net/net.hpp"
#include "world/cell_json.hpp"
#include "world/player_combat.hpp"
#include "world/player_movement.hpp"
#include "world/world.hpp"
#include "world/world_geometry.hpp"

namespace tavri {

using engine::Cell;
using engine::Json;
using G = WorldGeometry;

namespace {

constexpr engine::Color REFUSED_COLOR{1.f, 0.45f, 0.4f, 1.f};
constexpr engine::Color LOCKED_COLOR{1.f, 0.6f, 0.4f, 1.f};
const char* const TAKEN_COLOR = "#a8e0ff";


int64_t total(const std::vector<FloorStack>& stacks) {
    int64_t n = 0;
    for (const auto& s : stacks) n = sat_add(n, s.n);
    return n;
}

}  // namespace

// Half the lowest value, not the lowest itself, so that subtracting it from the current time in
// net_loot_changed cannot overflow.
FloorLoot::FloorLoot(World& world, FloorLootFile file, engine::Rng& rng)
    : world_(world), file_(std::move(file)), rng_(rng),
      // Far enough back that the first incoming drop is always heard.
      last_drop_ms_(std::numeric_limits<int64_t>::min() / 2) {
    painter_ = world_.layers().add_painter(WorldLayers::ON_BORDER,
                                           [this](engine::Canvas& c, const engine::Rect& view) { draw(c, view); });
}

FloorLoot::~FloorLoot() = default;

// Links once: a second call finds net_links_ filled and returns. The server listens to single tile
// changes but not to snapshots.
void FloorLoot::connect_net() {
    const World::Mode m = world_.mode();
    if (m == World::Mode::offline || !net_links_.empty()) return;
    Net& n = net();
    // On an authority this is a client's accepted change (Net relays it to the others).
    net_links_.emplace_back(n.loot_changed.connect([this](Tile t, const Json& items) { net_loot_changed({t.x, t.y}, items); }));
    if (m == World::Mode::server) return;
    net_links_.emplace_back(n.snapshot.connect([this](const Json& nodes, const Json& entries) { net_snapshot(nodes, entries); }));
}

bool FloorLoot::known(int64_t id) { return Items::instance().exists(id); }

// False for an online client, which makes its save_loot calls do nothing; its floor comes from the
// server.
bool FloorLoot::authority_writes() const {
    const World::Mode m = world_.mode();
    return m == World::Mode::offline || m == World::Mode::lan_host || m == World::Mode::server;
}

// Keeps loot_ and sparkles_ in step: an empty list removes the tile from both, and otherwise there
// is one sparkle per stack, except on the server, which keeps none. process relies on this when it
// looks up a sparkle's tile with at().
void FloorLoot::set_tile(Cell tile, std::vector<FloorStack> stacks) {
    if (stacks.empty()) {
        loot_.erase(tile);
        sparkles_.erase(tile);
        return;
    }
    if (world_.mode() != World::Mode::server) {
        auto& marks = sparkles_[tile];
        // Stacks that stayed keep their overlay; new ones get their own.
        marks.resize(std::min(marks.size(), stacks.size()), ItemSparkle(ItemSparkle::Host::world, rng_));
        while (marks.size() < stacks.size()) marks.emplace_back(ItemSparkle::Host::world, rng_);
    }
    loot_[tile] = std::move(stacks);
}

void FloorLoot::replace_all(Floor floor) {
    loot_.clear();
    sparkles_.clear();
    for (auto& [tile, stacks] : floor) set_tile(tile, std::move(stacks));
}

// The new stack goes last and is not merged with others of the same id. With save false the floor
// changes only here: nothing is written or sent.
void FloorLoot::drop_loot(Cell tile, int64_t id, int64_t count, bool save, const Extra& extra) {
    // An id the item table lacks could never be picked up into the bag, only lost.
    if (count < 1 || !known(id)) return;
    auto stacks = loot_.contains(tile) ? loot_[tile] : std::vector<FloorStack>{};
    stacks.push_back({id, count, extra.owner, extra.until, extra.dur < 0 ? -1 : extra.dur});
    set_tile(tile, std::move(stacks));
    if (!save) return;
    save_loot();
    net_send_loot(tile);
}

std::vector<FloorStack> FloorLoot::floor_items() const {
    if (world_.player_dead) return {};
    auto it = loot_.find(world_.movement().tile_pos);
    return it == loot_.end() ? std::vector<FloorStack>{} : it->second;
}

void FloorLoot::pickup_floor(int index) {
    if (world_.player_dead || !world_.input_free()) return;
    pickup_at(world_.movement().tile_pos, index);
}

// A negative index tries every stack; otherwise just that one, and the others stay. Whatever is
// locked or does not fit is collected in stay in its old order, and that list becomes the tile's
// new content.
void FloorLoot::pickup_at(Cell tile, int index) {
    auto it = loot_.find(tile);
    if (it == loot_.end()) return;
    Inventory& inv = world_.inv();
    const int64_t now = engine::unix_time();
    std::vector<FloorStack> stay;
    std::string lock_message;
    bool took = false;
    std::map<int64_t, int64_t> taken_ids;
    const std::vector<FloorStack> before = it->second;
    // Taken before the tile changes, because await_answer needs the list as it was before the
    // take.
    const Json before_wire = loot_items_at(tile);
    for (int i = 0; i < int(before.size()); ++i) {
        FloorStack s = before[size_t(i)];
        if (index >= 0 && i != index) {
            stay.push_back(std::move(s));
            continue;
        }
        if (s.locked_for(inv.char_name, now)) {
            // Shown as minutes and two-digit seconds: 125 seconds left reads 2:05.
            const int64_t left = s.lock_left(now);
            lock_message = engine::format("Barang ini milik %s (pembunuh terakhir). Bisa diambil siapa saja dalam %d:%02d.",
                                          {s.owner, left / 60, left % 60});
            stay.push_back(std::move(s));
            continue;
        }
        // add_item returns what did not go in. Of a stack of 10 with 3 returned, 7 count as taken
        // and a stack of 3 stays on the floor.
        const int64_t left = inv.add_item(s.id, s.n, false, s.dur);
        const int64_t taken = s.n - left;
        if (taken > 0) {
            took = true;
            taken_ids[s.id] += taken;
            world_.sys(engine::format("Mengambil %s x%d", {Items::instance().item_name(s.id), taken}), TAKEN_COLOR);
        }
        if (left > 0) {
            world_.sys(inv.full_text());
            float_over_player(inv.last_fail == "weight" ? "Terlalu berat" : "Tas penuh", REFUSED_COLOR, 14);
            s.n = left;
            stay.push_back(std::move(s));
        }
    }
    if (took) Sound::instance().play_sfx(SOUND_PICKUP);
    if (!lock_message.empty()) {
        world_.sys(lock_message);
        float_over_player("Terkunci", LOCKED_COLOR, 13);
    }
    set_tile(tile, std::move(stay));
    save_loot();
    // Must follow set_tile, since await_answer reads the tile again to record its content after
    // the take.
    if (took && world_.mode() == World::Mode::online_client) await_answer(tile, before_wire, std::move(taken_ids));
    net_send_loot(tile);
    inv.changed.emit();
}

// Records the tile's list before the first open take and after each take, so two quick takes store
// three lists and expect two answers. The time is that of the first take and is not renewed by
// later ones; entries older than TAKE_ANSWER_MS are dropped first, on every tile.
void FloorLoot::await_answer(Cell tile, Json before, std::map<int64_t, int64_t> taken) {
    const int64_t now = engine::engine_msec();
    std::erase_if(pending_takes_, [now](const auto& p) { return now - p.second.since_ms > TAKE_ANSWER_MS; });
    PendingTakes& p = pending_takes_[tile];
    if (p.lists.empty()) {
        p.lists.push_back(std::move(before));
        p.since_ms = now;
    }
    p.lists.push_back(loot_items_at(tile));
    for (const auto& [id, n] : taken) p.taken[id] += n;
}

// Compares the server's list for a tile with the lists recorded by await_answer and, at the last
// answer, takes back from the bag what the server did not grant. Example: the player takes a stack
// of 5, so the lists are the stack and an empty tile. If the server answers with the stack still
// there, 5 - 0 = 5 go back; if it answers with an empty tile, nothing does.
void FloorLoot::settle_take(Cell tile, const std::vector<FloorStack>& server_list) {
    auto p = pending_takes_.find(tile);
    if (p == pending_takes_.end()) return;
    PendingTakes& pend = p->second;
    Json got = Json::array();
    for (const FloorStack& s : server_list) got.push_back(s.wire());
    const bool ours = std::find(pend.lists.begin(), pend.lists.end(), got) != pend.lists.end();
    // Somebody else changed the tile meanwhile: the answers can no longer be told apart,
    // and the server's check of the next save settles the bag instead.
    if (!ours || engine::engine_msec() - pend.since_ms > TAKE_ANSWER_MS) {
        pending_takes_.erase(p);
        return;
    }
    // The first list is the state before any take and gets no answer, hence the minus one. With
    // three lists the first answer only counts and the second settles.
    if (++pend.answered < pend.lists.size() - 1) return;
    std::map<int64_t, int64_t> back;
    for (const FloorStack& s : server_list) back[s.id] += s.n;
    for (const Json& v : pend.lists.back())
        if (auto s = FloorStack::from_wire(v)) back[s->id] -= s->n;
    // Never takes back more of an id than these takes brought in, so what the player already
    // carried is not counted.
    for (auto& [id, n] : back) n = std::min(n, pend.taken.count(id) ? pend.taken[id] : 0);
    // pend refers to this entry, so it may go only after its last use above.
    pending_takes_.erase(p);
    for (const auto& [id, n] : back) world_.inv().remove_item(id, n);
}

void FloorLoot::float_over_player(const std::string& text, engine::Color color, int size) {
    world_.float_text(PlayerCombat::above_player(world_.movement().foot_position()), text, color, size);
}

void FloorLoot::save_loot() {
    if (!authority_writes()) return;
    file_.write(loot_);
    // Also after a failed write: the old file is what the poll must compare with.
    seen_mtime_ = file_.mtime();
}

// The floor is emptied first, so a modification time of 0 leaves it empty without reading.
void FloorLoot::load_loot() {
    replace_all({});
    if (file_.mtime() == 0) {
        seen_mtime_ = 0;
        return;
    }
    replace_all(file_.read(known));
    seen_mtime_ = file_.mtime();
}

// Reloads when the file's time differs from the last one seen. Own writes do not trigger it,
// because save_loot stores the new time; a time of 0 is ignored and the floor stays as it is.
void FloorLoot::poll_loot(double dt) {
    poll_acc_ += dt;
    if (poll_acc_ < POLL_EVERY) return;
    poll_acc_ = 0;
    const int64_t m = file_.mtime();
    if (m != 0 && m != seen_mtime_) load_loot();
}

void FloorLoot::net_send_loot(Cell tile) {
    const World::Mode m = world_.mode();
    if (m == World::Mode::offline) return;
    net().send_loot({tile.x, tile.y}, loot_items_at(tile));
}

Json FloorLoot::loot_snapshot() const { return FloorLootFile::entries(loot_); }

Json FloorLoot::loot_items_at(Cell tile) const {
    Json out = Json::array();
    if (auto it = loot_.find(tile); it != loot_.end())
        for (const auto& s : it->second) out.push_back(s.wire());
    return out;
}

// The old total must be read before set_tile replaces the tile. Entries that cannot be parsed are
// skipped, and stacks whose id is unknown here are kept out of the floor but still passed to
// settle_take.
void FloorLoot::net_loot_changed(Cell tile, const Json& items) {
    std::vector<FloorStack> after_all, after;
    if (items.is_array())
        for (const Json& v : items)
            if (auto s = FloorStack::from_wire(v)) after_all.push_back(*s);
    const auto it = loot_.find(tile);
    const int64_t before = it == loot_.end() ? 0 : total(it->second);
    const Cell me = world_.movement().tile_pos;
    // Distance is the larger of the two axis offsets, so a tile 3 across and 2 down is 3 away. The
    // 64-bit cast keeps the subtraction from overflowing for far cells.
    const bool near = std::max(std::abs(int64_t(tile.x) - me.x), std::abs(int64_t(tile.y) - me.y)) <= DROP_SOUND_RANGE;
    // Sounds only when the tile gained items, and not shortly after the player's own drop, which
    // on_drop_requested has already sounded.
    if (total(after_all) > before && near && engine::engine_msec() - last_drop_ms_ > OWN_DROP_QUIET_MS)
        Sound::instance().play_sfx(SOUND_DROP);
    settle_take(tile, after_all);
    for (auto& s : after_all)
        if (known(s.id)) after.push_back(std::move(s));
    set_tile(tile, std::move(after));
    const World::Mode m = world_.mode();
    if (m == World::Mode::lan_host || m == World::Mode::server) save_loot();
}

void FloorLoot::net_snapshot(const Json& nodes, const Json& entries) {
    if (hooks.apply_nodes) hooks.apply_nodes(nodes);
    Floor floor;
    FloorLootFile::add_entries(entries, floor, known);
    replace_all(std::move(floor));
}

// The item leaves the bag before it reaches the floor, and if drop_slot gives nothing, nothing is
// dropped. The stack carries no owner and keeps its durability.
void FloorLoot::on_drop_requested(int slot, int64_t count) {
    Inventory& inv = world_.inv();
    const auto got = inv.drop_slot(slot, count);
    if (!got) return;
    last_drop_ms_ = engine::engine_msec();
    drop_loot(world_.movement().tile_pos, got->id, got->n, true, {"", 0, got->dur});
    Sound::instance().play_sfx(SOUND_DROP);
    if (hooks.bag_dropped) hooks.bag_dropped(slot, !inv.bag[size_t(slot)].has_value());
}

std::vector<int64_t> FloorLoot::floor_rare_drops(Cell tile, int64_t level) {
    std::vector<int64_t> out;
    if (!hooks.rare_drops_at) return out;
    const Json drops = hooks.rare_drops_at(tile);
    if (!drops.is_array()) return out;
    for (const Json& d : drops) {
        // Entries are pairs of item id and chance. Malformed ones are skipped before the roll and
        // so use up no random number.
        if (!d.is_array() || d.size() < 2 || !d[0].is_number() || !d[1].is_number()) continue;
        // A chance of 0.25 passes on rolls below 0.25. Each entry rolls on its own, so one call
        // can give several items or none.
        if (rng_.randf() >= d[1].get<double>()) continue;
        const int64_t item = MonsterScale::loot_item(d[0].get<int64_t>(), level);
        if (item > 0) out.push_back(item);
    }
    return out;
}

void FloorLoot::process(double dt) {
    if (world_.mode() == World::Mode::offline) poll_loot(dt);
    if (world_.mode() == World::Mode::server) return;
    ItemIcons& icons = ItemIcons::instance();
    for (auto& [tile, marks] : sparkles_) {
        const auto& stacks = loot_.at(tile);
        for (size_t i = 0; i < marks.size() && i < stacks.size(); ++i) marks[i].update(dt, icons.icon(stacks[i].id));
    }
}

void FloorLoot::draw(engine::Canvas& canvas, const engine::Rect& view) const {
    ItemIcons& icons = ItemIcons::instance();
    for (const auto& [tile, stacks] : loot_) {
        const engine::Vec2 centre = G::center(tile);
        // The view is widened by G::T on each side, so an icon whose centre lies just outside
        // still shows its visible part.
        if (centre.x < view.x - G::T || centre.x > view.x + view.w + G::T || centre.y < view.y - G::T ||
            centre.y > view.y + view.h + G::T)
            continue;
        const auto marks = sparkles_.find(tile);
        // Drawn in list order, so the newest stack lies on top. Each sparkle wraps its icon,
        // backdrop below and overlay above, and a stack without an icon is skipped whole.
        for (size_t i = 0; i < stacks.size(); ++i) {
            const engine::TextureRef tex = icons.icon(stacks[i].id);
            if (!tex) continue;
            const engine::Rect area = ItemSparkle::world_area(centre, tex->size() * ICON_SCALE);
            const ItemSparkle* mark =
                marks != sparkles_.end() && i < marks->second.size() ? &marks->second[i] : nullptr;
            if (mark) ItemSparkle::paint(canvas, mark->backdrop(area));
            canvas.draw_rect(tex, area);
            if (mark) ItemSparkle::paint(canvas, mark->overlay(area));
        }
    }
}

}  // namespace tavri
