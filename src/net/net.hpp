#pragma once
// The one network service: modes of play, the transport, the login exchange and the
// routing of the game's remote procedures.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/json.hpp"

#include "engine/core/signal.hpp"
#include "net/event_batcher.hpp"
#include "net/rpc_catalogue.hpp"
#include "net/net_world.hpp"
#include "net/online_session.hpp"
#include "net/rpc_router.hpp"
#include "net/server_handler.hpp"
#include "net/tile.hpp"

// The transport's own types, named in Net's private members only.
struct _ENetHost;
struct _ENetEvent;
struct _ENetPeer;
struct _ENetPacket;

namespace tavri {

class HostRelays;
struct PeerLink;

// Net holds the transport (one ENet host), the mode of play, the roster of players and
// the routing table, and on the dedicated server it owns the server core (through the
// ServerHandler seam). Its parts by role: the host's relays (HostRelays) receive the
// clients' news on the authority, the client's session (OnlineSession) holds what a
// client of the dedicated server has of its account. Everything else asks Net which mode is active and sends
// and receives through it. Nothing blocks: call poll() once per frame and the
// results arrive as signals. A packet from outside can never crash the
// process: bad messages are dropped and counted in stats().
class Net {
public:
    using Json = engine::Json;

    static constexpr int DEFAULT_PORT = 7777;
    static constexpr int MAX_PLAYERS = 8;
    static constexpr int SERVER_EXTRA_PEERS = 16;
    // The server socket's receive buffer for each peer it may hold: a busy frame's datagrams.
    static constexpr int64_t RECEIVE_BYTES_PER_PEER = 2048;
    // Slots kept for peers still logging in, apart from the players' own, so that
    // strangers who never log in cannot crowd the players out.
    static constexpr int SERVER_PENDING_PEERS = 128;
    // Peers of one address that may be logging in at the same time: a household, a school
    // or a phone network's shared address logs its players in together, and still no one
    // address can hold more than a quarter of the pending slots.
    static constexpr int PENDING_PER_ADDRESS = 32;
    // A peer must begin its handshake this soon after connecting, or it is dropped. On a
    // lossy link with long round trips the transport's resends alone take seconds.
    static constexpr double HANDSHAKE_START_TIMEOUT = 15.0;
    // A dropped peer that does not confirm the drop is let go this long after.
    static constexpr double DROP_GRACE = 2.0;
    static constexpr int DEFAULT_SERVER_MAX_PLAYERS = 250;
    static constexpr uint32_t PEER_TIMEOUT_LIMIT = 64;
    static constexpr uint32_t PEER_TIMEOUT_MIN_MS = 20000;
    static constexpr uint32_t PEER_TIMEOUT_MAX_MS = 60000;
    static constexpr uint32_t CLIENT_IN_BW = 262144;
    static constexpr double AUTH_TIMEOUT = 15.0;
    static constexpr double JOIN_TIMEOUT = 6.0;
    static constexpr double ONLINE_TIMEOUT = 16.0;
    static constexpr double REFUSED_DROP_DELAY = 0.5;
    static constexpr double KICK_DROP_DELAY = 0.3;
    static constexpr double SERVER_TICK = 0.1;
    static constexpr double LEAVE_WAIT = 1.0;
    // Transport events the dedicated server handles in one poll, and in the wait after it;
    // the rest wait.
    static constexpr int SERVER_EVENTS_PER_FRAME = 512;
    // A player leaving counts among those events once more for every this many players told
    // of it, so that a crowd leaving together is let go over a few frames instead of one.
    static constexpr size_t LEFT_NOTICES_PER_EVENT = 128;
    // Milliseconds of a dedicated server's frame (its poll and the wait after it) given to
    // transport events and the tick together once it has let a player go: a frame that runs
    // the tick leaves the events what the last tick did not take, so a crowd leaving at once
    // is let go over more frames instead of falling on the tick. Only leaving stops a frame
    // early: a frame lets one go whatever the time, and the steady traffic of thousands of
    // players, which no later frame would have more time for, is never cut short.
    static constexpr double SERVER_FRAME_WORK_MS = 14.0;
    // Transport services in one go while the socket still holds datagrams after the last: a
    // service stops reading at each connection it completes, and every peer still logging in
    // may complete its connection in the same frame.
    static constexpr int SERVICE_ROUNDS = SERVER_PENDING_PEERS + 1;
    // Datagrams the transport reads from its socket in one service at most.
    static constexpr uint32_t SERVICE_READ_DATAGRAMS = 256;
    // Longest what the server receives between frames waits to be handled with what follows.
    static constexpr double SERVER_FLUSH_GAP = 0.002;
    // Encrypted bytes the dedicated server hands the transport between two of its sends to
    // the system, at most (one link more when none went yet). A tick's output, sent at
    // once, held its frame for the kernel's sends of every datagram: the links beyond this
    // wait their turn, oldest first, for the sends the server makes while it waits for the
    // next frame.
    static constexpr size_t SERVER_HANDOVER_BYTES = 256 * 1024;
    // How often the server hands the system back the memory its allocator holds free: what a
    // burst freed (a crowd's rosters, a login wave's records) otherwise stays in the heaps
    // of the threads that made it, between blocks still in use.
    static constexpr double SERVER_TRIM_SECONDS = 5.0;
    // Handshake steps and logins the server starts in one frame, in all and per
    // address, and how many may be on the worker threads at once.
    static constexpr int HANDSHAKES_PER_FRAME = 8;
    static constexpr int HANDSHAKES_PER_ADDRESS = 2;
    static constexpr int HANDSHAKES_RUNNING = 8;
    static constexpr int LOGINS_PER_FRAME = 4;
    static constexpr int LOGINS_PER_ADDRESS = 1;
    static constexpr int LOGINS_RUNNING = 8;
    static constexpr int SERVER_WORKERS = 2;
    // Threads that encrypt a tick's output to the peers, the main one included, at most;
    // and the fewest peers worth waking one more of them for.
    static constexpr unsigned SEAL_THREADS = 4;
    static constexpr size_t SEAL_GRAIN = 16;
    static constexpr int PROTO = 1;
    static constexpr size_t LOGIN_MAX_BYTES = 1024;
    static constexpr const char* SERVER_DIR = "server";
    static constexpr const char* CERT_PATH = "data/server_cert.crt";
    static constexpr const char* TLS_SERVER_NAME = "tavri-server";
    // Largest message each side reads; bigger ones are dropped unread.
    static constexpr size_t MAX_MESSAGE_TO_AUTHORITY = 256 * 1024;
    static constexpr size_t MAX_MESSAGE_TO_CLIENT = 4 * 1024 * 1024;
    // TLS bytes travel in packets no larger than this, so the dedicated server
    // never has to take a huge packet from a peer before reading it.
    static constexpr size_t TLS_CHUNK = 64 * 1024;
    static constexpr size_t PACKET_SLACK = 64;
    static constexpr size_t SERVER_MAX_PACKET = TLS_CHUNK + PACKET_SLACK;
    // Handshake bytes a peer may send before its handshake is done.
    static constexpr size_t HANDSHAKE_MAX_BYTES = 2 * TLS_CHUNK;
    // What the server keeps waiting for one player, encrypted or not, before it drops them:
    // the largest message a client reads and a megabyte more. A poor line takes that in
    // well under a minute; a peer that acknowledges too slowly for it (or on purpose) would
    // otherwise have the server hold everything it was ever sent.
    static constexpr size_t SERVER_MAX_BEHIND = MAX_MESSAGE_TO_CLIENT + 1024 * 1024;
    // What one peer may keep in packets not yet handed to us: the largest message
    // in its TLS records (their overhead stays under one chunk), plus the one
    // packet the transport still takes while under the limit.
    static constexpr size_t SERVER_MAX_WAITING = MAX_MESSAGE_TO_AUTHORITY + TLS_CHUNK + SERVER_MAX_PACKET;

