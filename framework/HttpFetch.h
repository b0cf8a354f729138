#pragma once

// Reads a small text answer from a web server with an HTTP or HTTPS GET, bounded in size and in
// waiting, so that a broken or hostile server can neither hang the program nor fill its memory.
// HTTPS certificates are always verified; redirects are followed only to http and https.

#include <cstddef>
#include <string>
#include <wx/string.h>

struct HttpFetchLimits {
    std::size_t maxBytes;
    long timeoutSeconds; // for connecting and for every wait on the answer
};

struct HttpFetchResult {
    enum class Outcome {
        NoAnswer, // no connection, an unverified server, an HTTP error status, or a stall
        TooLong,  // the answer exceeded the limit; its text is dropped
        Complete,
    };
    Outcome outcome = Outcome::NoAnswer;
    std::string body;
    // Without a complete answer: the transfer library's one-line reason, in its own words;
    // empty when it gave none.
    std::string reason;
};

// trustedCertificatesPem, when not empty, replaces the system's certificate authorities with
// the PEM certificates it holds.
HttpFetchResult FetchHttp(const wxString& address, const HttpFetchLimits& limits,
                          const std::string& trustedCertificatesPem = std::string());
