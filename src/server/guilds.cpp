#include "server/guilds.hpp"

#include <algorithm>

#include "core/guild_rights.hpp"
#include "engine/core/ascii_text.hpp"
#include "engine/core/files.hpp"
#include "engine/core/format.hpp"
#include "engine/core/log.hpp"
#include "engine/core/paths.hpp"
#include "server/accounts.hpp"
#include "server/guild_rules.hpp"
#include "server/request_table.hpp"
#include "server/file_step.hpp"
#include "server/guild_events.hpp"
#include "server/player_session.hpp"
#include "server/rule_context.hpp"
#include "server/server_link.hpp"

namespace tavri {

using engine::Json;

namespace {

constexpr const char* kNoGuild = "Kamu belum punya guild.";
constexpr const char* kNoMember = "Anggota tidak ditemukan.";
constexpr const char* kFull = "Guild sudah penuh (%d anggota).";

std::string fmt(std::string_view f, const std::vector<engine::FmtArg>& args) { return engine::format(f, args); }

// Names and texts longer than any rule lets through, with room for wide letters.
constexpr int64_t kNameBytes = 100;
constexpr int64_t kMotdBytes = 1000;

}  // namespace

Guilds::Guilds(RuleContext& core, GuildEvents& events)
    : core_(core), events_(events), path_(engine::user_path("server/guilds.json")) {
    data_ = Json{{"next", 1}, {"guilds", Json::object()}};
    if (auto j = engine::load_json_file(path_); j && j->is_object()) {
        auto g = j->find("guilds");
        if (g != j->end() && g->is_object()) {
            data_["next"] = std::max<int64_t>(engine::json_int(*j, "next", 1), 1);
            // Only records can be guilds; a member list of another shape is an empty one,
            // and a member without a name is no character anyone can be.
            for (auto it = g->begin(); it != g->end(); ++it) {
                if (!it.value().is_object()) continue;
                Json rec = it.value();
                if (!rec["members"].is_object()) rec["members"] = Json::object();
                rec["members"].erase("");
                data_["guilds"][it.key()] = std::move(rec);
            }
        }
    }
    rebuild_index();
}

void Guilds::rebuild_index() {
    index_.clear();
    const Json& guilds = engine::json_object(data_, "guilds");
    for (auto it = guilds.begin(); it != guilds.end(); ++it) {
        const Json& members = engine::json_object(it.value(), "members");
        for (auto m = members.begin(); m != members.end(); ++m) index_[engine::ascii_lower(m.key())] = it.key();
    }
}

std::string Guilds::file_text() const { return data_.dump(1, ' ', false, Json::error_handler_t::replace); }

void Guilds::restore(Json data) {
    data_ = std::move(data);
    rebuild_index();
}

bool Guilds::write() const {
    if (!engine::write_atomic(path_, file_text(), engine::kModeOwnerOnly)) {
        engine::log_error("Gagal menulis " + path_);
        return false;
    }
    return true;
}

int64_t Guilds::price() const { return std::max<int64_t>(core_.whole("guild_price"), 0); }

int64_t Guilds::max_members() const { return core_.whole("guild_max_members"); }

// --- lookups ----------------------------------------------------------------------------

std::string Guilds::gid_of(std::string_view char_name) const {
    auto it = index_.find(engine::ascii_lower(char_name));
    return it == index_.end() ? std::string() : it->second;
}

Json* Guilds::record(const std::string& gid) {
    if (gid.empty()) return nullptr;
    Json& guilds = data_["guilds"];
    auto g = guilds.find(gid);
    return g == guilds.end() ? nullptr : &*g;
}

const Json* Guilds::record(const std::string& gid) const {
    if (gid.empty()) return nullptr;
    const Json& guilds = engine::json_object(data_, "guilds");
    auto g = guilds.find(gid);
    return g == guilds.end() ? nullptr : &*g;
}

std::string Guilds::member_key(const Json& g, std::string_view name) {
    const std::string want = engine::ascii_lower(engine::trim_blanks(name));
    if (want.empty()) return {};
    const Json& members = engine::json_object(g, "members");
    for (auto m = members.begin(); m != members.end(); ++m)
        if (engine::ascii_lower(m.key()) == want) return m.key();
    return {};
}

std::string Guilds::rank_of(const Json& g, const std::string& key) { return engine::json_str(engine::json_object(g, "members"), key, ""); }

std::vector<std::string> Guilds::member_names(const Json& g) {
    std::vector<std::string> out;
    const Json& members = engine::json_object(g, "members");
    for (auto m = members.begin(); m != members.end(); ++m) out.push_back(m.key());
    return out;
}

Json Guilds::guild_of(std::string_view char_name) const {
    const Json* g = record(gid_of(char_name));
    return g ? *g : Json::object();
}

std::string Guilds::guild_name_of(std::string_view char_name) const {
    const Json* g = record(gid_of(char_name));
    return g ? engine::json_str(*g, "name", "") : std::string();
}

std::vector<std::string> Guilds::members() const {
    std::vector<std::string> out;
    const Json& guilds = engine::json_object(data_, "guilds");
    for (auto g = guilds.begin(); g != guilds.end(); ++g)
        for (std::string& m : member_names(g.value())) out.push_back(std::move(m));
    return out;
}

bool Guilds::invite_valid(const Invite& inv) const {
    return core_.nowf() - inv.t < kInviteLife && record(inv.gid) != nullptr;
}

Json Guilds::view(std::string_view char_name) const {
    Json v{{"price", price()}, {"max", max_members()}};
    if (auto it = invites_.find(engine::ascii_lower(char_name)); it != invites_.end() && invite_valid(it->second))
        v["invite"] = Json{{"guild", engine::json_str(*record(it->second.gid), "name", "")}, {"from", it->second.from}};
    const std::string gid = gid_of(char_name);
    const Json* g = record(gid);
    if (!g) return v;

    struct Row {
        std::string name, rank;
        int level;
        bool on;
    };
    std::vector<Row> rows;
    const Json& members = engine::json_object(*g, "members");
    for (auto m = members.begin(); m != members.end(); ++m) {
        const std::string rank = m.value().is_string() ? m.value().get<std::string>() : std::string();
        rows.push_back({m.key(), rank, GuildRights::level(rank), core_.online_char(m.key()) != 0});
    }
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        if (a.level != b.level) return a.level < b.level;
        if (a.on != b.on) return a.on;
        return engine::natural_less_nocase(a.name, b.name);
    });
    Json list = Json::array();
    for (const Row& r : rows) list.push_back(Json{{"n", r.name}, {"r", r.rank}, {"on", r.on}});
    v["guild"] = Json{{"id", gid},
                      {"name", engine::json_str(*g, "name", "")},
                      {"motd", engine::json_str(*g, "motd", "")},
                      {"created", engine::json_int(*g, "created", 0)},
                      {"me", rank_of(*g, member_key(*g, char_name))},
                      {"members", std::move(list)}};
    return v;
}

