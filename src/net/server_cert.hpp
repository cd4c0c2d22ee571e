#pragma once
// The dedicated server's own key and certificate.
#include <string>

#include "net/openssl_ptr.hpp"

namespace tavri {

// Loads server.key and server_cert.crt from the server folder, or makes them
// on the first start: an RSA 2048 key readable by its owner only, and a
// certificate for "tavri-server" signed by that key. The operator copies the
// certificate into the game's packaged data so clients can pin it.
class ServerCert {
public:
    EvpKeyPtr key;
    X509Ptr cert;
    std::string cert_path;  // absolute

    // False (with a console error) when the pair can be neither loaded nor made.
    bool obtain(const std::string& dir);

    static constexpr const char* KEY_FILE = "server.key";
    static constexpr const char* CERT_FILE = "server_cert.crt";
};

}  // namespace tavri
