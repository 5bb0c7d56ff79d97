// The front end against the real ad facade and both simulated networks: a reward is paid only
// when the network reports it earned, and only once.

#include "tests/monetization/core/AdsManagerFixture.h"

#include "engine/prefs/Prefs.h"
#include "frontend/FrontendScenes.h"
#include "frontend/MainMenuManager.h"
#include "frontend/RewardSlider.h"
#include "game/level/SavedProgress.h"

namespace fronttest {
namespace {

class RealFacadeTest : public adstest::AdsFixture {
protected:
    void OpenMenu() {
        BuildReady();
        ctx.scenes->Register("MainMenu", [this](engine::Context& c) { ui = cellbreak::BuildMainMenuUi(c); });
        ctx.scenes->LoadScene("MainMenu");
        engine.Tick();
        LoadRewarded(adstest::ADMOB);
    }
    int Coins() { return ctx.prefs->GetInt(SavedProgress::kPlayerCoins); }
    cellbreak::MainMenuUi ui;
};

TEST_F(RealFacadeTest, FreeCoinsArePaidOnceWhenTheNetworkGrantsTheReward) {
    OpenMenu();
    ui.menu->FreeCoins();
    Settle(0.5);
    ASSERT_EQ(OnScreen().rfind("admob", 0), 0u) << OnScreen();
    EXPECT_EQ(Coins(), 0);
    ASSERT_TRUE(gma->EarnShownAdReward());
    gma->CloseShownAd();
    Settle(0.5);
    EXPECT_EQ(Coins(), MainMenuManager::kFreeCoins);
}

TEST_F(RealFacadeTest, ClosedEarlyTheSliderPaysNothingAndKeepsSwinging) {
    OpenMenu();
    ui.rewardSlider->GetGameObject().SetActive(true);
    Settle(0.2);
    ui.rewardSlider->GrantReward();
    Settle(0.5);
    ASSERT_FALSE(OnScreen().empty());
    gma->CloseShownAd();
    Settle(0.5);
    EXPECT_EQ(Coins(), 0);
    EXPECT_FALSE(ui.rewardSlider->getrewardbtn);
}

}  // namespace
}  // namespace fronttest
