// The dedicated server killed (kill -9) again and again under market and trade traffic.
// It starts build/tavri --server on a fresh user folder, lets B players (in this process)
// register, make a character and then post, buy, sell, cancel and take on the market and
// trade face to face with each other as fast as the server answers, at prices too small
// to carry tax. Every few seconds the server is killed and started again; after each
// restart, before any player is back, every character file, account, the order book and
// the guild file must parse, and the gold and every item over the character files and the
// book (orders, escrow, claims) must be what they were after the characters were made.
// One line per round; the last line sums it up, and the exit status is 1 when any round
// changed the totals or found a file that does not parse.
//   kill_soak [--kills N] [--bots B] [--every LO,HI] [--keep]
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/items.hpp"
#include "engine/core/connection_owner.hpp"
#include "engine/core/files.hpp"
#include "engine/core/json.hpp"
#include "engine/core/rng.hpp"
#include "net/net.hpp"
#include "server/market_book.hpp"
#include "server/validator.hpp"

// POSIX leaves this declaration to the program. It stands outside the unnamed namespace, where it
// would name a different variable from the C library's.
extern char** environ;

namespace {

using namespace tavri;
using Json = engine::Json;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// Shared by all the accounts, so a player can log in after a restart with what it registered in
// the first round.
constexpr const char* kPass = "geheim123";
// Matched word for word against the server's console. If the server's wording changes,
// wait_ready() runs into its time limit although the server is up.
constexpr const char* kReady = "Tekan Ctrl+C untuk berhenti.";
// The port number follows this text directly, so port() reads the digits right behind it.
constexpr const char* kPortLine = "Server jalan di port UDP ";
const Tile kStart{36, 21};  // the map's start tile: every player stands there, side by side

double seconds_since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// The dedicated server as a child process, its console in a file.
class Server {
public:
    // Stores the paths; no process runs before start(). The console file is shared by all starts
    // of this object.
    Server(std::string program, std::string user, std::string console)
        : program_(std::move(program)), user_(std::move(user)), console_(std::move(console)) {}
    // The early returns in main rely on this to leave no server running behind them.
    ~Server() { kill9(); }

