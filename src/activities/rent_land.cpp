/*
 * Keeps the leases as one JSON table and turns it into walking permission, notices, sign texts and
 * rentals. build comes first: it loads the rules, cells and leases, then installs the grid's entry
 * test and the network listeners. A rental is checked by server_quote, then either sent as a
 * request by a client of the dedicated server or paid for and stored here through
 * server_set_owner. Expiry is no event: owner_of compares the end time with the clock at each
 * call, so an expired entry stays in the table and reads as free. Code that changes the table
 * calls after_change afterwards, which brings the grid and the player's position back in line.
 */
#include "activities/rent_land.hpp"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <filesystem>

#include "core/inventory.hpp"
#include "core/items.hpp"
#include "core/premium.hpp"
#include "core/sound.hpp"
#include "engine/core/clock.hpp"
#include "engine/core/files.hpp"
#include "engine/core/format.hpp"
#include "engine/core/log.hpp"
#include "engine/core/paths.hpp"
#include "net/net.hpp"
#include "world/cell_json.hpp"
#include "world/player_movement.hpp"
#include "world/town_figures.hpp"
#include "world/world.hpp"

namespace tavri {

using engine::Cell;
using engine::Json;

namespace {

constexpr engine::Color FREE_PINK{1.0f, 0.75f, 0.95f}, OWN_GREEN{0.7f, 1.0f, 0.7f}, OTHER_RED{1.0f, 0.6f, 0.55f},
    OTHER_ORANGE{1.0f, 0.85f, 0.6f};
constexpr Cell SIDES[] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};

Cell plus(Cell a, Cell d) { return {a.x + d.x, a.y + d.y}; }

}  // namespace

RentLand::RentLand(World& w) : world(w) {}

// The entry test installed by build captures this object, so it has to leave the grid before the
// object goes. An object that was never built leaves the grid's test alone.
RentLand::~RentLand() {
    if (built_) world.grid().can_enter = nullptr;
}

bool RentLand::is_dedicated_client() const { return world.mode() == World::Mode::online_client; }
bool RentLand::is_server() const { return world.mode() == World::Mode::server; }
double RentLand::now() const { return engine::clock().unix_seconds(); }

// The character data's name wins, and the inventory's name steps in when that one is missing or
// empty. Leases are matched by comparing this text with the stored owner, so a character under
// another name no longer counts as the tenant.
std::string RentLand::player_name() const {
    const std::string n = engine::json_str(world.char_data(), "name", "");
    return n.empty() ? world.inv().char_name : n;
}

void RentLand::build() { build(RentLandConfig::load()); }

void RentLand::build(RentLandConfig config) {
    cfg = std::move(config);
    lands_ = LandCells::read(world.map().record);
    load_leases();
    if (cfg.has_npc) {
        world.grid().blocked.insert(cfg.npc_cell);
        // A keeper cell outside the path finder's region goes into the blocked set only; set_solid
        // is kept for cells within the region.
        if (world.grid().astar.in_region(cfg.npc_cell)) world.grid().astar.set_solid(cfg.npc_cell, true);
        // Reached like the town's other figures: walked next to, opened on arrival.
        world.figures().add_keeper(cfg.npc_cell, cfg.npc, cfg.npc_id);
    }
    // The test looks up the lease and the clock at each call, so it never needs installing again
    // when a lease changes or ends.
    world.grid().can_enter = [this](Cell c) { return can_enter(c); };
    Net& n = net();
    event_conn_ = n.pvp_event.connect(
        [this](int from, const std::string& kind, const Json& data) { on_net_event(from, kind, data); });
    upsert_conn_ = n.peer_upsert.connect([this](int peer, const Json& info) { on_peer_upsert(peer, info); });
    // Set last, because process does nothing and the destructor clears nothing until it is true.
    built_ = true;
}

// --- leases -------------------------------------------------------------------------

std::string RentLand::owner_of(int id) const {
    const auto it = owners.find(std::to_string(id));
    if (it == owners.end() || !it->is_object()) return "";
    // The end second itself is already outside the lease: with until = 1000 there is a tenant at
    // 999.5 and none at 1000.
    if (engine::json_num(*it, "until", 0) <= now()) return "";
    return engine::json_str(*it, "owner", "");
}

