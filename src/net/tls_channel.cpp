#include "net/tls_channel.hpp"

#include <algorithm>

#include <openssl/buffer.h>
#include <openssl/err.h>

namespace tavri {

namespace {
constexpr char EXPORT_LABEL[] = "EXPORTER-tavri-datagram";
}

TlsChannel::TlsChannel(SSL_CTX* ctx, bool is_server, const char* server_name) : is_server_(is_server) {
    if (!ctx) {
        failed_ = true;
        return;
    }
    ssl_.reset(SSL_new(ctx));
    in_ = BIO_new(BIO_s_mem());
    out_ = BIO_new(BIO_s_mem());
    if (!ssl_ || !in_ || !out_) {
        BIO_free(in_);
        BIO_free(out_);
        in_ = out_ = nullptr;
        failed_ = true;
        return;
    }
    SSL_set_bio(ssl_.get(), in_, out_);  // the SSL now owns both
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

void TlsChannel::advance() {
    step();
    count_outgoing();
}

void TlsChannel::count_outgoing() { out_pending_ = out_ ? BIO_ctrl_pending(out_) : 0; }

void TlsChannel::step() {
    if (!ok()) return;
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
            if (e != SSL_ERROR_WANT_READ && e != SSL_ERROR_WANT_WRITE) {
                failed_ = true;
                cert_rejected_ = !is_server_ && SSL_get_verify_result(ssl_.get()) != X509_V_OK;
            }
            return;
        }
    }
    char buf[16384];
    for (;;) {
        const int n = SSL_read(ssl_.get(), buf, sizeof buf);
        if (n > 0) {
            plain_.append(buf, static_cast<size_t>(n));
            continue;
        }
        const int e = SSL_get_error(ssl_.get(), n);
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

bool TlsChannel::write(std::string_view plain) {
    if (!ok() || !done_) return false;
    ERR_clear_error();
    size_t written = 0;
    if (plain.empty()) return true;
    last_write_ = plain.size();
    const bool wrote = SSL_write_ex(ssl_.get(), plain.data(), plain.size(), &written) == 1 && written == plain.size();
    count_outgoing();
    if (!wrote) failed_ = true;
    return wrote;
}

std::string TlsChannel::take_outgoing() {
    std::string out;
    if (!out_) return out;
    if (out_pending_ == 0) return out;
    out.resize(out_pending_);
    const int n = BIO_read(out_, out.data(), static_cast<int>(out_pending_));
    out.resize(n > 0 ? static_cast<size_t>(n) : 0);
    count_outgoing();
    shed_drained_output();
    return out;
}

size_t TlsChannel::read_outgoing(char* to, size_t n) {
    if (!out_ || n == 0) return 0;
    const int got = BIO_read(out_, to, static_cast<int>(n));
    out_pending_ -= got > 0 ? std::min(out_pending_, static_cast<size_t>(got)) : 0;
    shed_drained_output();
    return got > 0 ? static_cast<size_t>(got) : 0;
}

void TlsChannel::shed_drained_output() {
    if (out_pending_ != 0) return;
    BUF_MEM* mem = nullptr;
    if (BIO_get_mem_ptr(out_, &mem) != 1 || !mem || mem->max <= std::max(KEEP_OUTPUT_BYTES, KEEP_OUTPUT_FACTOR * last_write_))
        return;
    // A memory BIO never gives back what it grew to: the session takes a fresh one.
    BIO* fresh = BIO_new(BIO_s_mem());
    if (!fresh) return;
    SSL_set0_wbio(ssl_.get(), fresh);  // frees the old one
    out_ = fresh;
}

std::string TlsChannel::take_plain() {
    std::string out;
    out.swap(plain_);
    return out;
}

}  // namespace tavri
