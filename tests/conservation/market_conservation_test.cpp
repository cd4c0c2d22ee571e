// Bots on a real server over loopback race each other through the market and face-to-face
// trades, posting, filling, cancelling, taking, trading and dropping their connection at
// random moments, with a fixed seed. Every item and coin over the character files, the
// order book and its claims must be there afterwards, less only the market's tax, and
// every file must still parse.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/items.hpp"
#include "core/saturating.hpp"
#include "engine/core/ascii_text.hpp"
#include "engine/core/connection_owner.hpp"
#include "engine/core/files.hpp"
#include "engine/core/json.hpp"
#include "engine/core/paths.hpp"
#include "engine/core/rng.hpp"
#include "net/net.hpp"
#include "server/market_rules.hpp"
#include "server/net_server_link.hpp"
#include "server/server_core.hpp"
#include "server/server_fixture.hpp"
#include "server/validator.hpp"
#include "support/pump.hpp"

namespace tavri::test {
namespace {

using engine::Json;

constexpr int BOTS = 6;
// Counts replies and dropped lines together, whether the server granted a request or refused it.
constexpr int64_t OPERATIONS = 10000;
// The stock loop and the draw for buy orders both use the fixed indices 0 to 4, so a change in
// length has to be made there too.
constexpr int64_t GOODS[] = {1, 2, 4, 97, 455};  // potions, a sword, ore

// What there is: item id -> count, and gold.
struct Holdings {
    // Never keeps an entry with a count of zero, so two holdings can be compared map against map.
    std::map<int64_t, int64_t> items;
    int64_t gold = 0;
    void add(int64_t id, int64_t n) {
        if (n != 0) items[id] += n;
        // The lookup itself creates a missing entry, even when n is 0; erasing it here keeps the
        // map free of zeros.
        if (items[id] == 0) items.erase(id);
    }
};

// One player of the race. What it asks is its own choice; which orders and bag cells
// exist it reads from the server, as a player reads them off the screen, and by the
// time its request arrives others may have changed them.
class TraderBot {
public:
    // Each bot draws from a sequence of its own, fixed by its index, so what one bot draws does
    // not shift the draws of another.
    TraderBot(int index, int port) : index_(index), port_(port), rng_(0x5eed + index, index) {}

    std::string user() const { return "dagang" + std::to_string(index_); }
    std::string name() const { return "Dagang " + std::string(1, static_cast<char>('A' + index_)); }
    bool playing() const { return phase_ == Phase::playing; }
    bool off() const { return phase_ == Phase::off; }
    // A bot has at most one counted request open; it gets its next turn when the reply has come.
    bool idle() const { return playing() && !waiting_; }
    int peer() const { return net_ ? net_->my_id() : 0; }
    Net& net() { return *net_; }
    engine::Rng& rng() { return rng_; }
    // The number of the partner's offer as this player was last shown it.
    int64_t their_v() const { return their_v_; }

