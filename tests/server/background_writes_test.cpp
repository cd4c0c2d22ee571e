// Files written off the caller's thread: readers see the newest text before the disk does,
// the disk ends up with the newest text, and a failed write is kept rather than lost.
#include <gtest/gtest.h>

#include <filesystem>
#include <future>

#include "engine/core/files.hpp"
#include "server/background_writes.hpp"

namespace tavri::test {
namespace {

class BackgroundWritesTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = (std::filesystem::temp_directory_path() /
               ("tavri-writes-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                  .string();
        std::filesystem::remove_all(dir);
        ASSERT_TRUE(engine::make_dirs(dir));
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string file(const std::string& name) const { return dir + "/" + name; }
    std::string dir;
};

TEST_F(BackgroundWritesTest, TheNewestTextWinsAndIsReadBackBeforeAndAfterItIsOnDisk) {
    BackgroundWrites w(engine::kModeOwnerOnly);
    for (int i = 0; i < 50; ++i) {
        w.write(file("a.json"), "a" + std::to_string(i));
        w.write(file("b.json"), "b" + std::to_string(i));
        // What a reader gets is the last text given, wherever it is on its way.
        const std::string read = w.latest(file("a.json")).value_or(engine::read_text(file("a.json")).value_or(""));
        EXPECT_EQ(read, "a" + std::to_string(i));
    }
    EXPECT_TRUE(w.settle_all());
    EXPECT_FALSE(w.latest(file("a.json")).has_value());
    EXPECT_EQ(engine::read_text(file("a.json")).value_or(""), "a49");
    EXPECT_EQ(engine::read_text(file("b.json")).value_or(""), "b49");
}

TEST_F(BackgroundWritesTest, SettlingOnePathLeavesItsFileCurrentSoAForegroundWriteIsNotOverwritten) {
    BackgroundWrites w(engine::kModeOwnerOnly);
    for (int round = 0; round < 20; ++round) {
        w.write(file("c.json"), "queued " + std::to_string(round));
        EXPECT_TRUE(w.settle(file("c.json")));
        EXPECT_EQ(engine::read_text(file("c.json")).value_or(""), "queued " + std::to_string(round));
        // The caller now writes the file itself: nothing older may land over it later.
        ASSERT_TRUE(engine::write_atomic(file("c.json"), "own " + std::to_string(round), engine::kModeOwnerOnly));
    }
    EXPECT_TRUE(w.settle_all());
    EXPECT_EQ(engine::read_text(file("c.json")).value_or(""), "own 19");
}

TEST_F(BackgroundWritesTest, AFailedWriteStaysReadableAndIsWrittenOnceItCanBe) {
    const std::string missing = dir + "/later";
    // A file where the folder should be: no write can make the folder.
    ASSERT_TRUE(engine::write_text(missing, "in the way"));
    {
        BackgroundWrites w(engine::kModeOwnerOnly);
        w.write(missing + "/d.json", "kept");
        w.write(file("e.json"), "other");
        // The folder cannot be made yet: the text is not lost, and the other path is written.
        EXPECT_FALSE(w.settle(missing + "/d.json"));
        w.write(missing + "/d.json", "kept");
        EXPECT_TRUE(w.settle(file("e.json")));
        EXPECT_EQ(engine::read_text(file("e.json")).value_or(""), "other");
        EXPECT_EQ(w.latest(missing + "/d.json").value_or(""), "kept");
        ASSERT_TRUE(engine::remove_file(missing));
        ASSERT_TRUE(engine::make_dirs(missing));
    }
    // Whatever was still queued is written before the writer goes.
    EXPECT_EQ(engine::read_text(missing + "/d.json").value_or(""), "kept");
}

TEST_F(BackgroundWritesTest, FilesGetTheWritersMode) {
    {
        BackgroundWrites w(engine::kModeOwnerOnly);
        w.write(file("f.json"), "x");
    }
    EXPECT_EQ(std::filesystem::status(file("f.json")).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// A step held on the writer's thread: what readers, writers and settling see meanwhile.
TEST_F(BackgroundWritesTest, AStepsTextsAreReadBackUntilItIsDoneAndLaterWritesLandAfterIt) {
    BackgroundWrites w(engine::kModeOwnerOnly);
    std::promise<void> go;
    std::shared_future<void> release = go.get_future().share();
    std::vector<std::string> ran;
    w.run_steps_with([&](const FileStep& step) {
        release.wait();
        for (const FileStep::Op& op : step.ops())
            if (!engine::write_atomic(op.path, op.data, engine::kModeOwnerOnly)) return false;
        ran.push_back(step.name());
        return true;
    });
    w.write(file("acc.json"), "acc old");  // made before the step: the step's text replaces it
    FileStep step("char.create");
    step.write(file("char.json"), "char new");
    step.write(file("acc.json"), "acc with char");
    std::vector<bool> answers;
    w.commit(std::move(step), [&](bool ok) { answers.push_back(ok); });
    w.write(file("acc.json"), "acc later");  // made after it: lands after it

    EXPECT_EQ(w.latest(file("char.json")).value_or(""), "char new");
    EXPECT_TRUE(w.pending(file("char.json"))) << "the name is held while the step waits";
    EXPECT_EQ(w.latest(file("acc.json")).value_or(""), "acc later");
    w.deliver();
    EXPECT_TRUE(answers.empty()) << "nothing is answered before the step is done";

    go.set_value();
    w.settle_steps();
    EXPECT_EQ(engine::read_text(file("char.json")).value_or(""), "char new");
    EXPECT_FALSE(w.pending(file("char.json")));
    EXPECT_TRUE(w.settle(file("acc.json")));
    EXPECT_EQ(engine::read_text(file("acc.json")).value_or(""), "acc later");
    EXPECT_TRUE(answers.empty()) << "answers come on the caller's thread only";
    w.deliver();
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_EQ(ran, std::vector<std::string>{"char.create"});
}

TEST_F(BackgroundWritesTest, AStepThatFailsIsAnsweredSoAndHoldsNothing) {
    BackgroundWrites w(engine::kModeOwnerOnly);
    w.run_steps_with([](const FileStep&) { return false; });
    FileStep step("char.create");
    step.write(file("g.json"), "never");
    std::vector<bool> answers;
    w.commit(std::move(step), [&](bool ok) { answers.push_back(ok); });
    w.settle_steps();
    w.deliver();
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_FALSE(w.pending(file("g.json")));
    EXPECT_FALSE(engine::file_exists(file("g.json")));
}

}  // namespace
}  // namespace tavri::test
