#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tavri {

// Makes text a client sent safe to put on one console or log line: line
// breaks and other control characters are escaped, broken UTF-8 is replaced
// and the length is capped, so a player can never forge or flood log lines.
class LogText {
public:
    static constexpr size_t kMaxLen = 200;
    static std::string clean(std::string_view text, size_t max_len = kMaxLen);
    // "2026-12-31T15:04:05": the local date and time of unix seconds, as the server's
    // logs begin their lines.
    static std::string local_stamp(int64_t unix_seconds);
};

}  // namespace tavri
