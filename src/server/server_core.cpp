/*
 * Holds the running state of the game server and moves character data between network, memory and
 * disk. A login passes through begin_auth or begin_registration, which hash passwords on a worker
 * and come back to open_session; play then loads a character record into that session, and
 * accepted saves stay there, marked dirty, until a flush writes them. The maps sessions,
 * online_users and online_chars have to agree, so entering, switching and leaving update them
 * together. Changes that span several files go through commit as one journalled step, after queued
 * writes of the same paths have landed. tick drives the periodic work, and on_left and
 * shutdown_flush write out what is still unsaved.
 */
#include "server/server_core.hpp"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <malloc.h>

#include <openssl/crypto.h>

#include "core/inventory.hpp"
#include "core/outfit.hpp"
#include "core/premium.hpp"
#include "core/vocation_data.hpp"
#include "engine/core/ascii_text.hpp"
#include "engine/core/clock.hpp"
#include "engine/core/files.hpp"
#include "engine/core/format.hpp"
#include "engine/core/log.hpp"
#include "engine/core/paths.hpp"
#include "engine/core/utf8_text.hpp"
#include "server/char_aside.hpp"
#include "server/char_repair.hpp"
#include "server/claimed_quests.hpp"
#include "server/log_text.hpp"
#include "server/name_rules.hpp"
#include "server/pending_credits.hpp"
#include "server/server_world.hpp"
#include "server/session_state.hpp"

