// The guild rules over a book made in the test, with a recorder in place of the server:
// what each change writes, tells and pushes (and a refusal none of it), the member limit
// on invitations, acceptances and returns, a founding that is one commit or nothing, and
// an owner's succession in member order.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/ascii_text.hpp"
#include "server/guild_book.hpp"
#include "server/guild_rules.hpp"
#include "server/request_table.hpp"
#include "server/rule_context.hpp"

namespace tavri::test {
namespace {

using engine::Json;
using Names = std::vector<std::string>;

// The fields down to fail_founding are inputs a test sets; those after it record what the rules
// called. Nothing here clears the record, so a test that wants the events of one step empties the
// lists first and compares the counter with its earlier value.
struct Recorder : GuildRuleEvents {
    int64_t unix_t = 1'700'000'000;
    double t = 50;
    int64_t cost = 100, limit = 30;
    std::map<std::string, std::string> on;  // lower-case name -> as written
    std::map<std::string, Json> accounts;   // by user
    bool fail_founding = false;
    std::vector<Json> foundings;
    int writes = 0;
    std::vector<std::tuple<std::string, std::string, std::string>> invites;  // who, guild, from
    std::vector<std::pair<Names, std::string>> lines;
    std::vector<Names> changed;

    int64_t now() const override { return unix_t; }
    double clock() const override { return t; }
    int64_t price() const override { return cost; }
    int64_t max_members() const override { return limit; }
    bool online(std::string_view name) const override { return on.contains(engine::ascii_lower(name)); }
    // Blanks are trimmed here but not in online(), so " eko " is looked up as "eko" and gives
    // "Eko", the spelling the invitation is then recorded with. An empty string means nobody by
    // that name is online.
    std::string online_name(std::string_view name) const override {
        auto it = on.find(engine::ascii_lower(engine::trim_blanks(name)));
        return it == on.end() ? std::string() : it->second;
    }
    // Hands out a copy, so platinum taken from it does not show in accounts: after a founding the
    // map still holds 150. An unknown user gives an empty object, which the rules answer with
    // "Akun tidak ditemukan."
    Json payer(const std::string& user) override {
        auto it = accounts.find(user);
        return it == accounts.end() ? Json::object() : it->second;
    }
    // The account is recorded before the answer is given, so a refused commit counts too: one
    // failure and one success leave two entries.
    bool commit_founding(const Json& account) override {
        foundings.push_back(account);
        return !fail_founding;
    }
    void book_changed() override { ++writes; }
    void invited(const std::string& who, const std::string& guild, const std::string& from) override {
        invites.emplace_back(who, guild, from);
    }
    void guild_line(const Names& members, const std::string& text) override { lines.emplace_back(members, text); }
    void guild_changed_for(const Names& names) override { changed.push_back(names); }
};

// Guild 1 "Naga": Ana owns it, Budi leads, Cita is a vice and Dani a member; Eko is in none.
class GuildRulesOverBookTest : public ::testing::Test {
protected:
    void SetUp() override {
        book.restore(naga({{"Ana", "owner"}, {"Budi", "leader"}, {"Cita", "vice"}, {"Dani", "member"}}));
        for (const char* n : {"Ana", "Budi", "Cita", "Dani", "Eko"}) ev.on[engine::ascii_lower(n)] = n;
        // Stands in for the session lookup: the peer number indexes names, so peer 5 acts as Eko,
        // with "eko" as the key that accounts is read by. Slot 0 is a filler, and a number above 5
        // would read past the array.
        rules.add_rows(table, [](int peer, const std::function<Json(const GuildActor&)>& rule) {
            static const char* names[] = {"", "Ana", "Budi", "Cita", "Dani", "Eko"};
            return rule(GuildActor{names[peer], engine::ascii_lower(names[peer])});
        });
    }
    // The book of guild 1 "Naga", owned by Ana, with these members in this order.
    static Json naga(Json members) {
        // The owner field is Ana whatever members are passed, so a list given here has to rank Ana
        // as owner for the record to agree with itself.
        const Json g{{"id", "1"}, {"name", "Naga"}, {"owner", "Ana"}, {"motd", ""}, {"members", std::move(members)}};
        return Json{{"next", 2}, {"guilds", {{"1", g}}}};
    }
    Json run(int peer, const Json& args) { return table.run(peer, "guild", args); }
    // Gives an empty string for someone in no guild, so a wrong expectation shows up as a mismatch
    // and not as a null dereference.
    std::string rank(const std::string& name) const {
        const Json* g = book.record(book.gid_of(name));
        return g ? GuildBook::rank_of(*g, GuildBook::member_key(*g, name)) : std::string();
    }

