#pragma once
// What a rule part of the server may reach around it.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/json.hpp"

namespace tavri {

class FileStep;
class Inventory;
class ServerLink;
class ServerWorld;
struct PlayerSession;

// The narrow view of the server a rule part works through: looking up a player's session
// and character state, the clocks and settings, the transport for replies and pushes,
// the character files and the all-or-nothing file steps, and the cheat log. The server
// core provides it; a test can put a small fake in its place.
class RuleContext {
public:
    using Json = engine::Json;
    // What a step whose files could not be written answers.
    static constexpr const char* kSaveFailed = "Gagal menyimpan data. Coba lagi nanti.";

    virtual ~RuleContext() = default;

    // --- sessions ---------------------------------------------------------------
    virtual PlayerSession* find_session(int peer) = 0;
    // The peer's session, or a blank scratch record when it has none.
    virtual PlayerSession& session(int peer) = 0;
    // The peer whose character has this name (any case), 0 when none is online.
    virtual int online_char(std::string_view name) const = 0;
    // The peer's character state; a blank scratch state when it has no character chosen.
    virtual Inventory& state(int peer) = 0;
    // Every session by peer.
    virtual std::map<int, PlayerSession>& all_sessions() = 0;
    // The world the server runs; null when it runs none.
    virtual ServerWorld* server_world() = 0;

    // --- clocks and settings -----------------------------------------------------
    virtual int64_t now() const = 0;   // unix seconds
    virtual double nowf() const = 0;   // engine seconds
    virtual double n(std::string_view key, double def) const = 0;
    // A whole-number setting, its shipped default when unset.
    virtual int64_t whole(std::string_view key) const = 0;

    // --- the transport -------------------------------------------------------------
    virtual ServerLink& link() = 0;

    // --- files ---------------------------------------------------------------------
    virtual const std::string& char_dir() const = 0;
    // Empty when the name breaks the character name rule.
    virtual std::string char_path(std::string_view name) const = 0;
    // Empty when there is no such character.
    virtual Json load_char(std::string_view name) const = 0;
    virtual bool save_char(const Json& rec) = 0;
    // The session's character record as it would be with `save` (and its look); empty
    // when it has no file.
    virtual Json char_record_with(const PlayerSession& s, const Json& save, const Json& credits) const = 0;
    // The same as the text written; none when it has no file.
    virtual std::optional<std::string> char_text_with(const PlayerSession& s, const Json& save,
                                                      const Json& credits) const = 0;
    // A step over several files: all of them or none, also across a crash. False when a
    // write failed: nothing changed.
    virtual bool commit(const FileStep& step) = 0;
    // The same, with the characters of `peers` (their states as the step changed them).
    virtual bool commit_chars(FileStep& step, const std::vector<int>& peers) = 0;

    // --- the cheat log ---------------------------------------------------------------
    virtual void log_cheat(int peer, std::string_view what) = 0;
    // A cheat line that, with `kick`, also counts a strike: enough strikes in a while and
    // the player is kicked.
    virtual void strike(int peer, std::string_view what, bool kick = true) = 0;
};

}  // namespace tavri
