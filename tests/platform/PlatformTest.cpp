// The Platform assembler: profile sections, the clients it provides, the pump, the sinks.

#include "platform/Platform.h"

#include "engine/core/App.h"
#include "engine/core/Engine.h"
#include "platform/appsflyer/AppsFlyerSimulation.h"
#include "platform/device/DeviceSimulation.h"
#include "platform/firebase/FirebaseSimulation.h"
#include "platform/net/SimulatedHttp.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

using platform::Platform;

// Each test creates its Platform as a local, so it is gone before the engine whose context it was
// given. ctx is a reference into engine and has to be declared after it.
class PlatformTest : public ::testing::Test {
protected:
    engine::Engine engine;
    engine::Context& ctx = engine.Ctx();
};

TEST_F(PlatformTest, ProvidesEveryClientAndWithdrawsThemWhenDestroyed) {
    {
        // Both device values differ from what the later checks would accept by accident: the
        // memory size must reach the engine's App, the reachability must reach the device.
        Platform p(
            ctx, {{"device", {{"memory_mb", 1024}, {"reachable", false}}}, {"remote", {{"fetch", "never"}}}});
        ASSERT_TRUE(p.Ok()) << platform::JoinErrors(p.Errors());
        EXPECT_EQ(ctx.Get<platform::device::Device>(), &p.Device());
        // One simulation object stands behind all three Firebase interfaces, so the three lookups
        // must lead back to it.
        EXPECT_EQ(ctx.Get<platform::firebase::FirebaseApp>(), &p.Firebase());
        EXPECT_EQ(ctx.Get<platform::firebase::Analytics>(), &p.Firebase());
        EXPECT_EQ(ctx.Get<platform::firebase::RemoteConfig>(), &p.Firebase());
        EXPECT_EQ(ctx.Get<platform::appsflyer::AppsFlyerClient>(), &p.AppsFlyer());
        EXPECT_EQ(ctx.Get<platform::net::HttpClient>(), p.SimulatedHttp());
        EXPECT_EQ(ctx.app->SystemMemoryMB(), 1024);
        EXPECT_FALSE(p.Device().IsReachable());
    }
    EXPECT_EQ(ctx.Get<platform::device::Device>(), nullptr);
    EXPECT_EQ(ctx.Get<platform::firebase::Analytics>(), nullptr);
    EXPECT_EQ(ctx.Get<platform::net::HttpClient>(), nullptr);
    // A routine left behind would now pump a destroyed platform, so these frames have to run after
    // the scope has closed.
    engine.RunFrames(3);  // its pump routine is gone with it
}

TEST_F(PlatformTest, UnknownOrMalformedKnobsAreErrorsWithTheirPath) {
    // The platform is still constructed when its profile is faulty, and the errors are read from
    // it afterwards. The networks and steps sections add nothing to the list, although fill is
    // given there.
    Platform p(ctx, {{"device", {{"memory", 10}, {"internet", "yes"}}},
                     {"remote", {{"latency_s", -1}}},
                     {"networks", {{"admob", {{"fill", 1.0}}}}},
                     {"steps", nlohmann::json::array()}});
    // JSON objects keep their keys sorted, so internet is reported before memory even though the
    // profile writes them the other way round.
    EXPECT_EQ(p.Errors(), (platform::ProfileErrors{
                              "device.internet: expected true or false", "device.memory: unknown knob",
                              "remote.latency_s: expected a number from 0.0 to 3600.0"}));
}

TEST_F(PlatformTest, TheEnginesFramesPumpTheClients) {
    Platform p(ctx, nlohmann::json::object());
    bool done = false;
    p.Firebase().CheckAndFixDependenciesAsync([&](platform::firebase::DependencyStatus) { done = true; });
    auto request = p.Http().Get("https://probe/");
    // Nothing in this test calls Pump itself: both answers can arrive only through the frames run
    // here.
    engine.RunFor(0.5);
    EXPECT_TRUE(done);
    EXPECT_TRUE(request->IsDone());
}

TEST_F(PlatformTest, ExtraSimulationsArePumpedUntilRemoved) {
    // Declared before the platform, which is handed its address, so the counter outlives it.
    struct Counter : platform::Simulation {
        int pumps = 0;
        void Pump(double) override { ++pumps; }
    } counter;
    Platform p(ctx, nlohmann::json::object());
    p.Add(&counter);
    // Adding the same simulation twice must not pump it twice: three frames give 3, not 6. A
    // single Remove is then enough to stop it.
    p.Add(&counter);
    engine.RunFrames(3);
    EXPECT_EQ(counter.pumps, 3);
    p.Remove(&counter);
    engine.RunFrames(3);
    EXPECT_EQ(counter.pumps, 3);
}

