#pragma once

#include <optional>
#include <string>

#include "engine/core/json.hpp"

namespace tavri {

// How the leader boards read one character file: the disk on the server, a counting
// reader in the tests, which check that a rebuild reads only the files that changed.
class CharFileReader {
public:
    virtual ~CharFileReader() = default;
    // The parsed file; none when it is missing, unreadable or not JSON.
    virtual std::optional<engine::Json> read(const std::string& path) = 0;
};

}  // namespace tavri
