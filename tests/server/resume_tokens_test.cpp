// The tokens are found by account and by expiry rather than by a walk over all of them:
// what each call drops must be what it always dropped, whoever else holds tokens.
#include <gtest/gtest.h>

#include <string>

#include "server/resume_tokens.hpp"

namespace tavri::test {
namespace {

constexpr int64_t LIFE = ResumeTokens::kResumeSec;

TEST(ResumeTokens, IssuingDropsEveryonesExpiredTokensAndOnlyTheAccountsOlderOnes) {
    ResumeTokens t;
    // Three accounts; ana's second token comes from a clock read before cici's.
    t.issue("a1", "ana", 0);
    t.issue("b1", "budi", 10);
    t.issue("c1", "cici", 20);
    t.issue("a2", "ana", 5);
    EXPECT_EQ(t.size(), 3u) << "ana's first token went with her second";
    EXPECT_FALSE(t.use("a1", "ana", 30));
    EXPECT_TRUE(t.use("b1", "budi", 30)) << "other accounts keep theirs";

    // Late enough that ana's and budi's ran out, not cici's: a token of a fourth account
    // drops the two and nothing else.
    t.issue("d1", "dewi", 10 + LIFE + 1);
    EXPECT_EQ(t.size(), 2u);
    EXPECT_FALSE(t.use("a2", "ana", 10 + LIFE + 1));
    EXPECT_TRUE(t.use("c1", "cici", 20 + LIFE));
    EXPECT_TRUE(t.use("d1", "dewi", 20 + LIFE));
    // Exactly at its end a token still holds; a second later it is refused and gone.
    EXPECT_FALSE(t.use("c1", "cici", 20 + LIFE + 1));
    EXPECT_EQ(t.size(), 1u);
}

TEST(ResumeTokens, AResumesTokenStaysUntilTheAccountConfirmsItsNewOne) {
    ResumeTokens t;
    t.issue("e1", "eka", 0);
    t.issue("f1", "fajar", 0);
    ASSERT_TRUE(t.use("e1", "eka", 5));
    ASSERT_TRUE(t.use("f1", "fajar", 5));
    t.issue("e2", "eka", 5, true);  // the answer to the resume may be lost: e1 stays
    EXPECT_TRUE(t.use("e1", "eka", 6));
    t.confirm("fajar");  // another account's answer spends nothing of eka's
    EXPECT_TRUE(t.use("e1", "eka", 6));
    EXPECT_FALSE(t.use("f1", "fajar", 6));
    t.confirm("eka");
    EXPECT_FALSE(t.use("e1", "eka", 7));
    EXPECT_TRUE(t.use("e2", "eka", 7)) << "the new token was not used: it stays";
    // A plain login drops the account's used tokens with the rest.
    t.issue("e3", "eka", 8);
    EXPECT_FALSE(t.use("e2", "eka", 8));
    EXPECT_EQ(t.size(), 1u);
    // A token shown for another account is removed at once.
    EXPECT_FALSE(t.use("e3", "fajar", 9));
    EXPECT_FALSE(t.use("e3", "eka", 9));
    EXPECT_EQ(t.size(), 0u);
    t.confirm("eka");
    t.issue("e4", "eka", 10);
    EXPECT_TRUE(t.use("e4", "eka", 10));
}

}  // namespace
}  // namespace tavri::test