// --- changes ----------------------------------------------------------------------------

void Guilds::add_member(const std::string& gid, const std::string& name, const std::string& rank) {
    Json* g = record(gid);
    if (!g) return;
    (*g)["members"][name] = rank;
    index_[engine::ascii_lower(name)] = gid;
}

void Guilds::drop_member(const std::string& gid, const std::string& key) {
    if (Json* g = record(gid)) (*g)["members"].erase(key);
    if (auto it = index_.find(engine::ascii_lower(key)); it != index_.end() && it->second == gid) index_.erase(it);
}

void Guilds::remove_char(std::string_view char_name) {
    if (!take_place(char_name).is_null()) write();
}

Json Guilds::take_place(std::string_view char_name) {
    invites_.erase(engine::ascii_lower(char_name));
    const std::string gid = gid_of(char_name);
    Json* g = record(gid);
    if (!g) return nullptr;
    const std::string key = member_key(*g, char_name);
    const std::string rank = rank_of(*g, key);
    Json place{{"id", gid}, {"name", engine::json_str(*g, "name", "")}, {"rank", rank}};
    const bool was_owner = rank == "owner";
    drop_member(gid, key);
    Json& members = (*g)["members"];
    if (members.empty()) {
        data_["guilds"].erase(gid);
    } else if (was_owner) {
        // The first member of the best remaining rank, in member order, takes over.
        std::string heir;
        int best = 100;
        for (auto m = members.begin(); m != members.end(); ++m) {
            const int lv = GuildRights::level(m.value().is_string() ? m.value().get<std::string>() : "");
            if (lv < best) {
                best = lv;
                heir = m.key();
            }
        }
        members[heir] = "owner";
        (*g)["owner"] = heir;
    }
    return place;
}

