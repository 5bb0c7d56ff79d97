// The connectivity watch: probes only while reachable, every _networkCheckDelay seconds of
// game time, and drops Available on the first frame without reachability.

#include "monetization/core/ConnectionDetector.h"

#include "CoreFixture.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Time.h"
#include "platform/device/DeviceSimulation.h"
#include "platform/net/CurlHttp.h"
#include "platform/net/SimulatedHttp.h"
#include "tests/platform/net/LoopbackServer.h"

#include <chrono>
#include <thread>

using KalvorSdk::Networking::ConnectionDetector;

namespace {

// Drives a ConnectionDetector through simulated device reachability and a simulated HTTP client,
// and checks Available against the number and addresses of the requests sent. The tests call
// UsePlatform first, because the Device and Http helpers read the platform it creates; MakeWatch
// then builds the component, and RunFor, RunUntil or Tick advance the frames in which it acts. One
// test provides the real curl client through the context instead, and so has to pump that client
// itself.
class ConnectionDetectorTest : public CoreFixture {
protected:
    ConnectionDetector& MakeWatch(float delay = 10.0f) {
        return Make<ConnectionDetector>("Connection", [&](ConnectionDetector& c) {
            c._networkCheckDelay = delay;
            c._probeUrl = "https://probe.example/";
        });
    }
    platform::device::DeviceSimulation& Device() { return platform->Device(); }
    platform::net::SimulatedHttp& Http() { return *platform->SimulatedHttp(); }
};

TEST_F(ConnectionDetectorTest, OfflineAtStartSendsNothingUntilReachable) {
    UsePlatform({{"device", {{"reachable", false}}}});
    auto& watch = MakeWatch();
    engine.RunFor(5.0);
    EXPECT_FALSE(watch.Available());
    EXPECT_FALSE(watch.InternetReachable());
    EXPECT_EQ(Http().RequestCount(), 0);

    Device().SetReachable(true);
    // The one-second limit is far below the 10 s delay, so this passes only if the return of
    // reachability starts a probe by itself.
    ASSERT_TRUE(engine.RunUntil([&] { return watch.Available(); }, 1.0));
    EXPECT_EQ(Http().RequestCount(), 1);
    EXPECT_EQ(Http().RequestedUrls()[0], "https://probe.example/");
}

TEST_F(ConnectionDetectorTest, ReachableDeviceIsProbedAboutEveryDelayOfGameTime) {
    UsePlatform();
    auto& watch = MakeWatch(10.0f);
    ASSERT_TRUE(engine.RunUntil([&] { return watch.Available(); }, 1.0));
    EXPECT_EQ(Http().RequestCount(), 1);
    // Probes fall at about 0, 10, 20 and 30 s. The checks stand at roughly 9.5, 10.5 and 30.5 s,
    // hence 1, 2 and 4 requests.
    engine.RunFor(9.5);
    EXPECT_EQ(Http().RequestCount(), 1);
    engine.RunFor(1.0);
    EXPECT_EQ(Http().RequestCount(), 2);
    engine.RunFor(20.0);
    EXPECT_EQ(Http().RequestCount(), 4);
    EXPECT_TRUE(watch.Available());
}

TEST_F(ConnectionDetectorTest, LossOfReachabilitySetsAvailableFalseOnTheNextFrame) {
    UsePlatform();
    auto& watch = MakeWatch(10.0f);
    ASSERT_TRUE(engine.RunUntil([&] { return watch.Available(); }, 1.0));
    engine.RunFor(2.0);
    Device().SetReachable(false);
    // Only about 2 s of the 10 s delay have passed, so the loss must be noticed by a check made in
    // each frame and not by the next probe.
    engine.Tick();
    EXPECT_FALSE(watch.Available());

    Device().SetReachable(true);
    const int before = Http().RequestCount();
    ASSERT_TRUE(engine.RunUntil([&] { return watch.Available(); }, 1.0));
    EXPECT_EQ(Http().RequestCount(), before + 1) << "reachability back: probed at once, not after the delay";
}

TEST_F(ConnectionDetectorTest, ReachableWithoutInternetFailsTheProbeAndRetries) {
    UsePlatform({{"device", {{"internet", false}}}});
    auto& watch = MakeWatch(5.0f);
    engine.RunFor(1.0);
    EXPECT_FALSE(watch.Available());
    // The two flags differ here: the device reports a network while the probe over it fails.
    EXPECT_TRUE(watch.InternetReachable());
    EXPECT_TRUE(log.Contains("Web Request Failed : Cannot connect to destination host"));
    // With a 5 s delay the probes come at about 0, 5 and 10 s, which makes three by the 11 s mark.
    engine.RunFor(10.0);
    EXPECT_EQ(Http().RequestCount(), 3);

    Device().SetInternet(true);
    // Reachability did not change, so nothing hastens the next probe; the 6 s limit covers one
    // full delay.
    ASSERT_TRUE(engine.RunUntil([&] { return watch.Available(); }, 6.0));
}

TEST_F(ConnectionDetectorTest, PausedGameSendsNoProbeButStillNoticesTheLoss) {
    UsePlatform();
    auto& watch = MakeWatch(10.0f);
    ASSERT_TRUE(engine.RunUntil([&] { return watch.Available(); }, 1.0));
    // The delay counts game time, which stands still at scale zero. Thirty seconds of frames would
    // otherwise bring about three more probes.
    ctx.time->SetTimeScale(0.0f);
    engine.RunFor(30.0);
    EXPECT_EQ(Http().RequestCount(), 1);
    Device().SetReachable(false);
    engine.Tick();
    EXPECT_FALSE(watch.Available());
}

TEST_F(ConnectionDetectorTest, AProbeThatNeverAnswersTimesOutAndCountsAsOffline) {
    UsePlatform();
    auto& watch = MakeWatch(1.0f);
    watch._probeTimeout = 5.0f;
    ASSERT_TRUE(engine.RunUntil([&] { return watch.Available(); }, 1.0));
    // Requests stay unanswered from here on. Available keeps its last value until the next probe
    // has gone out and timed out.
    Http().Hold(true);
    const double heldAt = ctx.time->RealtimeExact();
    ASSERT_TRUE(engine.RunUntil([&] { return !watch.Available(); }, 10.0));
    EXPECT_NEAR(ctx.time->RealtimeExact() - heldAt, 1.1 + 5.0, 0.1) << "the next probe, then its time-out";
    EXPECT_TRUE(log.Contains("Web Request Failed : Request timeout"));
    Http().Hold(false);
    ASSERT_TRUE(engine.RunUntil([&] { return watch.Available(); }, 2.0)) << "probing goes on";
}

// The real HTTP client against a server that accepts the connection and never answers: the
// only test here that waits on the wall clock, for one short time-out.
TEST_F(ConnectionDetectorTest, AServerThatAcceptsAndNeverAnswersTimesTheRealProbeOut) {
    UsePlatform();
    int port = 0;
    const int server = platform_test::Listen(port);
    ASSERT_GE(server, 0);
    ASSERT_EQ(listen(server, 4), 0);  // the kernel accepts; nobody ever reads or answers
    platform::net::CurlHttpClient curl;
    // The context gets a pointer to a local object, so it must be provided before the watch probes
    // and replaced before the test body ends.
    ctx.Provide<platform::net::HttpClient>(&curl);
    auto& watch = Make<ConnectionDetector>("Connection", [&](ConnectionDetector& c) {
        c._probeUrl = "http://127.0.0.1:" + std::to_string(port) + "/";
        c._probeTimeout = 0.5f;
    });
    const auto began = std::chrono::steady_clock::now();
    // The loop ends at the first failed request, or after 3 s so that a time-out that never fires
    // fails the test and does not hang it.
    while (!log.Contains("Web Request Failed : ") &&
           std::chrono::steady_clock::now() - began < std::chrono::seconds(3)) {
        engine.Tick();
        // The test pumps this client by hand; without the call the transfer and its 0.5 s time-out
        // would make no progress.
        curl.Pump(ctx.time->RealtimeExact());
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const auto waited = std::chrono::steady_clock::now() - began;
    // Puts the platform's client back while curl still exists, so the context is not left with a
    // pointer to a destroyed object.
    ctx.Provide<platform::net::HttpClient>(&platform->Http());
    close(server);
    EXPECT_TRUE(log.Contains("Web Request Failed : ")) << "the probe gave up";
    EXPECT_LT(waited, std::chrono::milliseconds(2000));
    EXPECT_FALSE(watch.Available());
}

TEST_F(ConnectionDetectorTest, WaitConditionsFollowAvailable) {
    UsePlatform({{"device", {{"reachable", false}}}});
    auto& watch = MakeWatch();
    // Asserted, not expected, so that the test stops before it calls an empty condition.
    ASSERT_TRUE(watch.WaitForConnection.condition);
    EXPECT_FALSE(watch.WaitForConnection.condition());
    EXPECT_FALSE(watch.WaitForDisconnection.condition());
    Device().SetReachable(true);
    ASSERT_TRUE(engine.RunUntil([&] { return watch.Available(); }, 1.0));
    EXPECT_TRUE(watch.WaitForConnection.condition());
    EXPECT_TRUE(watch.WaitForDisconnection.condition()) << "holds while connected";
}

TEST_F(ConnectionDetectorTest, RunsProbeAddressTakesThePlaceOfTheScenes) {
    UsePlatform();
    platform::PlatformOptions options;
    options.probeUrl = "http://127.0.0.1:8080/health";
    ctx.Provide<platform::PlatformOptions>(&options);
    MakeWatch();
    engine.RunFor(0.5);
    // The options live on this test's stack while the engine belongs to the fixture and outlives
    // them, so the pointer is withdrawn here.
    ctx.Provide<platform::PlatformOptions>(nullptr);
    ASSERT_EQ(Http().RequestCount(), 1);
    EXPECT_EQ(Http().RequestedUrls()[0], "http://127.0.0.1:8080/health");
}

TEST_F(ConnectionDetectorTest, SecondWatchDestroysItsOwnObject) {
    UsePlatform();
    auto& first = MakeWatch();
    auto& second = MakeWatch();
    // The Ref is taken while the object exists and reads false once it is destroyed. The plain
    // reference named second must not be used after the tick.
    engine::Ref<engine::GameObject> secondObject(&second.GetGameObject());
    engine.Tick();
    EXPECT_EQ(ConnectionDetector::Main.Get(), &first);
    EXPECT_FALSE(secondObject);
    engine.RunFor(1.0);
    EXPECT_EQ(Http().RequestCount(), 1) << "only the live watch probes";
}

}  // namespace
