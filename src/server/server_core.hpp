#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/files.hpp"
#include "engine/core/json.hpp"
#include "net/server_handler.hpp"
#include "server/accounts.hpp"
#include "server/action_checks.hpp"
#include "server/background_writes.hpp"
#include "server/commit_journal.hpp"
#include "server/combat.hpp"
#include "server/deleted_chars.hpp"
#include "server/friend_index.hpp"
#include "server/guild_events.hpp"
#include "server/guilds.hpp"
#include "server/log_throttle.hpp"
#include "server/market.hpp"
#include "server/player_session.hpp"
#include "server/pvp_check.hpp"
#include "server/rankings.hpp"
#include "server/request_table.hpp"
#include "server/resume_tokens.hpp"
#include "server/rule_context.hpp"
#include "server/server_config.hpp"
#include "server/server_link.hpp"
#include "server/trades.hpp"
#include "server/validator.hpp"

namespace tavri {

class ServerWorld;

// The rule keeper of the dedicated server. It owns the player sessions and
// the maps of who is online, reads and writes the character files, answers
// logins and the character procedures, keeps the cheat log and strike count
// and runs the periodic server tick. Net hands it every rule decision; the
// other server parts reach sessions, clocks, configuration and files
// through it. Everything runs on the main loop.
class ServerCore : public ServerHandler, public RuleContext, public GuildEvents {
public:
    using Json = engine::Json;

    static constexpr int PROTO = 1;
    static constexpr double kStatusEvery = 30.0;
    static constexpr double kFlushEvery = 5.0;
    // The same refusal for the same address is written once per this many seconds.
    static constexpr double kRefusalLogEvery = 60.0;
    // Look updates a player may send: a few a second, each reaching those who see it.
    static constexpr double kInfoPerSec = 2.0, kInfoBurst = 5.0;

    // Load figures Net collects between two load lines.
    struct LoadCounters {
        int64_t ticks = 0;
        int64_t batches = 0;
        double max_ms = 0;
        double sum_ms = 0;
        double move_check_ms = 0;
        int64_t packets_in = 0;  // transport packets received
        int64_t refused = 0;     // connections turned away or dropped before logging in
        int64_t attacks = 0;     // messages refused as malformed, oversized or out of turn
    };
    // Where the load line gets figures the core does not own; unset ones read as 0.
    struct LoadSources {
        std::function<LoadCounters()> take_net;  // reads and resets Net's counters
        std::function<double()> fps;
        std::function<double()> process_ms;
        std::function<std::pair<double, double>()> frame_spread;  // longest and 99th-percentile frame, ms
    };

    ServerCore(std::unique_ptr<ServerLink> link, const Json& cfg);
    // Writes every dirty session save first.
    ~ServerCore() override;

    // --- Net's calls ----------------------------------------------------------
    Json handle_auth(int peer, const Json& request) override;
    // A password login or a registration hashes on a worker first; a resume is answered at once.
    void begin_auth(int peer, const Json& request, const std::function<void(Json)>& reply) override;
    // The client got its login answer: the token its resume used is spent.
    void on_admitted(int peer) override;
    void on_left(int peer) override;
    void add_routes(RpcRouter& router) override;
    void tick(double dt) override;

    // --- the relays' questions (ServerHandler) ------------------------------------
    Json enter_world(int peer) override;
    Tile arrival(int peer) override;
    std::vector<int> companions(int peer) override;
    void entered(int peer) override;
    std::string check_move(int peer, Tile tile) override { return checks.check_move(peer, tile); }
    void moved(int peer, Tile tile) override;
    std::optional<Tile> correction(int peer) override;
    std::string check_chat(int peer, std::string_view text) override { return checks.check_chat(peer, text); }
    bool check_node_hit(int peer, Tile cell) override { return checks.check_node_hit(peer, cell); }
    bool check_loot(int peer, Tile tile, const Json& items, const Json& current) override {
        return checks.check_loot(peer, tile, items, current);
    }
    Json check_pvp(int from, int to, std::string_view kind, const Json& data) override {
        return pvp.check(from, to, kind, data);
    }
    int online_char(std::string_view name) const override;
    std::optional<GuildAudience> guild_audience(int peer) override;
    std::optional<std::array<double, 4>> vitals(int peer) const override;
    void vitals_of(std::span<const int> peers, std::span<std::optional<std::array<double, 4>>> out) const override;
    void player_hit(int peer, int64_t mon_id, double dmg, const Json& splash) override {
        combat.player_hit(peer, mon_id, dmg, splash);
    }
    void use_skill(int peer, std::string_view sid) override { combat.use_skill(peer, sid); }
    void use_potion(int peer, int64_t item_id) override { combat.use_potion(peer, item_id); }

