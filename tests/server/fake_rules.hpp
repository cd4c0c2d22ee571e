/*
 * Implements RuleContext on plain maps and fields, so that a rule part can run without files, a
 * network or a moving clock. A test fills the sessions, records and settings, runs the rule, then
 * reads back what it sent over the link, which file steps it tried and which cheats it reported.
 * File steps are only noted down, never carried out, and one flag decides whether they succeed.
 * Peers without a session get throwaway objects, so a rule can still take a reference.
 */
#pragma once
// A rule part's surroundings without a server core: sessions the test makes, a recording
// link, clocks the test sets, character records in memory and file steps that are
// recorded and fail on demand.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/ascii_text.hpp"
#include "server/file_step.hpp"
#include "server/player_session.hpp"
#include "server/rule_context.hpp"
#include "server/session_state.hpp"
#include "server_fixture.hpp"

namespace tavri::test {

struct FakeRules : RuleContext {
    // One entry per attempt, failed ones included. The peers stay empty when the step came through
    // commit() and not commit_chars().
    struct Commit {
        std::string step;
        std::vector<int> peers;  // the characters written with it
        std::vector<std::string> files;  // the files the step itself writes
    };

    FakeLink wire;
    // A std::map leaves its elements in place when others are added, so a reference from playing()
    // stays good while more players join.
    std::map<int, PlayerSession> sessions;
    // A test that fills this directly must use lower-case keys, because load_char lowers the name
    // before it looks.
    std::map<std::string, Json> chars;  // lower-case name -> record
    std::map<std::string, double, std::less<>> settings;
    std::vector<Commit> commits;
    std::vector<std::pair<int, std::string>> cheats;
    bool fail_commits = false;
    int64_t unix_now = 1'700'000'000;
    double engine_now = 100;

    // A player in the world with its character chosen, standing at `tile`.
    PlayerSession& playing(int peer, const std::string& name, Tile tile) {
        // Calling this again for the same peer reuses its session and overwrites just the fields
        // set below.
        PlayerSession& s = sessions[peer];
        // The account is named after the character, so "Rana" belongs to user "rana". No record is
        // put in `chars`, so load_char finds none until a test adds one.
        s.account.user = engine::ascii_lower(name);
        s.character.name = name;
        s.character.state = SessionState::make(Json{{"name", name}});
        s.avatar.in_world = true;
        s.avatar.tile = tile;
        return s;
    }

    PlayerSession* find_session(int peer) override {
        auto it = sessions.find(peer);
        return it == sessions.end() ? nullptr : &it->second;
    }
    PlayerSession& session(int peer) override {
        if (PlayerSession* s = find_session(peer)) return *s;
        // Reset on each miss, so what a rule wrote for one unknown peer does not show up for the
        // next.
        scratch_ = PlayerSession();
        return scratch_;
    }
    int online_char(std::string_view name) const override {
        // Blanks around the name and letter case do not matter. With no match the result is 0, so
        // tests must not use 0 as a peer.
        const std::string key = engine::ascii_lower(engine::trim_blanks(name));
        for (const auto& [peer, s] : sessions)
            if (!s.character.name.empty() && engine::ascii_lower(s.character.name) == key) return peer;
        return 0;
    }
    Inventory& state(int peer) override {
        if (PlayerSession* s = find_session(peer); s && s->character.state) return *s->character.state;
        // Replaces the previous scratch state and destroys it, so a reference from an earlier miss
        // must not be kept across another one.
        scratch_state_ = SessionState::make(Json{{"name", ""}});
        return *scratch_state_;
    }
    std::map<int, PlayerSession>& all_sessions() override { return sessions; }
    ServerWorld* server_world() override { return nullptr; }
    int64_t now() const override { return unix_now; }
    double nowf() const override { return engine_now; }
    double n(std::string_view key, double def) const override {
        auto it = settings.find(key);
        return it == settings.end() ? def : it->second;
    }
    // A missing setting gives 0, and a fraction is cut off: 99.9 becomes 99.
    int64_t whole(std::string_view key) const override { return static_cast<int64_t>(n(key, 0)); }
    ServerLink& link() override { return wire; }
    const std::string& char_dir() const override { return dir_; }
    std::string char_path(std::string_view name) const override { return "chars/" + engine::ascii_lower(name) + ".json"; }
    Json load_char(std::string_view name) const override {
        auto it = chars.find(engine::ascii_lower(name));
        return it == chars.end() ? Json::object() : it->second;
    }
    // Does not heed fail_commits, which governs file steps only.
    bool save_char(const Json& rec) override {
        chars[engine::ascii_lower(rec.value("name", ""))] = rec;
        return true;
    }
    Json char_record_with(const PlayerSession& s, const Json& save, const Json&) const override {
        Json rec = load_char(s.character.name);
        // An empty object means there is no record, and it is passed on empty so that
        // char_text_with can answer nullopt. The change is made on a copy; the stored record stays
        // as it was.
        if (!rec.empty()) rec["save"] = save;
        return rec;
    }
    std::optional<std::string> char_text_with(const PlayerSession& s, const Json& save, const Json& credits) const override {
        Json rec = char_record_with(s, save, credits);
        if (rec.empty()) return std::nullopt;
        return rec.dump();
    }
    bool commit(const FileStep& step) override {
        // Noted before the result is known, so a test can also inspect a step that was made to
        // fail.
        commits.push_back({step.name(), {}, paths(step)});
        return !fail_commits;
    }
    bool commit_chars(FileStep& step, const std::vector<int>& peers) override {
        commits.push_back({step.name(), peers, paths(step)});
        return !fail_commits;
    }
    void log_cheat(int peer, std::string_view what) override { cheats.emplace_back(peer, std::string(what)); }
    void strike(int peer, std::string_view what, bool) override { log_cheat(peer, what); }

private:
    static std::vector<std::string> paths(const FileStep& step) {
        std::vector<std::string> out;
        // Keeps the order of the operations, so tests can compare the whole list exactly.
        for (const FileStep::Op& op : step.ops()) out.push_back(op.path);
        return out;
    }

    std::string dir_ = "chars";
    PlayerSession scratch_;
    std::unique_ptr<Inventory> scratch_state_;
};

}  // namespace tavri::test
