// The level-selection screen of the main menu: button states from "Level", the ad unlock, the
// level start with its loading bar, and the recorded completions.

#include "tests/frontend/FrontendFixture.h"

#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "frontend/FrontendScenes.h"
#include "frontend/ImageFiller.h"
#include "frontend/LevelData.h"
#include "frontend/LevelSelectionManager.h"
#include "game/level/SavedProgress.h"

namespace fronttest {
namespace {

class LevelSelectionTest : public FrontendFixture {
protected:
    // Stored progress has to be set before this call, because the buttons take their states while
    // the screen opens. A test that changes kLevel afterwards calls RefreshLevels to see the
    // effect.
    void Open() {
        Boot();
        Register("MainMenu", [this](engine::Context& c) { ui = cellbreak::BuildMainMenuUi(c); });
        Register("01", [](engine::Context& c) { c.world->CreateGameObject("Level"); });
        Load("MainMenu");
        ui.levelSelection->GetGameObject().SetActive(true);
        Tick();
    }

    // One letter per button: U unlocked, W watch-ad, L locked, C complete.
    std::string States() const {
        std::string out;
        // The numeric value of currentState indexes the literal: 0 gives U and 3 gives C.
        // Reordering the enum or adding a value means changing this string too.
        for (auto* level : ui.levelButtons) out += "UWLC"[static_cast<int>(level->currentState)];
        return out;
    }
    LevelSelectionManager& manager() { return *ui.levelSelection; }
    LevelData& button(int i) { return *ui.levelButtons[static_cast<std::size_t>(i)]; }

