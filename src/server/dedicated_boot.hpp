#pragma once
// The dedicated server's start: prepare the operator's configuration in the user folder,
// apply the two value migrations, start the listener and report on the console.
#include <functional>
#include <string>

#include "core/command_line.hpp"
#include "server/server_config.hpp"

namespace tavri {

class DedicatedBoot {
public:
    // Starts the network listener with the configuration; 0 on success, else an error code.
    // On success it stores the port it listens on (the configured one may be 0: any free one).
    using StartServer = std::function<int(const ServerConfig&, int& listening_port)>;

    struct Outcome {
        bool started = false;
        int exit_status = 0;  // 1 when the listener did not start
        int server_fps = 60;  // frame cap for the main loop
        int player_cap = 250;
        int port = 0;  // the one it listens on
        ServerConfig config;
    };

    // server_dir is <user folder>/server; packaged_path the read-only data/server_config.json.
    DedicatedBoot(std::string server_dir, std::string packaged_path);

    // Creates the folder, copies the packaged file when the operator has none, merges both
    // and migrates max_players 32 -> 250 and max_level <= 200 -> 1000000, writing each
    // migration back to the operator copy.
    ServerConfig prepare_config() const;

    // The whole boot: prepare_config, --port, console lines, start_server.
    Outcome run(const CommandLine& cl, const StartServer& start_server) const;

    // max_players, or alpha_limit when that is above 0 and smaller.
    static int player_cap(const ServerConfig& cfg);

    std::string operator_path() const;

private:
    void write_back(const std::string& key, const engine::Json& value) const;

    std::string server_dir_;
    std::string packaged_path_;
};

}  // namespace tavri
