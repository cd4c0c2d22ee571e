/*
 * Decides guild requests and changes the guild book in memory, asking the events interface to
 * save, send messages and reach accounts. A request row resolves the peer to a character, runs one
 * operation and answers with a fresh view. A typical operation looks up the caller's guild, checks
 * rights and limits, changes the book, has it saved, then sends the system line and the new views.
 * Founding differs: platinum and guild are committed together, and the book is put back on
 * failure. Pending invitations sit beside the book, keyed by lower-case name.
 */
#include "server/guild_rules.hpp"

#include <algorithm>

#include "core/guild_rights.hpp"
#include "core/player_text.hpp"
#include "engine/core/ascii_text.hpp"
#include "engine/core/format.hpp"
#include "engine/core/utf8_text.hpp"
#include "server/accounts.hpp"
#include "server/request_table.hpp"
#include "server/rule_context.hpp"

namespace tavri {

using engine::Json;

namespace {

constexpr const char* kNoGuild = "Kamu belum punya guild.";
constexpr const char* kNoMember = "Anggota tidak ditemukan.";
constexpr const char* kFull = "Guild sudah penuh (%d anggota).";

// Names and texts longer than any rule lets through, with room for wide letters.
constexpr int64_t kNameBytes = 100;
constexpr int64_t kMotdBytes = 1000;

std::string fmt(std::string_view f, const std::vector<engine::FmtArg>& args) { return engine::format(f, args); }

// Explicit ASCII ranges keep the answer independent of the locale, and the bytes of an accented
// letter fall outside them.
bool name_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ';
}

}  // namespace

// Blanks are trimmed first, so "  Naga   Api " becomes "Naga Api", 8 long. One forbidden character
// refuses the whole name instead of being dropped.
std::optional<std::string> GuildRules::clean_name(std::string_view raw) {
    const std::string trimmed = engine::trim_blanks(raw);
    std::string out;
    for (char c : trimmed) {
        if (!name_char(c)) return std::nullopt;
        if (c == ' ' && !out.empty() && out.back() == ' ') continue;
        out.push_back(c);
    }
    // Measured after runs of spaces are collapsed, so "a    b" counts as 3 and passes. Every kept
    // character is ASCII, so bytes and characters agree here.
    if (out.size() < kNameMin || out.size() > kNameMax) return std::nullopt;
    return out;
}

// Works byte by byte, which UTF-8 allows: no byte of a wide letter equals a bracket. "[b]Rapat"
// becomes "(b)Rapat", the same length, before the line is cut.
std::string GuildRules::clean_motd(std::string_view raw) {
    std::string out(raw);
    for (char& c : out) {
        if (c == '[') c = '(';
        else if (c == ']') c = ')';
    }
    return PlayerText::line(out, kMotdMax);
}

// --- views and places --------------------------------------------------------------------

bool GuildRules::invite_valid(const Invite& inv) const {
    // An invitation made at 1000 holds until just before 1300, the same bound accept uses. The
    // record check lets view read the guild's name without testing the pointer again.
    return ev_.clock() - inv.t < kInviteLife && book_.record(inv.gid) != nullptr;
}

bool GuildRules::full(const Json& g) const {
    // Reaching the limit counts as full: with a limit of 30, the 30th member fits and the 31st
    // does not.
    return static_cast<int64_t>(GuildBook::member_count(g)) >= ev_.max_members();
}

// For a character without a guild the "guild" key is absent, and only the price, the limit and a
// live invitation are given. Expired invitations are skipped here, not erased.
Json GuildRules::view(std::string_view char_name) const {
    Json v{{"price", ev_.price()}, {"max", ev_.max_members()}};
    if (auto it = invites_.find(engine::ascii_lower(char_name)); it != invites_.end() && invite_valid(it->second))
        v["invite"] = Json{{"guild", engine::json_str(*book_.record(it->second.gid), "name", "")}, {"from", it->second.from}};
    const std::string gid = book_.gid_of(char_name);
    const Json* g = book_.record(gid);
    if (!g) return v;

    struct Row {
        std::string name, rank;
        int level;
        bool on;
    };
    std::vector<Row> rows;
    const Json& members = engine::json_object(*g, "members");
    for (auto m = members.begin(); m != members.end(); ++m) {
        // A rank that is not a string counts as an empty one, since get would throw on it.
        const std::string rank = m.value().is_string() ? m.value().get<std::string>() : std::string();
        rows.push_back({m.key(), rank, GuildRights::level(rank), ev_.online(m.key())});
    }
    // Lower level first, then online before offline, then name. An offline member of level 1 thus
    // stands above an online one of level 2.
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
                      {"me", GuildBook::rank_of(*g, GuildBook::member_key(*g, char_name))},
                      {"members", std::move(list)}};
    return v;
}

