// The AdMob full-screen units: rotation, retry back-off, reload after completion, instant
// requests, rewards, revenue and the level's ad-timer restart.

#include "AdMobFixture.h"

#include "engine/prefs/Prefs.h"
#include "monetization/core/GameplayAdTimer.h"

#include <cmath>

namespace admobtest {
namespace {

using FullScreenTest = AdMobTest;

// Back-off tests run long stretches of game time: coarse frames keep them fast.
class BackOffTest : public AdMobTest {
protected:
    BackOffTest() : AdMobTest(0.05) {}
};

TEST_F(BackOffTest, UnitLoadedByIndexRetriesAfter2To64SecondsUntilItLoads) {
    BuildReady();
    FailEveryLoad();
    manager->LoadInterstitialAd(1, nullptr, nullptr, nullptr);
    // Seven delays, 2 to 64 s with the cap reached twice, take 190 s. The run ends about 1.5 s
    // into the eighth delay, so seven gaps are complete.
    RunFor(2 + 4 + 8 + 16 + 32 + 64 + 64 + 1.5);
    ExpectBackOff(RequestGaps("int-B"), 7);
    EXPECT_EQ(Requests("int-A") + Requests("int-C"), 0) << "a unit loaded by index retries itself";
    // Gives every format its fill back, so the retry already waiting will succeed without a new
    // call from the test.
    sim->MutableProfile().ForEachFormat([](FormatProfile& f) { f.fill = 1; });
    // The back-off is at its cap here, so the next try can be up to 64 s away; a limit of 70 s
    // leaves time for the load as well.
    ASSERT_TRUE(RunUntil([&] { return interstitial->IsAdAvailable(1); }, 70));
    // The success clears the failure count that the back-off had built up.
    EXPECT_EQ(interstitial->_interstitialAdUnits[1]._adRequestsSent, 0);
    const int requests = Requests("int-B");
    // Covers two capped delays of 64 s (128 s), so a retry left running would be seen.
    RunFor(130);
    EXPECT_EQ(Requests("int-B"), requests) << "a success ends the retries";
}

TEST_F(BackOffTest, FailingAutomaticLoadMovesThroughTheRotation) {
    // The star marks B as excluded from automatic choice; the unit still exists and keeps index 1.
    BuildReady([&] { interstitial->_interstitialAdUnits = UnitsOf<InterstitialAdUnit>({"A", "B*", "C"}); });
    FailEveryLoad();
    manager->LoadInterstitialAd(-1, nullptr, nullptr, nullptr);
    // Requests fall at about 0, 2, 6 and 14 s, so a run of 14.5 s catches four requests and three
    // gaps.
    RunFor(2 + 4 + 8 + 0.5);
    EXPECT_EQ(RequestedUnits(), (std::vector<std::string>{"A", "C", "A", "C"}));
    // The gaps are taken across all units because the back-off belongs to the chain of automatic
    // loads. Measured for A alone, the gap would be 2 + 4 = 6 s, which is no step of the back-off.
    std::vector<double> gaps;
    const auto requests = AdRecords("request");
    for (std::size_t i = 1; i < requests.size(); ++i)
        gaps.push_back(requests[i]["t"].get<double>() - requests[i - 1]["t"].get<double>());
    ExpectBackOff(gaps, 3);
    EXPECT_EQ(interstitial->_interstitialAdUnits[0]._adRequestsSent, 0)
        << "units of an automatic load keep no count";
}

TEST_F(FullScreenTest, AutomaticChoiceSkipsExcludedUnits) {
    Build([&] {
        interstitial->_interstitialAdUnits = UnitsOf<InterstitialAdUnit>({"A", "B*", "C"});
        rewarded->_rewardedAdUnits = UnitsOf<RewardedAdUnit>({"A", "B*", "C"});
        rewardedInterstitial->_rewardedInterstitialAdUnits =
            UnitsOf<RewardedInterstitialAdUnit>({"A", "B*", "C"});
    });
    // One automatic choice: the index returned, and where each cursor stands afterwards.
    // Interstitial and rewarded share a column because they move their cursors alike.
    struct Step {
        int chosen, interstitialCursor, riCursor;
    };
    // After choosing 0, interstitial and rewarded move the cursor past the excluded B to 2, while
    // rewarded interstitial moves it one place to 1 and skips B at the next choice. After choosing
    // 2, all of them wrap to 0. Four steps make two full rounds.
    const std::vector<Step> steps{{0, 2, 1}, {2, 0, 0}, {0, 2, 1}, {2, 0, 0}};
    for (const Step& step : steps) {
        // Choosing a unit also moves the cursor and records the last index, so each step calls
        // this once and reads the fields only afterwards.
        EXPECT_EQ(interstitial->AdIDIndex(), step.chosen);
        EXPECT_EQ(interstitial->_adIDIndex, step.interstitialCursor);
        EXPECT_EQ(interstitial->_lastAdIndex, step.chosen);
        EXPECT_EQ(rewarded->AdIDIndex(), step.chosen);
        EXPECT_EQ(rewarded->_adIDIndex, step.interstitialCursor);
        EXPECT_EQ(rewardedInterstitial->AdIDIndex(), step.chosen);
        EXPECT_EQ(rewardedInterstitial->_adIDIndex, step.riCursor)
            << "its cursor may rest on an excluded unit";
    }
}

TEST_F(FullScreenTest, AutomaticLoadOfAnAlreadyLoadedUnitOnlyLogsAndRunsNoCallback) {
    BuildReady();
    // Loading by index leaves the rotation cursor at 0, so the automatic load below picks this
    // same, already filled unit.
    manager->LoadInterstitialAd(0, nullptr, nullptr, nullptr);
    ASSERT_TRUE(RunUntil([&] { return interstitial->IsAdAvailable(0); }));
    // Set to a different value on purpose, so that the automatic load writing 0 back can be seen.
    interstitial->_lastAdIndex = 2;
    Calls calls;
    manager->LoadInterstitialAd(-1, calls.Note("requested"), calls.Note("loaded"), calls.Note("failed"));
    RunFor(1);
    // A caller gets no answer at all in this case, not even the loaded callback, so game code must
    // not wait for one.
    EXPECT_TRUE(calls.order.empty());
    EXPECT_TRUE(log.Contains("Interstitial Ad already loaded at Index : 0 with ID : int-A"));
    EXPECT_TRUE(log.Contains("Loading Interstitial Ad at Index : 0 with ID : int-A"));
    EXPECT_EQ(interstitial->_lastAdIndex, 0);
    EXPECT_EQ(interstitial->_adIDIndex, 0) << "the cursor does not move";
    // The single request is the first load by index; the automatic one never reached the network.
    EXPECT_EQ(Requests(), 1);
}

TEST_F(FullScreenTest, LoadByIndexOfAnExcludedUnitSetsTheLastIndexOnlyForRewardedInterstitials) {
    BuildReady([&] {
        interstitial->_interstitialAdUnits = UnitsOf<InterstitialAdUnit>({"A", "B*"});
        rewardedInterstitial->_rewardedInterstitialAdUnits = UnitsOf<RewardedInterstitialAdUnit>({"A", "B*"});
    });
    // Both managers get the same call on an excluded unit, and no frame runs before the checks, so
    // the last index is settled during the call itself.
    manager->LoadInterstitialAd(1, nullptr, nullptr, nullptr);
    manager->LoadRewardedInterstitialAd(1, nullptr, nullptr, nullptr);
    // This difference matters to whoever shows "the last unit": the interstitial list still points
    // at A, while the rewarded interstitial list now points at B.
    EXPECT_EQ(interstitial->_lastAdIndex, 0);
    EXPECT_EQ(rewardedInterstitial->_lastAdIndex, 1);
}

TEST_F(FullScreenTest, LoadCallbacksAndHubEventsArriveThroughTheNextFrame) {
    BuildReady();
    Calls calls;
    manager->InterstitialAdEvents.OnAdRequested.AddListener(calls.Note("hub requested"));
    manager->InterstitialAdEvents.OnAdLoadSuccess.AddListener(calls.Note("hub loaded"));
    // All listeners must be in place before this call, since the requested step is already
    // reported in a following frame.
    manager->LoadInterstitialAd(0, calls.Note("requested"), calls.Note("loaded"), calls.Note("failed"));
    EXPECT_TRUE(calls.order.empty()) << "nothing runs at once";
    ASSERT_TRUE(RunUntil([&] { return calls.Count("loaded") == 1; }));
    // At each step the caller's own callback runs before the hub's listeners.
    EXPECT_EQ(calls.order, (std::vector<std::string>{"requested", "hub requested", "loaded", "hub loaded"}));
    EXPECT_TRUE(log.Contains("Interstitial ad Loaded."));
}

TEST_F(FullScreenTest, LoadFailureWithoutAnErrorObjectWarnsWithAnEmptyText) {
    BuildReady();
    // With false the failure arrives without an error object, so the handler has to build its
    // warning without reading one.
    sim->ForceNextLoadFail(false);
    Calls calls;
    manager->LoadRewardedAd(-1, nullptr, nullptr, calls.Note("failed"));
    ASSERT_TRUE(RunUntil([&] { return calls.Count("failed") == 1; }));
    EXPECT_TRUE(log.Contains("Error Loading Rewarded Ad : "));
}

TEST_F(FullScreenTest, ShowingTheLastUnitWithReloadLoadsTheNextUnitAfterTheClose) {
    BuildReady();
    manager->LoadInterstitialAd(-1, nullptr, nullptr, nullptr);
    ASSERT_TRUE(RunUntil([&] { return interstitial->IsAdAvailable(-1); }));
    EXPECT_EQ(interstitial->_lastAdIndex, 0);
    Calls calls;
    // Here -1 means the last used unit, which the automatic load set to 0. The load had also moved
    // the rotation on, so the reload goes to B.
    interstitial->ShowInterstitialAd(-1, true, calls.Note("open"), calls.Note("close"), calls.Note("success"),
                                     calls.Note("fail"));
    EXPECT_TRUE(log.Contains("Showing Interstitial ad at index : 0 with ID : int-A"));
    ASSERT_TRUE(RunUntil([&] { return sim->HasShownAd(); }));
    // With the ad still on screen the reload must not have started; it is tied to the close.
    EXPECT_EQ(Requests("int-B"), 0);
    sim->CloseShownAd();
    ASSERT_TRUE(RunUntil([&] { return Requests("int-B") == 1; }));
    // Success is reported between open and close, so a caller that waits for the end of the ad has
    // to use close.
    EXPECT_EQ(calls.order, (std::vector<std::string>{"open", "success", "close"}));
    EXPECT_EQ(Requests("int-A"), 1) << "the shown unit itself is not reloaded";
}

TEST_F(FullScreenTest, ShowingUnitZeroWithReloadReloadsItAndThatReloadRetries) {
    BuildReady();
    manager->LoadInterstitialAd(0, nullptr, nullptr, nullptr);
    ASSERT_TRUE(RunUntil([&] { return interstitial->IsAdAvailable(0); }));
    manager->DisplayInterstitialAd(0, true, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(RunUntil([&] { return sim->HasShownAd(); }));
    // Armed while the ad is on screen, so the failure hits the reload and not the load that filled
    // the unit.
    sim->ForceNextLoadFail();
    sim->CloseShownAd();
    // Request 1 is the first load and request 2 the failing reload. Request 3 is the retry; its 3
    // s limit fits the first 2 s delay but not the 4 s one. Shown by index, the unit reloads
    // itself and not its neighbour.
    ASSERT_TRUE(RunUntil([&] { return Requests("int-A") == 2; }));
    ASSERT_TRUE(RunUntil([&] { return Requests("int-A") == 3; }, 3)) << "the reload retries after 2 s";
    ASSERT_TRUE(RunUntil([&] { return interstitial->IsAdAvailable(0); }));
}

// A second show of the unit on screen is refused as not ready and leaves the first show's reload
// as it was: the unit still reloads after the ad closes.
TEST_F(FullScreenTest, ASecondShowOfTheUnitOnScreenDoesNotCancelItsReload) {
    BuildReady();
    manager->LoadInterstitialAd(0, nullptr, nullptr, nullptr);
    ASSERT_TRUE(RunUntil([&] { return interstitial->IsAdAvailable(0); }));
    interstitial->ShowInterstitialAd(0, true, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(RunUntil([&] { return sim->HasShownAd(); }));
    // Asks for no reload. If the flag were stored before the readiness check, this refused call
    // would overwrite the first show's wish with false.
    interstitial->ShowInterstitialAd(0, false, nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(log.Contains("Interstitial Ad Not Ready"));
    // The flag is read again when the ad closes, so it must still hold the first show's value
    // here.
    EXPECT_TRUE(interstitial->_interstitialAdUnits[0]._reloadAfterCompletion);
    sim->CloseShownAd();
    ASSERT_TRUE(RunUntil([&] { return Requests("int-A") == 2; })) << "reloaded after the close";
}

TEST_F(FullScreenTest, RewardedReloadRetriesOnlyWhenItsLastFailedLoadHadRetryOn) {
    BuildReady();
    // The unit's last load was automatic (no retry); the reload after completion inherits that.
    manager->LoadRewardedAd(-1, nullptr, nullptr, nullptr);
    ASSERT_TRUE(RunUntil([&] { return rewarded->IsAdAvailable(0); }));
    // Shown by index, so the reload goes to the same unit and not on through the rotation.
    rewarded->ShowRewardedAd(0, true, nullptr, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(RunUntil([&] { return sim->HasShownAd(); }));
    sim->ForceNextLoadFail();
    sim->CloseShownAd();
    // The second request is the failed reload. No third may follow, and 5 s is long enough for the
    // 2 s retry to have shown itself.
    ASSERT_TRUE(RunUntil([&] { return Requests("rw-A") == 2; }));
    RunFor(5);
    EXPECT_EQ(Requests("rw-A"), 2);
}

TEST_F(FullScreenTest, ShowingAUnitWithoutAnAdWarnsAndRunsNothing) {
    BuildReady();
    Calls calls;
    // The hub's failure event is watched along with the caller's callback, because a refused show
    // must reach neither.
    manager->InterstitialAdEvents.OnAdViewFail.AddListener(calls.Note("hub fail"));
    manager->DisplayInterstitialAd(0, true, calls.Note("open"), calls.Note("close"), nullptr,
                                   calls.Note("fail"));
    // Callbacks are delivered in later frames, so an empty list straight after the call would
    // prove nothing.
    RunFor(1);
    EXPECT_TRUE(log.Contains("Interstitial Ad Not Ready"));
    EXPECT_TRUE(calls.order.empty());
    // A refused show must not leave the manager believing that an interstitial is up.
    EXPECT_FALSE(manager->InterstitialAdActive);
}

// The level manager as the seam sees it.
struct LevelTimer : KalvorSdk::Monetization::GameplayAdTimer {
    // Tests switch this off to play a level that is not waiting for a timed interstitial.
    bool requested = true;
    int resumed = 0;
    bool TimedInterstitialRequested() const override { return requested; }
    // Only counts, so a test can tell one restart from none or from several.
    void ResumeTimedInterstitial() override { ++resumed; }
};

// Registers a fake level timer for the length of each test, then plays one ad to its end and looks
// at what reached the timer, the stored AdTimer value and the log.
class AdTimerTest : public AdMobTest {
protected:
    LevelTimer timer;
    // Handed over with the timer as its sign of life. A test sets alive to false to play a level
    // that has gone while its registration is still there.
    std::shared_ptr<engine::Life> life = std::make_shared<engine::Life>();
    void SetUp() override {
        AdMobTest::SetUp();
        KalvorSdk::Monetization::GameplayAdTimer::Register(&timer, life);
    }
    void TearDown() override {
        // The registered pointer leads to a member of this fixture, so it is withdrawn before the
        // fixture is destroyed.
        KalvorSdk::Monetization::GameplayAdTimer::Unregister(&timer);
        AdMobTest::TearDown();
    }
    // Shows one ad of `format` and ends it with `end` (close or fail).
    void ShowAndEnd(platform::gma::AdFormat format, bool fail) {
        // Only Interstitial and Rewarded are handled: any other format would take the rewarded
        // branch.
        if (format == platform::gma::AdFormat::Interstitial) {
            manager->LoadInterstitialAd(0, nullptr, nullptr, nullptr);
            // A failed assertion leaves only this helper; the calling test goes on to its own
            // checks.
            ASSERT_TRUE(RunUntil([&] { return interstitial->IsAdAvailable(0); }));
            manager->DisplayInterstitialAd(0, false, nullptr, nullptr, nullptr, nullptr);
        } else {
            manager->LoadRewardedAd(0, nullptr, nullptr, nullptr);
            ASSERT_TRUE(RunUntil([&] { return rewarded->IsAdAvailable(0); }));
            manager->DisplayRewardedAd(0, false, nullptr, nullptr, nullptr, nullptr, nullptr);
        }
        ASSERT_TRUE(RunUntil([&] { return sim->HasShownAd(); }));
        if (fail) {
            sim->FailShownAd();
        } else {
            sim->CloseShownAd();
        }
        // The end of the ad is handled over the next frames; 0.5 s lets that finish before the
        // caller checks the timer.
        RunFor(0.5);
    }
};

TEST_F(AdTimerTest, InterstitialCloseRestartsTheLevelTimerFromTheRemoteValue) {
    BuildReady();
    // The remote value is the text "45". It turns up in the log as ADVAL000_45 and in the store as
    // the number 45.
    AddFirebase("45");
    // A value other than 45 is stored first, so the overwrite can be told from a value that was
    // there already.
    Ctx().prefs->SetFloat("AdTimer", 3.0f);
    ShowAndEnd(platform::gma::AdFormat::Interstitial, false);
    EXPECT_EQ(timer.resumed, 1);
    EXPECT_TRUE(log.Contains("ADVAL000_45"));
    EXPECT_EQ(Ctx().prefs->GetFloat("AdTimer"), 45.0f);
    EXPECT_FALSE(Ctx().prefs->Dirty()) << "the store is saved";
}

TEST_F(AdTimerTest, InterstitialShowFailureRestartsTheTimerToo) {
    BuildReady();
    AddFirebase("45");
    // An ad that fails to show ends the timed interstitial as well; without a restart the level
    // would get no further timed ads from this timer.
    ShowAndEnd(platform::gma::AdFormat::Interstitial, true);
    EXPECT_EQ(timer.resumed, 1);
}

TEST_F(AdTimerTest, RewardedCloseDoesNotTouchTheTimer) {
    BuildReady();
    AddFirebase("45");
    // Stays at 3 if the rewarded close leaves the store alone; a restart would turn it into 45.
    Ctx().prefs->SetFloat("AdTimer", 3.0f);
    ShowAndEnd(platform::gma::AdFormat::Rewarded, false);
    EXPECT_EQ(timer.resumed, 0);
    EXPECT_EQ(Ctx().prefs->GetFloat("AdTimer"), 3.0f);
}

TEST_F(AdTimerTest, NoRestartWhenTheTimedInterstitialWasNotRequestedOrTheLevelIsGone) {
    BuildReady();
    AddFirebase("45");
    timer.requested = false;
    ShowAndEnd(platform::gma::AdFormat::Interstitial, false);
    EXPECT_EQ(timer.resumed, 0);
    // Switched back on, so in the second half the dead life token is the only possible reason for
    // no restart.
    timer.requested = true;
    life->alive = false;
    ShowAndEnd(platform::gma::AdFormat::Interstitial, false);
    EXPECT_EQ(timer.resumed, 0);
    // Neither case gets as far as logging the remote value, so the decision not to restart comes
    // first.
    EXPECT_FALSE(log.Contains("ADVAL000_45"));
}

TEST_F(FullScreenTest, PaidEventsAreCountedOnceAsAdImpressionAndAttribution) {
    BuildReady();
    // Revenue is given in millionths of the currency unit: 2500 / 1,000,000 = 0.0025, the figure
    // both reports must carry.
    sim->MutableProfile().ForEachFormat([](FormatProfile& f) {
        f.revenue_micros = 2500;
        f.mediation_adapter = "com.google.ads.mediation.sample.Adapter";
    });
    // Changed for one format only, and after the loop, so a currency fixed in the code would be
    // noticed in the second report.
    sim->MutableProfile().For(platform::gma::ProfileFormat::Rewarded).currency = "EUR";
    manager->LoadInterstitialAd(0, nullptr, nullptr, nullptr);
    manager->LoadRewardedAd(0, nullptr, nullptr, nullptr);
    manager->LoadRewardedInterstitialAd(0, nullptr, nullptr, nullptr);
    ASSERT_TRUE(RunUntil([&] {
        return interstitial->IsAdAvailable(0) && rewarded->IsAdAvailable(0) &&
               rewardedInterstitial->IsAdAvailable(0);
    }));
    const auto showAndClose = [&](const std::function<void()>& show) {
        show();
        ASSERT_TRUE(RunUntil([&] { return sim->HasShownAd(); }));
        // Leaves time for the paid event to pass through while the ad is still open, before the
        // close is added.
        RunFrames(3);
        sim->CloseShownAd();
        RunFrames(3);
    };
    // The order of the shows sets the order of the reports: entry 0 is the interstitial and entry
    // 1 the rewarded ad in both lists.
    showAndClose([&] { manager->DisplayInterstitialAd(0, false, nullptr, nullptr, nullptr, nullptr); });
    showAndClose([&] { manager->DisplayRewardedAd(0, false, nullptr, nullptr, nullptr, nullptr, nullptr); });
    showAndClose([&] {
        manager->DisplayRewardedInterstitialAd(0, false, nullptr, nullptr, nullptr, nullptr, nullptr);
    });

    const auto impressions = Events("ad_impression");
    ASSERT_EQ(impressions.size(), 2u) << "rewarded interstitials report no revenue";
    // The simulated network paid for all three ads, so the two reports above are a choice of the
    // reporting side and not an event that never came.
    EXPECT_EQ(AdRecords("paid").size(), 3u);
    const std::string dump = impressions[0].dump() + impressions[1].dump();
    EXPECT_NE(dump.find("\"Interstitial\""), std::string::npos);
    EXPECT_NE(dump.find("\"Rewarded\""), std::string::npos);
    EXPECT_NE(dump.find("int-A"), std::string::npos);
    EXPECT_NE(dump.find("com.google.ads.mediation.sample.Adapter"), std::string::npos);
    // Parameters are a list of name and value pairs, read here by place: entry 4 holds the revenue
    // and entry 5 the currency. Adding or moving a parameter before them breaks these checks.
    EXPECT_NEAR(impressions[0]["params"][4][1].get<double>(), 0.0025, 1e-9);
    const auto attribution = plat->Attribution().Records();
    ASSERT_EQ(attribution.size(), 2u);
    EXPECT_EQ(attribution[0]["revenue"], 0.0025);
    EXPECT_EQ(attribution[0]["monetization_network"], "OTHER ADMOB");
    // The currency the network reported passes through to both reports.
    EXPECT_EQ(impressions[0]["params"][5][1], "USD");
    EXPECT_EQ(impressions[1]["params"][5][1], "EUR");
    EXPECT_EQ(attribution[0]["currency"], "USD");
    EXPECT_EQ(attribution[1]["currency"], "EUR");
}

TEST_F(FullScreenTest, RewardIsGrantedOnlyWhenEarnedAndReportedAsTheClientGivesIt) {
    BuildReady();
    manager->LoadRewardedAd(0, nullptr, nullptr, nullptr);
    ASSERT_TRUE(RunUntil([&] { return rewarded->IsAdAvailable(0); }));
    Calls calls;
    manager->RewardedAdEvents.OnRewardGranted.AddListener(calls.Note("hub reward"));
    manager->DisplayRewardedAd(0, false, nullptr, calls.Note("close"), nullptr, nullptr,
                               calls.Note("reward"));
    ASSERT_TRUE(RunUntil([&] { return sim->HasShownAd(); }));
    // Earning and closing are separate steps in the simulator, which is what lets the second half
    // close without a reward.
    sim->EarnShownAdReward();
    RunFrames(3);
    sim->CloseShownAd();
    RunFrames(3);
    EXPECT_EQ(calls.order, (std::vector<std::string>{"reward", "hub reward", "close"}));
    // The reward's name and amount are logged as the client reports them, not taken from a setting
    // of the game.
    EXPECT_TRUE(log.Contains("Reward coins Granted : 1"));

    // Closed before the reward: no reward.
    manager->LoadRewardedAd(0, nullptr, nullptr, nullptr);
    ASSERT_TRUE(RunUntil([&] { return rewarded->IsAdAvailable(0); }));
    // The hub listener is still attached, so after this clear a wrongly granted reward would show
    // up as "hub reward" even if the caller's callback stayed silent.
    calls.order.clear();
    manager->DisplayRewardedAd(0, false, nullptr, calls.Note("close"), nullptr, nullptr,
                               calls.Note("reward"));
    ASSERT_TRUE(RunUntil([&] { return sim->HasShownAd(); }));
    sim->CloseShownAd();
    RunFrames(3);
    EXPECT_EQ(calls.order, (std::vector<std::string>{"close"}));
}

struct RewardFaultCase {
    // Becomes the last part of the test's name, so it must be unique and made of letters, digits
    // or underscores.
    const char* name;
    // Two independent faults of the network: the reward is reported a second time, or it is held
    // back until the ad has closed.
    bool twice, afterClose;
    // What the caller must see; reward appears once here even when the network reports it twice.
    std::vector<std::string> order;
};

class RewardFaultTest : public AdMobTest, public ::testing::WithParamInterface<RewardFaultCase> {};

TEST_P(RewardFaultTest, EachShowPaysItsRewardOnce) {
    const RewardFaultCase c = GetParam();
    BuildReady();
    // The faults are set for both formats before either ad is loaded, so both ads meet the same
    // conditions.
    for (auto format :
         {platform::gma::ProfileFormat::Rewarded, platform::gma::ProfileFormat::RewardedInterstitial}) {
        sim->MutableProfile().For(format).reward_twice = c.twice;
        sim->MutableProfile().For(format).reward_after_close = c.afterClose;
    }
    manager->LoadRewardedAd(0, nullptr, nullptr, nullptr);
    manager->LoadRewardedInterstitialAd(0, nullptr, nullptr, nullptr);
    ASSERT_TRUE(
        RunUntil([&] { return rewarded->IsAdAvailable(0) && rewardedInterstitial->IsAdAvailable(0); }));
    for (int format = 0; format < 2; ++format) {
        Calls calls;
        if (format == 0) {
            manager->DisplayRewardedAd(0, false, nullptr, calls.Note("close"), nullptr, nullptr,
                                       calls.Note("reward"));
        } else {
            manager->DisplayRewardedInterstitialAd(0, false, nullptr, calls.Note("close"), nullptr, nullptr,
                                                   calls.Note("reward"));
        }
        ASSERT_TRUE(RunUntil([&] { return sim->HasShownAd(); }));
        // With afterClose set, this only makes the reward due; it reaches the game after the close
        // below.
        sim->EarnShownAdReward();
        RunFrames(3);
        sim->CloseShownAd();
        // Long enough for a late reward, and for a second copy of it, to arrive before the order
        // is compared.
        RunFrames(4);
        EXPECT_EQ(calls.order, c.order) << "format " << format;
    }
}

// In the last case the network sends close, reward, reward and the caller must get close, reward.
// A guard cleared at the close would let the second copy through, and one that refused rewards
// after the close would lose the first.
INSTANTIATE_TEST_SUITE_P(
    NetworkFaults, RewardFaultTest,
    ::testing::Values(RewardFaultCase{"RewardReportedTwice", true, false, {"reward", "close"}},
                      RewardFaultCase{"RewardAfterTheClose", false, true, {"close", "reward"}},
                      RewardFaultCase{"TwiceAfterTheClose", true, true, {"close", "reward"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FullScreenTest, InstantInterstitialLoadsThenShowsAFrameAfterTheSuccess) {
    BuildReady();
    Calls calls;
    // These two manager events frame the whole request: loading comes before the request and
    // finished after the close.
    manager->_onInstantAdLoading.AddListener(calls.Note("loading"));
    manager->_onInstantAdFinished.AddListener(calls.Note("finished"));
    manager->InstantInterstitialAd(2, calls.Note("requested"), calls.Note("loaded"), calls.Note("failed"),
                                   calls.Note("open"), calls.Note("close"), nullptr, calls.Note("fail"));
    EXPECT_TRUE(log.Contains("Loading Instant Interstitial Ad at Index : 2 with ID : int-C"));
    // The show follows the load success in a later frame, so the test waits for the ad instead of
    // expecting it inside the loaded callback.
    ASSERT_TRUE(RunUntil([&] { return sim->HasShownAd(); }));
    EXPECT_TRUE(log.Contains("Showing Instant Interstitial ad at index : 2 with ID : int-C"));
    sim->CloseShownAd();
    RunFrames(3);
    EXPECT_EQ(calls.order,
              (std::vector<std::string>{"loading", "requested", "loaded", "open", "close", "finished"}));
    // Unit 2 was loaded and shown, yet both indexes are still 0, so the normal rotation carries on
    // as if the instant request had not happened.
    EXPECT_EQ(interstitial->_lastAdIndex, 0) << "an instant request leaves the last used unit alone";
    EXPECT_EQ(interstitial->_adIDIndex, 0);
}

TEST_F(FullScreenTest, FailedInstantRewardedLoadIsNotRetriedAndReportsNotAvailable) {
    BuildReady();
    sim->ForceNextLoadFail();
    Calls calls;
    manager->_onInstantAdFinished.AddListener(calls.Note("finished"));
    // On a failed load this event comes after finished, so a listener can first take down a
    // loading notice and then tell the player.
    manager->_onAdNotAvailable.AddListener(calls.Note("notAvailable"));
    manager->InstantRewardedAd(1, nullptr, nullptr, calls.Note("failed"), nullptr, nullptr, nullptr, nullptr,
                               nullptr);
    ASSERT_TRUE(RunUntil([&] { return calls.Count("failed") == 1; }));
    // Longer than the 2 s first delay, so a retry would have raised the request count to 2.
    RunFor(5);
    EXPECT_EQ(calls.order, (std::vector<std::string>{"failed", "finished", "notAvailable"}));
    EXPECT_EQ(Requests("rw-B"), 1);
}

TEST_F(FullScreenTest, DestroyReleasesEveryUnitAndStopsRetries) {
    BuildReady();
    FailEveryLoad();
    manager->LoadInterstitialAd(1, nullptr, nullptr, nullptr);
    // Makes sure the first attempt has been made, so that there is a retry for the destroy to
    // stop.
    ASSERT_TRUE(RunUntil([&] { return interstitial->_interstitialAdUnits[1]._adRequestsSent == 1; }));
    interstitial->DestroyInterstitialAd(-1, true);
    RunFor(5);
    EXPECT_EQ(Requests("int-B"), 1);
    // The destroy also clears the failure count, so an old back-off does not carry over to the
    // unit's next load.
    EXPECT_EQ(interstitial->_interstitialAdUnits[1]._adRequestsSent, 0);
}

}  // namespace
}  // namespace admobtest

namespace admobtest {
namespace {

TEST_F(FullScreenTest, IndexesOutsideTheListAndListsWithNoRotationAreDroppedSafely) {
    BuildReady([&] {
        // Two ways to have nothing to choose: a list whose units are all excluded, and below it an
        // empty list. An automatic choice has to give up in both and not search for ever or divide
        // by a zero length.
        rewarded->_rewardedAdUnits = UnitsOf<RewardedAdUnit>({"A*", "B*"});
        rewardedInterstitial->_rewardedInterstitialAdUnits.clear();
    });
    Calls calls;
    manager->LoadInterstitialAd(7, calls.Note("requested"), nullptr, calls.Note("failed"));
    manager->LoadRewardedAd(-1, calls.Note("requested"), nullptr, calls.Note("failed"));
    manager->LoadRewardedInterstitialAd(-1, calls.Note("requested"), nullptr, calls.Note("failed"));
    manager->LoadAppOpenAd(9, true, calls.Note("requested"), nullptr, nullptr, nullptr, nullptr, nullptr,
                           nullptr);
    manager->DisplayBannerAd(5, calls.Note("requested"), nullptr, nullptr, nullptr);
    // Only -1 has a special meaning; any other negative index is simply out of range.
    manager->DisplayInterstitialAd(-5, true, calls.Note("open"), nullptr, nullptr, nullptr);
    // For an instant request -1 does not stand for an automatic choice either, so it is dropped
    // like an index beyond the end.
    manager->InstantInterstitialAd(-1, calls.Note("requested"), nullptr, nullptr, nullptr, nullptr, nullptr,
                                   nullptr);
    manager->ToggleBannerAd(8, true);
    manager->DestroyBannerAd(8, true);
    interstitial->DestroyInterstitialAd(8, true);
    EXPECT_FALSE(manager->IsInterstitialAvailable(7));
    EXPECT_FALSE(manager->IsBannerAvailable(8));
    EXPECT_FALSE(manager->IsRewardedInterstitialAvailable(-1));
    // Gives queued requests and a first 2 s retry time to surface before the counts are checked.
    RunFor(3);
    EXPECT_EQ(Requests(), 0);
    // The failed callbacks stay silent too: a dropped call is reported in the log only.
    EXPECT_TRUE(calls.order.empty());
    EXPECT_TRUE(log.Contains("Loading Interstitial Ad at Index : no ad unit at index 7"));
}

}  // namespace
}  // namespace admobtest
