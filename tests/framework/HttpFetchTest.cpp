/*
 * Exercises FetchHttp against a local server. Each test starts a LocalHttpServer with a canned
 * reply or behaviour and fetches from its BaseAddress with a 64-byte limit. It then checks the
 * outcome, body and reason text, and the request lines the server saw. Outcomes covered are
 * Complete, TooLong, and NoAnswer for an error status, a stalled reply, a refused connection, an
 * unknown scheme, an untrusted certificate and a redirect to another scheme. HTTPS tests pass a
 * LocalTlsIdentity's PEM certificate as the third argument, and the server's certificate is
 * verified against it.
 */
#include "framework/HttpFetch.h"
#include "support/DisplaySession.h"
#include "support/LocalHttpServer.h"
#include "support/LocalTls.h"

#include <gtest/gtest.h>

namespace {

// 64 bytes is the largest body kept: the limit test builds a 64-character body that passes and a
// 65-character one that is dropped.
constexpr HttpFetchLimits kSmallLimits{64, 1};

class HttpFetchTest : public ::testing::Test {
protected:
    // Each test holds a display session, opened under the fixture's name, for its whole run.
    DisplaySession display{"HttpFetchTest"};
};

TEST_F(HttpFetchTest, ReadsTheBodyAndSendsThePath) {
    LocalHttpServer server(LocalHttpServer::Ok("latestversion=2.4.0\r\n"));
    const HttpFetchResult result =
        FetchHttp(server.BaseAddress() + "check.php?a=1&b=2", kSmallLimits);
    EXPECT_EQ(result.outcome, HttpFetchResult::Outcome::Complete);
    EXPECT_EQ(result.body, "latestversion=2.4.0\r\n");
    EXPECT_EQ(result.reason, "");
    ASSERT_EQ(server.RequestLines().size(), 1u);
    // The first 23 characters are "GET ", the 10-character path, the 8-character query exactly as
    // given, and the space before the protocol version. The trailing space proves the query was
    // neither cut nor extended.
    EXPECT_EQ(server.RequestLines()[0].substr(0, 23), "GET /check.php?a=1&b=2 ");
}

TEST_F(HttpFetchTest, AnErrorStatusIsNoAnswer) {
    LocalHttpServer server(LocalHttpServer::NotFound());
    const HttpFetchResult result = FetchHttp(server.BaseAddress() + "check.php", kSmallLimits);
    EXPECT_EQ(result.outcome, HttpFetchResult::Outcome::NoAnswer);
    // An HTTP error status yields NoAnswer, and reason carries the library's one-line message with
    // the status code.
    EXPECT_EQ(result.reason, "The requested URL returned error: 404");
}

TEST_F(HttpFetchTest, AnswersUpToTheLimitAreKeptAndLongerOnesDropped) {
    // kSmallLimits.maxBytes characters, 64 here: the largest body still returned whole.
    const std::string exactly(kSmallLimits.maxBytes, 'x');
    LocalHttpServer fits(LocalHttpServer::Ok(exactly));
    const HttpFetchResult kept = FetchHttp(fits.BaseAddress(), kSmallLimits);
    EXPECT_EQ(kept.outcome, HttpFetchResult::Outcome::Complete);
    EXPECT_EQ(kept.body, exactly);

    LocalHttpServer tooLong(LocalHttpServer::Ok(exactly + "y"));
    const HttpFetchResult dropped = FetchHttp(tooLong.BaseAddress(), kSmallLimits);
    // One byte over the limit, 65, gives TooLong and no body at all rather than the first 64
    // bytes.
    EXPECT_EQ(dropped.outcome, HttpFetchResult::Outcome::TooLong);
    EXPECT_TRUE(dropped.body.empty());
}

TEST_F(HttpFetchTest, AServerThatStallsIsNoAnswer) {
    // Stall means the server never finishes its reply, so the fetch has to return NoAnswer instead
    // of waiting forever.
    LocalHttpServer silent("", LocalHttpServer::Behaviour::Stall);
    EXPECT_EQ(FetchHttp(silent.BaseAddress(), kSmallLimits).outcome,
              HttpFetchResult::Outcome::NoAnswer);

    // Headers promise more than ever arrives.
    LocalHttpServer halfway("HTTP/1.0 200 OK\r\nContent-Length: 40\r\n\r\nlatestversion=",
                            LocalHttpServer::Behaviour::Stall);
    // A reply that stops after the headers and part of the promised 40 bytes is no answer, so a
    // partial body such as "latestversion=" never reaches the caller as Complete.
    EXPECT_EQ(FetchHttp(halfway.BaseAddress(), kSmallLimits).outcome,
              HttpFetchResult::Outcome::NoAnswer);
}

TEST_F(HttpFetchTest, NoServerOrAnUnknownSchemeIsNoAnswer) {
    std::string closedPort;
    int port = 0;
    {
        // The server is destroyed at the end of this block, so its port is closed by the time of
        // the fetch; only its address and port number are kept for the checks below.
        LocalHttpServer gone("");
        closedPort = gone.BaseAddress();
        port = gone.Port();
    }
    const HttpFetchResult refused = FetchHttp(closedPort, kSmallLimits);
    EXPECT_EQ(refused.outcome, HttpFetchResult::Outcome::NoAnswer);
    // The library's one line, which names the place and why.
    EXPECT_NE(refused.reason.find("127.0.0.1 port " + std::to_string(port)), std::string::npos)
        << refused.reason;
    EXPECT_NE(refused.reason.find("Couldn't connect to server"), std::string::npos)
        << refused.reason;
    // However the library words the failure, the reason must stay on a single line.
    EXPECT_EQ(refused.reason.find('\n'), std::string::npos);
    // An unsupported scheme and a string that is not a URL also end as NoAnswer.
    EXPECT_EQ(FetchHttp("gopher://127.0.0.1/", kSmallLimits).outcome,
              HttpFetchResult::Outcome::NoAnswer);
    EXPECT_EQ(FetchHttp("not an address", kSmallLimits).outcome,
              HttpFetchResult::Outcome::NoAnswer);
}

TEST_F(HttpFetchTest, ReadsOverHttpsFromAServerWhoseCertificateIsTrusted) {
    const LocalTlsIdentity identity;
    LocalHttpServer server(LocalHttpServer::Ok("latestversion=2.4.0\r\n"),
                           LocalHttpServer::Behaviour::AnswerAndClose, &identity);
    ASSERT_EQ(server.BaseAddress().substr(0, 8), "https://");
    const HttpFetchResult result =
        FetchHttp(server.BaseAddress() + "check.php?a=1", kSmallLimits, identity.CertificatePem());
    EXPECT_EQ(result.outcome, HttpFetchResult::Outcome::Complete);
    EXPECT_EQ(result.body, "latestversion=2.4.0\r\n");
    ASSERT_EQ(server.RequestLines().size(), 1u);
    EXPECT_EQ(server.RequestLines()[0].substr(0, 19), "GET /check.php?a=1 ");
}

// Verification stays on: neither the system's authorities nor another certificate vouch for
// the server's.
TEST_F(HttpFetchTest, AnHttpsServerWhoseCertificateIsNotTrustedIsNoAnswer) {
    const LocalTlsIdentity identity;
    const LocalTlsIdentity stranger;
    LocalHttpServer server(LocalHttpServer::Ok("latestversion=2.4.0\r\n"),
                           LocalHttpServer::Behaviour::AnswerAndClose, &identity);
    // The fetch fails both with no extra certificate and with one from an unrelated identity.
    // RequestLines stays empty because no request got past the handshake.
    EXPECT_EQ(FetchHttp(server.BaseAddress(), kSmallLimits).outcome,
              HttpFetchResult::Outcome::NoAnswer);
    EXPECT_EQ(FetchHttp(server.BaseAddress(), kSmallLimits, stranger.CertificatePem()).outcome,
              HttpFetchResult::Outcome::NoAnswer);
    EXPECT_TRUE(server.RequestLines().empty());
}

TEST_F(HttpFetchTest, FollowsARedirectToHttps) {
    const LocalTlsIdentity identity;
    LocalHttpServer secure(LocalHttpServer::Ok("latestversion=2.4.0\r\n"),
                           LocalHttpServer::Behaviour::AnswerAndClose, &identity);
    // The plain server answers with a redirect to the secure one; the fetch follows it and
    // verifies the secure server with the certificate given for the first address.
    LocalHttpServer plain(LocalHttpServer::RedirectTo(secure.BaseAddress() + "moved.php"));
    const HttpFetchResult result =
        FetchHttp(plain.BaseAddress() + "check.php", kSmallLimits, identity.CertificatePem());
    EXPECT_EQ(result.outcome, HttpFetchResult::Outcome::Complete);
    EXPECT_EQ(result.body, "latestversion=2.4.0\r\n");
    ASSERT_EQ(secure.RequestLines().size(), 1u);
    EXPECT_EQ(secure.RequestLines()[0].substr(0, 15), "GET /moved.php ");
}

// A redirect may lead only to another web page, never to a file or another kind of server.
TEST_F(HttpFetchTest, ARedirectToAnotherSchemeIsNotFollowed) {
    LocalHttpServer target(LocalHttpServer::Ok("220 ready\r\n"));
    const std::string targetPort = target.BaseAddress().substr(std::string("http://").size());
    for (const std::string& elsewhere :
         {"ftp://" + targetPort + "latest.txt", std::string("file:///etc/hostname")}) {
        SCOPED_TRACE(elsewhere);
        LocalHttpServer server(LocalHttpServer::RedirectTo(elsewhere));
        EXPECT_EQ(FetchHttp(server.BaseAddress(), kSmallLimits).outcome,
                  HttpFetchResult::Outcome::NoAnswer);
        // Exactly one request reaches the redirecting server, so the redirect is not retried.
        EXPECT_EQ(server.RequestLines().size(), 1u);
    }
    // Zero connections on the target shows the ftp redirect was refused before any connection was
    // made, not merely failed afterwards.
    EXPECT_EQ(target.Connections(), 0);
}

} // namespace