    // --- clocks and settings ----------------------------------------------------
    double n(std::string_view key, double def) const override { return cfg.n(key, def); }
    int64_t whole(std::string_view key) const override { return cfg.whole(key); }
    int64_t now() const override;   // unix seconds
    double nowf() const override;   // engine seconds, millisecond steps
    int64_t player_cap() const;

    // --- sessions ---------------------------------------------------------------
    // The peer's session, or a blank scratch record when it has none.
    PlayerSession& session(int peer) override;
    PlayerSession* find_session(int peer) override;
    // The peer's character state, loaded once at `play`; a blank scratch state when the
    // peer has no chosen character.
    Inventory& state(int peer) override;
    std::map<int, PlayerSession>& all_sessions() override { return sessions; }
    ServerWorld* server_world() override { return world; }
    // A server rule changed state(peer) on its own authority: the state becomes the
    // session's accepted save (the server's own values kept) under a new change number,
    // and the next client save must name that number and is measured against it.
    void state_changed(int peer);
    // The save that state(peer) stands for, the server's own values kept.
    Json state_save(int peer) const;
    // `save` becomes the session's accepted save; `on_disk`: its character file holds it.
    void take_state_save(int peer, Json save, bool on_disk);

    // --- character files ----------------------------------------------------------
    // Empty when the name breaks the character name rule.
    std::string char_path(std::string_view name) const override;
    Json load_char(std::string_view name) const override;
    // The record only when it belongs to `user`; an empty object otherwise.
    Json owned_char(std::string_view user, std::string_view name) const;
    bool save_char(const Json& rec) override;
    const std::string& char_dir() const override { return char_dir_; }
    const DeletedChars& deleted_chars() const { return deleted_; }
    // Writes a dirty session save to its character file; false when the write failed.
    bool flush_save(PlayerSession& s);
    // The same on the writer's thread: the file holds it a moment later, load_char at once.
    void flush_save_soon(PlayerSession& s);
    // Puts the tile the server last let the player stand on into the session's save, so a
    // player who leaves or is stopped comes back there and not where the last save was taken.
    void keep_standing_place(PlayerSession& s);
    // The session's character record as it would be with `save` and `credits` (the
    // session's own when null) and the session's look, which is written with its saves;
    // empty when it has no file.
    Json char_record_with(const PlayerSession& s, const Json& save, const Json& credits = nullptr) const override;
    // The same as the text written; none when it has no file.
    std::optional<std::string> char_text_with(const PlayerSession& s, const Json& save,
                                              const Json& credits = nullptr) const override;
    // A step that changes several files: all of them or none, also across a crash at any
    // instant. Saves still queued for those files are written first. False when a write
    // failed: nothing changed, and the step must fail and say so.
    bool commit(const FileStep& step) override;
    // The same, with the characters of `peers` (their states as the step changed them)
    // written too; on success their sessions take those saves.
    bool commit_chars(FileStep& step, const std::vector<int>& peers) override;
    const CommitJournal& journal() const { return journal_; }
    // Flushes every dirty session, for a stopping process: how many characters in play
    // are on disk now and how many could not be written.
    struct Shutdown {
        int saved = 0, failed = 0;
        int books_unwritten = 0;  // the market's or the guilds' file, still not written
        bool ok() const { return failed == 0 && books_unwritten == 0; }
    };
    Shutdown shutdown_flush();

    // --- cheat log -----------------------------------------------------------------
    void log_cheat(int peer, std::string_view what) override;
    void strike(int peer, std::string_view what, bool kick = true) override;
    const std::string& cheat_log_path() const { return cheat_path_; }

    // --- presence --------------------------------------------------------------------
    void friend_notify(std::string_view name, bool online);
    // The session's friend list changed: the presence notices follow it.
    void friends_changed(int peer);

    // --- characters --------------------------------------------------------------------
    Json char_list(std::string_view user);
    static Json summary(const Json& rec);
    // A creation written before it returns: "" made, else the refusal.
    std::string char_create(int peer, std::string_view name, const Json& look);
    // The same, its files synced on the writer's thread when `in_background`: `answer` gets
    // "" or the refusal once the files hold it (or at once when refused), on the main loop.
    // The name is held meanwhile.
    void begin_char_create(int peer, std::string_view name, const Json& look, std::function<void(std::string)> answer,
                           bool in_background = true);
    std::string char_delete(int peer, std::string_view name);
    Json play(int peer, std::string_view name);
    Json public_info(int peer);
    Json apply_info(int peer, const Json& info) override;
    void update_cap(PlayerSession& s);

