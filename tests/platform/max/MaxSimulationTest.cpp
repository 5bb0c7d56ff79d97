/*
 * Drives a simulated ad network frame by frame and checks which notifications reach the client, in
 * what order, and how profile knobs change them. A fixture test first calls Make, which builds a
 * simulation on the shared engine and attaches listeners that turn notifications into text lines
 * in events. Calls on sim then start loads and shows, and running the engine delivers their
 * results. Comparing events as a whole list checks order and absence as well as presence. The last
 * two tests parse profiles alone, without an engine.
 */
#include "platform/max/MaxSimulation.h"

#include "engine/core/Engine.h"
#include "engine/core/Trace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform::max;

namespace {

MaxProfile ProfileFrom(const nlohmann::json& json) {
    std::vector<std::string> errors;
    MaxProfile profile = MaxProfile::FromJson(json, "networks.max", errors);
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());
    return profile;
}

// Records every notification of the client as a line, in delivery order.
class MaxSimulationTest : public ::testing::Test {
protected:
    // Replaces the simulation, so listeners, loaded ads and the random sequence start afresh. The
    // engine, events and paid carry over, so a test that calls this more than once must clear
    // events before comparing it.
    void Make(const nlohmann::json& profile, std::uint64_t seed = 1) {
        sim = std::make_unique<MaxSimulation>(engine.Ctx(), ProfileFrom(profile), seed);
        Listen(sim->Interstitial, "inter");
        Listen(sim->Rewarded, "rewarded");
        Listen(sim->AppOpen, "appopen");
        Listen(sim->Banner, "banner");
        Listen(sim->MRec, "mrec");
    }
    // Lines read as label, event and unit id, with the error code name after failures, as in
    // "inter load_failed i NoFill". The label is captured by value because the parameter is gone
    // when the events arrive.
    void Listen(FullScreenNotifications& n, std::string f) {
        n.OnAdLoadedEvent.Add([this, f](std::string id, AdInfo) { events.push_back(f + " loaded " + id); });
        n.OnAdLoadFailedEvent.Add([this, f](std::string id, ErrorInfo e) {
            events.push_back(f + " load_failed " + id + " " + ErrorCodeName(e.Code));
        });
        n.OnAdDisplayedEvent.Add(
            [this, f](std::string id, AdInfo) { events.push_back(f + " displayed " + id); });
        n.OnAdDisplayFailedEvent.Add([this, f](std::string id, ErrorInfo e, AdInfo) {
            events.push_back(f + " display_failed " + id + " " + ErrorCodeName(e.Code));
        });
        n.OnAdHiddenEvent.Add([this, f](std::string id, AdInfo) { events.push_back(f + " hidden " + id); });
        n.OnAdRevenuePaidEvent.Add([this, f](std::string id, AdInfo info) {
            events.push_back(f + " paid " + id);
            paid.push_back(info);
        });
        n.OnAdReceivedRewardEvent.Add(
            [this, f](std::string id, Reward, AdInfo) { events.push_back(f + " reward " + id); });
    }
    // Ad views are heard for loads, failed loads and revenue alone, so showing or destroying a
    // banner leaves no line of its own.
    void Listen(AdViewNotifications& n, std::string f) {
        n.OnAdLoadedEvent.Add([this, f](std::string id, AdInfo) { events.push_back(f + " loaded " + id); });
        n.OnAdLoadFailedEvent.Add([this, f](std::string id, ErrorInfo e) {
            events.push_back(f + " load_failed " + id + " " + ErrorCodeName(e.Code));
        });
        n.OnAdRevenuePaidEvent.Add([this, f](std::string id, AdInfo info) {
            events.push_back(f + " paid " + id);
            paid.push_back(info);
        });
    }
    // Loads and shows a rewarded ad; returns with it on screen.
    void ShowLoadedRewarded() {
        sim->LoadRewardedAd("r");
        // Has to outlast the profile's load latency, or the show below finds no ad ready.
        engine.RunFor(1.0);
        sim->ShowRewardedAd("r");
        engine.RunFrames(3);
        events.clear();
    }

