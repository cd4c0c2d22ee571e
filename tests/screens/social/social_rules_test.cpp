// The social windows' rules without their widgets: the friends order, the guild member
// buttons, the sheet's time and number texts, the paper stains and the ranking fetches.
#include <gtest/gtest.h>

#include "screens/modal/server_requests.hpp"
#include "screens/social/friend_rows.hpp"
#include "screens/social/guild_member_actions.hpp"
#include "screens/social/paper_stains.hpp"
#include "screens/social/ranking_rules.hpp"
#include "screens/social/sheet_formats.hpp"
#include "support/recording_server.hpp"

namespace tavri::test {
namespace {

using engine::Json;

// Checks the rules behind the social windows by handing them plain values and comparing what comes
// back, so no window or world is built. Most of the tests walk a table of cases through one
// function and name the failing case in the message. The ranking tests differ because they follow
// state: a rules object sends its requests to a recording server, and the test decides when, in
// which order and with what each request is answered. That control is what lets a late answer or
// one after closing be replayed exactly.
TEST(FriendRows, OnlineFirstThenNaturalOrderIgnoringCase) {
    // The mix is deliberate: x2 has no "on" and counts as offline, and the bare string is skipped
    // rather than becoming an empty row. Seven entries therefore give six names, with ayu and Rana
    // online. Natural order compares the digits as a number, so x2 stands before x10.
    const Json friends = Json::array({
        {{"n", "x10"}, {"on", false}},
        {{"n", "Rana"}, {"on", true}},
        {{"n", "x2"}},
        {{"n", "bima"}, {"on", false}},
        {{"n", "Alya"}, {"on", false}},
        {{"n", "ayu"}, {"on", true}},
        "not a record",
    });
    std::vector<std::string> names;
    for (const FriendRow& r : friend_rows(friends)) names.push_back(r.name);
    EXPECT_EQ(names, (std::vector<std::string>{"ayu", "Rana", "Alya", "bima", "x2", "x10"}));
    EXPECT_EQ(online_friends(friends), 2);
    // Anything that is not a list is an empty list: an object gives no rows and a null value gives
    // zero online, without throwing.
    EXPECT_TRUE(friend_rows(Json::object()).empty());
    EXPECT_EQ(online_friends(Json()), 0);
}

// Reduces the buttons to their labels in the order offered, so one comparison covers both which
// buttons exist and where they stand.
std::vector<std::string> labels(const std::string& viewer, const std::string& target, bool self = false) {
    std::vector<std::string> out;
    for (const GuildActionButton& b : GuildMemberActions::member_actions(viewer, target, self)) out.push_back(b.label);
    return out;
}

// A rank button is offered only for a rank the target does not hold: an owner sees "Jadikan Wakil"
// on a leader but not on a vice. Below the owner, a viewer gets more than the private message only
// on a lower rank, so leader on leader leaves just that one button.
TEST(GuildMemberActions, ButtonsForEachViewerAndTarget) {
    const std::string pm = "Pesan Privat", kick = "Keluarkan";
    struct Case {
        const char* viewer;
        const char* target;
        std::vector<std::string> want;
    } cases[] = {
        {"owner", "vice", {pm, "Jadikan Pemimpin", "Jadikan Anggota", kick, "Serahkan Pemilik"}},
        {"owner", "leader", {pm, "Jadikan Wakil", "Jadikan Anggota", kick, "Serahkan Pemilik"}},
        {"owner", "member", {pm, "Jadikan Pemimpin", "Jadikan Wakil", kick, "Serahkan Pemilik"}},
        {"leader", "leader", {pm}},
        {"leader", "owner", {pm}},
        {"leader", "vice", {pm, "Jadikan Anggota", kick}},
        {"leader", "member", {pm, "Jadikan Wakil", kick}},
        {"vice", "member", {pm, kick}},
        {"vice", "vice", {pm}},
        {"member", "member", {pm}},
        {"boss", "member", {pm}},  // a rank the window does not know has no rights
        {"vice", "stranger", {pm, kick}},  // an unknown target stands below every member
    };
    for (const Case& c : cases) EXPECT_EQ(labels(c.viewer, c.target), c.want) << c.viewer << " on " << c.target;
    EXPECT_TRUE(labels("owner", "member", true).empty()) << "nothing for oneself";

    // Labels alone do not show what a press would send, so the action and the rank behind them are
    // checked too. The indexes follow the order in the table above, with 0 being the private
    // message.
    const auto owner_on_vice = GuildMemberActions::member_actions("owner", "vice", false);
    EXPECT_EQ(owner_on_vice[1].action, GuildAction::set_rank);
    EXPECT_EQ(owner_on_vice[1].rank, "leader");
    EXPECT_EQ(owner_on_vice[2].rank, "member");
    EXPECT_EQ(owner_on_vice[3].action, GuildAction::kick);
    EXPECT_EQ(owner_on_vice[4].action, GuildAction::transfer);
}

// Each unit is tried on both sides of its limit, and the division rounds down: 3599 seconds are 59
// minutes and 86399 are 23 hours. An age of -500 is a kill later than now, which reads as just
// happened instead of a negative count.
TEST(SheetFormats, TimeSinceAKill) {
    const int64_t now = 1'800'000'000;
    struct Case {
        int64_t age;
        const char* want;
    } cases[] = {
        {0, "baru saja"},          {59, "baru saja"},     {60, "1 menit lalu"}, {3599, "59 menit lalu"},
        {3600, "1 jam lalu"},      {86399, "23 jam lalu"}, {86400, "1 hari lalu"}, {-500, "baru saja"},
    };
    for (const Case& c : cases) EXPECT_EQ(SheetFormats::ago(now, now - c.age), c.want) << c.age;
    // The whole range of a record's time: no overflow either way.
    EXPECT_EQ(SheetFormats::ago(INT64_MAX, INT64_MIN), "213503982334601 hari lalu");
    // The span between these two ends is 2^64 - 1 seconds, more than int64_t holds, so subtracting
    // them as signed numbers would overflow. Divided by 86400, it gives the day count expected
    // above.
    EXPECT_EQ(SheetFormats::ago(INT64_MIN, INT64_MAX), "baru saja");
}

// The clock runs 25200 seconds, seven hours, ahead of UTC, so time 0 reads 07:00. One second
// before local midnight, -25201, must fall on the previous day; a division that rounds toward zero
// would get times before 1970 wrong. Year 0 comes directly before year 1.
TEST(SheetFormats, DatesOnTheGamesClockForAnyTime) {
    struct Case {
        int64_t t;
        const char* want;
    } cases[] = {
        {0, "1 Jan 1970, 07:00"},
        {-25200, "1 Jan 1970, 00:00"},
        {-25201, "31 Des 1969, 23:59"},
        {951782400 - 25200, "29 Feb 2000, 00:00"},
        {1735664340, "31 Des 2024, 23:59"},
        {4102444799 - 25200, "31 Des 2099, 23:59"},
        {-62135596800 - 25200, "1 Jan 1, 00:00"},
        {-62135596801 - 25200, "31 Des 0, 23:59"},
    };
    for (const Case& c : cases) EXPECT_EQ(SheetFormats::date(c.t), c.want) << c.t;
    // Far ends give a calendar date, not a failure.
    for (int64_t t : {INT64_MIN, INT64_MAX, INT64_MAX - 1000}) {
        // Adding the seven hours to INT64_MAX does not fit in int64_t, so the shift must not be
        // done as a plain signed addition. The years checked below also need more than 32 bits.
        const SheetFormats::Civil c = SheetFormats::civil(t);
        EXPECT_GE(c.month, 1);
        EXPECT_LE(c.month, 12);
        EXPECT_GE(c.day, 1);
        EXPECT_LE(c.day, 31);
        EXPECT_FALSE(SheetFormats::date(t).empty());
    }
    EXPECT_EQ(SheetFormats::civil(INT64_MAX).year, 292277026596);
    EXPECT_EQ(SheetFormats::civil(INT64_MIN).year, -292277022657);
}

// The sign is dropped, so -45678 reads 45.678. INT64_MIN is the edge case: its magnitude, 2^63,
// has no positive int64_t, so negating it as a signed number would overflow.
TEST(SheetFormats, NumbersInGroupsOfThree) {
    struct Case {
        int64_t n;
        const char* want;
    } cases[] = {
        {0, "0"},          {999, "999"}, {1000, "1.000"}, {1200000, "1.200.000"}, {-45678, "45.678"},
        {INT64_MIN, "9.223.372.036.854.775.808"},
    };
    for (const Case& c : cases) EXPECT_EQ(SheetFormats::num(c.n), c.want) << c.n;
}

TEST(PaperStains, OneSizeAlwaysGivesTheSameStains) {
    const auto a = PaperStains::for_box({380, 640});
    const auto b = PaperStains::for_box({380, 640});
    ASSERT_EQ(a.size(), size_t(PaperStains::COUNT));
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].centre, b[i].centre);
        EXPECT_EQ(a[i].radius, b[i].radius);
        EXPECT_GE(a[i].radius, PaperStains::MIN_RADIUS);
        EXPECT_LE(a[i].radius, PaperStains::MAX_RADIUS);
        // Centres keep a tenth of the box clear on every side: 38 to 342 of a width of 380, and 64
        // to 576 of a height of 640.
        EXPECT_GE(a[i].centre.x, 38.f);
        EXPECT_LE(a[i].centre.x, 342.f);
        EXPECT_GE(a[i].centre.y, 64.f);
        EXPECT_LE(a[i].centre.y, 576.f);
    }
    // The generator and its mapping are our own, so the first stain stands here on every
    // standard library (a library distribution would move it).
    EXPECT_NEAR(a[0].centre.x, 334.524f, 0.01f);
    EXPECT_NEAR(a[0].radius, 9.2555f, 0.01f);
    const auto other = PaperStains::for_box({640, 470});
    EXPECT_NE(other[0].centre, a[0].centre * (640.f / 380.f));
}

