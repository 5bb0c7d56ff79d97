// The shipped front-end scene parts: pressed by object path as a scenario does, driven through the
// command registry, and quiet on the heap once running.

#include "tests/frontend/AllocationCounter.h"
#include "tests/frontend/FrontendFixture.h"

#include "engine/core/Commands.h"
#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Text.h"
#include "engine/ui/Ui.h"
#include "frontend/CountdownTimer.h"
#include "frontend/FrontendCommands.h"
#include "frontend/FrontendScenes.h"
#include "frontend/ImageFiller.h"
#include "frontend/LevelData.h"
#include "frontend/LevelSelectionManager.h"
#include "frontend/MainMenuManager.h"
#include "frontend/RewardSlider.h"
#include "frontend/ShowCoins.h"
#include "frontend/widgets/DailyRewards.h"
#include "game/level/SavedProgress.h"

namespace fronttest {
namespace {

// Runs the shipped scene builders end to end, by pressing buttons through their object paths and
// by calling registered commands. `Open` boots the engine and registers the scenes, but a builder
// runs when its scene is loaded, and that is what fills `splash` and `ui`. A test must therefore
// load a scene before it follows those pointers. Results are read from the saved preferences, the
// faked ad service and the active scene. The last test counts heap allocations around direct
// Update calls.
class ScenesTest : public FrontendFixture {
protected:
    void Open() {
        Boot();
        Register("Splash", [this](engine::Context& c) { splash = cellbreak::BuildSplashLoadingBar(c); });
        Register("MainMenu", [this](engine::Context& c) { ui = cellbreak::BuildMainMenuUi(c); });
        Register("01", [](engine::Context& c) { c.world->CreateGameObject("Level"); });
        // Registered while no scene is loaded, so the commands have to look up their objects when
        // called and report failure when they are absent.
        cellbreak::RegisterFrontendCommands(*ctx().commands, ctx());
    }
    // Returns an empty string when the button was pressed and a non-empty one when it was refused,
    // for example on a locked level.
    std::string Click(const char* path) { return engine::Ui::ClickButton(*ctx().world, path); }