    enum class Error { ok = 0, cant_create, already_in_use, cant_open };
    // Why the last join or online attempt failed, beside its message: `certificate` when the
    // server was reached but its certificate is not the one the game trusts.
    enum class Failure { none, certificate, other };
    static constexpr const char* CERT_MISMATCH_TEXT =
        "Server terjangkau, tetapi sertifikatnya tidak cocok dengan yang dipercaya game ini.";

    // Messages from outside that were refused, by reason.
    struct Stats {
        uint64_t too_large = 0;      // over the frame limit
        uint64_t malformed = 0;      // bad framing, MessagePack, nesting, UTF-8, non-finite numbers
        uint64_t unknown = 0;        // no such procedure
        uint64_t bad_args = 0;       // wrong argument count or types
        uint64_t wrong_side = 0;     // _cl_ from a non-authority, _srv_ to a client
        uint64_t unadmitted = 0;     // procedure before the login exchange finished
        uint64_t unencrypted = 0;    // plain message on an encrypted connection, or a seal that did not open
        uint64_t handler_threw = 0;  // a handler threw; that call was ignored
        uint64_t total() const {
            return too_large + malformed + unknown + bad_args + wrong_side + unadmitted + unencrypted +
                   handler_threw;
        }
        // Well-formed calls the routing table ignored (not counted in total()).
        uint64_t wrong_mode = 0;     // not run on a process of this mode
        uint64_t not_in_roster = 0;  // the caller is not in the roster the row asks for
        uint64_t unhandled = 0;      // no receiver for it on this process
    };