namespace tavri {

using engine::Json;
using engine::FmtArg;

namespace {

constexpr const char* kTooFast = "Terlalu cepat. Tunggu sebentar lalu coba lagi.";

std::string fmt(std::string_view f, const std::vector<FmtArg>& args) { return engine::format(f, args); }

// Compares spelling exactly, so "ana" does not match a listed "Ana", although online_chars is
// keyed by the lower-cased name. Anything that is not an array counts as an empty list, and
// entries that are not strings are passed over.
bool contains_exact(const Json& list, std::string_view name) {
    if (!list.is_array()) return false;
    for (const auto& v : list)
        if (v.is_string() && v.get<std::string>() == name) return true;
    return false;
}

// Judges the first six characters only: "ff8800cc" passes and "ff88" fails on length. A caller
// that stores the value has to cut it to six itself, as clean_look does. The cast to unsigned char
// is needed because isxdigit is undefined for negative values.
bool is_hex6(std::string_view s) {
    if (s.size() < 6) return false;
    for (size_t i = 0; i < 6; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
    return true;
}

}  // namespace

// Members are built in the order the class declares them, so char_dir_ has to be declared ahead of
// journal_ and deleted_, which both take it here. The body then wires the callbacks, clears cut
// writes and repairs accounts, characters and guilds before the request rows are added. The number
// of deleted characters kept is held between 0 and 1000 whatever the configuration says.
ServerCore::ServerCore(std::unique_ptr<ServerLink> link, const Json& c)
    : cfg(c),
      link_(std::move(link)),
      char_dir_(make_char_dir()),
      journal_(engine::user_dir(), engine::user_path("server/commit.json"),
               {engine::user_dir(), engine::user_path("server"), char_dir_, engine::user_path("server/accounts")},
               engine::kModeOwnerOnly),
      acc(cfg),
      val(cfg),
      combat(*this, *link_, val),
      guilds(*this, *this),
      trades(*this, *link_),
      market(*this, *link_),
      rankings(*this),
      pvp(*this, *link_, engine::user_path("server/pvp_kills.json")),
      cheat_path_(engine::user_path("server/cheat_log.txt")),
      deleted_(char_dir_, static_cast<size_t>(std::clamp<int64_t>(cfg.whole("deleted_chars_kept"), 0, 1000))) {
    // A hash made on a worker for this very login is used; anything else hashes here.
    acc.hasher = [this](std::string_view password, std::string_view salt, int64_t iter) {
        // The prepared hash counts only if iteration count, salt and password all match what is
        // asked for now. If the account's salt changed while the worker ran, the comparison fails
        // and the hash is made again on this thread. A hash the worker failed to make is handed on
        // empty, not retried.
        const Prehash* p = prehash_ ? &*prehash_ : nullptr;
        if (p && p->iter == iter && p->salt == salt && Accounts::same(p->password, password)) return p->hash;
        return Accounts::pbkdf2(password, salt, iter);
    };
    acc.write_through(&file_writes_);
    // Steps committed in the background run through the same journal_ that commit() uses directly,
    // which is why commit() first waits for them to settle.
    file_writes_.run_steps_with([this](const FileStep& step) { return journal_.run(step); });
    sweep_cut_writes();
    // A crash between the two writes of a creation or deletion leaves files that disagree.
    CharRepair::Report r = CharRepair(acc, char_dir_).run(now());
    if (!r.clean()) {
        engine::log_print(fmt("[perbaikan] %d entri akun dilepas, %d file karakter dipindah, %d diberi pemilik",
                              {static_cast<int64_t>(r.dropped), static_cast<int64_t>(r.moved_aside),
                               static_cast<int64_t>(r.adopted)}));
    }
    // A deletion cut short after its file went aside leaves the name in its guild, where a
    // new character of that name would take its place and rank.
    for (const std::string& name : guilds.members()) {
        // Membership is checked against the file on disk, after the repair above has moved or
        // adopted character files, so a member whose file was just moved aside leaves the guild in
        // this same start.
        if (engine::file_exists(char_path(name))) continue;
        engine::log_print(fmt("[perbaikan] %s keluar dari guild: karakternya sudah tidak ada", {LogText::clean(name)}));
        guilds.remove_char(name);
    }
    // A checked PvP hit is dealt by combat, as kind "pvp" from the attacker.
    pvp.hurt = [this](int victim, double raw, const std::string& elem, int attacker, const std::string& killer) {
        return combat.hurt(victim, raw, elem, "pvp", attacker, killer);
    };
    add_request_rows();
}

// The core goes when the process stops (or Net stops serving): nothing accepted may be lost.
ServerCore::~ServerCore() { shutdown_flush(); }

void ServerCore::sweep_cut_writes() {
    // A file's new text is written beside it and renamed over it: a kill in between leaves
    // that text behind, never read again (an account's holds a password hash). The
    // journal's own staged texts are its to finish or drop.
    int64_t swept = 0;
    for (const std::string& dir : {engine::user_path("server"), char_dir_, engine::user_path("server/accounts")})
        for (const std::string& f : engine::list_dir(dir)) {
            if (!f.ends_with(".tmp") || f.find(CommitJournal::TMP_MARK) != std::string::npos) continue;
            if (engine::remove_file(dir + "/" + f)) ++swept;
        }
    if (swept > 0) engine::log_print(fmt("[perbaikan] %d file sementara dari tulisan yang terputus dihapus", {swept}));
}

// Runs while the constructor is still initialising members, so it must not lean on any of them.
// The parent directory is made before its child.
std::string ServerCore::make_char_dir() {
    // Password hashes and player data are no business of other local users.
    engine::make_private_dir(engine::user_path("server"));
    std::string dir = engine::user_path("server/chars");
    engine::make_private_dir(dir);
    return dir;
}

// --- clocks -----------------------------------------------------------------------

int64_t ServerCore::now() const { return static_cast<int64_t>(std::floor(engine::clock().unix_seconds())); }

// Engine time cut down to whole milliseconds, so 12.34567 becomes 12.345. Intervals, token refills
// and strike windows are measured with this clock, while now() gives the wall-clock seconds
// written into records. The two must not be mixed in one subtraction.
double ServerCore::nowf() const { return std::floor(engine::clock().engine_seconds() * 1000.0) / 1000.0; }

// alpha_limit can lower the cap but not raise it: with max_players 100, a limit of 20 gives 20, a
// limit of 200 gives 100, and 0 or less switches the limit off.
int64_t ServerCore::player_cap() const {
    int64_t cap = cfg.whole("max_players");
    int64_t alpha = cfg.whole("alpha_limit");
    return alpha > 0 ? std::min(cap, alpha) : cap;
}

// --- sessions ---------------------------------------------------------------------

PlayerSession& ServerCore::session(int peer) {
    // An unknown peer gets a blank session instead of a failure. Anything written to it is lost,
    // and the next call for an unknown peer blanks the same object, so use find_session wherever
    // absence matters or a change has to last.
    if (auto* s = find_session(peer)) return *s;
    scratch_ = PlayerSession();
    return scratch_;
}

// The pointer leads into the map itself and dies when on_left erases the entry. Look the session
// up again after any call that may end it.
PlayerSession* ServerCore::find_session(int peer) {
    auto it = sessions.find(peer);
    return it == sessions.end() ? nullptr : &it->second;
}

// Without a chosen character the caller gets a throwaway state. The next such call replaces it, so
// the reference must not be kept.
Inventory& ServerCore::state(int peer) {
    if (PlayerSession* s = find_session(peer); s && s->character.state) return *s->character.state;
    // Whatever a caller did to the last blank one must not show in this one.
    scratch_state_ = SessionState::make(Json{{"name", ""}});
    return *scratch_state_;
}

// --- character files ------------------------------------------------------------------

std::string ServerCore::char_path(std::string_view name) const {
    // An empty path means the name yields no usable file stem. Callers have to test for it before
    // touching the disk, as load_char and save_text do.
    std::string stem = NameRules::char_file_stem(name);
    if (stem.empty()) return {};
    return char_dir_ + "/" + stem + ".json";
}

// Returns an empty object, not an error, when the name is unusable, so callers test empty(). The
// order matters: reading the disk first would bring back an older record while a newer one is
// still queued.
Json ServerCore::load_char(std::string_view name) const {
    std::string p = char_path(name);
    if (p.empty()) return Json::object();
    // A save still on its way to the disk is the record as it stands.
    if (std::optional<std::string> text = file_writes_.latest(p)) {
        // Queued text that does not parse to an object is ignored, and the file on disk is read
        // instead.
        std::optional<Json> rec = engine::parse_json(*text);
        if (rec && rec->is_object()) return *rec;
    }
    return engine::load_json_object(p);
}

// Someone else's record looks the same to the caller as none at all, so char_list leaves out a
// character whose file names another owner.
Json ServerCore::owned_char(std::string_view user, std::string_view name) const {
    Json rec = load_char(name);
    if (rec.empty() || engine::json_str(rec, "owner", "") != user) return Json::object();
    return rec;
}

// The name inside the record picks the file, so changing that field beforehand sends the record to
// a different path.
bool ServerCore::save_char(const Json& rec) { return save_text(engine::json_str(rec, "name", ""), engine::dump_compact(rec)); }

// Writes before returning, unlike the queued path in write_session_save. The session's kept copy
// is dropped first because it may no longer match the file; a caller that knows the new content
// puts a copy back afterwards.
bool ServerCore::save_text(std::string_view name, const std::string& text) {
    std::string p = char_path(name);
    if (p.empty()) return false;
    forget_kept(p);
    // An older save still queued must not land over this one; one that cannot be written
    // stays the newest there is, so this write fails instead.
    if (!file_writes_.settle(p) || !engine::write_atomic(p, text, engine::kModeOwnerOnly)) {
        engine::log_error("Gagal menulis " + p);
        return false;
    }
    return true;
}

// Turns a path back into a character. With a directory "d/chars", the path "d/chars/ana.json"
// gives the stem "ana", while an account file fails the prefix test and is ignored. The length
// test comes first: it demands at least one character of stem and keeps path[dir.size()] within
// bounds. The stem is then used as an online_chars key, so it finds a session only where it equals
// the lower-cased name.
void ServerCore::forget_kept(std::string_view path) {
    const std::string_view dir = char_dir_, ext = ".json";
    if (path.size() <= dir.size() + 1 + ext.size() || !path.starts_with(dir) || path[dir.size()] != '/' ||
        !path.ends_with(ext))
        return;
    const std::string stem(path.substr(dir.size() + 1, path.size() - dir.size() - 1 - ext.size()));
    // With the copy set to null, the next char_record_with reads the record again instead of
    // writing old fields over the new file.
    if (auto it = online_chars.find(stem); it != online_chars.end())
        if (PlayerSession* s = find_session(it->second)) s->disk.record = nullptr;
}

// Starts from the session's kept record, which spares a disk read on each save, and lays the
// changing parts over it: save, credits, look and time. Fields it does not set, such as owner and
// created, come through from that record. An empty result means there is no file to update, and
// callers must not write it.
Json ServerCore::char_record_with(const PlayerSession& s, const Json& save, const Json& credits) const {
    // A file gone from the folder (taken away by an operator) is not made again from memory.
    const std::string p = char_path(s.character.name);
    std::error_code ec;
    const bool kept = s.disk.record.is_object() && (file_writes_.pending(p) || std::filesystem::is_regular_file(p, ec));
    Json rec = kept ? s.disk.record : load_char(s.character.name);
    if (rec.empty()) return rec;
    rec["save"] = save;
    // Null credits mean "what the session owes at this moment". A caller that is about to change
    // the debt passes its own value, so the save and the debt land in the same text.
    rec[PendingCredits::KEY] = credits.is_null() ? PendingCredits::of(s.saves.earn_gold, s.saves.pick) : credits;
    if (s.avatar.look.is_object() && !s.avatar.look.empty()) rec["look"] = s.avatar.look;
    rec["updated"] = now();
    return rec;
}

std::optional<std::string> ServerCore::char_text_with(const PlayerSession& s, const Json& save,
                                                      const Json& credits) const {
    Json rec = char_record_with(s, save, credits);
    if (rec.empty()) return std::nullopt;
    return engine::dump_compact(rec);
}

// For a move, data is a path as well, so the kept copies at both ends are dropped.
void ServerCore::forget_kept(const FileStep& step) {
    for (const FileStep::Op& op : step.ops()) {
        forget_kept(op.path);
        if (op.move) forget_kept(op.data);
    }
}

// Runs a multi-file change on the calling thread. The kept records go before anything is written,
// so even a step that fails leaves no session relying on a copy from before it; the next save
// reads afresh.
bool ServerCore::commit(const FileStep& step) {
    // The journal takes one step at a time, and a creation on the writer's thread is one.
    file_writes_.settle_steps();
    forget_kept(step);
    // A save queued earlier must land before the step, never after it.
    for (const FileStep::Op& op : step.ops()) {
        if (!file_writes_.settle(op.path)) {
            engine::log_error("Gagal menulis " + op.path);
            return false;
        }
    }
    return journal_.run(step);
}

// Adds the current state of each peer's character to the caller's step, so a change between
// players lands in all their files together. Each text is built before the commit, and one peer
// without a session, a character or a record stops the whole change. The step may by then hold
// some of the writes, so after a false it must not be committed.
bool ServerCore::commit_chars(FileStep& step, const std::vector<int>& peers) {
    std::vector<Json> saves;
    for (int peer : peers) {
        const PlayerSession* s = find_session(peer);
        if (!s || s->character.name.empty()) return false;
        saves.push_back(state_save(peer));
        std::optional<std::string> text = char_text_with(*s, saves.back());
        if (!text) return false;
        step.write(char_path(s->character.name), std::move(*text));
    }
    if (!commit(step)) return false;
    // The sessions take the new saves only after the files hold them. saves[i] belongs to
    // peers[i], because the loop above adds exactly one for each peer or gives up.
    for (size_t i = 0; i < peers.size(); ++i) take_state_save(peers[i], std::move(saves[i]), true);
    return true;
}

bool ServerCore::flush_save(PlayerSession& s) { return write_session_save(s, true); }

void ServerCore::flush_save_soon(PlayerSession& s) { write_session_save(s, false); }

// Returns true when there was nothing to write, so a caller reads false as "data is still at
// risk". A record that comes back empty, because its file was taken away, also counts as done and
// clears the flag; otherwise it would be tried again on each pass.
bool ServerCore::write_session_save(PlayerSession& s, bool at_once) {
    if (!s.disk.dirty || s.character.name.empty()) return true;
    bool ok = true;
    if (Json rec = char_record_with(s, s.character.save); !rec.empty()) {
        std::string text = engine::dump_compact(rec);
        // The periodic writes go to the writer's thread (which keeps trying a failed one):
        // with many players the frame would otherwise wait on the disk many times a second.
        if (at_once) ok = save_text(s.character.name, text);
        else file_writes_.write(char_path(s.character.name), std::move(text));
        // The copy has to be set after save_text, which drops it through forget_kept. "save" is
        // left out because the session holds that part in character.save, and char_record_with
        // puts it back in. On the queued path ok stays true: from here on the writer owns the
        // retry.
        if (ok) {
            rec.erase("save");
            s.disk.record = std::move(rec);
        }
    }
    // A failed write stays dirty so the next pass tries again instead of losing it.
    s.disk.dirty = !ok;
    // Stamped after a failure too, so the periodic retry waits a whole save_disk_interval instead
    // of coming back on the next flush pass.
    s.disk.t = nowf();
    return ok;
}

// May run more than once, since the destructor calls it as well: a session already written is no
// longer dirty and still counts as saved. Sessions without a character are left out of both
// counts.
ServerCore::Shutdown ServerCore::shutdown_flush() {
    Shutdown out;
    for (auto& [peer, s] : sessions) {
        if (s.character.name.empty()) continue;
        keep_standing_place(s);
        if (flush_save(s)) ++out.saved;
        else ++out.failed;
    }
    // An earlier write still on the writer's thread that will not land counts as lost.
    if (!file_writes_.settle_all() && out.failed == 0) out.failed = 1;
    // Adds two booleans, giving 0, 1 or 2 books left unwritten. The sum evaluates both sides, so a
    // market failure does not keep the guild book from being tried; with || it would.
    out.books_unwritten = !market.write_if_unwritten() + !guilds.write_if_unwritten();
    return out;
}

// --- cheat log --------------------------------------------------------------------------

void ServerCore::log_cheat(int peer, std::string_view what) {
    // These stand in when the peer has no session, so an event from a link that is already gone
    // still gets its line. Values that reach the log from outside pass through LogText::clean
    // first.
    std::string user = "?", ch = "-", ip = "?";
    if (auto* s = find_session(peer)) {
        user = s->account.user;
        ch = s->character.name;
        ip = s->account.ip;
    }
    std::string line = fmt("%s  akun=%s  karakter=%s  ip=%s  %s",
                           {LogText::local_stamp(now()), LogText::clean(user), LogText::clean(ch), LogText::clean(ip),
                            LogText::clean(what)});
    engine::make_private_dir(engine::user_path("server"));
    engine::append_text(cheat_path_, line + "\n", engine::kModeOwnerOnly);
    engine::log_print("[ANTI-CURANG] " + line);
}

// Logs in every case but counts only strikes that may lead to a kick. The window slides: with 600
// seconds and 5 strikes, hits at 0, 100, 200, 300 and 400 kick on the fifth. If the fifth comes at
// 650 instead, the one at 0 has aged out and only four count.
void ServerCore::strike(int peer, std::string_view what, bool kick) {
    log_cheat(peer, what);
    PlayerSession* s = find_session(peer);
    if (!s || !kick) return;
    const double t = nowf();
    const double window = n("strike_window", 600);
    std::erase_if(s->watch.strike_t, [&](double st) { return t - st >= window; });
    s->watch.strike_t.push_back(t);
    if (static_cast<double>(s->watch.strike_t.size()) >= n("max_strikes", 5)) {
        log_cheat(peer, "DIKELUARKAN (pelanggaran berulang)");
        link_->kick(peer, "Kamu dikeluarkan dari server karena data/aksi tidak sah berulang kali.");
    }
}

// --- session end and presence -----------------------------------------------------------

void ServerCore::on_admitted(int peer) {
    // Second half of what open_session begins with issue(): the account's token is confirmed once
    // the peer is actually admitted.
    if (const PlayerSession* s = find_session(peer)) resume_tokens.confirm(s->account.user);
}

// Copies the avatar's tile into the save as [x, y, floor], with 1 for a dungeon floor, for example
// [12, 40, 1]. The session becomes dirty only if that differs from the stored place, so a player
// who stood still costs no disk write. Without a tile or a save there is nothing worth keeping and
// the old place stays.
void ServerCore::keep_standing_place(PlayerSession& s) {
    if (!s.avatar.in_world || s.avatar.tile.is_none() || !s.character.save.is_object() || s.character.save.empty())
        return;
    const Json pos = Json::array({s.avatar.tile.x, s.avatar.tile.y, on_dungeon_floor(s.avatar.tile) ? 1 : 0});
    if (s.character.save.value("pos", Json()) == pos) return;
    s.character.save["pos"] = pos;
    s.disk.dirty = true;
}

// The order matters: the place is stored before the save is queued, and trades and friends are
// told while the session still holds the name. A second call for the same peer finds no session
// and does nothing, which open_session relies on.
void ServerCore::on_left(int peer) {
    PlayerSession* s = find_session(peer);
    if (!s) return;
    keep_standing_place(*s);
    // To the writer, which keeps trying a failed write: a thousand leaving at once would
    // otherwise hold the frame for a thousand synced writes. Until it is on disk the record
    // is read from the writer, and any later write of the file waits for it.
    flush_save_soon(*s);
    trades.cancel_for(peer, fmt("Trade dibatalkan: %s keluar dari game.", {s->character.name}));
    if (!s->character.name.empty()) {
        std::string key = engine::ascii_lower(s->character.name);
        auto it = online_chars.find(key);
        // The entry is removed only if it still points at this peer. If the name has passed to
        // another link, erasing it would make that player look offline.
        if (it != online_chars.end() && it->second == peer) online_chars.erase(it);
        if (s->avatar.in_world) friend_notify(s->character.name, false);
    }
    auto u = online_users.find(s->account.user);
    if (u != online_users.end() && u->second == peer) online_users.erase(u);
    // Copied because erasing the session below destroys the string that s points to, and the log
    // line still needs it.
    std::string user = s->account.user;
    sessions.erase(peer);
    friend_index_.drop(peer);
    engine::log_print(fmt("[keluar] %s (peer %d)", {user, static_cast<int64_t>(peer)}));
}

// friend_index_ answers the reverse question, which peers list this name, so there is no walk over
// all sessions. Peers outside the world are skipped, and so is the player concerned, in case the
// name is on its own list.
void ServerCore::friend_notify(std::string_view name, bool online) {
    const std::string key = engine::ascii_lower(name);
    int player = 0;
    if (auto it = online_chars.find(key); it != online_chars.end()) player = it->second;
    const std::string text =
        fmt("Temanmu %s %s.", {std::string(name), std::string(online ? "sekarang online" : "keluar dari game")});
    for (int peer : friend_index_.listing(key)) {
        const PlayerSession* s = find_session(peer);
        if (!s || !s->avatar.in_world || peer == player) continue;
        link_->send_ch(peer, "sys", "", text, "");
        // The friends list follows at once, not at its next fetch.
        link_->send(peer, "_cl_friend", Json::array({std::string(name), online}));
    }
}

// Has to follow each change to a session's friends list. Otherwise friend_notify keeps telling the
// old listeners and misses the new ones.
void ServerCore::friends_changed(int peer) {
    if (const PlayerSession* s = find_session(peer)) friend_index_.set(peer, s->character.friends);
    else friend_index_.drop(peer);
}

// --- tick ---------------------------------------------------------------------------------

void ServerCore::tick(double) {
    // One reading of the clock serves the whole pass, so the timers below compare against the same
    // moment.
    const double t = nowf();
    file_writes_.deliver();  // creations the writer's thread finished

    if (t - status_t_ >= kStatusEvery) {
        status_t_ = t;
        const std::string path = cfg.text("status_file");
        if (!path.empty()) {
            std::error_code ec;
            auto parent = std::filesystem::path(path).parent_path();
            // A bare file name has an empty parent and is written to the working directory. If the
            // configured directory does not exist, the status is skipped quietly, not created and
            // not logged.
            if (parent.empty() || std::filesystem::is_directory(parent, ec)) {
                Json st{{"online", static_cast<int64_t>(sessions.size())},
                        {"max", player_cap()},
                        {"alpha", cfg.whole("alpha_limit") > 0},
                        {"name", cfg.text("server_name", "Tavri")},
                        {"t", now()}};
                engine::write_atomic(path, engine::dump_compact(st));
            }
        }
    }

    market.tick();
    log_held_refusals();

    // Two periods work together: the pass itself runs every kFlushEvery, and within it a dirty
    // session is queued once save_disk_interval has gone by since its last write. A save may
    // therefore wait up to one pass longer than the configured interval.
    if (t - flush_t_ >= kFlushEvery) {
        flush_t_ = t;
        guilds.write_if_unwritten();
        market.write_if_unwritten();
        const double interval = n("save_disk_interval", 10);
        for (auto& [peer, s] : sessions)
            if (s.disk.dirty && t - s.disk.t >= interval) flush_save_soon(s);
    }

    // The first tick only sets the starting point. Without it the first load line would measure
    // from the initial value of perf_t_ instead of a real period.
    if (!perf_started_) {
        perf_started_ = true;
        perf_t_ = t;
    } else if (t - perf_t_ >= n("perf_log_interval", 30)) {
        print_load_line();
    }
}

// Sources that were not connected report zeros, so the line also works without a network side. The
// period is held to at least a millisecond because the rates divide by it.
void ServerCore::print_load_line() {
    const double t = nowf();
    const double period = std::max(t - perf_t_, 0.001);
    perf_t_ = t;
    LoadCounters c = load_sources.take_net ? load_sources.take_net() : LoadCounters{};
    const double fps = load_sources.fps ? load_sources.fps() : 0.0;
    const double proc = load_sources.process_ms ? load_sources.process_ms() : 0.0;
    // glibc counts heap blocks in use and memory-mapped blocks apart, so both are added. The sum
    // is bytes divided by 1048576: 50331648 bytes show as 48 MB.
    struct mallinfo2 mi = mallinfo2();
    const double mem = static_cast<double>(mi.uordblks + mi.hblkhd) / 1048576.0;
    // Refusals counted by the network side and those counted by refuse_login go into one figure.
    // The local counter is then zeroed, so the next line covers its own period.
    const int64_t refused = c.refused + refusals_;
    refusals_ = 0;
    const auto [frame_max, frame_p99] = load_sources.frame_spread ? load_sources.frame_spread() : std::pair{0.0, 0.0};
    // Totals become rates through the period: 150 ms of movement checks over 30 seconds print as 5
    // ms per second. The average send time divides by at least one tick, so a period without ticks
    // gives no division by zero.
    engine::log_print(fmt(
        "[beban] pemain %d/%d | FPS server %d | tick kirim rata2 %.2f ms maks %.2f ms | paket/dtk %.0f | "
        "cek gerak %.0f ms/dtk | proses %.1f ms/frame | memori %.0f MB | masuk/dtk %.0f | ditolak %d | serangan %d | "
        "frame maks %.1f ms p99 %.1f ms | info dibuang %d",
        {static_cast<int64_t>(sessions.size()), player_cap(), static_cast<int64_t>(fps),
         c.sum_ms / static_cast<double>(std::max<int64_t>(c.ticks, 1)), c.max_ms,
         static_cast<double>(c.batches) / period, c.move_check_ms / period, proc, mem,
         static_cast<double>(c.packets_in) / period, refused, c.attacks, frame_max, frame_p99, infos_dropped_}));
    infos_dropped_ = 0;
}

// --- login ------------------------------------------------------------------------------------

bool ServerCore::take_char_op(PlayerSession& s) {
    // Token bucket shared by character creation and deletion. With the defaults, 5 operations can
    // follow each other directly; after that 6 per minute means a tenth of a token per second, so
    // the next one is due after 10 seconds. A refused try spends nothing, and its elapsed time is
    // still credited, so asking often does not delay the refill.
    const double t = nowf();
    const double burst = n("char_ops_burst", 5);
    SessionBuckets& b = s.buckets;
    b.char_tok = std::min(burst, b.char_tok + (t - b.char_t) * n("char_ops_per_min", 6) / 60.0);
    b.char_t = t;
    if (b.char_tok < 1.0) return false;
    b.char_tok -= 1.0;
    return true;
}

Json ServerCore::refuse_login(const std::string& user, const std::string& ip, const std::string& msg) {
    ++refusals_;
    // The counter takes in every refusal, while the log lets a line through per pair of address
    // and message. Those held back are counted under that key and come out later as one sum
    // through log_held_refusals.
    if (refusals_log_.pass(ip + "\n" + msg, nowf()))
        engine::log_print(fmt("[login] gagal %s dari %s: %s", {LogText::clean(user), LogText::clean(ip), msg}));
    return Json{{"ok", false}, {"msg", msg}};
}

void ServerCore::log_held_refusals() {
    for (const auto& [key, count] : refusals_log_.take_due(nowf())) {
        // Undoes the key made in refuse_login: the address stands before the first line break and
        // the message after it. The message may itself hold line breaks, so the cut has to be at
        // the first one.
        const size_t cut = key.find('\n');
        engine::log_print(fmt("[login] %d login lagi dari %s ditolak dalam %d dtk terakhir: %s",
                              {count, LogText::clean(key.substr(0, cut)), static_cast<int64_t>(kRefusalLogEvery),
                               key.substr(cut + 1)}));
    }
}

std::string ServerCore::address_of(int peer) const {
    std::string ip = link_->peer_ip(peer);
    if (ip.empty()) ip.assign(1, '?');
    return ip;
}

// Keeps password hashing off the main thread. The account is read here to learn salt and iteration
// count, the worker makes the hash, and the returned function runs handle_auth, which repeats the
// full login with that hash at hand. reply is called once on each path, except when the core is
// gone by then.
void ServerCore::begin_auth(int peer, const Json& request, const std::function<void(Json)>& reply) {
    const std::string op = engine::json_str(request, "op", "");
    if (op == "register") return begin_registration(peer, request, reply);
    if (op == "resume") return reply(handle_auth(peer, request));  // a token, no password
    // Any other kind is a password login.
    const std::string user = engine::ascii_lower(engine::trim_blanks(engine::json_str(request, "user", "")));
    const Json a = acc.load_acc(user);
    const std::string ip = address_of(peer);
    // Refused whatever the password (no account, a blocked address, a locked account): no hash.
    if (a.empty() || !acc.barred(user, ip, a).ok) return reply(handle_auth(peer, request));
    auto job = std::make_shared<Prehash>();
    // A salt that does not decode is hashed as the login would hash it: as none.
    job->salt = Accounts::base64_decode(engine::json_str(a, "salt", "")).value_or(std::string());
    job->iter = engine::json_int(a, "iter", Accounts::kDefaultIterations);
    job->password = engine::json_str(request, "pass", "");
    // The core may be destroyed while the worker is busy. The weak pointer tells the returned
    // function so before it touches any member through this.
    std::weak_ptr<int> life = life_;
    link_->run_job([this, life, peer, request, reply, job]() -> std::function<void()> {
        // On the worker only `job` is touched.
        try {
            job->hash = Accounts::pbkdf2(job->password, job->salt, job->iter);
        } catch (...) {
            // An exception must not leave the worker. The empty hash travels on through acc.hasher
            // instead.
            job->hash.reset();
        }
        return [this, life, peer, request, reply, job] {
            if (life.expired()) return;  // the core is gone, and Net's wait with it
            Json r;
            // The address is asked for again because the hash took time: a "?" here is read as a
            // link that has gone, and opening a session for it would leave one that nobody ends.
            if (link_->peer_ip(peer) == "?") {
                r = Json{{"ok", false}, {"msg", "Login ditolak."}};  // left while it was hashed
            } else {
                // prehash_ is filled for this one handle_auth call and emptied right after it, so
                // no other login can meet it. The catch makes sure the wiping below is reached
                // when handle_auth throws a standard exception.
                prehash_ = std::move(*job);
                try {
                    r = handle_auth(peer, request);
                } catch (const std::exception& e) {
                    engine::log_error(std::string("[server] handle_auth: ") + e.what());
                    r = Json{{"ok", false}, {"msg", "Login ditolak."}};
                }
                OPENSSL_cleanse(prehash_->password.data(), prehash_->password.size());
                prehash_.reset();
            }
            reply(std::move(r));
        };
    });
}

// Registration in three stages: start_registration checks the request and fills reg on this
// thread, write_registration does the slow part on the worker, and finish_registration takes the
// outcome back here. reg is shared between them, but only one stage uses it at a time.
void ServerCore::begin_registration(int peer, const Json& request, const std::function<void(Json)>& reply) {
    const std::string ip = address_of(peer);
    const std::string user = engine::ascii_lower(engine::trim_blanks(engine::json_str(request, "user", "")));
    auto reg = std::make_shared<Accounts::Registration>();
    const Accounts::Result checked = acc.start_registration(user, engine::json_str(request, "pass", ""), ip, *reg);
    if (!checked.ok) return reply(refuse_login(user, ip, checked.msg));
    std::weak_ptr<int> life = life_;
    // The hash and the synced file are made on a worker; the player is told once both are.
    link_->run_job([this, life, peer, reply, reg, user, ip]() -> std::function<void()> {
        // On the worker only `reg` and its file are touched.
        auto written = std::make_shared<Accounts::Result>();
        try {
            *written = Accounts::write_registration(*reg);
        } catch (const std::exception& e) {
            *written = {false, std::string("[login] pendaftaran gagal: ") + e.what(), Json()};
        }
        return [this, life, peer, reply, reg, user, ip, written] {
            if (life.expired()) return;
            // Called for a failed write as well, with the failure in written, so a registration
            // that was started is also ended in acc.
            const Accounts::Result r = acc.finish_registration(*reg, *written);
            if (!r.ok) return reply(refuse_login(user, ip, r.msg));
            // The account stays made; only its session is not opened for a link that is gone.
            if (link_->peer_ip(peer) == "?") return reply(Json{{"ok", false}, {"msg", "Login ditolak."}});
            Json answer;
            try {
                answer = open_session(peer, user, ip, r.acc, false);
            } catch (const std::exception& e) {
                engine::log_error(std::string("[server] handle_auth: ") + e.what());
                answer = Json{{"ok", false}, {"msg", "Login ditolak."}};
            }
            reply(std::move(answer));
        };
    });
}

// Decides how the account is proven: a new registration, a resume token or a password. The three
// paths end in one Result, so refusals are counted and logged in one place and successes open the
// session in one place. The protocol version is compared before any account is read.
Json ServerCore::handle_auth(int peer, const Json& request) {
    if (!request.is_object()) return Json{{"ok", false}, {"msg", "Data login tidak sah."}};
    if (engine::json_int(request, "v", 0) != PROTO) {
        return Json{{"ok", false}, {"msg", "Versi game berbeda dengan server. Perbarui game."}};
    }
    const std::string ip = address_of(peer);
    const std::string user = engine::ascii_lower(engine::trim_blanks(engine::json_str(request, "user", "")));
    const std::string pass = engine::json_str(request, "pass", "");
    const std::string op = engine::json_str(request, "op", "");
    const bool resume = op == "resume";

    Accounts::Result r;
    if (op == "register") {
        r = acc.register_account(user, pass, ip);
    } else if (resume) {
        if (!resume_tokens.use(engine::json_str(request, "token", ""), user, now())) {
            r = {false, "Sesi sudah berakhir. Silakan login lagi.", Json()};
        } else {
            // A token replaces the password, so acc.login and its checks do not run on this path.
            // The account is therefore read again and refused if it is gone or banned since the
            // token was given out.
            Json a = acc.load_acc(user);
            if (a.empty() || engine::json_bool(a, "banned", false)) r = {false, "Akun tidak bisa dipakai.", Json()};
            else r = {true, "", a};
        }
    } else {
        r = acc.login(user, pass, ip);
    }
    if (!r.ok) return refuse_login(user, ip, r.msg);
    return open_session(peer, user, ip, r.acc, resume);
}

// Expects an account that is already proven. The steps that can refuse, the player cap and the
// random token, come before the first change, so a refusal leaves an older session of the same
// account playing on.
Json ServerCore::open_session(int peer, const std::string& user, const std::string& ip, const Json& account,
                              bool resume) {
    auto online = online_users.find(user);
    const bool already_online = online != online_users.end();
    const int64_t cap = player_cap();
    // An account already online gets in even at 100 of 100, because its new session takes the
    // place of the old one and the count does not grow.
    if (!already_online && static_cast<int64_t>(sessions.size()) >= cap) {
        const auto count = static_cast<int64_t>(sessions.size());
        engine::log_print(fmt("[login] %s ditolak: world penuh (%d/%d)", {user, count, cap}));
        return Json{{"ok", false},
                    {"msg", fmt("World penuh (%d/%d pemain).\nCoba lagi beberapa saat lagi.", {count, cap})}};
    }

    // Drawn before anything changes, so a failing random source leaves no half session.
    auto token = ResumeTokens::draw();
    if (!token) {
        engine::log_error("[login] sumber acak gagal, login ditolak");
        return refuse_login(user, ip, "Server sedang bermasalah. Coba lagi nanti.");
    }

    if (already_online && online->second != peer) {
        // Copied because on_left erases this account's entry from online_users, after which the
        // iterator must not be used.
        const int old = online->second;
        link_->replace_session(old, "Akunmu masuk dari perangkat lain.");
        on_left(old);  // Net runs it at once too; a second call finds nothing
    }

    const double t = nowf();
    PlayerSession s;
    s.account.user = user;
    s.account.ip = ip;
    // The buckets filled here start at their burst size, with each stamp set to this moment. A
    // stamp left at its initial value would credit the time before the login as refill.
    SessionBuckets& b = s.buckets;
    b.move_tok = n("move_burst_tiles", 8);
    b.chat_tok = n("chat_burst", 5);
    b.loot_tok = n("loot_ops_per_sec", 5);
    b.char_tok = n("char_ops_burst", 5);
    b.info_tok = kInfoBurst;
    b.move_t = b.chat_t = b.loot_t = b.loot_v_t = b.char_t = b.info_t = t;
    s.account.premium_until = engine::json_int(account, "premium_until", 0);
    s.account.wh_open = Accounts::wh_open(account, Premium::wh_free_tabs());
    sessions[peer] = std::move(s);
    online_users[user] = peer;

    engine::log_print(fmt("[login] %s masuk dari %s (peer %d)%s",
                          {user, LogText::clean(ip), static_cast<int64_t>(peer),
                           std::string(resume ? " [sambung ulang]" : "")}));

    resume_tokens.issue(*token, user, now(), resume);
    return Json{{"ok", true},
                {"msg", cfg.text("motd", "")},
                {"account", Accounts::public_view(account)},
                {"chars", char_list(user)},
                {"server", cfg.text("server_name", "Server Tavri")},
                {"resume", *token}};
}

// --- procedures -------------------------------------------------------------------------------

void ServerCore::add_routes(RpcRouter& router) {
    // A refused creation or deletion answers with its notice; the list follows either way.
    auto answer_chars = [this](int peer, const std::string& msg) {
        // An empty message means success throughout the creation and deletion calls. The list is
        // sent after a refusal too, so the client's view matches the stored characters again.
        if (!msg.empty()) link_->notice(peer, msg);
        send(peer, "_cl_chars", Json::array({char_list(session(peer).account.user)}));
    };
    routes_.push_back(router.add("_srv_char_create", [this, answer_chars](const RpcCall& c) {
        const int peer = c.caller;
        const PlayerSession* s = find_session(peer);
        // Kept by value because the answer may come many frames later, when the peer number can
        // belong to a different login.
        const std::string user = s ? s->account.user : std::string();
        begin_char_create(peer, c.text("name"), c.at("look"), [this, answer_chars, peer, user](const std::string& msg) {
            // A link that went (or now carries another account) hears nothing of it.
            const PlayerSession* now_s = find_session(peer);
            if (now_s && now_s->account.user == user) answer_chars(peer, msg);
        });
    }));
    routes_.push_back(router.add("_srv_char_delete", [this, answer_chars](const RpcCall& c) {
        answer_chars(c.caller, char_delete(c.caller, c.text("name")));
    }));
    routes_.push_back(router.add("_srv_save", [this](const RpcCall& c) {
        const PlayerSession* before = find_session(c.caller);
        // Read before save() runs, since an accepted save replaces the stored one; the comparison
        // afterwards would otherwise see the new level on both sides.
        const int64_t level = before ? engine::json_int(before->character.save, "level", 1) : 1;
        const bool final = c.flag("final");
        const std::string why = save(c.caller, c.at("save"), final, c.whole("rev"));
        if (why.empty()) {
            // The others in the world see the new level at once.
            if (engine::json_int(session(c.caller).character.save, "level", 1) != level)
                link_->republish(c.caller, public_info(c.caller));
        } else if (why != "skip") {
            // Three outcomes of save() meet here: an empty string is accepted, "skip" is dropped
            // without a word, and any other reason sends the client back to the server's copy with
            // its revision. The session is looked up afresh after save() instead of reusing the
            // earlier pointer.
            const PlayerSession* s = find_session(c.caller);
            send(c.caller, "_cl_force_save",
                 Json::array({fmt("Server menolak data karaktermu (%s). Data dikembalikan ke simpanan terakhir yang sah.",
                                  {why}),
                              s ? s->character.save : Json::object(), s ? s->saves.rev : 0}));
        }
        // A leaving player waits for this before the line closes.
        if (final) send(c.caller, "_cl_saved", Json::array({why.empty()}));
    }));
    routes_.push_back(router.add("_srv_request", [this](const RpcCall& c) {
        Json r = request(c.caller, c.text("kind"), c.at("args"));
        // ok and msg are taken out before r is moved into the reply as its last element.
        const bool ok = engine::json_bool(r, "ok", false);
        const std::string msg = engine::json_str(r, "msg", "");
        send(c.caller, "_cl_reply", Json::array({c.whole("req"), ok, msg, std::move(r)}));
    }));
    routes_.push_back(router.add("_srv_play", [this](const RpcCall& c) {
        PlayerSession* s = find_session(c.caller);
        if (s && s->avatar.in_world) return;
        // Both answers carry five values in the same order, so the client can read the first and
        // know which of the others are filled.
        Json r = play(c.caller, c.text("name"));
        if (r.contains("err"))
            send(c.caller, "_cl_play", Json::array({false, r["err"], Json::object(), Json::object(), 0}));
        else
            send(c.caller, "_cl_play", Json::array({true, "", r["char"], r["save"], session(c.caller).saves.rev}));
    }));
}

// --- the relays' questions ------------------------------------------------------------------------

Json ServerCore::enter_world(int peer) {
    // Clears the tile and the last correction, so nothing of an earlier stay in the world is held
    // against the first move. Null means there is no chosen character and nobody enters.
    PlayerSession* s = find_session(peer);
    if (!s || s->character.name.empty()) return nullptr;
    s->avatar.in_world = true;
    s->avatar.tile = NO_TILE;
    s->watch.corr_t.reset();
    return public_info(peer);
}

Tile ServerCore::arrival(int peer) { return ActionChecks::saved_tile(find_session(peer)); }

// Friends and guild members who are in the world, without the peer itself. Someone can be both, so
// the list is sorted and duplicates are removed: 7, 3, 7 becomes 3, 7.
std::vector<int> ServerCore::companions(int peer) {
    std::vector<int> out;
    PlayerSession* s = find_session(peer);
    if (!s) return out;
    const auto in_world = [this](int p) {
        const PlayerSession* o = find_session(p);
        return o && o->avatar.in_world;
    };
    for (const std::string& name : s->character.friends)
        if (const int p = online_char(name); p != 0 && p != peer && in_world(p)) out.push_back(p);
    if (const auto guild = guild_audience(peer))
        for (int p : guild->peers)
            if (p != peer && in_world(p)) out.push_back(p);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

void ServerCore::entered(int peer) {
    if (PlayerSession* s = find_session(peer)) friend_notify(s->character.name, true);
    guilds.entered(peer);
}

void ServerCore::moved(int peer, Tile tile) {
    PlayerSession* s = find_session(peer);
    if (!s) return;
    s->avatar.tile = tile;
    trades.on_moved(peer);
}

// No value means there is no known tile to put the player back on. Otherwise the moment is noted
// in corr_t, which enter_world clears.
std::optional<Tile> ServerCore::correction(int peer) {
    PlayerSession* s = find_session(peer);
    if (!s || s->avatar.tile.is_none()) return std::nullopt;
    s->watch.corr_t = nowf();
    return s->avatar.tile;
}

// Trims and lower-cases the name to match the map's keys. 0 stands for offline, so callers compare
// with 0 before using the result as a peer.
int ServerCore::online_char(std::string_view name) const {
    auto it = online_chars.find(engine::ascii_lower(engine::trim_blanks(name)));
    return it == online_chars.end() ? 0 : it->second;
}

// The guild's member keys are names, of which only those online become peers. The asking peer is
// among them if the guild lists it, so a caller that does not want it filters it out, as
// companions does.
std::optional<ServerHandler::GuildAudience> ServerCore::guild_audience(int peer) {
    PlayerSession* s = find_session(peer);
    if (!s || s->character.name.empty()) return std::nullopt;
    const Json g = guilds.guild_of(s->character.name);
    if (g.empty()) return std::nullopt;
    GuildAudience out{s->character.name, {}};
    const Json& members = engine::json_object(g, "members");
    for (auto it = members.begin(); it != members.end(); ++it)
        if (const int p = online_char(it.key())) out.peers.push_back(p);
    return out;
}

namespace {

std::optional<std::array<double, 4>> vitals_in(const PlayerSession& s) {
    // A session without cs gives an empty value, not four zeros, so the caller can tell "not
    // known" from "no health left".
    if (!s.cs) return std::nullopt;
    return std::array<double, 4>{s.cs->hp, s.cs->mp, s.cs->hp_max, s.cs->mp_max};
}

}  // namespace

std::optional<std::array<double, 4>> ServerCore::vitals(int peer) const {
    auto it = sessions.find(peer);
    if (it == sessions.end()) return std::nullopt;
    return vitals_in(it->second);
}

// Needs peers in ascending order and out at least as long as peers. The walk does not go back:
// with sessions 2, 5 and 9 and peers 2, 3 and 9, it matches 2, stops at 5 for 3 and leaves it
// empty, then matches 9. A smaller number after a larger one could be reported empty although its
// session exists.
void ServerCore::vitals_of(std::span<const int> peers, std::span<std::optional<std::array<double, 4>>> out) const {
    // One walk beside the sessions: thousands of searches down the tree, each far out of
    // the cache, cost a tick milliseconds.
    auto it = sessions.begin();
    for (size_t i = 0; i < peers.size(); ++i) {
        while (it != sessions.end() && it->first < peers[i]) ++it;
        out[i] = it != sessions.end() && it->first == peers[i] ? vitals_in(it->second) : std::nullopt;
    }
}

// --- characters ----------------------------------------------------------------------------------

bool ServerCore::valid_char_name(std::string_view name) { return NameRules::valid_char_name(name); }

// Copies known keys one by one, so anything else the client sends falls away. Keys that are absent
// or of the wrong type stay absent, which lets apply_info change single fields and lets creation
// apply its own defaults.
Json ServerCore::clean_look(const Json& look) {
    static const char* ints[] = {"body", "face", "hair", "body_pack", "face_pack", "hair_pack"};
    static const char* colours[] = {"skin", "hair_color", "body_color", "body_color2", "helm_color", "eye_color"};
    Json out = Json::object();
    if (!look.is_object()) return out;
    for (const char* k : ints) {
        auto it = look.find(k);
        if (it == look.end() || !it->is_number()) continue;
        // Out-of-range numbers are pulled to the edge, not refused: -3 becomes 0 and 12000 becomes
        // 9999.
        out[k] = std::clamp<int64_t>(engine::to_int(*it, 0), 0, 9999);
    }
    for (const char* k : colours) {
        auto it = look.find(k);
        if (it == look.end() || !it->is_string()) continue;
        const std::string& v = it->get_ref<const std::string&>();
        if (is_hex6(v)) out[k] = v.substr(0, 6);
    }
    if (auto it = look.find("gender"); it != look.end()) {
        // Once the key is present it yields a usable value: anything other than the string
        // "female", even a number, becomes "male".
        out["gender"] = (it->is_string() && it->get<std::string>() == "female") ? "female" : "male";
    }
    if (auto it = look.find("vocation"); it != look.end() && it->is_string()) {
        // A vocation outside the known ids is left out, so character creation falls back to
        // "warrior".
        const auto ids = VocationData::vocation_ids();
        if (std::find(ids.begin(), ids.end(), it->get<std::string>()) != ids.end()) out["vocation"] = *it;
    }
    if (auto it = look.find("skin_id"); it != look.end() && it->is_string()) {
        out["skin_id"] = engine::utf8_prefix(it->get_ref<const std::string&>(), 40);
    }
    return out;
}

Json ServerCore::summary(const Json& rec) {
    Json s = Json::object();
    s["name"] = engine::json_str(rec, "name", "");
    s["level"] = engine::json_int(engine::json_object(rec, "save"), "level", 1);
    s["vocation"] = engine::json_str(rec, "vocation", "warrior");
    s["gender"] = engine::json_str(rec, "gender", "male");
    const Json& look = engine::json_object(rec, "look");
    // The look is laid under the fields set above, so a "name" or "level" inside it cannot replace
    // the record's own.
    for (auto it = look.begin(); it != look.end(); ++it)
        if (!s.contains(it.key())) s[it.key()] = it.value();
    return s;
}

// Entries whose file is unreadable, gone or owned by someone else are left out, so the list can be
// shorter than the account's "chars" array. The creation limit counts that array, not this list.
Json ServerCore::char_list(std::string_view user) {
    Json out = Json::array();
    Json a = acc.load_acc(user);
    for (const auto& name : engine::json_array(a, "chars")) {
        if (!name.is_string()) continue;
        Json rec = owned_char(user, name.get<std::string>());
        if (!rec.empty()) out.push_back(summary(rec));
    }
    return out;
}

// Waits for the result by asking for no background work, so the callback runs before
// begin_char_create returns. That is what allows it to write into the local msg by reference.
std::string ServerCore::char_create(int peer, std::string_view raw_name, const Json& look) {
    std::string msg;
    begin_char_create(peer, raw_name, look, [&msg](std::string m) { msg = std::move(m); }, false);
    return msg;
}

// Creates the record and adds it to the account in one step. answer receives an empty string on
// success, either before this returns or, in the background case, later when the writer's result
// is delivered; callers must be ready for both.
void ServerCore::begin_char_create(int peer, std::string_view raw_name, const Json& look,
                                   std::function<void(std::string)> answer, bool in_background) {
    PlayerSession* s = find_session(peer);
    if (!s) return answer("Belum masuk.");
    const std::string name = engine::trim_blanks(raw_name);
    if (!valid_char_name(name)) return answer("Nama karakter 3-16 huruf/angka (boleh spasi tunggal).");
    Json a = acc.load_acc(s->account.user);
    if (a.empty()) return answer("Belum masuk.");
    const int64_t limit = static_cast<int64_t>(n("max_chars_per_account", 5));
    if (static_cast<int64_t>(engine::json_array(a, "chars").size()) >= limit) {
        return answer(fmt("Maksimal %d karakter per akun.", {limit}));
    }
    const std::string path = char_path(name);
    // A creation still on its way to the disk holds its name as a file would.
    if (file_writes_.pending(path) || engine::file_exists(path))
        return answer(fmt("Nama karakter \"%s\" sudah dipakai pemain lain.", {name}));
    // Asked after the cheaper refusals, so a mistyped or taken name costs the player no token.
    if (!take_char_op(*s)) return answer(kTooFast);

    const Json clean = clean_look(look);
    const std::string vocation = engine::json_str(clean, "vocation", "warrior");
    const std::string gender = engine::json_str(clean, "gender", "male");
    Json extra = Json::object();
    for (const char* k : {"eye_color", "body_color", "helm_color"}) extra[k] = engine::json_str(clean, k, "");
    // The vocation's default pieces, with only palette colours kept from the choices.
    Json stored = Outfit::default_data(gender, vocation, engine::json_str(clean, "skin", ""),
                                       engine::json_str(clean, "hair_color", ""), extra);

    // The first save comes from building a level 1 state and writing it out, so it has the same
    // shape as later saves.
    const Json save = SessionState::make(Json{{"name", name}, {"vocation", vocation}, {"gender", gender}, {"level", 1}})->to_dict();

    Json rec{{"name", name}, {"owner", s->account.user}, {"created", now()}, {"vocation", vocation},
             {"gender", gender}, {"look", stored}, {"save", save}};
    if (!a["chars"].is_array()) a["chars"] = Json::array();
    a["chars"].push_back(name);
    // The file and the account's entry come together or not at all.
    FileStep step("char.create");
    step.write(path, engine::dump_compact(rec));
    step.write(acc.path_of(s->account.user), Accounts::file_text(a));
    // Whatever a character of this name deleted before these files kept track of it left in
    // the market, a guild or rented land is not the new one's: it goes aside beside the file.
    CharAside left(*this, market, guilds, name);
    left.take(step);
    const std::string user = s->account.user;
    // The background path is open only when nothing was taken from the market, guild or land.
    // Otherwise a failure needs left.undo(), and left is a local object that would be gone by the
    // time the writer answers.
    if (in_background && left.taken().empty()) {
        // Its syncs on the writer's thread: the player hears of it once the files hold it.
        forget_kept(step);
        std::weak_ptr<int> life = life_;
        file_writes_.commit(std::move(step), [this, life, user, name, answer = std::move(answer)](bool ok) {
            if (life.expired()) return;
            if (ok) engine::log_print(fmt("[karakter] %s membuat %s", {user, name}));
            answer(ok ? std::string() : std::string(kSaveFailed));
        });
        return;
    }
    if (!left.taken().empty())
        step.write(DeletedChars::free_aside_path(path, ".orphan_", now()), engine::dump_compact(left.taken()));
    // The step either holds for the record, the account and what was set aside, or for none of
    // them. On failure undo() puts back what take() had already removed in memory.
    if (!commit(step)) {
        left.undo();
        return answer(kSaveFailed);
    }
    left.done();
    if (!left.taken().empty())
        engine::log_print(fmt("[perbaikan] %s: pesanan pasar, tempat guild atau lahan nama lama disisihkan",
                              {LogText::clean(name)}));
    engine::log_print(fmt("[karakter] %s membuat %s", {user, name}));
    answer("");
}

// Moves the file aside instead of erasing it, so the character can be brought back. The online
// check comes before any change, because a session still playing it would go on writing to the
// file.
std::string ServerCore::char_delete(int peer, std::string_view name) {
    PlayerSession* s = find_session(peer);
    Json a = s ? acc.load_acc(s->account.user) : Json::object();
    if (a.empty() || !contains_exact(engine::json_array(a, "chars"), name)) return "Karakter tidak ditemukan.";
    if (online_chars.count(engine::ascii_lower(name))) return "Karakter sedang dimainkan.";
    if (!take_char_op(*s)) return kTooFast;

    Json& chars = a["chars"];
    for (size_t i = 0; i < chars.size(); ++i) {
        if (chars[i].is_string() && chars[i].get<std::string>() == name) {
            // Leaves the loop straight after the erase, since the indices have shifted. One entry
            // is removed even if the name is listed twice.
            chars.erase(i);
            break;
        }
    }
    // The account's entry, the file (moved aside) and what the name holds in the market, a
    // guild and rented land all go in one step. A file of another account under that name
    // (left by an old crash) only loses this stale entry.
    const std::string path = char_path(name);
    if (!file_writes_.settle(path)) return kSaveFailed;  // the file is read and moved aside below
    const std::optional<Json> rec = engine::load_json_file(path);
    // A record that cannot be read is not counted as foreign, so its file is still moved aside and
    // not left holding the name.
    const bool foreign = rec && rec->is_object() && engine::json_str(*rec, "owner", "") != s->account.user;
    FileStep step("char.delete");
    step.write(acc.path_of(s->account.user), Accounts::file_text(a));
    CharAside held(*this, market, guilds, std::string(name));
    std::string aside;
    if (!foreign && engine::file_exists(path)) {
        // Never overwrite an earlier copy deleted in the same second.
        aside = DeletedChars::free_aside_path(path, ".deleted_", now());
        held.take(step);
        // The move is put into the step before the write to the same target, so the copy that
        // carries the held things replaces the moved text. In the other order the plain file would
        // land on top of it.
        step.move(path, aside);
        if (!held.taken().empty()) {
            if (rec && rec->is_object()) {
                Json copy = *rec;
                copy[CharAside::KEY] = held.taken();
                step.write(aside, engine::dump_compact(copy));
            } else {
                // An unreadable record keeps its text; what it held lies beside it.
                step.write(aside + "." + CharAside::KEY, engine::dump_compact(held.taken()));
            }
        }
    }
    if (!commit(step)) {
        held.undo();
        return kSaveFailed;
    }
    held.done();
    // Registered only after the commit, by file name without its directory, so the count of kept
    // copies does not include one that was not made.
    if (!aside.empty()) deleted_.added(s->account.user, std::filesystem::path(aside).filename().string());
    engine::log_print(fmt("[karakter] %s menghapus %s", {s->account.user, std::string(name)}));
    return "";
}

// Every refusal comes before the session takes on the new character, so after an "err" the player
// still has the one chosen earlier. The steps before that point can write to disk: the pending
// save, things given back to a restored character, and credits owed.
Json ServerCore::play(int peer, std::string_view name) {
    PlayerSession* s = find_session(peer);
    Json a = s ? acc.load_acc(s->account.user) : Json::object();
    if (a.empty() || !contains_exact(engine::json_array(a, "chars"), name)) {
        return Json{{"err", "Karakter tidak ditemukan di akunmu."}};
    }
    const std::string key = engine::ascii_lower(name);
    // The same peer may choose its own character again; only a different link holding the name is
    // refused.
    if (auto it = online_chars.find(key); it != online_chars.end() && it->second != peer) {
        return Json{{"err", "Karakter sedang online."}};
    }
    // An accepted save not yet on disk goes out before any record is read back.
    if (!flush_save(*s)) return Json{{"err", std::string(kSaveFailed)}};
    Json rec = load_char(name);
    if (rec.empty()) return Json{{"err", "Data karakter rusak. Hubungi admin."}};
    if (engine::json_str(rec, "owner", "") != s->account.user) return Json{{"err", "Karakter tidak ditemukan di akunmu."}};
    // Runs before the credits are paid, because it rewrites the record from rec, and both steps
    // leave rec holding what is then on disk.
    if (rec.contains(CharAside::KEY) && !restore_aside(rec)) return Json{{"err", std::string(kSaveFailed)}};
    if (!PendingCredits::pay_owed(*this, rec)) return Json{{"err", std::string(kSaveFailed)}};

    // Switching characters frees the old name.
    if (!s->character.name.empty() && engine::ascii_lower(s->character.name) != key) {
        // The old name is freed only if it still points at this peer, for the same reason as in
        // on_left.
        auto old = online_chars.find(engine::ascii_lower(s->character.name));
        if (old != online_chars.end() && old->second == peer) online_chars.erase(old);
    }

    // The spelling stored in the record becomes the session's name, not the one the client sent.
    s->character.name = engine::json_str(rec, "name", std::string(name));
    s->character.friends.clear();
    for (const auto& f : engine::json_array(rec, "friends"))
        if (f.is_string()) s->character.friends.push_back(f.get<std::string>());
    friends_changed(peer);
    s->character.save = engine::json_object(rec, "save");
    s->saves.accepted_t = nowf();
    s->disk.dirty = false;
    s->avatar.look = engine::json_object(rec, "look");
    s->character.vocation = engine::json_str(rec, "vocation", "warrior");
    // The allowance for gains starts counting now, at the rates in force, so time spent before
    // choosing the character is not credited to it.
    s->saves.allowance.start(s->saves.accepted_t, val.rates());
    ++s->saves.rev;  // a save still on its way from the character played before is not for this one
    s->pvp.on = engine::json_bool(s->character.save, "pvp", false);
    s->pvp.since = engine::json_int(s->character.save, "pvp_since", 0);
    // A fresh state per chosen character: nothing of the one played before stays in it.
    SessionCharacter& c = s->character;
    c.state = SessionState::make(Json{{"name", c.name}, {"vocation", c.vocation}}, c.save);
    s->character.q_claimed = ClaimedQuests::read(rec);
    // What did not fit in the bag is still owed.
    PendingCredits::read(rec, s->saves.earn_gold, s->saves.pick);
    s->avatar.in_world = false;
    s->cs.reset();

    // Both read the character state made above, so they have to come after c.state is set.
    update_cap(*s);
    combat.refresh_stats(*s, false);
    online_chars[key] = peer;
    // Built before "save" is erased from rec, because summary() reads the level from inside it.
    // The rest of the record then becomes the session's kept copy.
    Json out{{"char", summary(rec)}, {"save", s->character.save}};
    rec.erase("save");
    s->disk.record = std::move(rec);
    return out;
}

// A deleted copy brought back: what its name held when it was deleted comes back with it.
bool ServerCore::restore_aside(Json& rec) {
    const std::string name = engine::json_str(rec, "name", "");
    CharAside held(*this, market, guilds, name);
    FileStep step("char.restore");
    // Giving the things back and removing the key from the file are one step. If the key stayed
    // behind, the next play would hand everything out a second time.
    held.give(rec[CharAside::KEY], step);
    Json back = rec;
    back.erase(CharAside::KEY);
    step.write(char_path(name), engine::dump_compact(back));
    if (!commit(step)) {
        held.undo();
        return false;
    }
    held.done();
    // The caller's record changes only after the commit, so a failed try can be repeated from the
    // same data.
    rec = std::move(back);
    engine::log_print(fmt("[karakter] %s kembali: pesanan pasar, tempat guild dan lahannya dikembalikan",
                          {LogText::clean(name)}));
    return true;
}

// Sets the upper bound for a raw PvP hit from the current equipment. With attack power 100, weapon
// maximum 40 and multiplier 0.7: 100 * 2.3 + 40 = 270, times 0.7 is 189, times 1.5 is 283.5, plus
// 60 gives 343.5. Without a world the multiplier is 0.7. The result is stored, so it has to be
// computed again when attack power, weapon or range change.
void ServerCore::update_cap(PlayerSession& s) {
    if (!s.character.state) return;
    const Inventory& inv = *s.character.state;
    const double wmax = Combat::weapon_max(inv);
    const double mult = world ? world->pvp_num("pvp_damage_mult", 0.7) : 0.7;
    s.pvp.raw_cap = (static_cast<double>(inv.attack_power()) * 1.15 * 2.0 + wmax) * mult * 1.5 + 60.0;
    s.pvp.range = inv.attack_range();
}

// Works for any peer: one without a session reads the blank one and appears as "?", level 1,
// "warrior". The look is copied first, so the server's own name, level, vocation, PvP flag and
// guild overwrite equal keys in it.
Json ServerCore::public_info(int peer) {
    PlayerSession& s = session(peer);
    Json info = s.avatar.look.is_object() ? s.avatar.look : Json::object();
    info["name"] = s.character.name.empty() ? std::string("?") : s.character.name;
    info["level"] = engine::json_int(s.character.save, "level", 1);
    info["vocation"] = s.character.vocation.empty() ? std::string("warrior") : s.character.vocation;
    info["pvp"] = s.pvp.on;
    info["guild"] = s.character.name.empty() ? std::string() : guilds.guild_name_of(s.character.name);
    return info;
}

// Takes a client's new look and PvP wish and returns what the others should see. Null means the
// update was dropped for coming too fast, and is different from a refused PvP change, which still
// returns the current info.
Json ServerCore::apply_info(int peer, const Json& info) {
    PlayerSession* s = find_session(peer);
    if (!s) return public_info(peer);
    const double t = nowf();
    s->buckets.info_tok = std::min(kInfoBurst, s->buckets.info_tok + (t - s->buckets.info_t) * kInfoPerSec);
    s->buckets.info_t = t;
    if (s->buckets.info_tok < 1.0) {
        ++s->buckets.info_dropped;
        ++infos_dropped_;
        return nullptr;  // dropped: nobody hears of it
    }
    s->buckets.info_tok -= 1.0;
    Json clean = clean_look(info);
    // The vocation is part of the character and is not changed through a look update; without this
    // line the client's value would land in the stored look.
    clean.erase("vocation");
    if (!s->avatar.look.is_object()) s->avatar.look = Json::object();
    bool changed = false;
    for (auto it = clean.begin(); it != clean.end(); ++it) {
        // A key that is new to the look is created as null here, differs from the incoming value
        // and so counts as a change. Sending the same look again leaves the session's dirty flag
        // alone.
        Json& v = s->avatar.look[it.key()];
        changed = changed || v != it.value();
        v = it.value();
    }

    // An update that says nothing about PvP keeps the current setting, because the present value
    // is the default.
    const bool wanted = engine::json_bool(info, "pvp", s->pvp.on);
    if (wanted && !s->pvp.on) {
        s->pvp.on = true;
        s->pvp.since = now();
        // The client's word is not enough: the arena mark also needs a world and a last known tile
        // inside the arena. It matters later, since it waives the minimum time for switching off.
        s->pvp.arena = world && engine::json_bool(info, "arena", false) && world->in_arena(s->avatar.tile);
    } else if (!wanted && s->pvp.on) {
        const double min_on = s->pvp.arena ? 0.0 : (world ? world->pvp_num("min_on_time", 900) : 900.0);
        const double timeout = world ? world->pvp_num("combat_timeout", 15) : 15.0;
        const int64_t t = now();
        // With the fallback values, PvP switched on at second 1000 cannot go off at 1500 but can
        // at 1900, provided the last combat is at least 15 seconds back. In the arena only the
        // combat wait applies. On refusal the client is told that PvP is still on, so its switch
        // does not show a state the server does not hold.
        if (static_cast<double>(t - s->pvp.since) < min_on || static_cast<double>(t - s->pvp.last_combat) < timeout) {
            link_->send_pvp_state(peer, true, s->pvp.since);
        } else {
            s->pvp.on = false;
            s->pvp.arena = false;
        }
    }

    // On disk with the session's next save, like everything else of it.
    if (changed && !s->character.name.empty()) s->disk.dirty = true;
    return public_info(peer);
}

}  // namespace tavri
