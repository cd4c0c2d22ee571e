/*
 * Carries out what the guild rules ask for: it keeps the book and its file, finds players'
 * sessions and sends them guild messages. Requests go through add_rows to the rules, which change
 * the shared book and call back here to save it, send lines and push new views. The last known
 * guild name of a character is remembered, so that the event for a changed name is raised only on
 * a difference.
 */
#include "server/guilds.hpp"

#include <algorithm>
#include <functional>

#include "engine/core/ascii_text.hpp"
#include "engine/core/files.hpp"
#include "engine/core/log.hpp"
#include "engine/core/paths.hpp"
#include "server/accounts.hpp"
#include "server/file_step.hpp"
#include "server/guild_events.hpp"
#include "server/player_session.hpp"
#include "server/request_args.hpp"
#include "server/rule_context.hpp"
#include "server/server_link.hpp"

namespace tavri {

using engine::Json;

namespace {

// A file that is missing, unreadable or holds anything but an object gives an empty book.
GuildBook load_book(const std::string& path) {
    const auto j = engine::load_json_file(path);
    return j && j->is_object() ? GuildBook::from_json(*j) : GuildBook();
}

}  // namespace

// The order of the fields in the class matters: path_ must exist before load_book reads it, and
// book_ before rules_ is built on it.
Guilds::Guilds(RuleContext& core, GuildEvents& events)
    : core_(core), events_(events), path_(engine::user_path("server/guilds.json")), book_(load_book(path_)) {}

// A negative setting counts as 0, so founding a guild can never add platinum.
int64_t Guilds::price() const { return std::max<int64_t>(core_.whole("guild_price"), 0); }

int64_t Guilds::max_members() const { return core_.whole("guild_max_members"); }

Json Guilds::guild_of(std::string_view char_name) const {
    const Json* g = book_.record(book_.gid_of(char_name));
    return g ? *g : Json::object();
}

std::string Guilds::guild_name_of(std::string_view char_name) const {
    const Json* g = book_.record(book_.gid_of(char_name));
    return g ? engine::json_str(*g, "name", "") : std::string();
}

// take_place returns null for a character in no guild, and then the file needs no write.
void Guilds::remove_char(std::string_view char_name) {
    if (!rules_.take_place(char_name).is_null()) book_changed();
}

void Guilds::add_rows(RequestTable& table) {
    rules_.add_rows(table, [this](int peer, const std::function<Json(const GuildActor&)>& rule) {
        PlayerSession* s = core_.find_session(peer);
        if (!s) return Json{{"ok", false}, {"msg", "Belum masuk."}};
        if (s->character.name.empty()) return Json{{"ok", false}, {"msg", "Belum masuk dunia."}};
        return rule(GuildActor{s->character.name, s->account.user});
    });
}

void Guilds::entered(int peer) {
    PlayerSession* s = core_.find_session(peer);
    if (!s || s->character.name.empty()) return;
    // The starting point for guild_changed_for, which compares later names with this one.
    shown_[engine::ascii_lower(s->character.name)] = guild_name_of(s->character.name);
    core_.link().send(peer, "_cl_guild", Json::array({view(s->character.name)}));
}

// --- what the rules ask -------------------------------------------------------------------

int64_t Guilds::now() const { return core_.now(); }

double Guilds::clock() const { return core_.nowf(); }

bool Guilds::online(std::string_view name) const { return core_.online_char(name) != 0; }

std::string Guilds::online_name(std::string_view name) const {
    const int peer = core_.online_char(name);
    const PlayerSession* s = peer ? core_.find_session(peer) : nullptr;
    return s ? s->character.name : std::string();
}

Json Guilds::payer(const std::string& user) { return events_.guild_payer(user); }

bool Guilds::commit_founding(const Json& account) {
    FileStep step("guild.create");
    step.write(events_.guild_payer_path(engine::json_str(account, "user", "")), Accounts::file_text(account));
    // create has already founded the guild in memory, so this text contains it.
    step.write(path_, book_.file_text());
    return core_.commit(step);
}

// A failed write keeps the change in memory; the server tick and the shutdown try again.
void Guilds::book_changed() {
    unwritten_ = !engine::write_atomic(path_, book_.file_text(), engine::kModeOwnerOnly);
    if (unwritten_) engine::log_error("Gagal menulis " + path_);
}

bool Guilds::write_if_unwritten() {
    // Nothing is written while the file is up to date; otherwise book_changed writes the whole
    // book and sets the flag anew.
    if (unwritten_) book_changed();
    return !unwritten_;
}

void Guilds::invited(const std::string& who, const std::string& guild_name, const std::string& from) {
    if (const int peer = core_.online_char(who)) core_.link().guild_invite(peer, guild_name, from);
}

void Guilds::guild_line(const std::vector<std::string>& members, const std::string& text) {
    for (const std::string& m : members)
        if (const int peer = core_.online_char(m)) core_.link().send_ch(peer, "guild_sys", "", text, "");
}

void Guilds::guild_changed_for(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        const int peer = core_.online_char(name);
        PlayerSession* s = peer ? core_.find_session(peer) : nullptr;
        if (!s) continue;
        const std::string key = engine::ascii_lower(s->character.name);
        const std::string gname = guild_name_of(s->character.name);
        // A new rank leaves "Naga" equal to "Naga" and raises no event; leaving the guild turns
        // the name into "" and does. The entry is updated afterwards, since doing so earlier would
        // hide the difference.
        if (s->avatar.in_world && shown_[key] != gname) events_.guild_name_shown(peer);
        shown_[key] = gname;
        core_.link().send(peer, "_cl_guild", Json::array({view(s->character.name)}));
    }
}

}  // namespace tavri
