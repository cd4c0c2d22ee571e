#pragma once
// Authenticated encryption for the unreliable messages of an encrypted connection.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "net/openssl_ptr.hpp"

namespace tavri {

// Seals datagrams with AES-256-GCM under keys exported from the TLS session,
// one key and nonce salt per direction. The nonce is the salt and a counter
// that only grows; a datagram whose counter is not above the last one opened
// (a replay, or older than one already delivered) is refused, which is also
// the "newer wins" rule of unreliable ordered delivery.
class DatagramSeal {
public:
    static constexpr size_t KEY = 32, SALT = 4, TAG = 16, HEADER = 9;
    static constexpr size_t MATERIAL = 2 * (KEY + SALT);
    static constexpr uint8_t WIRE_SEALED = 0x11;

    // material: MATERIAL bytes, client-to-server half first.
    DatagramSeal(const unsigned char* material, bool is_server);

    std::string seal(std::string_view plain);
    std::optional<std::string> open(std::string_view sealed);

private:
    unsigned char send_key_[KEY], send_salt_[SALT], recv_key_[KEY], recv_salt_[SALT];
    uint64_t send_counter_ = 0;
    uint64_t recv_last_ = 0;
    CipherCtxPtr enc_, dec_;
};

}  // namespace tavri