    // The dedicated server's tick, for the load line (which reads and resets it).
    struct Perf {
        int64_t ticks = 0;        // ticks run
        double tick_ms_sum = 0;   // building and sending batches
        double tick_ms_max = 0;
        int64_t rpcs = 0;         // batches sent
        double pos_us = 0;        // handling positions
    };

    // What the dedicated server's transport saw, for the load line.
    struct Traffic {
        uint64_t packets_in = 0;
        uint64_t packets_out = 0;
        uint64_t refused_connects = 0;  // connection attempts over an address's or the pending share
        uint64_t dropped_pending = 0;   // peers dropped before logging in: silent, slow or gone quiet
        uint64_t dropped_behind = 0;    // players dropped with more waiting for them than SERVER_MAX_BEHIND
    };

    Net();
    ~Net();
    Net(const Net&) = delete;
    Net& operator=(const Net&) = delete;

    // --- modes -------------------------------------------------------------
    std::string_view mode() const;                  // "off", "host", "client", "server"
    bool is_offline() const;                        // mode "off"
    bool is_online() const { return !is_offline(); }  // mode not "off"
    bool is_host() const;                           // "host" or "server": the authority
    bool is_server() const;                         // "server"
    bool is_client_online() const;                  // "client" and logged in to the dedicated server
    int my_id() const;                              // 1 on host/server, own id on a client, 0 when off

    // --- opening and closing -----------------------------------------------
    // LAN game for up to MAX_PLAYERS peers, no login, no encryption.
    Error host(const Json& info, int port = DEFAULT_PORT);
    // Outcome arrives as join_result.
    void join(const Json& info, std::string_view ip, int port = DEFAULT_PORT);
    // Encrypted connection to the dedicated server plus login; outcome as online_result.
    void connect_online(std::string_view ip, int port, std::string_view user, std::string_view password,
                        bool register_account = false);
    // The same login with a resume token instead of the password.
    void resume_online(std::string_view ip, int port, std::string_view user, std::string_view token);
    // The client's session on the dedicated server: account, characters, requests, saves
    // and resuming. It lives as long as this Net.
    OnlineSession& session() { return *session_; }
    const OnlineSession& session() const { return *session_; }
    // Dedicated server with cfg "port" and "max_players"; creates the server core
    // through the installed factory.
    Error start_server(const Json& cfg);
    // How many players and peers still logging in a server of `max_players` holds: the
    // transport numbers its peers in 12 bits, so past about 3,950 players the login slots
    // give way, down to PENDING_PER_ADDRESS, and then the players' cap is lowered.
    struct PeerRoom {
        int64_t players = 0;
        int64_t pending = 0;
    };
    static PeerRoom server_peer_room(int64_t max_players);
    void stop();
    // stop() for a program that is ending: a client first lets what it has queued for the
    // host or server (its last save) go out and closes the line in turn, waiting at most
    // `limit` seconds; stop() drops what has not left yet.
    void leave(double limit = LEAVE_WAIT);

