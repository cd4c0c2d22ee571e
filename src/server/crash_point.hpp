#pragma once

#include <string_view>

namespace tavri {

// Named moments inside the server's multi-file steps at which a crash test stops the
// process dead, as `kill -9` would. The environment variable TAVRI_TEST_CRASH_AT names
// one moment ("market.buy:record"); it is read once, and without it nothing ever stops.
class CrashPoint {
public:
    static constexpr const char* ENV = "TAVRI_TEST_CRASH_AT";

    // Kills the process when `step` ":" `moment` is the named one.
    static void reach(std::string_view step, std::string_view moment);
};

}  // namespace tavri