    cellbreak::MainMenuUi ui;
};

// With no stored level the highest one reads as 0, so index 0 is open, index 1 is offered for an
// ad and the other buttons stay locked.
TEST_F(LevelSelectionTest, FreshInstallOpensLevelOneAndOffersLevelTwoForAnAd) {
    Open();
    EXPECT_EQ(States(), "UWLLLLLLLLLLLLL");
    EXPECT_TRUE(button(0).highlight->ActiveSelf());
    EXPECT_TRUE(button(0).levelButtonComponent->interactable);
    EXPECT_TRUE(button(1).watchAdButton->ActiveSelf());
    EXPECT_TRUE(button(1).levelButtonComponent->interactable);
    EXPECT_TRUE(button(2).lockIcon->ActiveSelf());
    EXPECT_FALSE(button(2).highlight->ActiveSelf());
    EXPECT_FALSE(button(2).levelButtonComponent->interactable);
    EXPECT_FALSE(button(2).levelButtonComponent->onClick.HasListeners());
    EXPECT_EQ(button(0).levelText->text, "LEVEL 1");
    EXPECT_EQ(button(14).levelText->text, "LEVEL 15");
    EXPECT_EQ(Lines("Highest Level Unlocked: 0"), 1);
    // Fifteen buttons less the open one and the ad one leave thirteen, each logged once by a
    // single refresh.
    EXPECT_EQ(Lines("LockedcurrentState"), 13);
}

// The stored number is a zero-based index. With 5, buttons 0 to 4 are complete, 5 is open, 6 is
// the ad offer and 7 to 14 are locked. With 15, one past the last index, all are complete and no
// ad button is left.
TEST_F(LevelSelectionTest, StatesFollowTheHighestLevelReached) {
    prefs().SetInt(SavedProgress::kLevel, 5);
    Open();
    EXPECT_EQ(States(), "CCCCCUWLLLLLLLL");
    EXPECT_TRUE(button(3).completeCheckmark->ActiveSelf());
    EXPECT_TRUE(button(3).levelButtonComponent->interactable);
    prefs().SetInt(SavedProgress::kLevel, 15);
    manager().RefreshLevels();
    EXPECT_EQ(States(), "CCCCCCCCCCCCCCC");
}

// The index in the log is zero-based, so "level: 1" is the button labelled LEVEL 2. The click only
// asks for the ad; states and kLevel move when the reward callback runs.
TEST_F(LevelSelectionTest, EarnedAdUnlocksTheNextLevel) {
    Open();
    ASSERT_TRUE(button(1).levelButtonComponent->Click());
    EXPECT_EQ(ads.rewarded, 1);
    EXPECT_EQ(Events().back(), "watchVideo_LevelUnlock");
    EXPECT_EQ(Lines("Watch Ad button clicked for level: 1"), 1);
    EXPECT_EQ(States(), "UWLLLLLLLLLLLLL");
    ASSERT_TRUE(ads.GrantReward());
    EXPECT_EQ(prefs().GetInt(SavedProgress::kLevel), 1);
    EXPECT_EQ(States(), "CUWLLLLLLLLLLLL");
    // The default of -1 tells a key that was not written from one that holds 0.
    EXPECT_EQ(prefs().GetInt(SavedProgress::kUnlockLevels, -1), -1);  // not this screen's key
}

TEST_F(LevelSelectionTest, UnearnedAdChangesNothing) {
    Open();
    button(1).levelButtonComponent->Click();
    EXPECT_EQ(Events().back(), "watchVideo_LevelUnlock");
    ads.DeclineReward();
    // HasKey is stricter than reading the value, since a stored 0 and a missing key would both
    // read as 0.
    EXPECT_FALSE(prefs().HasKey(SavedProgress::kLevel));
    EXPECT_EQ(States(), "UWLLLLLLLLLLLLL");
}

TEST_F(LevelSelectionTest, UnlockNeverLowersTheLevelButStillRefreshes) {
    prefs().SetInt(SavedProgress::kLevel, 3);
    Open();
    // Opening the screen has already logged its own refresh, so the log is emptied to count only
    // what UnlockLevel causes.
    log.Clear();
    manager().UnlockLevel(2);
    EXPECT_EQ(prefs().GetInt(SavedProgress::kLevel), 3);
    EXPECT_EQ(Lines("Unlocking level: 2"), 1);
    EXPECT_EQ(Lines("Highest Level Unlocked: 3"), 1);
}

TEST_F(LevelSelectionTest, CompletedLevelsAreKeptOnceInTheOrderAdded) {
    const struct {
        const char* before;
        int level;
        const char* after;
        // True when the call is expected to write the list. Adding 5 to "2,5" finds it there
        // already, so nothing is saved or logged. In "x,3,,4a,3" the entries that are not whole
        // numbers are dropped and the second 3 is merged, which leaves "3" before 1 is appended.
        bool saved;
    } cases[] = {{"2,5", 5, "2,5", false},
                 {"2,5", 7, "2,5,7", true},
                 {"", 0, "0", true},
                 {"x,3,,4a,3", 1, "3,1", true}};
    Open();
    for (const auto& c : cases) {
        prefs().SetString(SavedProgress::kCompletedLevels, c.before);
        // Starting again from 0 lets each case show that kLevel is raised to the completed level,
        // without a leftover from the case before.
        prefs().SetInt(SavedProgress::kLevel, 0);
        log.Clear();
        manager().MarkLevelComplete(c.level);
        EXPECT_EQ(prefs().GetString(SavedProgress::kCompletedLevels), c.after)
            << c.before << " + " << c.level;
        EXPECT_EQ(Lines(std::string("Saved completed levels: ") + c.after), c.saved ? 1 : 0) << c.before;
        EXPECT_EQ(prefs().GetInt(SavedProgress::kLevel), c.level);
    }
}

// The list and the level are kept apart: 2 is recorded as completed, while the stored 6 stays
// because it is higher.
TEST_F(LevelSelectionTest, CompletingALevelBelowTheCurrentOneKeepsTheLevel) {
    prefs().SetInt(SavedProgress::kLevel, 6);
    Open();
    manager().MarkLevelComplete(2);
    EXPECT_EQ(prefs().GetInt(SavedProgress::kLevel), 6);
    EXPECT_EQ(prefs().GetString(SavedProgress::kCompletedLevels), "2");
}

TEST_F(LevelSelectionTest, SecondManagerDestroysItsOwnObject) {
    Open();
    auto& copy = ctx().world->CreateGameObject("SecondSelection");
    copy.AddComponent<LevelSelectionManager>();
    // The second manager finds `instance` taken, and its whole object is gone once this frame has
    // run. The first manager stays registered.
    Tick();
    EXPECT_EQ(ctx().world->Find("SecondSelection"), nullptr);
    EXPECT_EQ(LevelSelectionManager::instance.Get(), &manager());
}

TEST_F(LevelSelectionTest, OpenLevelStartsWithTheLoadingBarAndItsAd) {
    // A first session of 0 would suppress the interstitial expected below, so the player is marked
    // as a returning one.
    prefs().SetInt(SavedProgress::kFirstSession, 1);
    prefs().SetInt(SavedProgress::kLevel, 2);
    Open();
    ASSERT_TRUE(button(2).levelButtonComponent->Click());
    const auto events = Events();
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[events.size() - 2], "Select_Level_2");
    EXPECT_EQ(events.back(), "Loading");  // the bar's run starts as it is shown
    EXPECT_EQ(Lines("Loading Level: 2"), 1);
    EXPECT_EQ(prefs().GetInt(SavedProgress::kSelectedLevel), 2);
    EXPECT_TRUE(ui.loadingBar->CanvasObj->ActiveSelf());
    EXPECT_TRUE(ui.loadingBar->canShowAd);
    // The two waits bracket the run: the ad has been requested by 2.5 seconds, and the level is
    // active by 3.5 seconds in total.
    RunSeconds(2.5);
    EXPECT_EQ(ads.interstitials, 1);
    RunSeconds(1);
    EXPECT_EQ(ActiveScene(), "01");
}

// With 4 stored, button 1 is complete. Pressing it selects index 1 directly, with no rewarded ad
// in between.
TEST_F(LevelSelectionTest, CompletedLevelCanBePlayedAgain) {
    prefs().SetInt(SavedProgress::kLevel, 4);
    Open();
    ASSERT_TRUE(button(1).levelButtonComponent->Click());
    EXPECT_EQ(prefs().GetInt(SavedProgress::kSelectedLevel), 1);
    EXPECT_EQ(ads.rewarded, 0);
}

TEST_F(LevelSelectionTest, LockedLevelDoesNothing) {
    Open();
    // Index 5 is beyond the open and the ad button, so it is not interactable and Click reports
    // false without calling anything.
    EXPECT_FALSE(button(5).levelButtonComponent->Click());
    EXPECT_EQ(ads.rewarded, 0);
    EXPECT_FALSE(prefs().HasKey(SavedProgress::kSelectedLevel));
}

}  // namespace
}  // namespace fronttest
