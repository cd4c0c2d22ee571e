// Shared test entry: every test program gets the packaged data folder, and every test a
// fresh, private user folder, so no test reads a real player's files or what a test
// before it left behind (which would make a test pass or fail by the order tests run in).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

class TavriTestEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        if (!std::getenv("TAVRI_DATA_DIR")) setenv("TAVRI_DATA_DIR", TAVRI_TEST_PACKAGE_DIR, 1);
        std::string tmpl = (std::filesystem::temp_directory_path() / "tavri-test-XXXXXX").string();
        if (char* made = mkdtemp(tmpl.data())) {
            user_dir_ = made;
            setenv("TAVRI_USER_DIR", made, 1);
        }
    }
    void TearDown() override {
        if (!user_dir_.empty() && !std::getenv("TAVRI_KEEP_TEST_DIR")) {
            std::error_code ec;
            std::filesystem::remove_all(user_dir_, ec);
        }
    }

    const std::string& user_dir() const { return user_dir_; }

private:
    std::string user_dir_;
};

// Points the user folder at a new subfolder for each test and removes it afterwards.
class FreshUserFolderPerTest : public ::testing::EmptyTestEventListener {
public:
    explicit FreshUserFolderPerTest(const TavriTestEnvironment& env) : env_(env) {}
    void OnTestStart(const ::testing::TestInfo&) override {
        if (env_.user_dir().empty()) return;
        current_ = env_.user_dir() + "/test-" + std::to_string(++count_);
        std::error_code ec;
        std::filesystem::create_directories(current_, ec);
        setenv("TAVRI_USER_DIR", current_.c_str(), 1);
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        if (current_.empty()) return;
        setenv("TAVRI_USER_DIR", env_.user_dir().c_str(), 1);
        if (!std::getenv("TAVRI_KEEP_TEST_DIR")) {
            std::error_code ec;
            std::filesystem::remove_all(current_, ec);
        }
        current_.clear();
    }

private:
    const TavriTestEnvironment& env_;
    std::string current_;
    int count_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    auto* env = new TavriTestEnvironment;
    ::testing::AddGlobalTestEnvironment(env);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshUserFolderPerTest(*env));
    return RUN_ALL_TESTS();
}