    // --- saves and requests ----------------------------------------------------------------
    // Only the save keys the record holds, in their order (taken out of `save`, not copied).
    static Json clean_save(Json save);
    // A client's save: "" accepted (merged and kept), "skip" too soon, else the refusal.
    // `rev` is the server change number the client's state holds; any other than the
    // session's is refused. The proposal is taken over: a full save is too big to copy.
    std::string save(int peer, Json proposal, bool final, int64_t rev);
    // The reply record of one numbered request: always "ok" and "msg"; the account view
    // with the spending kinds and every refusal of the table. The one door of every request.
    Json request(int peer, std::string_view kind, const Json& args);
    using Spend = RequestSpend;
    bool on_dungeon_floor(Tile tile) const;
    static bool valid_char_name(std::string_view name);
    static Json clean_look(const Json& look);

    // --- what the guilds ask of the core (GuildEvents) ------------------------------------
    Json guild_payer(const std::string& user) override { return acc.load_acc(user); }
    std::string guild_payer_path(const std::string& user) const override { return acc.path_of(user); }
    void guild_name_shown(int peer) override { link_->republish(peer, public_info(peer)); }

    // --- the transport ------------------------------------------------------------------
    bool send(int peer, std::string_view proc, const Json& args) { return link_->send(peer, proc, args); }
    ServerLink& link() override { return *link_; }

    // --- parts and maps ----------------------------------------------------------------
    ServerConfig cfg;
    ServerWorld* world = nullptr;
    LoadSources load_sources;
    std::map<int, PlayerSession> sessions;
    std::map<std::string, int> online_users;  // account -> peer
    std::map<std::string, int> online_chars;  // lower-case character -> peer
    ResumeTokens resume_tokens;
    // Every numbered request a client may make, one row per kind and operation.
    RequestTable requests;

private:
    std::unique_ptr<ServerLink> link_;
    std::vector<RpcRoute> routes_;

    std::string make_char_dir();
    // Writes a character file's text at once; false (and a console line) when it failed.
    bool save_text(std::string_view name, const std::string& text);
    // A write to `path` that did not come from its player's own save: the playing session's
    // kept record of it is stale.
    void forget_kept(std::string_view path);
    // The same for every file a step writes, and both ends of its moves.
    void forget_kept(const FileStep& step);
    // The peer's address for the login rules and logs; "?" when unknown.
    std::string address_of(int peer) const;
    // At start: the half-written texts a kill left beside the server's files go.
    void sweep_cut_writes();
    bool write_session_save(PlayerSession& s, bool at_once);
    // The values the server owns (PvP, vocation, position, hit and mana points) put over `save`.
    void server_values(const PlayerSession& s, Json& save) const;
    // `merged` becomes the session's accepted save at `t`, with the stats that follow from it.
    void accept(PlayerSession& s, Json merged, double t);
    // Puts back what a deleted copy brought back to its file had aside; false when the
    // files could not be written.
    bool restore_aside(Json& rec);
    // One character creation or deletion from the session's bucket; false when it is empty.
    bool take_char_op(PlayerSession& s);
    Json refuse_login(const std::string& user, const std::string& ip, const std::string& msg);
    // A registration's checks here, its hash and file on a worker, its session back here.
    void begin_registration(int peer, const Json& request, const std::function<void(Json)>& reply);
    // The session of a login the account let in (the world cap and a replaced session
    // still to come), and the answer for it.
    Json open_session(int peer, const std::string& user, const std::string& ip, const Json& account, bool resume);
    // The rows of every part that answers requests.
    void add_request_rows();
    void print_load_line();
    void log_held_refusals();

    std::string char_dir_;  // made before any part is built
    // Session saves and login updates on their way to the character and account files;
    // destroyed after the parts that may still save through it.
    mutable BackgroundWrites file_writes_{engine::kModeOwnerOnly};
    // Made (and an interrupted step finished) before any part reads its files.
    CommitJournal journal_;

    // A password hash made on a worker for the login being answered right now.
    struct Prehash {
        std::string password, salt;
        int64_t iter = 0;
        std::optional<std::string> hash;
    };
    std::optional<Prehash> prehash_;
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
    LogThrottle refusals_log_{kRefusalLogEvery};
    int64_t refusals_ = 0;
    int64_t infos_dropped_ = 0;  // look updates over the rate since the last load line

public:
    ActionChecks checks{*this};
    Accounts acc;
    Validator val;
    Combat combat;
    Guilds guilds;
    Trades trades;
    Market market;
    Rankings rankings;
    PvpCheck pvp;

private:
    std::string cheat_path_;
    DeletedChars deleted_;
    FriendIndex friend_index_;
    PlayerSession scratch_;
    std::unique_ptr<Inventory> scratch_state_;
    double status_t_ = 0;
    double flush_t_ = 0;
    double perf_t_ = 0;
    bool perf_started_ = false;
};

}  // namespace tavri
