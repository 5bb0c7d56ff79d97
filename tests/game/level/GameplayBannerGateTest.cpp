// The gameplay banner panel holds the level's timed interstitial back while it is shown.

#include "engine/core/World.h"
#include "game/level/Gamemanager.h"
#include "monetization/core/showGamePlayBanners.h"
#include "tests/game/level/LevelFixture.h"

#include <gtest/gtest.h>

using leveltest::LevelFixture;

TEST_F(LevelFixture, TheGameplayBannerPanelHoldsTheTimedInterstitialBackWhileShown) {
    StartLevel();
    Gamemanager* gm = scene.manager;
    ASSERT_NE(gm, nullptr);
    // Set by hand, so the EXPECT_FALSE below can pass only if showing the panel clears the flag.
    gm->canShowAd = true;
    auto& panel = ctx().world->CreateGameObject("GameplayBannerPanel");
    // Inactive before the component is added, so the SetActive(true) below is the moment the panel
    // becomes shown, not the adding itself.
    panel.SetActive(false);
    panel.AddComponent<KalvorSdk::showGamePlayBanners>();
    panel.SetActive(true);
    EXPECT_FALSE(gm->canShowAd) << "shown: the countdown may not advance";
    panel.SetActive(false);
    EXPECT_TRUE(gm->canShowAd) << "hidden: it runs again";
}
