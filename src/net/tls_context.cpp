#include "net/tls_context.hpp"

#include <cstdio>

#include <openssl/pem.h>

#include "engine/core/files.hpp"

namespace tavri {

namespace {

SslCtxPtr base(const SSL_METHOD* method) {
    SslCtxPtr ctx(SSL_CTX_new(method));
    if (!ctx) return nullptr;
    if (SSL_CTX_set_min_proto_version(ctx.get(), TLS1_3_VERSION) != 1) return nullptr;
    SSL_CTX_set_max_proto_version(ctx.get(), TLS1_3_VERSION);
    return ctx;
}

}  // namespace

SslCtxPtr TlsContext::make_server(EVP_PKEY* key, X509* cert) {
    SslCtxPtr ctx = base(TLS_server_method());
    if (!ctx || !key || !cert) return nullptr;
    if (SSL_CTX_use_certificate(ctx.get(), cert) != 1 || SSL_CTX_use_PrivateKey(ctx.get(), key) != 1 ||
        SSL_CTX_check_private_key(ctx.get()) != 1)
        return nullptr;
    // Every login is a fresh handshake; tickets would only cost bytes.
    SSL_CTX_set_num_tickets(ctx.get(), 0);
    SSL_CTX_set_session_cache_mode(ctx.get(), SSL_SESS_CACHE_OFF);
    // A session keeps no record buffers of its own between writes: a thousand of them each
    // holding two would be cold for the next tick, while a freed one is reused still warm.
    SSL_CTX_set_mode(ctx.get(), SSL_MODE_RELEASE_BUFFERS);
    return ctx;
}

SslCtxPtr TlsContext::make_client(const std::string& pinned_cert_path) {
    SslCtxPtr ctx = base(TLS_client_method());
    if (!ctx) return nullptr;
    if (engine::file_exists(pinned_cert_path)) {
        X509_STORE* store = X509_STORE_new();
        if (!store) return nullptr;
        SSL_CTX_set_cert_store(ctx.get(), store);
        FILE* f = std::fopen(pinned_cert_path.c_str(), "rb");
        if (!f) return nullptr;
        int added = 0;
        while (X509* c = PEM_read_X509(f, nullptr, nullptr, nullptr)) {
            added += X509_STORE_add_cert(store, c) == 1;
            X509_free(c);
        }
        std::fclose(f);
        if (added == 0) return nullptr;
    } else if (SSL_CTX_set_default_verify_paths(ctx.get()) != 1) {
        return nullptr;
    }
    SSL_CTX_set_verify(ctx.get(), SSL_VERIFY_PEER, nullptr);
    return ctx;
}

}  // namespace tavri