    // --- server operations -------------------------------------------------
    void kick(int id, std::string_view msg);
    void replace_session(int old_id, std::string_view msg);
    std::string peer_ip(int id) const;  // "?" when unknown
    // Server: a player's new public record, keeping its tile and facing, spread to the
    // others; nothing for a peer not in the roster.
    void republish(int id, const Json& info);
    void set_server_factory(ServerFactory factory);
    ServerHandler* srv() const { return srv_.get(); }
    // Server: runs `work` on the worker threads; the function it returns runs on
    // the main loop in a later poll().
    void run_job(std::function<std::function<void()>()> work);
    // Server: how many threads encrypt the output, the main one included (0: as many as
    // the machine has, up to SEAL_THREADS); taken by the next start_server().
    void set_seal_threads(unsigned threads);

    // --- the main loop -------------------------------------------------------
    // Services the transport, runs due timers and, on the server, the 0.1 s tick:
    // first the batches of the tick's news, then the server core's tick.
    void poll(double dt);
    // The time left of a frame: a host waits on its socket and handles what arrives at
    // once, instead of sleeping and reading it a frame late. Others just sleep.
    void wait(double seconds);
    const Perf& perf() const { return perf_; }
    Perf take_perf();

    // --- procedures ----------------------------------------------------------
    // Authority to one client (a "_cl_" procedure). Returns false when the peer is
    // not connected (or not admitted on the server) or the call does not match
    // the catalogue.
    bool send_rpc(int peer, std::string_view name, const Json& args);
    // The same with the argument list packed by the caller, who vouches for its types; it
    // is checked as send_rpc() checks what it packs.
    bool send_packed_rpc(int peer, std::string_view name, std::string_view packed_args);
    // Authority to every connected (admitted) peer except `except` (0: nobody excepted).
    void send_rpc_all(std::string_view name, const Json& args, int except = 0);
    // Client to the authority (a "_srv_" procedure).
    bool send_to_authority(std::string_view name, const Json& args);
    // The same with the arguments packed by the caller and not checked: the load bot's
    // tampered calls (a NaN, say), which this class never sends of its own.
    bool send_unchecked_to_authority(std::string_view name, std::string_view packed_args);
    // Authority to every roster player but `except` (the dedicated server's "everyone").
    void send_rpc_roster(std::string_view name, const Json& args, int except);
    // Authority to the connected ones of `peers`.
    void send_rpc_to(std::string_view name, const Json& args, const std::vector<int>& peers);
    // The same for a procedure of a player's id and its record, given packed (as
    // PackedRecords keeps it) instead of in an argument list.
    void send_record_to(std::string_view name, int id, std::string_view packed_record, const std::vector<int>& peers);
    // The message send_record_to() sends, appended to `out`; false (nothing appended) when
    // the procedure is not a reliable one of an id and a record to clients.
    bool append_record_message(std::string& out, std::string_view name, int id, std::string_view packed_record) const;
    // Authority to one client: a procedure whose one argument is a record of the given
    // players' records keyed by their ids, each given packed.
    bool send_keyed_records(int peer, std::string_view name, std::span<const std::pair<int, std::string_view>> records);
    // The routing table every received procedure goes through. Net's own
    // receivers are registered at construction; the server core and the world's
    // objects add theirs, one per procedure.
    RpcRouter& routes();
    // Lost packets to `peer` go again without the transport's ever longer waits for a few
    // seconds: both ends of a final save and its word, which a leaving player waits for.
    void hurry(int peer);
    // Sees every checked call before the routing rules judge it (tests, tools).
    std::function<void(int caller, const RpcProcedure& proc, const Json& args)> heard;
    bool is_connected(int peer) const;  // connected and, on the server, admitted
    const Stats& stats() const { return stats_; }
    const Traffic& traffic() const { return traffic_; }
    // Bytes the transport holds in packets not yet complete or not yet read, all peers together.
    size_t waiting_bytes() const;
    // Bytes this end's transport received and sent since it was opened (0 when closed).
    uint64_t bytes_received() const;
    uint64_t bytes_sent() const;
    // The transport's socket, -1 when closed: one loop waiting on the sockets of many clients
    // (the load bot) polls only those something came for. It changes only in poll() and
    // when a line is opened.
    int socket_fd() const;
    // What was sent since the last poll() leaves now instead of at the next one.
    void flush();

