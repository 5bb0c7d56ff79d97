// The ads-client simulation behaves like a network: latency, fill, show failures, rewards,
// paid events with the profile's revenue, the known faults, consent off the main thread, and
// one "ad" trace record per step.

#include "platform/gma/GmaSimulation.h"

#include "engine/core/Context.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <thread>

using namespace platform::gma;

namespace {

// Plays ads through the simulated client on a real engine whose simulated time the tests advance.
// A typical test edits the profile, loads an ad with LoadAndWait, attaches counters with Watch,
// shows the ad and then runs frames before checking. Results and events arrive in later frames, so
// nothing can be checked straight after a call that triggers them. The ad steps also land in the
// engine trace, which some tests read back. Consent callbacks are the exception to main-thread
// delivery and have tests of their own.
class GmaSimulationTest : public ::testing::Test {
protected:
    engine::Engine engine;
    GmaSimulation sim{engine.Ctx()};

    // Ad events are sent to the main thread, so the handlers can write to plain locals of the
    // test.
    void SetUp() override { sim.SetRaiseAdEventsOnMainThread(true); }

    // Loads one full-screen ad and runs until its result arrives.
    struct Loaded {
        std::shared_ptr<FullScreenAd> ad;
        std::optional<AdError> error;
        // Tells a load that has not answered from one that failed, since a forced failure can
        // leave both ad and error empty.
        bool done = false;
        double at = 0;
    };
    // Starts a load and runs the engine until the callback has filled in the result. The wait is
    // limited to 10 simulated seconds, and a load that takes longer comes back with done still
    // false, so tests with long latencies should check it.
    Loaded LoadAndWait(AdFormat format, const std::string& unit = "unit-1") {
        Loaded result;
        auto cb = [&](std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error) {
            // The whole struct is replaced at once, so done and the arrival time belong to the
            // same answer as the ad and the error.
            result = Loaded{std::move(ad), std::move(error), true, engine.Ctx().time->RealtimeExact()};
        };
        switch (format) {
            case AdFormat::Rewarded:
                sim.LoadRewardedAd(unit, {}, cb);
                break;
            case AdFormat::RewardedInterstitial:
                sim.LoadRewardedInterstitialAd(unit, {}, cb);
                break;
            case AdFormat::AppOpen:
                sim.LoadAppOpenAd(unit, {}, cb);
                break;
            // Interstitial, like a format without a case of its own, ends up here.
            default:
                sim.LoadInterstitialAd(unit, {}, cb);
                break;
        }
        engine.RunUntil([&] { return result.done; }, 10);
        return result;
    }

    // Records the events of a shown ad.
    struct Events {
        int opened = 0, closed = 0, failed = 0, impressions = 0, rewards = 0;
        std::vector<AdValue> paid;
        // Holds opened, closed, failed and, where a test adds it, reward, in order of arrival.
        // Impressions and paid events are left out, so exact comparisons of the order need not
        // mention them.
        std::vector<std::string> order;
    };
    // Has to be called before Show, or early events are missed. The handlers keep a reference to
    // events, so it has to live as long as the ad can still raise any.
    void Watch(FullScreenAd& ad, Events& events) {
        ad.OnAdFullScreenContentOpened.Add([&] {
            ++events.opened;
            events.order.push_back("opened");
        });
        ad.OnAdFullScreenContentClosed.Add([&] {
            ++events.closed;
            events.order.push_back("closed");
        });
        ad.OnAdFullScreenContentFailed.Add([&](const AdError&) {
            ++events.failed;
            events.order.push_back("failed");
        });
        ad.OnAdImpressionRecorded.Add([&] { ++events.impressions; });
        ad.OnAdPaid.Add([&](const AdValue& v) { events.paid.push_back(v); });
    }