    // Declared before sim, which is built from its context; members are destroyed in reverse
    // order, so the engine outlives the simulation.
    engine::Engine engine;
    std::unique_ptr<MaxSimulation> sim;
    std::vector<std::string> events;
    std::vector<AdInfo> paid;
};

TEST_F(MaxSimulationTest, LoadWithoutFillFailsAfterItsLatencyWithNoFill) {
    Make({{"fill", 0.0}, {"load_latency_s", 1.0}});
    sim->LoadInterstitial("i");
    engine.RunFor(0.9);
    EXPECT_TRUE(events.empty());
    engine.RunFor(0.2);
    EXPECT_EQ(events, std::vector<std::string>{"inter load_failed i NoFill"});
    EXPECT_FALSE(sim->IsInterstitialReady("i"));
}

// Even without latency the result waits for a later frame, so a caller can finish its own
// bookkeeping before a listener runs.
TEST_F(MaxSimulationTest, NotificationsNeverArriveInsideTheCall) {
    Make({{"load_latency_s", 0.0}});
    sim->LoadInterstitial("i");
    EXPECT_TRUE(events.empty());
    engine.RunFrames(3);
    EXPECT_EQ(events, std::vector<std::string>{"inter loaded i"});
    EXPECT_TRUE(sim->IsInterstitialReady("i"));
}

TEST_F(MaxSimulationTest, ShownAdIsDisplayedPaidAndStaysUpUntilClosed) {
    Make({{"revenue", 0.0425}, {"network_name", "Mintegral"}});
    sim->LoadInterstitial("i");
    engine.RunFor(1.0);
    sim->ShowInterstitial("i");
    engine.RunFor(30.0);
    EXPECT_EQ(events, (std::vector<std::string>{"inter loaded i", "inter displayed i", "inter paid i"}));
    ASSERT_EQ(paid.size(), 1u);
    EXPECT_DOUBLE_EQ(paid[0].Revenue, 0.0425);
    EXPECT_EQ(paid[0].NetworkName, "Mintegral");
    EXPECT_EQ(paid[0].AdFormat, "INTER");
    EXPECT_EQ(paid[0].AdUnitIdentifier, "i");
    EXPECT_TRUE(sim->HasAdOnScreen());
    EXPECT_FALSE(sim->IsInterstitialReady("i"));  // an ad shows once

    EXPECT_TRUE(sim->CloseAd());
    engine.RunFrames(3);
    EXPECT_EQ(events.back(), "inter hidden i");
    EXPECT_FALSE(sim->HasAdOnScreen());
}

