// The dedicated server's server.key and server_cert.crt as found in its folder, both
// cut from one input: loading them must either give a key and a certificate that belong
// together or refuse cleanly, and never make new ones over files that exist.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <openssl/x509.h>

#include "engine/core/files.hpp"
#include "engine/core/paths.hpp"
#include "fuzz_input.hpp"
#include "net/server_cert.hpp"

using tavri::ServerCert;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string dir = engine::user_path("server");
    engine::make_dirs(dir);
    auto parts = fuzz::split(data, size, 2);
    const std::string key_path = dir + "/" + ServerCert::KEY_FILE;
    const std::string crt_path = dir + "/" + ServerCert::CERT_FILE;
    engine::write_text(key_path, parts[0]);
    engine::write_text(crt_path, parts[1]);

    ServerCert c;
    const bool ok = c.obtain(dir);
    if (ok != (c.key && c.cert)) std::abort();
    if (ok && X509_check_private_key(c.cert.get(), c.key.get()) != 1) std::abort();
    // Files that exist are only read: an unreadable pair is refused, not replaced.
    if (*engine::read_text(key_path) != parts[0] || *engine::read_text(crt_path) != parts[1]) {
        std::fprintf(stderr, "the key or certificate file was rewritten\n");
        std::abort();
    }
    return 0;
}
