// The end-of-level reward countdown, the ad countdown label, the quality pick from the Android
// version and the rotator.

#include "tests/frontend/FrontendFixture.h"

#include "engine/core/App.h"
#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scenes.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "frontend/CountdownTimer.h"
#include "frontend/Device_Spec.h"
#include "frontend/SimpleRotator.h"
#include "frontend/adtimer.h"
#include "game/level/SavedProgress.h"

namespace fronttest {
namespace {

// Drives the timed prompts, the quality pick and the rotator through small scenes built in code,
// with a faked ad service that records requests and answers them on demand. The countdown tests
// build a hidden prompt with `Open`, bring it up with `Show`, let time pass and then grant or
// decline the pending ad. `Open` has to come first, since it boots the engine and sets the
// `prompt` pointer that the other steps use. The quality tests boot with a chosen API level and
// read back the level the component selected.
class CountdownTest : public FrontendFixture {
protected:
    // The prompt on a hidden end-of-level panel of "01"; `Show` brings it up.
    void Open(bool levelComplete, const char* completeMissOut = "true") {
        // Goes in before Boot. With "false" the level-complete prompt is withheld, while the
        // level-failed one ignores the value.
        remote["CompleteMissOut"] = completeMissOut;
        Boot();
        Scene("01", [this, levelComplete](engine::Context& c) {
            ++loads;
            auto& panel = c.world->CreateGameObject("RewardPrompt");
            // Hidden before the component is added, so that its first enable comes from `Show`,
            // after all the fields below are set.
            panel.SetActive(false);
            prompt = &panel.AddComponent<CountdownTimer>();
            prompt->ISlEVELcOMPLETE = levelComplete;
            prompt->myPanel = &panel;
            prompt->countdownText = &c.world->CreateGameObject("Count", &panel).AddComponent<engine::Text>();
            prompt->fillImage = &c.world->CreateGameObject("Ring", &panel).AddComponent<engine::Image>();
            // Sits outside the panel on purpose: after a reward the panel is closed while this
            // object is shown.
            prompt->afterReward = &c.world->CreateGameObject("AfterReward");
            prompt->afterReward->SetActive(false);
        });
    }
    void Show() {
        // With game time at zero the countdown can advance on real time alone, which is what these
        // tests rely on.
        ctx().time->SetTimeScale(0);  // the end-of-level dialog stops the game
        prompt->myPanel->SetActive(true);
    }
    CountdownTimer* prompt = nullptr;
    int loads = 0;
};

TEST_F(CountdownTest, CountsThreeTwoOneZeroThenAsksForTheAd) {
    Open(true);
    Show();
    Tick();
    EXPECT_EQ(ctx().time->TimeScale(), 0) << "the decided level stays still behind the prompt";
    std::vector<std::string> shown;
    // Minus one means no request has been seen yet, so the time is taken once, at the first frame
    // with a request.
    double adAt = -1;
    const double start = ctx().time->RealtimeExact();
    for (int frame = 0; frame < 240; ++frame) {
        Tick();
        // Stores a text when it differs from the last one, so the many frames that show the same
        // digit leave one entry.
        if (shown.empty() || shown.back() != prompt->countdownText->text)
            shown.push_back(prompt->countdownText->text);
        if (adAt < 0 && ads.rewarded > 0) adAt = ctx().time->RealtimeExact() - start;
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"3", "2", "1", "0"}));
    EXPECT_NEAR(adAt, 3.0, 0.05);
    // The loop runs on past the three-second mark, so a request repeated on later frames would
    // raise this count.
    EXPECT_EQ(ads.rewarded, 1);
    EXPECT_FLOAT_EQ(prompt->fillImage->FillAmount(), 0);
    EXPECT_EQ(Lines("Countdown finished! Start the game or trigger an event."), 1);
}

TEST_F(CountdownTest, RingEmptiesWithTheCountdown) {
    Open(true);
    Show();
    // Half of the three seconds is gone, so the ring stands at 1.5 / 3 = 0.5.
    RunSeconds(1.5);
    EXPECT_NEAR(prompt->fillImage->FillAmount(), 0.5f, 0.02f);
}

TEST_F(CountdownTest, SkipAtTwoAndAHalfSecondsAsksForNothing) {
    Open(false);
    Show();
    RunSeconds(2.5);
    // Half a second is left here and the label still reads "1", so it rounds up. The two seconds
    // that follow would carry a live countdown past its end.
    prompt->MISSout();
    RunSeconds(2);
    EXPECT_EQ(ads.rewarded, 0);
    EXPECT_EQ(prompt->countdownText->text, "1");
}

TEST_F(CountdownTest, LevelCompletePromptIsWithheldWithoutCompleteMissOut) {
    Open(true, "false");
    Show();
    // No frame runs between `Show` and this check: enabling the prompt is what turns its own panel
    // off again.
    EXPECT_FALSE(prompt->myPanel->ActiveSelf());
    EXPECT_FALSE(prompt->isCountdownActive);
    RunSeconds(4);
    EXPECT_EQ(ads.rewarded, 0);
}

TEST_F(CountdownTest, LevelFailedPromptRunsWhateverCompleteMissOutSays) {
    Open(false, "false");
    Show();
    RunSeconds(3.2);
    EXPECT_EQ(ads.rewarded, 1);
}

