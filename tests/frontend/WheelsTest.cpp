// The reward games of the main menu: the slide spin, the prize wheel, the free spin wheel and the
// reward slider, on the shipped scene.

#include "tests/frontend/FrontendFixture.h"

#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "frontend/Demo.h"
#include "frontend/FrontendScenes.h"
#include "frontend/MainMenuManager.h"
#include "frontend/RewardSlider.h"
#include "frontend/SlideSpinManager.h"
#include "frontend/WheelManager.h"
#include "frontend/widgets/PickerWheel.h"
#include "frontend/widgets/ScrollSnap.h"
#include "game/level/SavedProgress.h"

#include "engine/ui/Ui.h"

#include <algorithm>
#include <map>

namespace fronttest {
namespace {

// Plays the reward games of the main menu on its real scene, with the ad service faked. `Open`
// boots, loads the menu and can bring up one game panel; a test then starts a game, grants or
// declines the ad, and lets the coroutines and timers run. The outcome is read from the coin
// balance in the preferences, the labels and the button states. Tests of the weight, sector and
// band tables call the lookup functions directly and need no scene. Waiting times matter, since
// many checks fall between the end of a spin and the payment or pop-up after it.
class WheelsTest : public FrontendFixture {
protected:
    // Takes a function and not an object, because the panels do not exist until the menu is loaded
    // and `ui` is filled. The Tick gives the newly shown panel one frame before the test touches
    // it.
    void Open(engine::GameObject* (*panel)(cellbreak::MainMenuUi&) = nullptr) {
        Boot();
        Register("MainMenu", [this](engine::Context& c) { ui = cellbreak::BuildMainMenuUi(c); });
        Load("MainMenu");
        if (panel) {
            panel(ui)->SetActive(true);
            Tick();
        }
    }
    int Coins() { return prefs().GetInt(SavedProgress::kPlayerCoins); }
    int IterationLines() const {
        int n = 0;
        // `rfind` with position 0 can match at the very start alone, so this is a prefix test that
        // does not scan the whole line.
        for (const auto& t : log.Texts()) n += t.rfind("Iteration: ", 0) == 0 ? 1 : 0;
        return n;
    }
    cellbreak::MainMenuUi ui;
};

engine::GameObject* SlidePanel(cellbreak::MainMenuUi& ui) { return &ui.slideSpin->GetGameObject(); }
engine::GameObject* PrizePanel(cellbreak::MainMenuUi& ui) { return &ui.prizeWheel->GetGameObject(); }
// The component sits on the turning wheel itself, whose z angle the tests read, so the panel to
// show or hide is its parent.
engine::GameObject* FreePanel(cellbreak::MainMenuUi& ui) {
    return &ui.freeWheel->GetTransform().Parent()->GetGameObject();
}
engine::GameObject* SliderPanel(cellbreak::MainMenuUi& ui) { return &ui.rewardSlider->GetGameObject(); }

TEST_F(WheelsTest, SlideSpinRunsSixtyToSeventyNineSteps) {
    Open(SlidePanel);
    // Both start outside the possible range, so the first draw replaces them.
    int lo = 1000, hi = 0;
    // With 20 possible values, the chance that 500 draws miss a given end is 0.95 to the power
    // 500, far below one in a billion, so both exact checks below are dependable without a fixed
    // seed.
    for (int i = 0; i < 500; ++i) {
        ui.slideSpin->OnSpinRewardGranted();
        // The step count is drawn as soon as the reward is granted. Stopping the coroutine at once
        // keeps the runs from piling up while only the draw is of interest.
        ui.slideSpin->StopAllCoroutines();
        lo = std::min(lo, ui.slideSpin->tempNo);
        hi = std::max(hi, ui.slideSpin->tempNo);
    }
    EXPECT_EQ(lo, 60);
    EXPECT_EQ(hi, 79);
}

TEST_F(WheelsTest, SlideSpinStepsRepeatForTheSameSeed) {
    Open(SlidePanel);
    const auto draw = [&] {
        std::vector<int> steps;
        for (int i = 0; i < 10; ++i) {
            ui.slideSpin->OnSpinRewardGranted();
            ui.slideSpin->StopAllCoroutines();
            steps.push_back(ui.slideSpin->tempNo);
        }
        return steps;
    };
    ctx().random->Seed(7);
    const auto first = draw();
    // The first series has moved the generator on, so it needs the same seed again before the
    // second.
    ctx().random->Seed(7);
    EXPECT_EQ(draw(), first);
}

TEST_F(WheelsTest, SlideSpinPaysTheCentredPanelAfterAnEarnedAd) {
    Open(SlidePanel);
    auto& spin = *ui.slideSpin;
    ASSERT_TRUE(spin.start->Click());
    EXPECT_EQ(ads.rewarded, 1);
    ASSERT_TRUE(ads.GrantReward());
    EXPECT_FALSE(spin.start->interactable);
    EXPECT_FALSE(spin._cross->interactable);
    // Kept in a local because the waiting time, the landing page and the prize are all worked out
    // from it.
    const int steps = spin.tempNo;
    // Each step takes 0.05 s, so 60 steps need 3 s. The extra 0.45 s ends after the last step but
    // before the result is paid.
    RunSeconds(steps * 0.05 + 0.45);
    EXPECT_EQ(IterationLines(), steps);
    // The list starts on page 0 and has eight pages, so 60 steps end on page 4 and 79 on page 7.
    EXPECT_EQ(ui.slideList->CurrentPage(), steps % 8);
    const int amount = cellbreak::kSlideSpinAmounts[steps % 8];
    // The wheel has stopped but the balance is untouched; payment falls in the next 0.6 s.
    EXPECT_EQ(Coins(), 0);
    RunSeconds(0.6);
    EXPECT_EQ(spin.SlideSpincoins, amount);
    EXPECT_EQ(Lines("coins appeared" + std::to_string(amount)), 1);
    EXPECT_EQ(Coins(), amount);
    EXPECT_TRUE(spin.reward_dialog->ActiveSelf());
    EXPECT_EQ(spin.coinstext->text, std::to_string(amount) + " COINS HAVE REWARDED");
    EXPECT_TRUE(spin._cross->interactable);
    // The player may leave as soon as the prize is paid, but a new spin has to wait until the
    // dialog has closed itself.
    EXPECT_FALSE(spin.start->interactable);
    RunSeconds(2);
    EXPECT_FALSE(spin.reward_dialog->ActiveSelf());
    EXPECT_TRUE(spin.start->interactable);
}

TEST_F(WheelsTest, SlideSpinWithEveryPanelBlackPaysNothing) {
    Open(SlidePanel);
    // The result is read from the colours: the panel that is not black is the winner. With all of
    // them black there is none, and the amount stays 0.
    for (auto* panel : ui.slideSpin->scrollbuttons)
        panel->GetComponent<engine::Image>()->color = {0, 0, 0, 1};
    ui.slideSpin->ReadResult();
    EXPECT_EQ(ui.slideSpin->SlideSpincoins, 0);
    // Only a colour within the tolerance of opaque black counts as black.
    ui.slideSpin->scrollbuttons[2]->GetComponent<engine::Image>()->color = {0, 0, 0, 0.999f};
    // An alpha lower by 0.001 is already enough to tell panel 2 from black, so its amount is
    // taken.
    ui.slideSpin->ReadResult();
    EXPECT_EQ(ui.slideSpin->SlideSpincoins, cellbreak::kSlideSpinAmounts[2]);
}

TEST_F(WheelsTest, SlideSpinRunOfAllBlackPanelsStillAnnouncesZero) {
    Open(SlidePanel);
    // The list tints its panels again at each step, so both of its colours must be black; painting
    // the panels alone would not last through the run.
    ui.slideList->othersColor = {0, 0, 0, 1};
    ui.slideList->centredColor = {0, 0, 0, 1};
    ui.slideSpin->OnSpinRewardGranted();
    // Covers the longest draw: 79 steps take 3.95 s, and the result follows within about another
    // 1.05 s.
    RunSeconds(5);
    EXPECT_EQ(Coins(), 0);
    EXPECT_EQ(ui.slideSpin->coinstext->text, "0 COINS HAVE REWARDED");
}

TEST_F(WheelsTest, SlideSpinWithoutAnEarnedAdDoesNotRun) {
    Open(SlidePanel);
    ui.slideSpin->startSpin();
    ads.DeclineReward();
    RunSeconds(6);
    EXPECT_EQ(IterationLines(), 0);
    EXPECT_TRUE(ui.slideSpin->start->interactable);
    EXPECT_EQ(Coins(), 0);
}

TEST_F(WheelsTest, ClosingAGameRefreshesTheMenuCoinLabel) {
    Open(SlidePanel);
    prefs().SetInt(SavedProgress::kPlayerCoins, 77);
    // Emptied first, so that the text checked below can only come from closing the panel.
    ui.menu->PlayerCoinsTxt->text = "";
    // No frame runs before the check: hiding the game refreshes the label directly.
    SlidePanel(ui)->SetActive(false);
    EXPECT_EQ(ui.menu->PlayerCoinsTxt->text, "77");
    PrizePanel(ui)->SetActive(true);
    prefs().SetInt(SavedProgress::kPlayerCoins, 78);
    PrizePanel(ui)->SetActive(false);
    EXPECT_EQ(ui.menu->PlayerCoinsTxt->text, "78");
}

TEST_F(WheelsTest, ScrollSnapWrapsAndTintsAllButTheCentredPanel) {
    Open(SlidePanel);
    auto& list = *ui.slideList;
    // Twenty steps over eight panels pass the wrap from 7 to 0 twice and end on page 4.
    for (int step = 0; step < 20; ++step) {
        list.NextScreen();
        int lit = 0;
        for (int i = 0; i < 8; ++i) {
            const auto color = ui.slideSpin->scrollbuttons[static_cast<std::size_t>(i)]
                                   ->GetComponent<engine::Image>()
                                   ->color;
            const bool centred = i == list.CurrentPage();
            EXPECT_EQ(color, centred ? list.centredColor : list.othersColor);
            lit += centred ? 1 : 0;
        }
        // Exactly one panel may carry the centred colour, since the slide spin reads its prize
        // from it.
        EXPECT_EQ(lit, 1);
    }
    EXPECT_EQ(list.CurrentPage(), 20 % 8);
    list.PreviousScreen();
    // The argument is a page number and not an offset: from page 3, minus one leads to the last
    // page, 7, and not to page 2.
    list.GoToScreen(-1);
    EXPECT_EQ(list.CurrentPage(), 7);
}

TEST_F(WheelsTest, PrizeWheelPaysTheLandedPieceAfterAnEarnedAd) {
    Open(PrizePanel);
    auto& demo = *ui.prizeWheel;
    ASSERT_TRUE(demo.uiSpinButton->Click());
    ASSERT_TRUE(ads.GrantReward());
    EXPECT_TRUE(ui.pickerWheel->IsSpinning());
    EXPECT_FALSE(demo.uiSpinButton->interactable);
    EXPECT_FALSE(demo.uiCrossButton->interactable);
    // The extra tenth of a second takes the test past the end of the spin, when the prize is
    // stored and paid.
    RunSeconds(ui.pickerWheel->spinDuration + 0.1);
    EXPECT_FALSE(ui.pickerWheel->IsSpinning());
    // The fallback of -1 keeps a result that was never stored apart from a real prize.
    const int won = prefs().GetInt(SavedProgress::kSpinReward, -1);
    EXPECT_NE(
        std::find(std::begin(cellbreak::kPrizeWheelAmounts), std::end(cellbreak::kPrizeWheelAmounts), won),
        std::end(cellbreak::kPrizeWheelAmounts));
    // The balance began at zero, so it must equal the single prize.
    EXPECT_EQ(Coins(), won);
    EXPECT_TRUE(demo.RewardedPanel->ActiveSelf());
    EXPECT_EQ(demo.RewardedPanelText->text, std::to_string(won) + " COINS HAVE REWARDED");
    EXPECT_TRUE(demo.uiSpinButton->interactable);
    RunSeconds(2.1);
    EXPECT_FALSE(demo.RewardedPanel->ActiveSelf());
}

TEST_F(WheelsTest, PrizeWheelWithoutAnEarnedAdStaysStill) {
    Open(PrizePanel);
    ui.prizeWheel->uiSpinButton->Click();
    ads.DeclineReward();
    RunSeconds(7);
    // The key is checked rather than its value, so even a stored prize of 0 would show that the
    // wheel had turned.
    EXPECT_FALSE(prefs().HasKey(SavedProgress::kSpinReward));
    EXPECT_TRUE(ui.prizeWheel->uiSpinButton->interactable);
}

TEST(PickerWheelChances, DrawsMapToPiecesByTheirWeights) {
    cellbreak::PickerWheel wheel;
    // The running sums are 30, 30, 90 and 100. A piece owns the draws from the sum before it up
    // to, but not including, its own, so 30 goes to "b" and the zero-weight piece has no draws at
    // all.
    wheel.wheelPieces = {{"a", 10, 30}, {"never", 99, 0}, {"b", 20, 60}, {"c", 30, 10}};
    EXPECT_FLOAT_EQ(wheel.TotalChance(), 100);
    const struct {
        float r;
        int index;
    } cases[] = {{0, 0}, {29.9f, 0}, {30, 2}, {89.9f, 2}, {90, 3}, {100, 3}};
    // A draw equal to the total, 100, still falls to the last piece instead of past the end of the
    // list.
    for (const auto& c : cases) EXPECT_EQ(wheel.PickIndex(c.r), c.index) << c.r;
    wheel.wheelPieces = {{"none", 5, 0}};
    // With no weight at all no piece can be chosen, and the caller gets -1 instead of a valid
    // index.
    EXPECT_EQ(wheel.PickIndex(0), -1);
}

TEST_F(WheelsTest, PrizeWheelFollowsItsChancesOverManySpins) {
    Open(PrizePanel);
    auto& wheel = *ui.pickerWheel;
    // Short enough for a spin to finish within the single Tick of the loop, so the next Spin finds
    // the wheel at rest.
    wheel.spinDuration = 0.01f;
    std::map<int, int> wins;
    wheel.OnSpinEnd([&](const cellbreak::WheelPiece& p) { ++wins[p.Amount]; });
    for (int i = 0; i < 1000; ++i) {
        wheel.Spin();
        Tick();
    }
    // The known amounts must add up to all the spins, which rules out a spin without a result or
    // with some other prize.
    EXPECT_EQ(wins[50] + wins[100] + wins[200] + wins[300] + wins[500] + wins[1000], 1000);
    // 300 wins in 1000 is a 30% share with a standard deviation of about 14.5, so the margin of 60
    // is roughly four deviations.
    EXPECT_NEAR(wins[50], 300, 60);
    // For a 5% share the deviation is about 6.9, so 25 leaves more than three and a half.
    EXPECT_NEAR(wins[1000], 50, 25);
}

TEST_F(WheelsTest, FreeWheelSectorsPayTheirPrizes) {
    Open(FreePanel);
    // Indexed by sector number. The wheel's own sectors are 1 to 8; 0 and 9 lie outside and pay
    // nothing.
    const int prizes[] = {0, 100, 500, 100, 100, 200, 100, 200, 300, 0};
    for (int sector = 0; sector <= 9; ++sector)
        EXPECT_EQ(WheelManager::PrizeOf(sector), prizes[sector]) << sector;
    auto& wheel = *ui.freeWheel;
    wheel.OnResult(2);
    EXPECT_EQ(wheel.money, 500);
    EXPECT_EQ(wheel.winT->text, "500");
    EXPECT_EQ(wheel.text->text, "500");
    wheel.OnResult(9);  // pays nothing, still shows the pop-up
    // A result without a prize leaves the last amount in place, so `money` still holds the 500 of
    // the call before.
    EXPECT_EQ(wheel.money, 500);
    EXPECT_FALSE(wheel.win->ActiveSelf());
    // The pop-up comes on a delayed call, which must have run by now and must not be left waiting.
    RunSeconds(0.75);
    EXPECT_TRUE(wheel.win->ActiveSelf());
    EXPECT_FALSE(wheel.IsInvoking("ShowWin"));
    wheel.OkWin();
    EXPECT_FALSE(wheel.win->ActiveSelf());
    EXPECT_TRUE(wheel.spin->interactable);
    // Neither the empty result nor closing the pop-up adds to the first prize.
    EXPECT_EQ(Coins(), 500);
}

TEST_F(WheelsTest, FreeWheelPaysEachWinOnceAndTotalsThemPlainly) {
    Open(FreePanel);
    auto& wheel = *ui.freeWheel;
    // `totalcashStr` is the preference key under which the wheel keeps its own running total,
    // apart from the player's coins.
    EXPECT_EQ(prefs().GetInt(wheel.totalcashStr), 0);
    wheel.OnResult(1);                 // 100
    ASSERT_TRUE(wheel.spin->Click());  // a text update, which pays nothing
    wheel.OnResult(8);                 // 300
    Frames(3);
    // Both totals rise by 100 and 300 to 400; the extra frames show that Update does not pay a win
    // again.
    EXPECT_EQ(prefs().GetInt(wheel.totalcashStr), 400);
    EXPECT_EQ(Coins(), 400);
    EXPECT_EQ(wheel.text->text, "400");
    // Nothing is left unsaved, so the win has already been written out and would not be lost if
    // the game ended here.
    EXPECT_FALSE(prefs().Dirty());
}

// As the player meets it: FREE SPIN closed while the wheel turns, then opened again.
TEST_F(WheelsTest, FreeWheelClosedMidSpinSpinsAgainWhenOpenedAgain) {
    // Opened without a panel, since this test goes in and out through the buttons as the scene
    // wires them.
    Open();
    auto click = [this](const std::string& path) { return engine::Ui::ClickButton(*ctx().world, path); };
    ASSERT_EQ(click("MainMenu/MainPanel/FreeWheelButton"), "");
    ASSERT_EQ(click("FreeWheel/SpinButton"), "");
    RunSeconds(1);
    ASSERT_EQ(click("FreeWheel/CrossButton"), "");
    // Longer than a full spin, so one that had survived the closing would have landed and paid.
    RunSeconds(6);
    EXPECT_EQ(Coins(), 0);  // the cancelled spin pays nothing
    ASSERT_EQ(click("MainMenu/MainPanel/FreeWheelButton"), "");
    ASSERT_EQ(click("FreeWheel/SpinButton"), "");
    // The spin ends within 5.1 s and the pop-up follows within 0.75 s, so both are over.
    RunSeconds(5.9);
    auto& wheel = *ui.freeWheel;
    // The prize is worked out again from the angle at which the wheel rests, independently of what
    // the component paid.
    const int prize = WheelManager::PrizeOf(wheel.wheel.SectorAt(wheel.GetTransform().LocalEulerAngles().z));
    EXPECT_GT(prize, 0);
    EXPECT_EQ(Coins(), prize);
    // Closed on the win pop-up: the win stays paid and SPIN is live on the next visit.
    ASSERT_EQ(click("FreeWheel/CrossButton"), "");
    ASSERT_EQ(click("MainMenu/MainPanel/FreeWheelButton"), "");
    EXPECT_FALSE(wheel.win->ActiveSelf());
    EXPECT_EQ(click("FreeWheel/SpinButton"), "");
    // The new spin has only just begun, so the balance still holds the earlier win alone.
    EXPECT_EQ(Coins(), prize);
}

TEST_F(WheelsTest, FreeWheelRunLandsOnASectorAndShowsThePopUp) {
    Open(FreePanel);
    auto& wheel = *ui.freeWheel;
    ASSERT_TRUE(wheel.spin->Click());
    EXPECT_FALSE(wheel.spin->interactable);
    EXPECT_TRUE(wheel.wheel.IsRunning());
    RunSeconds(5.1);
    EXPECT_FALSE(wheel.wheel.IsRunning());
    RunSeconds(0.75);
    EXPECT_TRUE(wheel.win->ActiveSelf());
    const int sector = wheel.wheel.SectorAt(wheel.GetTransform().LocalEulerAngles().z);
    // Checks that the amount paid agrees with the sector the wheel visibly stopped on.
    EXPECT_EQ(wheel.money, WheelManager::PrizeOf(sector));
    EXPECT_EQ(wheel.winT->text, std::to_string(wheel.money));
}

// Eight sectors of 45 degrees, numbered from 1, each including its lower edge. Angles are first
// wrapped into one turn: -45.5 becomes 314.5, which is in sector 7, and 725 becomes 5, in sector
// 1.
TEST(SpinWheelSectors, AnglesMapToSectorsOneToEight) {
    cellbreak::SpinWheel wheel(8);
    EXPECT_FLOAT_EQ(wheel.SectorAngle(), 45);
    const struct {
        float angle;
        int sector;
    } cases[] = {{0, 1}, {44.9f, 1}, {45, 2}, {359.9f, 8}, {360, 1}, {-1, 8}, {-45.5f, 7}, {725, 1}};
    for (const auto& c : cases) EXPECT_EQ(wheel.SectorAt(c.angle), c.sector) << c.angle;
    EXPECT_FLOAT_EQ(wheel.Settings().speed, 20);
    EXPECT_FLOAT_EQ(wheel.Settings().slowDownTime, 1);
}

TEST(RewardSliderBands, ValuesGiveTheirMultipliers) {
    const struct {
        float value;
        int multiplier;
    } cases[] = {{2, 2},     {3.9f, 3}, {4.49f, 4}, {4.5f, 5}, {5.5f, 5},
                 {5.51f, 4}, {6.5f, 4}, {7.5f, 3},  {7.6f, 2}, {8, 2}};
    for (const auto& c : cases) EXPECT_EQ(RewardSlider::MultiplierAt(c.value), c.multiplier) << c.value;
}

TEST_F(WheelsTest, SliderNeedleSwingsBetweenTheEnds) {
    Open(SliderPanel);
    auto& slider = *ui.rewardSlider->rewardSlider;
    float highest = 0;
    for (int i = 0; i < 600; ++i) {
        Tick();
        highest = std::max(highest, slider.Value());
    }
    // The needle moves in steps, one per frame, so the highest value seen may fall a little short
    // of the end.
    EXPECT_GE(highest, slider.MaxValue() - 0.3f);
    EXPECT_LT(slider.Value(), highest);  // on its way back
    // The multiplier has to follow the needle within the same frame, because a press takes
    // whatever it holds at that moment.
    EXPECT_EQ(ui.rewardSlider->_multiplier, RewardSlider::MultiplierAt(slider.Value()));
}

TEST_F(WheelsTest, SliderRewardPaysTheFrozenMultiplier) {
    Open(SliderPanel);
    auto& reward = *ui.rewardSlider;
    while (reward._multiplier != 3) Tick();
    // Holds the multiplier: a second later it is still 3, where a swinging needle would have moved
    // on.
    reward.giverewardwithoutad();
    RunSeconds(1);
    EXPECT_EQ(reward._multiplier, 3);
    reward.GrantReward();
    ASSERT_TRUE(ads.GrantReward());
    // The base reward is 250, so a multiplier of 3 pays 750.
    EXPECT_EQ(Coins(), 750);
    EXPECT_EQ(reward.rewardText->text, "3X250");
}

// The press decides: the needle swings on under the ad, and the reward pays what was under it
// when CLAIM was pressed, once.
TEST_F(WheelsTest, SliderPaysTheMultiplierUnderTheNeedleAtThePress) {
    Open();
    ASSERT_EQ(engine::Ui::ClickButton(*ctx().world, "MainMenu/MainPanel/RewardSliderButton"), "");
    auto& reward = *ui.rewardSlider;
    while (reward._multiplier != 5) Tick();
    ASSERT_EQ(engine::Ui::ClickButton(*ctx().world, "RewardSlider/ClaimButton"), "");
    while (reward._multiplier == 5) Tick();
    EXPECT_NE(reward._multiplier, 5);
    // Guards the `front` call below, which needs a non-empty list.
    ASSERT_TRUE(ads.pending.size() == 1);
    // A copy taken before the grant, so that the same callback can be run a second time
    // afterwards.
    auto reward1 = ads.pending.front();
    ASSERT_TRUE(ads.GrantReward());
    reward1();  // the network's reward arriving twice
    // 5 times 250, paid once. Neither the later needle position nor the repeated callback changes
    // it.
    EXPECT_EQ(Coins(), 1250);
    EXPECT_EQ(reward.rewardText->text, "5X250");
    EXPECT_FALSE(prefs().Dirty());
}

TEST_F(WheelsTest, SliderWithoutAnEarnedAdKeepsSwingingAndPaysNothing) {
    Open(SliderPanel);
    auto& reward = *ui.rewardSlider;
    reward.GrantReward();
    ads.DeclineReward();
    // Read after the decline, so any difference five frames later comes from the needle still
    // moving.
    const float before = reward.rewardSlider->Value();
    Frames(5);
    EXPECT_NE(reward.rewardSlider->Value(), before);
    EXPECT_EQ(Coins(), 0);
}

}  // namespace
}  // namespace fronttest
