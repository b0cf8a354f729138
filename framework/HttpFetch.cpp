/*
 * Fetches a web address into memory with libcurl, bounding both the size and the waiting.
 * FetchHttp initialises the library once and parses the address. It then configures an easy handle
 * whose write callback Receive appends to a Reception up to the byte limit. Finally it performs
 * the transfer and maps the library code and the HTTP status to an outcome. Configure must succeed
 * on every option, or the fetch ends as NoAnswer. The handle and the parsed URL are freed by their
 * unique_ptr deleters on every return.
 */
#include "framework/HttpFetch.h"

#include <curl/curl.h>
#include <memory>

namespace {

constexpr const char* kWebProtocols = "http,https";
constexpr long kMaxRedirects = 5;
// An answer that brings less than this many bytes a second over the whole timeout has stalled.
constexpr long kStalledBytesPerSecond = 1;

struct EasyHandleCleanup {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct UrlHandleCleanup {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

// The answer as it arrives, refused past the limit.
struct Reception {
    // The largest body that Receive accepts; fixed for the whole transfer.
    std::size_t maxBytes;
    std::string body;
    bool tooLong = false;
};

std::size_t Receive(char* data, std::size_t size, std::size_t count, void* context) {
    auto& reception = *static_cast<Reception*>(context);
    const std::size_t bytes = size * count;
    // Compared against the room left, so that body.size() + bytes cannot overflow. The body never
    // exceeds maxBytes, so the room is never negative. With maxBytes 10 and 8 bytes received, a
    // 3-byte chunk is refused.
    if (bytes > reception.maxBytes - reception.body.size()) {
        reception.tooLong = true;
        // This return makes curl_easy_perform fail with a write error, which FetchHttp reports as
        // TooLong through the flag.
        return CURL_WRITEFUNC_ERROR;
    }
    reception.body.append(data, bytes);
    return bytes;
}

bool InitialiseLibrary() {
    // A function-local static, so curl_global_init runs once under C++'s thread-safe static
    // initialisation, and a failure is remembered for every later call.
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return initialised;
}

// Parsed without guessing a scheme: an address without one is no web address.
std::unique_ptr<CURLU, UrlHandleCleanup> ParseAddress(const wxString& address, CURLUcode& parsed) {
    std::unique_ptr<CURLU, UrlHandleCleanup> url(curl_url());
    // The address is parsed in its UTF-8 form. CURLUE_OUT_OF_MEMORY is reported when no URL handle
    // could be made, so the caller still gets a reason.
    parsed =
        url ? curl_url_set(url.get(), CURLUPART_URL, address.utf8_str(), 0) : CURLUE_OUT_OF_MEMORY;
    if (parsed != CURLUE_OK)
        return nullptr;
    return url;
}

bool Configure(CURL* handle, CURLU* url, const HttpFetchLimits& limits,
               const std::string& trustedCertificatesPem, Reception& reception, char* errorBuffer) {
    // CURL_BLOB_COPY makes the library keep its own copy, so this local blob may end when
    // Configure returns.
    curl_blob trusted{const_cast<char*>(trustedCertificatesPem.data()),
                      trustedCertificatesPem.size(), CURL_BLOB_COPY};
    const curl_off_t maxBytes = static_cast<curl_off_t>(limits.maxBytes);
    // The && chain stops at the first option the library refuses, leaving ok false.
    bool ok =
        curl_easy_setopt(handle, CURLOPT_CURLU, url) == CURLE_OK &&
        curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, kWebProtocols) == CURLE_OK &&
        curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, kWebProtocols) == CURLE_OK &&
        curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK &&
        curl_easy_setopt(handle, CURLOPT_MAXREDIRS, kMaxRedirects) == CURLE_OK &&
        curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK &&
        curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK &&
        curl_easy_setopt(handle, CURLOPT_FAILONERROR, 1L) == CURLE_OK &&
        // Signals would disturb the program's other threads; waits end by the limits.
        curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
        curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, limits.timeoutSeconds) == CURLE_OK &&
        curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, kStalledBytesPerSecond) == CURLE_OK &&
        curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, limits.timeoutSeconds) == CURLE_OK &&
        // A declared length over the limit ends the request before the body is read.
        curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, maxBytes) == CURLE_OK &&
        curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, Receive) == CURLE_OK &&
        curl_easy_setopt(handle, CURLOPT_WRITEDATA, &reception) == CURLE_OK &&
        curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorBuffer) == CURLE_OK;
    if (ok && !trustedCertificatesPem.empty())
        ok = curl_easy_setopt(handle, CURLOPT_CAINFO_BLOB, &trusted) == CURLE_OK &&
             curl_easy_setopt(handle, CURLOPT_CAPATH, nullptr) == CURLE_OK;
    return ok;
}

bool IsSuccessStatus(CURL* handle) {
    long status = 0;
    return curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK &&
           status >= 200 && status < 300;
}

// The library's own words: the detail it wrote into the buffer, else the text of its code.
std::string Reason(CURLcode code, const char* errorBuffer) {
    if (errorBuffer[0] != '\0')
        return errorBuffer;
    // Empty only when nothing was written to the buffer and the code is CURLE_OK, as with a status
    // outside 2xx that FAILONERROR let through.
    return code != CURLE_OK ? curl_easy_strerror(code) : std::string();
}

} // namespace

HttpFetchResult FetchHttp(const wxString& address, const HttpFetchLimits& limits,
                          const std::string& trustedCertificatesPem) {
    HttpFetchResult result;
    // A failed global initialisation gives NoAnswer with no reason.
    if (!InitialiseLibrary())
        return result;
    CURLUcode parsed = CURLUE_OK;
    const std::unique_ptr<CURLU, UrlHandleCleanup> url = ParseAddress(address, parsed);
    if (!url) {
        result.reason = curl_url_strerror(parsed);
        return result;
    }
    const std::unique_ptr<CURL, EasyHandleCleanup> handle(curl_easy_init());
    if (!handle)
        return result;
    Reception reception{limits.maxBytes, std::string()};
    // Zeroed so that Reason can tell whether the library wrote a detail.
    char errorBuffer[CURL_ERROR_SIZE] = {};
    if (!Configure(handle.get(), url.get(), limits, trustedCertificatesPem, reception, errorBuffer))
        return result;
    const CURLcode code = curl_easy_perform(handle.get());
    // Both the callback's refusal and a declared length over MAXFILESIZE count as TooLong, and the
    // partial body is dropped.
    if (reception.tooLong || code == CURLE_FILESIZE_EXCEEDED) {
        result.outcome = HttpFetchResult::Outcome::TooLong;
        result.reason = Reason(code, errorBuffer);
        return result;
    }
    if (code != CURLE_OK || !IsSuccessStatus(handle.get())) {
        result.reason = Reason(code, errorBuffer);
        return result;
    }
    result.outcome = HttpFetchResult::Outcome::Complete;
    result.body = std::move(reception.body);
    return result;
}
