/*
 * Runs the crop plots through their cycle: dry, tilled, growing, ripe and dry again. The
 * character's farm entries, keyed by cell, hold the real state, and growth is worked out from them
 * and the clock at each question; the plot objects only cache the picture and label. A tap acts at
 * once when the player is near, or starts a walk with a pending cell that the step handler
 * finishes. Tilling, planting and harvesting each change the entry first, then refresh the plot
 * and save the world.
 */
#include "activities/farming.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "activities/rent_land.hpp"
#include "core/inventory.hpp"
#include "core/items.hpp"
#include "core/sound.hpp"
#include "engine/core/clock.hpp"
#include "engine/core/format.hpp"
#include "world/cell_json.hpp"
#include "world/player_combat.hpp"
#include "world/player_movement.hpp"
#include "world/world.hpp"

namespace tavri {

using engine::Cell;
using engine::Json;
using G = WorldGeometry;

namespace {

constexpr engine::Color RIPE_YELLOW{1, 0.95f, 0.4f}, GROW_GREEN{0.8f, 1, 0.7f}, TILL_BROWN{0.85f, 0.7f, 0.45f},
    PLANT_GREEN{0.7f, 1, 0.6f}, FULL_RED{1, 0.45f, 0.4f}, HARVEST_GOLD{1, 0.95f, 0.5f};

// The first bag item whose definition names this farming tool, 0 for none.
int64_t farm_tool(const Inventory& inv, std::string_view kind) {
    for (const auto& cell : inv.bag)
        if (cell && engine::json_str(Items::instance().get_item(cell->id), "ftool", "") == kind) return cell->id;
    return 0;
}

// Gives the bag index rather than the item id, because removal works on a slot; -1 means no such
// item is left.
int first_cell_of(const Inventory& inv, int64_t id) {
    const auto& bag = inv.bag;
    for (size_t i = 0; i < bag.size(); ++i)
        if (bag[i] && bag[i]->id == id && bag[i]->n > 0) return int(i);
    return -1;
}

// Diagonal neighbours are 2 apart, so a limit of 1 covers the player's own cell and the four
// beside it.
int manhattan(Cell a, Cell b) { return std::abs(a.x - b.x) + std::abs(a.y - b.y); }

// The character's plot entries, made an object again when a damaged save left something else.
Json& farm_entries(Inventory& inv) {
    Json& f = inv.farm;
    if (!f.is_object()) f = Json::object();
    return f;
}

}  // namespace

Farming::Farming(World& w) : world(w) {}

// The name of a plot's entry in the character's data: cell (12, 7) becomes "12,7". Writers and
// readers must share this form, or a plot loses its entry.
std::string Farming::key(Cell c) { return std::to_string(c.x) + "," + std::to_string(c.y); }

double Farming::now() const { return engine::clock().unix_seconds(); }

void Farming::build() { build(FarmingTable::load()); }

void Farming::build(FarmingTable t) {
    table = std::move(t);
    plots_.clear();
    // With farming switched off the old plots are already cleared and none are made.
    if (!table.on) return;
    std::vector<Cell> tiles;
    const Json& rec = world.map().record;
    // The map's own list of plots wins; without one, the table's rectangle is filled row by row.
    if (rec.contains("farm_plots")) {
        tiles = CellJson::list(rec["farm_plots"]);
    } else {
        for (int dy = 0; dy < table.field.h; ++dy)
            for (int dx = 0; dx < table.field.w; ++dx) tiles.push_back({table.field.x + dx, table.field.y + dy});
    }
    const WalkGrid& g = world.grid();
    for (Cell c : tiles) {
        // Cells listed twice, cells without ground and blocked cells are passed over, so the list
        // may be rough.
        if (plots_.count(c) || !g.ground_tiles.count(c) || g.blocked.count(c)) continue;
        if (hooks.node_on && hooks.node_on(c)) continue;
        plots_[c].cell = c;
    }
    for (auto& [c, p] : plots_) refresh(p);
}

// --- state --------------------------------------------------------------------------

Farming::Growth Farming::growth_of(Cell c) const {
    // One lookup per question: the character's entries are an ordered table.
    Growth g;
    const Json& farm = world.inv().farm;
    if (!farm.is_object()) return g;
    const auto it = farm.find(key(c));
    if (it == farm.end()) return g;
    // Any entry at all means at least tilled soil. Only s = 2 with a crop the table knows goes
    // further, so a planted entry whose crop has left the table reads as tilled and can be planted
    // again.
    g.state = tilled;
    if (!it->is_object() || engine::json_int(*it, "s", 0) != 2) return g;
    g.crop = table.crop(engine::json_str(*it, "crop", ""));
    if (!g.crop) return g;
    const double t = engine::json_num(*it, "t", 0);
    // The divisor is kept at 1 or more so that a zero growing time cannot divide by zero, and the
    // clamp covers a clock that stands before the planting time. A crop of 600 seconds planted 150
    // seconds ago gives 0.25, with 450 seconds remaining.
    g.progress = std::clamp((now() - t) / std::max(g.crop->grow, 1.0), 0.0, 1.0);
    const double left = std::ceil(g.crop->grow - (now() - t));
    // The cap is applied while the value is still a double, so the cast stays within the integer's
    // range.
    g.remaining = left > 0 ? int64_t(std::min(left, 9e15)) : 0;
    g.state = g.progress >= 1 ? ripe : growing;
    return g;
}

const FarmingTable::Crop* Farming::crop_on(Cell c) const { return growth_of(c).crop; }

int Farming::state_of(Cell c) const { return growth_of(c).state; }

double Farming::progress(Cell c) const { return growth_of(c).progress; }

int64_t Farming::remaining(Cell c) const { return growth_of(c).remaining; }

int64_t Farming::level() const { return table.level(world.inv().farm_xp); }

// Experience never drops below zero. A gain that crosses several levels gives one message, naming
// the last level reached.
void Farming::gain_xp(int64_t amount) {
    Inventory& inv = world.inv();
    const int64_t before = level();
    inv.farm_xp = std::max<int64_t>(0, inv.farm_xp + amount);
    const int64_t after = level();
    if (after > before) {
        world.say(engine::format("Level Bertani naik menjadi %d!", {after}));
        Sound::instance().play_sfx(LEVEL_SFX);
    }
}

void Farming::refresh(Cell c) {
    if (auto it = plots_.find(c); it != plots_.end()) refresh(it->second);
}

void Farming::refresh(Plot& p) {
    const Growth g = growth_of(p.cell);
    int stage = SEED_STAGE;
    std::string crop;
    if (g.state == growing || g.state == ripe) {
        crop = g.crop->id;
        // Ripe is stage 2; below that, progress picks the stage. With a seed_stage of 0.1,
        // progress 0.05 shows the seed, 0.3 shows stage 0 and 0.6 shows stage 1.
        stage = g.state == ripe ? 2 : g.progress < table.seed_stage ? SEED_STAGE : g.progress < 0.45 ? 0 : 1;
    }
    std::string sig = std::to_string(g.state) + "|" + std::to_string(stage) + "|" + crop;
    // The signature changes only when state, stage or crop does, while the percentage label below
    // is renewed on each refresh.
    if (sig != p.signature) {
        p.signature = std::move(sig);
        p.state = g.state;
        p.stage = stage;
        p.crop = std::move(crop);
    }
    if (g.state == ripe) {
        p.label = "Panen!";
        p.label_color = RIPE_YELLOW;
    } else if (g.state == growing) {
        p.label = std::to_string(int64_t(g.progress * 100)) + "%";
        p.label_color = GROW_GREEN;
    } else {
        p.label.clear();
    }
}

void Farming::process(double dt) {
    redraw_t_ += dt;
    if (redraw_t_ < REDRAW_EVERY) return;
    redraw_t_ = 0;
    // Time alone does not change dry or tilled soil, so those plots wait for the refresh made by
    // the action itself.
    for (auto& [c, p] : plots_)
        if (p.state == growing || p.state == ripe) refresh(p);
}

// --- tapping and walking --------------------------------------------------------------------

bool Farming::player_near(Cell c) const { return manhattan(world.movement().tile_pos, c) <= 1; }

// True means that the tap led to a refusal by the land, an action or a walk; false also covers
// taps answered with just a message. Tool and seed are checked before walking, so the player is
// not sent to a plot where nothing can be done.
bool Farming::interact(Cell c) {
    if (!is_plot(c) || world.player_dead || !world.input_free()) return false;
    if (land) {
        const int id = land->land_at(c);
        if (id != 0 && !land->can_enter(c)) {
            land->notify(id, true);
            return true;
        }
    }
    const int state = state_of(c);
    if (state == growing) {
        const FarmingTable::Crop* crop = crop_on(c);
        world.say(engine::format("%s: %d%% (sisa %s)", {crop->name, int64_t(progress(c) * 100),
                                                        FarmingTable::time_text(remaining(c))}));
        return false;
    }
    if (state == dry && !farm_tool(world.inv(), "hoe")) {
        world.say("Petak kering. Butuh Cangkul untuk menggemburkan tanah (dijual di Toko Umum).");
        return false;
    }
    if (state == tilled) {
        bool any = false;
        for (const auto& crop : table.crops) any = any || world.inv().bag_count(crop.seed) > 0;
        if (!any) {
            world.say("Kamu tidak punya benih. Beli benih di Toko Umum.");
            return false;
        }
    }
    PlayerMovement& mv = world.movement();
    if (player_near(c)) {
        pending = G::NO_TILE;
        act(c);
        return true;
    }
    const std::vector<Cell> path = world.grid().find_path(mv.tile_pos, c);
    // The first cell of the path is dropped below as the starting one, so a path of one cell or
    // none offers no step to take.
    if (path.size() <= 1) return false;
    if (hooks.clear_target) hooks.clear_target();
    mv.path.assign(path.begin() + 1, path.end());
    // The other errands a walk can carry are cancelled, leaving the plot as its one goal.
    mv.pending_loot_tile = G::NO_TILE;
    mv.pending_npc = G::NO_TILE;
    pending = c;
    mv.marker_cell = c;
    mv.marker_visible = true;
    return true;
}

// The path leads onto the plot, but the walk ends as soon as the player is beside it: coming from
// (3, 5) to a plot at (6, 5) along the row, it stops at (5, 5).
void Farming::on_step() {
    if (G::is_none(pending)) return;
    if (world.player_dead || !world.input_free()) {
        pending = G::NO_TILE;
        return;
    }
    if (!player_near(pending)) return;
    const Cell c = pending;
    // Cleared before acting, so later steps do not repeat the action.
    pending = G::NO_TILE;
    world.movement().stop_walk();
    act(c);
}

void Farming::act(Cell c) {
    // The state is read afresh because time may have passed since the tap; a growing plot gets no
    // action.
    switch (state_of(c)) {
        case dry: return till(c);
        case tilled: return open_menu(c);
        case ripe: return harvest(c);
        default: return;
    }
}

void Farming::float_msg(const std::string& text, engine::Color color) {
    if (!hooks.float_text) return;
    hooks.float_text(PlayerCombat::above_player(G::foot(world.movement().tile_pos)), text, color, 14);
}

// --- the plot's actions ----------------------------------------------------------------------

void Farming::till(Cell c) {
    const int64_t hoe = farm_tool(world.inv(), "hoe");
    // The hoe is looked up again, since the check in the tap may lie a whole walk back.
    if (!hoe) return;
    Inventory& inv = world.inv();
    farm_entries(inv)[key(c)] = {{"s", 1}};
    inv.wear_tool(hoe);
    gain_xp(1);
    Sound::instance().play_sfx(SFX);
    float_msg("Tanah digemburkan", TILL_BROWN);
    refresh(c);
    world.save();
}

void Farming::open_menu(Cell c) {
    // The plot is remembered here because the menu hands back only a crop id.
    menu_plot_ = c;
    world.movement().stop_walk();
    menu_open_ = true;
    if (hooks.menu_shown) hooks.menu_shown(true);
}

void Farming::close_menu() {
    // Closing twice is harmless: the hook runs just once per opening.
    if (!menu_open_) return;
    menu_open_ = false;
    if (hooks.menu_shown) hooks.menu_shown(false);
}

void Farming::choose(const std::string& crop_id) {
    if (!menu_open_) return;
    const Cell c = menu_plot_;
    // The menu closes before planting, so it is gone even when planting is refused.
    close_menu();
    plant(c, crop_id);
}

std::string Farming::menu_title_line() const {
    return engine::format("Level Bertani %d   (XP %d)", {level(), world.inv().farm_xp});
}

std::vector<Farming::SeedChoice> Farming::seed_choices() const {
    std::vector<SeedChoice> out;
    const int64_t lv = level();
    // Every crop of the table is listed in table order, the locked ones too; a button is enabled
    // only with both a seed in the bag and the level reached.
    for (const auto& crop : table.crops) {
        const int64_t seeds = world.inv().bag_count(crop.seed);
        SeedChoice ch;
        ch.crop = crop.id;
        ch.text = engine::format("%s  x%d   (%s%s)",
                                 {crop.name, seeds, FarmingTable::time_text(int64_t(std::max(crop.grow, 0.0))),
                                  crop.min_level > 1 ? engine::format("  Lv%d", {crop.min_level}) : std::string()});
        ch.enabled = seeds > 0 && lv >= crop.min_level;
        if (lv < crop.min_level) ch.tooltip = engine::format("Butuh level bertani %d", {crop.min_level});
        out.push_back(std::move(ch));
    }
    return out;
}

void Farming::plant(Cell c, std::string_view crop_id) {
    // Plot, crop, level and seed are all checked here, whatever the menu showed, and nothing is
    // changed until all four hold.
    if (state_of(c) != tilled) return;
    const FarmingTable::Crop* crop = table.crop(crop_id);
    if (!crop) return;
    if (level() < crop->min_level) {
        world.say(engine::format("Butuh level bertani %d untuk menanam %s.", {crop->min_level, crop->name}));
        return;
    }
    const int slot = first_cell_of(world.inv(), crop->seed);
    if (slot < 0) {
        world.say(engine::format("Benih %s habis.", {crop->name}));
        return;
    }
    Inventory& inv = world.inv();
    inv.remove_at(slot, 1);
    // The planting moment is stored rather than any progress, so a crop keeps growing while the
    // game is closed.
    farm_entries(inv)[key(c)] = {{"s", 2}, {"crop", crop->id}, {"t", now()}};
    Sound::instance().play_sfx(SFX);
    float_msg(engine::format("Menanam %s", {crop->name}), PLANT_GREEN);
    refresh(c);
    world.save();
}

void Farming::harvest(Cell c) {
    const FarmingTable::Crop* crop = crop_on(c);
    if (!crop) return;
    Inventory& inv = world.inv();
    int64_t n = rng.randi_range(crop->yield_min, crop->yield_max);
    if (const int64_t sickle = farm_tool(inv, "sickle")) {
        ++n;
        inv.wear_tool(sickle);
    }
    // Each farming level adds one percent to the chance of an extra piece, so level 10 gives about
    // one in ten. A roll of 3 with a sickle and this luck yields 5.
    if (rng.randf() < double(level()) * 0.01) ++n;
    // add_item returns what did not fit: with 5 harvested and 2 left over, the player got 3.
    const int64_t left = n > 0 ? inv.add_item(crop->item, n) : 0;
    const int64_t got = std::max<int64_t>(0, n - left);
    if (n > 0 && got == 0) {
        world.say(inv.full_text());
        float_msg(inv.last_fail == "weight" ? "Terlalu berat" : "Tas penuh", FULL_RED);
        // With nothing stowed the entry is kept, so the plot stays ripe and can be tapped again. A
        // partial harvest goes on and clears the plot.
        return;
    }
    // The chance is rolled first, and the message appears only if the returned seed fitted in the
    // bag.
    if (rng.randf() < table.seed_back && inv.add_item(crop->seed, 1) == 0)
        world.say(engine::format("Mendapat 1 %s.", {Items::instance().item_name(crop->seed)}));
    // Removing the entry makes the plot dry, so it needs the hoe before the next seed.
    farm_entries(inv).erase(key(c));
    gain_xp(crop->xp);
    Sound::instance().play_sfx(SFX);
    world.say(engine::format("Panen %s x%d", {crop->name, got}) + (left > 0 ? " (sebagian tidak muat)" : "") +
              ". Cangkul lagi lahannya sebelum menanam.");
    float_msg(engine::format("+%d %s", {got, crop->name}), HARVEST_GOLD);
    refresh(c);
    world.save();
}

}  // namespace tavri
