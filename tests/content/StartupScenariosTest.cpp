// The shipped start-up and connectivity scenarios, played as a new user meets them: a slow or
// offline launch, a broken Firebase install, a probe that never answers, a consent form that
// comes late, and full-screen ads over the game.

#include "tests/content/ScenarioTrace.h"

#include "content/GameSession.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "monetization/core/AdsLoading.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace contenttest {
namespace {

// The values a `call` step recorded for a command, in order.
std::vector<nlohmann::json> CallValues(const Trace& trace, const std::string& name) {
    // Gives one entry per matching record, repeats included, so a test that compares the whole
    // vector also fixes how often the scenario made the call. A matching record must hold a
    // "value" field, since it is read without a default.
    std::vector<nlohmann::json> out;
    for (const auto& r : trace.OfKind("call"))
        if (r.value("name", "") == name) out.push_back(r["value"]);
    return out;
}

// The network is not compared, so AdMob and MAX records of one format are returned together, in
// trace order.
std::vector<nlohmann::json> AdRecords(const Trace& trace, const std::string& format,
                                      const std::string& action) {
    std::vector<nlohmann::json> out;
    for (const auto& r : trace.OfKind("ad"))
        if (r.value("format", "") == format && r.value("action", "") == action) out.push_back(r);
    return out;
}

// The started argument matters for "revenue" alone; with "start" it is ignored. A revenue record
// that lacks the field counts as not started, so the true and false counts together cover every
// revenue record.
int AttributionCount(const Trace& trace, const std::string& action, bool started = true) {
    int n = 0;
    for (const auto& r : trace.OfKind("attribution"))
        if (r.value("action", "") == action && (action != "revenue" || r.value("started", false) == started))
            ++n;
    return n;
}

TEST(StartupScenarios, AttributionStartsWhenAdMobInitialisesAfterTheSplashAndCountsEveryRevenueOnce) {
    const Trace trace = RunShipped("late_admob_start.json");
    const auto menu = trace.SceneTime("MainMenu");
    ASSERT_TRUE(menu);
    // Only the first start is timed here; the count further down is what rules out a second one.
    const auto start = trace.FirstTime("attribution", "action", "start");
    ASSERT_TRUE(start) << "the splash is gone before AdMob initialises; attribution still starts";
    EXPECT_GT(*start, *menu);
    EXPECT_EQ(AttributionCount(trace, "start"), 1);

    // Paid records of every format and network are counted, so the total can be set against all
    // the revenue records, not just those of the rewarded ads.
    int paid = 0;
    for (const auto& r : trace.OfKind("ad"))
        if (r.value("action", "") == "paid") ++paid;
    EXPECT_GE(paid, 2) << "two rewarded ads from the menu";
    EXPECT_EQ(AttributionCount(trace, "revenue", true), paid) << "every paid impression reported once";
    EXPECT_EQ(AttributionCount(trace, "revenue", false), 0) << "none went to a client that had not started";
}

TEST(StartupScenarios, AFailedDependencyCheckStillShowsAdsWithTheDefaultsAndWarnsOncePerAttempt) {
    const Trace trace = RunShipped("dependency_failure.json");
    // One recorded value, true: the flag must be readable although the dependency check never
    // succeeds.
    EXPECT_EQ(CallValues(trace, "FirebaseManager.GetBool"), std::vector<nlohmann::json>{true});
    EXPECT_FALSE(AdRecords(trace, "rewarded", "open").empty()) << "the free-coins button shows its ad";
    EXPECT_FALSE(AdRecords(trace, "banner", "show").empty());
    // Checks at 0, 6, 14 and 30 s, each answering 4 s later: three answers in 30 s.
    EXPECT_EQ(trace.Count("log", "text", "Could not resolve all Firebase dependencies: UnavailableMissing"),
              3);
    // No fetch may even be tried, because each of the answers was a failure.
    EXPECT_EQ(trace.Count("log", "text", "Fetching Remote Config data..."), 0);
    // Events wait in the queue while Firebase is not ready; only revenue goes straight out.
    for (const auto& name : trace.Events()) EXPECT_EQ(name, "ad_impression");
}

TEST(StartupScenarios, AnOfflineLaunchGetsItsRemoteValuesAndAnAppOpenAdOnceOnline) {
    const Trace trace = RunShipped("offline_launch.json");
    EXPECT_EQ(CallValues(trace, "FirebaseManager.dataLoaded"), (std::vector<nlohmann::json>{false, true}));
    // FirstTime compares the whole text, so this also fixes the fetch time written inside the
    // line: a fetch at another second would not match.
    const auto online =
        trace.FirstTime("log", "text", "Remote data loaded and ready (last fetch time 2024-01-01 00:00:15).");
    EXPECT_TRUE(online) << "fetched again once the watch reported the connection";
    const auto requested = AdRecords(trace, "app_open", "request");
    ASSERT_FALSE(requested.empty()) << "app-open ads load once remote data has arrived";
    const auto opened = AdRecords(trace, "app_open", "open");
    // Exactly one opening is allowed, so an app-open ad shown merely because the connection came
    // back would fail here.
    ASSERT_EQ(opened.size(), 1u) << "the return from the background shows one";
}

TEST(StartupScenarios, AProbeThatNeverAnswersTimesOutAndCountsAsOffline) {
    const Trace trace = RunShipped("probe_timeout.json");
    const auto timedOut = trace.FirstTime("log", "text", "Web Request Failed : Request timeout");
    ASSERT_TRUE(timedOut);
    // Record times count from the start of the session, so the range of 4.9 to 5.1 holds only if
    // the probe is sent almost at once.
    EXPECT_NEAR(*timedOut, 5.0, 0.1) << "the probe's five-second time-out";
    // Two calls in one run: offline after the time-out, online later, so a time-out must not
    // settle the answer for good.
    EXPECT_EQ(CallValues(trace, "ConnectionDetector.Available"), (std::vector<nlohmann::json>{false, true}));
    EXPECT_EQ(CallValues(trace, "AdManager.CanShowAd"), std::vector<nlohmann::json>{true});
}

TEST(StartupScenarios, ALateConsentFormKeepsAPausedLevelPaused) {
    const Trace trace = RunShipped("late_consent_pause.json");
    EXPECT_TRUE(trace.FirstTime("ad", "action", "consent_form_dismiss"))
        << "the form came and went under the pause";
    // The scale is read three times and must be 0, 0 and then 1: paused, still paused at the
    // second reading, and running at the last. A form that put the scale back to 1 by itself would
    // turn the second value into 1.
    EXPECT_EQ(CallValues(trace, "Time.timeScale"), (std::vector<nlohmann::json>{0.0, 0.0, 1.0}));
    const auto timer = CallValues(trace, "Gamemanager._timer");
    ASSERT_EQ(timer.size(), 2u);
    EXPECT_EQ(timer[0], timer[1]) << "the countdown stands still behind the pause dialog";
}

TEST(StartupScenarios, TheLevelCountdownStandsStillUnderAnInterstitial) {
    const Trace trace = RunShipped("interstitial_countdown.json");
    ASSERT_EQ(AdRecords(trace, "interstitial", "open").size(), 1u);
    const auto timer = CallValues(trace, "Gamemanager._timer");
    // The three readings are used in pairs: the first two must be equal, and from the second to
    // the third the countdown must lose two seconds, within 0.05. The timer falls, so the earlier
    // value comes first in the subtraction.
    ASSERT_EQ(timer.size(), 3u);
    EXPECT_EQ(timer[0], timer[1]) << "ten seconds under the ad cost the player nothing";
    EXPECT_NEAR(timer[1].get<double>() - timer[2].get<double>(), 2.0, 0.05)
        << "and it runs again after the close";
}

TEST(StartupScenarios, NoAppOpenAdFollowsTheCloseOfOurOwnInterstitial) {
    const Trace trace = RunShipped("no_app_open_after_ad.json");
    const auto closed = AdRecords(trace, "interstitial", "close");
    ASSERT_EQ(closed.size(), 1u);
    const auto opened = AdRecords(trace, "app_open", "open");
    ASSERT_EQ(opened.size(), 1u) << "only the real return from the background brings one";
    // An opening set off by the interstitial's close would come right after it; the gap of more
    // than five seconds ties this one to the later return.
    EXPECT_GT(opened[0]["t"].get<double>(), closed[0]["t"].get<double>() + 5.0);
}

TEST(StartupScenarios, ARefreshedBannerTheGameShowsStaysOnScreenAndEachRefreshEarns) {
    const Trace trace = RunShipped("banner_refresh.json");
    std::vector<std::string> actions;  // the AdMob banner's life after the menu's show
    bool shown = false;
    for (const auto& r : trace.OfKind("ad")) {
        // MAX banners write records of the same format, so without the network check their actions
        // would mix into the expected list.
        if (r.value("network", "") != "admob" || r.value("format", "") != "banner") continue;
        const std::string action = r.value("action", "");
        // The flag is set before the test below it, so the first show is itself kept while the
        // loads before it are dropped. Requests and impressions are left out, which leaves show
        // and paid, three rounds of refresh, load and paid, and the final hide.
        if (action == "show") shown = true;
        if (shown && action != "request" && action != "impression") actions.push_back(action);
    }
    // Loads at 0.5 s after each refresh; the hide is the scenario's own, after three refreshes.
    EXPECT_EQ(actions, (std::vector<std::string>{"show", "paid", "refresh", "load", "paid", "refresh", "load",
                                                 "paid", "refresh", "load", "paid", "hide"}));
}

// The session is driven by hand because the test has to call the overlay directly and look at its
// panel between steps, which a finished trace does not allow.
TEST(StartupScenarios, TheNoInternetPanelClosesItselfWhenTheConnectionReturnsThoughTheOverlayHid) {
    cellbreak::GameSession session(nlohmann::json{{"device", {{"reachable", false}}}});
    ASSERT_TRUE(session.Ok());
    session.Start("Splash");
    // RunScenarioStep returns the reason for a failure, so an empty string means that the step
    // ran.
    ASSERT_EQ(cellbreak::RunScenarioStep(session, {{"wait_scene", "MainMenu"}, {"timeout", 8}}, {}), "");
    engine::World& world = *session.Ctx().world;
    auto* overlay = world.FindObjectOfType<KalvorSdk::AdMob::AdsLoading>(true);
    ASSERT_NE(overlay, nullptr) << "the menu's overlay";
    // What the ad events bound to it do offline: the panel, then a spinner that comes and goes
    // (hiding it hides the overlay's own object).
    overlay->OnAdNotAvailable();
    overlay->DisplayWait();
    session.Engine().RunFor(0.5);
    overlay->HideWait();
    const engine::GameObject* panel = world.Find("AdsLoading/NoInternet");
    ASSERT_NE(panel, nullptr);
    // The spinner has just hidden the overlay's object, so this shows that the panel does not go
    // away with it; otherwise the closing check further down would pass for the wrong reason.
    EXPECT_TRUE(panel->ActiveInHierarchy());
    session.Engine().RunFor(2.0);

    ASSERT_EQ(cellbreak::RunScenarioStep(session, {{"device", {{"reachable", true}}}}, {}), "");
    session.Engine().RunFor(0.5);
    EXPECT_FALSE(panel->ActiveInHierarchy()) << "the panel closes itself";
    // Taken after the last run, so it holds the events of both the panel's opening and its
    // closing.
    const Trace trace(session.Ctx().trace->Records());
    EXPECT_EQ(trace.Count("event", "name", "no_internet_visit"), 1);
    EXPECT_EQ(trace.Count("event", "name", "internet_connected"), 1);
}

}  // namespace
}  // namespace contenttest