// Gives the stored end even when it has passed, unlike owner_of, and 0 when there is no entry.
// Callers must therefore not read a non-zero result as a running lease.
int64_t RentLand::until_of(int id) const {
    const auto it = owners.find(std::to_string(id));
    if (it == owners.end() || !it->is_object()) return 0;
    return engine::json_int(*it, "until", 0);
}

std::vector<int> RentLand::lands_of(std::string_view name) const {
    std::vector<int> out;
    // owner_of answers "" for a free land, so without this check an empty name would be credited
    // with all the free lands.
    if (name.empty()) return out;
    for (const auto& [id, land] : lands())
        if (owner_of(id) == name) out.push_back(id);
    return out;
}

int RentLand::land_at(Cell c) const { return lands_.land_at(c); }

// The server's own grid lets everybody through. Whether one named character may enter is asked
// through can_enter_for.
bool RentLand::can_enter(Cell c) const { return is_server() || can_enter_for(c, player_name()); }

bool RentLand::can_enter_for(Cell c, std::string_view name) const {
    return lands_.admits(c, name, [this](int id) { return owner_of(id); });
}

// Returns 0 when the time can't be read, for example while there is no file. process takes 0 as
// "nothing to compare" and keeps the leases it has.
int64_t RentLand::file_stamp() const {
    std::error_code ec;
    const auto t = std::filesystem::last_write_time(engine::user_path(FILE), ec);
    if (ec) return 0;
    return int64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count());
}

void RentLand::load_leases() {
    // Emptied before the client check, so a client of the dedicated server starts with no leases
    // and fills the table from network events.
    owners = Json::object();
    if (is_dedicated_client()) return;
    const std::string path = engine::user_path(FILE);
    if (engine::file_exists(path)) {
        // A damaged file is warned about by the reader and leaves no leases.
        if (auto j = engine::load_json_file(path); j && j->is_object()) owners = std::move(*j);
        else if (j) engine::log_warning("rent: " + path + " holds no lease object; no leases loaded");
    }
    // Remembers which state of the file has been read, so the poll in process reloads only after
    // another change.
    stamp_ = file_stamp();
}

void RentLand::save_leases() {
    if (is_dedicated_client()) return;
    engine::make_dirs(engine::user_dir());
    // lease_file gives nothing only on a client of the dedicated server, and that case has
    // returned above, so the result can be dereferenced.
    const auto file = lease_file(owners);
    engine::write_atomic(file->first, file->second);
    // Taken after the write; otherwise the next poll would see this object's own save as an
    // outside change and load it again.
    stamp_ = file_stamp();
}

// Only builds the path and text and writes nothing. The table is a parameter, so a caller can ask
// for the file as it would be with leases other than the current ones.
std::optional<std::pair<std::string, std::string>> RentLand::lease_file(const Json& leases) const {
    if (is_dedicated_client()) return std::nullopt;
    return std::pair{engine::user_path(FILE), engine::dump_compact(leases)};
}

// Replaces the whole entry and does no checks. The key is the id as decimal text, the same form
// owner_of and until_of look up.
void RentLand::store(int id, const std::string& name, int64_t until) {
    owners[std::to_string(id)] = {{"owner", name}, {"until", until}};
}

// --- the grid and the player ------------------------------------------------------------

void RentLand::after_change() {
    // Doors are refreshed along with the inner cells. The server stops after the grid because it
    // has no local player to move.
    WalkGrid& g = world.grid();
    for (const auto& [id, land] : lands()) {
        for (const auto* cells : {&land.cells, &land.doors})
            for (Cell c : *cells) g.refresh(c);
    }
    if (!is_server()) put_out();
}

void RentLand::put_out() {
    PlayerMovement& mv = world.movement();
    // A player in the middle of a step is left alone; the regular after_change in process tries
    // again later.
    if (mv.moving || can_enter(mv.tile_pos)) return;
    const int id = land_at(mv.tile_pos);
    const auto it = lands().find(id);
    if (it == lands().end()) return;
    for (Cell door : it->second.doors)
        for (Cell d : SIDES) {
            // The first walkable neighbour of a door is taken, in the order of the doors and of
            // SIDES. If no door has one, the player stays where they are.
            const Cell n = plus(door, d);
            if (!world.is_walkable(n)) continue;
            mv.place(n);
            mv.stop_walk();
            // These two follow place so that the new cell, not the one inside the land, is what
            // gets remembered and sent.
            world.remember_pos();
            world.send_pos();
            notify(id, true);
            return;
        }
}

