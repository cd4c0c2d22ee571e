/*
 * Pairs each OpenSSL type with a unique_ptr whose shared deleter picks the matching free function
 * by the pointer's type.
 */
#pragma once
// Owning pointers for the OpenSSL objects the network layer keeps.
#include <memory>

#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

namespace tavri {

struct OpensslFree {
    // Keys, certificates, contexts and sessions are reference counted: freeing drops one
    // reference, so wrap only a reference the holder owns.
    void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
    void operator()(X509* p) const { X509_free(p); }
    void operator()(SSL_CTX* p) const { SSL_CTX_free(p); }
    void operator()(SSL* p) const { SSL_free(p); }
    void operator()(EVP_CIPHER_CTX* p) const { EVP_CIPHER_CTX_free(p); }
};

using EvpKeyPtr = std::unique_ptr<EVP_PKEY, OpensslFree>;
using X509Ptr = std::unique_ptr<X509, OpensslFree>;
using SslCtxPtr = std::unique_ptr<SSL_CTX, OpensslFree>;
using SslPtr = std::unique_ptr<SSL, OpensslFree>;
using CipherCtxPtr = std::unique_ptr<EVP_CIPHER_CTX, OpensslFree>;

}  // namespace tavri