    // On any free port, which it names once ready: none is chosen for it, so none can be
    // taken in between.
    bool start() {
        std::vector<std::string> args{program_, "--server", "--", "--port", "0"};
        // These pointers lead into the strings of args, which must stay unchanged until the spawn.
        // posix_spawn finds the end of the list by the null pointer.
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> env;
        // Passes the environment on, with TAVRI_DATA_DIR as main set it, but without an inherited
        // user folder: with two entries of the same name the child might read the wrong one.
        for (char** e = environ; *e; ++e)
            if (std::string_view(*e).rfind("TAVRI_USER_DIR=", 0) != 0) env.emplace_back(*e);
        env.push_back("TAVRI_USER_DIR=" + user_);
        std::vector<char*> envp;
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        // Appending keeps the output of earlier starts, so with --keep the console of the whole
        // run can be read afterwards.
        posix_spawn_file_actions_addopen(&fa, 1, console_.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        // File actions run in the order they were added: standard error is tied to standard output
        // after that one leads to the file.
        posix_spawn_file_actions_adddup2(&fa, 1, 2);
        // Measured before the spawn. Taken later, it could already include the first lines of the
        // new server, and console() would cut them off.
        offset_ = engine::read_text(console_).value_or("").size();
        // Success means that the process was created, not that it answers; callers go on to
        // wait_ready().
        const bool ok = posix_spawn(&pid_, program_.c_str(), &fa, nullptr, argv.data(), envp.data()) == 0;
        posix_spawn_file_actions_destroy(&fa);
        return ok;
    }
    // The console of this start only.
    std::string console() const { return engine::read_text(console_).value_or("").substr(offset_); }
    // Reads the console again every 20 ms. A server that ends early prints no ready line, so that
    // case too comes back as false once the time is up.
    bool wait_ready(double seconds) const {
        const auto t0 = Clock::now();
        while (seconds_since(t0) < seconds) {
            if (console().find(kReady) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    // The port this start named; 0 before it is ready.
    int port() const {
        const std::string text = console();
        const size_t at = text.find(kPortLine);
        return at == std::string::npos ? 0 : std::atoi(text.c_str() + at + std::strlen(kPortLine));
    }
    // SIGKILL cannot be caught, so the server gets no chance to save. Waiting for its end collects
    // the child and makes sure that it has stopped writing before the next start opens the same
    // files.
    void kill9() {
        // A pid of 0 would send the signal to this program's own process group. The test also
        // makes a second call harmless, as when the destructor follows the kill in main.
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = 0;
    }

private:
    std::string program_, user_, console_;
    pid_t pid_ = 0;
    // Length of the console file when the current start began.
    size_t offset_ = 0;
};

// One player of the traffic. It knows its bag from the server's copy and from what each
// reply says changed, as a player reads it off the screen; by the time a request arrives
// others may have changed the book, so refusals are part of the traffic.
class Trader {
public:
    // The seed depends on the index, so the players choose differently from one another while each
    // repeats its sequence of draws in the next run. How their requests interleave at the server
    // still varies.
    Trader(int index, int bots) : index_(index), bots_(bots), rng_(0x50a4 + index, index) {}

    std::string user() const { return "soak" + std::to_string(index_); }
    // Index 0 is "Soak A" and 25 is "Soak Z", which is why parse() allows at most 26 players.
    std::string name() const { return "Soak " + std::string(1, static_cast<char>('A' + index_)); }
    bool playing() const { return phase_ == Phase::playing; }
    bool off() const { return phase_ == Phase::off; }
    // Accepted and refused requests over the whole run. connect() does not reset them, so main
    // takes the difference between two readings for a round.
    int64_t done = 0, refused = 0;

    // Starts a login that goes on by itself while poll() runs: a good login leads to choose(),
    // which plays the character or creates it first, and a good play result enters the world. The
    // handlers are in place before connect_online(), so no answer is missed.
    void connect(int port, bool first) {
        net_ = std::make_unique<Net>();
        conns_.disconnect_owned();
        phase_ = Phase::logging_in;
        waiting_ = false;
        net_->online_result.connect(conns_, [this](bool ok, const std::string&) {
            // A refused login ends in the off phase, which join_all() looks for in order to try
            // again.
            if (!ok) return void(phase_ = Phase::off);
            phase_ = Phase::choosing;
            choose();
        });
        // Needed after char_create(): the new list brings the character, and choose() can now play
        // it. In other phases a changed list is ignored.
        net_->session().chars_changed.connect(conns_, [this](const Json&) {
            if (phase_ == Phase::choosing) choose();
        });
        net_->session().play_result.connect(conns_, [this](bool ok, const std::string&) {
            if (!ok) return void(phase_ = Phase::off);
            // The mirror of bag and gold starts afresh from the server's save at each login, so
            // what was assumed before a kill does not carry over.
            bag_ = engine::json_array(net_->session().online_save, "bag");
            gold_ = engine::json_int(net_->session().online_save, "gold", 0);
            net_->enter_world();
            net_->send_pos(kStart, "down", false);
            phase_ = Phase::playing;
            ready_at_ = Clock::now() + std::chrono::milliseconds(300);  // the tile arrives first
        });
        net_->trade_event.connect(conns_, [this](const Json& e) {
            // A completed trade brings the whole bag and the gold, which replace the mirror
            // instead of being added to it.
            if (engine::json_bool(e, "done", false)) {
                bag_ = engine::json_array(e, "bag");
                gold_ = engine::json_int(e, "gold", gold_);
            }
            // An event that does not mention "open" leaves the state as it was, unless it says
            // closed or done: during a trade, an event with just "closed" gives true and not true,
            // so the trade is over.
            trading_ = engine::json_bool(e, "open", trading_) && !engine::json_bool(e, "closed", false) &&
                       !engine::json_bool(e, "done", false);
            if (e.contains("open")) their_v_ = engine::json_int(engine::json_object(e, "theirs"), "v", -1);
        });
        net_->closed.connect(conns_, [this](const std::string&) { phase_ = Phase::off; });
        net_->connect_online("127.0.0.1", port, user(), kPass, first);
    }
    void drop() {
        // The handlers go first, so that stopping the connection cannot call back into this
        // player.
        conns_.disconnect_owned();
        if (net_) net_->stop();
        net_.reset();
        phase_ = Phase::off;
        trading_ = false;
    }
    void poll(double dt) {
        if (net_) net_->poll(dt);
    }
    // One request when the last one has been answered.
    void step() {
        // One request at a time: the reply clears waiting_. If the server is killed before it
        // replies, connect() clears it instead.
        if (!playing() || waiting_ || Clock::now() < ready_at_) return;
        auto [kind, args] = choose_request();
        waiting_ = true;
        // kind is copied into the callback because the reply comes after step() has returned. A
        // refusal frees the player for its next request just as a success does.
        net_->session().request(kind, args, [this, kind = kind](bool ok, const std::string&, const Json& data) {
            waiting_ = false;
            ok ? ++done : ++refused;
            if (kind == "market") read_market(data);
        });
    }

private:
    // The order in which a login passes through them. A failure or a lost connection leads back to
    // off from wherever the player stands.
    enum class Phase { off, logging_in, choosing, playing };

    // May run twice for a new player: the first call finds no character and creates it, the
    // second, set off by the changed list, plays it.
    void choose() {
        for (const auto& c : net_->session().server_chars)
            if (engine::json_str(c, "name", "") == name()) return net_->session().play(name());
        net_->session().char_create(name(), Json{{"vocation", "warrior"}, {"gender", "male"}});
    }
    // What a reply shows: rows to fill, and the bag change to mirror.
    void read_market(const Json& data) {
        // Sorts the listed orders by what can be done with them: own ones can be cancelled,
        // others' sell orders bought from, others' buy orders sold to. The lists grow with each
        // reply and shrink through pick(), so an id may be out of date when it is used.
        if (data.contains("rows")) {
            for (const Json& r : engine::json_array(data, "rows")) {
                const std::string id = engine::json_str(r, "id", "");
                const bool own = engine::json_bool(r, "own", false);
                const bool sell = engine::json_str(r, "t", "s") == "s";
                (own ? mine_ : sell ? sells_ : buys_).push_back(id);
            }
        }
        const Json& mk = engine::json_object(data, "mk");
        // gold_d is a signed change, while "take" holds pairs of item id and count to remove from
        // the bag.
        gold_ += engine::json_int(mk, "gold_d", 0);
        for (const Json& t : engine::json_array(mk, "take"))
            if (t.is_array() && t.size() == 2) take_from_bag(engine::to_int(t[0], 0), engine::to_int(t[1], 0));
    }
    // Takes n pieces from the front of the bag: 5 out of stacks of 3 and 4 empty the first and
    // leave 2 in the second. An emptied cell becomes null instead of being erased, because trade
    // offers name cells by their index.
    void take_from_bag(int64_t id, int64_t n) {
        for (Json& c : bag_) {
            if (n <= 0) break;
            if (!c.is_object() || engine::json_int(c, "id", 0) != id) continue;
            const int64_t here = engine::json_int(c, "n", 0), took = std::min(here, n);
            n -= took;
            c = here - took > 0 ? Json{{"id", id}, {"n", here - took}} : Json();
        }
    }
    // Indexes of the filled cells without a "dur" entry; offers and posts are drawn from these
    // alone.
    std::vector<int> cells() const {
        std::vector<int> out;
        for (size_t i = 0; i < bag_.size(); ++i)
            if (bag_[i].is_object() && !bag_[i].contains("dur")) out.push_back(static_cast<int>(i));
        return out;
    }
    // Takes the id out of the list, so an order is tried once per listing. With nothing listed the
    // request still goes out, with "0" as its order id.
    std::string pick(std::vector<std::string>& ids) {
        if (ids.empty()) return "0";
        const size_t i = static_cast<size_t>(rng_.randi_range(0, static_cast<int64_t>(ids.size()) - 1));
        std::string id = ids[i];
        ids.erase(ids.begin() + static_cast<std::ptrdiff_t>(i));
        return id;
    }
    std::pair<std::string, Json> choose_request() {
        const std::vector<int> have = cells();
        // One draw is held against rising limits: below 0.14 posts a sale, up to 0.22 posts a wish
        // to buy, and 0.68 and above, about a third, goes to face to face trade. With an empty bag
        // the first two branches are passed over, so 0.10 asks for a list.
        const double d = rng_.randf();
        const int64_t n = rng_.randi_range(1, 3), price = rng_.randi_range(1, 6);  // at most 18 gold: no tax
        if (d < 0.14 && !have.empty()) {
            const Json& c = bag_[static_cast<size_t>(have[rng_.randi_range(0, have.size() - 1)])];
            return {"market", {{"op", "post_sell"}, {"item", engine::json_int(c, "id", 0)}, {"n", n}, {"price", price}}};
        }
        if (d < 0.22 && !have.empty()) {
            const Json& c = bag_[static_cast<size_t>(have[rng_.randi_range(0, have.size() - 1)])];
            return {"market", {{"op", "post_buy"}, {"item", engine::json_int(c, "id", 0)}, {"n", n}, {"price", price}}};
        }
        if (d < 0.30) return {"market", {{"op", "list"}, {"mode", rng_.randf() < 0.5 ? "s" : "b"}, {"item", 0}}};
        if (d < 0.42) return {"market", {{"op", "buy"}, {"oid", pick(sells_)}, {"n", n}}};
        if (d < 0.52) return {"market", {{"op", "sell"}, {"oid", pick(buys_)}, {"n", n}}};
        if (d < 0.56) return {"market", {{"op", "mine"}}};
        if (d < 0.60) return {"market", {{"op", "cancel"}, {"oid", pick(mine_)}}};
        if (d < 0.68) return {"market", {{"op", "take_all"}}};
        // Face to face, with whoever is there.
        if (!trading_) {
            // Outside a trade a player is as likely to accept a request as to send one; if all of
            // them only asked, no trade would open.
            if (rng_.randf() < 0.5) return {"trade", {{"op", "accept_req"}}};
            const int other = static_cast<int>(rng_.randi_range(0, bots_ - 1));
            return {"trade", {{"op", "req"}, {"name", "Soak " + std::string(1, static_cast<char>('A' + other))}}};
        }
        // A second draw for an open trade: 45 percent make an offer, 47 percent agree, 8 percent
        // call it off.
        const double t = rng_.randf();
        if (t < 0.45) {
            Json items = Json::array();
            if (rng_.randf() < 0.6 && !have.empty()) {
                const int c = have[rng_.randi_range(0, have.size() - 1)];
                const Json& cell = bag_[static_cast<size_t>(c)];
                // An offered item is cell index, item id and count, the count between 1 and what
                // the mirror shows in that cell.
                items.push_back(Json::array({c, engine::json_int(cell, "id", 0),
                                             rng_.randi_range(1, std::max<int64_t>(1, engine::json_int(cell, "n", 1)))}));
            }
            // Up to a quarter of the known gold: with 100, anything from 0 to 25.
            return {"trade", {{"op", "offer"}, {"items", items}, {"gold", rng_.randi_range(0, std::max<int64_t>(gold_ / 4, 0))}}};
        }
        if (t < 0.92) return {"trade", {{"op", "ok"}, {"v", their_v_}}};  // to the offer last shown
        return {"trade", {{"op", "cancel"}}};
    }

    int index_, bots_;
    engine::Rng rng_;
    std::unique_ptr<Net> net_;
    engine::ConnectionOwner conns_;
    Phase phase_ = Phase::off;
    bool waiting_ = false, trading_ = false;
    int64_t their_v_ = -1;  // the number of the partner's offer last shown
    Clock::time_point ready_at_;
    Json bag_ = Json::array();
    int64_t gold_ = 0;
    std::vector<std::string> sells_, buys_, mine_;
};

// Gold and items over the character files and the book, and the files that do not parse.
struct Holdings {
    int64_t gold = 0;
    std::map<int64_t, int64_t> items;
    // Entries do not stop the count, and same() does not look at them; main reports unreadable
    // files separately from changed totals.
    std::vector<std::string> broken;
    // For the report line. They rise and fall with the traffic, so they are no part of the
    // comparison.
    int64_t orders = 0, claims = 0;

    bool same(const Holdings& o) const { return gold == o.gold && items == o.items; }
    // Lists what o has more or less than this: 500 gold here and 480 in o gives " gold -20".
    std::string diff(const Holdings& o) const {
        std::string s;
        if (gold != o.gold) s += " gold " + std::to_string(o.gold - gold);
        std::map<int64_t, int64_t> all = items;
        // Adding 0 brings in the ids that only o has without changing the others, so an item that
        // newly appeared is listed too.
        for (const auto& [id, n] : o.items) all[id] += 0;
        for (const auto& [id, n] : all) {
            const int64_t a = items.count(id) ? items.at(id) : 0, b = o.items.count(id) ? o.items.at(id) : 0;
            if (a != b) s += " item " + std::to_string(id) + " " + std::to_string(b - a);
        }
        return s;
    }
};

// Adds up what lies on disk, file by file, so it needs a moment when no player is moving goods.
// Main calls it before the traffic begins and after each restart while all players are away.
Holdings holdings(const std::string& user) {
    Holdings h;
    const std::string server = user + "/server";
    for (const std::string& f : engine::list_dir(server + "/chars")) {
        // Skips whatever else lies in the folder. The length test comes first, since a shorter
        // name would make the subtraction wrap around.
        if (f.size() < 5 || f.substr(f.size() - 5) != ".json") continue;
        auto rec = engine::load_json_file(server + "/chars/" + f);
        if (!rec || !rec->is_object()) {
            h.broken.push_back("chars/" + f);
            continue;
        }
        const Json& save = engine::json_object(*rec, "save");
        // No result means that the items could not be counted. The file is then noted as broken,
        // while its gold is still added.
        auto counts = Validator::count_items(save);
        if (!counts) h.broken.push_back("chars/" + f + " (items)");
        for (const auto& [id, n] : counts.value_or(Validator::Counts{})) h.items[id] += n;
        h.gold += engine::json_int(save, "gold", 0);
    }
    for (const std::string& f : engine::list_dir(server + "/accounts")) {
        auto a = engine::load_json_file(server + "/accounts/" + f);
        if (!a || !a->is_object()) h.broken.push_back("accounts/" + f);
    }
    for (const char* f : {"market.json", "guilds.json"}) {
        // A file that does not exist is not counted as broken.
        if (!engine::file_exists(server + "/" + f)) continue;
        auto j = engine::load_json_file(server + "/" + f);
        if (!j || !j->is_object()) h.broken.push_back(f);
    }
    const MarketBook b = MarketBook::from_json(engine::load_json_object(server + "/market.json"));
    // Goods in an open order have left the character's bag: a sell order holds items, a buy order
    // the gold to pay for them. Without them each posting would look like a loss.
    for (const auto& [id, o] : b.orders) {
        ++h.orders;
        if (o.sell) h.items[o.item] += o.n;
        else h.gold += o.value();
    }
    // Proceeds waiting to be collected. A claim can carry gold, items or both; item 0 stands for
    // none.
    for (const auto& [owner, list] : b.claims)
        for (const MarketClaim& c : list) {
            ++h.claims;
            h.gold += c.gold;
            if (c.item) h.items[c.item] += c.n;
        }
    return h;
}

struct Options {
    int kills = 30, bots = 6;
    // Bounds in seconds of the traffic time before a kill, drawn anew each round.
    double lo = 2, hi = 5;
    bool keep = false;
};

// An option that lacks its value matches no branch and is refused like an unknown one. A number
// that does not parse becomes 0, which the last line turns down. Two players are the least that
// can trade.
bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool has = i + 1 < argc;
        if (a == "--kills" && has) o.kills = std::atoi(argv[++i]);
        else if (a == "--bots" && has) o.bots = std::atoi(argv[++i]);
        else if (a == "--every" && has) {
            if (std::sscanf(argv[++i], "%lf,%lf", &o.lo, &o.hi) != 2) return false;
        } else if (a == "--keep") o.keep = true;
        else return false;
    }
    return o.kills > 0 && o.bots >= 2 && o.bots <= 26 && o.lo > 0 && o.hi >= o.lo;
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    if (!parse(argc, argv, opt)) {
        std::fprintf(stderr, "usage: kill_soak [--kills N] [--bots B (2-26)] [--every LO,HI seconds] [--keep]\n");
        return 2;
    }
    // The server is looked for one folder above this program's own: build/bench/kill_soak leads to
    // build/tavri.
    const std::string program = (fs::path(argv[0]).parent_path().parent_path() / "tavri").string();
    if (!fs::exists(program)) {
        std::fprintf(stderr, "kill_soak: %s is not built\n", program.c_str());
        return 2;
    }
    if (!std::getenv("TAVRI_DATA_DIR")) setenv("TAVRI_DATA_DIR", TAVRI_BENCH_PACKAGE_DIR, 1);
    std::string tmpl = (fs::temp_directory_path() / "tavri-kill-soak-XXXXXX").string();
    // mkdtemp writes the name it chose into the string itself, so root is copied from it
    // afterwards.
    if (!mkdtemp(tmpl.data())) return 2;
    const std::string root = tmpl, user = root + "/user";
    engine::make_dirs(user + "/server");
    // Must be there before the first start. All players come from one address and log in again
    // after every kill, hence the high limits per address; the low password_iterations keep the
    // many logins short.
    engine::write_text(user + "/server/server_config.json",
                       Json{{"password_iterations", 1000}, {"server_fps", 250}, {"status_file", ""},
                            {"char_ops_burst", 100}, {"register_per_ip_per_hour", 1000}, {"ip_fail_limit", 1000000}}
                           .dump());
    Items::instance().load();
    Server server(program, user, root + "/console.txt");
    if (!server.start() || !server.wait_ready(60)) {
        std::fprintf(stderr, "kill_soak: the server did not start:\n%s\n", server.console().c_str());
        return 1;
    }
    // The user folder is new, so the certificate appears with the server's first start: this has
    // to come after wait_ready() and before the first player connects.
    Net::trust_certificate(user + "/server/server_cert.crt");

    std::vector<std::unique_ptr<Trader>> bots;
    for (int i = 0; i < opt.bots; ++i) bots.push_back(std::make_unique<Trader>(i, opt.bots));
    auto last = Clock::now();
    // Runs all players in turn on this one thread. last is kept between calls, so the first step
    // of a call also covers the time spent elsewhere, such as a restart.
    auto pump = [&](double seconds, bool traffic) {
        const auto t0 = Clock::now();
        while (seconds_since(t0) < seconds) {
            const auto now = Clock::now();
            const double dt = std::chrono::duration<double>(now - last).count();
            last = now;
            for (auto& b : bots) {
                b->poll(dt);
                if (traffic) b->step();
            }
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    };
    auto all_playing = [&] {
        for (auto& b : bots)
            if (!b->playing()) return false;
        return true;
    };
    // The port is read again because each start may get another one. Retries log in without
    // registering, in the first round too. Gives up after about 60 seconds.
    auto join_all = [&](bool first) {
        const int port = server.port();
        for (auto& b : bots) b->connect(port, first);
        const auto t0 = Clock::now();
        while (!all_playing() && seconds_since(t0) < 60) {
            pump(0.05, false);
            // A refused or lost login tries again.
            for (auto& b : bots)
                if (b->off()) b->connect(port, false);
        }
        return all_playing();
    };
    if (!join_all(true)) {
        std::fprintf(stderr, "kill_soak: not every player got in\n");
        return 1;
    }
    // The reference for all rounds, taken when every character exists and no request has been sent
    // yet.
    const Holdings start = holdings(user);
    std::printf("[kill_soak] %d players, %lld gold and %zu kinds of items to begin with; %d kills every %.1f-%.1f s\n",
                opt.bots, static_cast<long long>(start.gold), start.items.size(), opt.kills, opt.lo, opt.hi);

    // A fixed seed, so the lengths of the rounds are the same in each run with the same options.
    engine::Rng chaos(0x6b696c6c);
    int changed = 0, broken = 0, recovered_lines = 0;
    int64_t done_total = 0;
    for (int k = 1; k <= opt.kills; ++k) {
        int64_t done0 = 0;
        for (auto& b : bots) done0 += b->done;
        pump(chaos.randf_range(opt.lo, opt.hi), true);
        // The kill comes before the players drop their connections, so the server sees no orderly
        // leaving and dies with requests under way.
        server.kill9();
        for (auto& b : bots) b->drop();
        const auto t_restart = Clock::now();
        if (!server.start() || !server.wait_ready(60)) {
            std::fprintf(stderr, "kill_soak: the server did not start again:\n%s\n", server.console().c_str());
            return 1;
        }
        const double restart_s = seconds_since(t_restart);
        // What the restart found and finished, before anyone is back.
        std::istringstream console(server.console());
        int lines = 0;
        // console() begins at the latest start, so steps reported by earlier starts are not
        // counted again.
        for (std::string line; std::getline(console, line);)
            if (line.find("[server] langkah") != std::string::npos) ++lines;
        recovered_lines += lines;
        const Holdings h = holdings(user);
        int64_t done1 = 0;
        for (auto& b : bots) done1 += b->done;
        done_total += done1 - done0;
        const bool same = h.same(start);
        // Adds at most one per round. Totals are compared with the very beginning and not with the
        // round before, so a loss in round 3 also marks the later rounds unless something evens it
        // out.
        changed += !same;
        broken += !h.broken.empty();
        std::printf("[kill_soak] round %2d: %4lld steps answered, restart %.2f s, %d step(s) finished or dropped at "
                    "start-up, %lld orders, %lld claims: %s%s%s\n",
                    k, static_cast<long long>(done1 - done0), restart_s, lines, static_cast<long long>(h.orders),
                    static_cast<long long>(h.claims), same ? "totals unchanged" : "TOTALS CHANGED:",
                    same ? "" : start.diff(h).c_str(), h.broken.empty() ? "" : " UNREADABLE FILES");
        for (const std::string& f : h.broken) std::printf("    does not parse: %s\n", f.c_str());
        // Shows each round at once even when the output goes to a pipe or a file, where it would
        // otherwise be held back.
        std::fflush(stdout);
        if (!join_all(false)) {
            std::fprintf(stderr, "kill_soak: not every player got back in\n");
            return 1;
        }
    }
    server.kill9();
    for (auto& b : bots) b->drop();
    // What the traffic did, from the logs: fills on the market and completed trades.
    auto lines_with = [](const std::string& path, std::initializer_list<const char*> marks) {
        // A line counts once even if several marks occur in it, and a log that cannot be read
        // counts as 0. The server's starts share one user folder, so the figures cover the whole
        // run.
        std::istringstream in(engine::read_text(path).value_or(""));
        int64_t n = 0;
        for (std::string line; std::getline(in, line);)
            for (const char* m : marks)
                if (line.find(m) != std::string::npos) {
                    ++n;
                    break;
                }
        return n;
    };
    const int64_t fills = lines_with(user + "/server/market_log.txt", {" BELI ", " JUAL "});
    const int64_t posts = lines_with(user + "/server/market_log.txt", {" ORDER "});
    const int64_t trades = lines_with(user + "/server/trade_log.txt", {" -> "});
    std::printf("[kill_soak] %d kills, %lld steps answered (%lld orders posted, %lld fills, %lld trades): %d rounds "
                "changed the totals, %d found a file that does not parse, %d interrupted steps finished or dropped at "
                "start-up\n",
                opt.kills, static_cast<long long>(done_total), static_cast<long long>(posts),
                static_cast<long long>(fills), static_cast<long long>(trades), changed, broken, recovered_lines);
    // Reached when all rounds have run; the error returns above leave the folder in place.
    if (!opt.keep) fs::remove_all(root);
    else std::printf("[kill_soak] files kept in %s\n", root.c_str());
    return changed || broken ? 1 : 0;
}