TEST_F(PlatformTest, DataFolderGetsEventAndAttributionFiles) {
    // The process id keeps test processes that run at the same time out of each other's folder;
    // the removal below clears what an aborted run may have left.
    const auto folder =
        std::filesystem::temp_directory_path() / ("cellbreak-platform-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    {
        // The data folder does not exist at this point, so the platform has to create it before it
        // can write.
        Platform p(ctx, nlohmann::json::object(), {folder.string() + "/data", {}});
        p.Firebase().LogEvent("Main_Menu");
        p.AppsFlyer().LogAdRevenue(
            {"OTHER ADMOB", platform::appsflyer::MediationNetwork::GoogleAdMob, "USD", 0.5}, {});
        EXPECT_EQ(p.Events().Records().size(), 1u) << "memory is kept as well";
    }
    // Read only after the scope has closed, when the platform and its sinks have been destroyed.
    // Each line is a JSON document of its own, so one line can be parsed by itself.
    std::ifstream events(folder / "data" / "events.jsonl");
    std::string line;
    ASSERT_TRUE(std::getline(events, line));
    EXPECT_EQ(nlohmann::json::parse(line)["name"], "Main_Menu");
    std::ifstream attribution(folder / "data" / "attribution.jsonl");
    ASSERT_TRUE(std::getline(attribution, line));
    EXPECT_EQ(nlohmann::json::parse(line)["revenue"], 0.5);
    std::filesystem::remove_all(folder);
}

TEST_F(PlatformTest, ProbeAddressSwitchesToTheRealHttpClient) {
    Platform p(ctx, nlohmann::json::object(), {{}, "https://probe.example/"});
    EXPECT_EQ(p.SimulatedHttp(), nullptr);
    EXPECT_NE(ctx.Get<platform::net::HttpClient>(), nullptr);
    // Compared with the host's real state instead of true, so the test holds on a machine with no
    // network as well.
    EXPECT_EQ(p.Device().IsReachable(), platform::device::HostHasNetwork());
}

TEST(UserDataFolderTest, FollowsXdgDataHome) {
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied before setenv, which may invalidate the string that getenv returned. From then on old
    // is only tested for null.
    const std::string saved = old ? old : "";
    setenv("XDG_DATA_HOME", "/tmp/xdg", 1);
    EXPECT_EQ(platform::UserDataFolder(), "/tmp/xdg/cellbreak");
    unsetenv("XDG_DATA_HOME");
    if (const char* home = std::getenv("HOME")) {
        EXPECT_EQ(platform::UserDataFolder(), std::string(home) + "/.local/share/cellbreak");
    }
    // When the variable was not set before, the unsetenv above has already restored that state.
    if (old) setenv("XDG_DATA_HOME", saved.c_str(), 1);
}

}  // namespace

#include "tests/platform/net/LoopbackServer.h"

#include <chrono>