// Neither saves nor sends anything; the caller has to write the book, as Guilds::remove_char does.
// The pending invitation is dropped even when there is no guild and null is returned.
Json GuildRules::take_place(std::string_view char_name) {
    invites_.erase(engine::ascii_lower(char_name));
    const std::string gid = book_.gid_of(char_name);
    Json* g = book_.record(gid);
    if (!g) return nullptr;
    const std::string key = GuildBook::member_key(*g, char_name);
    const std::string rank = GuildBook::rank_of(*g, key);
    Json place{{"id", gid}, {"name", engine::json_str(*g, "name", "")}, {"rank", rank}};
    const bool was_owner = rank == "owner";
    book_.drop_member(gid, key);
    // The record must still be in place after the member is dropped, as g is used on; it is erased
    // only once nobody is left.
    Json& members = (*g)["members"];
    if (members.empty()) {
        book_.erase(gid);
    } else if (was_owner) {
        // The first member of the best remaining rank, in member order, takes over.
        std::string heir;
        // The strict comparison below keeps the earliest on a tie: levels 2, 1, 1 in member order
        // give the second member. Levels have to stay under this start value for an heir to be
        // found.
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

// Returns false without changing anything when the guild is gone, is another one or is full, or
// when the character already belongs to one. Like take_place, it leaves saving to the caller.
bool GuildRules::give_place(std::string_view char_name, const Json& place) {
    const std::string gid = engine::json_str(place, "id", "");
    const Json* g = book_.record(gid);
    // A guild of the same number founded since is another guild.
    if (!g || engine::json_str(*g, "name", "") != engine::json_str(place, "name", "") ||
        book_.record(book_.gid_of(char_name)))
        return false;
    if (full(*g)) return false;
    std::string rank = engine::json_str(place, "rank", "member");
    if (GuildRights::level(rank) > 3) rank = "member";
    if (rank == "owner") rank = "leader";  // the guild has had an owner since
    book_.add_member(gid, std::string(char_name), rank);
    return true;
}

void GuildRules::guild_line(const std::string& gid, const std::string& text) {
    // Without a record nothing is sent, so a line about a guild's end has to go out before the
    // guild is erased.
    if (const Json* g = book_.record(gid)) ev_.guild_line(GuildBook::member_names(*g), text);
}

// `extra` is for those no longer in the book, such as a kicked player whose window must lose the
// guild.
void GuildRules::push_guild(const std::string& gid, const std::vector<std::string>& extra) {
    std::vector<std::string> names = extra;
    if (const Json* g = book_.record(gid))
        for (std::string& m : GuildBook::member_names(*g)) names.push_back(std::move(m));
    ev_.guild_changed_for(names);
}

// --- requests ---------------------------------------------------------------------------

void GuildRules::add_rows(RequestTable& table, WithActor with_actor) {
    using P = RequestParam;
    table.add_kind("guild", "Perintah guild tidak dikenal.");
    // The stored handler copies `this`, the operation and with_actor, because it runs after
    // add_rows has returned; these rules must therefore outlive its use. The inner function
    // captures by reference, so with_actor has to call it before returning.
    const auto add = [this, &table, with_actor](const char* op, std::vector<RequestParam> params, Operation fn) {
        table.add(
            "guild", op, std::move(params),
            [this, fn, with_actor](int peer, const RequestArgs& a) {
                return with_actor(peer, [&](const GuildActor& me) {
                    // The view is built after the operation, so the answer shows its effect; a
                    // refused request gets the current view as well.
                    const Outcome r = (this->*fn)(me, a);
                    return Json{{"ok", r.ok}, {"msg", r.msg}, {"guild_view", view(me.name)}};
                });
            },
            true);
    };
    add("info", {}, &GuildRules::info);
    add("create", {P::text("name", kNameBytes)}, &GuildRules::create);
    add("invite", {P::text("name", kNameBytes)}, &GuildRules::invite);
    add("accept", {}, &GuildRules::accept);
    add("decline", {}, &GuildRules::decline);
    add("leave", {}, &GuildRules::leave);
    add("kick", {P::text("name", kNameBytes)}, &GuildRules::kick);
    add("rank", {P::text("name", kNameBytes), P::text("rank", kNameBytes)}, &GuildRules::set_rank);
    add("transfer", {P::text("name", kNameBytes)}, &GuildRules::transfer);
    add("disband", {}, &GuildRules::disband);
    add("motd", {P::text("text", kMotdBytes)}, &GuildRules::motd);
}

GuildRules::Outcome GuildRules::info(const GuildActor&, const RequestArgs&) { return {true, ""}; }

GuildRules::Outcome GuildRules::decline(const GuildActor& me, const RequestArgs&) {
    invites_.erase(engine::ascii_lower(me.name));
    return {true, "Undangan guild ditolak."};
}

// The refusals come before the first change. The cost is then taken from the account value payer
// returned, the guild is founded in memory, and commit_founding writes both; only after that are
// the player and the guild told.
GuildRules::Outcome GuildRules::create(const GuildActor& me, const RequestArgs& args) {
    if (book_.record(book_.gid_of(me.name)))
        return {false, "Kamu sudah menjadi anggota guild. Keluar dulu untuk membuat guild baru."};
    const auto name = clean_name(args.text("name"));
    if (!name) return {false, "Nama guild 3-20 karakter, hanya huruf, angka, dan spasi."};
    // Names are unique without regard to case: "Naga" blocks "NAGA".
    const std::string lower = engine::ascii_lower(*name);
    for (auto g = book_.guilds().begin(); g != book_.guilds().end(); ++g)
        if (engine::ascii_lower(engine::json_str(g.value(), "name", "")) == lower)
            return {false, fmt("Nama guild \"%s\" sudah dipakai.", {*name})};

    Json account = ev_.payer(me.user);
    if (account.empty()) return {false, "Akun tidak ditemukan."};
    const int64_t cost = ev_.price();
    const int64_t balance = engine::json_int(account, "platinum", 0);
    // An exact balance is enough: 500 against a price of 500 leaves 0. With 700 the account keeps
    // 200 and the history records -500.
    if (balance < cost)
        return {false, fmt("Platinum tidak cukup. Membuat guild butuh %d platinum, kamu punya %d.", {cost, balance})};
    account["platinum"] = balance - cost;
    Accounts::log_history(account, Json{{"type", "spend"}, {"for", "guild:" + *name}, {"platinum", -cost}});

    const Json before = book_.data();
    // Has to precede the commit, because commit_founding writes the book as it stands in memory.
    const std::string gid = book_.found(*name, me.name, ev_.now());
    // The platinum and the guild it paid for are on file together or not at all.
    if (!ev_.commit_founding(account)) {
        book_.restore(before);
        return {false, RuleContext::kSaveFailed};
    }
    // Dropped only once the founding is on file, so a failed attempt leaves the invitation in
    // place.
    invites_.erase(engine::ascii_lower(me.name));
    ev_.guild_changed_for({me.name});
    guild_line(gid, fmt("Guild %s didirikan oleh %s.", {*name, me.name}));
    return {true, fmt("Guild \"%s\" berhasil dibuat! (-%d platinum)", {*name, cost})};
}

GuildRules::Outcome GuildRules::invite(const GuildActor& me, const RequestArgs& args) {
    const std::string gid = book_.gid_of(me.name);
    const Json* g = book_.record(gid);
    if (!g) return {false, kNoGuild};
    if (!GuildRights::may_invite(GuildBook::rank_of(*g, GuildBook::member_key(*g, me.name))))
        return {false, "Hanya Pemilik, Pemimpin, dan Wakil yang bisa mengundang."};
    const std::string wanted = engine::trim_blanks(args.text("name"));
    const std::string who = ev_.online_name(wanted);
    if (who.empty()) return {false, fmt("Pemain \"%s\" tidak sedang online.", {wanted})};
    // This also turns away players who name themselves, since the caller is in a guild.
    if (book_.record(book_.gid_of(who))) return {false, fmt("%s sudah menjadi anggota guild lain.", {who})};
    // An early refusal only: no place is reserved, and accept checks the limit again.
    if (full(*g)) return {false, fmt(kFull, {ev_.max_members()})};

    const double t = ev_.clock();
    // Sweeps out the expired invitations of all players, so that unanswered ones do not pile up.
    std::erase_if(invites_, [&](const auto& e) { return t - e.second.t >= kInviteLife; });
    // One invitation per character: a newer one, even from another guild, replaces the older and
    // starts its own 300 seconds.
    invites_[engine::ascii_lower(who)] = Invite{gid, me.name, t};
    ev_.invited(who, engine::json_str(*g, "name", ""), me.name);
    return {true, fmt("Undangan dikirim ke %s.", {who})};
}

GuildRules::Outcome GuildRules::accept(const GuildActor& me, const RequestArgs&) {
    constexpr const char* kNone = "Tidak ada undangan guild (atau sudah kedaluwarsa).";
    auto it = invites_.find(engine::ascii_lower(me.name));
    if (it == invites_.end()) return {false, kNone};
    const Invite inv = it->second;
    invites_.erase(it);  // used up by the attempt, whatever follows
    if (ev_.clock() - inv.t >= kInviteLife) return {false, kNone};
    // Time may have passed since the invitation, so membership, the guild's existence and the
    // limit are checked anew.
    if (book_.record(book_.gid_of(me.name))) return {false, "Kamu sudah menjadi anggota guild."};
    const Json* g = book_.record(inv.gid);
    if (!g) return {false, "Guild itu sudah dibubarkan."};
    if (full(*g)) return {false, fmt(kFull, {ev_.max_members()})};
    const std::string gname = engine::json_str(*g, "name", "");
    book_.add_member(inv.gid, me.name, "member");
    ev_.book_changed();
    guild_line(inv.gid, fmt("%s bergabung dengan guild.", {me.name}));
    push_guild(inv.gid);
    return {true, fmt("Kamu bergabung dengan guild %s!", {gname})};
}

GuildRules::Outcome GuildRules::leave(const GuildActor& me, const RequestArgs&) {
    const std::string gid = book_.gid_of(me.name);
    const Json* g = book_.record(gid);
    if (!g) return {false, kNoGuild};
    const std::string key = GuildBook::member_key(*g, me.name);
    // An owner is refused even when alone in the guild, so this path never has to find a successor
    // or remove an emptied guild; take_place does both.
    if (GuildBook::rank_of(*g, key) == "owner")
        return {false, "Pemilik tidak bisa keluar. Serahkan kepemilikan dulu, atau bubarkan guild."};
    const std::string gname = engine::json_str(*g, "name", "");
    // Dropped before the line goes out, so only the remaining members hear it; the leaver is
    // passed to push_guild separately for an updated window.
    book_.drop_member(gid, key);
    ev_.book_changed();
    guild_line(gid, fmt("%s keluar dari guild.", {key}));
    push_guild(gid, {me.name});
    return {true, fmt("Kamu keluar dari guild %s.", {gname})};
}

GuildRules::Outcome GuildRules::kick(const GuildActor& me, const RequestArgs& args) {
    const std::string gid = book_.gid_of(me.name);
    const Json* g = book_.record(gid);
    if (!g) return {false, kNoGuild};
    const std::string asked = args.text("name");
    const std::string target = GuildBook::member_key(*g, asked);
    if (target.empty()) return {false, fmt("%s bukan anggota guild ini.", {asked})};
    const std::string self = GuildBook::member_key(*g, me.name);
    // Both are keys from the book, so the comparison does not depend on how the name was typed.
    if (target == self) return {false, "Gunakan tombol Keluar Guild."};
    if (!GuildRights::may_kick(GuildBook::rank_of(*g, self), GuildBook::rank_of(*g, target)))
        return {false, fmt("Pangkatmu tidak cukup untuk mengeluarkan %s.", {target})};
    book_.drop_member(gid, target);
    ev_.book_changed();
    guild_line(gid, fmt("%s dikeluarkan dari guild oleh %s.", {target, self}));
    push_guild(gid, {target});
    return {true, fmt("%s dikeluarkan dari guild.", {target})};
}

GuildRules::Outcome GuildRules::set_rank(const GuildActor& me, const RequestArgs& args) {
    const std::string gid = book_.gid_of(me.name);
    Json* g = book_.record(gid);
    if (!g) return {false, kNoGuild};
    const std::string to = args.text("rank");
    // "owner" is not accepted here: ownership moves through transfer, which also demotes the old
    // owner and keeps the record's owner field in step.
    if (to != "leader" && to != "vice" && to != "member") return {false, "Pangkat tidak dikenal."};
    const std::string target = GuildBook::member_key(*g, args.text("name"));
    const std::string self = GuildBook::member_key(*g, me.name);
    if (target.empty() || target == self) return {false, kNoMember};
    const std::string had = GuildBook::rank_of(*g, target);
    if (!GuildRights::may_set_rank(GuildBook::rank_of(*g, self), had, to))
        return {false, fmt("Pangkatmu tidak cukup untuk mengubah pangkat %s.", {target})};
    const std::string title = guild_rank(to).name;
    // Tested after the rights, so a caller without them is refused even when nothing would change.
    if (had == to) return {false, fmt("%s sudah berpangkat %s.", {target, title})};
    (*g)["members"][target] = to;
    ev_.book_changed();
    guild_line(gid, fmt("%s sekarang menjadi %s (oleh %s).", {target, title, self}));
    push_guild(gid);
    return {true, fmt("%s sekarang %s.", {target, title})};
}

// Writes the new owner in both places that hold it, the member's rank and the record's "owner"
// field, and turns the former owner into a leader.
GuildRules::Outcome GuildRules::transfer(const GuildActor& me, const RequestArgs& args) {
    const std::string gid = book_.gid_of(me.name);
    Json* g = book_.record(gid);
    // Empty without a guild; the test below checks g first, so a null record is never read.
    const std::string self = g ? GuildBook::member_key(*g, me.name) : std::string();
    if (!g || GuildBook::rank_of(*g, self) != "owner")
        return {false, "Hanya pemilik guild yang bisa menyerahkan kepemilikan."};
    const std::string target = GuildBook::member_key(*g, args.text("name"));
    if (target.empty() || target == self) return {false, kNoMember};
    (*g)["members"][target] = "owner";
    (*g)["owner"] = target;
    (*g)["members"][self] = "leader";
    ev_.book_changed();
    guild_line(gid, fmt("Kepemilikan guild diserahkan dari %s kepada %s.", {self, target}));
    push_guild(gid);
    return {true, fmt("%s sekarang pemilik guild. Kamu menjadi Pemimpin.", {target})};
}

GuildRules::Outcome GuildRules::disband(const GuildActor& me, const RequestArgs&) {
    const std::string gid = book_.gid_of(me.name);
    const Json* g = book_.record(gid);
    const std::string self = g ? GuildBook::member_key(*g, me.name) : std::string();
    if (!g || GuildBook::rank_of(*g, self) != "owner")
        return {false, "Hanya pemilik guild yang bisa membubarkan guild."};
    const std::string gname = engine::json_str(*g, "name", "");
    // Told while they still belong to it, so the line reaches them.
    guild_line(gid, fmt("Guild %s dibubarkan oleh %s.", {gname, self}));
    // A copy, since erasing the guild takes the record with it and the names are needed afterwards
    // to refresh the windows.
    const std::vector<std::string> former = GuildBook::member_names(*g);
    book_.erase(gid);
    // A later guild can carry the same number, and an invitation left behind would then lead into
    // it.
    std::erase_if(invites_, [&](const auto& e) { return e.second.gid == gid; });
    ev_.book_changed();
    ev_.guild_changed_for(former);
    return {true, fmt("Guild %s dibubarkan.", {gname})};
}

// The view hands out the stored text unchanged, so brackets and length are dealt with here, before
// it is stored.
GuildRules::Outcome GuildRules::motd(const GuildActor& me, const RequestArgs& args) {
    const std::string gid = book_.gid_of(me.name);
    Json* g = book_.record(gid);
    if (!g) return {false, kNoGuild};
    if (!GuildRights::may_edit_motd(GuildBook::rank_of(*g, GuildBook::member_key(*g, me.name))))
        return {false, "Hanya Pemilik dan Pemimpin yang bisa mengubah pengumuman."};
    (*g)["motd"] = clean_motd(args.text("text"));
    ev_.book_changed();
    push_guild(gid);
    return {true, "Pengumuman guild diperbarui."};
}

}  // namespace tavri
