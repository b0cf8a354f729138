#include "framework/HttpFetch.h"

#include <memory>
#include <sys/socket.h>
#include <sys/time.h>
#include <wx/log.h>
#include <wx/protocol/protocol.h>
#include <wx/stream.h>
#include <wx/url.h>

namespace {

constexpr std::size_t kReadBlockBytes = 4096;

// Outside a running main loop the toolkit reads the answer from a blocking socket, where its
// own timeout does not reach the system's receive call; the socket's receive timeout does.
void LimitEveryReceive(wxProtocol& protocol, long timeoutSeconds) {
    timeval timeout{};
    timeout.tv_sec = timeoutSeconds;
    ::setsockopt(protocol.GetSocket(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
}

bool TimedOut(wxProtocol& protocol) {
    return protocol.Error() && protocol.LastError() == wxSOCKET_TIMEDOUT;
}

} // namespace

HttpFetchResult FetchHttp(const wxString& address, const HttpFetchLimits& limits) {
    HttpFetchResult result;
    // The caller reports failures in its own words; the toolkit's socket messages would only
    // repeat them less clearly.
    wxLogNull quiet;
    wxURL url(address);
    if (url.GetError() != wxURL_NOERR)
        return result;
    wxProtocol& protocol = url.GetProtocol();
    protocol.SetTimeout(limits.timeoutSeconds);
    const std::unique_ptr<wxInputStream> stream(url.GetInputStream());
    if (!stream)
        return result;
    LimitEveryReceive(protocol, limits.timeoutSeconds);

    std::string body;
    char block[kReadBlockBytes];
    while (true) {
        stream->Read(block, sizeof block);
        const std::size_t count = stream->LastRead();
        if (TimedOut(protocol))
            return result;
        if (count == 0)
            break;
        if (count > limits.maxBytes - body.size()) {
            result.outcome = HttpFetchResult::Outcome::TooLong;
            return result;
        }
        body.append(block, count);
    }
    result.outcome = HttpFetchResult::Outcome::Complete;
    result.body = std::move(body);
    return result;
}