bool Guilds::give_place(std::string_view char_name, const Json& place) {
    const std::string gid = engine::json_str(place, "id", "");
    Json* g = record(gid);
    // A guild of the same number founded since is another guild.
    if (!g || engine::json_str(*g, "name", "") != engine::json_str(place, "name", "") || record(gid_of(char_name)))
        return false;
    if (static_cast<int64_t>(engine::json_object(*g, "members").size()) >= max_members()) return false;
    std::string rank = engine::json_str(place, "rank", "member");
    if (GuildRights::level(rank) > 3) rank = "member";
    if (rank == "owner") rank = "leader";  // the guild has had an owner since
    add_member(gid, std::string(char_name), rank);
    return true;
}

// --- pushes -----------------------------------------------------------------------------

void Guilds::guild_changed_for(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        const int peer = core_.online_char(name);
        PlayerSession* s = peer ? core_.find_session(peer) : nullptr;
        if (!s) continue;
        const std::string key = engine::ascii_lower(s->character.name);
        const std::string gname = guild_name_of(s->character.name);
        if (s->avatar.in_world && shown_[key] != gname) events_.guild_name_shown(peer);
        shown_[key] = gname;
        core_.link().send(peer, "_cl_guild", Json::array({view(s->character.name)}));
    }
}

void Guilds::push_guild(const std::string& gid, const std::vector<std::string>& extra) {
    std::vector<std::string> names = extra;
    if (const Json* g = record(gid))
        for (std::string& m : member_names(*g)) names.push_back(std::move(m));
    guild_changed_for(names);
}

void Guilds::guild_system(const std::string& gid, const std::string& text) {
    const Json* g = record(gid);
    if (!g) return;
    for (const std::string& m : member_names(*g))
        if (const int peer = core_.online_char(m)) core_.link().send_ch(peer, "guild_sys", "", text, "");
}

void Guilds::entered(int peer) {
    PlayerSession* s = core_.find_session(peer);
    if (!s || s->character.name.empty()) return;
    shown_[engine::ascii_lower(s->character.name)] = guild_name_of(s->character.name);
    core_.link().send(peer, "_cl_guild", Json::array({view(s->character.name)}));
}

// --- requests ---------------------------------------------------------------------------

void Guilds::add_rows(RequestTable& table) {
    using P = RequestParam;
    table.add_kind("guild", "Perintah guild tidak dikenal.");
    const auto add = [this, &table](const char* op, std::vector<RequestParam> params, Operation fn) {
        table.add(
            "guild", op, std::move(params),
            [this, fn](int peer, const RequestArgs& a) { return answer(peer, fn, a); }, true);
    };
    add("info", {}, &Guilds::info);
    add("create", {P::text("name", kNameBytes)}, &Guilds::create);
    add("invite", {P::text("name", kNameBytes)}, &Guilds::invite);
    add("accept", {}, &Guilds::accept);
    add("decline", {}, &Guilds::decline);
    add("leave", {}, &Guilds::leave);
    add("kick", {P::text("name", kNameBytes)}, &Guilds::kick);
    add("rank", {P::text("name", kNameBytes), P::text("rank", kNameBytes)}, &Guilds::set_rank);
    add("transfer", {P::text("name", kNameBytes)}, &Guilds::transfer);
    add("disband", {}, &Guilds::disband);
    add("motd", {P::text("text", kMotdBytes)}, &Guilds::motd);
}