TEST_F(CountdownTest, EarnedCoinRewardPaysFiveHundredAndClosesThePrompt) {
    Open(true);
    Show();
    RunSeconds(3.2);
    // The fake answers the request made at three seconds; the assertion stops the test if none is
    // pending.
    ASSERT_TRUE(ads.GrantReward());
    EXPECT_EQ(prefs().GetInt(SavedProgress::kPlayerCoins), 500);
    EXPECT_TRUE(prompt->afterReward->ActiveSelf());
    EXPECT_FALSE(prompt->myPanel->ActiveSelf());
    EXPECT_EQ(Events().back(), "Double_Reward");
}

TEST_F(CountdownTest, EarnedReviveRestartsTheLevel) {
    Open(false);
    Show();
    RunSeconds(3.2);
    ASSERT_TRUE(ads.GrantReward());
    EXPECT_EQ(Events().back(), "Revive_Level");
    // The event is logged at once, but the level is loaded again with the next frame, which raises
    // `loads` from 1 to 2.
    Tick();
    EXPECT_EQ(loads, 2);
}

TEST_F(CountdownTest, UnwatchedAdPaysNothingAndRevivesNothing) {
    for (bool complete : {true, false}) {
        SCOPED_TRACE(complete);
        // The engine is booted on the first pass alone; the second pass loads the scene afresh
        // within the same session.
        if (!booted)
            Open(complete);
        else {
            Load("01");
            // The registered builder captured `true` from the first pass, so the failed case has
            // to be set by hand before the prompt is shown.
            prompt->ISlEVELcOMPLETE = complete;
        }
        // Taken after the scene is up, so it is 1 on the first pass and 2 on the second, and a
        // revive would show as one more.
        const int loadsBefore = loads;
        Show();
        RunSeconds(3.2);
        ASSERT_TRUE(ads.DeclineReward());
        RunSeconds(1);
        EXPECT_EQ(prefs().GetInt(SavedProgress::kPlayerCoins), 0);
        EXPECT_EQ(loads, loadsBefore);
        EXPECT_EQ(prompt->countdownText->text, "0");
    }
}

TEST_F(FrontendFixture, AdLabelCountsDownToGoAndClears) {
    engine::Text* label = nullptr;
    Scene("Panel", [&](engine::Context& c) {
        auto& o = c.world->CreateGameObject("AdTimer");
        label = &o.AddComponent<engine::Text>();
        o.AddComponent<adtimer>().countdownText = label;
    });
    // The first text is read before any Tick of this test, so the label must already say 3 when
    // `Scene` returns.
    std::vector<std::string> shown{label->text};
    for (int frame = 0; frame < 300; ++frame) {
        Tick();
        if (shown.back() != label->text) shown.push_back(label->text);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"AD in \n3", "AD in \n2", "AD in \n1", "Go!", ""}));
}

class QualityTest : public FrontendFixture {
protected:
    int QualityFor(int sdk) {
        // The faked device answer must be in place before the component asks for it. The local
        // pointer below hides this fixture member from then on.
        device = {{"android_sdk", sdk}};
        Boot();
        // Starts from a level that neither caller expects, 1 or 5, so a component that did nothing
        // would fail the test.
        ctx().app->SetQualityLevel(3);
        Device_Spec* device = nullptr;
        Scene("Splash", [&](engine::Context& c) {
            device = &c.world->CreateGameObject("Spec").AddComponent<Device_Spec>();
        });
        EXPECT_EQ(device->SDK_INT, sdk);
        return ctx().app->QualityLevel();
    }
};

// Covers both sides of each step: 19 gives 0, 20 and 22 give 1, then 23 to 26 climb one level at a
// time, and 30 and 34 stay at the top level of 5.
TEST(DeviceSpecTable, ApiLevelsPickTheirQuality) {
    const struct {
        int api, quality;
    } cases[] = {{19, 0}, {20, 1}, {22, 1}, {23, 2}, {24, 3}, {25, 4}, {26, 5}, {30, 5}, {34, 5}};
    for (const auto& c : cases) EXPECT_EQ(Device_Spec::QualityForApiLevel(c.api), c.quality) << c.api;
}

TEST_F(QualityTest, ApiLevelTwentyTwoSelectsOne) { EXPECT_EQ(QualityFor(22), 1); }

TEST_F(QualityTest, ApiLevelThirtySelectsFive) { EXPECT_EQ(QualityFor(30), 5); }

TEST_F(FrontendFixture, DesktopWithoutAnApiLevelKeepsItsQuality) {
    Boot();
    // No API level was supplied, so the component has to leave this value alone.
    ctx().app->SetQualityLevel(3);
    Scene("Splash",
          [](engine::Context& c) { c.world->CreateGameObject("Spec").AddComponent<Device_Spec>(); });
    EXPECT_EQ(ctx().app->QualityLevel(), 3);
}

TEST_F(FrontendFixture, RotatorTurnsByItsSpeedInGameTime) {
    SimpleRotator* rotator = nullptr;
    Scene("Menu", [&](engine::Context& c) {
        rotator = &c.world->CreateGameObject("Coin").AddComponent<SimpleRotator>();
        rotator->direction = {0, 1, 0};
        rotator->rotationSpeed = 30;
    });
    RunSeconds(1);
    EXPECT_NEAR(rotator->GetTransform().LocalEulerAngles().y, 30, 1.0);
    // A second at zero time scale must add nothing; a rotator on real time would stand near 60
    // degrees instead of 30.
    ctx().time->SetTimeScale(0);
    RunSeconds(1);
    EXPECT_NEAR(rotator->GetTransform().LocalEulerAngles().y, 30, 1.0);
}

}  // namespace
}  // namespace fronttest
