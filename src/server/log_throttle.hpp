#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace tavri {

// Keeps a console line that repeats for one key (an address and its refusal) to
// one per interval, so a flood cannot fill the log: the first line goes out at
// once, repeats within the interval are only counted, and the count goes out
// when the interval has run (take_due), after which the key starts afresh.
class LogThrottle {
public:
    explicit LogThrottle(double interval) : interval_(interval) {}

    // True when the line for `key` is to be written now.
    bool pass(const std::string& key, double now);
    // The keys whose interval has run, with the repeats held back (only those with
    // any); every key whose interval has run is forgotten.
    std::vector<std::pair<std::string, int64_t>> take_due(double now);

private:
    struct Entry {
        double since = 0;
        int64_t held = 0;
    };
    double interval_;
    std::map<std::string, Entry> entries_;
};

}  // namespace tavri
