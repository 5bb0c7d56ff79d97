// The MAX manager: start-up gates (memory, connection, consent), the request queue and its
// pump, routing to the units and the start-up actions.

#include "MaxFixture.h"

namespace maxtest {
namespace {

using ManagerTest = MaxFixture;

// The limit is inclusive: 1099 MB keeps MAX from starting and 1100 MB lets it start. Both the
// manager's flag and the simulation's own state are compared, so a manager that merely believes it
// has started would fail the test.
TEST_F(ManagerTest, MemoryThresholdDecidesWhetherMaxEverStarts) {
    struct Case {
        int memoryMb;
        bool initialises;
    };
    for (const Case c : {Case{1099, false}, Case{1100, true}, Case{4096, true}}) {
        SCOPED_TRACE(c.memoryMb);
        engine::Engine fresh;
        // Each case runs in its own engine; the fixture's engine is left untouched.
        platform::Platform plat(fresh.Ctx(), {{"device", {{"memory_mb", c.memoryMb}}}});
        platform::max::MaxSimulation sim(fresh.Ctx());
        fresh.Ctx().Provide<platform::max::MaxClient>(&sim);
        auto& w = *fresh.Ctx().world;
        w.BeginBuild();
        w.CreateGameObject("Connection").AddComponent<KalvorSdk::Networking::ConnectionDetector>();
        auto& ads = w.CreateGameObject("AdMob").AddComponent<KalvorSdk::AdMob::AdManager>();
        auto& root = w.CreateGameObject("Max");
        auto& m = root.AddComponent<ApplovinManager>();
        w.CreateGameObject("Init", &root).AddComponent<AppLovinInitialization>();
        w.EndBuild();
        // Consent is settled before the first frame, which leaves memory as the one thing that
        // differs between the cases.
        ads._gdprConcluded = true;
        fresh.RunFor(5.0);
        EXPECT_EQ(m._initialized, c.initialises);
        EXPECT_EQ(sim.IsInitialized(), c.initialises);
        // The simulation is a local declared after the engine and so is destroyed before it.
        // Taking the pointer back keeps the engine's context from holding a dead client while the
        // engine shuts down.
        fresh.Ctx().Provide<platform::max::MaxClient>(nullptr);
    }
}

// Opens the two gates one at a time. With no connection and no consent nothing starts; with the
// connection alone the watcher reports it but MAX still waits; consent then lets the start go
// through within two seconds.
TEST_F(ManagerTest, StartsOnlyAfterConnectionAndConsent) {
    Options o;
    o.profile = {{"device", {{"reachable", false}}}};
    o.consentConcluded = false;
    Build(o);
    engine.RunFor(3.0);
    EXPECT_FALSE(max->IsInitialized());
    Device().SetReachable(true);
    engine.RunFor(3.0);
    EXPECT_TRUE(watch->Available());
    EXPECT_FALSE(max->IsInitialized()) << "must wait for the AdMob consent flow";
    admob->_gdprConcluded = true;
    ASSERT_TRUE(engine.RunUntil([&] { return manager->_initialized; }, 2.0));
    EXPECT_TRUE(log.Contains("MAX SDK Initialized"));
    EXPECT_TRUE(manager->CanShowAd());
    EXPECT_TRUE(manager->CanLoadAd());
}

// Two loads requested offline wait in the queue and are replayed once the device is reachable,
// with the configured delay between them rather than both at once.
TEST_F(ManagerTest, OfflineLoadsQueueAndReplaySpacedByTheDelay) {
    Options o;
    o.profile = {{"device", {{"reachable", false}}}};
    o.delayBetweenLoadRequests = 3.0f;
    Build(o);
    engine.RunFor(1.0);
    manager->LoadInterstitialAd(-1, nullptr, nullptr);
    manager->LoadRewardedAd(-1, nullptr, nullptr);
    EXPECT_EQ(manager->_adLoadRequests.size(), 2u);
    engine.RunFor(5.0);
    // Five seconds offline must not drain the queue, whatever the delay between requests is.
    EXPECT_TRUE(Ads("load").empty());

    Device().SetReachable(true);
    // Ten seconds leave room for noticing the connection, starting MAX and the 3 s gap between the
    // two replayed loads.
    engine.RunFor(10.0);
    EXPECT_TRUE(manager->_adLoadRequests.empty());
    EXPECT_TRUE(inter->_autoLoad) << "-1 runs the automatic load";
    EXPECT_TRUE(log.Contains("Applovin - Loading Interstitial ad at index : 0 with ID : i0"));
    const auto interLoads = AdTimes("load", "interstitial");
    const auto rewardedLoads = AdTimes("load", "rewarded");
    // These asserts guard the indexing below; they also show that each queued request was replayed
    // once.
    ASSERT_EQ(interLoads.size(), 1u);
    ASSERT_EQ(rewardedLoads.size(), 1u);
    EXPECT_NEAR(rewardedLoads[0] - interLoads[0], 3.0, 0.05);
}

// Covers a connection that drops after MAX has started. The load goes into the queue instead of to
// the network, and when the connection returns it leaves the queue and creates the MREC exactly
// once.
TEST_F(ManagerTest, ReplayedRequestQueuesItselfAgainWhenTheConnectionDropped) {
    BuildInitialized();
    Device().SetReachable(false);
    // The manager learns of the dropped connection while frames run, so the load must not be
    // requested before the assert below confirms that loading is off.
    engine.RunFrames(2);
    ASSERT_FALSE(manager->CanLoadAd());
    manager->LoadMRectBannerAd(0, nullptr, nullptr);
    ASSERT_EQ(manager->_adLoadRequests.size(), 1u);
    Device().SetReachable(true);
    engine.RunFor(3.0);
    EXPECT_TRUE(manager->_adLoadRequests.empty());
    EXPECT_EQ(Ads("create"), std::vector<std::string>{"mrec m0"});
}

// Uses one app-open unit in both modes. The callbacks are named after the position in which they
// are passed, so the recorded names show which argument the unit ran at which moment.
TEST_F(ManagerTest, AppOpenLoadDropsItsCallbacksOnAutomaticAndReordersThemOnManual) {
    Options o;
    o.profile = {{"networks", {{"max", {{"load_latency_s", 0.1}}}}}};
    BuildInitialized(o);
    std::vector<std::string> calls;
    // The order of this list must match the order of the callback parameters of LoadAppOpenAd, or
    // the names recorded below would mislead.
    auto all = [&](const std::string& tag) {
        return std::vector<Callback>{Note(calls, tag + "loadSuccess"), Note(calls, tag + "loadFail"),
                                     Note(calls, tag + "open"),        Note(calls, tag + "close"),
                                     Note(calls, tag + "viewSuccess"), Note(calls, tag + "viewFail")};
    };
    auto m = all("manual.");
    manager->LoadAppOpenAd(0, true, false, m[0], m[1], m[2], m[3], m[4], m[5]);
    Settle();
    manager->ShowAppOpen(0, nullptr);
    Settle();
    max->CloseAd();
    Settle();
    // The third argument, noted as "open", does not run in a successful session: the display runs
    // the fifth, "viewSuccess", and the close runs the fourth.
    EXPECT_EQ(calls, (std::vector<std::string>{"manual.loadSuccess", "manual.viewSuccess", "manual.close"}));
    // The two bools differ on purpose: true then false shows that the first one is the reload
    // after a failed load and the second the reload after completion.
    EXPECT_TRUE(appOpen->_appOpenAdUnits[0]._reloadAppOpenAdOnLoadFail);
    EXPECT_FALSE(appOpen->_appOpenAdUnits[0]._reloadAppOpenAdOnComplete);

    // The automatic load replaces every stored callback with none.
    calls.clear();
    auto a = all("auto.");
    manager->LoadAppOpenAd(-1, true, true, a[0], a[1], a[2], a[3], a[4], a[5]);
    Settle();
    manager->ShowAppOpen(0, nullptr);
    Settle();
    max->CloseAd();
    Settle();
    EXPECT_TRUE(calls.empty());
    // Two displays prove that the second ad really was on screen, so the empty list above comes
    // from the dropped callbacks and not from a show that never happened.
    EXPECT_EQ(Ads("displayed"), (std::vector<std::string>{"app_open a0", "app_open a0"}));
}

// Without consent MAX stays down, and both shows are refused. Together they raise the event once,
// not twice, and none of the callbacks runs, the fail callbacks included, so a caller cannot rely
// on those to learn of the refusal.
TEST_F(ManagerTest, ShowsBeforeInitialisation) {
    Options o;
    o.consentConcluded = false;
    Build(o);
    int notAvailable = 0;
    manager->_onAdNotAvailable.AddListener([&] { ++notAvailable; });
    engine.RunFor(2.0);
    std::vector<std::string> calls;
    manager->DisplayRewardedAd(-1, -1, true, Note(calls, "close"), Note(calls, "view"), Note(calls, "fail"),
                               Note(calls, "reward"));
    manager->DisplayInterstitialAd(-1, true, Note(calls, "close"), Note(calls, "view"), Note(calls, "fail"),
                                   Note(calls, "reward"));
    engine.RunFor(2.0);
    EXPECT_EQ(notAvailable, 1);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(Ads("show").empty());
    EXPECT_TRUE(LinesStartingWith("Applovin - Showing").empty());
    // A refused show must not leave the flag set, as the flag keeps app-open ads away while an
    // interstitial is up.
    EXPECT_FALSE(manager->InterstitialAdActive);
}

TEST_F(ManagerTest, RewardedShowWithoutRewardedUnitRaisesNotAvailable) {
    BuildInitialized();
    int notAvailable = 0;
    manager->_onAdNotAvailable.AddListener([&] { ++notAvailable; });
    // Stands for a scene without a rewarded component. The event is expected in the same call,
    // with no frame run in between.
    manager->_rewardedAd = nullptr;
    manager->DisplayRewardedAd(0, 0, true, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(notAvailable, 1);
}

// An interstitial has a reward callback too. Nothing is earned here: the close alone triggers it,
// after the close callback.
TEST_F(ManagerTest, InterstitialCloseRunsTheCloseCallbackThenTheRewardCallback) {
    BuildInitialized();
    inter->LoadInterstitialAd(0, false, nullptr, nullptr);
    Settle();
    std::vector<std::string> calls;
    manager->DisplayInterstitialAd(0, false, Note(calls, "close"), Note(calls, "view"), Note(calls, "fail"),
                                   Note(calls, "reward"));
    // The flag is set inside the call, before the ad is displayed, so an app-open show requested
    // in the same frame is already refused.
    EXPECT_TRUE(manager->InterstitialAdActive);
    EXPECT_FALSE(manager->CanShowAppOpenAd());
    Settle();
    max->CloseAd();
    Settle();
    EXPECT_EQ(calls, (std::vector<std::string>{"view", "close", "reward"}));
    EXPECT_FALSE(manager->InterstitialAdActive);
}

// Each delay counts from the action before it, not from the start: delays of 2 s and 3 s raise the
// actions 2 s and 5 s after initialisation.
TEST_F(ManagerTest, StartUpActionsAreRaisedAfterTheirAddedUpDelays) {
    Build();
    std::vector<double> raised;
    init->_onInitializedEvents.resize(2);
    init->_onInitializedEvents[0].Delay = 2.0f;
    init->_onInitializedEvents[1].Delay = 3.0f;
    // Taking each event by reference matters; a listener added to a copy would not be on the event
    // that is raised.
    for (auto& e : init->_onInitializedEvents)
        e.Action.AddListener([&] { raised.push_back(ctx.time->GameTimeExact()); });
    ASSERT_TRUE(engine.RunUntil([&] { return manager->_initialized; }, 5.0));
    const double initialisedAt = ctx.time->GameTimeExact();
    // Six seconds pass the last action, due at five, and would also reveal an action that is
    // raised a second time soon after.
    engine.RunFor(6.0);
    ASSERT_EQ(raised.size(), 2u);
    EXPECT_NEAR(raised[0] - initialisedAt, 2.0, 0.05);
    EXPECT_NEAR(raised[1] - initialisedAt, 5.0, 0.05);
}

TEST_F(ManagerTest, DebugBuildOpensTheMediationDebuggerAtInitialisation) {
    Options o;
    o.profile = {{"device", {{"debug_build", true}}}};
    BuildInitialized(o);
    EXPECT_TRUE(max->IsMediationDebuggerOpen());
}

// A manager created while another is live gives way: within two frames its object is gone from the
// world and Main still points to the first. The reference to the copy must not be used after those
// frames.
TEST_F(ManagerTest, SecondManagerDestroysItselfAndTheFirstStaysLive) {
    BuildInitialized();
    world.BeginBuild();
    auto& copy = world.CreateGameObject("Copy").AddComponent<ApplovinManager>();
    world.EndBuild();
    engine.RunFrames(2);
    EXPECT_EQ(ApplovinManager::Main.Get(), manager);
    EXPECT_EQ(world.Find("Copy"), nullptr);
    (void)copy;
}

// The manager's setter and getter work on the app-open component's own flag, so the two cannot
// disagree.
TEST_F(ManagerTest, RestrictBackgroundAppOpenStandsForTheAppOpenUnitsFlag) {
    Build();
    manager->SetRestrictBackgroundAppOpen(true);
    EXPECT_TRUE(appOpen->RestrictBackgroundAppOpen);
    EXPECT_TRUE(manager->RestrictBackgroundAppOpen());
    manager->_appOpenAd = nullptr;  // not found yet: the setter finds it among the children
    manager->SetRestrictBackgroundAppOpen(false);
    EXPECT_FALSE(appOpen->RestrictBackgroundAppOpen);
}

// With no fill and 0.1 s latency the first load fails at about 0.1 s and its retry is due 2 s
// later, at about 2.1 s. The device goes offline at 0.5 s and stays so until 3.0 s, so the retry
// falls due with no connection: it joins the queue and the attempt count returns to 0.
TEST_F(ManagerTest, ReloadDueOfflineIsQueuedAndResetsTheRetryCount) {
    Options o;
    o.profile = {
        {"networks", {{"max", {{"formats", {{"interstitial", {{"fill", 0.0}}}}}, {"load_latency_s", 0.1}}}}}};
    BuildInitialized(o);
    inter->LoadInterstitialAdAuto();
    Settle(0.5);
    EXPECT_EQ(inter->_interstitialRetryAttempt, 1);
    Device().SetReachable(false);
    engine.RunFor(2.5);
    EXPECT_EQ(inter->_interstitialRetryAttempt, 0);
    EXPECT_EQ(manager->_adLoadRequests.size(), 1u);
    // The baseline is taken while offline, so the one additional load can only be the queued
    // retry.
    const auto loadsBefore = Ads("load").size();
    Device().SetReachable(true);
    engine.RunFor(2.0);
    EXPECT_EQ(Ads("load").size(), loadsBefore + 1);
}

TEST_F(ManagerTest, MediationDebuggerOpensThroughTheManager) {
    BuildInitialized();
    // Closes the debugger in case it is already open, so that the check below sees the effect of
    // the manager's call.
    max->CloseMediationDebugger();
    manager->showMediationDebuger();
    EXPECT_TRUE(max->IsMediationDebuggerOpen());
}

}  // namespace
}  // namespace maxtest

#include "tests/monetization/applovin/AllocationCounter.h"

namespace maxtest {
namespace {

// Measures the steady state: ads are loaded first, then 120 frames must pass without a single
// allocation. Work that happens once or at long intervals has to be kept out of the measured
// frames, or it would count as a cost per frame.
TEST_F(ManagerTest, IdleAdapterAndSimulationAllocateNothingPerFrame) {
    BuildInitialized();
    watch->_networkCheckDelay = 1.0e6f;  // no probe inside the measured frames
    manager->LoadBannerAd(0, nullptr, nullptr);
    manager->LoadInterstitialAd(-1, nullptr, nullptr);
    engine.RunFor(12.0);  // loads done, the store's autosave passed
    // Taken after the loads, whose allocations are allowed; the comparison below is exact, so one
    // allocation anywhere in the measured frames fails the test.
    const auto before = engine_test::AllocationCount();
    engine.RunFrames(120);
    EXPECT_EQ(engine_test::AllocationCount(), before);
}

}  // namespace
}  // namespace maxtest

namespace maxtest {
namespace {

// One scripted session on its own engine: automatic loads at half fill, a show every few
// seconds; returns its "ad" and "log" records.
std::vector<nlohmann::json> ScriptedSession(std::uint64_t seed) {
    // A new engine for each call keeps state from an earlier session out of the next, which the
    // comparison of traces depends on.
    engine::Engine e;
    platform::Platform plat(e.Ctx(), nlohmann::json::object());
    std::vector<std::string> errors;
    // Half the loads and a fifth of the shows are set to fail by chance, so the course of the
    // session depends on the seed.
    platform::max::MaxSimulation sim(
        e.Ctx(),
        platform::max::MaxProfile::FromJson({{"fill", 0.5}, {"show_fail", 0.2}}, "networks.max", errors),
        seed);
    e.Ctx().Provide<platform::max::MaxClient>(&sim);
    auto& w = *e.Ctx().world;
    w.BeginBuild();
    w.CreateGameObject("Connection").AddComponent<KalvorSdk::Networking::ConnectionDetector>();
    auto& ads = w.CreateGameObject("AdMob").AddComponent<KalvorSdk::AdMob::AdManager>();
    auto& root = w.CreateGameObject("Max");
    auto& m = root.AddComponent<ApplovinManager>();
    w.CreateGameObject("Init", &root).AddComponent<AppLovinInitialization>();
    auto& in = w.CreateGameObject("Interstitial", &root).AddComponent<InterstitialAd>();
    in._interstitialAdUnits.resize(3);
    // Three units give the automatic loads something to rotate through, and the distinct IDs make
    // the order visible in the records.
    for (int i = 0; i < 3; ++i) in._interstitialAdUnits[i].AdUnitID = "i" + std::to_string(i);
    w.EndBuild();
    ads._gdprConcluded = true;
    m.LoadInterstitialAd(-1, nullptr, nullptr);
    // Ten rounds of 3 s each: two seconds for loads and retries, a show, one second on screen,
    // then the close.
    for (int i = 0; i < 10; ++i) {
        e.RunFor(2.0);
        m.DisplayInterstitialAd(-1, true, nullptr, nullptr, nullptr, nullptr);
        e.RunFor(1.0);
        sim.CloseAd();
    }
    std::vector<nlohmann::json> records;
    // Other kinds of records are left out, so the comparison covers what the ads did and what was
    // logged.
    for (const auto& r : e.Ctx().trace->Records())
        if (r["kind"] == "ad" || r["kind"] == "log") records.push_back(r);
    // The simulation dies before the engine, so its pointer is withdrawn first; the records are
    // already copied by then.
    e.Ctx().Provide<platform::max::MaxClient>(nullptr);
    return records;
}

// Runs the session twice with one seed and once with another. The equal pair shows that nothing
// outside the seed affects the result, and the unequal pair shows that the seed is really used.
TEST(ManagerDeterminism, SameSeedGivesTheSameTrace) {
    const auto first = ScriptedSession(3);
    // Two empty traces would be equal as well; the lower bound rules that out.
    EXPECT_GT(first.size(), 30u);
    EXPECT_EQ(ScriptedSession(3), first);
    EXPECT_NE(ScriptedSession(4), first);
}

}  // namespace
}  // namespace maxtest
