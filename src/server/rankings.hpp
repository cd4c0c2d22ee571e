#pragma once

namespace tavri {

class ServerCore;

// The server's leader boards, built from the character files in the core's
// character folder.
class Rankings {
public:
    explicit Rankings(ServerCore& core) : core_(core) {}

private:
    [[maybe_unused]] ServerCore& core_;
};

}  // namespace tavri
