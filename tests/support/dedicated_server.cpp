/*
 * Starts the game program in server mode with a prepared user folder, learns its port from the
 * console output and builds the matching bot arguments.
 */
#include "support/dedicated_server.hpp"

#include <chrono>
#include <filesystem>
#include <thread>

#include "support/bot_process.hpp"

namespace tavri::test {

namespace {

const std::string& folder_for(const std::string& dir, DedicatedServer::Folder folder) {
    if (folder == DedicatedServer::Folder::fresh) std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

}  // namespace

bool server_and_bot_built() {
    return bot_built() && std::filesystem::exists(std::string(TAVRI_TEST_BIN_DIR) + "/tavri");
}

// The folder is prepared while user_ is initialised, before program_ starts and uses it for
// console.txt, so the member order matters. Port 0 lets the system choose a free one.
DedicatedServer::DedicatedServer(const std::string& user_dir, Folder folder)
    : user_(folder_for(user_dir, folder)), program_({"--server", "--", "--port", "0"}, user_, user_ + "/console.txt") {
    if (program_.started()) port_ = program_.wait_for_number(kServerPortLine);
}

std::vector<std::string> DedicatedServer::bot_args(const std::vector<std::string>& more) const {
    std::vector<std::string> args = {"--server", "127.0.0.1:" + std::to_string(port_), "--cert", cert()};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

void idle_beside_bot(double) { std::this_thread::sleep_for(std::chrono::milliseconds(2)); }

}  // namespace tavri::test
