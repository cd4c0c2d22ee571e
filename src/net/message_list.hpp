#pragma once
// Messages that each go to a list of players, in order.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tavri {

// What a tick sends: each message once, with the players it goes to. Two flat buffers hold
// them all and are kept from one tick to the next, so that thousands of messages cost no
// allocation each.
struct MessageList {
    struct Span {
        size_t at, size;  // the message in `bytes`
        uint32_t to_at, to_size;
    };
    std::string bytes;
    std::vector<int> players;
    std::vector<Span> spans;

    size_t size() const { return spans.size(); }
    std::string_view message(size_t i) const { return std::string_view(bytes).substr(spans[i].at, spans[i].size); }
    std::span<const int> to(size_t i) const { return std::span<const int>(players).subspan(spans[i].to_at, spans[i].to_size); }
    // The bytes from `at` to the end are a message to `to`.
    void close(size_t at, std::span<const int> to) {
        spans.push_back({at, bytes.size() - at, static_cast<uint32_t>(players.size()), static_cast<uint32_t>(to.size())});
        players.insert(players.end(), to.begin(), to.end());
    }
    void clear() {
        bytes.clear();
        players.clear();
        spans.clear();
    }
};

}  // namespace tavri
