// Remote config and analytics through FirebaseManager on the simulated Firebase clients.

#include "monetization/core/FirebaseManager.h"

#include "CoreFixture.h"
#include "monetization/core/ConnectionDetector.h"
#include "platform/device/DeviceSimulation.h"

#include <set>
#include <thread>

using KalvorSdk::Firebase::DefaultValue;
using KalvorSdk::Firebase::FirebaseManager;
using KalvorSdk::Firebase::ValueType;
using platform::firebase::FirebaseProfile;
using platform::firebase::FirebaseSimulation;

namespace {

// Runs FirebaseManager against simulated Firebase clients, from the dependency check through
// defaults, fetch and activation to typed reads. The manager tests call UsePlatform with a profile
// of latencies, failures and remote values, build the manager, and advance the engine until
// Initialized or dataLoaded holds. Events logged too early wait in a queue that the dependency
// completion flushes, while reads fall back to the scene's defaults until fetched values are
// active. Completions run off the main thread, so order and thread are checked too. The revenue
// and parsing tests call static functions and build no manager.
class FirebaseManagerTest : public CoreFixture {
protected:
    FirebaseManager& MakeManager(std::vector<DefaultValue> defaults = {}) {
        // The defaults are moved in before the component awakes, so they are in place for its
        // first read.
        return Make<FirebaseManager>("Firebase",
                                     [&](FirebaseManager& m) { m._defaultValues = std::move(defaults); });
    }
    FirebaseSimulation& Sim() { return platform->Firebase(); }
};

TEST_F(FirebaseManagerTest, EventsLoggedBeforeInitialisationGoOutOnceInOrderThenDirectly) {
    // The half-second check keeps the manager uninitialised while the three events below are
    // logged.
    UsePlatform({{"remote", {{"dependency_latency_s", 0.5}}}});
    auto& manager = MakeManager();
    manager.LogEvent("Splash_Loading");
    manager.LogEvent("Main_Menu");
    // The same name is logged twice on purpose: the queue must keep duplicates and their
    // positions, not a set of names.
    manager.LogEvent("Splash_Loading");
    EXPECT_TRUE(EventNames().empty());
    EXPECT_EQ(manager.OfflineEvents().size(), 3u);

    ASSERT_TRUE(engine.RunUntil([&] { return manager.Initialized(); }, 2.0));
    EXPECT_EQ(EventNames(), (std::vector<std::string>{"Splash_Loading", "Main_Menu", "Splash_Loading"}));
    EXPECT_TRUE(manager.OfflineEvents().empty());
    EXPECT_TRUE(log.Contains("Firebase Initialized"));
    EXPECT_TRUE(Sim().CollectionEnabled());
    EXPECT_TRUE(Sim().HasDefaultInstance());

    manager.LogEvent("Select_Mode");
    EXPECT_EQ(EventNames().back(), "Select_Mode");
    // This line belongs to the direct path. Events that pass through the queue leave no such line,
    // as the sender test below checks.
    EXPECT_TRUE(log.Contains("FireBaseSelect_Mode"));
    engine.RunFor(5.0);
    // Three flushed events and one direct event make four; a second flush would raise the count.
    EXPECT_EQ(EventNames().size(), 4u) << "a flushed event is never delivered again";
}

TEST_F(FirebaseManagerTest, FailedDependencyCheckIsRetriedWithABackOffUntilOneSucceeds) {
    UsePlatform({{"remote", {{"dependency_status", 3}}}});
    auto& manager = MakeManager({{"allads", "true", ValueType::Bool}});
    manager.LogEvent("Start_Level_1");
    engine.RunFor(1.0);
    EXPECT_FALSE(manager.Initialized());
    EXPECT_TRUE(log.Contains("Could not resolve all Firebase dependencies: UnavailableMissing"));
    EXPECT_TRUE(EventNames().empty());
    EXPECT_TRUE(manager.GetBool("allads")) << "the scene's defaults answer before the client exists";
    EXPECT_EQ(Sim().DependencyChecks(), 1) << "a getter starts no check";

    // Retries after 2, 4, 8 and 16 s: checks at 0, 2, 6, 14 and 30 s.
    engine.RunFor(28.5);
    // The clock stands at 1.0 + 28.5 = 29.5 s, just short of the fifth check at 30 s. The next
    // second carries it past that point.
    EXPECT_EQ(Sim().DependencyChecks(), 4);
    engine.RunFor(1.0);
    EXPECT_EQ(Sim().DependencyChecks(), 5);
    EXPECT_EQ(log.Count("Could not resolve all Firebase dependencies: UnavailableMissing"), 5)
        << "one warning per attempt";

    Sim().SetDependencyStatus(0);
    // Doubling the last wait of 16 s gives 32 s, so the 33 s limit leaves room for one more
    // back-off before the check that succeeds.
    ASSERT_TRUE(engine.RunUntil([&] { return manager.Initialized(); }, 33.0));
    EXPECT_EQ(EventNames(), std::vector<std::string>{"Start_Level_1"});
    ASSERT_TRUE(engine.RunUntil([&] { return manager.dataLoaded(); }, 2.0));
    // The failed checks started no fetch: fetching begins only after the dependencies resolve.
    EXPECT_EQ(Sim().Fetches(), 1);
}

TEST_F(FirebaseManagerTest, AGetterCalledEveryFrameStartsNoStormOfChecks) {
    // A slow dependency check while the splash reads its flag every frame.
    UsePlatform({{"remote", {{"dependency_latency_s", 4.0}, {"values", {{"SplashAd", "false"}}}}}});
    // The default is true and the remote value false, so each read shows its source. That is why
    // GetBool must equal the negation of dataLoaded in every frame below.
    auto& manager = MakeManager({{"SplashAd", "true", ValueType::Bool}});
    // The 360 frames have to run past the 4 s check and the fetch after it, or the dataLoaded test
    // below the loop would fail.
    for (int frame = 0; frame < 60 * 6; ++frame) {
        EXPECT_EQ(manager.GetBool("SplashAd"), !manager.dataLoaded());
        engine.Tick();
    }
    EXPECT_TRUE(manager.dataLoaded());
    EXPECT_EQ(Sim().DependencyChecks(), 1);
    EXPECT_EQ(Sim().Fetches(), 1);
    EXPECT_EQ(log.Count("Fetching Remote Config data..."), 1);
}

TEST_F(FirebaseManagerTest, CompletionsRunOffTheMainThread) {
    UsePlatform();
    auto& manager = MakeManager();
    manager.LogEvent("queued");
    ASSERT_TRUE(engine.RunUntil([&] { return manager.dataLoaded(); }, 3.0));
    const auto threads = Sim().CompletionThreads();
    ASSERT_GE(threads.size(), 4u) << "dependency check, defaults, fetch, activation";
    for (const auto& id : threads) EXPECT_NE(id, std::this_thread::get_id());
    const auto events = Sim().Events();
    // Only the event queued before initialisation is present, so the thread recorded with it is
    // the one that ran the flush.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_NE(events[0].thread, std::this_thread::get_id()) << "the queue is flushed by the completion";
}

TEST_F(FirebaseManagerTest, EventLoggedWhileTheFlushRunsIsNeitherLostNorDoubled) {
    UsePlatform();
    // In this mode a completion can run while the main thread goes on, which is what lets the
    // logging below overlap the flush.
    Sim().SetCompletionMode(FirebaseSimulation::CompletionMode::Concurrent);
    auto& manager = MakeManager();
    constexpr int kQueued = 1000;
    constexpr int kDuring = 1000;
    for (int i = 0; i < kQueued; ++i) manager.LogEvent("q" + std::to_string(i));
    // The first frame's pump starts the dependency completion on the worker and returns; the
    // main thread then logs while the worker flushes.
    engine.Tick();
    for (int i = 0; i < kDuring; ++i) manager.LogEvent("d" + std::to_string(i));
    // The worker has to finish before the names are read, or events it still holds would be
    // missing from the count.
    Sim().JoinWorker();
    ASSERT_TRUE(manager.Initialized());

    const auto names = EventNames();
    ASSERT_EQ(names.size(), static_cast<std::size_t>(kQueued + kDuring));
    // The total of 2000 shows that nothing was lost. A set drops repeats, so an equal size shows
    // that nothing was delivered twice.
    std::set<std::string> unique(names.begin(), names.end());
    EXPECT_EQ(unique.size(), names.size());
    // Queued events keep their order, and every later event follows them.
    for (int i = 0; i < kQueued; ++i) EXPECT_EQ(names[i], "q" + std::to_string(i));
    // Starts below zero so that "d0" passes the strict comparison.
    int lastDuring = -1;
    for (std::size_t i = kQueued; i < names.size(); ++i) {
        ASSERT_EQ(names[i][0], 'd');
        // Drops the leading letter, so "d17" gives 17. Strictly rising numbers show that the
        // events logged during the flush kept their order.
        const int n = std::stoi(names[i].substr(1));
        EXPECT_GT(n, lastDuring);
        lastDuring = n;
    }
}

TEST_F(FirebaseManagerTest, ScreenSetBeforeInitialisationIsNeverDelivered) {
    UsePlatform();
    auto& manager = MakeManager();
    auto& sender = world.CreateGameObject("MainMenu");
    // Unlike an event, a screen set too early is dropped with a warning and not queued, so loading
    // the data later brings no screen_view.
    manager.SetScreen("Menu", &sender);
    EXPECT_TRUE(log.Contains("Could not set Screen name, Firebase not yet initialized.Menu"));
    ASSERT_TRUE(engine.RunUntil([&] { return manager.dataLoaded(); }, 3.0));
    EXPECT_EQ(CountEvent("screen_view"), 0);

    manager.SetScreen("Levels", &sender);
    EXPECT_TRUE(log.Contains("Setting Firebase screen Levels by MainMenu"));
    const auto events = Sim().Events();
    // One event in total means that only "Levels" went out and "Menu" did not arrive late beside
    // it.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "screen_view");
    EXPECT_EQ(events[0].parameters, std::vector<platform::firebase::Parameter>{
                                        platform::firebase::Parameter::Text("screen_name", "Levels")});
}

TEST_F(FirebaseManagerTest, SenderIsNamedAndAnAbsentSenderReadsEmpty) {
    UsePlatform();
    auto& manager = MakeManager();
    auto& button = world.CreateGameObject("SkipButton");
    manager.LogEvent("Skip_Level_3", &button);
    // A null sender is allowed: the log text simply ends after "by ", and the event is still
    // queued and delivered.
    manager.LogEvent("Coins_Reward", nullptr);
    EXPECT_TRUE(log.Contains("Logging Firebase event Skip_Level_3 by SkipButton"));
    EXPECT_TRUE(log.Contains("Logging Firebase event Coins_Reward by "));
    ASSERT_TRUE(engine.RunUntil([&] { return manager.Initialized(); }, 1.0));
    EXPECT_EQ(EventNames(), (std::vector<std::string>{"Skip_Level_3", "Coins_Reward"}));
    EXPECT_FALSE(log.Contains("FireBaseSkip_Level_3"));
}

TEST_F(FirebaseManagerTest, DefaultsBeforeActivationThenFetchedValues) {
    // The 2 s fetch latency opens a gap between initialisation and loaded data. The check at 0.5 s
    // falls inside it and sees only defaults.
    UsePlatform({{"remote", {{"latency_s", 2.0}, {"values", {{"AdTimer", "45"}, {"allads", "false"}}}}}});
    // The texts cover the edge cases of defaults: blanks around 0.25 do not stop it from parsing,
    // an empty String is a valid value, and a Bool of blanks only is reported as empty.
    auto& manager = MakeManager({{"allads", "true", ValueType::Bool},
                                 {"AdTimer", "30", ValueType::Long},
                                 {"Ratio", " 0.25 ", ValueType::Double},
                                 {"Title", "", ValueType::String},
                                 {"SplashAd", "  ", ValueType::Bool}});
    engine.RunFor(0.5);
    ASSERT_TRUE(manager.Initialized());
    EXPECT_FALSE(manager.dataLoaded());
    EXPECT_TRUE(manager.GetBool("allads"));
    EXPECT_EQ(manager.GetLong("AdTimer"), 30);
    EXPECT_DOUBLE_EQ(manager.GetDouble("Ratio"), 0.25);
    // Preset to a non-empty text, so the empty result proves that the call wrote to it.
    std::string title = "x";
    EXPECT_TRUE(manager.TryGetString("Title", title));
    EXPECT_EQ(title, "");
    EXPECT_TRUE(log.Contains("Remote Config Default Value for SplashAd is Empty"));
    EXPECT_TRUE(log.Contains("Remote Config Ready to Fetch Data!"));
    EXPECT_TRUE(log.Contains("Fetching Remote Config data..."));

    ASSERT_TRUE(engine.RunUntil([&] { return manager.dataLoaded(); }, 3.0));
    EXPECT_FALSE(manager.GetBool("allads"));
    EXPECT_EQ(manager.GetLong("AdTimer"), 45);
    // The remote values hold AdTimer and allads but not Ratio, so activation replaces the first
    // two and leaves this default.
    EXPECT_DOUBLE_EQ(manager.GetDouble("Ratio"), 0.25) << "a key not fetched keeps its default";
    // Fetched at about 2.5 s of real time on the simulated clock that starts on 2024-01-01.
    EXPECT_TRUE(log.Contains("Remote data loaded and ready (last fetch time 2024-01-01 00:00:02)."));
}

TEST_F(FirebaseManagerTest, KeyWithNeitherValueNorDefaultReadsEmpty) {
    // The failing dependency status keeps the remote-config client from being created, which the
    // first half of the test needs.
    UsePlatform({{"remote", {{"dependency_status", 1}}}});
    auto& manager = MakeManager();
    // Before the remote-config client exists.
    EXPECT_EQ(manager.GetString("missing"), "");
    EXPECT_FALSE(manager.GetBool("missing"));
    EXPECT_EQ(manager.GetLong("missing"), 0);
    EXPECT_EQ(manager.GetDouble("missing"), 0.0);
    // Preset to 7 to show that a failed TryGetLong resets its output to zero and does not leave
    // the old value.
    std::int64_t value = 7;
    EXPECT_FALSE(manager.TryGetLong("missing", value));
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(log.Contains("Could not fetch Value for missing, Remote Config not yet initialized."));

    // After activation.
    platform->Firebase().SetDependencyStatus(0);
    manager.GetBool("kick");
    ASSERT_TRUE(engine.RunUntil([&] { return manager.dataLoaded(); }, 3.0));
    EXPECT_EQ(manager.GetString("missing"), "");
    EXPECT_FALSE(manager.GetBool("missing"));
    EXPECT_EQ(manager.GetLong("missing"), 0);
    EXPECT_EQ(manager.GetDouble("missing"), 0.0);
    double d = 3;
    // Once the client exists, an unknown key counts as a successful read of zero. The return value
    // therefore tells whether the value could be read, not whether the key is known.
    EXPECT_TRUE(manager.TryGetDouble("missing", d));
    EXPECT_EQ(d, 0.0);
}

TEST_F(FirebaseManagerTest, ListsSplitAtEverySeparator) {
    UsePlatform({{"remote",
                  {{"values",
                    {{"three", "3;-4;5"},
                     {"gap", "3;;5"},
                     {"empty", ""},
                     {"flags", "true;False"},
                     {"ratios", "0.5;2"}}}}}});
    auto& manager = MakeManager();
    ASSERT_TRUE(engine.RunUntil([&] { return manager.dataLoaded(); }, 3.0));

    EXPECT_EQ(manager.GetLongs("three"), (std::vector<std::int64_t>{3, -4, 5}));
    EXPECT_EQ(manager.GetLongs("gap"), std::nullopt) << "an empty piece is a format error";
    // The text "3;;5" splits into three pieces. The empty middle one is a valid string but not a
    // number, so GetStrings returns all three while GetLongs above rejects the whole list.
    EXPECT_EQ(manager.GetStrings("gap"), (std::vector<std::string>{"3", "", "5"}));
    // An empty value still yields one piece, the empty string, and not an empty list.
    EXPECT_EQ(manager.GetStrings("empty"), std::vector<std::string>{""});
    // The pieces are matched without regard to case, so "False" is accepted.
    EXPECT_EQ(manager.GetBools("flags"), (std::vector<bool>{true, false}));
    EXPECT_EQ(manager.GetDoubles("ratios"), (std::vector<double>{0.5, 2.0}));

    // Starts with an element so that the failed call below can be seen to clear it, although the
    // first piece, 3, would have parsed.
    std::vector<std::int64_t> longs{9};
    EXPECT_FALSE(manager.TryGetLongs("gap", longs));
    EXPECT_TRUE(longs.empty()) << "no partial array";
    EXPECT_TRUE(manager.TryGetLongs("three", longs));
    EXPECT_EQ(longs.size(), 3u);
}

TEST_F(FirebaseManagerTest, FailedFetchIsRetriedWithABackOffAndLoadsOnceItSucceeds) {
    UsePlatform({{"remote", {{"fetch", "failure"}, {"values", {{"allads", "false"}}}}}});
    auto& manager = MakeManager({{"allads", "true", ValueType::Bool}});
    // Each retry time is the last start plus 0.5 s of latency plus the wait: 0 + 0.5 + 2 = 2.5,
    // then 2.5 + 0.5 + 4 = 7, then 7 + 0.5 + 8 = 15.5. Ten seconds lies between the third fetch
    // and the fourth.
    engine.RunFor(10.0);
    EXPECT_TRUE(manager.Initialized());
    EXPECT_FALSE(manager.dataLoaded());
    EXPECT_TRUE(manager.GetBool("allads")) << "the defaults stay in force";
    // Fetches at 0, then 2.5, 7 and 15.5 s (each failure takes its 0.5 s latency first).
    EXPECT_EQ(platform->Firebase().Fetches(), 3);

    platform->Firebase().SetFetchOutcome(FirebaseProfile::Fetch::Success);
    // The fourth fetch is due 5.5 s from here and takes 0.5 s, which fits the 10 s limit. Changing
    // the outcome does not bring it forward.
    ASSERT_TRUE(engine.RunUntil([&] { return manager.dataLoaded(); }, 10.0));
    EXPECT_FALSE(manager.GetBool("allads")) << "the fetched value is active";
    EXPECT_EQ(platform->Firebase().Fetches(), 4);
    engine.RunFor(120.0);
    EXPECT_EQ(platform->Firebase().Fetches(), 4) << "a loaded manager fetches no more";
}

TEST_F(FirebaseManagerTest, FetchRetryWaitsForTheConnectivityWatch) {
    UsePlatform({{"device", {{"reachable", false}}}});
    auto& watch = Make<KalvorSdk::Networking::ConnectionDetector>("Watch");
    auto& manager = MakeManager();
    // The back-off alone would allow several retries in a minute, so a count of one shows that the
    // watch holds them back.
    engine.RunFor(60.0);
    EXPECT_TRUE(manager.Initialized());
    EXPECT_FALSE(manager.dataLoaded()) << "an offline fetch fails";
    EXPECT_EQ(platform->Firebase().Fetches(), 1) << "no retry while the watch reports no connection";

    platform->Device().SetReachable(true);
    // The watch must first see the network and finish a probe; the waiting retry then runs as the
    // second fetch.
    ASSERT_TRUE(engine.RunUntil([&] { return manager.dataLoaded(); }, 3.0));
    EXPECT_TRUE(watch.Available());
    EXPECT_EQ(platform->Firebase().Fetches(), 2);
}

TEST_F(FirebaseManagerTest, FetchThatNeverCompletesLeavesDataUnloaded) {
    // With this outcome neither a success nor a failure arrives, so the manager stays initialised
    // and keeps waiting.
    UsePlatform({{"remote", {{"fetch", "never"}}}});
    auto& manager = MakeManager();
    engine.RunFor(10.0);
    EXPECT_TRUE(manager.Initialized());
    EXPECT_FALSE(manager.dataLoaded());
}

TEST_F(FirebaseManagerTest, FetchCompletionBeforeTheTaskFinishedIsReportedAndGoesNoFurther) {
    UsePlatform();
    // Makes the completion run with a task whose status is still Running. The manager must look at
    // the status and stop there, without activating anything.
    Sim().SetFetchCompletionStatus(platform::firebase::TaskStatus::Running);
    auto& manager = MakeManager();
    engine.RunFor(3.0);
    EXPECT_TRUE(log.Contains("FetchAsync incomplete: Status 'Running'"));
    EXPECT_FALSE(manager.dataLoaded());
}

TEST_F(FirebaseManagerTest, SuccessfulFetchLoadsDataEvenWhenNothingChanged) {
    // The fetch succeeds but brings no values. dataLoaded therefore reports a successful load, not
    // a change, and reads still return the default.
    UsePlatform({{"remote", {{"values", nlohmann::json::object()}}}});
    auto& manager = MakeManager({{"allads", "true", ValueType::Bool}});
    ASSERT_TRUE(engine.RunUntil([&] { return manager.dataLoaded(); }, 3.0));
    EXPECT_TRUE(manager.GetBool("allads"));
}

TEST_F(FirebaseManagerTest, SecondManagerDestroysItsOwnObject) {
    UsePlatform();
    auto& first = MakeManager();
    auto& second = Make<FirebaseManager>("Firebase (2)");
    // Taken before the tick that destroys the object; the reference named second is not valid
    // after it.
    engine::Ref<engine::GameObject> secondObject(&second.GetGameObject());
    engine.Tick();
    EXPECT_EQ(FirebaseManager::Main.Get(), &first);
    EXPECT_FALSE(secondObject);
    // The surviving manager's object is marked persistent, while the duplicate is removed together
    // with its whole object.
    EXPECT_TRUE(first.GetGameObject().Persistent());
}

// One input in millionths and the exact decimal text expected for it. The text serves twice:
// parsed back to a number for the event parameter, and searched for as digits in the log, trace
// and sink.
struct RevenueCase {
    std::int64_t micros;
    const char* valueText;
};

class AdmobRevenueTest : public FirebaseManagerTest, public ::testing::WithParamInterface<RevenueCase> {};

TEST_P(AdmobRevenueTest, ValueIsTheSinglePrecisionQuotientWidened) {
    UsePlatform();
    const auto& c = GetParam();
    // Called on the class with the context and without a manager in the world, so the event can
    // only go straight to the analytics client.
    FirebaseManager::AdmobRevenue(ctx, "ca-app-pub-3940256099942544/1033173712", "Interstitial",
                                  "Interstitial", c.micros, "com.google.ads.mediation.admob.AdMobAdapter");
    const auto events = platform->Firebase().Events();
    ASSERT_EQ(events.size(), 1u) << "revenue never waits for initialisation";
    EXPECT_EQ(events[0].name, "ad_impression");
    using platform::firebase::Parameter;
    const std::vector<Parameter> expected{
        Parameter::Text("ad_platform", "AdMob"),
        Parameter::Text("ad_source", "com.google.ads.mediation.admob.AdMobAdapter"),
        Parameter::Text("ad_unit_name", "ca-app-pub-3940256099942544/1033173712"),
        Parameter::Text("ad_format", "Interstitial"),
        Parameter::Number("value", std::stod(c.valueText)),
        Parameter::Text("currency", "USD"),
    };
    // Vectors compare element by element, so the order of the parameters counts as well as their
    // content.
    EXPECT_EQ(events[0].parameters, expected);
    // For 1500 micros the quotient is rounded to single precision and then widened, which exposes
    // the rounding as 0.001500000013038516. A division in double precision would print 0.0015 and
    // fail.
    EXPECT_EQ(KalvorSdk::Firebase::DoubleText(FirebaseManager::AdmobRevenueValue(c.micros)), c.valueText);
    EXPECT_TRUE(
        log.Contains(std::string("%%revenue") + c.valueText +
                     "com.google.ads.mediation.admob.AdMobAdapterca-app-pub-3940256099942544/1033173712"
                     "Interstitial"));
    // The trace and the sink keep the same text.
    const auto traced = ctx.trace->Records("event");
    ASSERT_EQ(traced.size(), 1u);
    // The search runs on the dumped JSON text, so a sink that shortened the number to fewer digits
    // would be caught.
    EXPECT_NE(traced[0]["params"].dump().find(c.valueText), std::string::npos) << traced[0].dump();
    EXPECT_NE(platform->Events().Records()[0].dump().find(c.valueText), std::string::npos);
}

// The zero case shows that an impression without revenue is still sent, with its value written as
// "0".
INSTANTIATE_TEST_SUITE_P(MicroUnits, AdmobRevenueTest,
                         ::testing::Values(RevenueCase{1500, "0.001500000013038516"},
                                           RevenueCase{123456789, "123.45679473876953"},
                                           RevenueCase{0, "0"}));

TEST(FirebaseManagerParse, DefaultTextConversions) {
    EXPECT_EQ(FirebaseManager::ParseBool("TRUE"), true);
    EXPECT_EQ(FirebaseManager::ParseBool("fAlSe"), false);
    // Only the words true and false are accepted, in any case; a digit gives no value.
    EXPECT_EQ(FirebaseManager::ParseBool("1"), std::nullopt);
    EXPECT_EQ(FirebaseManager::ParseLong(" 42 "), 42);
    EXPECT_EQ(FirebaseManager::ParseLong("9223372036854775807"), INT64_MAX);
    // One above the largest 64-bit integer gives no value; it neither wraps round nor stops at the
    // maximum.
    EXPECT_EQ(FirebaseManager::ParseLong("9223372036854775808"), std::nullopt);
    // The whole text must be an integer, so "4.5" is rejected and not cut down to 4.
    EXPECT_EQ(FirebaseManager::ParseLong("4.5"), std::nullopt);
    EXPECT_EQ(FirebaseManager::ParseLong(""), std::nullopt);
    // Exponents are understood: -2.5e1 is -2.5 times 10, or -25.
    EXPECT_EQ(FirebaseManager::ParseDouble("-2.5e1"), -25.0);
    EXPECT_EQ(FirebaseManager::ParseDouble("abc"), std::nullopt);
}

}  // namespace