Json Guilds::answer(int peer, Operation op, const RequestArgs& args) {
    PlayerSession* s = core_.find_session(peer);
    if (!s) return Json{{"ok", false}, {"msg", "Belum masuk."}};
    if (s->character.name.empty()) return Json{{"ok", false}, {"msg", "Belum masuk dunia."}};
    const std::string me = s->character.name;
    const Outcome r = (this->*op)(peer, me, args);
    return Json{{"ok", r.ok}, {"msg", r.msg}, {"guild_view", view(me)}};
}

Guilds::Outcome Guilds::info(int, const std::string&, const RequestArgs&) { return {true, ""}; }

Guilds::Outcome Guilds::decline(int, const std::string& me, const RequestArgs&) {
    invites_.erase(engine::ascii_lower(me));
    return {true, "Undangan guild ditolak."};
}

Guilds::Outcome Guilds::create(int peer, const std::string& me, const RequestArgs& args) {
    if (record(gid_of(me))) return {false, "Kamu sudah menjadi anggota guild. Keluar dulu untuk membuat guild baru."};
    const auto name = GuildRules::clean_name(args.text("name"));
    if (!name) return {false, "Nama guild 3-20 karakter, hanya huruf, angka, dan spasi."};
    const std::string lower = engine::ascii_lower(*name);
    const Json& guilds = engine::json_object(data_, "guilds");
    for (auto g = guilds.begin(); g != guilds.end(); ++g)
        if (engine::ascii_lower(engine::json_str(g.value(), "name", "")) == lower)
            return {false, fmt("Nama guild \"%s\" sudah dipakai.", {*name})};

    Json account = events_.guild_payer(core_.session(peer).account.user);
    if (account.empty()) return {false, "Akun tidak ditemukan."};
    const int64_t cost = price();
    const int64_t balance = engine::json_int(account, "platinum", 0);
    if (balance < cost)
        return {false, fmt("Platinum tidak cukup. Membuat guild butuh %d platinum, kamu punya %d.", {cost, balance})};
    account["platinum"] = balance - cost;
    Accounts::log_history(account, Json{{"type", "spend"}, {"for", "guild:" + *name}, {"platinum", -cost}});

    const Json before = snapshot();
    // A number taken by a guild already in the file is passed over, never reused.
    int64_t next = std::max<int64_t>(engine::json_int(data_, "next", 1), 1);
    while (record(std::to_string(next))) ++next;
    const std::string gid = std::to_string(next);
    data_["next"] = next + 1;
    data_["guilds"][gid] = Json{{"id", gid},          {"name", *name}, {"owner", me},
                                {"created", core_.now()}, {"motd", ""},  {"members", Json::object()}};
    add_member(gid, me, "owner");
    // The platinum and the guild it paid for are on file together or not at all.
    FileStep step("guild.create");
    step.write(events_.guild_payer_path(engine::json_str(account, "user", "")), Accounts::file_text(account));
    step.write(path_, file_text());
    if (!core_.commit(step)) {
        restore(before);
        return {false, RuleContext::kSaveFailed};
    }
    invites_.erase(engine::ascii_lower(me));
    guild_changed_for({me});
    guild_system(gid, fmt("Guild %s didirikan oleh %s.", {*name, me}));
    return {true, fmt("Guild \"%s\" berhasil dibuat! (-%d platinum)", {*name, cost})};
}

