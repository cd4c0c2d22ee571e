/*
 * Provides the server's private key and self-signed certificate as PEM files in a directory.
 * obtain() loads the pair when both files exist and otherwise generates and saves a new one, with
 * make_cert() building the certificate and write_pem() storing each file. On failure both key and
 * cert are left empty.
 */
#include "net/server_cert.hpp"

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509v3.h>

#include "engine/core/files.hpp"
#include "engine/core/log.hpp"

namespace tavri {

namespace {

// Writes through a temporary file created with `mode`, so a key is never
// readable by others, not even for a moment, and a crash leaves the old file.
template <class WriteFn>
bool write_pem(const std::string& path, mode_t mode, WriteFn write) {
    // The temporary file sits in the same directory, so rename() stays on one file system and
    // replaces the target in one step.
    const std::string tmp = path + ".tmp";
    ::unlink(tmp.c_str());
    // The mode given to open() counts only for a newly made file, hence the unlink() before it.
    // The umask can still clear bits, turning 0644 into 0600 under 077, so fchmod() sets the exact
    // mode afterwards.
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0) return false;
    ::fchmod(fd, mode);
    FILE* f = ::fdopen(fd, "wb");
    // After a successful fdopen() the stream owns the descriptor and fclose() closes it; only this
    // branch must close it directly.
    if (!f) {
        ::close(fd);
        return false;
    }
    bool ok = write(f) == 1;
    // Each call stands left of && so that it runs even after an earlier failure, and the stream is
    // always closed. Flushing comes before fsync(), which sees only what has left the stdio
    // buffer.
    ok = std::fflush(f) == 0 && ok;
    ok = ::fsync(::fileno(f)) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return false;
    }
    return true;
}

X509Ptr make_cert(EVP_PKEY* key) {
    X509Ptr x(X509_new());
    if (!x) return nullptr;
    // Version numbers count from zero, so 2 means X.509 v3, the version that allows extensions.
    X509_set_version(x.get(), 2);
    unsigned char serial[16];
    if (RAND_bytes(serial, sizeof serial) != 1) return nullptr;
    serial[0] &= 0x7f;  // positive
    BIGNUM* bn = BN_bin2bn(serial, sizeof serial, nullptr);
    if (!bn) return nullptr;
    BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(x.get()));
    BN_free(bn);
    if (!ASN1_TIME_set_string_X509(X509_getm_notBefore(x.get()), "20250101000000Z") ||
        !ASN1_TIME_set_string_X509(X509_getm_notAfter(x.get()), "20450101000000Z"))
        return nullptr;
    // This name belongs to the certificate: entries added to it change the certificate directly,
    // and it must not be freed here.
    X509_NAME* name = X509_get_subject_name(x.get());
    const auto add = [&](const char* field, const char* value) {
        return X509_NAME_add_entry_by_txt(name, field, MBSTRING_ASC,
                                          reinterpret_cast<const unsigned char*>(value), -1, -1, 0) == 1;
    };
    if (!add("CN", "tavri-server") || !add("O", "Tavri") || !add("C", "ID")) return nullptr;
    // Issuer and subject are the same because the certificate is signed with its own key.
    X509_set_issuer_name(x.get(), name);
    X509_set_pubkey(x.get(), key);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, x.get(), x.get(), nullptr, nullptr, 0);
    if (X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, NID_subject_alt_name, "DNS:tavri-server")) {
        X509_add_ext(x.get(), ext, -1);
        X509_EXTENSION_free(ext);
    }
    // Signing comes last, since the signature covers all the fields set above. The call returns
    // the signature's length, or 0 on failure.
    if (X509_sign(x.get(), key, EVP_sha256()) <= 0) return nullptr;
    return x;
}

}  // namespace

bool ServerCert::obtain(const std::string& dir) {
    const std::string key_path = dir + "/" + KEY_FILE;
    const std::string crt_path = dir + "/" + CERT_FILE;
    cert_path = engine::absolute_path(crt_path);
    key.reset();
    cert.reset();

    // If either file is missing, both are made anew, because a fresh key would not match an old
    // certificate.
    if (!engine::file_exists(key_path) || !engine::file_exists(crt_path)) {
        key.reset(EVP_RSA_gen(2048));
        if (key) cert = make_cert(key.get());
        const bool saved =
            key && cert &&
            write_pem(key_path, 0600,
                      [&](FILE* f) { return PEM_write_PrivateKey(f, key.get(), nullptr, nullptr, 0, nullptr, nullptr); }) &&
            write_pem(crt_path, 0644, [&](FILE* f) { return PEM_write_X509(f, cert.get()); });
        if (!saved) {
            key.reset();
            cert.reset();
            engine::log_error("[server] Gagal membuat kunci/sertifikat server");
            return false;
        }
        engine::log_print("[server] Kunci & sertifikat baru dibuat: " + cert_path);
    } else {
        if (FILE* f = std::fopen(key_path.c_str(), "rb")) {
            key.reset(PEM_read_PrivateKey(f, nullptr, nullptr, nullptr));
            std::fclose(f);
        }
        if (FILE* f = std::fopen(crt_path.c_str(), "rb")) {
            cert.reset(PEM_read_X509(f, nullptr, nullptr, nullptr));
            std::fclose(f);
        }
        // A file that could not be opened or parsed leaves its pointer empty and ends up here, as
        // does a key that does not belong to the certificate. Existing files are not replaced in
        // that case.
        if (!key || !cert || X509_check_private_key(cert.get(), key.get()) != 1) {
            key.reset();
            cert.reset();
            engine::log_error("Gagal memuat kunci/sertifikat server");
            return false;
        }
    }
    // A built or installed game reads it from package/data beside its program.
    engine::log_print("[server] Salin " + cert_path +
                      " ke folder game yang dibagikan sebagai package/data/server_cert.crt (di samping program"
                      " tavri) supaya klien memverifikasi server ini.");
    return true;
}

}  // namespace tavri
