/*
 * Drives a TLS session without a socket. feed() puts the peer's bytes into a memory BIO, moves the
 * handshake on and decrypts what it can into plain_, while OpenSSL writes its records through a
 * custom BIO into out_. A client calls start() for its first flight; a server is moved on by
 * feed(). write() works only after the handshake, and a failure is final: ok() stays false from
 * then on.
 */
#include "net/tls_channel.hpp"

#include <algorithm>
#include <cstring>

#include <openssl/bio.h>
#include <openssl/err.h>

namespace tavri {

namespace {
// Both ends must export under the same label, or they derive different material and their seals do
// not match.
constexpr char EXPORT_LABEL[] = "EXPORTER-tavri-datagram";
}

TlsChannel::TlsChannel(SSL_CTX* ctx, bool is_server, const char* server_name) : is_server_(is_server) {
    if (!ctx) {
        failed_ = true;
        return;
    }
    ssl_.reset(SSL_new(ctx));
    in_ = BIO_new(BIO_s_mem());
    BIO_METHOD* method = output_method();
    BIO* out = method ? BIO_new(method) : nullptr;
    if (!ssl_ || !in_ || !out) {
        // Until SSL_set_bio nothing owns the two BIOs, so they are freed by hand; BIO_free accepts
        // null.
        BIO_free(in_);
        BIO_free(out);
        in_ = nullptr;
        failed_ = true;
        return;
    }
    BIO_set_data(out, this);
    // OpenSSL refuses to write to a BIO that is not marked as initialised.
    BIO_set_init(out, 1);
    SSL_set_bio(ssl_.get(), in_, out);  // the SSL now owns both
    if (is_server) {
        SSL_set_accept_state(ssl_.get());
    } else {
        SSL_set_connect_state(ssl_.get());
        if (server_name) {
            SSL_set_tlsext_host_name(ssl_.get(), server_name);
            if (SSL_set1_host(ssl_.get(), server_name) != 1) failed_ = true;
        }
    }
}

void TlsChannel::start() { advance(); }

void TlsChannel::advance() { step(); }

BIO_METHOD* TlsChannel::output_method() {
    // Made once, on first use, and shared by all channels. If that fails it stays null, and each
    // constructor then marks its channel failed.
    static BIO_METHOD* const method = [] {
        BIO_METHOD* m = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK, "tavri session output");
        if (m && (BIO_meth_set_write_ex(m, output_write) != 1 || BIO_meth_set_ctrl(m, output_ctrl) != 1)) {
            BIO_meth_free(m);
            m = nullptr;
        }
        return m;
    }();
    return method;
}

int TlsChannel::output_write(BIO* bio, const char* data, size_t size, size_t* written) {
    auto* self = static_cast<TlsChannel*>(BIO_get_data(bio));
    if (!self) return 0;
    // A peer read out slowly does not keep what it was sent ahead of what it waits for.
    if (self->out_at_ > 0 && self->out_at_ >= self->out_.size() / 2) {
        // Moving the rest only once half has been read keeps the copying low: with 100 bytes held
        // and 60 read, 40 move to the front; with 40 read, nothing moves.
        self->out_.erase(0, self->out_at_);
        self->out_at_ = 0;
    }
    self->out_.append(data, size);
    *written = size;
    return 1;
}

long TlsChannel::output_ctrl(BIO* bio, int cmd, long, void*) {
    const auto* self = static_cast<const TlsChannel*>(BIO_get_data(bio));
    switch (cmd) {
    case BIO_CTRL_FLUSH: return 1;  // nothing is held between the session and out_
    case BIO_CTRL_PENDING:
    case BIO_CTRL_WPENDING: return self ? static_cast<long>(self->outgoing_size()) : 0;
    default: return 0;
    }
}

void TlsChannel::step() {
    if (!ok()) return;
    // SSL_get_error also looks at the thread's error queue, where an entry left by another session
    // would pass for a failure of this one.
    ERR_clear_error();
    if (!done_) {
        const int r = SSL_do_handshake(ssl_.get());
        if (r == 1) {
            done_ = true;
            unsigned char material[DatagramSeal::MATERIAL];
            if (SSL_export_keying_material(ssl_.get(), material, sizeof material, EXPORT_LABEL,
                                           sizeof EXPORT_LABEL - 1, nullptr, 0, 0) != 1) {
                failed_ = true;
                return;
            }
            seal_ = std::make_unique<DatagramSeal>(material, is_server_);
            OPENSSL_cleanse(material, sizeof material);
        } else {
            const int e = SSL_get_error(ssl_.get(), r);
            // Wanting more input is the normal state between flights; the next feed() resumes the
            // handshake.
            if (e != SSL_ERROR_WANT_READ && e != SSL_ERROR_WANT_WRITE) {
                failed_ = true;
                cert_rejected_ = !is_server_ && SSL_get_verify_result(ssl_.get()) != X509_V_OK;
            }
            return;
        }
    }
    // Also reached in the call that completes the handshake, since application data may have
    // arrived along with its last flight.
    char buf[16384];
    for (;;) {
        const int n = SSL_read(ssl_.get(), buf, sizeof buf);
        if (n > 0) {
            plain_.append(buf, static_cast<size_t>(n));
            continue;
        }
        const int e = SSL_get_error(ssl_.get(), n);
        // An emptied input BIO asks for a retry and just ends the loop. Anything else, the peer's
        // orderly close included, fails the session, but text already in plain_ can still be
        // taken.
        if (e != SSL_ERROR_WANT_READ && e != SSL_ERROR_WANT_WRITE) failed_ = true;
        break;
    }
}

bool TlsChannel::feed(std::string_view bytes) {
    if (!ok()) return false;
    if (!bytes.empty() && BIO_write(in_, bytes.data(), static_cast<int>(bytes.size())) != static_cast<int>(bytes.size())) {
        failed_ = true;
        return false;
    }
    advance();
    return ok();
}

// The records are in out_ on return, for the caller to collect. Empty text succeeds without
// producing a record.
bool TlsChannel::write(std::string_view plain) {
    if (!ok() || !done_) return false;
    ERR_clear_error();
    size_t written = 0;
    if (plain.empty()) return true;
    const bool wrote = SSL_write_ex(ssl_.get(), plain.data(), plain.size(), &written) == 1 && written == plain.size();
    if (!wrote) failed_ = true;
    return wrote;
}

std::string TlsChannel::take_outgoing() {
    std::string out;
    // With nothing read yet the storage is handed over uncopied; otherwise only the unread tail is
    // copied, 6 bytes when 4 of 10 were read.
    if (out_at_ == 0) out.swap(out_);
    else out.assign(out_, out_at_);
    drop_drained_output();
    return out;
}

size_t TlsChannel::read_outgoing(char* to, size_t n) {
    const size_t got = std::min(n, outgoing_size());
    if (got == 0) return 0;
    std::memcpy(to, out_.data() + out_at_, got);
    out_at_ += got;
    if (out_at_ == out_.size()) drop_drained_output();
    return got;
}

void TlsChannel::drop_drained_output() {
    // The swap gives the memory back, where clear() would keep the capacity.
    std::string().swap(out_);
    out_at_ = 0;
}

std::string TlsChannel::take_plain() {
    std::string out;
    out.swap(plain_);
    return out;
}

}  // namespace tavri