Guilds::Outcome Guilds::invite(int, const std::string& me, const RequestArgs& args) {
    const std::string gid = gid_of(me);
    const Json* g = record(gid);
    if (!g) return {false, kNoGuild};
    if (!GuildRights::may_invite(rank_of(*g, member_key(*g, me))))
        return {false, "Hanya Pemilik, Pemimpin, dan Wakil yang bisa mengundang."};
    const std::string wanted = engine::trim_blanks(args.text("name"));
    const int peer = core_.online_char(wanted);
    PlayerSession* target = peer ? core_.find_session(peer) : nullptr;
    if (!target || target->character.name.empty()) return {false, fmt("Pemain \"%s\" tidak sedang online.", {wanted})};
    const std::string who = target->character.name;
    if (record(gid_of(who))) return {false, fmt("%s sudah menjadi anggota guild lain.", {who})};
    if (static_cast<int64_t>(engine::json_object(*g, "members").size()) >= max_members()) return {false, fmt(kFull, {max_members()})};

    const double t = core_.nowf();
    std::erase_if(invites_, [&](const auto& e) { return t - e.second.t >= kInviteLife; });
    invites_[engine::ascii_lower(who)] = Invite{gid, me, t};
    core_.link().guild_invite(peer, engine::json_str(*g, "name", ""), me);
    return {true, fmt("Undangan dikirim ke %s.", {who})};
}

Guilds::Outcome Guilds::accept(int, const std::string& me, const RequestArgs&) {
    constexpr const char* kNone = "Tidak ada undangan guild (atau sudah kedaluwarsa).";
    auto it = invites_.find(engine::ascii_lower(me));
    if (it == invites_.end()) return {false, kNone};
    const Invite inv = it->second;
    invites_.erase(it);  // used up by the attempt, whatever follows
    if (core_.nowf() - inv.t >= kInviteLife) return {false, kNone};
    if (record(gid_of(me))) return {false, "Kamu sudah menjadi anggota guild."};
    const Json* g = record(inv.gid);
    if (!g) return {false, "Guild itu sudah dibubarkan."};
    if (static_cast<int64_t>(engine::json_object(*g, "members").size()) >= max_members()) return {false, fmt(kFull, {max_members()})};
    const std::string gname = engine::json_str(*g, "name", "");
    add_member(inv.gid, me, "member");
    write();
    guild_system(inv.gid, fmt("%s bergabung dengan guild.", {me}));
    push_guild(inv.gid);
    return {true, fmt("Kamu bergabung dengan guild %s!", {gname})};
}

Guilds::Outcome Guilds::leave(int, const std::string& me, const RequestArgs&) {
    const std::string gid = gid_of(me);
    const Json* g = record(gid);
    if (!g) return {false, kNoGuild};
    const std::string key = member_key(*g, me);
    if (rank_of(*g, key) == "owner")
        return {false, "Pemilik tidak bisa keluar. Serahkan kepemilikan dulu, atau bubarkan guild."};
    const std::string gname = engine::json_str(*g, "name", "");
    drop_member(gid, key);
    write();
    guild_system(gid, fmt("%s keluar dari guild.", {key}));
    push_guild(gid, {me});
    return {true, fmt("Kamu keluar dari guild %s.", {gname})};
}

Guilds::Outcome Guilds::kick(int, const std::string& me, const RequestArgs& args) {
    const std::string gid = gid_of(me);
    const Json* g = record(gid);
    if (!g) return {false, kNoGuild};
    const std::string asked = args.text("name");
    const std::string target = member_key(*g, asked);
    if (target.empty()) return {false, fmt("%s bukan anggota guild ini.", {asked})};
    const std::string self = member_key(*g, me);
    if (target == self) return {false, "Gunakan tombol Keluar Guild."};
    if (!GuildRights::may_kick(rank_of(*g, self), rank_of(*g, target)))
        return {false, fmt("Pangkatmu tidak cukup untuk mengeluarkan %s.", {target})};
    drop_member(gid, target);
    write();
    guild_system(gid, fmt("%s dikeluarkan dari guild oleh %s.", {target, self}));
    push_guild(gid, {target});
    return {true, fmt("%s dikeluarkan dari guild.", {target})};
}

