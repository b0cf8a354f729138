#include "framework/HttpFetch.h"
#include "support/DisplaySession.h"
#include "support/LocalHttpServer.h"

#include <gtest/gtest.h>

namespace {

constexpr HttpFetchLimits kSmallLimits{64, 1};

class HttpFetchTest : public ::testing::Test {
protected:
    DisplaySession display{"HttpFetchTest"};
};

TEST_F(HttpFetchTest, ReadsTheBodyAndSendsThePath) {
    LocalHttpServer server(LocalHttpServer::Ok("latestversion=2.4.0\r\n"));
    const HttpFetchResult result =
        FetchHttp(server.BaseAddress() + "check.php?a=1&b=2", kSmallLimits);
    EXPECT_EQ(result.outcome, HttpFetchResult::Outcome::Complete);
    EXPECT_EQ(result.body, "latestversion=2.4.0\r\n");
    ASSERT_EQ(server.RequestLines().size(), 1u);
    EXPECT_EQ(server.RequestLines()[0].substr(0, 23), "GET /check.php?a=1&b=2 ");
}

TEST_F(HttpFetchTest, AnErrorStatusIsNoAnswer) {
    LocalHttpServer server(LocalHttpServer::NotFound());
    EXPECT_EQ(FetchHttp(server.BaseAddress() + "check.php", kSmallLimits).outcome,
              HttpFetchResult::Outcome::NoAnswer);
}

TEST_F(HttpFetchTest, AnswersUpToTheLimitAreKeptAndLongerOnesDropped) {
    const std::string exactly(kSmallLimits.maxBytes, 'x');
    LocalHttpServer fits(LocalHttpServer::Ok(exactly));
    const HttpFetchResult kept = FetchHttp(fits.BaseAddress(), kSmallLimits);
    EXPECT_EQ(kept.outcome, HttpFetchResult::Outcome::Complete);
    EXPECT_EQ(kept.body, exactly);

    LocalHttpServer tooLong(LocalHttpServer::Ok(exactly + "y"));
    const HttpFetchResult dropped = FetchHttp(tooLong.BaseAddress(), kSmallLimits);
    EXPECT_EQ(dropped.outcome, HttpFetchResult::Outcome::TooLong);
    EXPECT_TRUE(dropped.body.empty());
}

TEST_F(HttpFetchTest, AServerThatStallsIsNoAnswer) {
    LocalHttpServer silent("", LocalHttpServer::Behaviour::Stall);
    EXPECT_EQ(FetchHttp(silent.BaseAddress(), kSmallLimits).outcome,
              HttpFetchResult::Outcome::NoAnswer);

    // Headers promise more than ever arrives.
    LocalHttpServer halfway("HTTP/1.0 200 OK\r\nContent-Length: 40\r\n\r\nlatestversion=",
                            LocalHttpServer::Behaviour::Stall);
    EXPECT_EQ(FetchHttp(halfway.BaseAddress(), kSmallLimits).outcome,
              HttpFetchResult::Outcome::NoAnswer);
}

TEST_F(HttpFetchTest, NoServerOrAnUnknownSchemeIsNoAnswer) {
    std::string closedPort;
    {
        LocalHttpServer gone("");
        closedPort = gone.BaseAddress();
    }
    EXPECT_EQ(FetchHttp(closedPort, kSmallLimits).outcome, HttpFetchResult::Outcome::NoAnswer);
    EXPECT_EQ(FetchHttp("gopher://127.0.0.1/", kSmallLimits).outcome,
              HttpFetchResult::Outcome::NoAnswer);
    EXPECT_EQ(FetchHttp("not an address", kSmallLimits).outcome,
              HttpFetchResult::Outcome::NoAnswer);
}

} // namespace
