/*
 * Checks the server's accounts from password hash to saved record: who may register, who may log
 * in, and what each attempt leaves behind. Tests call register_account and login, or the separate
 * start, write and finish steps of a registration, and then read the record back from disk.
 * Calling make() again plays a restart: the records stay in the user folder, while address
 * counters and other state in memory are gone. Time moves only through the fixture's clock, so
 * locks and limits are tested to the second. Refusals are compared as whole texts, so a new
 * wording has to be changed here as well.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/files.hpp"
#include "engine/core/log.hpp"
#include "server/accounts.hpp"
#include "server/background_writes.hpp"
#include "server/secure_random.hpp"
#include "server_fixture.hpp"

namespace tavri::test {
namespace {

// The same answer serves a wrong password, an unknown name and an unreadable record, so a guesser
// cannot learn from it which accounts exist.
constexpr const char* kWrong = "Nama akun atau password salah.";
// Belongs to an address with too many failures. A locked account answers with a different text
// that names the minutes left.
constexpr const char* kBlocked = "Terlalu banyak percobaan gagal. Coba lagi beberapa menit lagi.";

// Writes two lower-case digits per byte, high half first: 0xac gives 10 and 12, so "ac". The loop
// variable must be unsigned, or bytes from 0x80 up could become negative indexes into digits.
std::string hex(std::string_view bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

class AccountsTest : public UserFolderTest {
protected:
    // Declared before acc, which is built from it, so that acc is destroyed first.
    std::unique_ptr<ServerConfig> cfg;
    std::unique_ptr<Accounts> acc;

    // Fields in over replace the fixture's settings for this test. The config is made first
    // because the new Accounts is constructed from it.
    void make(const Json& over = Json::object()) {
        cfg = std::make_unique<ServerConfig>(config(over));
        acc = std::make_unique<Accounts>(*cfg);
    }
    void SetUp() override {
        UserFolderTest::SetUp();
        make();
    }
    // Reads the disk directly, so a write still waiting in a queue is not seen here, whereas
    // load_acc does see it. A missing or unreadable file gives a null value.
    Json file(const std::string& user) { return engine::load_json_file(acc->path_of(user)).value_or(Json()); }
};

TEST(AccountHash, MatchesKnownPbkdf2Sha256Block) {
    // First 32 bytes of the published PBKDF2-HMAC-SHA256 vector ("passwd", "salt", 1 round).
    auto h = Accounts::pbkdf2("passwd", "salt", 1);
    ASSERT_TRUE(h);
    EXPECT_EQ(hex(*h), "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc");
    // Zero rounds give no result instead of a weak hash. Login relies on this when a record holds
    // an unusable count.
    EXPECT_FALSE(Accounts::pbkdf2("passwd", "salt", 0));
}

// A difference in the last byte, in the first byte or in length alone is enough to fail; a
// matching prefix does not count.
TEST(AccountHash, SameComparesWholeValues) {
    EXPECT_TRUE(Accounts::same("abcdef", "abcdef"));
    EXPECT_FALSE(Accounts::same("abcdef", "abcdeg"));
    EXPECT_FALSE(Accounts::same("xbcdef", "abcdef"));
    EXPECT_FALSE(Accounts::same("abc", "abcdef"));
}

TEST_F(AccountsTest, RegistrationRulesAndTexts) {
    struct Case {
        const char* name;
        const char* pass;
        const char* msg;
    };
    // One character over the limit of 64. The table below keeps a pointer into this string, so it
    // must live at least as long as the table.
    static const std::string long_pass(65, 'x');
    // Names of 2 and 17 characters fall just outside 3 to 16. A password that is too long gets the
    // same text as one that is too short, and likeness to the name is judged without regard to
    // case.
    const Case cases[] = {
        {"ab", "geheim123", "Nama akun 3-16 huruf kecil, angka atau _ (tanpa spasi)."},
        {"abcdefghijklmnopq", "geheim123", "Nama akun 3-16 huruf kecil, angka atau _ (tanpa spasi)."},
        {"Alice", "geheim123", "Nama akun 3-16 huruf kecil, angka atau _ (tanpa spasi)."},
        {"../etc", "geheim123", "Nama akun 3-16 huruf kecil, angka atau _ (tanpa spasi)."},
        {"alice", "12345", "Password minimal 6 karakter."},
        {"alice", long_pass.c_str(), "Password minimal 6 karakter."},
        {"alice_7", "ALICE_7", "Password tidak boleh sama dengan nama akun."},
        {"alice_7", "Alice_7", "Password tidak boleh sama dengan nama akun."},
    };
    for (const auto& c : cases) {
        auto r = acc->register_account(c.name, c.pass, "1.1.1.1");
        EXPECT_FALSE(r.ok) << c.name << " / " << c.pass;
        EXPECT_EQ(r.msg, c.msg) << c.name << " / " << c.pass;
    }
    // Must come before the first successful registration: it shows that none of the refusals left
    // a file in the folder.
    EXPECT_TRUE(engine::list_dir(engine::user_path("server/accounts")).empty());

    // The edge lengths themselves pass, counted in characters, not bytes.
    EXPECT_TRUE(acc->register_account("six", "123456", "1.1.1.2").ok);
    // The addresses vary because one address may register only three accounts an hour, and that
    // limit would otherwise step in.
    EXPECT_TRUE(acc->register_account("long", std::string(64, 'y'), "1.1.1.2").ok);
    EXPECT_TRUE(acc->register_account("utf", "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", "1.1.1.3").ok);

    auto taken = acc->register_account("six", "anders99", "1.1.1.4");
    EXPECT_EQ(taken.msg, "Nama akun sudah dipakai.");

    // The request that follows breaks no other rule, so the text can only come from the closed
    // registration.
    make(Json{{"allow_register", false}});
    EXPECT_EQ(acc->register_account("closed", "geheim123", "1.1.1.5").msg, "Pendaftaran akun baru sedang ditutup.");
}

TEST_F(AccountsTest, RecordHoldsSaltedHashAndStartingValues) {
    // Set before registering, because the record's "created" is taken from this clock.
    clock.unix = 1'800'000'000;
    auto r = acc->register_account("bima", "rahasia99", "5.6.7.8");
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.msg, "Akun dibuat.");
    Json f = file("bima");
    auto salt = Accounts::base64_decode(f["salt"].get<std::string>());
    auto hash = Accounts::base64_decode(f["hash"].get<std::string>());
    ASSERT_TRUE(salt && hash);
    EXPECT_EQ(salt->size(), 16u);
    // Hashing the password again with the stored salt and 1000 rounds must give the stored hash,
    // which is how a login can check a password that is never saved.
    EXPECT_EQ(*hash, *Accounts::pbkdf2("rahasia99", *salt, 1000));
    EXPECT_EQ(f["iter"], 1000);
    EXPECT_EQ(f["created"], 1'800'000'000);
    EXPECT_EQ(f["last_ip"], "5.6.7.8");
    for (const char* k : {"platinum", "premium_until", "fails", "lock_until"}) EXPECT_EQ(f[k], 0) << k;
    for (const char* k : {"skins", "chars", "history"}) EXPECT_EQ(f[k], Json::array()) << k;
    EXPECT_EQ(f["banned"], false);
    // The field appears with the first successful login, so its absence marks an account that was
    // never used.
    EXPECT_FALSE(f.contains("last_login"));
    EXPECT_EQ(f.dump().find("rahasia99"), std::string::npos);
    // Indented with tabs, one level per tab.
    EXPECT_NE(engine::read_text(acc->path_of("bima"))->find("\n\t\"user\""), std::string::npos);

    // Same password, new salt: the two hashes must differ, or equal passwords could be spotted by
    // comparing records.
    auto again = acc->register_account("bima2", "rahasia99", "5.6.7.8");
    EXPECT_NE(file("bima2")["salt"], f["salt"]);
    EXPECT_NE(file("bima2")["hash"], f["hash"]);
}

TEST_F(AccountsTest, FourthRegistrationFromOneAddressWaitsAnHour) {
    for (const char* u : {"one", "two", "three"}) ASSERT_TRUE(acc->register_account(u, "geheim123", "9.9.9.9").ok);
    EXPECT_EQ(acc->register_account("four", "geheim123", "9.9.9.9").msg,
              "Terlalu banyak akun dibuat dari jaringan ini. Coba lagi nanti.");
    EXPECT_TRUE(acc->register_account("other", "geheim123", "9.9.9.8").ok);
    // All three registrations happened at second 0. At 3599 they still fill the allowance, and at
    // 3600 they have lapsed.
    clock.advance(3599);
    EXPECT_FALSE(acc->register_account("four", "geheim123", "9.9.9.9").ok);
    clock.advance(1);
    EXPECT_TRUE(acc->register_account("four", "geheim123", "9.9.9.9").ok);
}

TEST_F(AccountsTest, RefusedRegistrationDoesNotUseTheAddressAllowance) {
    ASSERT_TRUE(acc->register_account("taken", "geheim123", "9.9.9.1").ok);
    // Three refusals would use up the whole allowance of three if they counted, and "fresh" would
    // then be turned away.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(acc->register_account("taken", "geheim123", "9.9.9.9").ok);
    EXPECT_TRUE(acc->register_account("fresh", "geheim123", "9.9.9.9").ok);
}

TEST_F(AccountsTest, ARegistrationUnderWayHoldsItsNameAndAddressUntilItIsFinished) {
    // With a limit of two, the unfinished dewi counts as one and dewa as the second, so dewo is
    // refused.
    make(Json{{"register_per_ip_per_hour", 2}});
    Accounts::Registration first;
    // This step only checks the request and reserves name and address; what has to be written is
    // carried in first.
    ASSERT_TRUE(acc->start_registration("dewi", "geheim123", "9.9.9.9", first).ok);
    EXPECT_FALSE(engine::file_exists(acc->path_of("dewi"))) << "written only off the main loop";
    // Judged as if the first were done: its name is taken and it counts for its address.
    EXPECT_EQ(acc->register_account("dewi", "lainlain1", "9.9.9.8").msg, "Nama akun sudah dipakai.");
    ASSERT_TRUE(acc->register_account("dewa", "geheim123", "9.9.9.9").ok);
    EXPECT_EQ(acc->register_account("dewo", "geheim123", "9.9.9.9").msg,
              "Terlalu banyak akun dibuat dari jaringan ini. Coba lagi nanti.");

    // Takes nothing but the registration, with no Accounts object, so it can run away from the
    // main loop. finish_registration then hands the outcome back to acc.
    const Accounts::Result written = Accounts::write_registration(first);
    ASSERT_TRUE(written.ok) << written.msg;
    EXPECT_TRUE(engine::file_exists(acc->path_of("dewi")));
    ASSERT_TRUE(acc->finish_registration(first, written).ok);
    EXPECT_TRUE(acc->login("dewi", "geheim123", "9.9.9.9").ok);
}

TEST_F(AccountsTest, ARegistrationWhoseFileCannotBeWrittenIsRefusedAndGivesBackItsNameAndAddress) {
    // With an allowance of one, the last registration succeeds only if the failed one gave its
    // place back.
    make(Json{{"register_per_ip_per_hour", 1}});
    // A folder where the temporary file would go: no write gets through, whoever runs the test.
    ASSERT_TRUE(engine::make_dirs(acc->path_of("dewi") + ".tmp"));
    // Has to exist before the call, because it catches only what is logged during its lifetime.
    engine::LogCapture cap;
    const Accounts::Result r = acc->register_account("dewi", "geheim123", "9.9.9.9");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.msg, "Server sedang bermasalah. Coba lagi nanti.");
    EXPECT_TRUE(cap.contains("Gagal menulis " + acc->path_of("dewi")));
    EXPECT_FALSE(acc->exists("dewi"));
    std::filesystem::remove(acc->path_of("dewi") + ".tmp");
    EXPECT_TRUE(acc->register_account("dewi", "geheim123", "9.9.9.9").ok) << "name and allowance were given back";
}

TEST_F(AccountsTest, ALoginsUpdateWaitsOnTheWriterAndIsNeverLandedOverALaterWrite) {
    ASSERT_TRUE(acc->register_account("rani", "geheim123", "1.1.1.1").ok);
    BackgroundWrites writes(engine::kModeOwnerOnly);
    // From here on a login's updates are queued instead of written at once. load_acc must return
    // the queued state, or the second wrong password would count from an old record.
    acc->write_through(&writes);
    // Wrong passwords and then the right one: each update is read back before it is on disk.
    for (int i = 0; i < 2; ++i) EXPECT_FALSE(acc->login("rani", "salah-sekali", "2.2.2.2").ok);
    EXPECT_EQ(engine::json_int(acc->load_acc("rani"), "fails", -1), 2);
    ASSERT_TRUE(acc->login("rani", "geheim123", "2.2.2.2").ok);
    Json a = acc->load_acc("rani");
    EXPECT_EQ(engine::json_int(a, "fails", -1), 0);
    EXPECT_EQ(engine::json_str(a, "last_ip", ""), "2.2.2.2");
    // A request's own write comes after the queued one, never under it.
    a["platinum"] = 40;
    ASSERT_TRUE(acc->save_acc(a));
    // Waits until the queue is empty. file() reads the disk, so checking earlier could meet an
    // older record.
    ASSERT_TRUE(writes.settle_all());
    const Json on_disk = file("rani");
    EXPECT_EQ(engine::json_int(on_disk, "platinum", 0), 40);
    EXPECT_EQ(engine::json_str(on_disk, "last_ip", ""), "2.2.2.2");
    // The writer is a local and is destroyed before acc, so acc must let go of it while it still
    // exists.
    acc->write_through(nullptr);
}

TEST_F(AccountsTest, AddressBlockAfterTwentyFailuresHoldsFifteenMinutesFromTheFirst) {
    ASSERT_TRUE(acc->register_account("dewi", "benar123", "2.2.2.2").ok);
    // Odd turns use "nobody" and even turns a new ghost name. The loop takes 200 seconds, with the
    // first failure at second 0 and the last at 190.
    for (int i = 0; i < 20; ++i) {
        // Spread over several accounts and missing names so no account lock steps in.
        auto r = acc->login(i % 2 ? "nobody" : "ghost" + std::to_string(i), "x", "6.6.6.6");
        EXPECT_EQ(r.msg, kWrong);
        clock.advance(10);
    }
    // The right password is refused too, since the block belongs to the address; the next line
    // logs in to the same account from elsewhere.
    EXPECT_EQ(acc->login("dewi", "benar123", "6.6.6.6").msg, kBlocked);
    EXPECT_TRUE(acc->login("dewi", "benar123", "7.7.7.7").ok);

    clock.advance(15 * 60 - 200);  // exactly 15 minutes after the first failure: still blocked
    EXPECT_EQ(acc->login("dewi", "benar123", "6.6.6.6").msg, kBlocked);
    // Second 901 is the first one open. The refused tries at 200 and 900 have not prolonged the
    // block, which is counted from the first failure.
    clock.advance(1);
    auto r = acc->login("dewi", "benar123", "6.6.6.6");
    EXPECT_TRUE(r.ok) << r.msg;
    EXPECT_EQ(file("dewi")["last_ip"], "6.6.6.6");
}

TEST_F(AccountsTest, CountersOfAddressesThatNeverReturnAreSweptOnceExpired) {
    // Each address guesses once and leaves; a still-blocked one must survive the sweep.
    for (int i = 0; i < 20; ++i) acc->login("ghost", "x", "9.9.9.9");
    // Splitting i over two parts gives each turn its own address: 300 becomes 10.1.44.1.
    for (size_t i = 0; i < Accounts::kAddressesPruneAt; ++i) {
        acc->login("ghost", "x", "10." + std::to_string(i / 256) + "." + std::to_string(i % 256) + ".1");
    }
    EXPECT_GE(acc->address_records(), Accounts::kAddressesPruneAt);
    // At second 899 the number of records is past the limit but none is old enough to go, so this
    // login may remove nothing, least of all the block on 9.9.9.9.
    clock.advance(15 * 60 - 1);
    acc->login("ghost", "x", "11.0.0.1");
    EXPECT_GE(acc->address_records(), Accounts::kAddressesPruneAt) << "nothing has expired yet";
    EXPECT_EQ(acc->login("ghost", "x", "9.9.9.9").msg, kBlocked);

    clock.advance(2);
    acc->login("ghost", "x", "11.0.0.2");
    EXPECT_LT(acc->address_records(), 8u);
}

TEST_F(AccountsTest, FiveWrongPasswordsLockForFiveMinutes) {
    ASSERT_TRUE(acc->register_account("eka", "benar123", "2.2.2.2").ok);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(acc->login("eka", "salah", "3.3.3.3").msg, kWrong);
    EXPECT_EQ(file("eka")["fails"], 4);
    // The fifth failure sets the lock and puts the counter back to 0, yet still answers like any
    // wrong password. Only the next try is told about the lock.
    EXPECT_EQ(acc->login("eka", "salah", "3.3.3.3").msg, kWrong);
    EXPECT_EQ(file("eka")["fails"], 0);

    const std::string locked5 =
        "Akun dikunci sementara karena salah password berkali-kali. Coba lagi 5 menit lagi.";
    EXPECT_EQ(acc->login("eka", "benar123", "3.3.3.3").msg, locked5);
    clock.advance(61);  // 239 s left rounds up to 4 minutes
    EXPECT_EQ(acc->login("eka", "salah", "3.3.3.3").msg,
              "Akun dikunci sementara karena salah password berkali-kali. Coba lagi 4 menit lagi.");
    EXPECT_EQ(file("eka")["fails"], 0);  // attempts during the lock are not counted

    // 301 seconds after the lock began it is over. Four more failures do not lock again, because
    // counting restarted at 0.
    clock.advance(240);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(acc->login("eka", "salah", "3.3.3.3").msg, kWrong);
    auto r = acc->login("eka", "benar123", "3.3.3.3");
    ASSERT_TRUE(r.ok) << r.msg;
    EXPECT_EQ(file("eka")["fails"], 0);
    // The account handed back by login must match the saved one; the fallback of -1 makes a
    // missing field fail.
    EXPECT_EQ(file("eka")["last_login"], engine::json_int(r.acc, "last_login", -1));
}

TEST_F(AccountsTest, LockStopsOnlyTheAddressesThatGuessed) {
    const std::string locked =
        "Akun dikunci sementara karena salah password berkali-kali. Coba lagi 5 menit lagi.";
    ASSERT_TRUE(acc->register_account("hana", "benar123", "2.2.2.2").ok);
    // Guesses from two addresses together reach the lock.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(acc->login("hana", "salah", i % 2 ? "3.3.3.3" : "4.4.4.4").msg, kWrong);
    // Kept to show later that neither the owner's login nor another wrong guess moves the end of
    // the lock.
    const int64_t lock_until = engine::json_int(file("hana"), "lock_until", 0);
    ASSERT_GT(lock_until, 0);

    EXPECT_EQ(acc->login("hana", "benar123", "3.3.3.3").msg, locked);
    EXPECT_EQ(acc->login("hana", "benar123", "4.4.4.4").msg, locked);
    auto owner = acc->login("hana", "benar123", "5.5.5.5");
    ASSERT_TRUE(owner.ok) << owner.msg;
    // The owner's login leaves the lock on the guessers.
    EXPECT_EQ(file("hana")["lock_until"], lock_until);
    EXPECT_EQ(acc->login("hana", "benar123", "3.3.3.3").msg, locked);

    // A fresh address that guesses wrong during the lock is shut too, without a new lock.
    EXPECT_EQ(acc->login("hana", "salah", "6.6.6.6").msg, kWrong);
    EXPECT_EQ(acc->login("hana", "benar123", "6.6.6.6").msg, locked);
    EXPECT_EQ(file("hana")["fails"], 0);
    EXPECT_EQ(file("hana")["lock_until"], lock_until);

    // Exactly 300 seconds end the lock, unlike the address block, which still holds at its last
    // second.
    clock.advance(5 * 60);
    auto r = acc->login("hana", "benar123", "3.3.3.3");
    EXPECT_TRUE(r.ok) << r.msg;
}

TEST_F(AccountsTest, LockFromBeforeARestartHoldsForEveryAddress) {
    ASSERT_TRUE(acc->register_account("indah", "benar123", "2.2.2.2").ok);
    for (int i = 0; i < 5; ++i) acc->login("indah", "salah", "3.3.3.3");
    make();  // the guessers' addresses lived only in the old process
    // This address never guessed and would pass in the test above. With the list of guessers gone,
    // the saved lock_until has to apply to everyone.
    EXPECT_FALSE(acc->login("indah", "benar123", "5.5.5.5").ok);
    clock.advance(5 * 60);
    EXPECT_TRUE(acc->login("indah", "benar123", "5.5.5.5").ok);
}

TEST_F(AccountsTest, BannedAccountIsRefusedBeforeLockAndPassword) {
    ASSERT_TRUE(acc->register_account("fajar", "benar123", "2.2.2.2").ok);
    Json f = file("fajar");
    f["banned"] = true;
    // A lock is set as well, so the answers show that the ban is judged first; the zero count at
    // the end shows that the password was not judged at all.
    f["lock_until"] = engine::unix_time() + 3600;
    ASSERT_TRUE(acc->save_acc(f));
    EXPECT_EQ(acc->login("fajar", "salah", "3.3.3.3").msg, "Akun ini diblokir. Hubungi admin.");
    EXPECT_EQ(acc->login("fajar", "benar123", "3.3.3.3").msg, "Akun ini diblokir. Hubungi admin.");
    EXPECT_EQ(file("fajar")["fails"], 0);
}

TEST_F(AccountsTest, UnreadableOrForeignFilesReadAsMissing) {
    engine::write_text(engine::user_path("server/accounts/broken.json"), "{not json");
    // Valid JSON but not an object, so it must be turned down by its type and not by the parser.
    engine::write_text(engine::user_path("server/accounts/listy.json"), "[1,2]");
    EXPECT_EQ(acc->login("broken", "whatever1", "1.2.3.4").msg, kWrong);
    EXPECT_EQ(acc->login("listy", "whatever1", "1.2.3.4").msg, kWrong);
    EXPECT_TRUE(acc->load_acc("../accounts/broken").empty());
    // Names that climb out of the accounts folder are refused when a path is made, when a record
    // is loaded and when one is saved.
    EXPECT_EQ(acc->path_of("../x"), "");
    EXPECT_FALSE(acc->save_acc(Json{{"user", "../../evil"}}));
}

TEST_F(AccountsTest, InvalidTextInARecordIsWrittenNotThrown) {
    ASSERT_TRUE(acc->register_account("gita", "benar123", "2.2.2.2").ok);
    Json f = file("gita");
    // The bytes 0xff and 0xfe never occur in valid UTF-8. The save must still succeed and leave
    // the other fields readable.
    f["note"] = std::string("bad \xff\xfe bytes");
    EXPECT_TRUE(acc->save_acc(f));
    EXPECT_EQ(file("gita")["user"], "gita");
}

TEST_F(AccountsTest, RaisingIterationsOnlyAffectsNewAccounts) {
    ASSERT_TRUE(acc->register_account("lama", "benar123", "2.2.2.2").ok);
    make(Json{{"password_iterations", 3000}});
    ASSERT_TRUE(acc->register_account("baru", "benar123", "2.2.2.3").ok);
    EXPECT_EQ(file("lama")["iter"], 1000);
    EXPECT_EQ(file("baru")["iter"], 3000);
    // Works because the round count comes from the record, 1000 here, and not from the config's
    // 3000. The login does not rehash the password either.
    EXPECT_TRUE(acc->login("lama", "benar123", "2.2.2.2").ok);
    EXPECT_TRUE(acc->login("baru", "benar123", "2.2.2.2").ok);
    EXPECT_EQ(file("lama")["iter"], 1000);

    // A record without "iter" was made with the old default count.
    Json f = file("lama");
    f.erase("iter");
    // The hash is made again with the same salt and 20000 rounds, so the login passes only if a
    // missing "iter" is read as 20000.
    f["hash"] = Accounts::base64_encode(
        *Accounts::pbkdf2("benar123", *Accounts::base64_decode(f["salt"].get<std::string>()), 20000));
    ASSERT_TRUE(acc->save_acc(f));
    EXPECT_TRUE(acc->login("lama", "benar123", "2.2.2.2").ok);
}

TEST_F(AccountsTest, FailingRandomSourceRefusesRegistration) {
    SecureRandom::set_source([](unsigned char*, size_t) { return false; });
    auto r = acc->register_account("gagal", "benar123", "2.2.2.2");
    // The source is shared by the whole process, so it is restored before any check; later tests
    // need working salts.
    SecureRandom::set_source(nullptr);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(acc->exists("gagal"));
}

TEST_F(AccountsTest, HashFailureRefusesEvenTheRightPassword) {
    ASSERT_TRUE(acc->register_account("rusak", "benar123", "2.2.2.2").ok);
    // Zero and a negative number are no round counts, and 1e12 is far beyond a 32-bit one. Each
    // must end in the server-trouble text, not in the one for a wrong password.
    for (const Json& iter : {Json(0), Json(-20000), Json(1e12)}) {
        Json f = file("rusak");
        f["iter"] = iter;
        ASSERT_TRUE(acc->save_acc(f));
        auto r = acc->login("rusak", "benar123", "2.2.2.2");
        EXPECT_FALSE(r.ok) << iter;
        EXPECT_EQ(r.msg, "Server sedang bermasalah. Coba lagi nanti.") << iter;
    }
}

TEST_F(AccountsTest, HistoryKeepsHundredAndViewShowsNewestTwenty) {
    Json a{{"user", "hana"}, {"platinum", 7}};
    // The entries run from 0 to -104. Keeping the newest 100 drops the first five, so the list
    // begins at -5, and the newest 20 of the view run from -85 to -104.
    for (int i = 0; i < 105; ++i) Accounts::log_history(a, Json{{"type", "spend"}, {"platinum", -i}});
    ASSERT_EQ(a["history"].size(), 100u);
    EXPECT_EQ(a["history"][0]["platinum"], -5);
    EXPECT_EQ(a["history"][0]["t"], engine::unix_time());
    Json v = Accounts::public_view(a);
    ASSERT_EQ(v["history"].size(), 20u);
    EXPECT_EQ(v["history"][0]["platinum"], -85);
    EXPECT_EQ(v["history"][19]["platinum"], -104);
    EXPECT_EQ(v["platinum"], 7);
    // The record above has no such field; the view fills in a default so that its reader finds
    // every key.
    EXPECT_EQ(v["premium_until"], 0);
    EXPECT_EQ(v["skins"], Json::array());
    EXPECT_EQ(v["wh_tabs"], 0);
    EXPECT_FALSE(v.contains("hash"));
    EXPECT_FALSE(v.contains("salt"));
}

TEST(AccountTabs, OpenTabsAreTheLargerOfBoughtAndFreeWithinOneToTwenty) {
    struct Case {
        Json acc;
        int64_t free_tabs;
        int64_t open;
    };
    // The larger of bought and free tabs is taken, then held within 1 to 20: 7 against 3 gives 7,
    // 99 is cut to 20, and -4 against 0 is raised to 1. A record without the field counts as
    // nothing bought.
    const Case cases[] = {
        {Json{{"wh_tabs", 0}}, 3, 3},  {Json{{"wh_tabs", 7}}, 3, 7}, {Json::object(), 3, 3},
        {Json{{"wh_tabs", 99}}, 3, 20}, {Json{{"wh_tabs", -4}}, 0, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(Accounts::wh_open(c.acc, c.free_tabs), c.open) << c.acc.dump();
}

}  // namespace
}  // namespace tavri::test