Guilds::Outcome Guilds::set_rank(int, const std::string& me, const RequestArgs& args) {
    const std::string gid = gid_of(me);
    Json* g = record(gid);
    if (!g) return {false, kNoGuild};
    const std::string to = args.text("rank");
    if (to != "leader" && to != "vice" && to != "member") return {false, "Pangkat tidak dikenal."};
    const std::string target = member_key(*g, args.text("name"));
    const std::string self = member_key(*g, me);
    if (target.empty() || target == self) return {false, kNoMember};
    const std::string had = rank_of(*g, target);
    if (!GuildRights::may_set_rank(rank_of(*g, self), had, to))
        return {false, fmt("Pangkatmu tidak cukup untuk mengubah pangkat %s.", {target})};
    const std::string title = guild_rank(to).name;
    if (had == to) return {false, fmt("%s sudah berpangkat %s.", {target, title})};
    (*g)["members"][target] = to;
    write();
    guild_system(gid, fmt("%s sekarang menjadi %s (oleh %s).", {target, title, self}));
    push_guild(gid);
    return {true, fmt("%s sekarang %s.", {target, title})};
}

Guilds::Outcome Guilds::transfer(int, const std::string& me, const RequestArgs& args) {
    const std::string gid = gid_of(me);
    Json* g = record(gid);
    const std::string self = g ? member_key(*g, me) : std::string();
    if (!g || rank_of(*g, self) != "owner") return {false, "Hanya pemilik guild yang bisa menyerahkan kepemilikan."};
    const std::string target = member_key(*g, args.text("name"));
    if (target.empty() || target == self) return {false, kNoMember};
    (*g)["members"][target] = "owner";
    (*g)["owner"] = target;
    (*g)["members"][self] = "leader";
    write();
    guild_system(gid, fmt("Kepemilikan guild diserahkan dari %s kepada %s.", {self, target}));
    push_guild(gid);
    return {true, fmt("%s sekarang pemilik guild. Kamu menjadi Pemimpin.", {target})};
}

Guilds::Outcome Guilds::disband(int, const std::string& me, const RequestArgs&) {
    const std::string gid = gid_of(me);
    const Json* g = record(gid);
    const std::string self = g ? member_key(*g, me) : std::string();
    if (!g || rank_of(*g, self) != "owner") return {false, "Hanya pemilik guild yang bisa membubarkan guild."};
    const std::string gname = engine::json_str(*g, "name", "");
    // Told while they still belong to it, so the line reaches them.
    guild_system(gid, fmt("Guild %s dibubarkan oleh %s.", {gname, self}));
    const std::vector<std::string> former = member_names(*g);
    for (const std::string& m : former) drop_member(gid, m);
    data_["guilds"].erase(gid);
    std::erase_if(invites_, [&](const auto& e) { return e.second.gid == gid; });
    write();
    guild_changed_for(former);
    return {true, fmt("Guild %s dibubarkan.", {gname})};
}

Guilds::Outcome Guilds::motd(int, const std::string& me, const RequestArgs& args) {
    const std::string gid = gid_of(me);
    Json* g = record(gid);
    if (!g) return {false, kNoGuild};
    if (!GuildRights::may_edit_motd(rank_of(*g, member_key(*g, me))))
        return {false, "Hanya Pemilik dan Pemimpin yang bisa mengubah pengumuman."};
    (*g)["motd"] = GuildRules::clean_motd(args.text("text"));
    write();
    push_guild(gid);
    return {true, "Pengumuman guild diperbarui."};
}

}  // namespace tavri