    cellbreak::SplashUi splash;
    cellbreak::MainMenuUi ui;
};

TEST_F(ScenesTest, SplashFillsAndHandsOverToTheMainMenu) {
    Open();
    Load("Splash");
    EXPECT_EQ(splash.loadingBar->CanvasObj, splash.canvas);
    RunSeconds(5.1);
    EXPECT_EQ(ActiveScene(), "MainMenu");
    // `ui` is filled by the menu's builder, so a non-null pointer shows that the splash really
    // loaded that scene.
    EXPECT_NE(ui.menu, nullptr);
}

TEST_F(ScenesTest, ButtonsArePressedByTheirPaths) {
    // Stored before the menu exists, because it decides whether the play button leads to the
    // time-of-day choice.
    prefs().SetInt(SavedProgress::kFirstSession, 1);
    Open();
    Load("MainMenu");
    ui.dailyRewards->dailyRewardsInterface->canvas->SetActive(false);
    EXPECT_EQ(Click("MainMenu/MainPanel/FreeCoinsButton"), "");
    ASSERT_TRUE(ads.GrantReward());
    EXPECT_EQ(prefs().GetInt(SavedProgress::kPlayerCoins), 200);
    // The coin label is brought up to date in its Update, so it needs a frame after the payment.
    Tick();
    EXPECT_EQ(ui.coins->CoinText->text, "200");

    EXPECT_EQ(Click("MainMenu/MainPanel/PlayButton"), "");  // not a first session: time of day first
    EXPECT_EQ(Click("MainMenu/TimeSelection/NightButton"), "");
    EXPECT_EQ(prefs().GetInt(SavedProgress::kDay), 1);
    Tick();
    EXPECT_NE(Click("MainMenu/LevelSelection/Level3"), "");  // locked
    EXPECT_EQ(Click("MainMenu/LevelSelection/Level1"), "");
    // The stored selection counts from zero: Level1 is 0, although its scene is called "01".
    EXPECT_EQ(prefs().GetInt(SavedProgress::kSelectedLevel), 0);
    EXPECT_TRUE(ui.loadingBar->CanvasObj->ActiveSelf());
    RunSeconds(3.2);
    EXPECT_EQ(ActiveScene(), "01");
    EXPECT_EQ(ads.interstitials, 1);
}

TEST_F(ScenesTest, MenuAndLevelSelectionRunFromTheRegistry) {
    Open();
    auto& commands = *ctx().commands;
    // The menu is not loaded yet, so there is no object for the command to act on.
    EXPECT_FALSE(commands.Call("MainMenuManager.FreeCoins", nlohmann::json::array()).ok);
    Load("MainMenu");
    EXPECT_TRUE(commands.Call("MainMenuManager.FreeCoins", nlohmann::json::array()).ok);
    EXPECT_EQ(ads.rewarded, 1);
    EXPECT_TRUE(commands.Call("MainMenuManager.LogEvent", {"Shop_Open"}).ok);
    EXPECT_EQ(Events().back(), "Shop_Open");
    // The argument has to be a number; a word is refused rather than read as some level.
    EXPECT_FALSE(commands.Call("MainMenuManager.OnLevelSelection", {"two"}).ok);
    EXPECT_FALSE(commands.Call("LevelSelectionManager.UnlockLevel", {3}).ok);  // screen never shown
    ui.levelSelection->GetGameObject().SetActive(true);
    Tick();
    EXPECT_TRUE(commands.Call("LevelSelectionManager.UnlockLevel", {3}).ok);
    EXPECT_EQ(prefs().GetInt(SavedProgress::kLevel), 3);
    EXPECT_TRUE(commands.Call("LevelSelectionManager.MarkLevelComplete", {5}).ok);
    EXPECT_EQ(prefs().GetString(SavedProgress::kCompletedLevels), "5");
    // Levels count from one and the button list from zero, so level 5 is entry 4.
    EXPECT_EQ(ui.levelButtons[4]->currentState, LevelState::Complete);
}

TEST_F(ScenesTest, DeviceClockIsSetFromTheRegistry) {
    Open();
    auto& commands = *ctx().commands;
    EXPECT_TRUE(commands.Call("DeviceClock.Set", {"2027-03-04T05:06:07"}).ok);
    EXPECT_EQ(cellbreak::CurrentDateTime(ctx()).DateText(), "2027-03-04");
    EXPECT_FALSE(commands.Call("DeviceClock.Set", {"yesterday"}).ok);
    // The refused text must leave the earlier setting in force, so the minute is still 6.
    EXPECT_EQ(cellbreak::CurrentDateTime(ctx()).minute, 6);
}

TEST_F(ScenesTest, EndOfLevelPromptCountsDownWithItsDialog) {
    remote["CompleteMissOut"] = "true";
    Open();
    // Captured by reference and filled while "Level" loads, so neither may be read before the Load
    // call below.
    cellbreak::RewardPromptUi win, lose;
    Register("Level", [&](engine::Context& c) {
        auto& canvas = c.world->CreateGameObject("Canvas");
        auto& winDialog = c.world->CreateGameObject("WinDialog", &canvas);
        auto& loseDialog = c.world->CreateGameObject("LoseDialog", &canvas);
        // Both dialogs are off before the prompts are built inside them, or the countdowns would
        // begin with the scene.
        winDialog.SetActive(false);
        loseDialog.SetActive(false);
        win = cellbreak::BuildRewardPrompt(c, winDialog, true);
        lose = cellbreak::BuildRewardPrompt(c, loseDialog, false);
    });
    Load("Level");
    RunSeconds(4);
    EXPECT_EQ(ads.rewarded, 0);  // hidden dialogs count nothing
    // The prompt panel itself is active under a hidden dialog; switching on the parent is what
    // starts its count.
    win.panel->GetTransform().Parent()->GetGameObject().SetActive(true);
    RunSeconds(3.1);
    EXPECT_EQ(ads.rewarded, 1);
    ASSERT_TRUE(ads.GrantReward());
    EXPECT_TRUE(win.afterReward->ActiveSelf());
    EXPECT_EQ(prefs().GetInt(SavedProgress::kPlayerCoins), 500);
    lose.panel->GetTransform().Parent()->GetGameObject().SetActive(true);
    RunSeconds(1);
    EXPECT_EQ(Click("Canvas/LoseDialog/RewardPrompt/NoThanksButton"), "");
    EXPECT_FALSE(lose.panel->ActiveSelf());
    // One second before the refusal and three after it exceed the full count, so the total stays
    // at the one ad of the win prompt.
    RunSeconds(3);
    EXPECT_EQ(ads.rewarded, 1);
}

TEST_F(ScenesTest, PerFrameWorkAllocatesNothing) {
    Open();
    Load("MainMenu");
    ui.rewardSlider->GetGameObject().SetActive(true);
    auto& bar = *ui.loadingBar;
    bar.isonlyLoading = true;
    bar.CanvasObj->SetActive(true);
    auto& prompt = ctx().world->CreateGameObject("Prompt").AddComponent<CountdownTimer>();
    prompt.countdownText = &ctx().world->CreateGameObject("Count").AddComponent<engine::Text>();
    // Long enough that the countdown cannot finish during the 120 measured updates and ask for an
    // ad.
    prompt.countdownDuration = 100;
    // The component was added to an active object before its text and duration were set, so the
    // countdown is started again by hand.
    prompt.OnEnable();
    Frames(3);
    // The label takes its new text in the Update below, before the first reading, so the measured
    // loop sees an unchanged balance.
    prefs().SetInt(SavedProgress::kPlayerCoins, 123456);
    ui.coins->Update();
    const auto before = engine_test::AllocationCount();
    for (int i = 0; i < 120; ++i) {
        // Updates are called directly instead of through Tick, so the count covers these four
        // components and not the rest of the engine's frame.
        ui.coins->Update();
        ui.rewardSlider->Update();
        bar.Update();
        prompt.Update();
    }
    const auto after = engine_test::AllocationCount();
    EXPECT_EQ(after, before);
    EXPECT_EQ(ui.coins->CoinText->text, "123456");
}

}  // namespace
}  // namespace fronttest
