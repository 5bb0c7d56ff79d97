// HTTP GET on libcurl against a server on loopback, a closed port, and the simulated client.

#include "platform/net/CurlHttp.h"
#include "platform/net/Http.h"
#include "platform/net/SimulatedHttp.h"

#include "engine/core/Engine.h"
#include "platform/device/DeviceSimulation.h"

#include <gtest/gtest.h>

#include "tests/platform/net/LoopbackServer.h"

#include <chrono>
#include <string>
#include <thread>

using namespace platform::net;

namespace {

using namespace platform_test;

TEST(HttpGetTest, LoopbackServerAnswers) {
    LoopbackServer server(Response("200 OK", "pong"));
    const auto r = HttpGet(server.Url("/generate_204"), 5.0);
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "pong");
    EXPECT_TRUE(r.error.empty());
    // Searching backwards from position 0 can match at the start alone, so this checks how the
    // request begins and leaves its headers open.
    EXPECT_EQ(server.Request().rfind("GET /generate_204 HTTP/1.1\r\n", 0), 0u) << server.Request();
}

TEST(HttpGetTest, ErrorStatusFailsWithItsCode) {
    LoopbackServer server(Response("404 Not Found", "missing"));
    const auto r = HttpGet(server.Url(), 5.0);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.status, 404);
    EXPECT_EQ(r.error, "HTTP status 404");
}

// Status 0 means that no HTTP answer came, unlike the 404 above. The error text is checked for
// presence and not for wording.
TEST(HttpGetTest, ClosedPortFailsWithAnErrorText) {
    const auto r = HttpGet("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/", 5.0);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(r.error.empty());
}

// libcurl can handle file and ftp itself and guesses a scheme for a bare host, so HttpGet has to
// check the address before the transfer. The shared error text shows that all four stop at that
// check.
TEST(HttpGetTest, OnlyWebAddressesAreFetched) {
    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/", "127.0.0.1", ""}) {
        const auto r = HttpGet(url, 1.0);
        EXPECT_FALSE(r.ok) << url;
        EXPECT_EQ(r.error, "Not an http or https address") << url;
    }
}

TEST(CurlHttpClientTest, TransfersCompleteDuringThePump) {
    LoopbackServer server(Response("200 OK", "ok"));
    CurlHttpClient client;
    auto request = client.Get(server.Url(), 5.0);
    EXPECT_FALSE(request->IsDone());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!request->IsDone() && std::chrono::steady_clock::now() < deadline) client.Pump(0);
    ASSERT_TRUE(request->IsDone());
    EXPECT_TRUE(request->Result().ok) << request->Result().error;
    EXPECT_EQ(request->Result().body, "ok");
    EXPECT_EQ(client.InFlight(), 0);

    auto refused = client.Get("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/", 5.0);
    while (!refused->IsDone() && std::chrono::steady_clock::now() < deadline) client.Pump(0);
    ASSERT_TRUE(refused->IsDone());
    EXPECT_FALSE(refused->Result().ok);
    EXPECT_FALSE(refused->Result().error.empty());

    auto bad = client.Get("gopher://x", 1.0);
    EXPECT_TRUE(bad->IsDone()) << "refused at once";
}

// The members are built in this order because each needs the one before it. The tests give Pump
// the current time in seconds, not a step, so the values must rise.
class SimulatedHttpTest : public ::testing::Test {
protected:
    engine::Engine engine;
    platform::device::DeviceSimulation device{engine.Ctx(), {}};
    SimulatedHttp http{device};
};

// The request counts from the last Pump, at 1.0. It is open at 1.05 and done at 1.1, so the
// latency is more than 0.05 s and at most about 0.1 s.
TEST_F(SimulatedHttpTest, AnswersAsTheDeviceSaysAfterTheProbeLatency) {
    http.Pump(1.0);
    auto ok = http.Get("https://probe/");
    http.Pump(1.05);
    EXPECT_FALSE(ok->IsDone());
    http.Pump(1.1);
    ASSERT_TRUE(ok->IsDone());
    EXPECT_TRUE(ok->Result().ok);

    device.SetInternet(false);
    auto failed = http.Get("https://probe/");
    http.Pump(1.2);
    ASSERT_TRUE(failed->IsDone());
    EXPECT_EQ(failed->Result().error, SimulatedHttp::kNoInternetError);
    EXPECT_EQ(http.RequestCount(), 2);
}

// Time starts at 0 here, so the 2.0 s limit is reached at exactly 2.0, which already counts as
// timed out. Holding stops answers but not time-outs; a request without one waits past 100 s until
// the hold is lifted.
TEST_F(SimulatedHttpTest, HeldRequestWaitsAndTimesOutOnlyWithATimeOut) {
    http.Hold(true);
    auto forever = http.Get("https://probe/");
    auto bounded = http.Get("https://probe/", 2.0);
    http.Pump(1.9);
    EXPECT_FALSE(bounded->IsDone());
    http.Pump(2.0);
    ASSERT_TRUE(bounded->IsDone());
    EXPECT_EQ(bounded->Result().error, "Request timeout");
    http.Pump(100.0);
    EXPECT_FALSE(forever->IsDone());
    http.Hold(false);
    http.Pump(100.1);
    EXPECT_TRUE(forever->IsDone());
}

}  // namespace
