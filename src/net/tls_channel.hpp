#pragma once
// One end of a TLS 1.3 session carried over reliable transport packets.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "net/datagram_seal.hpp"
#include "net/openssl_ptr.hpp"

namespace tavri {

// Runs OpenSSL on memory buffers: bytes from the peer go in with feed(),
// bytes for the peer come out of take_outgoing(), decrypted application bytes
// out of take_plain(). Once the handshake is done it also holds the datagram
// seal derived from the session for unreliable messages.
class TlsChannel {
public:
    // server_name is checked against the certificate on the client end.
    TlsChannel(SSL_CTX* ctx, bool is_server, const char* server_name);

    bool ok() const { return ssl_ != nullptr && !failed_; }
    bool failed() const { return failed_; }
    bool handshake_done() const { return done_; }
    // Client: the handshake failed because the peer's certificate did not verify (not the
    // trusted one, or not for the server name).
    bool certificate_rejected() const { return cert_rejected_; }

    // Client: produce the first handshake flight.
    void start();
    // False once the session has failed (bad record, failed verification).
    bool feed(std::string_view bytes);
    bool write(std::string_view plain);
    std::string take_outgoing();
    // The bytes for the peer a piece at a time, into memory of the caller's (a packet's).
    // The size is kept as the session writes and is read: asked of the library each time,
    // thousands of sessions' buffers a frame were a cache miss each.
    size_t outgoing_size() const { return out_pending_; }
    size_t read_outgoing(char* to, size_t n);
    std::string take_plain();

    DatagramSeal* seal() { return seal_.get(); }

    // Output buffer a session keeps once all it held was read, at least: a walking player's
    // records fit in it. Beyond it the session keeps four times its last write, so a burst
    // (a newcomer's roster and map) is given back.
    static constexpr size_t KEEP_OUTPUT_BYTES = 4 * 1024;
    static constexpr size_t KEEP_OUTPUT_FACTOR = 4;

private:
    void advance();
    void step();
    void count_outgoing();
    void shed_drained_output();
    SslPtr ssl_;
    BIO* in_ = nullptr;
    BIO* out_ = nullptr;
    bool is_server_;
    bool done_ = false;
    bool failed_ = false;
    bool cert_rejected_ = false;
    size_t last_write_ = 0;
    size_t out_pending_ = 0;  // bytes waiting in out_  // bytes of the last write, which the kept output buffer follows
    std::string plain_;
    std::unique_ptr<DatagramSeal> seal_;
};

}  // namespace tavri
