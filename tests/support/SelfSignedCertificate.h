// A throwaway self-signed TLS certificate for "localhost", made in memory for a test's HTTPS server.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

typedef struct x509_st X509;
typedef struct evp_pkey_st EVP_PKEY;

namespace platform::net::testing {

class SelfSignedCertificate {
public:
    // Throws std::runtime_error when OpenSSL cannot make one.
    SelfSignedCertificate();
    ~SelfSignedCertificate();
    SelfSignedCertificate(const SelfSignedCertificate&) = delete;
    SelfSignedCertificate& operator=(const SelfSignedCertificate&) = delete;

    X509* Certificate() const { return m_certificate; }
    EVP_PKEY* Key() const { return m_key; }
    // The certificate as a PEM file, for a client told to trust it; removed with this object.
    const std::filesystem::path& PemFile() const { return m_pemFile; }

private:
    X509* m_certificate = nullptr;
    EVP_PKEY* m_key = nullptr;
    std::filesystem::path m_pemFile;
};

}  // namespace platform::net::testing
