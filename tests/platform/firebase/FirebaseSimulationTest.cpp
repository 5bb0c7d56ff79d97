// The simulated Firebase clients: remote-config layering, worker-thread completions, fetch
// outcomes, analytics records and the profile's knobs.

#include "platform/firebase/FirebaseSimulation.h"

#include "engine/core/Engine.h"
#include "engine/core/Trace.h"
#include "platform/Platform.h"
#include "platform/RecordSink.h"

#include <gtest/gtest.h>

#include <thread>

using namespace platform::firebase;

namespace {

// Runs the simulated Firebase client on a clock that the tests move by hand. Async calls only
// queue a completion; Pump, given an absolute time in seconds, runs those that are due on another
// thread, and their effects can be checked once it returns. Config values come from three layers:
// activated remote values first, then defaults, then a static fallback. Events are kept in memory
// and also written to the sink and the engine trace. The last tests cover text conversions and
// profile reading without any client.
class FirebaseSimulationTest : public ::testing::Test {
protected:
    engine::Engine engine;
    platform::MemorySink sink;
    FirebaseSimulation sim{engine.Ctx(), FirebaseProfile{}, &sink};
    double now = 0;

    // Pumps frames of 0.1 s until `seconds` pass.
    void Advance(double seconds) {
        // The small margin absorbs rounding. Ten steps of 0.1 add up to 0.9999999999999999, which
        // is still below 1.0, so without it Advance(1.0) would pump an eleventh frame.
        for (const double end = now + seconds; now < end - 1e-9;) {
            now += 0.1;
            sim.Pump(now);
        }
    }
};

TEST_F(FirebaseSimulationTest, DefaultsAnswerBeforeActivationAndFetchedValuesAfter) {
    FirebaseProfile profile;
    profile.values = {{"AdTimer", "60"}, {"allads", "false"}};
    profile.fetchLatency = 1.0;
    FirebaseSimulation remote(engine.Ctx(), profile);
    // No completion is wanted here, and the defaults answer at once, before any Pump.
    remote.SetDefaultsAsync({{"AdTimer", std::int64_t{30}}, {"allads", true}, {"Ratio", 0.5}}, nullptr);
    EXPECT_EQ(remote.GetValue("AdTimer").LongValue(), 30);
    EXPECT_EQ(remote.GetValue("AdTimer").source, ValueSource::Default);
    EXPECT_TRUE(remote.GetValue("allads").BooleanValue());

    TaskStatus fetched = TaskStatus::Created;
    remote.FetchAsync(0, [&](TaskStatus s) { fetched = s; });
    // The fetch was requested at clock 0 with a latency of 1.0, so it is due at 1.0 and has to be
    // still open at 0.5.
    remote.Pump(0.5);
    EXPECT_EQ(fetched, TaskStatus::Created);
    remote.Pump(1.0);
    EXPECT_EQ(fetched, TaskStatus::RanToCompletion);
    EXPECT_EQ(remote.Info().lastFetchStatus, LastFetchStatus::Success);
    EXPECT_EQ(remote.GetValue("AdTimer").LongValue(), 30) << "fetched values wait for activation";

    bool activated = false;
    remote.ActivateAsync([&](TaskStatus) { activated = true; });
    remote.Pump(1.1);
    ASSERT_TRUE(activated);
    EXPECT_EQ(remote.GetValue("AdTimer").LongValue(), 60);
    EXPECT_EQ(remote.GetValue("AdTimer").source, ValueSource::Remote);
    EXPECT_FALSE(remote.GetValue("allads").BooleanValue());
    // Ratio was not among the fetched values, so its default still answers after activation. A key
    // found in neither layer is Static.
    EXPECT_EQ(remote.GetValue("Ratio").DoubleValue(), 0.5);
    EXPECT_EQ(remote.GetValue("none").source, ValueSource::Static);
    // The fetch completed at simulated second 1.0, so its time is one second past the start of
    // 2024 and does not depend on the real clock.
    EXPECT_EQ(FormatFetchTime(remote.Info().fetchTimeMs), "2024-01-01 00:00:01");
}

TEST_F(FirebaseSimulationTest, CompletionsRunOnAnotherThreadAtTheirDueFrame) {
    std::thread::id completionThread;
    DependencyStatus status = DependencyStatus::UnavailableOther;
    sim.CheckAndFixDependenciesAsync([&](DependencyStatus s) {
        completionThread = std::this_thread::get_id();
        status = s;
    });
    EXPECT_EQ(sim.PendingCompletions(), 1);
    sim.Pump(0.0);
    EXPECT_EQ(status, DependencyStatus::Available);
    // A default-constructed id stands for no thread, so this proves that the completion ran, and
    // the next check proves that it ran elsewhere.
    EXPECT_NE(completionThread, std::thread::id{});
    EXPECT_NE(completionThread, std::this_thread::get_id());
}

TEST_F(FirebaseSimulationTest, CompletionScheduledByACompletionWaitsForTheNextPump) {
    int steps = 0;
    sim.SetDefaultsAsync({}, [&](TaskStatus) {
        ++steps;
        // This is queued while the first Pump is still running completions. It has to wait for the
        // next call even though the clock stays at 0.0.
        sim.ActivateAsync([&](TaskStatus) { ++steps; });
    });
    sim.Pump(0.0);
    EXPECT_EQ(steps, 1);
    sim.Pump(0.0);
    EXPECT_EQ(steps, 2);
}

TEST_F(FirebaseSimulationTest, FailedFetchIsFaultedAndNeverFetchNeverCompletes) {
    sim.SetFetchOutcome(FirebaseProfile::Fetch::Failure);
    TaskStatus result = TaskStatus::Created;
    sim.FetchAsync(0, [&](TaskStatus s) { result = s; });
    Advance(1.0);
    EXPECT_EQ(result, TaskStatus::Faulted);
    EXPECT_EQ(sim.Info().lastFetchStatus, LastFetchStatus::Failure);

    // The outcome can be changed between fetches, and the second fetch follows the new one.
    sim.SetFetchOutcome(FirebaseProfile::Fetch::Never);
    bool called = false;
    sim.FetchAsync(0, [&](TaskStatus) { called = true; });
    Advance(60.0);
    EXPECT_FALSE(called);
}

TEST_F(FirebaseSimulationTest, EventsGoToMemoryTheSinkAndTheTraceWithParametersInOrder) {
    sim.LogEvent("Main_Menu");
    sim.LogEvent("ad_impression", {Parameter::Text("ad_platform", "AdMob"), Parameter::Number("value", 0.25),
                                   Parameter::Text("currency", "USD")});
    ASSERT_EQ(sim.Events().size(), 2u);
    const auto records = sink.Records();
    ASSERT_EQ(records.size(), 2u);
    // Parameters are stored as an array of pairs because a default nlohmann object sorts its keys,
    // which would put currency ahead of value. Comparing the dumped text checks that order.
    EXPECT_EQ(
        records[1].dump(),
        R"({"name":"ad_impression","params":[["ad_platform","AdMob"],["value",0.25],["currency","USD"]]})");
    const auto traced = engine.Ctx().trace->Records("event");
    ASSERT_EQ(traced.size(), 2u);
    EXPECT_EQ(traced[0]["name"], "Main_Menu");
    // An event without parameters still carries an empty array, so readers of the trace need no
    // special case for it.
    EXPECT_EQ(traced[0]["params"], nlohmann::json::array());
    EXPECT_EQ(traced[1]["params"], records[1]["params"]);
}

TEST_F(FirebaseSimulationTest, EventsLoggedOnTheWorkerReachTheTraceWhenItIsJoined) {
    sim.CheckAndFixDependenciesAsync([&](DependencyStatus) { sim.LogEvent("from_worker"); });
    sim.Pump(0.0);
    // The event was logged on the worker, yet it can be read here as soon as Pump has returned.
    const auto traced = engine.Ctx().trace->Records("event");
    ASSERT_EQ(traced.size(), 1u);
    EXPECT_EQ(traced[0]["name"], "from_worker");
}

// One config text with the result expected from each of the three conversions, which are
// independent: "yes" is true as a bool but 0 as a number.
struct ConversionCase {
    const char* text;
    bool asBool;
    std::int64_t asLong;
    double asDouble;
};

TEST(ConfigValueTest, ClientConversions) {
    // Numbers have to use the whole text apart from surrounding spaces: " 42 " gives 42, while
    // "12abc" gives 0 and not 12. "2.5" is 0 as a long because it isn't cut down to 2. Text that
    // does not convert gives false or zero, not an error.
    const ConversionCase cases[] = {
        {"true", true, 0, 0.0},   {"TRUE", true, 0, 0.0}, {"1", true, 1, 1.0},    {"yes", true, 0, 0.0},
        {"false", false, 0, 0.0}, {"0", false, 0, 0.0},   {"", false, 0, 0.0},    {" 42 ", false, 42, 42.0},
        {"-7", false, -7, -7.0},  {"2.5", false, 0, 2.5}, {"abc", false, 0, 0.0}, {"12abc", false, 0, 0.0},
    };
    for (const auto& c : cases) {
        const ConfigValue v{c.text, ValueSource::Remote};
        EXPECT_EQ(v.BooleanValue(), c.asBool) << '"' << c.text << '"';
        EXPECT_EQ(v.LongValue(), c.asLong) << '"' << c.text << '"';
        EXPECT_EQ(v.DoubleValue(), c.asDouble) << '"' << c.text << '"';
    }
}

TEST(FirebaseProfileTest, KnobsAndErrorsWithTheirPath) {
    platform::ProfileErrors errors;
    const auto json = nlohmann::json{
        {"fetch", "failure"}, {"latency_s", 2}, {"dependency_status", 2}, {"values", {{"AdTimer", "30"}}}};
    platform::ProfileReader reader(&json, "remote", errors);
    const auto p = FirebaseProfile::Read(reader);
    EXPECT_TRUE(errors.empty()) << platform::JoinErrors(errors);
    EXPECT_EQ(p.fetch, FirebaseProfile::Fetch::Failure);
    EXPECT_EQ(p.fetchLatency, 2.0);
    EXPECT_EQ(p.dependencyStatus, 2);
    EXPECT_EQ(p.values.at("AdTimer"), "30");

    const auto bad = nlohmann::json{{"fetch", "sometimes"}, {"latency", 1}, {"values", {{"allads", true}}}};
    platform::ProfileReader badReader(&bad, "remote", errors);
    // Finish is not called here, yet the unknown latency knob is reported, so Read finishes the
    // reader itself. That is also why this message comes after those for fetch and values.
    FirebaseProfile::Read(badReader);
    EXPECT_EQ(errors, (platform::ProfileErrors{
                          R"(remote.fetch: expected one of "success", "failure", "never")",
                          "remote.values.allads: expected a text", "remote.latency: unknown knob"}));
}

}  // namespace