namespace {

// Pumps until the fetch has answered; the GET runs on a real socket.
bool PumpUntil(platform::firebase::FirebaseSimulation& sim, const bool& done) {
    // There are two clocks: the deadline is real time, because the answer comes over a real
    // socket, while the simulation is given a time of its own that grows by 0.01 s per pump. done
    // is taken by reference because the callback sets it during a pump. False means that 5 s
    // passed without an answer.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    double now = 0;
    while (!done && std::chrono::steady_clock::now() < deadline) sim.Pump(now += 0.01);
    return done;
}

TEST_F(PlatformTest, RemoteConfigAddressAnswersTheFetch) {
    // The body mixes the forms a value can take: false as a string, a number, and a true JSON
    // boolean. The string and the boolean must both be readable through BooleanValue.
    platform_test::LoopbackServer server(
        platform_test::Response("200 OK", R"({"allads": "false", "AdTimer": 45, "SplashAd": true})"));
    Platform p(ctx, nlohmann::json::object(), {{}, {}, server.Url("/remote_config.json")});
    auto& sim = p.Firebase();
    bool fetched = false;
    platform::firebase::TaskStatus status{};
    sim.FetchAsync(0, [&](platform::firebase::TaskStatus s) {
        status = s;
        fetched = true;
    });
    ASSERT_TRUE(PumpUntil(sim, fetched));
    EXPECT_EQ(status, platform::firebase::TaskStatus::RanToCompletion);
    bool activated = false;
    // Fetched values take effect only when they are activated, so the reads have to wait for this
    // second step.
    sim.ActivateAsync([&](platform::firebase::TaskStatus) { activated = true; });
    ASSERT_TRUE(PumpUntil(sim, activated));
    EXPECT_FALSE(sim.GetValue("allads").BooleanValue());
    EXPECT_EQ(sim.GetValue("AdTimer").LongValue(), 45);
    EXPECT_TRUE(sim.GetValue("SplashAd").BooleanValue());
}

TEST_F(PlatformTest, RemoteConfigAddressThatFailsFailsTheFetch) {
    // The first body is not JSON at all; the second is valid JSON but an array, not an object.
    // Both come with status 200, so the failure has to come from the body.
    for (const std::string body : {"not json", "[1, 2]"}) {
        platform_test::LoopbackServer server(platform_test::Response("200 OK", body));
        // A new platform in each round, so a Failure left from the round before cannot satisfy the
        // check.
        Platform p(ctx, nlohmann::json::object(), {{}, {}, server.Url()});
        bool fetched = false;
        platform::firebase::TaskStatus status{};
        p.Firebase().FetchAsync(0, [&](platform::firebase::TaskStatus s) {
            status = s;
            fetched = true;
        });
        ASSERT_TRUE(PumpUntil(p.Firebase(), fetched)) << body;
        EXPECT_EQ(status, platform::firebase::TaskStatus::Faulted) << body;
        EXPECT_EQ(p.Firebase().Info().lastFetchStatus, platform::firebase::LastFetchStatus::Failure);
    }
    // Here the failure lies in the connection and not in the answer: the address uses a port
    // obtained from ClosedPort.
    Platform closed(ctx, nlohmann::json::object(),
                    {{}, {}, "http://127.0.0.1:" + std::to_string(platform_test::ClosedPort()) + "/"});
    bool fetched = false;
    closed.Firebase().FetchAsync(0, [&](platform::firebase::TaskStatus) { fetched = true; });
    ASSERT_TRUE(PumpUntil(closed.Firebase(), fetched));
    EXPECT_EQ(closed.Firebase().Info().lastFetchStatus, platform::firebase::LastFetchStatus::Failure);
}

}  // namespace

// A long session keeps only the newest records in memory; the files keep everything.
TEST_F(PlatformTest, InMemoryRecordListsKeepABoundedTail) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("cellbreak-platform-tail-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    platform::PlatformOptions options{folder.string(), {}};
    options.recordTail = 10;
    {
        Platform p(ctx, nlohmann::json::object(), options);
        for (int i = 0; i < 1000; ++i) {
            p.Firebase().LogEvent("event_" + std::to_string(i));
            p.AppsFlyer().LogAdRevenue(
                {"OTHER ADMOB", platform::appsflyer::MediationNetwork::GoogleAdMob, "USD", 0.001 * i}, {});
        }
        // The limit has to hold for the records of both sinks and for the lists the two
        // simulations keep themselves.
        for (const std::size_t size : {p.Events().Records().size(), p.Attribution().Records().size(),
                                       p.Firebase().Events().size(), p.AppsFlyer().Revenues().size()}) {
            EXPECT_GE(size, 10u);
            // The upper bound is twice the tail, which leaves room for a list that grows past 10
            // and is cut back in batches.
            EXPECT_LE(size, 20u);
        }
        EXPECT_EQ(p.Events().Records().back()["name"], "event_999") << "the newest are the ones kept";
        EXPECT_EQ(p.Firebase().Events().back().name, "event_999");
        // Counts what was written over the whole session, not what is still in memory: 1000 here,
        // against at most 20 kept.
        EXPECT_EQ(p.Events().Written(), 1000u);
    }
    std::ifstream events(folder / "events.jsonl");
    int lines = 0;
    // One event is one line, so the line count shows that trimming the memory took nothing from
    // the file.
    for (std::string line; std::getline(events, line);) ++lines;
    EXPECT_EQ(lines, 1000);
    std::filesystem::remove_all(folder);
}
