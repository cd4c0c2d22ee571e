#pragma once
// A player's file that exists but cannot be read is moved out of the way instead of being
// replaced by the next save: the player (or support) can still recover it.
#include <string>

namespace tavri {

class DamagedFile {
public:
    // Renames `path` to "<path>.bad" (or "<path>.bad.N" when older copies are there) and
    // logs a warning naming the new place. Returns the new path, empty when it failed.
    static std::string move_aside(const std::string& path);
};

}  // namespace tavri