void RentLand::process(double dt) {
    if (!built_ || is_server()) return;
    if (!is_dedicated_client()) {
        // Polling the file lets this machine pick up leases written by another process. A client
        // of the dedicated server skips it, as it keeps no lease file.
        poll_t_ += dt;
        if (poll_t_ >= POLL_EVERY) {
            poll_t_ = 0;
            const int64_t s = file_stamp();
            if (s != 0 && s != stamp_) {
                load_leases();
                after_change();
            }
        }
    }
    // A lease that runs out triggers nothing by itself. This refresh closes the land on the grid
    // and puts the former tenant out, up to REFRESH_EVERY seconds after the end.
    refresh_t_ += dt;
    if (refresh_t_ >= REFRESH_EVERY) {
        refresh_t_ = 0;
        after_change();
    }
    if (banner_.left > 0) banner_.left = std::max(0.0, banner_.left - dt);
    door_check();
}

// Runs on each process call and relies on the pause in notify to avoid repeating itself. The
// player's own cell is tested before its four neighbours, so a door underfoot wins over one beside
// it; an id of 0 means no door.
void RentLand::door_check() {
    const Cell p = world.movement().tile_pos;
    if (const int id = lands_.door_at(p)) return notify(id);
    for (Cell d : SIDES)
        if (const int id = lands_.door_at(plus(p, d))) return notify(id);
}

// --- notices and signs ----------------------------------------------------------------

std::string RentLand::remaining_text(int64_t until, double now) {
    // Each unit is rounded down: 90000 seconds left give "1 hari" and 7200 give "2 jam". Under a
    // minute, and also after the end, the text is "1 menit" rather than zero.
    const int64_t s = std::max<int64_t>(0, int64_t(std::floor(double(until) - now)));
    if (s >= DAY) return engine::format("%d hari", {s / DAY});
    if (s >= 3600) return engine::format("%d jam", {s / 3600});
    return engine::format("%d menit", {std::max<int64_t>(1, s / 60)});
}

std::string RentLand::dotted(int64_t n) {
    const bool neg = n < 0;
    // Negating as an unsigned number also works for the smallest int64_t, whose positive value
    // does not fit the signed type.
    const std::string digits = std::to_string(neg ? uint64_t(0) - uint64_t(n) : uint64_t(n));
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A dot goes in where the digits still to come are a multiple of three. For 1234567 that
        // is before index 1 (six left) and index 4 (three left), giving "1.234.567".
        if (i > 0 && (digits.size() - i) % 3 == 0) out += '.';
        out += digits[i];
    }
    return neg ? "-" + out : out;
}

std::string RentLand::date_text(int64_t unix_seconds, int offset) {
    // The offset is added first and the sum is formatted as UTC, so the machine's own time zone
    // plays no part. Second 0 with an offset of 25200 gives "1970-01-01 07:00".
    const std::time_t t = std::time_t(unix_seconds + offset);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M", &tm);
    return buf;
}

void RentLand::notify(int id, bool force) {
    if (id <= 0) return;
    const double t = engine::clock().engine_seconds();
    // The pause is counted per land: a notice for land 1 at second 10 silences that land until
    // second 14, while land 2 can still speak up at 11. A forced notice skips the test but
    // restarts the pause.
    if (!force)
        if (const auto it = last_notice_.find(id); it != last_notice_.end() && t - it->second < NOTICE_PAUSE) return;
    last_notice_[id] = t;
    const std::string owner = owner_of(id);
    if (owner.empty())
        banner_ = {engine::format("Lahan %d: Lahan Tanpa Pemilik, Pergi ke NPC Sergios untuk Sewa", {int64_t(id)}),
                   FREE_PINK, BANNER_TIME};
    else if (owner == player_name())
        banner_ = {engine::format("Lahan %d milikmu - sisa sewa %s", {int64_t(id), remaining_text(until_of(id), now())}),
                   OWN_GREEN, BANNER_TIME};
    else
        banner_ = {engine::format("Lahan %d milik %s - hanya pemilik yang boleh masuk", {int64_t(id), owner}),
                   OTHER_RED, BANNER_TIME};
    world.say(banner_.text);
}

