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
    // The session's output writes into this object: it stays where it was made.
    TlsChannel(const TlsChannel&) = delete;
    TlsChannel& operator=(const TlsChannel&) = delete;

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
    size_t outgoing_size() const { return out_.size() - out_at_; }
    size_t read_outgoing(char* to, size_t n);
    // What the peer was not sent yet is not sent at all.
    void discard_outgoing() { drop_drained_output(); }
    std::string take_plain();

    DatagramSeal* seal() { return seal_.get(); }

private:
    void advance();
    void step();
    void drop_drained_output();
    // The session's records are written here, not into a memory BIO: once read out they
    // are given back whole, where a memory BIO keeps the most it ever held. Thousands of
    // sessions each keeping a tick's or a newcomer's output were the server's largest
    // memory after the sessions themselves.
    static BIO_METHOD* output_method();
    static int output_write(BIO* bio, const char* data, size_t size, size_t* written);
    static long output_ctrl(BIO* bio, int cmd, long num, void* ptr);
    std::string out_;  // encrypted bytes for the peer; those before out_at_ were read
    size_t out_at_ = 0;
    SslPtr ssl_;       // after out_, so it is freed before out_ is
    BIO* in_ = nullptr;
    bool is_server_;
    bool done_ = false;
    bool failed_ = false;
    bool cert_rejected_ = false;
    std::string plain_;
    std::unique_ptr<DatagramSeal> seal_;
};

}  // namespace tavri
