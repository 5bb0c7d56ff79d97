// The ad-loading overlay answers the adapters' "no ad" event: offline, the no-internet panel,
// which closes itself once the device is back; online, a short toast. A rewarded tap that no
// network can serve shows its notice, which goes on time even under a paused game.

#include "app/scenario/ScenarioRunner.h"
#include "content/GameSession.h"
#include "engine/core/Commands.h"
#include "engine/core/Context.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scenes.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "platform/Platform.h"
#include "platform/device/DeviceSimulation.h"
#include "platform/firebase/FirebaseSimulation.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class AdOverlay : public ::testing::Test {
protected:
    cellbreak::GameSession session{
        nlohmann::json{{"remote", {{"fetch", "success"}}}, {"networks", {{"admob", {{"fill", 0.0}}}}}}};
    engine::Context& ctx = session.Ctx();

    void SetUp() override {
        session.Start("Splash");
        ASSERT_TRUE(
            session.Engine().RunUntil([&] { return ctx.scenes->ActiveSceneName() == "MainMenu"; }, 8));
        session.Engine().RunFor(1.0);
    }
    bool Shown(const char* path) const {
        const engine::GameObject* o = ctx.world->Find(path);
        return o && o->ActiveInHierarchy();
    }
    bool Logged(const std::string& event) {
        const auto names = session.Platform().Firebase().EventNames();
        return std::find(names.begin(), names.end(), event) != names.end();
    }
    // A rewarded show on AdMob that finds nothing to show fires the manager's "no ad" event.
    void AskForRewarded() {
        const auto result = ctx.commands->Call("AdManager.DisplayRewardedAd", {-1, true});
        ASSERT_TRUE(result.ok) << result.error;
        session.Engine().RunFrames(2);
    }
};

TEST_F(AdOverlay, OfflineTheNoInternetPanelShowsAndClosesItselfWhenTheConnectionReturns) {
    session.Platform().Device().SetReachable(false);
    session.Engine().RunFrames(2);
    AskForRewarded();
    EXPECT_TRUE(Shown("AdsLoading/NoInternet"));
    EXPECT_TRUE(Logged("no_internet_visit"));

    session.Platform().Device().SetReachable(true);
    session.Engine().RunFor(0.5);
    EXPECT_FALSE(Shown("AdsLoading/NoInternet"));
    EXPECT_TRUE(Logged("internet_connected"));
}

TEST_F(AdOverlay, OnlineAShortToastSaysAdsAreLoading) {
    AskForRewarded();
    EXPECT_TRUE(Shown("AdsLoading/NoRewarded(Clone)"));
    EXPECT_FALSE(Shown("AdsLoading/NoInternet"));
    session.Engine().RunFor(1.5);
    EXPECT_FALSE(Shown("AdsLoading/NoRewarded(Clone)"));
}

}  // namespace

// A rewarded tap that no network can serve shows the "no video ad is ready" notice, and the
// notice goes after its time even when the game is paused meanwhile (time scale 0).
TEST(AdNotice, ARewardedTapWithNoAdAnywhereShowsTheNoticeWhichGoesEvenUnderAPausedGame) {
    const nlohmann::json network = {{"auto_close_s", 1.0}, {"formats", {{"rewarded", {{"fill", 0.0}}}}}};
    cellbreak::GameSession session{nlohmann::json{{"remote", {{"fetch", "success"}}},
                                                  {"networks", {{"admob", network}, {"max", network}}}}};
    engine::Context& ctx = session.Ctx();
    session.Start("Splash");
    for (const char* step :
         {R"({"wait": 2.0})", R"({"prefs": {"SelectedLevel": 0}})", R"({"load": "01"})",
          R"({"wait_scene": "01", "timeout": 5})", R"({"wait": 1.0})",
          R"({"click": "Canvas/ObjectiveDialog/OKButton"})", R"({"call": "Gamemanager.LoseGame"})",
          R"({"wait": 4.0})", R"({"click": "Canvas/LoseDialog/SkipButton"})"})
        ASSERT_EQ(cellbreak::RunScenarioStep(session, nlohmann::json::parse(step), {}), "") << step;
    const engine::GameObject* notice = ctx.world->Find("AdsLoading/NoRewarded");
    ASSERT_TRUE(notice);
    EXPECT_TRUE(notice->ActiveInHierarchy());
    ctx.time->SetTimeScale(0);
    session.Engine().RunFor(2.5);
    EXPECT_FALSE(notice->ActiveInHierarchy());
}
