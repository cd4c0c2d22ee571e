#include "server/market.hpp"

#include <optional>

#include "core/damaged_file.hpp"
#include "engine/core/ascii_text.hpp"
#include "engine/core/files.hpp"
#include "engine/core/log.hpp"
#include "engine/core/paths.hpp"
#include "server/file_step.hpp"
#include "server/log_text.hpp"
#include "server/player_session.hpp"
#include "server/rule_context.hpp"
#include "server/server_link.hpp"

namespace tavri {

using engine::Json;

namespace {

// A book file that cannot be read goes aside, where the operator can still recover the
// orders and claims from it, instead of under the first write of an empty book.
MarketBook load_book(const std::string& path) {
    if (!engine::file_exists(path)) return MarketBook();
    const std::optional<Json> j = engine::read_json_object(path);
    if (!j || !engine::json_has(*j, "orders") || !j->at("orders").is_object()) {
        DamagedFile::move_aside(path);
        return MarketBook();
    }
    return MarketBook::from_json(*j);
}

}  // namespace

Market::Market(RuleContext& core, ServerLink& link)
    : core_(core),
      link_(link),
      path_(engine::user_path("server/market.json")),
      log_path_(engine::user_path("server/market_log.txt")),
      settings_(MarketSettings::load()),
      book_(load_book(path_)) {}

void Market::add_rows(RequestTable& table) {
    rules_.add_rows(table, [this](int peer, const std::function<Json(MarketTrader&)>& rule) {
        return with_trader(peer, rule);
    });
}

Json Market::with_trader(int peer, const std::function<Json(MarketTrader&)>& rule) {
    PlayerSession* s = core_.find_session(peer);
    if (!s || s->character.name.empty() || !s->character.state) return Json{{"ok", false}, {"msg", "Belum masuk ke dunia."}};
    MarketTrader t{core_.state(peer), engine::ascii_lower(s->character.name), s->character.name, peer};
    const int64_t rev = s->saves.rev;
    Json r = rule(t);
    // The client mirrors the step and then names this change in its saves.
    if (s->saves.rev != rev && r.contains("mk") && r["mk"].is_object()) r["mk"]["rev"] = s->saves.rev;
    return r;
}

bool Market::tick() {
    const double t = core_.nowf();
    if (t - last_pass_ < kExpiryEvery) return false;
    last_pass_ = t;
    if (rules_.expire() || unwritten_) book_changed();
    return true;
}

bool Market::write_if_unwritten() {
    if (unwritten_) book_changed();
    return !unwritten_;
}

int64_t Market::now() const { return core_.now(); }

// The book and the trader's character file change in one step; the accepted save follows.
std::string Market::commit(MarketTrader& t, const std::string& op, bool trader_changed) {
    FileStep step("market." + op);
    step.write(path_, book_.file_text());
    std::vector<int> peers;
    if (trader_changed) peers.push_back(t.peer);
    if (!core_.commit_chars(step, peers)) return RuleContext::kSaveFailed;
    unwritten_ = false;
    return {};
}

void Market::notify(const std::string& owner, const std::string& text) {
    if (const int peer = core_.online_char(owner)) link_.send_ch(peer, "sys", "", text, "");
}

void Market::log(const std::string& line) {
    engine::append_text(log_path_, LogText::local_stamp(core_.now()) + " " + LogText::clean(line) + "\n",
                        engine::kModeOwnerOnly);
}

void Market::book_changed() {
    unwritten_ = !engine::write_atomic(path_, book_.file_text(), engine::kModeOwnerOnly);
    if (unwritten_) engine::log_error("Gagal menulis " + path_);
}

}  // namespace tavri
