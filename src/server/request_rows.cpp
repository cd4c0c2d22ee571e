// ServerCore: where every part's rows of the request table meet.
#include "server/friends.hpp"
#include "server/platinum.hpp"
#include "server/player_sheet.hpp"
#include "server/quest_claims.hpp"
#include "server/server_core.hpp"

namespace tavri {

void ServerCore::add_request_rows() {
    using P = RequestParam;
    // Ids, names and board words are far shorter; the limit only stops a page of text.
    constexpr int64_t kWordBytes = 100;
    requests.add("quest_done", "", {P::text("id", kWordBytes)},
                 [this](int peer, const RequestArgs& a) { return QuestClaims::claim(*this, peer, a.text("id")); });
    requests.add("rank", "", {P::text("board", kWordBytes, "level"), P::text("kind", kWordBytes, "all")},
                 [this](int peer, const RequestArgs& a) { return rankings.request(peer, a.text("board"), a.text("kind")); });
    requests.add("pinfo", "", {P::text("name", kWordBytes)},
                 [this](int, const RequestArgs& a) {
                     return PlayerSheet::player_info(*this, guilds, pvp.kills, a.text("name"));
                 });
    guilds.add_rows(requests);
    market.add_rows(requests);
    trades.add_rows(requests);
    Friends::add_rows(*this, requests, [this](int peer) { friends_changed(peer); });
    Platinum(*this).add_rows(requests);
}

}  // namespace tavri
