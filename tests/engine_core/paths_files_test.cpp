/*
 * Exercises the path, file and log helpers against the real file system, down to permission bits
 * and modification times. The path test changes environment variables under guards that put them
 * back; the file tests work under the user folder, with names of their own, and leave their files
 * there. Several of them expect their names to be free at the start, so the user folder should be
 * fresh for a run. Set-up steps use ASSERT so that a test stops when the state it builds on is
 * missing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

#include "engine/core/file_stamps.hpp"
#include "engine/core/files.hpp"
#include "engine/core/log.hpp"
#include "engine/core/paths.hpp"

namespace {

// Restores one environment variable when the test ends.
class EnvGuard {
public:
    explicit EnvGuard(const char* name) : name_(name) {
        // The value is copied at once because the pointer from getenv may go stale with the next
        // setenv. had_ keeps "unset" apart from "set but empty", so each is restored as it was.
        if (const char* v = std::getenv(name)) {
            had_ = true;
            old_ = v;
        }
    }
    ~EnvGuard() {
        if (had_) setenv(name_, old_.c_str(), 1);
        else unsetenv(name_);
    }

private:
    // Held as a bare pointer, so the name must outlive the guard; the string literals used here
    // do.
    const char* name_;
    bool had_ = false;
    std::string old_;
};

TEST(Paths, FoldersFollowTheirOverridesAndFallBacks) {
    // The guards come before the first change, so all four variables are restored even if the test
    // fails early.
    EnvGuard d("TAVRI_DATA_DIR"), u("TAVRI_USER_DIR"), x("XDG_DATA_HOME"), h("HOME");
    setenv("TAVRI_DATA_DIR", "/pkg", 1);
    setenv("TAVRI_USER_DIR", "/usr_here", 1);
    EXPECT_EQ(engine::data_path("data/items.json"), "/pkg/data/items.json");
    EXPECT_EQ(engine::user_path("settings.cfg"), "/usr_here/settings.cfg");

    // The overrides are removed one at a time to show their order: TAVRI_USER_DIR first, then
    // XDG_DATA_HOME, then a path below HOME.
    unsetenv("TAVRI_USER_DIR");
    setenv("XDG_DATA_HOME", "/xdg", 1);
    EXPECT_EQ(engine::user_dir(), "/xdg/tavri");
    unsetenv("XDG_DATA_HOME");
    setenv("HOME", "/home/p", 1);
    EXPECT_EQ(engine::user_dir(), "/home/p/.local/share/tavri");

    unsetenv("TAVRI_DATA_DIR");
    // With no override the data folder sits next to the running program, which Linux names through
    // this link.
    std::string exe_dir = std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
    EXPECT_EQ(engine::data_dir(), exe_dir + "/package");
}

TEST(Files, TextRoundTripAppendAndListing) {
    std::string dir = engine::user_path("files/a/b");
    ASSERT_TRUE(engine::make_dirs(dir));
    ASSERT_TRUE(engine::make_dirs(dir));  // already there is fine
    std::string f = dir + "/x.txt";
    EXPECT_FALSE(engine::read_text(f).has_value());
    // The explicit length of 7 keeps the embedded zero byte; without it the string would end after
    // "one", and a helper that treats text as a C string would go unnoticed.
    ASSERT_TRUE(engine::write_text(f, std::string("one\0two", 7)));
    EXPECT_EQ(*engine::read_text(f), std::string("one\0two", 7));
    ASSERT_TRUE(engine::append_text(f, "!"));
    EXPECT_EQ(engine::read_text(f)->size(), 8u);

    ASSERT_TRUE(engine::copy_file(f, dir + "/y.txt"));
    ASSERT_TRUE(engine::copy_file(f, dir + "/y.txt"));  // overwrites
    ASSERT_TRUE(engine::rename_file(dir + "/y.txt", dir + "/z.txt"));
    // The comparison includes order, so the listing must come back sorted by name, and y.txt must
    // be gone after the rename.
    EXPECT_EQ(engine::list_dir(dir), (std::vector<std::string>{"x.txt", "z.txt"}));
    EXPECT_TRUE(engine::remove_file(dir + "/z.txt"));
    EXPECT_FALSE(engine::remove_file(dir + "/z.txt"));
    EXPECT_FALSE(engine::file_exists(dir + "/z.txt"));
    EXPECT_TRUE(engine::list_dir(dir + "/missing").empty());
    EXPECT_FALSE(engine::read_text(dir).has_value());  // a folder is not a text
}

TEST(Files, FileStampsListPlainFilesWithTheirTimeAndSize) {
    namespace fs = std::filesystem;
    const std::string dir = engine::user_path("stamps");
    // The folder is named like a JSON file, so it can only be left out by its type, not by its
    // extension.
    ASSERT_TRUE(engine::make_dirs(dir + "/sub.json"));  // a folder is not one of the files
    ASSERT_TRUE(engine::write_text(dir + "/a.json", "12345"));
    ASSERT_TRUE(engine::write_text(dir + "/b.json", ""));
    // Hours away from the present, so a stamp taken from the current time can't pass; the
    // comparison below is to the nanosecond.
    const auto when = fs::file_time_type::clock::now() - std::chrono::hours(3) + std::chrono::nanoseconds(123);
    fs::last_write_time(dir + "/a.json", when);

    auto stamps = engine::list_file_stamps(dir);
    ASSERT_TRUE(stamps.has_value());
    // The listing order is not part of what is tested, so sort before indexing.
    std::sort(stamps->begin(), stamps->end(), [](const auto& x, const auto& y) { return x.name < y.name; });
    ASSERT_EQ(stamps->size(), 2u);
    EXPECT_EQ((*stamps)[0].name, "a.json");
    EXPECT_EQ((*stamps)[0].size, 5u);
    // The file clock may count from another epoch, so the time is converted to the system clock,
    // which counts from 1970, before comparing.
    const auto since_1970 = std::chrono::file_clock::to_sys(when).time_since_epoch();
    EXPECT_EQ((*stamps)[0].mtime_ns, std::chrono::duration_cast<std::chrono::nanoseconds>(since_1970).count());
    EXPECT_EQ((*stamps)[1].name, "b.json");
    EXPECT_EQ((*stamps)[1].size, 0u);
    // A missing folder gives no list at all, which differs from the empty list of a folder without
    // files.
    EXPECT_FALSE(engine::list_file_stamps(dir + "/missing").has_value());
}

TEST(Files, MovingAsideNeverReplacesAnEarlierCopy) {
    const std::string f = engine::user_path("aside/save.json");
    ASSERT_TRUE(engine::make_dirs(engine::user_path("aside")));
    // Whatever holds a name already (a file, even a folder) keeps it.
    ASSERT_TRUE(engine::make_dirs(f + ".old.1"));
    for (const char* text : {"first", "second", "third"}) {
        ASSERT_TRUE(engine::write_text(f, text));
        const std::string aside = engine::move_aside(f, ".old");
        EXPECT_FALSE(aside.empty()) << text;
        EXPECT_FALSE(engine::file_exists(f)) << text;
        EXPECT_EQ(engine::read_text(aside), std::string(text));
    }
    EXPECT_EQ(engine::read_text(f + ".old"), std::string("first"));
    // "first" takes .old; "second" finds .old in use and .old.1 held by the folder, so it lands on
    // .old.2, and "third" on .old.3.
    EXPECT_EQ(engine::read_text(f + ".old.2"), std::string("second"));
    EXPECT_EQ(engine::read_text(f + ".old.3"), std::string("third"));
    EXPECT_EQ(engine::move_aside(f, ".old"), "");  // nothing there to move
    EXPECT_FALSE(engine::file_exists(f + ".old.4"));
}

TEST(Files, AbsolutePathIsNormalised) {
    // Resolved from the text alone: "." drops out and "b/.." cancels, and none of these folders
    // needs to exist.
    EXPECT_EQ(engine::absolute_path("/a/./b/../c"), "/a/c");
    EXPECT_EQ(engine::absolute_path("rel"), (std::filesystem::current_path() / "rel").string());
}

TEST(Files, AtomicWriteReplacesTheFileAndLeavesNoTemporary) {
    std::string f = engine::user_path("save.json");
    ASSERT_TRUE(engine::write_atomic(f, "old"));
    ASSERT_TRUE(engine::write_atomic(f, "new"));
    EXPECT_EQ(*engine::read_text(f), "new");
    EXPECT_FALSE(engine::file_exists(f + ".tmp"));
}

unsigned mode_of(const std::string& path) {
    struct stat st{};
    // A failed stat gives 0, which matches none of the modes expected below, so a missing file
    // fails the check.
    return ::stat(path.c_str(), &st) == 0 ? static_cast<unsigned>(st.st_mode & 0777) : 0u;
}

TEST(Files, AtomicWriteMakesAMissingFolder) {
    // The first save on a new device: no user folder yet, a shared file and a private one.
    std::filesystem::remove_all(engine::user_path("new-device"));
    const std::string shared = engine::user_path("new-device/tavri/settings.cfg");
    ASSERT_TRUE(engine::write_atomic(shared, "lang=en"));
    EXPECT_EQ(*engine::read_text(shared), "lang=en");
    const std::string secret = engine::user_path("new-device/tavri/server/accounts/a.json");
    ASSERT_TRUE(engine::write_atomic(secret, "{}", engine::kModeOwnerOnly));
    // The owner-only mode reaches the folder made on the way as well: 0700 for the folder, 0600
    // for the file.
    EXPECT_EQ(mode_of(engine::user_path("new-device/tavri/server/accounts")), 0700u);
    EXPECT_EQ(mode_of(secret), 0600u);
}

TEST(Files, PrivateFilesAndFoldersAreBornOwnerOnly) {
    std::string f = engine::user_path("secret.json");
    // A temporary left by a crash, readable by all, must not lend its mode to the new file.
    ASSERT_TRUE(engine::write_text(f + ".tmp", "half"));
    // Set explicitly because the mode of a newly written file depends on the umask of the process.
    ASSERT_EQ(::chmod((f + ".tmp").c_str(), 0644), 0);
    ASSERT_TRUE(engine::write_atomic(f, "hash", engine::kModeOwnerOnly));
    EXPECT_EQ(mode_of(f), 0600u);
    EXPECT_EQ(*engine::read_text(f), "hash");

    std::string log = engine::user_path("private.log");
    ASSERT_TRUE(engine::append_text(log, "a\n", engine::kModeOwnerOnly));
    EXPECT_EQ(mode_of(log), 0600u);

    // An older folder opened to everyone is closed too.
    std::string d = engine::user_path("srv/inner");
    ASSERT_TRUE(engine::make_dirs(d));
    ASSERT_EQ(::chmod(d.c_str(), 0755), 0);
    ASSERT_TRUE(engine::make_private_dir(d));
    EXPECT_EQ(mode_of(d), 0700u);
    ASSERT_TRUE(engine::make_private_dir(engine::user_path("srv/fresh")));
    EXPECT_EQ(mode_of(engine::user_path("srv/fresh")), 0700u);
}

TEST(Files, FailedAtomicWriteWarnsAndKeepsTheOldFile) {
    std::string f = engine::user_path("keep.json");
    ASSERT_TRUE(engine::write_text(f, "precious"));
    // A folder where the temporary must go makes the write fail even for root.
    ASSERT_TRUE(engine::make_dirs(f + ".tmp"));
    // Begun after the set-up, so the warning found below comes from the failed write.
    engine::LogCapture cap;
    EXPECT_FALSE(engine::write_atomic(f, "replacement"));
    EXPECT_EQ(*engine::read_text(f), "precious");
    EXPECT_TRUE(cap.contains("keep.json", engine::LogLevel::Warning));

    // A failed rename (target is a folder) must not leave the temporary behind.
    std::string d = engine::user_path("is_a_dir");
    ASSERT_TRUE(engine::make_dirs(d + "/inside"));
    // A file can't be renamed over a folder, so this write gets as far as its temporary and fails
    // at the last step.
    EXPECT_FALSE(engine::write_atomic(d, "x"));
    EXPECT_FALSE(engine::file_exists(d + ".tmp"));
    EXPECT_TRUE(engine::file_exists(d + "/inside"));
}

TEST(Log, CaptureCollectsLevelsAndNests) {
    engine::LogCapture outer;
    engine::log_print("[server] up");
    {
        // The innermost living capture takes the lines: "boom" goes only to inner, and once inner
        // is destroyed outer collects again. That leaves outer with two lines.
        engine::LogCapture inner;
        engine::log_error("boom");
        ASSERT_EQ(inner.lines().size(), 1u);
        EXPECT_EQ(inner.lines()[0].level, engine::LogLevel::Error);
    }
    engine::log_warning("careful");
    ASSERT_EQ(outer.lines().size(), 2u);
    EXPECT_EQ(outer.lines()[0].text, "[server] up");
    EXPECT_TRUE(outer.contains("careful", engine::LogLevel::Warning));
    EXPECT_FALSE(outer.contains("careful", engine::LogLevel::Error));
    // Without a level the search covers lines of every level, so this shows that "boom" did not
    // reach outer at all.
    EXPECT_FALSE(outer.contains("boom"));
}

}  // namespace
