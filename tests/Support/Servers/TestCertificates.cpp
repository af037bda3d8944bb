#include "tests/Support/Servers/TestCertificates.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdlib>
#include <memory>

namespace
{
constexpr long kDay = 24 * 60 * 60;

struct KeyDeleter
{
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertificateDeleter
{
    void operator()(X509* certificate) const { X509_free(certificate); }
};
using KeyPointer = std::unique_ptr<EVP_PKEY, KeyDeleter>;
using CertificatePointer = std::unique_ptr<X509, CertificateDeleter>;

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "test certificates: %s failed\n", what);
    std::abort();
}

KeyPointer MakeKey()
{
    EVP_PKEY* key = EVP_EC_gen("P-256");
    if (key == nullptr)
        Fail("key generation");
    return KeyPointer(key);
}

void AddExtension(X509* certificate, X509* issuer, int nid, const char* value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    if (extension == nullptr)
        Fail("certificate extension");
    X509_add_ext(certificate, extension, -1);
    X509_EXTENSION_free(extension);
}

// A certificate for the key, signed by the issuer (itself when issuer is null), valid from
// notBefore to notAfter seconds from now.
CertificatePointer MakeCertificate(EVP_PKEY* key, const char* commonName, X509* issuer,
                                   EVP_PKEY* issuerKey, long notBefore, long notAfter,
                                   const char* subjectAlternativeName, long serial)
{
    CertificatePointer certificate(X509_new());
    X509* raw = certificate.get();
    X509_set_version(raw, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(raw), serial);
    X509_gmtime_adj(X509_getm_notBefore(raw), notBefore);
    X509_gmtime_adj(X509_getm_notAfter(raw), notAfter);
    X509_set_pubkey(raw, key);
    X509_NAME* name = X509_get_subject_name(raw);
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("Velta test servers"), -1,
                               -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    X509* signer = issuer != nullptr ? issuer : raw;
    X509_set_issuer_name(raw, X509_get_subject_name(signer));
    if (subjectAlternativeName == nullptr)
    {
        AddExtension(raw, signer, NID_basic_constraints, "critical,CA:TRUE");
        AddExtension(raw, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
        AddExtension(raw, signer, NID_subject_key_identifier, "hash");
    }
    else
    {
        AddExtension(raw, signer, NID_basic_constraints, "critical,CA:FALSE");
        AddExtension(raw, signer, NID_subject_alt_name, subjectAlternativeName);
        AddExtension(raw, signer, NID_ext_key_usage, "serverAuth");
        AddExtension(raw, signer, NID_authority_key_identifier, "keyid");
    }
    if (X509_sign(raw, issuerKey != nullptr ? issuerKey : key, EVP_sha256()) == 0)
        Fail("signing");
    return certificate;
}

std::string CertificatePem(X509* certificate)
{
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, certificate);
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio, &data);
    std::string pem(data, std::size_t(length));
    BIO_free(bio);
    return pem;
}

std::string KeyPem(EVP_PKEY* key)
{
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio, &data);
    std::string pem(data, std::size_t(length));
    BIO_free(bio);
    return pem;
}

TestCertificate MakeServer(EVP_PKEY* key, X509* authority, EVP_PKEY* authorityKey,
                           long notBefore, long notAfter, const char* alternativeName, long serial)
{
    CertificatePointer certificate = MakeCertificate(key, "Velta loopback server", authority,
                                                     authorityKey, notBefore, notAfter,
                                                     alternativeName, serial);
    return {CertificatePem(certificate.get()), KeyPem(key)};
}

TestCertificateSet MakeSet()
{
    TestCertificateSet set;
    KeyPointer authorityKey = MakeKey();
    CertificatePointer authority = MakeCertificate(authorityKey.get(), "Velta test authority",
                                                   nullptr, nullptr, -kDay, 30 * kDay, nullptr, 1);
    set.authority = {CertificatePem(authority.get()), KeyPem(authorityKey.get())};
    KeyPointer serverKey = MakeKey();
    set.trusted = MakeServer(serverKey.get(), authority.get(), authorityKey.get(), -kDay,
                             30 * kDay, "IP:127.0.0.1", 2);
    set.expired = MakeServer(serverKey.get(), authority.get(), authorityKey.get(), -3 * kDay,
                             -kDay, "IP:127.0.0.1", 3);
    set.wrongHost = MakeServer(serverKey.get(), authority.get(), authorityKey.get(), -kDay,
                               30 * kDay, "DNS:elsewhere.invalid", 4);
    return set;
}
} // namespace

const TestCertificateSet& TestCertificateSet::Shared()
{
    static const TestCertificateSet set = MakeSet();
    return set;
}