    // --- the game's own news ----------------------------------------------------
    // Each does what the current mode asks and nothing in the others: a LAN host
    // tells its peers directly, a client in a game tells the authority.
    // Enters the world: a LAN host hears the roster and spreads its own record,
    // a client asks the authority (whose answer is the roster and the snapshot).
    void enter_world();
    // Publishes the own PeerInfo (the dedicated server ignores it).
    void set_info(const Json& info);
    void send_pos(Tile tile, std::string_view dir, bool moving);
    void send_attack();
    void send_chat(std::string_view text);
    void send_private(std::string_view to_name, std::string_view text);
    // The whole new item list of one floor tile.
    void send_loot(Tile tile, const Json& items);
    // One ChannelMessage to one player; this process's own id hears it as chat_channel.
    void send_ch(int to_id, std::string_view ch, std::string_view from_name, std::string_view text,
                 std::string_view to_name);
    void send_self_stat(double hp, double mp, double hp_max, double mp_max);  // LAN only
    void send_node_hit(Tile cell);                                           // client
    // A PvP or land event to player `to` (0: everyone but the sender). A LAN host routes it
    // at once (its own id delivers it to itself through pvp_event), a client sends it to
    // the authority; nothing offline.
    void send_pvp(int to, std::string_view kind, const Json& data);
    void node_set(Tile cell, int64_t charges);                               // LAN host
    void node_remove(Tile cell);                                             // LAN host
    void node_spawn(const Json& d);                                          // LAN host
    // Dedicated server only.
    void send_guild_chat(std::string_view text);
    void mon_hit(int64_t mon_id, double dmg, const Json& splash);
    void send_skill(std::string_view sid);
    void send_potion(int64_t item_id);
    // A client whose greeting was accepted or whose login is done.
    bool in_game() const;

    // --- the authority's pushes to single players ------------------------------------
    // Each sends only when its player is there (connected, or in the roster where said).
    void trade_push(int pid, const Json& d);                                  // connected
    void notice(int id, std::string_view msg);                                // connected
    void send_pvp_state(int id, bool on, int64_t since);                      // connected
    void guild_invite(int pid, std::string_view guild_name, std::string_view from_name);  // connected
    void cl_stat(int id, double hp, double mp, double hp_max, double mp_max);  // in the roster
    void cl_hurt(int id, double dmg, std::string_view kind, int64_t from_id, std::string_view elem, double hp,
                 double mp, bool died, std::string_view killer);               // in the roster
    void cl_reward(int id, std::string_view mid, int64_t xp, int64_t gold, const Json& got, Tile tile,
                   bool animal);                                               // in the roster
    // A PvP event to `to_id` in the roster, or to every roster player when 0.
    void cl_pvp_from(int to_id, int from_id, std::string_view kind, const Json& data);
    // A player's vitals for the others: the next batch on the server, at once on a LAN host.
    void bcast_pstat(int id, double hp, double mp, double hp_max, double mp_max);

    // --- the server world's monster news, sent by area of interest ----------------------
    void mon_spawned(const NetMonster& m);
    void mon_moved(const NetMonster& m);
    void mon_attack_bcast(const NetMonster& m, Tile face);
    void mon_hp_bcast(const NetMonster& m, int by, double dmg);
    void mon_died(const NetMonster& m, int by);
    static Json mon_entry(const NetMonster& m) { return EventBatcher::mon_entry(m); }
    // The server's area of interest (tests, tools).
    const EventBatcher& batcher() const;

    // --- state ---------------------------------------------------------------
    bool joining() const { return joining_; }
    bool welcomed() const { return welcomed_; }
    int attempt() const { return attempt_; }
    // Seconds from the last join or online attempt's start to its transport connection
    // (when the first handshake step goes out); -1 before it connected.
    double connect_seconds() const { return connect_s_; }
    // Meaningful once join_result or online_result has reported false.
    Failure last_failure() const { return failure_; }
    bool kicked = false;
    // An online client: where the server last had this client stand, from its own steps
    // coming back in the batches or a correction; no tile until then.
    Tile server_tile = NO_TILE;
    std::map<int, Json> players;  // roster: peer id -> PeerInfo
    NetWorld* world = nullptr;    // the world screen while it lives (set and cleared by it)
    Json local_info = Json::object();
    int hosted_port = 0;  // the port host() or start_server() listens on
    // The pending LoginRequest (null when none); the password is blanked once sent.
    const Json& auth_request() const { return auth_req_; }
    // The local address an online client sends from; empty lets the system choose. Many
    // load bots on one machine spread over loopback addresses as players over the internet.
    std::string source_ip;

