// Every real GET is bounded: hostile servers on loopback (silent, endless, trickling, lying
// about the length, redirecting for ever or to a file) fail the read within the time-out
// and the size cap, and count as failures.

#include "platform/net/CurlHttp.h"
#include "platform/net/Http.h"

#include <gtest/gtest.h>

#include "tests/platform/net/HostileServer.h"

#include <chrono>
#include <string>

using namespace platform::net;
using platform_test::HostileServer;
using Behaviour = platform_test::HostileServer::Behaviour;

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Pumps the client until the request completes (or 5 s, far past any bound under test).
void PumpUntilDone(CurlHttpClient& client, HttpRequest& request) {
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (!request.IsDone() && Clock::now() < deadline) {
        // The argument stays 0 throughout, so the time-outs checked below must run on real time
        // and not on this value.
        client.Pump(0);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// The cap is 64 * 1024 = 65536 bytes. Endless passes it by streaming; Announced sends two body
// bytes and closes, so there the refusal has to come from the declared length alone.
TEST(HttpBounds, ABodyPastTheCapIsRefusedWhetherEndlessOrAnnounced) {
    for (Behaviour behaviour : {Behaviour::Endless, Behaviour::Announced}) {
        HostileServer server(behaviour);
        const auto start = Clock::now();
        const HttpResult r = HttpGet(server.Url(), HttpLimits{5.0, 64 * 1024});
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.body.empty()) << "nothing of a refused answer is kept";
        EXPECT_EQ(r.error, "Answer larger than 65536 bytes");
        EXPECT_LT(SecondsSince(start), 2.0) << "refused at the cap, not at the time-out";
    }
}

// Given just a time-out, HttpGet applies a cap of its own: 1048576 bytes, or 64 of the server's 16
// KiB chunks.
TEST(HttpBounds, ARemoteConfigReadStopsAtOneMebibyte) {
    HostileServer server(Behaviour::Endless);
    const HttpResult r = HttpGet(server.Url(), 5.0);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "Answer larger than 1048576 bytes");
}

// A byte every 50 ms makes about 8 in 0.4 s, far below the cap, so the clock has to end the read.
// Data keeps coming, so the limit must cover the whole transfer and not just idle time.
TEST(HttpBounds, ATricklingAnswerEndsAtTheTimeOut) {
    HostileServer server(Behaviour::Trickle);
    const auto start = Clock::now();
    const HttpResult r = HttpGet(server.Url(), HttpLimits{0.4, 64 * 1024});
    const double took = SecondsSince(start);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.empty());
    EXPECT_GE(took, 0.35);
    EXPECT_LT(took, 1.5);
}

TEST(HttpBounds, RedirectsStopAfterThreeAndOnlyGoToWebAddresses) {
    {
        // Here /0, /1 and /2 redirect and /3 answers. That makes four connections, since the
        // server closes each one after its answer.
        HostileServer server(Behaviour::RedirectHops, 3);
        const HttpResult r = HttpGet(server.Url("/0"), 5.0);
        EXPECT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.body, "arrived");
    }
    {
        // Now /3 redirects as well; this fourth redirect must not be followed, so at most four
        // connections are made.
        HostileServer server(Behaviour::RedirectHops, 4);
        const HttpResult r = HttpGet(server.Url("/0"), 5.0);
        EXPECT_FALSE(r.ok);
        EXPECT_LE(server.Connections(), 4);
    }
    {
        HostileServer server(Behaviour::RedirectLoop);
        const HttpResult r = HttpGet(server.Url(), 5.0);
        EXPECT_FALSE(r.ok);
        EXPECT_LE(server.Connections(), 4);
    }
    {
        HostileServer server(Behaviour::RedirectToFile);
        const HttpResult r = HttpGet(server.Url(), 5.0);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.body.find("root:"), std::string::npos);
    }
}

// The connectivity probe gives no time-out of its own: the client's setting bounds it.
TEST(HttpBounds, AProbeWithoutATimeOutTakesTheClientsOwn) {
    HostileServer server(Behaviour::Silent);
    CurlHttpClient client(HttpLimits{0.3, 64 * 1024});
    const auto start = Clock::now();
    auto request = client.Get(server.Url());
    PumpUntilDone(client, *request);
    const double took = SecondsSince(start);
    ASSERT_TRUE(request->IsDone()) << "a silent server never holds the probe";
    EXPECT_FALSE(request->Result().ok);
    EXPECT_GE(took, 0.25);
    EXPECT_LT(took, 1.5);
    // A timed-out transfer must also leave the client's count, not just be marked as done.
    EXPECT_EQ(client.InFlight(), 0);
}

TEST(HttpBounds, TheProbesEndlessAnswerStopsAtItsCap) {
    HostileServer server(Behaviour::Endless);
    // Built without limits, the client caps at 65536 bytes, a sixteenth of what HttpGet allows
    // when given just a time-out.
    CurlHttpClient client;
    auto request = client.Get(server.Url());
    PumpUntilDone(client, *request);
    ASSERT_TRUE(request->IsDone());
    EXPECT_FALSE(request->Result().ok);
    EXPECT_EQ(request->Result().error, "Answer larger than 65536 bytes");
}

}  // namespace