using FakeServer = RecordingServer;

// Builds n ranking rows with places counted from 1. The fourth value falls as the place grows: row
// 1 holds 99 and row 50 holds 50.
Json rows_upto(int n) {
    Json rows = Json::array();
    for (int i = 1; i <= n; ++i) rows.push_back(Json::array({i, "p" + std::to_string(i), "warrior", 100 - i, i % 7}));
    return rows;
}

// The order of the steps matters here, since every stage starts from the board, kind and pending
// request that the one before it left.
TEST(RankingRules, ChoicesFetchOnceAndOnlyTheLatestAnswerCounts) {
    FakeServer server;
    RankingRules r(server);
    int shows = 0;
    r.changed = [&] { ++shows; };
    r.fetch();
    ASSERT_EQ(server.sent.size(), 1u);
    EXPECT_EQ(server.sent[0].op, "rank");
    EXPECT_EQ(server.sent[0].args, (Json{{"board", "level"}, {"kind", "all"}}));
    EXPECT_TRUE(r.loading());
    EXPECT_EQ(r.list_note(), "Memuat peringkat...");
    EXPECT_EQ(r.own_place(), "");

    EXPECT_TRUE(r.choose_board("pvp"));
    EXPECT_FALSE(r.choose_board("pvp")) << "the board shown is not fetched again";
    ASSERT_EQ(server.sent.size(), 2u);
    EXPECT_EQ(server.sent[1].args, (Json{{"board", "pvp"}, {"kind", "all"}}));

    // The level board's answer comes late: dropped.
    server.sent[0].answer({true, "", Json{{"rows", rows_upto(3)}, {"me", Json::array()}, {"total", 3}}});
    EXPECT_TRUE(r.loading());
    EXPECT_TRUE(r.rows().empty());

    // 73rd of 120 on the pvp board.
    Json me = Json::array({73, "Aku", "wizard", 5, 2});
    // Earlier fetches and choices may already have reported changes, so the count is taken here
    // and only the answer's own single report is measured.
    const int before = shows;
    server.sent[1].answer({true, "", Json{{"rows", rows_upto(50)}, {"me", me}, {"total", 120}}});
    EXPECT_EQ(shows, before + 1);
    EXPECT_FALSE(r.loading());
    EXPECT_EQ(r.rows().size(), 50u);
    EXPECT_EQ(r.headers(), (std::vector<std::string>{"Kill", "Mati"}));
    EXPECT_EQ(r.own_place(), "Posisimu: #73 dari 120   (Kill 5)");

    // Gathering by ore, away and back: the kind is "all" again.
    EXPECT_TRUE(r.choose_board("gather"));
    EXPECT_TRUE(r.choose_kind("ore"));
    EXPECT_FALSE(r.choose_kind("ore"));
    EXPECT_EQ(r.headers(), (std::vector<std::string>{"Lv Skill", "Lv"}));
    // Neither gather request has been answered yet. Each new choice replaces the one still
    // waiting, so only the last request sent can fill the list.
    r.choose_board("pvp");
    r.choose_board("gather");
    EXPECT_EQ(r.kind(), "all");
    EXPECT_EQ(r.headers(), (std::vector<std::string>{"Lv Total", "Lv"}));
    EXPECT_EQ(server.sent.back().args, (Json{{"board", "gather"}, {"kind", "all"}}));

    // A failure shows its message instead of the list and no own place.
    server.sent.back().answer({false, "Tidak terhubung ke server.", Json::object()});
    EXPECT_EQ(r.list_note(), "Tidak terhubung ke server.");
    EXPECT_EQ(r.own_place(), "");
    r.fetch();
    // An empty "me" in a successful answer means the player has no place and says so, whereas a
    // failed or still running fetch leaves that line blank.
    server.sent.back().answer({true, "", Json{{"rows", Json::array()}, {"me", Json::array()}, {"total", 0}}});
    EXPECT_EQ(r.list_note(), "Belum ada pemain yang naik level gathering.");
    EXPECT_EQ(r.own_place(), "Posisimu: belum masuk peringkat ini.");

    // Closed while asking: the answer touches nothing.
    r.fetch();
    r.drop_pending();
    // The list was already empty, so this late answer carries two rows: were it still accepted,
    // they would show up in the check below.
    server.sent.back().answer({true, "", Json{{"rows", rows_upto(2)}}});
    EXPECT_TRUE(r.rows().empty());
}

// Offline the choice itself is still taken, so choose_board returns true, but no request goes out.
// Loading must stay false, because no answer would ever come to end it.
TEST(RankingRules, OfflineAsksNothing) {
    FakeServer server;
    server.online = false;
    RankingRules r(server);
    r.fetch();
    EXPECT_TRUE(r.choose_board("pvp"));
    EXPECT_TRUE(server.sent.empty());
    EXPECT_FALSE(r.loading());
}

}  // namespace
}  // namespace tavri::test