    std::vector<std::string> Actions() {
        std::vector<std::string> out;
        for (const auto& r : engine.Ctx().trace->Records("ad")) out.push_back(r["action"].get<std::string>());
        return out;
    }
};

TEST_F(GmaSimulationTest, LoadWithFillZeroFailsAfterItsLatencyWithAnError) {
    // A fill of 0 makes the failure certain, so the test does not depend on the random draw.
    sim.MutableProfile().ForEachFormat([](FormatProfile& f) {
        f.fill = 0;
        f.load_latency_s = 2.0;
    });
    const Loaded result = LoadAndWait(AdFormat::Interstitial);
    ASSERT_TRUE(result.done);
    EXPECT_EQ(result.ad, nullptr);
    ASSERT_TRUE(result.error.has_value());
    EXPECT_FALSE(result.error->Message.empty());
    EXPECT_GE(result.at, 2.0);
    // The extra 0.2 leaves room for the frames it takes to deliver the result after the latency
    // has passed.
    EXPECT_LT(result.at, 2.2);
}

TEST_F(GmaSimulationTest, LoadWithFillOneGivesAShowableAdWithResponseInfo) {
    sim.MutableProfile().ForEachFormat([](FormatProfile& f) { f.mediation_adapter = "com.example.Adapter"; });
    const Loaded result = LoadAndWait(AdFormat::Rewarded, "rw-1");
    ASSERT_NE(result.ad, nullptr);
    EXPECT_TRUE(result.ad->CanShowAd());
    EXPECT_EQ(result.ad->GetAdUnitID(), "rw-1");
    EXPECT_EQ(result.ad->GetResponseInfo().GetMediationAdapterClassName(), "com.example.Adapter");
    result.ad->Destroy();
    EXPECT_FALSE(result.ad->CanShowAd());
}

TEST_F(GmaSimulationTest, ForcedOutcomesOverrideTheProfileOnePerLoad) {
    // Forced outcomes queue up and each load takes the oldest one. The argument says whether the
    // failure carries an error object, so the first load gets none and the second gets one.
    sim.ForceNextLoadFail(false);
    sim.ForceNextLoadFail(true);
    const Loaded first = LoadAndWait(AdFormat::Interstitial);
    EXPECT_EQ(first.ad, nullptr);
    EXPECT_FALSE(first.error.has_value()) << "a forced failure may come without an error object";
    const Loaded second = LoadAndWait(AdFormat::Interstitial);
    EXPECT_EQ(second.ad, nullptr);
    EXPECT_TRUE(second.error.has_value());
    sim.MutableProfile().ForEachFormat([](FormatProfile& f) { f.fill = 0; });
    // With fill at 0 this load would fail, so an ad here proves that the forced outcome beats the
    // profile.
    sim.ForceNextLoadSucceed();
    EXPECT_NE(LoadAndWait(AdFormat::Interstitial).ad, nullptr);
}

TEST_F(GmaSimulationTest, AShowThatFailsGivesFailedToShowAndNoClose) {
    sim.MutableProfile().ForEachFormat([](FormatProfile& f) {
        f.show_fail = 1.0;
        // Set so that a wrongly scheduled close would come after 1 second, well inside the 3
        // seconds that are run below.
        f.auto_close_s = 1.0;
    });
    auto ad = LoadAndWait(AdFormat::Interstitial).ad;
    ASSERT_NE(ad, nullptr);
    Events events;
    Watch(*ad, events);
    ad->Show();
    engine.RunFor(3);
    EXPECT_EQ(events.failed, 1);
    EXPECT_EQ(events.opened, 0);
    EXPECT_EQ(events.closed, 0);
    EXPECT_TRUE(events.paid.empty());
    // A failed show uses up the ad, so another try needs a new load.
    EXPECT_FALSE(ad->CanShowAd());
}

TEST_F(GmaSimulationTest, AShownAdStaysUpUntilClosedAndPaysTheProfileRevenue) {
    sim.MutableProfile().ForEachFormat([](FormatProfile& f) {
        f.revenue_micros = 2500;
        f.currency = "EUR";
    });
    auto ad = LoadAndWait(AdFormat::Interstitial, "int-7").ad;
    Events events;
    Watch(*ad, events);
    ad->Show();
    // Long enough to show that the ad does not close by itself and that staying up does not pay
    // again: there is still one impression and one paid event.
    engine.RunFor(30);
    EXPECT_EQ(events.opened, 1);
    EXPECT_EQ(events.impressions, 1);
    EXPECT_EQ(events.closed, 0) << "without auto_close_s the ad stays up";
    ASSERT_TRUE(sim.HasShownAd());
    EXPECT_EQ(sim.ShownAdUnit(), "int-7");
    ASSERT_EQ(events.paid.size(), 1u);
    EXPECT_EQ(events.paid[0].Value, 2500);
    EXPECT_EQ(events.paid[0].CurrencyCode, "EUR");

    EXPECT_TRUE(sim.CloseShownAd());
    // CloseShownAd returns at once, but the closed event needs frames to reach its handler.
    engine.RunFrames(2);
    EXPECT_EQ(events.closed, 1);
    EXPECT_FALSE(sim.HasShownAd());
    // With nothing on screen the call reports false, so callers can tell whether they closed
    // anything.
    EXPECT_FALSE(sim.CloseShownAd());

    const auto paid = engine.Ctx().trace->Records("ad");
    // The trace mixes the steps of the ad's whole life, so the paid one has to be searched for by
    // its action.
    auto it = std::find_if(paid.begin(), paid.end(), [](const auto& r) { return r["action"] == "paid"; });
    ASSERT_NE(it, paid.end());
    EXPECT_EQ((*it)["network"], "admob");
    EXPECT_EQ((*it)["format"], "interstitial");
    EXPECT_EQ((*it)["unit"], "int-7");
    EXPECT_EQ((*it)["value_micros"], 2500);
}

TEST_F(GmaSimulationTest, AutoCloseClosesAfterItsTime) {
    sim.MutableProfile().For(ProfileFormat::Interstitial).auto_close_s = 4.0;
    auto ad = LoadAndWait(AdFormat::Interstitial).ad;
    Events events;
    Watch(*ad, events);
    ad->Show();
    // 3.5 seconds is short of the 4.0 limit and the further 1.0 makes 4.5, which leaves half a
    // second on either side for frame steps.
    engine.RunFor(3.5);
    EXPECT_EQ(events.closed, 0);
    engine.RunFor(1.0);
    EXPECT_EQ(events.closed, 1);
}

TEST_F(GmaSimulationTest, HeldAdIgnoresAutoClose) {
    sim.MutableProfile().For(ProfileFormat::Interstitial).auto_close_s = 1.0;
    // The hold is set before the ad is shown, and five seconds then pass with a limit of one.
    sim.HoldShownAd(true);
    auto ad = LoadAndWait(AdFormat::Interstitial).ad;
    Events events;
    Watch(*ad, events);
    ad->Show();
    engine.RunFor(5);
    EXPECT_EQ(events.closed, 0);
    EXPECT_TRUE(sim.HasShownAd());
}

// One mix of profile knobs and user behaviour. The first three flags are profile settings, while
// earn says whether the user stays long enough for the reward.
struct RewardCase {
    const char* name;
    bool rewardKnob, twice, afterClose, earn;
    int expectedRewards;
    // Says whether the reward is the last event. It is checked only when a reward is expected.
    bool rewardAfterCloseEvent;
};

// GmaSimulationTest is a plain fixture, so the parameter support has to be added through
// WithParamInterface.
class RewardTest : public GmaSimulationTest, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(RewardTest, RewardFollowsTheProfileAndTheUser) {
    const RewardCase c = GetParam();
    // A reference into the live profile, changed before the load and the show that depend on it.
    FormatProfile& p = sim.MutableProfile().For(ProfileFormat::Rewarded);
    p.reward = c.rewardKnob;
    p.reward_twice = c.twice;
    p.reward_after_close = c.afterClose;
    auto ad = LoadAndWait(AdFormat::Rewarded).ad;
    Events events;
    Watch(*ad, events);
    ad->Show([&](const Reward& r) {
        ++events.rewards;
        events.order.push_back("reward");
        EXPECT_GT(r.Amount, 0);
    });
    // The ad needs a few frames to open before the user can earn or close anything.
    engine.RunFrames(3);
    if (c.earn) sim.EarnShownAdReward();
    // Gives an ordinary reward time to arrive before the close. Otherwise its place in the order
    // would say nothing about the after-close fault.
    engine.RunFrames(2);
    sim.CloseShownAd();
    engine.RunFrames(3);
    EXPECT_EQ(events.rewards, c.expectedRewards);
    EXPECT_EQ(events.closed, 1);
    if (c.expectedRewards > 0) {
        // The normal order is opened, reward, closed. With the fault it is opened, closed, reward,
        // so looking at the last entry tells them apart.
        const bool rewardAfterClose = events.order.back() == "reward";
        EXPECT_EQ(rewardAfterClose, c.rewardAfterCloseEvent);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, RewardTest,
    ::testing::Values(RewardCase{"ClosedBeforeItsRewardGivesNoReward", true, false, false, false, 0, false},
                      RewardCase{"EarnedGivesOneRewardBeforeTheClose", true, false, false, true, 1, false},
                      RewardCase{"RewardKnobOffGivesNone", false, false, false, true, 0, false},
                      RewardCase{"RewardTwiceFault", true, true, false, true, 2, false},
                      RewardCase{"RewardAfterCloseFault", true, false, true, true, 1, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GmaSimulationTest, NoPaidEventFault) {
    sim.MutableProfile().ForEachFormat([](FormatProfile& f) { f.no_paid_event = true; });
    auto ad = LoadAndWait(AdFormat::AppOpen).ad;
    Events events;
    Watch(*ad, events);
    ad->Show();
    engine.RunFrames(5);
    // The impression still counts, which shows that the ad really appeared and that only the
    // payment is missing.
    EXPECT_EQ(events.impressions, 1);
    EXPECT_TRUE(events.paid.empty());
}

TEST_F(GmaSimulationTest, FailShownAdGivesFailureWithoutClose) {
    auto ad = LoadAndWait(AdFormat::Interstitial).ad;
    Events events;
    Watch(*ad, events);
    ad->Show();
    engine.RunFrames(3);
    EXPECT_TRUE(sim.FailShownAd());
    engine.RunFrames(3);
    // The exact list also proves that no closed event follows the failure, so code that waits for
    // a close after opening has to handle this path.
    EXPECT_EQ(events.order, (std::vector<std::string>{"opened", "failed"}));
}

TEST_F(GmaSimulationTest, EventsWaitForTheNextFrameOnTheMainThread) {
    sim.MutableProfile().ForEachFormat([](FormatProfile& f) { f.load_latency_s = 0; });
    bool loaded = false;
    sim.LoadInterstitialAd("u", {},
                           [&](std::shared_ptr<FullScreenAd>, std::optional<AdError>) { loaded = true; });
    // Even with zero latency the callback does not run inside the load call.
    EXPECT_FALSE(loaded);
    engine.Tick();  // the load completes in this frame's routines and is queued
    engine.Tick();
    engine.Tick();
    EXPECT_TRUE(loaded);
}

TEST_F(GmaSimulationTest, BannerLoadsAtItsPositionAndCountsAnImpressionOnlyWhileVisible) {
    // The banner call below names no format. The medium rectangle size selects this one, as the
    // 777 paid later and the mrec trace record show.
    sim.MutableProfile().For(ProfileFormat::Mrec).revenue_micros = 777;
    auto view = sim.CreateBannerView("mrec-1", AdSize::MediumRectangle(), AdPosition::Center);
    int loaded = 0;
    std::vector<AdValue> paid;
    view->OnBannerAdLoaded.Add([&] {
        ++loaded;
        // Hidden as soon as it has loaded, before an impression is counted, so the three seconds
        // that follow pass with the banner out of sight.
        view->Hide();
    });
    view->OnAdPaid.Add([&](const AdValue& v) { paid.push_back(v); });
    AdRequest request;
    request.Extras["collapsible"] = "bottom";
    view->LoadAd(request);
    engine.RunFor(3);
    EXPECT_EQ(loaded, 1);
    EXPECT_FALSE(view->IsVisible());
    EXPECT_TRUE(paid.empty()) << "a hidden banner makes no impression";
    view->Show();
    engine.RunFor(2);
    // Showing the banner makes the delayed impression happen, and it pays once.
    ASSERT_EQ(paid.size(), 1u);
    EXPECT_EQ(paid[0].Value, 777);
    EXPECT_EQ(view->GetAdSize().Width, 300);
    EXPECT_EQ(view->GetPosition(), AdPosition::Center);
    // Extras set on the request have to reach the client unchanged, since the simulation offers no
    // other view of them here.
    EXPECT_EQ(sim.LastRequest().Extras.at("collapsible"), "bottom");
    const auto records = engine.Ctx().trace->Records("ad");
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.front()["format"], "mrec");
    // The first record is the request, so tracing begins when the load is asked for and not when
    // it succeeds.
    EXPECT_EQ(records.front()["action"], "request");
}

TEST_F(GmaSimulationTest, AdaptiveSizeSpansTheScreenWidth) {
    sim.SetScreenWidth(412);
    const AdSize size = sim.GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(sim.ScreenWidth());
    EXPECT_EQ(size.Width, 412);
    // The height is held to a range, not an exact value, so the sizing formula can change within
    // 50 to 90.
    EXPECT_GE(size.Height, 50);
    EXPECT_LE(size.Height, 90);
}

TEST_F(GmaSimulationTest, InitializationReportsTheProfileAdapters) {
    sim.MutableProfile().adapters = {{"A", AdapterState::Ready}, {"B", AdapterState::NotReady}};
    InitializationStatus status;
    bool done = false;
    sim.Initialize([&](const InitializationStatus& s) {
        status = s;
        done = true;
    });
    // Initialize answers through a callback in a later frame, so the engine has to run before the
    // status is read.
    engine.RunUntil([&] { return done; }, 5);
    ASSERT_TRUE(done);
    EXPECT_EQ(status.at("A").InitializationState, AdapterState::Ready);
    EXPECT_EQ(status.at("B").InitializationState, AdapterState::NotReady);
    EXPECT_TRUE(sim.IsInitialized());
}

TEST_F(GmaSimulationTest, ConsentCallbacksArriveOffTheMainThread) {
    // Status 2 is Required, as checked below. A form is available and dismisses itself after 2.0
    // seconds.
    sim.MutableProfile().consent = ConsentProfile{2, true, false, false, 2.0};
    const auto mainThread = std::this_thread::get_id();
    std::vector<std::thread::id> threads;
    bool dismissed = false;
    std::shared_ptr<ConsentForm> form;
    // Each step starts from the callback of the one before it, as update, load and then show, so
    // the calls into the simulation are themselves made off the main thread.
    sim.Update(ConsentRequestParameters{}, [&](std::optional<FormError> error) {
        threads.push_back(std::this_thread::get_id());
        EXPECT_FALSE(error);
        sim.LoadForm([&](std::shared_ptr<ConsentForm> f, std::optional<FormError> e) {
            threads.push_back(std::this_thread::get_id());
            EXPECT_FALSE(e);
            // Copied to the outer variable so that the form outlives this callback while it is on
            // screen.
            form = f;
            form->Show([&](std::optional<FormError>) {
                threads.push_back(std::this_thread::get_id());
                dismissed = true;
            });
        });
    });
    // One second covers the update and the load but not the 2.0 seconds that the form stays up, so
    // it is still showing. The next two seconds take it past its dismissal.
    engine.RunFor(1);
    EXPECT_EQ(sim.GetConsentStatus(), ConsentStatus::Required);
    EXPECT_TRUE(sim.ConsentFormShowing());
    EXPECT_FALSE(dismissed);
    engine.RunFor(2);
    EXPECT_TRUE(dismissed);
    EXPECT_EQ(sim.GetConsentStatus(), ConsentStatus::Obtained);
    // One entry each for update, load and dismissal. The count matters because the loop below
    // would pass on an empty list.
    ASSERT_EQ(threads.size(), 3u);
    // SetUp asked for ad events on the main thread, and consent callbacks do not follow that
    // setting.
    for (auto id : threads) EXPECT_NE(id, mainThread);
}

TEST_F(GmaSimulationTest, ConsentErrorsFollowTheProfile) {
    sim.MutableProfile().consent.update_error = true;
    std::optional<FormError> updateError;
    bool done = false;
    sim.Update({}, [&](std::optional<FormError> e) {
        updateError = e;
        done = true;
    });
    engine.RunUntil([&] { return done; }, 2);
    EXPECT_TRUE(updateError.has_value());

    // The whole consent profile is replaced, so the update error set above is gone and it is now
    // the form that fails.
    sim.MutableProfile().consent = ConsentProfile{2, true, false, true, 1};
    std::optional<FormError> formError;
    std::shared_ptr<ConsentForm> form;
    // Left true, it would end the next RunUntil before the form callback had run.
    done = false;
    sim.LoadForm([&](std::shared_ptr<ConsentForm> f, std::optional<FormError> e) {
        form = f;
        formError = e;
        done = true;
    });
    engine.RunUntil([&] { return done; }, 2);
    // The form and the error exclude each other: a failed load gives no form.
    EXPECT_EQ(form, nullptr);
    EXPECT_TRUE(formError.has_value());
}

// A plain test, because each run needs a fresh engine and its own seed, which the fixture does not
// offer.
TEST(GmaSimulationDeterminism, SameSeedSameTrace) {
    auto run = [](std::uint64_t seed) {
        engine::Engine engine;
        GmaSimulation sim(engine.Ctx(), {}, seed);
        sim.SetRaiseAdEventsOnMainThread(true);
        // At 0.5 both the fill and the show failure depend on random draws. Over 20 rounds that
        // gives two seeds ample chance to differ.
        sim.MutableProfile().ForEachFormat([](FormatProfile& f) {
            f.fill = 0.5;
            f.show_fail = 0.5;
            f.auto_close_s = 0.5;
        });
        std::vector<std::shared_ptr<FullScreenAd>> ads;
        for (int i = 0; i < 20; ++i) {
            sim.LoadInterstitialAd("u" + std::to_string(i), {}, [&](std::shared_ptr<FullScreenAd> ad, auto) {
                if (ad) ads.push_back(ad);
            });
            // Just past the default load latency of 0.5 seconds, so the answer is in before the
            // ads are shown.
            engine.RunFor(0.6);
            for (auto& ad : ads)
                if (ad->CanShowAd()) ad->Show();
            // Longer than the 0.5 second auto-close, so the screen is free again before the next
            // round.
            engine.RunFor(1.0);
        }
        std::string out;
        // The records are joined as text, so a difference in any field, time or order makes the
        // runs unequal.
        for (const auto& r : engine.Ctx().trace->Records("ad")) out += r.dump() + "\n";
        return out;
    };
    EXPECT_EQ(run(7), run(7));
    // Without this check, a simulation that ignored its seed would pass.
    EXPECT_NE(run(7), run(8));
}

}  // namespace
