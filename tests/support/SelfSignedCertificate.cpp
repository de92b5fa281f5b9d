/*
 * Builds a P-256 key and a certificate signed with it, then writes the certificate, without the
 * key, to a temporary PEM file. Fields and extensions are set before signing, because the
 * signature covers them. The object owns the key, the certificate and the file until it is
 * destroyed.
 */
#include "support/SelfSignedCertificate.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>

namespace platform::net::testing {

namespace {

void AddExtension(X509* certificate, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // The certificate is passed as both issuer and subject, as it signs itself.
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    if (extension == nullptr) throw std::runtime_error("cannot make certificate extension");
    // X509_add_ext stores a copy, so the local extension is freed afterwards.
    X509_add_ext(certificate, extension, -1);
    X509_EXTENSION_free(extension);
}

}  // namespace

SelfSignedCertificate::SelfSignedCertificate() {
    m_key = EVP_EC_gen("P-256");
    m_certificate = X509_new();
    if (m_key == nullptr || m_certificate == nullptr) {
        // The destructor does not run for a constructor that throws, so whichever of the two was
        // made is freed here; both calls accept null.
        EVP_PKEY_free(m_key);
        X509_free(m_certificate);
        throw std::runtime_error("cannot make a key pair");
    }
    // Version numbers count from zero: 2 means X.509 v3, which extensions require.
    X509_set_version(m_certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(m_certificate), 1);
    // Valid from a minute ago until an hour from now, in seconds.
    X509_gmtime_adj(X509_getm_notBefore(m_certificate), -60);
    X509_gmtime_adj(X509_getm_notAfter(m_certificate), 3600);
    X509_set_pubkey(m_certificate, m_key);
    X509_NAME* name = X509_get_subject_name(m_certificate);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("localhost"), -1, -1,
                               0);
    X509_set_issuer_name(m_certificate, name);
    // Valid for the name "localhost" only, so a request to 127.0.0.1 exercises the host-name check.
    AddExtension(m_certificate, NID_subject_alt_name, "DNS:localhost");
    // Marked as a CA that may sign certificates, so a client can take the PEM file as its trust
    // root.
    AddExtension(m_certificate, NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(m_certificate, NID_key_usage, "critical,digitalSignature,keyCertSign");
    if (X509_sign(m_certificate, m_key, EVP_sha256()) == 0) {
        EVP_PKEY_free(m_key);
        X509_free(m_certificate);
        throw std::runtime_error("cannot sign the certificate");
    }

    std::string pattern = (std::filesystem::temp_directory_path() / "vaultrun-cert-XXXXXX").string();
    const int fd = mkstemp(pattern.data());
    if (fd < 0) throw std::runtime_error("cannot create the certificate file");
    // mkstemp has replaced the X's in `pattern` with the real name.
    m_pemFile = pattern;
    FILE* file = fdopen(fd, "w");
    PEM_write_X509(file, m_certificate);
    fclose(file);
}

SelfSignedCertificate::~SelfSignedCertificate() {
    std::error_code ec;
    // The error_code form does not throw if the file is already gone, which matters in a
    // destructor.
    std::filesystem::remove(m_pemFile, ec);
    X509_free(m_certificate);
    EVP_PKEY_free(m_key);
}

}  // namespace platform::net::testing
