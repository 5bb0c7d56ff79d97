// The monetization start-up on the simulated platform repeats to the bit: the same profile
// gives the same trace, although the Firebase completions run on another thread.

#include "monetization/core/ConnectionDetector.h"
#include "monetization/core/FirebaseManager.h"

#include "CoreFixture.h"

namespace {

// Builds its own engine and platform on each call, so nothing carries over from one run to the
// next. The records are returned by value and outlive both.
std::vector<nlohmann::json> RunOnce() {
    engine::Engine engine;
    platform::Platform platform(engine.Ctx(),
                                {{"remote", {{"latency_s", 0.7}, {"values", {{"allads", "true"}}}}},
                                 {"device", {{"internet", false}}}});
    auto& world = *engine.Ctx().world;
    auto& go = world.CreateGameObject("Monetization");
    world.BeginBuild();
    auto& firebase = go.AddComponent<KalvorSdk::Firebase::FirebaseManager>();
    firebase._defaultValues = {{"allads", "false", KalvorSdk::Firebase::ValueType::Bool}};
    go.AddComponent<KalvorSdk::Networking::ConnectionDetector>()._networkCheckDelay = 2.0f;
    world.EndBuild();
    // Twenty rounds of 0.25 s make 5 simulated seconds, well past the 0.7 s fetch latency. The
    // running numbers in the event names and revenue values make a swapped order show up in the
    // comparison.
    for (int i = 0; i < 20; ++i) {
        firebase.LogEvent("tick_" + std::to_string(i));
        engine.RunFor(0.25);
        KalvorSdk::Firebase::FirebaseManager::AdmobRevenue(engine.Ctx(), "unit", "Banner", "Banner", 1000 + i,
                                                           "a");
    }
    return engine.Ctx().trace->Records();
}

TEST(StartUpTraceTest, SameProfileGivesTheSameTrace) {
    const auto first = RunOnce();
    const auto second = RunOnce();
    // Two empty traces would compare equal and prove nothing.
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, second);
    std::size_t events = 0;
    // Each comparison adds 0 or 1. Twenty ticks plus twenty revenue events make 40, so the events
    // logged before the remote values arrive must be in the trace too.
    for (const auto& r : first) events += r["kind"] == "event";
    EXPECT_EQ(events, 40u);
}

}  // namespace

#include "tests/monetization/core/AllocationCounter.h"

namespace {

TEST(SteadyStateTest, WatchAndRemoteLookupsAllocateNothingPerFrame) {
    engine::Engine engine;
    platform::Platform platform(engine.Ctx(), {{"remote", {{"values", {{"allads", "true"}}}}}});
    auto& world = *engine.Ctx().world;
    auto& go = world.CreateGameObject("Monetization");
    world.BeginBuild();
    auto& firebase = go.AddComponent<KalvorSdk::Firebase::FirebaseManager>();
    auto& watch = go.AddComponent<KalvorSdk::Networking::ConnectionDetector>();
    // A long delay keeps a periodic check from falling into the measured frames.
    watch._networkCheckDelay = 1000.0f;
    world.EndBuild();
    ASSERT_TRUE(engine.RunUntil([&] { return firebase.dataLoaded() && watch.Available(); }, 5.0));
    engine.RunFrames(30);

    // The loop gathers its results in a bool and the assertions come after it, so the test
    // framework's own allocations stay out of the count.
    const auto before = core_test::AllocationCount();
    bool all = true;
    for (int i = 0; i < 120; ++i) {
        engine.Tick();
        all = all && firebase.GetBool("allads") && watch.Available();
    }
    EXPECT_EQ(core_test::AllocationCount(), before);
    EXPECT_TRUE(all);
}

}  // namespace
