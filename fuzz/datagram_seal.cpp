// Sealed datagrams as a peer may send them: forged, cut, altered or replayed. Each input
// is a list of steps; a step either hands raw bytes to the opener, or seals a text on the
// other end, perhaps alters one byte of it, and hands that over. A sealed datagram must
// open to exactly its text, once, and only while no newer one has opened; an altered
// one, or raw bytes, must never open.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_input.hpp"
#include "net/datagram_seal.hpp"

using tavri::DatagramSeal;

namespace {

void fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    unsigned char material[DatagramSeal::MATERIAL];
    for (size_t i = 0; i < sizeof material; ++i) material[i] = static_cast<unsigned char>(i * 7 + 1);
    DatagramSeal client(material, false), server(material, true);
    std::string last_opened_sealed;  // the newest genuine datagram that opened
    std::string kept;                // an older genuine datagram, for replays

    for (std::string_view step : fuzz::split(data, size, 64)) {
        if (step.empty()) continue;
        const auto op = static_cast<uint8_t>(step[0]) % 4;
        const std::string_view body = step.substr(1);
        if (op == 0) {
            // Raw bytes from a forger who does not hold the key.
            if (server.open(body)) fail("unsealed bytes opened");
        } else if (op == 1 || op == 2) {
            const std::string sealed = client.seal(body);
            if (sealed.size() != body.size() + DatagramSeal::HEADER + DatagramSeal::TAG) fail("sealed size");
            if (op == 2 && !body.empty()) {
                std::string altered = sealed;
                const size_t at = static_cast<uint8_t>(body[0]) % altered.size();
                altered[at] = static_cast<char>(altered[at] ^ (1 | static_cast<uint8_t>(body[body.size() - 1])));
                if (server.open(altered)) fail("an altered datagram opened");
            }
            auto plain = server.open(sealed);
            if (!plain || *plain != body) fail("a genuine datagram did not open to its text");
            kept = last_opened_sealed;
            last_opened_sealed = sealed;
        } else {
            // Replays of what already opened, the newest and an older one.
            if (!last_opened_sealed.empty() && server.open(last_opened_sealed)) fail("a replay opened");
            if (!kept.empty() && server.open(kept)) fail("an older datagram opened");
            // The other direction's key must not open it either.
            if (!last_opened_sealed.empty() && client.open(last_opened_sealed)) fail("opened with the wrong key");
        }
    }
    return 0;
}
