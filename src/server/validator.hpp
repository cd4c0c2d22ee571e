#pragma once

namespace tavri {

class ServerConfig;
class ServerCore;

// The save check: decides whether a client's save may replace the server's
// copy. It reads the limits from the configuration and the session's ledgers
// through the core; the checks themselves arrive with the save rules.
class Validator {
public:
    Validator(ServerCore& core, const ServerConfig& cfg) : core_(core), cfg_(cfg) {}

private:
    [[maybe_unused]] ServerCore& core_;
    [[maybe_unused]] const ServerConfig& cfg_;
};

}  // namespace tavri