    GuildBook book;
    Recorder ev;
    // Holds on to book and ev, so both are declared before it and outlive it.
    GuildRules rules{book, ev};
    RequestTable table;
};

TEST_F(GuildRulesOverBookTest, AChangeIsWrittenToldAndPushedOnceAndARefusalDoesNoneOfIt) {
    const Names all{"Ana", "Budi", "Cita", "Dani"};
    // The rows share one book and their order matters. Dani becomes a vice in the fifth row, which
    // is why Cita, also a vice, cannot remove Dani in the seventh while Budi, a leader, can in the
    // eighth.
    struct Case {
        int actor;
        Json args;
        const char* msg;
        const char* line;  // nullptr: no line
        Names pushed;      // empty with a refusal
    } cases[] = {
        {4, {{"op", "kick"}, {"name", "Cita"}}, "Pangkatmu tidak cukup untuk mengeluarkan Cita.", nullptr, {}},
        {2, {{"op", "rank"}, {"name", "Cita"}, {"rank", "leader"}}, "Pangkatmu tidak cukup untuk mengubah pangkat Cita.",
         nullptr, {}},
        {3, {{"op", "motd"}, {"text", "x"}}, "Hanya Pemilik dan Pemimpin yang bisa mengubah pengumuman.", nullptr, {}},
        {5, {{"op", "leave"}}, "Kamu belum punya guild.", nullptr, {}},
        {1, {{"op", "rank"}, {"name", "dani"}, {"rank", "vice"}}, "Dani sekarang Wakil.",
         "Dani sekarang menjadi Wakil (oleh Ana).", all},
        {2, {{"op", "motd"}, {"text", "Kumpul [jam 8]"}}, "Pengumuman guild diperbarui.", nullptr, all},
        {3, {{"op", "kick"}, {"name", "DANI"}}, "Pangkatmu tidak cukup untuk mengeluarkan Dani.", nullptr, {}},
        {2, {{"op", "kick"}, {"name", "DANI"}}, "Dani dikeluarkan dari guild.", "Dani dikeluarkan dari guild oleh Budi.",
         {"Dani", "Ana", "Budi", "Cita"}},
        {3, {{"op", "leave"}}, "Kamu keluar dari guild Naga.", "Cita keluar dari guild.", {"Cita", "Ana", "Budi"}},
    };
    for (const Case& c : cases) {
        // A copy of the whole book, so a refusal that altered so much as one field would be
        // noticed. The lists are emptied for each row, while writes keeps running and is compared
        // by its difference.
        const Json before = book.data();
        const int writes = ev.writes;
        ev.lines.clear();
        ev.changed.clear();
        const Json r = run(c.actor, c.args);
        EXPECT_EQ(r["msg"], c.msg) << c.args.dump();
        EXPECT_EQ(r["ok"], c.pushed.size() > 0) << c.args.dump();
        if (c.pushed.empty()) {
            EXPECT_EQ(book.data(), before) << c.args.dump();
            EXPECT_EQ(ev.writes, writes) << c.args.dump();
            EXPECT_TRUE(ev.changed.empty()) << c.args.dump();
        } else {
            EXPECT_EQ(ev.writes, writes + 1) << c.args.dump();
            // Comparing with a list of one list checks three things together: a single push, its
            // names and their order. Someone who left comes first, then those remaining in member
            // order.
            EXPECT_EQ(ev.changed, std::vector<Names>{c.pushed}) << c.args.dump();
        }
        if (c.line) {
            ASSERT_EQ(ev.lines.size(), 1u) << c.args.dump();
            EXPECT_EQ(ev.lines[0].second, c.line);
            // The audience is the membership after the change. When Dani is kicked the line goes
            // to Ana, Budi and Cita, although the push went to Dani as well.
            EXPECT_EQ(ev.lines[0].first, GuildBook::member_names(*book.record("1"))) << c.args.dump();
        } else {
            EXPECT_TRUE(ev.lines.empty()) << c.args.dump();
        }
    }
    EXPECT_EQ(book.record("1")->at("motd"), "Kumpul (jam 8)");
    EXPECT_EQ(book.gid_of("Dani"), "");
    EXPECT_EQ(rank("Budi"), "leader");
}

TEST_F(GuildRulesOverBookTest, TheMemberLimitHoldsForInvitationsAcceptancesAndReturns) {
    // Four members are in the guild already, so a limit of 4 means full and 5 leaves one place.
    ev.limit = 4;
    EXPECT_EQ(run(1, {{"op", "invite"}, {"name", " eko "}})["msg"], "Guild sudah penuh (4 anggota).");
    EXPECT_TRUE(ev.invites.empty());

    ev.limit = 5;
    EXPECT_EQ(run(3, {{"op", "invite"}, {"name", " eko "}})["msg"], "Undangan dikirim ke Eko.");
    ASSERT_EQ(ev.invites.size(), 1u);
    EXPECT_EQ(ev.invites[0], std::make_tuple(std::string("Eko"), std::string("Naga"), std::string("Cita")));
    EXPECT_EQ(rules.view("Eko")["invite"], (Json{{"guild", "Naga"}, {"from", "Cita"}}));
    // Lowering the limit after the invitation went out has the effect of the guild filling up
    // meanwhile: acceptance has to check the room again.
    ev.limit = 4;
    EXPECT_EQ(run(5, {{"op", "accept"}})["msg"], "Guild sudah penuh (4 anggota).");
    EXPECT_FALSE(rules.view("Eko").contains("invite")) << "the refused attempt used the invitation up";

    // A deleted member's place comes back while there is room, and only to its own guild.
    const Json place = rules.take_place("Dani");
    EXPECT_EQ(place, (Json{{"id", "1"}, {"name", "Naga"}, {"rank", "member"}}));
    // A place is not bound to the name it was taken from. Eko fills Dani's, which brings the guild
    // from three back to four.
    EXPECT_TRUE(rules.give_place("Eko", place));
    EXPECT_FALSE(rules.give_place("Dani", place)) << "the guild is full again";
    EXPECT_EQ(book.gid_of("Dani"), "");
    Json renamed = place;
    renamed["name"] = "Naga Lain";
    // Makes room first, so that the next refusal can come only from the differing name and not
    // from the limit.
    rules.take_place("Eko");
    EXPECT_FALSE(rules.give_place("Dani", renamed)) << "another guild under the same number";
    EXPECT_TRUE(rules.give_place("Dani", place));
    EXPECT_EQ(rank("Dani"), "member");
    EXPECT_EQ(ev.writes, 0) << "places change the book in memory only";
}

TEST_F(GuildRulesOverBookTest, AFoundingIsOneCommitAndAFailedOneLeavesTheBookAsItWas) {
    // Number 2 is taken by a guild the file holds although "next" names it.
    Json data = book.data();
    data["guilds"]["2"] = Json{{"id", "2"}, {"name", "Lama"}, {"owner", "Budi"}, {"members", Json::object()}};
    book.restore(data);
    const Json create{{"op", "create"}, {"name", " Elang  Putih "}};

    EXPECT_EQ(run(5, create)["msg"], "Akun tidak ditemukan.");
    ev.accounts["eko"] = Json{{"user", "eko"}, {"platinum", 99}};
    EXPECT_EQ(run(5, create)["msg"], "Platinum tidak cukup. Membuat guild butuh 100 platinum, kamu punya 99.");
    // Eko has 99 platinum, under the price of 100, so this answer also shows that a taken name is
    // reported before a short balance. "naga" collides with "Naga" whatever the case.
    EXPECT_EQ(run(5, {{"op", "create"}, {"name", "naga"}})["msg"], "Nama guild \"naga\" sudah dipakai.");
    EXPECT_TRUE(ev.foundings.empty());

    ev.accounts["eko"]["platinum"] = 150;
    ev.fail_founding = true;
    Json r = run(5, create);
    EXPECT_EQ(r["msg"], RuleContext::kSaveFailed);
    // The comparison includes "next", still 2, so a failed founding uses up no number.
    EXPECT_EQ(book.data(), data);
    EXPECT_EQ(book.gid_of("Eko"), "");
    EXPECT_TRUE(ev.changed.empty());
    EXPECT_TRUE(ev.lines.empty());

    ev.fail_founding = false;
    r = run(5, create);
    EXPECT_EQ(r["msg"], "Guild \"Elang Putih\" berhasil dibuat! (-100 platinum)");
    ASSERT_EQ(ev.foundings.size(), 2u);
    EXPECT_EQ(ev.foundings[1]["platinum"], 50);
    // The entry's time is taken out so that the remaining fields can be compared as a whole.
    Json spent = ev.foundings[1]["history"].back();
    spent.erase("t");
    EXPECT_EQ(spent, (Json{{"type", "spend"}, {"for", "guild:Elang Putih"}, {"platinum", -100}}));
    EXPECT_EQ(book.gid_of("eko"), "3");
    // Number 2 was skipped as taken, the guild got 3, and the counter moved on to 4.
    EXPECT_EQ(book.data()["next"], 4);
    EXPECT_EQ(book.record("3")->at("created"), ev.unix_t);
    EXPECT_EQ(rank("Eko"), "owner");
    EXPECT_EQ(ev.writes, 0) << "the founding's commit is its only write";
    EXPECT_EQ(ev.changed, std::vector<Names>{{"Eko"}});
    ASSERT_EQ(ev.lines.size(), 1u);
    EXPECT_EQ(ev.lines[0], std::make_pair(Names{"Eko"}, std::string("Guild Elang Putih didirikan oleh Eko.")));
}

TEST_F(GuildRulesOverBookTest, ADeletedOwnerIsSucceededByTheFirstOfTheBestRankInMemberOrder) {
    // Cita and Budi are both vices and Cita is listed first, so Cita inherits; alphabetical order
    // would have picked Budi. Zed stands earlier than both but ranks lower.
    book.restore(
        naga({{"Ana", "owner"}, {"Zed", "member"}, {"Xena", "kapten"}, {"Cita", "vice"}, {"Budi", "vice"}}));
    EXPECT_EQ(rules.take_place("ana")["rank"], "owner");
    EXPECT_EQ(book.record("1")->at("owner"), "Cita");
    EXPECT_EQ(rank("Cita"), "owner");
    EXPECT_EQ(rank("Budi"), "vice");

    // An owner coming back finds the guild owned: it returns a leader.
    EXPECT_TRUE(rules.give_place("Ana", Json{{"id", "1"}, {"name", "Naga"}, {"rank", "owner"}}));
    EXPECT_EQ(rank("Ana"), "leader");

    // The guild changes hands twice in this loop: removing Cita makes Budi the owner, and removing
    // Budi leaves Xena alone. Ana has to go too, being a leader again.
    for (const char* n : {"Ana", "Zed", "Cita", "Budi"}) rules.take_place(n);
    EXPECT_EQ(rank("Xena"), "owner") << "a rank outside the four still inherits when it is all that is left";
    EXPECT_TRUE(rules.take_place("Xena").is_object());
    EXPECT_EQ(book.record("1"), nullptr) << "the emptied guild is gone";
    EXPECT_TRUE(rules.take_place("Xena").is_null());
}

}  // namespace
}  // namespace tavri::test
