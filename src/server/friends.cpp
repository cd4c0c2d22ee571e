/*
 * Serves the list, add and remove requests for friends through one function, answer, which
 * add_rows binds to three table rows. Lookups ignore case. A change first alters the list in the
 * session, then calls the changed hook and then saves the character's record, and the reply is
 * built from the updated list.
 */
#include "server/friends.hpp"

#include <algorithm>
#include <utility>

#include "engine/core/ascii_text.hpp"
#include "engine/core/format.hpp"
#include "engine/core/utf8_text.hpp"
#include "server/name_rules.hpp"
#include "server/player_session.hpp"
#include "server/request_table.hpp"
#include "server/rule_context.hpp"
#include "server/server_link.hpp"

namespace tavri {

using engine::Json;

namespace {

// Names sent back in a message: whatever was sent, but not a page of it.
std::string shown(const std::string& name) { return engine::utf8_prefix(name, 40); }

enum class Op { list, add, remove };

}  // namespace

Json Friends::entries(const RuleContext& core, const std::vector<std::string>& names) {
    Json out = Json::array();
    for (const std::string& n : names) out.push_back(Json{{"n", n}, {"on", core.online_char(n) != 0}});
    return out;
}

namespace {

// The friend list's answer to one operation of the player's chosen character.
Json answer(RuleContext& core, const Friends::Changed& changed, int peer, Op op, const std::string& asked) {
    PlayerSession* s = core.find_session(peer);
    if (!s || s->character.name.empty())
        return Json{{"ok", false}, {"msg", "Belum memilih karakter."}, {"friends", Json::array()}};
    const std::string me = s->character.name;
    const std::string name = engine::trim_blanks(asked);
    const std::string key = engine::ascii_lower(name);
    std::vector<std::string>& list = s->character.friends;
    // Compares lowered names, so "budi" finds "Budi". The iterator points into the session's list
    // and is usable until that list is changed.
    auto listed = std::find_if(list.begin(), list.end(), [&](const std::string& f) { return engine::ascii_lower(f) == key; });
    auto reply = [&](bool ok, const std::string& msg) {
        return Json{{"ok", ok}, {"msg", msg}, {"friends", Friends::entries(core, list)}};
    };
    // Reloads the record and replaces its friends alone, leaving the other saved fields as they
    // were. With no record to load, nothing is written.
    auto store = [&] {
        Json rec = core.load_char(me);
        if (rec.empty()) return;
        rec["friends"] = Json(list);
        core.save_char(rec);
    };

    if (op == Op::add) {
        if (key == engine::ascii_lower(me)) return reply(false, "Tidak bisa menambahkan diri sendiri.");
        if (listed != list.end()) return reply(false, engine::format("%s sudah ada di daftar temanmu.", {*listed}));
        // Checked before the character lookup, so a full list costs no record load. With the limit
        // at 100, the hundredth friend fits and the next is refused.
        if (static_cast<double>(list.size()) >= core.n("max_friends", 100)) return reply(false, "Daftar teman penuh.");
        std::string stored;
        const int other = core.online_char(name);
        if (other != 0) {
            // The character's own spelling is kept, not the one typed in.
            stored = core.session(other).character.name;
        } else {
            // Only a valid character name ever reaches the character folder.
            const Json rec = NameRules::valid_char_name(name) ? core.load_char(name) : Json::object();
            stored = engine::json_str(rec, "name", "");
            if (stored.empty()) return reply(false, engine::format("Pemain \"%s\" tidak ditemukan.", {shown(name)}));
        }
        list.push_back(stored);
        // The hook must leave this session in place, since store and reply still read the list
        // through its reference.
        changed(peer);
        store();
        if (other != 0)
            core.link().send_ch(other, "sys", "", engine::format("%s menambahkanmu sebagai teman.", {me}), "");
        return reply(true, engine::format("%s ditambahkan ke daftar teman.", {stored}));
    }
    if (op == Op::remove) {
        if (listed == list.end()) return reply(false, engine::format("%s tidak ada di daftar teman.", {shown(name)}));
        // This invalidates listed, so the reply below uses the requested name.
        list.erase(listed);
        changed(peer);
        store();
        return reply(true, engine::format("%s dihapus dari daftar teman.", {shown(name)}));
    }
    return reply(true, "");
}

}  // namespace

void Friends::add_rows(RuleContext& core, RequestTable& table, Changed changed) {
    // Longer than any character name, so that a long one is still answered by name.
    const RequestParam name = RequestParam::text("name", 100);
    table.add_kind("friend", RequestTable::kUnknown, "list");
    const std::pair<const char*, Op> ops[] = {{"list", Op::list}, {"add", Op::add}, {"remove", Op::remove}};
    for (const auto& row : ops) {
        const Op op = row.second;
        // Each handler holds core by reference, so core must outlive the table, while changed and
        // op are copied in.
        table.add("friend", row.first, {name},
                  [&core, changed, op](int peer, const RequestArgs& a) {
                      return answer(core, changed, peer, op, a.text("name"));
                  });
    }
}

}  // namespace tavri
