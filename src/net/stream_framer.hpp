#pragma once
// Message boundaries on a byte stream.
#include <cstddef>
#include <string>
#include <string_view>

namespace tavri {

// The decrypted TLS stream carries messages as a 4-byte big-endian length and
// the message. A length above the limit is never buffered: its bytes are
// skipped as they arrive and the message is reported as too large once.
class StreamFramer {
public:
    enum class Next { none, message, too_large };

    explicit StreamFramer(size_t max_message) : max_(max_message) {}

    static std::string wrap(std::string_view message);
    // Appends the framed message to `out`, without a copy of its own.
    static void append_wrapped(std::string& out, std::string_view message);
    void feed(std::string_view bytes);
    Next next(std::string& out);

private:
    size_t max_;
    std::string buf_;
    size_t pos_ = 0;
    size_t skip_ = 0;
};

}  // namespace tavri
