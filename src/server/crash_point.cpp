/*
 * Matches each reached moment against a setting cached on the first call and raises SIGKILL on an
 * exact match.
 */
#include "server/crash_point.hpp"

#include <csignal>
#include <cstdlib>
#include <string>

namespace tavri {

void CrashPoint::reach(std::string_view step, std::string_view moment) {
    static const std::string wanted = [] {
        const char* v = std::getenv(ENV);
        return std::string(v ? v : "");
    }();
    // Equal lengths guarantee that index step.size() exists in the check below.
    if (wanted.empty() || wanted.size() != step.size() + 1 + moment.size()) return;
    if (wanted.compare(0, step.size(), step) != 0 || wanted[step.size()] != ':' ||
        wanted.compare(step.size() + 1, std::string::npos, moment) != 0)
        return;
    // What a kill -9 leaves: no destructor, no flush, no atexit.
    std::raise(SIGKILL);
    std::_Exit(137);
}

}  // namespace tavri
