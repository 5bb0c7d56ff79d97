// The device's back key (Escape) on the shipped main menu: it closes the top-most open window
// as that window's own close button does, and opens the quit dialog, drawn above everything,
// only from the bare menu.

#include "tests/frontend/FrontendFixture.h"

#include "engine/core/App.h"
#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Ui.h"
#include "frontend/FrontendScenes.h"
#include "frontend/MainMenuManager.h"
#include "frontend/widgets/DailyRewards.h"
#include "game/level/SavedProgress.h"

#include <string>
#include <vector>

namespace fronttest {
namespace {

class BackKeyTest : public FrontendFixture {
protected:
    void Open() {
        prefs().SetInt(SavedProgress::kFirstSession, 1);
        Boot();
        Scene("MainMenu", [this](engine::Context& c) { ui = cellbreak::BuildMainMenuUi(c); });
        Frames(2);
    }
    bool Shown(const std::string& path) {
        const engine::GameObject* g = ctx().world->Find(path);
        return g && g->ActiveInHierarchy();
    }
    void Click(const std::string& path) {
        ASSERT_EQ(engine::Ui::ClickButton(*ctx().world, path), "") << path;
    }
    void Back() {
        ctx().input->TapKey(engine::KeyCode::Escape);
        Frames(2);
    }
    bool QuitShown() { return Shown("QuitDialog/QuitWindow"); }

    cellbreak::MainMenuUi ui;
};

TEST_F(BackKeyTest, EscapeClosesTheTopWindowAndNeverQuitsFromOne) {
    Open();
    // The daily canvas is up at the start with a prize waiting: Escape closes it, not the game.
    ASSERT_TRUE(Shown("DailyRewards/DailyRewardsCanvas"));
    Back();
    EXPECT_FALSE(Shown("DailyRewards/DailyRewardsCanvas"));
    EXPECT_FALSE(QuitShown());

    const struct {
        std::vector<std::string> open;  // presses that bring the window up
        std::string window;             // the window Escape closes
        std::string under;              // what is still open beneath it, if anything
    } cases[] = {
        {{"MainMenu/MainPanel/DailyRewardsButton"}, "DailyRewards/DailyRewardsCanvas", ""},
        {{"MainMenu/MainPanel/DailyRewardsButton", "DailyRewards/DailyRewardsCanvas/ClaimButton"},
         "DailyRewards/DailyRewardsCanvas/DoubleRewardPanel",
         "DailyRewards/DailyRewardsCanvas"},
        {{"MainMenu/MainPanel/SevenDaysButton"}, "SevenDayRewards/RewardMainPanel", ""},
        {{"MainMenu/MainPanel/SlideSpinButton"}, "SlideSpin", ""},
        {{"MainMenu/MainPanel/PrizeWheelButton"}, "PrizeWheel", ""},
        {{"MainMenu/MainPanel/FreeWheelButton"}, "FreeWheel", ""},
        {{"MainMenu/MainPanel/FreeWheelButton", "FreeWheel/SpinButton"}, "FreeWheel", ""},
        {{"MainMenu/MainPanel/RewardSliderButton"}, "RewardSlider", ""},
        {{"MainMenu/MainPanel/PlayButton"}, "MainMenu/TimeSelection", ""},
        {{"MainMenu/MainPanel/PlayButton", "MainMenu/TimeSelection/NightButton"},
         "MainMenu/LevelSelection",
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        for (const auto& path : c.open) Click(path);
        Frames(2);
        ASSERT_TRUE(Shown(c.window));
        Back();
        EXPECT_FALSE(Shown(c.window));
        EXPECT_FALSE(QuitShown());
        if (!c.under.empty()) {
            EXPECT_TRUE(Shown(c.under));
            Back();
            EXPECT_FALSE(Shown(c.under));
            EXPECT_FALSE(QuitShown());
        }
        // Whatever closed, the menu beneath is the bare menu again.
        EXPECT_TRUE(Shown("MainMenu/MainPanel"));
        Frames(200);  // lets any closing canvas finish
    }
    EXPECT_EQ(Lines("out"), 0);
    EXPECT_FALSE(ctx().app->QuitRequested());
}

TEST_F(BackKeyTest, EscapeOnTheBareMenuOpensTheQuitDialogAboveEveryWindow) {
    Open();
    Back();  // closes the daily canvas
    Back();
    ASSERT_TRUE(QuitShown());
    EXPECT_EQ(Lines("out"), 1);
    // Above every canvas of the menu, the reward windows included.
    const auto* quit = ctx().world->Find("QuitDialog")->GetComponent<engine::Canvas>();
    const auto canvases = ctx().world->FindObjectsOfType<engine::Canvas>(true);
    EXPECT_GE(canvases.size(), 7u);
    for (const auto* canvas : canvases)
        if (canvas != quit) {
            EXPECT_GT(quit->sortingOrder, canvas->sortingOrder) << canvas->GetGameObject().Name();
        }
    // Escape on the dialog leaves it; NO closes it and the menu is as before.
    Back();
    EXPECT_TRUE(QuitShown());
    Click("QuitDialog/QuitWindow/NoButton");
    EXPECT_FALSE(QuitShown());
    EXPECT_TRUE(Shown("MainMenu/MainPanel"));
    EXPECT_FALSE(ctx().app->QuitRequested());
}

}  // namespace
}  // namespace fronttest
