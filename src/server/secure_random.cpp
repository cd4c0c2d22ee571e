/*
 * Fills buffers from OpenSSL, or from a replacement source shared by the whole process.
 */
#include "server/secure_random.hpp"

#include <climits>
#include <openssl/rand.h>

namespace tavri {

namespace {
SecureRandom::Source& current() {
    static SecureRandom::Source source;
    return source;
}
}  // namespace

bool SecureRandom::fill(unsigned char* out, size_t n) {
    // RAND_bytes takes its length as an int.
    if (n > static_cast<size_t>(INT_MAX)) return false;
    if (current()) return current()(out, n);
    return RAND_bytes(out, static_cast<int>(n)) == 1;
}

void SecureRandom::set_source(Source source) { current() = std::move(source); }

}  // namespace tavri
