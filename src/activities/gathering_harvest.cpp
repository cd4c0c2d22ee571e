// Gathering: the local player's harvest of a node: checks, the walk there, the timed
// cycles and what each finished cycle gives.
#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "activities/gathering.hpp"
#include "core/inventory.hpp"
#include "core/items.hpp"
#include "core/outfit.hpp"
#include "core/sound.hpp"
#include "engine/core/clock.hpp"
#include "engine/core/format.hpp"
#include "world/player_movement.hpp"
#include "world/world.hpp"

namespace tavri {

using engine::Cell;
using engine::Json;
using G = WorldGeometry;

namespace {

int manhattan(Cell a, Cell b) { return std::abs(a.x - b.x) + std::abs(a.y - b.y); }

std::string lower(std::string s) {
    // The cast matters: tolower() is undefined for a negative char, which bytes above 127 can be.
    for (char& ch : s) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    return s;
}

}  // namespace

bool Gathering::interface_blocked() const { return world.player_dead || !world.input_free(); }

void Gathering::show_note(const std::string& text) {
    note_ = text;
    note_t_ = NOTE_TIME;
}

void Gathering::say_note(const std::string& text) {
    world.say(text);
    show_note(text);
}

// Three gates in order: owning a tool, the tool's tier, the skill level. The first that fails
// tells the player why and ends the check. It runs on the click and again in start(), since the
// tool may have changed during the walk.
bool Gathering::check(const ResourceNode& n) {
    const ToolChoice tool = best_tool(world.inv(), n.kind);
    if (!tool) {
        say_note(engine::format("Butuh %s untuk %s.", {tool_name(n.kind), lower(kind_verb(n.kind))}));
        return false;
    }
    if (!tool_can(tool.tier, n.tier, n.v)) {
        // One tier above the tool gets its own message. With a T3 tool, a refused T4 node is
        // reported as base only, while a T5 node names T5 or T4 as the tool needed.
        if (n.tier == tool.tier + 1)
            say_note(engine::format("%s T%d hanya bisa memanen T%d dasar (tanpa anak tier). Butuh alat T%d.",
                                    {tool_name(n.kind), int64_t(tool.tier), n.tier, n.tier}));
        else
            say_note(engine::format("Alat kurang bagus: butuh %s T%d (atau T%d untuk node dasar).",
                                    {tool_name(n.kind), n.tier, n.tier - 1}));
        return false;
    }
    const int64_t lv = level(world.inv(), n.kind);
    if (n.tier > tier_of_level(lv)) {
        say_note(engine::format("Tingkat %s kamu baru %s: belum bisa memanen T%d.",
                                {kind_label(n.kind), rank_text(lv), n.tier}));
        return false;
    }
    return true;
}

void Gathering::interact(Cell c) {
    const ResourceNode* n = node(c);
    if (!n || interface_blocked()) return;
    if (!check(*n)) return;
    // Distance 1 covers the player's own tile and its four neighbours. A diagonal tile counts 2
    // and needs a walk.
    if (manhattan(world.movement().tile_pos, c) <= 1) {
        start(c);
        return;
    }
    walk_to(c, *n);
}

// Tries each tile the node can be worked from and takes the shortest route. It only sets up the
// walk; process() starts the harvest once the player has arrived.
void Gathering::walk_to(Cell c, const ResourceNode& n) {
    PlayerMovement& mv = world.movement();
    std::vector<Cell> stands = {{c.x, c.y + 1}, {c.x, c.y - 1}, {c.x + 1, c.y}, {c.x - 1, c.y}};
    // A hide node may also be worked while standing on its own tile.
    if (n.is_hide()) stands.push_back(c);
    std::vector<Cell> best;
    for (Cell s : stands) {
        if (!world.is_walkable(s)) continue;
        auto route = world.grid().find_path(mv.tile_pos, s);
        // Strictly shorter, so on a tie the earlier entry in stands wins, beginning with the tile
        // below the node. An empty route means no way there.
        if (!route.empty() && (best.empty() || route.size() < best.size())) best = std::move(route);
    }
    if (best.empty()) {
        say_note("Tidak bisa mencapai tempat itu.");
        return;
    }
    if (mv.hooks.clear_targets) mv.hooks.clear_targets();
    // Drops the route's first cell, so a route of four cells leaves three to walk. The check for
    // an empty best above guarantees that there is one to drop.
    mv.path.assign(best.begin() + 1, best.end());
    // Only one errand can wait at the end of a walk, so older loot and talk targets are dropped.
    mv.pending_loot_tile = NO_TILE;
    mv.pending_npc = NO_TILE;
    pending = c;
    mv.marker_cell = c;
    mv.marker_visible = true;
}

// Begins the first cycle, from interact() when already beside the node or from process() after a
// walk. If the node is gone or check() refuses it, a harvest already running is cancelled as well.
void Gathering::start(Cell c) {
    const ResourceNode* n = node(c);
    if (!n || !check(*n)) {
        cancel();
        return;
    }
    PlayerMovement& mv = world.movement();
    pending = NO_TILE;
    active = c;
    cycle_t_ = swing_t_ = 0;
    // The length is set here and again after each finished cycle, so a change of tool or level
    // counts from the next cycle on.
    cycle_d_ = harvest_time(world.inv(), n->kind, n->tier);
    stand_ = mv.tile_pos;
    // A remaining path or a combat target would make process() stop the harvest on its next check,
    // so both are cleared here.
    mv.stop_walk();
    if (mv.hooks.clear_targets) mv.hooks.clear_targets();
    const Cell d{c.x - mv.tile_pos.x, c.y - mv.tile_pos.y};
    // Standing on the node gives no direction, and the old facing is kept.
    if (d.x != 0 || d.y != 0) mv.facing = std::string(G::dir_from(d));
    if (mv.hooks.pose) mv.hooks.pose(mv.facing, false);
    caption_ = engine::format("%s...", {kind_verb(n->kind)});
}

// Always forgets a pending walk target, but shows the reason only if a harvest was running.
void Gathering::cancel(const std::string& reason) {
    pending = NO_TILE;
    if (G::is_none(active)) return;
    // Must come before active is cleared, because it needs the cell to find the sprite to put
    // back.
    reset_fx(active);
    active = NO_TILE;
    caption_.clear();
    if (!reason.empty()) say_note(reason);
}

// One tick: notes, the periodic scan and effects run regardless of a harvest, then a pending walk
// may turn into one, and last the active cycle moves on. The early returns mean that nothing below
// them may be needed while idle.
void Gathering::process(double dt) {
    if (note_t_ > 0) note_t_ = std::max(0.0, note_t_ - dt);
    scan_t_ += dt;
    if (!scanned_ || scan_t_ >= SCAN_EVERY) {
        scanned_ = true;
        scan_t_ = 0;
        scan();
    }
    advance_fx(dt);

    PlayerMovement& mv = world.movement();
    if (!G::is_none(pending)) {
        if (interface_blocked()) {
            pending = NO_TILE;
        } else if (mv.path.empty() && !mv.moving) {
            const Cell p = pending;
            pending = NO_TILE;
            // Stopping anywhere but beside the node, or finding it gone, drops the errand without
            // a note.
            if (has_node_at(p) && manhattan(mv.tile_pos, p) <= 1) start(p);
        }
    }
    if (G::is_none(active)) return;
    // The node can disappear between ticks, for example through a remove event from the network.
    if (!has_node_at(active)) {
        cancel();
        return;
    }
    const bool targeted = mv.hooks.has_target && mv.hooks.has_target();
    // Any step, new path, target or blocked interface ends the harvest. The part of the cycle
    // already done gives nothing.
    if (interface_blocked() || mv.tile_pos != stand_ || !mv.path.empty() || targeted) {
        cancel("Berhenti.");
        return;
    }
    cycle_t_ += dt;
    swing_t_ += dt;
    if (swing_t_ >= SWING_EVERY) {
        swing_t_ = 0;
        if (Outfit* o = world.outfit()) o->play_attack();
        strike(active);
    }
    motion_fx(active, dt);
    // Comes last because finish() may clear active, which the effects above still use.
    if (cycle_t_ >= cycle_d_) finish();
}

// Pays out one full cycle: item and tool wear, a possible book, gems from ore, experience, then
// the node's charge. It ends by cancelling or by setting up the next cycle.
void Gathering::finish() {
    const Cell c = active;
    ResourceNode* np = node(c);
    if (!np) return cancel();
    ResourceNode& n = *np;
    Inventory& inv = world.inv();
    const Items& items = Items::instance();
    const std::string kind = n.kind;
    const int64_t tier = n.tier, lv = level(inv, kind);
    const ToolChoice tool = best_tool(inv, kind);
    // The tool may be lost during the cycle; the yield is then worked out as for tier 1.
    const int64_t tool_tier = tool ? tool.tier : 1;

    const int64_t item = n.is_hide() ? n.item : harvest_item(kind, tier, n.v, *rng);
    const int64_t count = item > 0 ? yield_count(tool_tier, lv, *rng) : 0;
    const int64_t left = count > 0 ? inv.add_item(item, count) : 0;
    // add_item() returns what did not fit. With 3 offered and room for 2, left is 1 and got is 2;
    // only got is counted, shown and charged to the tool.
    const int64_t got = count - left;
    if (got > 0 && tool) inv.wear_tool(tool.id);
    if (left > 0) say_note(inv.full_text());
    inv.count_harvest(kind);

    if (const int64_t book = book_tick(inv, kind, tier, *rng)) {
        // A book that finds no room is dropped at the player's feet, so it is reported as found
        // either way.
        if (inv.add_item(book, 1, true) > 0 && hooks.drop_loot) hooks.drop_loot(world.movement().tile_pos, book, 1);
        inv.count_got(book, 1);
        world.say(engine::format("Kamu menemukan %s!", {items.item_name(book)}));
        float_gain(engine::format("+1 %s", {items.item_name(book)}), {1.0, 0.85, 0.3}, 0.7, book);
        Sound::instance().play_sfx(FOUND_BOOK_SFX);
    }
    play_file("create_item", -4);
    if (got > 0) {
        inv.count_got(item, got);
        const std::string text = engine::format("+%d %s", {got, items.item_name(item)});
        world.say(text);
        float_gain(text, item_color(item), 0, item);
    }
    if (kind == "ore") {
        std::string names;
        for (int64_t gem : gem_rolls(tier, *rng)) {
            // A gem that does not fit is skipped before it is counted, floated or named.
            if (inv.add_item(gem, 1) > 0) continue;
            inv.count_got(gem, 1);
            float_gain(engine::format("+1 %s", {items.item_name(gem)}), {1.0, 0.6, 0.9}, 0.25, gem);
            names += (names.empty() ? "" : ", ") + items.item_name(gem);
        }
        if (!names.empty()) world.say(engine::format("Menemukan permata: %s!", {names}));
    }
    if (gives_xp(inv, kind, tier)) {
        const std::string up = add_xp(inv, kind, harvest_xp(kind, tier));
        if (!up.empty()) {
            world.say(up);
            float_gain(up, {1.0, 0.95, 0.4}, 0.5, 0);
            Sound::instance().play_sfx(TIER_UP_SFX);
        }
    } else if (!n.noxp_told) {
        // Names the tiers that still pay: T5 and T4 for a level of tier 5. At tier 1 the max()
        // keeps the second from becoming T0. noxp_told limits the hint to once per node.
        const int64_t own = tier_of_level(lv);
        world.say(engine::format("T%d tidak menambah XP %s lagi (tingkatmu %s): panen T%d atau T%d.",
                                 {tier, kind_label(kind), rank_text(lv), own, std::max<int64_t>(own - 1, 1)}));
        n.noxp_told = true;
    }

    --n.charges;
    // Starts the regrowth timer only when none is running, so further harvests do not push it
    // back.
    if (!n.carcass && n.regen_next <= 0 && n.charges < n.max)
        n.regen_next = engine::clock().engine_seconds() + regrow_step(n);
    update_label(n);
    if (n.shared()) {
        // A client has already lowered its own copy and now reports the hit; the authority instead
        // sends the new count to the others.
        if (!authority()) {
            if (hooks.send_hit) hooks.send_hit(c);
        } else if (n.charges > 0) {
            announce("set", Json{{"c", Json::array({c.x, c.y})}, {"n", n.charges}});
        }
    }
    world.save();

    if (left > 0) return cancel("Ransel penuh!");
    if (n.charges <= 0) {
        const bool carcass = n.carcass, shared = n.shared();
        cancel(engine::format("%s habis.", {carcass ? "Bangkai" : "Sumber daya"}));
        if (carcass || (shared && !authority())) remove_node(c);
        else queue_respawn(c);
        return;
    }
    // The node has charges left, so the next cycle begins without a new click.
    cycle_t_ = swing_t_ = 0;
    cycle_d_ = harvest_time(world.inv(), kind, tier);
}

}  // namespace tavri
