#pragma once
// TLS 1.3 configurations for the two ends of a dedicated-server connection.
#include <string>

#include "net/openssl_ptr.hpp"

namespace tavri {

// Builds the OpenSSL contexts: the server's with its key and certificate, the
// client's trusting either one pinned certificate alone or the system's
// authorities, always checking the name "tavri-server".
class TlsContext {
public:
    static SslCtxPtr make_server(EVP_PKEY* key, X509* cert);
    // A pinned file that exists but cannot be read gives null: never fall back
    // to the system's authorities then.
    static SslCtxPtr make_client(const std::string& pinned_cert_path);
};

}  // namespace tavri