// A failed show ends in one display_failed line, whose code tells a forced failure from a missing
// ad. Nothing came up, so CloseAd has nothing to close and returns false.
TEST_F(MaxSimulationTest, FailedShowGivesDisplayFailedAndNoHidden) {
    struct Case {
        const char* name;
        nlohmann::json profile;
        bool load;
        const char* expected;
    };
    const Case cases[] = {
        {"show_fail knob", {{"show_fail", 1.0}}, true, "inter display_failed i AdDisplayFailed"},
        {"nothing loaded", nlohmann::json::object(), false, "inter display_failed i FullscreenAdNotReady"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        Make(c.profile);
        if (c.load) sim->LoadInterstitial("i");
        engine.RunFor(1.0);
        events.clear();
        sim->ShowInterstitial("i");
        engine.RunFor(5.0);
        EXPECT_EQ(events, std::vector<std::string>{c.expected});
        EXPECT_FALSE(sim->HasAdOnScreen());
        EXPECT_FALSE(sim->CloseAd());
    }
}

// The client has already been told displayed, a line that ShowLoadedRewarded cleared. Since no
// hidden follows, code that waits for the end of an ad must also react to display_failed.
TEST_F(MaxSimulationTest, FailShowControlFailsTheAdOnScreenWithoutHidden) {
    Make(nlohmann::json::object());
    ShowLoadedRewarded();
    EXPECT_TRUE(sim->FailShow());
    engine.RunFrames(3);
    EXPECT_EQ(events, std::vector<std::string>{"rewarded display_failed r AdDisplayFailed"});
    EXPECT_FALSE(sim->HasAdOnScreen());
}

TEST_F(MaxSimulationTest, SecondShowWhileOneIsUpFails) {
    Make(nlohmann::json::object());
    // Loaded beforehand, with its latency covered by the second inside ShowLoadedRewarded, so the
    // failure is about the ad on screen and not a missing one.
    sim->LoadInterstitial("i");
    ShowLoadedRewarded();
    sim->ShowInterstitial("i");
    engine.RunFrames(3);
    EXPECT_EQ(events, std::vector<std::string>{"inter display_failed i FullscreenAdAlreadyShowing"});
    EXPECT_TRUE(sim->HasAdOnScreen());
}

TEST_F(MaxSimulationTest, RewardedClosedBeforeItsRewardGivesNoReward) {
    Make(nlohmann::json::object());
    ShowLoadedRewarded();
    sim->CloseAd();
    engine.RunFrames(3);
    EXPECT_EQ(events, std::vector<std::string>{"rewarded hidden r"});
}

// The steps are the same for each row, so the profile alone makes the difference. With
// reward_twice a single EarnReward gives two lines, and with reward_after_close the line moves
// behind hidden. ShowLoadedRewarded clears events between rows.
TEST_F(MaxSimulationTest, RewardFaultsAndKnobs) {
    struct Case {
        const char* name;
        nlohmann::json profile;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"reward then close", nlohmann::json::object(), {"rewarded reward r", "rewarded hidden r"}},
        {"reward_twice",
         {{"reward_twice", true}},
         {"rewarded reward r", "rewarded reward r", "rewarded hidden r"}},
        {"reward_after_close", {{"reward_after_close", true}}, {"rewarded hidden r", "rewarded reward r"}},
        {"reward false", {{"formats", {{"rewarded", {{"reward", false}}}}}}, {"rewarded hidden r"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make(c.profile);
        ShowLoadedRewarded();
        sim->EarnReward();
        EXPECT_FALSE(sim->EarnReward());  // one reward per show from the control
        engine.RunFrames(3);
        sim->CloseAd();
        engine.RunFrames(3);
        EXPECT_EQ(events, c.expected);
    }
}

TEST_F(MaxSimulationTest, NoPaidEventFaultSuppressesPaidEvents) {
    Make({{"no_paid_event", true}});
    sim->LoadInterstitial("i");
    sim->CreateBanner("b", BannerPosition::BottomCenter);
    engine.RunFor(1.0);
    sim->ShowInterstitial("i");
    engine.RunFor(1.0);
    EXPECT_TRUE(paid.empty());
    // Proves that the show worked, so paid is empty because of the knob and not for lack of an ad.
    EXPECT_EQ(events.back(), "inter displayed i");
}

// The first ad is about 4.05 s old at the first check and 6.05 s at the second, so the 5 s limit
// falls between them; closing by itself grants the reward first. HoldOpen then keeps the next ad
// up for four times the limit.
TEST_F(MaxSimulationTest, AutoCloseEndsTheAdWithItsRewardUnlessHeld) {
    Make({{"auto_close_s", 5.0}});
    ShowLoadedRewarded();
    engine.RunFor(4.0);
    EXPECT_TRUE(events.empty());
    EXPECT_NEAR(sim->AdOnScreenSeconds(), 4.05, 0.05);
    engine.RunFor(2.0);
    EXPECT_EQ(events, (std::vector<std::string>{"rewarded reward r", "rewarded hidden r"}));

    events.clear();
    ShowLoadedRewarded();
    EXPECT_TRUE(sim->HoldOpen());
    engine.RunFor(20.0);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(sim->HasAdOnScreen());
}

// The forced fill beats 0.0 for i and is then spent, so j falls back to the knob and gets NoFill.
TEST_F(MaxSimulationTest, ForcedOutcomesOverrideTheKnobsOnce) {
    Make({{"fill", 0.0}});
    sim->ForceNextLoad(Format::Interstitial, true);
    sim->LoadInterstitial("i");
    engine.RunFor(1.0);
    EXPECT_TRUE(sim->IsInterstitialReady("i"));
    sim->ForceNextShowFail(Format::Interstitial);
    sim->ShowInterstitial("i");
    sim->LoadInterstitial("j");
    engine.RunFor(1.0);
    EXPECT_EQ(events, (std::vector<std::string>{"inter loaded i", "inter display_failed i AdDisplayFailed",
                                                "inter load_failed j NoFill"}));
}

TEST_F(MaxSimulationTest, FormatOverridesApplyToTheirFormatOnly) {
    // Banners take the 0.0 from their own section, while the MREC keeps the top-level 1.0.
    // Creating a view starts its load.
    Make({{"fill", 1.0}, {"formats", {{"banner", {{"fill", 0.0}}}}}});
    sim->CreateBanner("b", BannerPosition::TopCenter);
    sim->CreateMRec("m", AdViewPosition::Centered);
    engine.RunFor(1.0);
    // The MREC was never shown, so it earns nothing.
    EXPECT_EQ(events, (std::vector<std::string>{"banner load_failed b NoFill", "mrec loaded m"}));
}

TEST_F(MaxSimulationTest, BannerKeepsItsSettingsAndDestroyDropsItsPendingLoad) {
    Make(nlohmann::json::object());
    sim->CreateBanner("b", BannerPosition::BottomCenter);
    sim->SetBannerExtraParameter("b", "adaptive_banner", "false");
    sim->SetBannerWidth("b", 320);
    sim->SetBannerBackgroundColor("b", Color{0, 0, 0, 0});
    // This pointer is read again after DestroyBanner and the second CreateBanner, so the
    // simulation must keep the unit's entry at a fixed address and mark it as not created instead
    // of erasing it.
    const auto* view = sim->FindAdView(Format::Banner, "b");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->extras.at("adaptive_banner"), "false");
    EXPECT_FLOAT_EQ(view->widthDp, 320);
    EXPECT_FALSE(view->visible);
    // No time has passed since CreateBanner, so its load is still pending here.
    sim->DestroyBanner("b");
    engine.RunFor(1.0);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(view->created);

    sim->CreateBanner("b", BannerPosition::TopLeft);
    sim->ShowBanner("b");
    engine.RunFor(1.0);
    EXPECT_EQ(events.front(), "banner loaded b");
    EXPECT_TRUE(view->visible);
    EXPECT_TRUE(view->extras.empty());  // a new view starts without the old parameters
    EXPECT_EQ(view->creations, 2);
}

// Shows three ends of a load: i is ready, r has no fill and returns to idle, and m, an ad view,
// reads loaded. Loading goes on while the debugger is open.
TEST_F(MaxSimulationTest, MediationDebuggerListsEveryUnitWithItsState) {
    Make({{"load_latency_s", 1.0}, {"formats", {{"rewarded", {{"fill", 0.0}}}}}});
    sim->LoadInterstitial("i");
    sim->LoadRewardedAd("r");
    sim->CreateMRec("m", AdViewPosition::Centered);
    sim->ShowMediationDebugger();
    EXPECT_TRUE(sim->IsMediationDebuggerOpen());
    auto states = sim->UnitStates();
    ASSERT_EQ(states.size(), 3u);
    EXPECT_EQ(states[0].state, "loading");
    engine.RunFor(1.5);
    states = sim->UnitStates();
    EXPECT_EQ(states[0].unitId, "i");
    EXPECT_EQ(states[0].state, "ready");
    EXPECT_EQ(states[1].state, "idle");
    EXPECT_EQ(states[2].format, Format::MRec);
    EXPECT_EQ(states[2].state, "loaded");
    EXPECT_FALSE(states[2].visible);
}

TEST_F(MaxSimulationTest, EveryRequestShowCloseFailureAndPaidEventIsTraced) {
    Make(nlohmann::json::object());
    engine.Ctx().trace->Clear();
    sim->LoadInterstitial("i");
    engine.RunFor(1.0);
    sim->ShowInterstitial("i");
    engine.RunFrames(3);
    sim->CloseAd();
    // Asked for before a frame has run since CloseAd, yet its show and show_failed records come
    // ahead of close in the trace. Do not read the order of records as the order of calls.
    sim->ShowInterstitial("i");
    engine.RunFrames(3);
    std::vector<std::string> actions;
    for (const auto& r : engine.Ctx().trace->Records("ad")) {
        EXPECT_EQ(r["network"], "max");
        EXPECT_EQ(r["format"], "interstitial");
        EXPECT_EQ(r["unit"], "i");
        actions.push_back(r["action"]);
    }
    EXPECT_EQ(actions, (std::vector<std::string>{"load", "loaded", "show", "displayed", "paid", "show",
                                                 "show_failed", "close"}));
}

// A fill of 0.5 leaves each of the 20 loads to the seed; two seeds would agree on all of them by
// chance about once in 2^20 = 1,048,576 tries. The engine is not reset between runs, so outcomes
// must not depend on its clock.
TEST_F(MaxSimulationTest, SameSeedGivesTheSameOutcomes) {
    auto run = [this](std::uint64_t seed) {
        events.clear();
        Make({{"fill", 0.5}, {"load_latency_s", 0.1}}, seed);
        for (int i = 0; i < 20; ++i) {
            sim->LoadInterstitial("i" + std::to_string(i));
            engine.RunFor(0.2);
        }
        return events;
    };
    const auto first = run(7);
    EXPECT_EQ(run(7), first);
    EXPECT_NE(run(8), first);
}

// Parsing goes on past a bad knob, so one call reports them all. Unknown names come after the
// known ones of their level: popup sorts before rewarded in the JSON object, yet is reported
// later. A null auto_close_s is valid.
TEST(MaxProfileTest, UnknownOrMistypedKnobsAreErrorsWithTheirPath) {
    std::vector<std::string> errors;
    const auto profile = MaxProfile::FromJson(
        {{"fil", 1.0},
         {"show_fail", 2.0},
         {"auto_close_s", nullptr},
         {"formats",
          {{"rewarded", {{"reward", "yes"}, {"revenue_micros", 5}}}, {"popup", nlohmann::json::object()}}}},
        "networks.max", errors);
    EXPECT_EQ(errors, (std::vector<std::string>{
                          "networks.max.show_fail: expected a number from 0.0 to 1.0",
                          "networks.max.formats.rewarded.reward: expected true or false",
                          "networks.max.formats.rewarded.revenue_micros: unknown knob",
                          "networks.max.formats.popup: unknown knob",
                          "networks.max.fil: unknown knob",
                      }));
    EXPECT_TRUE(profile.For(Format::Rewarded).reward);  // a bad knob keeps its default
    EXPECT_FALSE(profile.For(Format::Interstitial).auto_close_s.has_value());
}

TEST(MaxProfileTest, TopLevelKnobsApplyToEveryFormatAndFormatsOverrideThem) {
    std::vector<std::string> errors;
    const auto profile =
        MaxProfile::FromJson({{"revenue", 0.2},
                              {"auto_close_s", 3},
                              {"formats", {{"app_open", {{"revenue", 0.5}, {"auto_close_s", nullptr}}}}}},
                             "networks.max", errors);
    EXPECT_TRUE(errors.empty());
    EXPECT_DOUBLE_EQ(profile.For(Format::Banner).revenue, 0.2);
    EXPECT_DOUBLE_EQ(*profile.For(Format::Interstitial).auto_close_s, 3.0);
    EXPECT_DOUBLE_EQ(profile.For(Format::AppOpen).revenue, 0.5);
    EXPECT_FALSE(profile.For(Format::AppOpen).auto_close_s.has_value());
    EXPECT_EQ(profile.For(Format::MRec).network_name, "AppLovin");
}

}  // namespace
