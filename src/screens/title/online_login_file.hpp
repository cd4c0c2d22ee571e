#pragma once
// online.cfg: where the player last logged in to the server, and as whom.
#include <string>

namespace tavri {

// The remembered server address, port and account name (never the password), read afresh
// whenever a login form is built; a missing file gives the defaults.
struct OnlineLoginFile {
    static constexpr const char* FILE = "online.cfg";
    static constexpr const char* SECTION = "online";

    std::string ip = "127.0.0.1";
    int port = 7777;
    std::string user;

    static OnlineLoginFile read();
    // Keeps whatever else the file holds.
    bool save() const;
};

}  // namespace tavri
