/*
 * Encrypts and opens single datagrams laid out as type byte, 8-byte counter, ciphertext and tag.
 * seal() sends the counter readable, so that open() at the other end can rebuild the nonce from it
 * and the stored salt. Both ends need the same material and opposite is_server values, or opening
 * fails.
 */
#include "net/datagram_seal.hpp"

#include <cstring>

namespace tavri {

namespace {

// Salt first, then the counter big-endian: counter 258 ends the nonce with bytes 1, 2.
void nonce_for(const unsigned char* salt, uint64_t counter, unsigned char out[12]) {
    std::memcpy(out, salt, 4);
    for (int i = 0; i < 8; ++i) out[4 + i] = static_cast<unsigned char>(counter >> (56 - 8 * i));
}

}  // namespace

DatagramSeal::DatagramSeal(const unsigned char* material, bool is_server)
    : enc_(EVP_CIPHER_CTX_new()), dec_(EVP_CIPHER_CTX_new()) {
    const unsigned char* c2s = material;
    const unsigned char* s2c = material + KEY + SALT;
    // Client and server pick opposite halves, so one side's send key is the other's receive key.
    const unsigned char* send = is_server ? s2c : c2s;
    const unsigned char* recv = is_server ? c2s : s2c;
    std::memcpy(send_key_, send, KEY);
    std::memcpy(send_salt_, send + KEY, SALT);
    std::memcpy(recv_key_, recv, KEY);
    std::memcpy(recv_salt_, recv + KEY, SALT);
}

std::string DatagramSeal::seal(std::string_view plain) {
    // Raised before use: the first counter is 1, above the receiver's starting recv_last_ of 0. A
    // failed seal still uses up its number.
    const uint64_t counter = ++send_counter_;
    std::string out(HEADER + plain.size() + TAG, '\0');
    auto* o = reinterpret_cast<unsigned char*>(out.data());
    o[0] = WIRE_SEALED;
    for (int i = 0; i < 8; ++i) o[1 + i] = static_cast<unsigned char>(counter >> (56 - 8 * i));
    unsigned char nonce[12];
    nonce_for(send_salt_, counter, nonce);
    int len = 0;
    EVP_CIPHER_CTX* c = enc_.get();
    // The header is associated data: not encrypted, but a changed counter or type byte fails the
    // tag.
    if (!c || EVP_EncryptInit_ex(c, EVP_aes_256_gcm(), nullptr, send_key_, nonce) != 1 ||
        EVP_EncryptUpdate(c, nullptr, &len, o, HEADER) != 1 ||
        EVP_EncryptUpdate(c, o + HEADER, &len, reinterpret_cast<const unsigned char*>(plain.data()),
                          static_cast<int>(plain.size())) != 1 ||
        EVP_EncryptFinal_ex(c, o + HEADER + len, &len) != 1 ||
        EVP_CIPHER_CTX_ctrl(c, EVP_CTRL_GCM_GET_TAG, TAG, o + HEADER + plain.size()) != 1)
        return {};
    return out;
}

std::optional<std::string> DatagramSeal::open(std::string_view sealed) {
    // Without the length test the size_t subtraction for n would wrap.
    if (sealed.size() < HEADER + TAG || static_cast<uint8_t>(sealed[0]) != WIRE_SEALED) return std::nullopt;
    const auto* s = reinterpret_cast<const unsigned char*>(sealed.data());
    uint64_t counter = 0;
    for (int i = 0; i < 8; ++i) counter = (counter << 8) | s[1 + i];
    if (counter <= recv_last_) return std::nullopt;
    const size_t n = sealed.size() - HEADER - TAG;
    std::string plain(n, '\0');
    unsigned char nonce[12];
    nonce_for(recv_salt_, counter, nonce);
    int len = 0;
    unsigned char tag[TAG];
    std::memcpy(tag, s + HEADER + n, TAG);
    EVP_CIPHER_CTX* c = dec_.get();
    if (!c || EVP_DecryptInit_ex(c, EVP_aes_256_gcm(), nullptr, recv_key_, nonce) != 1 ||
        EVP_DecryptUpdate(c, nullptr, &len, s, HEADER) != 1 ||
        EVP_DecryptUpdate(c, reinterpret_cast<unsigned char*>(plain.data()), &len, s + HEADER,
                          static_cast<int>(n)) != 1 ||
        EVP_CIPHER_CTX_ctrl(c, EVP_CTRL_GCM_SET_TAG, TAG, tag) != 1 ||
        EVP_DecryptFinal_ex(c, reinterpret_cast<unsigned char*>(plain.data()) + len, &len) != 1)
        return std::nullopt;
    // Moved only once the tag has matched; otherwise a damaged counter could shut out the real
    // datagrams that follow.
    recv_last_ = counter;
    return plain;
}

}  // namespace tavri
