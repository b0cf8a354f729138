#pragma once

// TLS for the local test server: a certificate for 127.0.0.1 made afresh for each test and
// signed by itself, so that nothing secret or expiring is kept in the repository, and the
// server's side of a TLS session over an accepted connection.

#include <cstddef>
#include <memory>
#include <string>
#include <sys/types.h>

struct ssl_ctx_st;
struct ssl_st;

// One server session; the connection stays the caller's to close.
class TlsSession {
public:
    explicit TlsSession(ssl_st* session) : session_(session) {}
    ~TlsSession();
    TlsSession(const TlsSession&) = delete;
    TlsSession& operator=(const TlsSession&) = delete;

    // As recv and send: the bytes moved, 0 at the end, negative on an error.
    ssize_t Receive(char* buffer, std::size_t size);
    ssize_t Send(const char* data, std::size_t size);
    // Whether decrypted bytes wait that the connection itself no longer shows as readable.
    bool HasBuffered() const;

private:
    ssl_st* session_;
};

class LocalTlsIdentity {
public:
    LocalTlsIdentity();
    ~LocalTlsIdentity();
    LocalTlsIdentity(const LocalTlsIdentity&) = delete;
    LocalTlsIdentity& operator=(const LocalTlsIdentity&) = delete;

    // The certificate, in PEM, for the client to trust.
    const std::string& CertificatePem() const { return certificatePem_; }
    // The handshake over an accepted connection; null when it fails.
    std::unique_ptr<TlsSession> Accept(int connection) const;

private:
    ssl_ctx_st* context_ = nullptr;
    std::string certificatePem_;
};
