// The core's side of a login under load: a password login or a registration hashes off
// the main loop and is answered on it, only for a peer still there; a flood of refusals
// from one address writes one line per refusal text and interval, with a count.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <thread>

#include "engine/core/files.hpp"
#include "engine/core/json.hpp"
#include "engine/core/log.hpp"
#include "engine/core/paths.hpp"
#include "server_fixture.hpp"

namespace tavri::test {
namespace {

// Keeps every job until the test runs it.
struct DeferringLink : FakeLink {
    std::vector<Work> jobs;
    void run_job(Work work) override { jobs.push_back(std::move(work)); }
};

class AuthJobsTest : public UserFolderTest {
protected:
    DeferringLink* link = nullptr;
    std::unique_ptr<ServerCore> core;

    void SetUp() override {
        UserFolderTest::SetUp();
        auto l = std::make_unique<DeferringLink>();
        link = l.get();
        core = std::make_unique<ServerCore>(std::move(l), config());
        ASSERT_TRUE(core->handle_auth(2, request("register", "gita", "geheim123")).value("ok", false));
        core->on_left(2);
    }
    void TearDown() override {
        core.reset();
        UserFolderTest::TearDown();
    }
    static Json request(const std::string& op, const std::string& user, const std::string& pass) {
        return Json{{"v", 1}, {"op", op}, {"user", user}, {"pass", pass}};
    }
    // Runs the oldest job's work on another thread, then what it hands back here.
    void run_oldest_job() {
        ASSERT_FALSE(link->jobs.empty());
        ServerLink::Work work = std::move(link->jobs.front());
        link->jobs.erase(link->jobs.begin());
        std::function<void()> then;
        std::thread worker([&] { then = work(); });
        worker.join();
        ASSERT_TRUE(then);
        then();
    }
};

TEST_F(AuthJobsTest, PasswordLoginIsHashedInAJobAndAnsweredAfterIt) {
    std::vector<Json> replies;
    auto keep = [&](Json r) { replies.push_back(std::move(r)); };
    // An "op" that is neither a registration nor a resume is a password login, hashed the same way.
    for (const char* op : {"login", "", "LOGIN"}) {
        SCOPED_TRACE(op);
        replies.clear();
        core->begin_auth(3, request(op, "gita", "geheim123"), keep);
        EXPECT_TRUE(replies.empty());
        EXPECT_TRUE(core->sessions.empty());
        ASSERT_EQ(link->jobs.size(), 1u);
        run_oldest_job();
        ASSERT_EQ(replies.size(), 1u);
        EXPECT_TRUE(replies[0].value("ok", false)) << replies[0].dump();
        EXPECT_EQ(core->sessions.at(3).account.user, "gita");
        core->on_left(3);
    }

    // A wrong password goes the same way and is refused.
    replies.clear();
    core->begin_auth(4, request("login", "gita", "salah-sekali"), keep);
    run_oldest_job();
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0]["msg"], "Nama akun atau password salah.");
    EXPECT_FALSE(core->sessions.count(4));
}

TEST_F(AuthJobsTest, ARegistrationIsHashedAndWrittenInAJobAndAnsweredOnceOnDisk) {
    std::vector<Json> replies;
    auto keep = [&](Json r) { replies.push_back(std::move(r)); };
    core->begin_auth(3, request("register", "hana", "rahasia77"), keep);
    EXPECT_TRUE(replies.empty());
    EXPECT_FALSE(engine::file_exists(core->acc.path_of("hana"))) << "the file is written in the job";
    ASSERT_EQ(link->jobs.size(), 1u);
    // Meanwhile the name is taken: a second registration of it is refused at once.
    core->begin_auth(6, request("register", "hana", "lainlain9"), keep);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0]["msg"], "Nama akun sudah dipakai.");
    replies.clear();
    ASSERT_EQ(link->jobs.size(), 1u);
    // The player is told only once its account is on disk.
    ServerLink::Work work = std::move(link->jobs.front());
    link->jobs.clear();
    std::function<void()> then = work();
    EXPECT_TRUE(engine::file_exists(core->acc.path_of("hana")));
    EXPECT_TRUE(replies.empty());
    ASSERT_TRUE(then);
    then();
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_TRUE(replies[0].value("ok", false)) << replies[0].dump();
    EXPECT_EQ(core->sessions.at(3).account.user, "hana");
    // The hash made in the job is the account's: the password logs in with it.
    core->on_left(3);
    EXPECT_TRUE(core->handle_auth(4, request("login", "hana", "rahasia77")).value("ok", false));
}

TEST_F(AuthJobsTest, APeerGoneWhileItsPasswordWasHashedGetsNoSession) {
    std::vector<Json> replies;
    core->begin_auth(3, request("login", "gita", "geheim123"), [&](Json r) { replies.push_back(std::move(r)); });
    link->ips[3] = "?";  // the transport no longer knows it
    run_oldest_job();
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_FALSE(replies[0].value("ok", true));
    EXPECT_TRUE(core->sessions.empty());
    EXPECT_TRUE(core->online_users.empty());
}