    // --- signals ---------------------------------------------------------------
    engine::Signal<bool, std::string> join_result;
    engine::Signal<bool, std::string> online_result;
    engine::Signal<std::string> closed;
    engine::Signal<Json> roster;
    engine::Signal<int, Json> peer_upsert;
    engine::Signal<int> peer_left;
    engine::Signal<int, Tile, std::string, bool> peer_pos;
    engine::Signal<int> peer_attack;
    engine::Signal<int> peer_far;
    engine::Signal<int, double, double, double, double> peer_stat;
    engine::Signal<int, std::string, std::string> chat_received;
    engine::Signal<std::string, std::string, std::string, std::string> chat_channel;
    engine::Signal<std::string, Json> node_event;
    engine::Signal<Tile, Json> loot_changed;
    engine::Signal<Json, Json> snapshot;
    engine::Signal<int, std::string, Json> pvp_event;
    engine::Signal<std::string> notice_received;
    engine::Signal<Tile> corrected;
    engine::Signal<bool, int64_t> pvp_state;
    engine::Signal<Json> mons_snapshot;
    engine::Signal<Json> mon_spawn;
    engine::Signal<Json> mon_near;
    engine::Signal<int64_t, Tile, std::string> mon_move;
    engine::Signal<int64_t, Tile> mon_attack;
    engine::Signal<int64_t, double, int, double> mon_hp;
    engine::Signal<int64_t, int> mon_die;
    engine::Signal<double, std::string, int64_t, std::string, double, double, bool, std::string> hurt;
    engine::Signal<double, double, double, double> stat;
    engine::Signal<std::string, int64_t, int64_t, Json, Tile, bool> reward;
    engine::Signal<Json> guild_view;
    // A friend of the played character came into the world or left it (leaving, kicked,
    // timed out).
    engine::Signal<std::string, bool> friend_presence;
    engine::Signal<std::string, std::string> guild_invited;
    engine::Signal<Json> trade_event;

