/*
 * Keeps the chosen board and kind and turns the server's answer into the texts of the ranking. A
 * new choice starts a fetch, which clears the old answer and calls changed at once, then again
 * when its own answer arrives. Both fetch and drop_pending raise a counter, which is how a late
 * answer is told from a current one.
 */
#include "screens/social/ranking_rules.hpp"

#include "engine/core/format.hpp"

namespace tavri {

using engine::Json;

const std::vector<RankingRules::Choice>& RankingRules::boards() {
    static const std::vector<Choice> b = {{"level", "Level"}, {"pvp", "PvP"}, {"gather", "Gathering"}};
    return b;
}

const std::vector<RankingRules::Choice>& RankingRules::kinds() {
    static const std::vector<Choice> k = {
        {"all", "Semua"}, {"wood", "Penebang"}, {"ore", "Penambang"}, {"fish", "Pemancing"}, {"hide", "Skinner"}};
    return k;
}

RankingRules::RankingRules(ServerRequests& server) : server_(server) {}

void RankingRules::show() {
    if (changed) changed();
}

void RankingRules::fetch() {
    data_ = Json::object();
    error_.clear();
    loading_ = false;
    // Raised before the online check, so a fetch made offline also voids an earlier answer still
    // on its way.
    const int ask = ++asked_;
    if (!server_.is_client_online()) return show();
    loading_ = true;
    show();
    server_.request("rank", Json{{"board", board_}, {"kind", kind_}},
                    [this, life = std::weak_ptr<int>(life_), ask](const ServerRequests::Reply& r) {
                        // The weak pointer is tested first, since asked_ may be read only while
                        // this object lives. With fetches 4 and 5 both under way, the answer to 4
                        // finds asked_ at 5 and changes nothing.
                        if (life.expired() || ask != asked_) return;
                        loading_ = false;
                        if (r.ok)
                            data_ = r.data;
                        else
                            error_ = r.msg.empty() ? "Peringkat gagal dimuat." : r.msg;
                        show();
                    });
}

void RankingRules::drop_pending() {
    // The last data and error stay, and changed is not called.
    ++asked_;
    loading_ = false;
}

bool RankingRules::choose_board(const std::string& key) {
    if (key == board_) return false;
    board_ = key;
    // A kind picked on the gathering board does not carry over to the next board.
    kind_ = "all";
    fetch();
    return true;
}

bool RankingRules::choose_kind(const std::string& key) {
    if (key == kind_) return false;
    kind_ = key;
    fetch();
    return true;
}

std::vector<std::string> RankingRules::headers() const {
    if (board_ == "pvp") return {"Kill", "Mati"};
    if (board_ == "gather") return {kind_ == "all" ? "Lv Total" : "Lv Skill", "Lv"};
    return {"Level", "Kill"};
}

std::string RankingRules::list_note() const {
    if (loading_) return "Memuat peringkat...";
    if (!error_.empty()) return error_;
    if (board_ == "pvp") return "Belum ada pemain yang mengalahkan pemain lain.";
    if (board_ == "gather") return "Belum ada pemain yang naik level gathering.";
    return "Belum ada data.";
}

std::string RankingRules::own_place() const {
    if (loading_ || !error_.empty()) return "";
    const Json& me = engine::json_array(data_, "me");
    // Entry 0 is the place and entry 3 the board's first number, hence four entries at least. On
    // the level board, place 7, total 120 and number 42 give "Posisimu: #7 dari 120   (Level 42)".
    if (me.size() < 4) return "Posisimu: belum masuk peringkat ini.";
    return engine::format("Posisimu: #%d dari %d   (%s %s)", {engine::to_int(me[0], 0),
                                                               engine::json_int(data_, "total", 0), headers()[0],
                                                               engine::to_int(me[3], 0)});
}

}  // namespace tavri