TEST_F(AuthJobsTest, ARegistrationWhosePeerLeftKeepsItsAccountButOpensNoSession) {
    std::vector<Json> replies;
    core->begin_auth(3, request("register", "hana", "rahasia77"), [&](Json r) { replies.push_back(std::move(r)); });
    link->ips[3] = "?";
    run_oldest_job();
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_FALSE(replies[0].value("ok", true));
    EXPECT_TRUE(core->sessions.empty());
    EXPECT_TRUE(core->online_users.empty());
    EXPECT_TRUE(core->handle_auth(4, request("login", "hana", "rahasia77")).value("ok", false));
}

TEST_F(AuthJobsTest, ALoginsAccountUpdateIsReadBackBeforeItReachesTheDisk) {
    // The login hashes in its job; what it changes in the account goes to the writer.
    std::vector<Json> replies;
    link->ips[3] = "10.2.3.4";
    core->begin_auth(3, request("login", "gita", "geheim123"), [&](Json r) { replies.push_back(std::move(r)); });
    run_oldest_job();
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(engine::json_str(core->acc.load_acc("gita"), "last_ip", ""), "10.2.3.4");
    core.reset();  // a stopping server writes what is still queued
    EXPECT_EQ(engine::json_str(engine::load_json_object(engine::user_path("server/accounts/gita.json")), "last_ip", ""),
              "10.2.3.4");
}

TEST_F(AuthJobsTest, WhatNeedsNoHashOfAStoredPasswordIsAnsweredAtOnce) {
    std::vector<Json> replies;
    auto keep = [&](Json r) { replies.push_back(std::move(r)); };
    core->begin_auth(3, request("login", "nobody", "geheim123"), keep);
    core->begin_auth(4, Json{{"v", 1}, {"op", "resume"}, {"user", "gita"}, {"token", "x"}}, keep);
    EXPECT_TRUE(link->jobs.empty());
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[0]["msg"], "Nama akun atau password salah.");
    EXPECT_EQ(replies[1]["msg"], "Sesi sudah berakhir. Silakan login lagi.");
}

TEST_F(AuthJobsTest, ALoginNoPasswordCouldLetInIsRefusedBeforeAnyHash) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        const char* msg;
    };
    const auto account_with = [&](const char* key, const Json& value) {
        Json a = core->acc.load_acc("gita");
        a[key] = value;
        ASSERT_TRUE(core->acc.save_acc(a));
    };
    const Case cases[] = {
        {"an address blocked for its failures",
         [&] {
             for (int i = 0; i < 20; ++i) core->handle_auth(3, request("login", "nobody", "x"));
         },
         "Terlalu banyak percobaan gagal. Coba lagi beberapa menit lagi."},
        {"a locked account", [&] { account_with("lock_until", core->now() + 600); },
         "Akun dikunci sementara karena salah password berkali-kali. Coba lagi 10 menit lagi."},
        {"a banned account", [&] { account_with("banned", true); }, "Akun ini diblokir. Hubungi admin."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        link->ips[3] = "10.7.7.7";
        c.arrange();
        std::vector<Json> replies;
        core->begin_auth(3, request("login", "gita", "geheim123"), [&](Json r) { replies.push_back(std::move(r)); });
        EXPECT_TRUE(link->jobs.empty());
        ASSERT_EQ(replies.size(), 1u);
        EXPECT_EQ(replies[0]["msg"], c.msg);
        EXPECT_TRUE(core->sessions.empty());
    }
}

TEST_F(AuthJobsTest, RefusalsFromOneAddressWriteOneLinePerTextAndIntervalWithACount) {
    engine::LogCapture cap;
    std::set<std::string> texts;
    const int tries = 60;
    for (int i = 0; i < tries; ++i) {
        link->ips[10 + i] = "10.9.9.9";
        texts.insert(core->handle_auth(10 + i, request("login", "nobody", "x"))["msg"].get<std::string>());
    }
    link->ips[99] = "10.1.1.1";
    core->handle_auth(99, request("login", "nobody", "x"));
    size_t lines = 0;
    for (const auto& l : cap.lines()) lines += l.text.find("[login] gagal nobody dari 10.9.9.9") != std::string::npos;
    EXPECT_EQ(lines, texts.size());
    EXPECT_TRUE(cap.contains("[login] gagal nobody dari 10.1.1.1"));  // another address is not held back

    clock.engine += ServerCore::kRefusalLogEvery + 1;
    core->tick(0.1);
    int64_t held = 0;
    for (const auto& l : cap.lines()) {
        const auto at = l.text.find("[login] ");
        const auto from = l.text.find(" login lagi dari 10.9.9.9 ditolak dalam 60 dtk terakhir: ");
        if (at != std::string::npos && from != std::string::npos) held += std::stoll(l.text.substr(at + 8, from - at - 8));
    }
    EXPECT_EQ(held, tries - static_cast<int64_t>(texts.size()));
}

}  // namespace
}  // namespace tavri::test