    // Starts over with a new Net and hooks up all signals before connecting, so no result can be
    // missed. From there the callbacks lead on: login, choice of character, play, world. The race
    // passes true for a bot's first login and false for each return.
    void connect(bool first) {
        net_ = std::make_unique<Net>();
        phase_ = Phase::logging_in;
        // If the server closed the line, the reply to an open request never comes; without this
        // reset the bot would never be idle again.
        waiting_ = false;
        net_->online_result.connect(conns_, [this](bool ok, const std::string&) {
            if (ok) choose();
            else phase_ = Phase::off;
        });
        // After char_create the new list arrives here, and choose() runs again and finds the
        // character. In other phases a changed list means nothing to the bot.
        net_->session().chars_changed.connect(conns_, [this](const Json&) {
            if (phase_ == Phase::choosing) choose();
        });
        net_->session().play_result.connect(conns_, [this](bool ok, const std::string&) {
            if (!ok) {
                phase_ = Phase::off;
                return;
            }
            net_->enter_world();
            // Mostly side by side with the others; now and then off on its own.
            const bool far = rng_.randf() < 0.1;
            net_->send_pos(far ? Tile{40, 40} : Tile{20 + static_cast<int>(rng_.randi_range(0, 1)),
                                                      20 + static_cast<int>(rng_.randi_range(0, 1))},
                           "down", false);
            phase_ = Phase::playing;
        });
        net_->closed.connect(conns_, [this](const std::string&) { phase_ = Phase::off; });
        // Keeps the number of the offer last shown, which the bot sends back when it agrees. If
        // the partner changes the offer meanwhile, the agreement still names the old one.
        net_->trade_event.connect(conns_, [this](const Json& e) {
            if (e.contains("open")) their_v_ = engine::json_int(engine::json_object(e, "theirs"), "v", -1);
        });
        net_->connect_online("127.0.0.1", port_, user(), "geheim123", first);
    }
    // The handlers go first, so that stopping the connection cannot call back into this bot. The
    // stopped Net stays until connect() replaces it.
    void drop() {
        conns_.disconnect_owned();
        if (net_) net_->stop();
        phase_ = Phase::off;
        waiting_ = false;
    }
    void poll(double dt) {
        if (net_) net_->poll(dt);
    }
    // One request; `done` counts it when its reply comes.
    void ask(std::string_view kind, const Json& args, int64_t& done) {
        // Set before the request goes out, so that a reply can only clear it afterwards.
        waiting_ = true;
        // The result is ignored on purpose: a refusal is a normal outcome when others got there
        // first, and it counts like a success. The counter is held by reference and must outlive
        // the reply.
        net_->session().request(kind, args, [this, &done](bool, const std::string&, const Json&) {
            waiting_ = false;
            ++done;
        });
    }

private:
    enum class Phase { off, logging_in, choosing, playing };

    // Runs after login and again when the list changes. If the bot's character is on the list it
    // is played; otherwise it is created, and the next list brings control back here.
    void choose() {
        phase_ = Phase::choosing;
        for (const auto& c : net_->session().server_chars)
            if (engine::json_str(c, "name", "") == name()) {
                net_->session().play(name());
                return;
            }
        net_->session().char_create(name(), Json{{"vocation", "warrior"}, {"gender", "male"}});
    }

    int index_, port_;
    engine::Rng rng_;
    std::unique_ptr<Net> net_;
    engine::ConnectionOwner conns_;
    Phase phase_ = Phase::off;
    bool waiting_ = false;
    // -1 until a first offer has been shown.
    int64_t their_v_ = -1;
};

// Holds the server and its bots and polls them in turn from the test itself. That is why choose()
// can read the server's state directly between two polls.
class MarketConservationTest : public LoopbackFolderTest {
protected:
    // Every commit syncs a character file and the book to disk: in a folder in memory the
    // race takes seconds instead of minutes, and means the same.
    void SetUp() override {
        // The base class sets up its own folder first. If there is no memory folder or it cannot
        // be created, the early return leaves that one in use, and the test is merely slower.
        LoopbackFolderTest::SetUp();
        // mkdtemp writes the final name over the X's in place, so it needs a string it can change.
        std::string tmpl = "/dev/shm/tavri-conservation-XXXXXX";
        if (!std::filesystem::is_directory("/dev/shm") || !mkdtemp(tmpl.data())) return;
        memory_root_ = root = tmpl;
        engine::make_dirs(root + "/user");
        setenv("TAVRI_USER_DIR", (root + "/user").c_str(), 1);
    }
    void TearDown() override {
        LoopbackFolderTest::TearDown();
        std::error_code ec;
        // Empty when the fallback was used, and then there is nothing to remove. The error code
        // keeps a failed removal from throwing.
        if (!memory_root_.empty()) std::filesystem::remove_all(memory_root_, ec);
    }

    std::string memory_root_;
    Net server;
    // Owned by the server and set only once it has started.
    ServerCore* core = nullptr;
    // Declared after the server, so the bots are destroyed before it.
    std::vector<std::unique_ptr<TraderBot>> bots;

    // Polls until done() holds or the time is up and does not tell which, so callers check the
    // condition again. A done() that stays false simply lets the time pass.
    void pump_for(double seconds, const std::function<bool()>& done) {
        test::pump({[this](double dt) {
                        server.poll(dt);
                        for (auto& b : bots) b->poll(dt);
                    }},
                   done, seconds);
    }

