// Shared test entry: every test program gets the packaged data folder and a fresh,
// private user folder, so no test reads or writes a real player's files.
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

private:
    std::string user_dir_;
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new TavriTestEnvironment);
    return RUN_ALL_TESTS();
}