    // The certificate the client trusts: CERT_PATH in the packaged data folder, or the
    // file given to trust_certificate (a tool pinning a test server's certificate while
    // still reading the rest of the packaged data); an empty path goes back to the packaged one.
    static std::string pinned_cert_path();
    static void trust_certificate(std::string path);

private:
    struct Impl;
    // The fuzz targets' way to the receiving and sending steps below.
    friend struct NetProbe;
    // net.cpp: connections and what arrives on them
    void service_event(void* event);
    void on_peer_connected(void* enet_peer);
    void on_peer_disconnected(int id);
    void on_packet(PeerLink& link, std::string_view bytes, bool reliable);
    void on_tls_bytes(PeerLink& link, std::string_view bytes);
    void on_tls_fed(PeerLink& link, bool ok, bool just_done, const std::string& plain);
    void on_secure_message(PeerLink& link, std::string_view msg);
    void drop_later(int id, double delay);
    void run_leaving(int id);
    void apply_peer_timeout(PeerLink& link);
    PeerLink* link(int id) const;
    // net_open.cpp: opening and closing
    void open_online(std::string_view ip, int port, std::string_view user, std::string_view password,
                     std::string_view op, std::string_view token);
    void fail(const std::string& msg, Failure why = Failure::other);
    void fail_at_end_of_poll(const std::string& msg);
    // net_loop.cpp: the main loop
    // The tick's batches (server).
    void flush_events();
    // One service of the transport, then its queued events: at most `budget` of them (-1:
    // all), which counts down.
    void service_events(int& budget);
    // Server: what came is read off the socket, and what waits is sent, without handing out
    // events, which wait in the transport's queue for the next service that takes them.
    void read_without_events();
    // Hands the links of peers that went to a worker to be freed.
    void free_retired();
    // Server: every few seconds, has a worker give the system back the heaps' free memory.
    void trim_heap_now_and_then();
    // net_output.cpp: what leaves
    // A message packed once, to each of `peers` still connected (not this end itself).
    void send_packed_to(const RpcProcedure& proc, const std::string& msg, const std::vector<int>& peers);
    void send_raw(PeerLink& link, std::string_view bytes, bool reliable);
    void send_secure(PeerLink& link, std::string_view msg);
    // Adds a message to a link's waiting output, touching that link alone: whether it went
    // in, and whether the link is to join the line of links with output waiting.
    struct Appended {
        bool sent = false, to_list = false;
    };
    Appended append_secure(PeerLink& link, std::string_view msg);
    void send_tls_out(PeerLink& link, const std::string& out);
    // Hands the transport the session's encrypted bytes: as much as the peer's window takes
    // now, or with `all` everything (the link is about to close).
    void flush_tls(PeerLink& link, bool all = false);
    // Hands the transport a link's packets in order; those it refuses are freed.
    void hand_over(PeerLink& link, std::vector<_ENetPacket*>& packets);
    // Encrypts and hands the transport all of a link's waiting output at once; false while
    // it is held back.
    bool push_secure(PeerLink& link, bool force);
    // `draining`: encrypted bytes still wait for room in the peer's window, and what is
    // written meanwhile waits unencrypted behind them.
    enum class Output { none, held, draining, ready };
    // Whether a link's waiting output may be encrypted now; a link with none (or no
    // longer a way to send it) leaves the line.
    Output output_state(PeerLink& link, bool force);
    void flush_output();
    // Server: drops a player whose waiting output is past SERVER_MAX_BEHIND, with it; their
    // leaving steps run when the transport reports them gone.
    bool drop_if_behind(PeerLink& link);
    bool send_message(PeerLink& link, std::string_view msg, bool reliable);
    // net_handshakes.cpp: the server's handshakes and logins, a bounded share per frame
    void queue_handshake(PeerLink& link, std::string_view bytes);
    void run_handshakes();
    void start_handshake_step(PeerLink& link);
    void run_logins();
    void begin_login(PeerLink& link);
    void send_login_reply(int id, Json reply);
    // net_gate.cpp: peers that have not logged in yet
    class ServingScope {
    public:
        explicit ServingScope(const Net* n);
        ~ServingScope();
        ServingScope(const ServingScope&) = delete;
        ServingScope& operator=(const ServingScope&) = delete;

    private:
        const Net* previous_;
    };
    static int intercept_datagram(_ENetHost* host, _ENetEvent* event);
    bool allow_connect(_ENetHost* host) const;
    size_t pending_from(_ENetHost* host, uint32_t address, size_t* total) const;
    bool admitted(const _ENetPeer* peer) const;
    void slot_admitted(const _ENetPeer* peer);
    void sweep_pending();
    void drop_pending(_ENetPeer* peer);
    // net_login.cpp: the login exchange and the LAN welcome
    void client_send_login(PeerLink& link);
    void client_on_login_reply(std::string_view text);
    void client_on_admitted(PeerLink& link, std::string_view body);
    void server_on_login_request(PeerLink& link, std::string_view text);
    void server_on_login_done(PeerLink& link);
    Json check_login_format(std::string_view text, Json& request) const;
    void lan_on_welcome(bool ok, const std::string& msg);
    // net_receivers.cpp: procedures arriving, and sending them
    void on_rpc(PeerLink& link, std::string_view msg);
    void add_client_receivers();
    // The link of a peer that is admitted and not leaving; null otherwise.
    PeerLink* connected_link(int id) const;

    Perf perf_;  // before the relays, which add their step time to it
    std::unique_ptr<Impl> impl_;
    // After impl_: its receivers leave the routing table before the table goes.
    std::unique_ptr<OnlineSession> session_;
    std::unique_ptr<HostRelays> relays_;
    std::unique_ptr<ServerHandler> srv_;
    ServerFactory factory_;
    Stats stats_;
    mutable Traffic traffic_;
    bool joining_ = false;
    bool welcomed_ = false;
    int attempt_ = 0;
    double attempt_t0_ = 0, connect_s_ = -1;
    Failure failure_ = Failure::none;
    Json auth_req_;
};

// The program's one Net, alive from first use to the end of the run.
Net& net();

}  // namespace tavri