    // Everything over the character files and the book file, read from disk.
    Holdings holdings(std::string* broken) const {
        Holdings h;
        for (const std::string& f : engine::list_dir(core->char_dir())) {
            // A file that does not parse is named in broken and skipped, so one bad file does not
            // hide the state of the others.
            auto rec = engine::load_json_file(core->char_dir() + "/" + f);
            if (!rec || !rec->is_object()) {
                *broken += f + " ";
                continue;
            }
            const Json& save = engine::json_object(*rec, "save");
            // No counts means the items could not be counted; the file is then marked "(items)"
            // and adds none, though its gold still counts.
            auto counts = Validator::count_items(save);
            if (!counts) *broken += f + "(items) ";
            for (const auto& [id, n] : counts.value_or(Validator::Counts{})) h.add(id, n);
            h.gold = sat_add(h.gold, engine::json_int(save, "gold", 0));
        }
        const std::string book_path = engine::user_path("server/market.json");
        // There may be no book yet before the first order; then only the character files count.
        if (engine::file_exists(book_path)) {
            auto book = engine::load_json_file(book_path);
            if (!book || !book->is_object()) *broken += "market.json ";
            const MarketBook b = MarketBook::from_json(book.value_or(Json::object()));
            for (const auto& [id, o] : b.orders) {
                // An open order has already taken its stake out of the owner's bag: the goods for
                // a sale, the gold for a purchase. A buy order for 3 at 20 holds 60 gold.
                if (o.sell) h.add(o.item, o.n);
                else h.gold += o.n * o.price;
            }
            for (const auto& [owner, list] : b.claims)
                for (const MarketClaim& c : list) {
                    // A claim can carry gold, goods or both; item 0 means there are no goods in
                    // it.
                    h.gold += c.gold;
                    if (c.item) h.add(c.item, c.n);
                }
        }
        return h;
    }

    // The tax of every fill, from the market log.
    static int64_t taxes_logged(int64_t* fills) {
        const MarketSettings settings = MarketSettings::load();
        // A missing log reads as empty and gives no tax and no fills.
        std::istringstream in(engine::read_text(engine::user_path("server/market_log.txt")).value_or(""));
        int64_t tax = 0;
        for (std::string line; std::getline(in, line);) {
            const size_t sp = line.find(' ');
            const std::string ev = line.substr(sp + 1, 4);
            // Only these two events are fills; other lines move no taxed gold.
            if (ev != "BELI" && ev != "JUAL") continue;
            // Searched from the end, so that the same characters earlier in the line do no harm. A
            // line ending in " x3 @20" gives n = 3 and p = 20.
            const size_t x = line.rfind(" x"), at = line.rfind(" @");
            const int64_t n = std::stoll(line.substr(x + 2, at - x - 2));
            const int64_t p = std::stoll(line.substr(at + 2));
            // Reckoned fill by fill, as tax on the total could differ from the sum of the parts
            // through rounding.
            tax += settings.tax_of(n * p);
            ++*fills;
        }
        return tax;
    }

