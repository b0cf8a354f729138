#pragma once

// Reads a small text answer from a web server with a plain HTTP GET, bounded in size and in
// waiting, so that a broken or hostile server can neither hang the program nor fill its memory.

#include <cstddef>
#include <string>
#include <wx/string.h>

struct HttpFetchLimits {
    std::size_t maxBytes;
    long timeoutSeconds; // for connecting and for every wait on the answer
};

struct HttpFetchResult {
    enum class Outcome {
        NoAnswer, // no connection, an HTTP error status, or a stall
        TooLong,  // the answer exceeded the limit; its text is dropped
        Complete,
    };
    Outcome outcome = Outcome::NoAnswer;
    std::string body;
};

HttpFetchResult FetchHttp(const wxString& address, const HttpFetchLimits& limits);
