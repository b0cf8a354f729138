#include "support/LocalTls.h"

#include <gtest/gtest.h>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace {

constexpr const char* kLoopbackName = "127.0.0.1";
// One day from the moment of making: 24 × 60 × 60 = 86400 seconds.
constexpr long kValiditySeconds = 24 * 60 * 60;
// A machine whose clock lags a little behind still accepts the certificate.
constexpr long kClockSlackSeconds = 60 * 60;

// Adapts an OpenSSL free function into a unique_ptr deleter, so every early return releases its
// handles.
template <typename T, void (*Free)(T*)> struct Freeing {
    void operator()(T* object) const { Free(object); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, Freeing<EVP_PKEY, EVP_PKEY_free>>;
using CertificatePtr = std::unique_ptr<X509, Freeing<X509, X509_free>>;
using ExtensionPtr = std::unique_ptr<X509_EXTENSION, Freeing<X509_EXTENSION, X509_EXTENSION_free>>;
using BioPtr = std::unique_ptr<BIO, Freeing<BIO, BIO_free_all>>;

bool AddLoopbackAddress(X509* certificate) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // Subject and issuer are both the certificate itself, as it signs itself.
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    const ExtensionPtr names(X509V3_EXT_conf_nid(nullptr, &context, NID_subject_alt_name,
                                                 (std::string("IP:") + kLoopbackName).c_str()));
    return names && X509_add_ext(certificate, names.get(), -1) == 1;
}

CertificatePtr MakeCertificate(EVP_PKEY* key) {
    CertificatePtr certificate(X509_new());
    if (!certificate)
        return nullptr;
    X509_NAME* name = X509_get_subject_name(certificate.get());
    // Version value 2 means X.509 v3, which extensions need; && stops at the first failing step,
    // and signing comes last because it covers every field set before it. The certificate is valid
    // from one hour back to 24 hours ahead: a 25-hour window.
    const bool made =
        X509_set_version(certificate.get(), 2) == 1 &&
        ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), 1) == 1 &&
        X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -kClockSlackSeconds) != nullptr &&
        X509_gmtime_adj(X509_getm_notAfter(certificate.get()), kValiditySeconds) != nullptr &&
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>(kLoopbackName), -1, -1,
                                   0) == 1 &&
        X509_set_issuer_name(certificate.get(), name) == 1 &&
        X509_set_pubkey(certificate.get(), key) == 1 && AddLoopbackAddress(certificate.get()) &&
        X509_sign(certificate.get(), key, EVP_sha256()) > 0;
    return made ? std::move(certificate) : nullptr;
}

std::string ToPem(X509* certificate) {
    const BioPtr memory(BIO_new(BIO_s_mem()));
    if (!memory || PEM_write_bio_X509(memory.get(), certificate) != 1)
        return std::string();
    char* data = nullptr;
    // The pointer aims into the BIO's own buffer, so the bytes are copied before the BIO is freed
    // on return.
    const long size = BIO_get_mem_data(memory.get(), &data);
    return size > 0 ? std::string(data, static_cast<std::size_t>(size)) : std::string();
}

} // namespace

TlsSession::~TlsSession() {
    // close_notify is sent only after a completed handshake.
    if (SSL_is_init_finished(session_))
        SSL_shutdown(session_);
    SSL_free(session_);
}

ssize_t TlsSession::Receive(char* buffer, std::size_t size) {
    std::size_t received = 0;
    if (SSL_read_ex(session_, buffer, size, &received) == 1)
        return static_cast<ssize_t>(received);
    // Only a clean close by the peer is the end (0); any other failure gives -1.
    return SSL_get_error(session_, 0) == SSL_ERROR_ZERO_RETURN ? 0 : -1;
}

ssize_t TlsSession::Send(const char* data, std::size_t size) {
    std::size_t sent = 0;
    return SSL_write_ex(session_, data, size, &sent) == 1 ? static_cast<ssize_t>(sent) : -1;
}

bool TlsSession::HasBuffered() const {
    // Counts bytes already decrypted and held by the session, which polling the socket cannot see.
    return SSL_pending(session_) > 0;
}

LocalTlsIdentity::LocalTlsIdentity() {
    const KeyPtr key(EVP_EC_gen("P-256"));
    const CertificatePtr certificate = key ? MakeCertificate(key.get()) : nullptr;
    if (certificate)
        certificatePem_ = ToPem(certificate.get());
    context_ = SSL_CTX_new(TLS_server_method());
    if (certificatePem_.empty() || context_ == nullptr ||
        SSL_CTX_use_certificate(context_, certificate.get()) != 1 ||
        SSL_CTX_use_PrivateKey(context_, key.get()) != 1)
        ADD_FAILURE() << "cannot make the test server's certificate";
}

LocalTlsIdentity::~LocalTlsIdentity() {
    SSL_CTX_free(context_);
}

std::unique_ptr<TlsSession> LocalTlsIdentity::Accept(int connection) const {
    if (context_ == nullptr)
        return nullptr;
    SSL* session = SSL_new(context_);
    if (session == nullptr)
        return nullptr;
    // Owning the session before the handshake frees it when SSL_set_fd or SSL_accept fails and
    // null is returned.
    auto owned = std::make_unique<TlsSession>(session);
    if (SSL_set_fd(session, connection) != 1 || SSL_accept(session) != 1)
        return nullptr;
    return owned;
}