    // A request a player could send now, chosen by its own draws.
    std::pair<std::string, Json> choose(TraderBot& bot) {
        // Reads what exists right now, but the request may be served after others have changed it.
        // Many requests are meant to come too late or ask too much, since refusals must conserve
        // goods as well.
        engine::Rng& r = bot.rng();
        const int peer = bot.peer();
        const Inventory& inv = core->state(peer);
        // The book is compared by lower-case owner name.
        const std::string me = engine::ascii_lower(core->session(peer).character.name);
        std::vector<int> cells;
        for (int i = 0; i < Inventory::BAG_SIZE; ++i)
            if (inv.bag[i]) cells.push_back(i);
        // With an empty bag this gives cell 0, so callers have to allow for a cell with nothing in
        // it.
        auto pick_cell = [&]() -> int { return cells.empty() ? 0 : cells[r.randi_range(0, cells.size() - 1)]; };
        // Picks a random order of one side, either the bot's own or someone else's, and gives "0"
        // when there is none.
        auto order = [&](bool sell, bool own) -> std::string {
            std::vector<std::string> ids;
            for (const auto& [id, o] : core->market.book().orders)
                if (o.sell == sell && (o.owner == me) == own) ids.push_back(id);
            return ids.empty() ? "0" : ids[r.randi_range(0, ids.size() - 1)];
        };
        // One draw picks the action by rising limits: 14% post a sale, 10% post a purchase, 16%
        // buy, 12% sell, 6% cancel, 8% take claims, 4% only look, and the last 30% trade. A draw
        // of 0.45 passes 0.40 and stays below 0.52, so it sells.
        const double d = r.randf();
        if (d < 0.14) {
            const int c = pick_cell();
            const int64_t id = inv.bag[c] ? inv.bag[c]->id : GOODS[0];
            return {"market", {{"op", "post_sell"}, {"item", id}, {"n", r.randi_range(1, 4)}, {"price", r.randi_range(1, 40)}}};
        }
        if (d < 0.24)
            return {"market", {{"op", "post_buy"}, {"item", GOODS[r.randi_range(0, 4)]}, {"n", r.randi_range(1, 4)},
                               {"price", r.randi_range(1, 25)}}};
        // Buying fills a sell order, hence true. One time in twenty the bot picks its own order,
        // and up to 6 is more than the 4 an order can be posted with.
        if (d < 0.40) return {"market", {{"op", "buy"}, {"oid", order(true, r.randf() < 0.05)}, {"n", r.randi_range(1, 6)}}};
        if (d < 0.52) return {"market", {{"op", "sell"}, {"oid", order(false, r.randf() < 0.05)}, {"n", r.randi_range(1, 6)}}};
        if (d < 0.58) return {"market", {{"op", "cancel"}, {"oid", order(r.randf() < 0.5, true)}}};
        // The index runs from -1 to 2, so it can also point outside the list of claims.
        if (d < 0.66) return {"market", r.randf() < 0.5 ? Json{{"op", "take_all"}} : Json{{"op", "take"}, {"idx", r.randi_range(-1, 2)}}};
        if (d < 0.70) return {"market", {{"op", r.randf() < 0.5 ? "list" : "mine"}, {"item", 0}}};
        // Trading.
        if (!core->trades.trading(peer)) {
            if (r.randf() < 0.5) return {"trade", {{"op", "accept_req"}}};
            // The draw covers all bots, so a bot can also ask itself.
            const TraderBot& other = *bots[r.randi_range(0, bots.size() - 1)];
            return {"trade", {{"op", "req"}, {"name", other.name()}}};
        }
        // Within a trade, 45% change the offer, 47% agree and 8% cancel.
        const double t = r.randf();
        if (t < 0.45) {
            Json items = Json::array();
            if (r.randf() < 0.6 && !cells.empty()) {
                const int c = pick_cell();
                // An offered item is named by cell, id and count, and the count stays within the
                // stack as it is now.
                items.push_back(Json::array({c, inv.bag[c]->id, r.randi_range(1, inv.bag[c]->n)}));
            }
            return {"trade", {{"op", "offer"}, {"items", items}, {"gold", r.randi_range(0, std::max<int64_t>(inv.gold / 4, 0))}}};
        }
        if (t < 0.92) return {"trade", {{"op", "ok"}, {"v", bot.their_v()}}};
        return {"trade", {{"op", "cancel"}}};
    }
};

TEST_F(MarketConservationTest, RacingBotsNeitherMintNorLoseAnItemOrACoin) {
    // The server and the stock below rely on the item table, so it is loaded first.
    Items::instance().load();
    NetServerLink::install(server);
    // All bots come from one address and log in again and again; with tight limits the server
    // would turn them away and the race would stall.
    ASSERT_EQ(server.start_server(test_config(Json{{"port", 0},
                                                   {"max_players", 32},
                                                   {"register_per_ip_per_hour", 1000},
                                                   {"ip_fail_limit", 1000000},
                                                   {"char_ops_burst", 1000}})),
              Net::Error::ok);
    pin_server_cert();
    core = dynamic_cast<ServerCore*>(server.srv());
    ASSERT_NE(core, nullptr);

    for (int i = 0; i < BOTS; ++i) {
        bots.push_back(std::make_unique<TraderBot>(i, server.hosted_port));
        bots.back()->connect(true);
    }
    pump_for(60, [&] { return std::all_of(bots.begin(), bots.end(), [](auto& b) { return b->playing(); }); });
    ASSERT_TRUE(std::all_of(bots.begin(), bots.end(), [](auto& b) { return b->playing(); }));
    pump_for(0.5, [] { return false; });

    // Stock for the race, as an operator would hand it out.
    for (auto& b : bots) {
        const int peer = b->peer();
        ASSERT_NE(core->find_session(peer), nullptr);
        Inventory& inv = core->state(peer);
        inv.bag = {};
        inv.gold = 3000;
        // The sword, 97, gets a count of 1 and the other goods 60 each.
        for (int k = 0; k < 5; ++k) inv.bag[k] = BagEntry{GOODS[k], GOODS[k] == 97 ? 1 : 60, -1};
        inv.bag[5] = BagEntry{97, 1, 55};  // a worn one the market will not take
        core->state_changed(peer);
        // Written out at once, because the holdings below are read from disk and not from memory.
        core->flush_save(core->session(peer));
    }
    std::string broken;
    // Taken before the first request, with six bots at 3000 gold each, so 18000 in all.
    const Holdings before = holdings(&broken);
    ASSERT_EQ(broken, "");

    // Drives the dropped lines only, apart from the bots' own draws.
    engine::Rng chaos(0xc0ffee);
    int64_t done = 0, sent = 0, drops = 0;
    std::map<std::string, int64_t> kinds;
    // When each bot is due to connect again, in the time summed up in now; -1 means no return is
    // planned.
    std::vector<double> back_at(BOTS, -1);
    double now = 0;
    test::pump({[&](double dt) {
                    now += dt;
                    server.poll(dt);
                    for (int i = 0; i < BOTS; ++i) {
                        TraderBot& b = *bots[i];
                        b.poll(dt);
                        if (back_at[i] >= 0 && now >= back_at[i]) {
                            back_at[i] = -1;
                            b.connect(false);
                        }
                        // A line the server closed, or a refused login, comes back a moment later.
                        if (b.off() && back_at[i] < 0) back_at[i] = now + 0.2;
                        if (!b.idle()) continue;
                        // A dropped line, sometimes with a request still on its way.
                        if (chaos.randf() < 0.004) {
                            // Half of the drops leave a request behind that the server may or may
                            // not still carry out. It has no callback and is not counted; the drop
                            // counts in its place.
                            if (chaos.randf() < 0.5) {
                                auto [kind, args] = choose(b);
                                b.net().session().request(kind, args, nullptr);
                            }
                            b.drop();
                            ++drops;
                            // Set together with the drop, so the fixed delay for lines closed by
                            // the server does not apply.
                            back_at[i] = now + chaos.randf_range(0.05, 0.5);
                            continue;
                        }
                        auto [kind, args] = choose(b);
                        ++kinds[kind + ":" + engine::json_str(args, "op", "")];
                        ++sent;
                        b.ask(kind, args, done);
                    }
                }},
               [&] { return done + drops >= OPERATIONS; }, 280);
    // The pump also ends after 280 s, so reaching the count has to be checked.
    EXPECT_GE(done + drops, OPERATIONS);

    for (auto& b : bots) b->drop();
    // The files are read only when no session is left, because until then a character's latest
    // state may still be in memory alone.
    pump_for(30, [&] { return core->sessions.empty(); });
    ASSERT_TRUE(core->sessions.empty());

    const Holdings after = holdings(&broken);
    EXPECT_EQ(broken, "");
    int64_t fills = 0;
    const int64_t tax = taxes_logged(&fills);
    EXPECT_EQ(after.items, before.items);
    // Tax is the only way gold may leave: if the fills cost 250 in tax, 17750 of the 18000 must
    // remain.
    EXPECT_EQ(after.gold + tax, before.gold);
    // A race with hardly any fills or trades would balance without proving anything, so both need
    // a minimum.
    EXPECT_GT(fills, 100);
    const std::string trades = engine::read_text(engine::user_path("server/trade_log.txt")).value_or("");
    const int64_t trade_lines = std::count(trades.begin(), trades.end(), '\n');
    EXPECT_GT(trade_lines, 10);

    std::string mix;
    for (const auto& [k, n] : kinds) mix += k + "=" + std::to_string(n) + " ";
    std::printf("[conservation] %lld operations (%lld replies, %lld dropped lines), %lld fills, %lld trades, tax %lld; %s\n",
                static_cast<long long>(done + drops), static_cast<long long>(done), static_cast<long long>(drops),
                static_cast<long long>(fills), static_cast<long long>(trade_lines), static_cast<long long>(tax),
                mix.c_str());
    server.stop();
}

}  // namespace
}  // namespace tavri::test