RentLand::Sign RentLand::sign_of(int id) const {
    const std::string owner = owner_of(id);
    if (owner.empty())
        return {engine::format("Lahan %d\nLahan Tanpa Pemilik, Pergi ke NPC Sergios untuk Sewa", {int64_t(id)}),
                FREE_PINK};
    if (owner == player_name())
        return {engine::format("Lahan %d - Milikmu (%s)", {int64_t(id), remaining_text(until_of(id), now())}),
                OWN_GREEN};
    return {engine::format("Lahan %d - Milik %s", {int64_t(id), owner}), OTHER_ORANGE};
}

// --- renting ------------------------------------------------------------------------------

Json RentLand::server_quote(std::string_view name, int id, const std::string& plan_id) const {
    // Changes nothing, so it can be called just to ask. A refusal carries ok = false and a
    // message; success carries the cost and the new end time.
    auto refuse = [](const std::string& msg) { return Json{{"ok", false}, {"msg", msg}}; };
    if (!lands().count(id)) return refuse("Lahan itu tidak ada.");
    const RentLandConfig::Plan* plan = cfg.plan(plan_id);
    if (!plan) return refuse("Paket sewa tidak ditemukan.");
    const std::string owner = owner_of(id);
    if (!owner.empty() && owner != name) return refuse(engine::format("Lahan %d sudah disewa %s.", {int64_t(id), owner}));
    // The limit counts only when a free land is taken, so a tenant who already holds the maximum
    // can still extend. A limit of 0 means no limit, and expired leases are not counted.
    if (owner.empty() && cfg.max_per_player > 0) {
        const int64_t held = int64_t(lands_of(name).size());
        if (held >= cfg.max_per_player)
            return refuse(engine::format("Kau sudah menyewa %d lahan, batasnya %d.", {held, cfg.max_per_player}));
    }
    const int64_t t = int64_t(std::floor(now()));
    // An extension is added to the time still left. With now = 900000, until = 1000000 and two
    // days, the new end is 1000000 + 172800 = 1172800; a free land would get 900000 + 172800 =
    // 1072800.
    const int64_t from = owner.empty() ? t : std::max(until_of(id), t);
    return {{"ok", true}, {"cost", plan->platinum}, {"until", from + std::max<int64_t>(0, plan->days) * DAY}};
}

// Does not check whether the land is free or paid for, so the caller must have settled that with
// server_quote first. The lease is saved before it is announced and before the grid follows.
void RentLand::server_set_owner(int id, const std::string& name, int64_t until) {
    store(id, name, until);
    save_leases();
    if (hooks.send_pvp && world.mode() != World::Mode::offline)
        hooks.send_pvp(0, "land", {{"id", id}, {"owner", name}, {"until", until}});
    after_change();
}

