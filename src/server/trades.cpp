/*
 * Carries a trade between two neighbouring players from invitation to exchange. An invitation
 * waits in requests_ under the invited peer; accepting it makes one State that open_ holds under
 * both peers, so either side finds the same offers. A new offer takes the next version number and
 * clears the agreements, and the second valid agreement runs TradeExchange and commits both
 * characters. The caller gets a reply, while pushes through link_ keep both players' views of the
 * trade in step.
 */
#include "server/trades.hpp"

#include <algorithm>
#include <cstdlib>

#include "core/inventory.hpp"
#include "engine/core/ascii_text.hpp"
#include "engine/core/files.hpp"
#include "engine/core/format.hpp"
#include "engine/core/paths.hpp"
#include "server/file_step.hpp"
#include "server/log_text.hpp"
#include "server/player_session.hpp"
#include "server/request_table.hpp"
#include "server/rule_context.hpp"
#include "server/server_link.hpp"

namespace tavri {

using engine::Json;

namespace {

std::string fmt(std::string_view f, const std::vector<engine::FmtArg>& args) { return engine::format(f, args); }
Json refused(std::string msg) { return Json{{"ok", false}, {"msg", std::move(msg)}}; }
Json done() { return Json{{"ok", true}, {"msg", ""}}; }

constexpr const char* kNoTrade = "Tidak ada trade yang sedang berjalan.";
constexpr int64_t kNameBytes = 100;
// More rows than an offer may hold, so that the offer's own refusal answers them.
constexpr int64_t kOfferRows = 64;

}  // namespace

Trades::Trades(RuleContext& core, ServerLink& link)
    : core_(core), link_(link), log_path_(engine::user_path("server/trade_log.txt")) {}

// The handlers capture `this`, so this object must live at least as long as the table uses them.
void Trades::add_rows(RequestTable& table) {
    using P = RequestParam;
    table.add_kind("trade", "Perintah trade tidak dikenal.");
    table.add("trade", "req", {P::text("name", kNameBytes)},
              [this](int peer, const RequestArgs& a) { return request(peer, a.text("name")); });
    table.add("trade", "accept_req", {}, [this](int peer, const RequestArgs&) { return accept(peer); });
    table.add("trade", "decline_req", {}, [this](int peer, const RequestArgs&) { return decline(peer); });
    table.add("trade", "offer", {P::list("items", kOfferRows), P::whole("gold")},
              [this](int peer, const RequestArgs& a) { return offer(peer, a.list("items"), a.whole("gold")); });
    // Versions start at one: an agreement that names none matches no offer.
    table.add("trade", "ok", {P::whole("v")}, [this](int peer, const RequestArgs& a) { return agree(peer, a.whole("v")); });
    table.add("trade", "cancel", {}, [this](int peer, const RequestArgs&) {
        cancel_for(peer, fmt("%s membatalkan trade.", {name_of(peer)}));
        return done();
    });
}

std::string Trades::name_of(int peer) {
    const PlayerSession* s = core_.find_session(peer);
    return s ? s->character.name : std::string();
}

// Empty when the two may trade. That also proves both sessions and character states exist, which
// offer and exchange count on before they call core_.state. The distance is the larger of the two
// axis differences: (10,10) and (11,11) are 1 apart and pass, (10,10) and (12,10) are 2 apart and
// do not.
std::string Trades::apart(int p, int q) {
    const PlayerSession* a = core_.find_session(p);
    const PlayerSession* b = core_.find_session(q);
    if (!a || !b || !a->avatar.in_world || !b->avatar.in_world || !a->character.state || !b->character.state)
        return "Pemain itu tidak sedang online.";
    if ((a->cs && a->cs->dead) || (b->cs && b->cs->dead)) return "Tidak bisa trade saat mati.";
    if (a->avatar.tile.is_none() || b->avatar.tile.is_none() ||
        std::max(std::abs(a->avatar.tile.x - b->avatar.tile.x), std::abs(a->avatar.tile.y - b->avatar.tile.y)) > 1)
        return "Trade hanya bisa dengan pemain yang berada tepat di sampingmu.";
    return {};
}

// --- requests ---------------------------------------------------------------------------

Json Trades::request(int peer, const std::string& asked) {
    const int other = core_.online_char(asked);
    if (other == 0) return refused(fmt("Pemain \"%s\" tidak sedang online.", {asked}));
    if (other == peer) return refused("Tidak bisa trade dengan diri sendiri.");
    if (trading(peer)) return refused("Kamu sedang dalam trade lain.");
    if (trading(other)) return refused(fmt("%s sedang trade dengan pemain lain.", {name_of(other)}));
    if (std::string why = apart(peer, other); !why.empty()) return refused(why);
    // One invitation is kept per invited player: if two players ask in turn, the later one
    // replaces the earlier and is the one accept answers.
    requests_[other] = {peer, core_.nowf()};
    link_.trade_push(other, Json{{"invite", name_of(peer)}});
    return Json{{"ok", true}, {"msg", fmt("Ajakan trade dikirim ke %s. Menunggu jawaban...", {name_of(other)})}};
}

Json Trades::accept(int peer) {
    auto it = requests_.find(peer);
    if (it == requests_.end()) return refused("Ajakan trade sudah kedaluwarsa.");
    // Copied before the erase ends the iterator. The invitation is used up even when a check below
    // refuses.
    const Request req = it->second;
    requests_.erase(it);
    if (core_.nowf() - req.t > kRequestLife) return refused("Ajakan trade sudah kedaluwarsa.");
    if (trading(peer) || trading(req.from)) return refused("Salah satu pemain sedang dalam trade lain.");
    if (std::string why = apart(req.from, peer); !why.empty()) return refused(why);
    auto st = std::make_shared<State>();
    st->a = req.from;
    st->b = peer;
    st->offer[st->a] = TradeOffer();
    st->offer[st->b] = TradeOffer();
    // Both sides draw from one counter: the offers start as 1 and 2, and whichever side offers
    // next gets 3.
    st->offer[st->a].v = ++st->last_v;
    st->offer[st->b].v = ++st->last_v;
    open_[st->a] = st;
    open_[st->b] = st;
    push_open(*st);
    return done();
}

Json Trades::decline(int peer) {
    auto it = requests_.find(peer);
    if (it != requests_.end()) {
        const int from = it->second.from;
        requests_.erase(it);
        if (core_.find_session(from))
            link_.send_ch(from, "sys", "", fmt("%s menolak ajakan trade.", {name_of(peer)}), "");
    }
    return done();
}

// --- the open trade -------------------------------------------------------------------------

void Trades::push_open(const State& st) {
    // Each player gets the same trade seen from their own side. `theirs` carries the `v` the
    // player has to send back with ok.
    for (int p : {st.a, st.b}) {
        const int q = st.other(p);
        link_.trade_push(p, Json{{"open", true},
                                 {"partner", name_of(q)},
                                 {"mine", st.offer.at(p).json()},
                                 {"theirs", st.offer.at(q).json()},
                                 {"my_ok", st.ok.count(p) > 0},
                                 {"their_ok", st.ok.count(q) > 0}});
    }
}

Json Trades::offer(int peer, const Json& items, int64_t gold) {
    auto it = open_.find(peer);
    if (it == open_.end()) return refused(kNoTrade);
    std::shared_ptr<State> st = it->second;
    const int other = st->other(peer);
    if (std::string why = apart(peer, other); !why.empty()) {
        cancel_for(peer, "Trade dibatalkan: pemain berjauhan.");
        return refused(why);
    }
    // Read into a local, so a refused offer leaves the standing one and its agreements untouched.
    TradeOffer o;
    if (std::string why = TradeExchange::read_offer(core_.state(peer), items, Json(gold), o); !why.empty())
        return refused(why);
    // Gold alone passes beside the partner's goods; to change who gives items, the giver first
    // sends an offer without them.
    if (!o.items.empty() && !st->offer[other].items.empty())
        return refused("Trade hanya untuk jual-beli dengan emas: barang hanya boleh ditawarkan oleh SATU pihak.");
    o.v = ++st->last_v;
    st->offer[peer] = std::move(o);
    // Both agreements go, the sender's own too. If the partner had agreed to version 3 and this
    // offer is 4, only an ok naming 4 counts for it.
    st->ok.clear();
    push_open(*st);
    return done();
}

Json Trades::agree(int peer, int64_t seen) {
    auto it = open_.find(peer);
    if (it == open_.end()) return refused(kNoTrade);
    // This shared_ptr keeps the State alive through exchange, which takes it by reference and has
    // both map entries erased on closing.
    std::shared_ptr<State> st = it->second;
    // One side may be empty, so a gift goes through.
    if (st->offer[st->a].empty() && st->offer[st->b].empty()) return refused("Tawaran masih kosong.");
    // An agreement holds only for the partner's offer the player was shown: one changed
    // on its way (bait and switch) is shown to the player instead.
    const int other = st->other(peer);
    if (seen != st->offer[other].v)
        return refused(fmt("Tawaran %s sudah berubah. Periksa lagi lalu setuju.", {name_of(other)}));
    st->ok[peer] = true;
    // Agreements are keyed by peer, so a player who agrees twice still counts once.
    if (st->ok.size() < 2) {
        push_open(*st);
        return done();
    }
    return exchange(*st);
}

// The trade stays open with its offers and version numbers; both players have to agree again.
void Trades::fail_note(State& st, const std::string& text) {
    st.ok.clear();
    push_open(st);
    for (int p : {st.a, st.b}) {
        link_.send_ch(p, "sys", "", text, "");
        link_.trade_push(p, Json{{"msg", text}});
    }
}

Json Trades::exchange(State& st) {
    const int a = st.a, b = st.b;
    if (std::string why = apart(a, b); !why.empty()) {
        cancel_for(a, "Trade dibatalkan: " + why);
        return refused(why);
    }
    Inventory& inv_a = core_.state(a);
    Inventory& inv_b = core_.state(b);
    // Taken before run, which writes the live inventories; a failed commit puts these back. Bag
    // and gold are all that run assigns, so anything more it came to change would need a copy here
    // too.
    const auto bag_a = inv_a.bag, bag_b = inv_b.bag;
    const int64_t gold_a = inv_a.gold, gold_b = inv_b.gold;
    const TradeExchange::Result r =
        TradeExchange::run({inv_a, name_of(a), st.offer[a]}, {inv_b, name_of(b), st.offer[b]});
    if (!r.fail.empty()) {
        fail_note(st, r.fail);
        // fail_note has already told both players, so the reply has no text of its own.
        return refused("");
    }
    // Both characters changed in this one step: both files change together or not at all.
    FileStep step("trade");
    if (!core_.commit_chars(step, {a, b})) {
        inv_a.bag = bag_a;
        inv_b.bag = bag_b;
        inv_a.gold = gold_a;
        inv_b.gold = gold_b;
        fail_note(st, RuleContext::kSaveFailed);
        return refused("");
    }
    // Logged after the commit, so a trade that could not be saved leaves no line.
    log(st, r);
    const State was = st;  // `st` goes with the trade
    close(a);
    for (int p : {a, b}) {
        const bool is_a = p == a;
        const int q = was.other(p);
        const PlayerSession* s = core_.find_session(p);
        // What p gained in gold: having given 30 and received 50 makes 20, and the partner's
        // figure is -20.
        const int64_t gold_d = was.offer.at(q).gold - was.offer.at(p).gold;
        // `rev` goes along because ServerCore::save refuses a proposal made on any other revision.
        link_.trade_push(p, Json{{"done", true},
                                 {"partner", name_of(q)},
                                 {"bag", s ? engine::json_array(s->character.save, "bag") : Json::array()},
                                 {"gold", s ? engine::json_int(s->character.save, "gold", 0) : 0},
                                 {"got", TradeExchange::goods_json(is_a ? r.from_b : r.from_a)},
                                 {"gave", TradeExchange::goods_json(is_a ? r.from_a : r.from_b)},
                                 {"gold_d", gold_d},
                                 {"rev", s ? s->saves.rev : 0}});
    }
    return done();
}

void Trades::log(const State& st, const TradeExchange::Result& r) {
    const std::string na = LogText::clean(name_of(st.a)), nb = LogText::clean(name_of(st.b));
    // After the time, five pieces sold for 500 read "A -> B: barang [[101, 5, -1]], emas 0  |  B
    // -> A: barang [], emas 500".
    const std::string line =
        LogText::local_stamp(core_.now()) + "  " +
        fmt("%s -> %s: barang %s, emas %d  |  %s -> %s: barang %s, emas %d",
            {na, nb, TradeExchange::goods_text(r.from_a), st.offer.at(st.a).gold, nb, na,
             TradeExchange::goods_text(r.from_b), st.offer.at(st.b).gold});
    engine::make_private_dir(engine::user_path("server"));
    engine::append_text(log_path_, line + "\n", engine::kModeOwnerOnly);
}

// --- ending --------------------------------------------------------------------------------------

void Trades::close(int peer) {
    auto it = open_.find(peer);
    if (it == open_.end()) return;
    // Read before the erases, which may free the State. The players are not told here; cancel_for
    // does that.
    const int other = it->second->other(peer);
    open_.erase(peer);
    open_.erase(other);
}

void Trades::cancel_for(int peer, std::string_view msg) {
    // Only an invitation to this peer is dropped. One the peer sent stays until accept tests its
    // age and asks apart.
    requests_.erase(peer);
    auto it = open_.find(peer);
    if (it == open_.end()) return;
    const int other = it->second->other(peer);
    close(peer);
    const Json event{{"closed", true}, {"msg", std::string(msg)}};
    for (int p : {peer, other})
        if (core_.find_session(p)) link_.trade_push(p, event);
}

void Trades::on_moved(int peer) {
    auto it = open_.find(peer);
    if (it == open_.end()) return;
    // Any reason from apart ends the trade, a death included, under this one text.
    if (!apart(peer, it->second->other(peer)).empty())
        cancel_for(peer, "Trade dibatalkan: pemain tidak lagi bersebelahan.");
}

}  // namespace tavri
