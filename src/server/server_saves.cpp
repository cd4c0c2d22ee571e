// ServerCore: a client's save proposals.
#include <algorithm>
#include <array>

#include "core/saturating.hpp"
#include "engine/core/format.hpp"
#include "server/accounts.hpp"
#include "server/server_core.hpp"
#include "server/server_world.hpp"

namespace tavri {

using engine::Json;

namespace {

constexpr double FINAL_SAVE_EVERY = 10.0;

// Players killed and deaths by players, in a save's `stats`.
constexpr std::array<const char*, 2> PVP_COUNTS = {"pk", "pd"};

}  // namespace

Json ServerCore::clean_save(Json save) {
    Json out = Json::object();
    if (!save.is_object()) return out;
    for (const std::string& k : Validator::save_keys())
        if (auto it = save.find(k); it != save.end()) out[k] = std::move(*it);
    return out;
}

std::string ServerCore::save(int peer, Json proposal, bool final, int64_t rev) {
    PlayerSession* s = find_session(peer);
    if (!s || s->character.name.empty() || !s->character.state) return "Belum memilih karakter.";
    const double t = nowf();
    const double dt = t - s->saves.accepted_t;
    if (dt < n("save_min_interval", 2)) {
        // A final save may come early, though not twice within FINAL_SAVE_EVERY (the first
        // one may, however young the server is).
        if (!final || (s->saves.final_t > 0 && t - s->saves.final_t <= FINAL_SAVE_EVERY)) return "skip";
    }
    if (final) s->saves.final_t = t;
    // Made before a change the server made on its own: measured against the new copy, it
    // would bring back what that change took away. Not a cheat by itself, so not logged.
    if (rev != s->saves.rev) return engine::format("data lama (versi %d, server %d)", {rev, s->saves.rev});
    const SaveAllowance::Rates rates = val.rates();
    SaveAllowance::Amounts used;
    const Validator::Ledger ledger{s->saves.pick, s->saves.earn_gold, s->account.wh_open};
    const std::string why =
        val.check(s->character.save, proposal, dt, ledger, s->saves.allowance.available(t, rates), &used);
    if (!why.empty()) {
        log_cheat(peer, "SIMPAN DITOLAK: " + why);
        return why;
    }
    s->saves.allowance.spend_save(t, rates, used);

    Json merged = clean_save(std::move(proposal));
    server_values(*s, merged);
    // The one parse of the accepted record; every rule after it reads the state.
    s->character.state->load_from_dict(Json{{"name", s->character.name}, {"vocation", s->character.vocation}}, merged);
    accept(*s, std::move(merged), t);
    s->saves.pick.clear();
    s->saves.earn_gold = 0;
    if (final) flush_save(*s);
    else if (t - s->disk.t >= n("save_disk_interval", 10)) flush_save_soon(*s);
    if (s->cs) s->cs->potions.clear();
    return "";
}

// The server's own values win over the client's.
void ServerCore::server_values(const PlayerSession& s, Json& save) const {
    save["pvp"] = s.pvp.on;
    save["pvp_since"] = s.pvp.since;
    if (!s.character.vocation.empty()) save["vocation"] = s.character.vocation;
    // Before the server knows where the player stands, the place stays where it was saved:
    // a client cannot move its character by a save.
    const Tile at = s.avatar.tile;
    if (!at.is_none()) save["pos"] = Json::array({at.x, at.y, on_dungeon_floor(at) ? 1 : 0});
    else if (s.character.save.contains("pos")) save["pos"] = s.character.save["pos"];
    else save.erase("pos");
    // The PvP counts are those of the kills the server saw.
    const Json& own = engine::json_object(s.character.save, "stats");
    const bool had = save.contains("stats");
    Json stats = had && save["stats"].is_object() ? std::move(save["stats"]) : Json::object();
    for (const char* k : PVP_COUNTS) {
        stats.erase(k);
        if (own.contains(k)) stats[k] = own[k];
    }
    if (had || !stats.empty()) save["stats"] = std::move(stats);
    if (s.cs) {
        save["hp"] = std::max(1.0, s.cs->hp);
        save["mp"] = s.cs->mp;
    }
}

void ServerCore::accept(PlayerSession& s, Json merged, double t) {
    s.character.save = std::move(merged);
    s.saves.accepted_t = t;
    s.disk.dirty = true;
    update_cap(s);
    if (s.cs) combat.refresh_stats(s, true);
}

void ServerCore::state_changed(int peer) { take_state_save(peer, state_save(peer), false); }

Json ServerCore::state_save(int peer) const {
    auto it = sessions.find(peer);
    if (it == sessions.end() || !it->second.character.state) return Json::object();
    Json merged = it->second.character.state->to_dict();
    server_values(it->second, merged);
    return merged;
}

void ServerCore::take_state_save(int peer, Json save, bool on_disk) {
    PlayerSession* s = find_session(peer);
    if (!s || !s->character.state) return;
    ++s->saves.rev;
    accept(*s, std::move(save), nowf());
    if (!on_disk) return;
    s->disk.dirty = false;
    s->disk.t = nowf();
}

bool ServerCore::on_dungeon_floor(Tile tile) const { return world && world->on_dungeon_floor(tile); }

}  // namespace tavri