Json RentLand::rent(int id, const std::string& plan_id) {
    const std::string name = player_name();
    Json quote = server_quote(name, id, plan_id);
    if (!engine::json_bool(quote, "ok", false)) return quote;
    // Must be read before the lease is stored, since afterwards owner_of names the player. It
    // decides whether the farm kit is given: a new tenant gets it, an extension does not.
    const bool was_free = owner_of(id).empty();
    if (is_dedicated_client()) {
        // The reply may arrive after this object is gone, so it tests the weak pointer before
        // touching any member.
        auto reply = [this, was_free, alive = std::weak_ptr<bool>(alive_)](bool ok, const std::string& msg,
                                                                             const Json&) {
            if (alive.expired()) return;
            if (!ok) return world.say("Sewa gagal: " + msg);
            world.say("Sewa Lahan: " + msg);
            Sound::instance().play_sfx(RENT_SFX);
            if (was_free) give_kit();
        };
        const Json args = {{"land", id}, {"plan", plan_id}};
        if (hooks.request) hooks.request("rent", args, reply);
        else reply(false, "Tidak terhubung ke server.", Json::object());
        // Here ok says only that the request is on its way. The real outcome reaches the player as
        // a chat line from the reply.
        return {{"ok", true}, {"msg", "Baik, {nama}. Pembayaranmu sedang diproses... (lihat pesan di chat)"}};
    }
    // The dereference holds because server_quote has already refused an unknown plan id.
    const RentLandConfig::Plan& plan = *cfg.plan(plan_id);
    // A free plan has nothing to pay (the account refuses to spend nothing).
    if (plan.platinum > 0 &&
        !Premium::spend_platinum(plan.platinum, engine::format("lahan_%d_%s", {int64_t(id), plan_id})))
        return {{"ok", false},
                {"msg", engine::format("Platinummu belum cukup, {nama}. Butuh %s platinum, kau punya %s.",
                                       {dotted(plan.platinum), dotted(Premium::platinum())})}};
    const int64_t until = engine::json_int(quote, "until", 0);
    server_set_owner(id, name, until);
    Sound::instance().play_sfx(RENT_SFX);
    world.say(engine::format("Sewa Lahan %d: %s, -%s platinum.", {int64_t(id), plan.label, dotted(plan.platinum)}));
    if (was_free) give_kit();
    return {{"ok", true},
            {"msg", engine::format("Beres! Lahan %d milikmu sampai %s (-%s platinum). Masuk lewat pintu bergaris "
                                   "pink di selatan pulau.",
                                   {int64_t(id), date_text(until, engine::clock().utc_offset_seconds()),
                                    dotted(plan.platinum)})}};
}

void RentLand::give_kit() {
    Inventory& inv = world.inv();
    std::string list;
    for (const auto& [item, count] : cfg.farm_kit) {
        // add_item returns what did not fit, and that remainder is handed to drop_loot at the
        // player's cell.
        const int64_t left = inv.add_item(item, count, true);
        if (left > 0 && hooks.drop_loot) hooks.drop_loot(world.movement().tile_pos, item, left);
        if (!list.empty()) list += ", ";
        list += engine::format("%s x%d", {Items::instance().item_name(item), count});
    }
    inv.changed.emit();
    world.save();
    world.say("Sergios memberimu perlengkapan bertani: " + list + ".");
}

// --- the network --------------------------------------------------------------------------

void RentLand::on_net_event(int from, const std::string& kind, const Json& data) {
    if (kind != "land" && kind != "lands") return;
    if (is_server()) return;
    if (is_dedicated_client() && from != 1) return;
    const bool host = world.mode() == World::Mode::lan_host;
    if (kind == "land") {
        const int64_t id = engine::json_int(data, "id", 0);
        // The id is narrowed to int below, so values beyond that range are dropped instead of
        // turning into another land's id.
        if (id <= 0 || id > INT32_MAX) return;
        const std::string owner = engine::json_str(data, "owner", "");
        // A LAN player rents for themselves only, and never over someone else's lease.
        if (host && from != 1) {
            // The sender's name is looked up by peer number in the player list and not taken from
            // the message. An unknown or nameless peer is refused.
            const auto p = net().players.find(from);
            const std::string sender = p == net().players.end() ? "" : engine::json_str(p->second, "name", "");
            const std::string tenant = owner_of(int(id));
            if (sender.empty() || owner != sender || (!tenant.empty() && tenant != sender)) return;
        }
        store(int(id), owner, engine::json_int(data, "until", 0));
        // Only the LAN host writes the change to disk; other receivers keep it in memory.
        if (host) save_leases();
    } else {
        // Only the game's authority sends the whole table.
        if (from != 1) return;
        const Json& o = engine::json_object(data, "owners");
        // A message without a proper owners object is dropped here, so it cannot empty the current
        // table.
        if (!data.is_object() || !data.contains("owners") || !data["owners"].is_object()) return;
        owners = o;
    }
    after_change();
}

void RentLand::on_peer_upsert(int peer, const Json&) {
    // Only a LAN host answers, sending the whole table to that one peer. Expired entries go along
    // too, and the receiver's own owner_of treats them as free.
    if (world.mode() != World::Mode::lan_host || !hooks.send_pvp) return;
    hooks.send_pvp(peer, "lands", {{"owners", owners}});
}

}  // namespace tavri
