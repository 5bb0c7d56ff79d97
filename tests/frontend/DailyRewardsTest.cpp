// Daily rewards: the claim cycle of the rewards component, the game's pay-out with and without
// the doubling ad, the coin flight, the seven-day panel and the login record.

#include "tests/frontend/FrontendFixture.h"

#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Ui.h"
#include "frontend/DailyRewardsManager.h"
#include "frontend/FrontendScenes.h"
#include "frontend/LerpTowardsUi.h"
#include "frontend/ShowCoins.h"
#include "frontend/dailyReward.h"
#include "frontend/widgets/DailyRewards.h"
#include "game/level/SavedProgress.h"

namespace fronttest {
namespace {

using cellbreak::DailyRewards;

// Runs the main menu's daily rewards against a clock the tests set themselves. A claim goes from
// the rewards component through onClaimPrize to the manager, which pays the day's coins at once
// and leaves an offer open; skipping it adds nothing, an earned ad adds the same amount again, and
// the canvas closes 2.5 s of game time later. Coins and claim state live in prefs and so outlast a
// Load, but Load runs the registered builder again and replaces ui, so references into the old
// menu must be fetched anew.
class DailyRewardsTest : public FrontendFixture {
protected:
    // The date is set before the menu is built, because building it already decides whether the
    // canvas opens. The listener is attached to this build's component, so claims made after
    // another Load are not recorded in claims.
    void Open(const char* date = "2026-12-23T10:00:00") {
        SetDate(date);
        Boot();
        Register("MainMenu", [this](engine::Context& c) { ui = cellbreak::BuildMainMenuUi(c); });
        Load("MainMenu");
        claims.clear();
        ui.dailyRewards->onClaimPrize.AddListener([this](int day) { claims.push_back(day); });
    }
    // Ties the given date to the current real time, and the clock runs on from there. A failed
    // assertion here leaves just this helper, not the test that called it.
    void SetDate(const char* date) { ASSERT_TRUE(clock.SetText(date, ctx().time->RealtimeExact())) << date; }
    // Moves the clock by whole days of 86400 s and keeps the time of day. The LL suffix makes the
    // product 64-bit.
    void NextDay(int days = 1) {
        const auto now = clock.Now(ctx().time->RealtimeExact());
        clock.Set(cellbreak::DeviceClock::ToSeconds(now) + 86400LL * days, ctx().time->RealtimeExact());
    }
    // Reads the stored balance, not the counter on screen, so it also holds right after a reload.
    int Coins() { return prefs().GetInt(SavedProgress::kPlayerCoins); }
    // This accessor and the ones below go through ui on every call, so they follow the menu built
    // last.
    DailyRewards& rewards() { return *ui.dailyRewards; }
    DailyRewardsManager& manager() { return *ui.dailyRewardsManager; }
    engine::GameObject* offer() { return ui.dailyRewards->dailyRewardsInterface->panelDoubleReward; }
    engine::GameObject* canvas() { return ui.dailyRewards->dailyRewardsInterface->canvas; }

    cellbreak::MainMenuUi ui;
    std::vector<int> claims;
};

TEST_F(DailyRewardsTest, WaitingPrizeOpensTheCanvasAndIsClaimedOncePerDay) {
    Open();
    EXPECT_TRUE(canvas()->ActiveSelf());
    EXPECT_TRUE(rewards().CanClaim());
    ASSERT_TRUE(rewards().dailyRewardsInterface->claimButton->Click());
    EXPECT_EQ(claims, (std::vector<int>{0}));
    EXPECT_TRUE(offer()->ActiveSelf());
    EXPECT_EQ(manager().myday, 0);
    EXPECT_FALSE(rewards().CanClaim());
    EXPECT_FALSE(rewards().dailyRewardsInterface->claimButton->interactable);
    // Later the same day, and just before midnight: nothing more.
    RunSeconds(1);
    SetDate("2026-12-23T23:59:59");
    // Called directly, past the disabled button, to show that the component itself refuses. The
    // limit goes by calendar date: 23:59:59 is still the day of the 10:00 claim.
    rewards().ClaimPrize();
    EXPECT_EQ(claims.size(), 1u);
    EXPECT_EQ(prefs().GetInt("DailyRewards.LastClaimIndex"), 0);
    EXPECT_EQ(Lines("DailyRewards: today's prize was already claimed"), 1);
    // The component keeps its own keys.
    EXPECT_FALSE(prefs().HasKey(SavedProgress::kRewardDay));
}

TEST_F(DailyRewardsTest, ClaimsOnFollowingDaysRunTheCycleAndWrap) {
    Open();
    // Nine claims on consecutive days run past the end of the seven-day cycle: the eighth, at i =
    // 7, yields day 0 again.
    for (int i = 0; i < 9; ++i) {
        rewards().ClaimPrize();
        NextDay();
    }
    EXPECT_EQ(claims, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 0, 1}));
}

TEST_F(DailyRewardsTest, MissedDayStartsTheCycleAgainUnlessTheSceneKeepsIt) {
    Open();
    rewards().ClaimPrize();
    NextDay();
    rewards().ClaimPrize();
    // Two days on leaves one day without a claim, so the cycle falls back from day 1 to day 0.
    // With resetPrize off, the longer gap below continues from day 0 to day 1.
    NextDay(2);
    rewards().ClaimPrize();
    EXPECT_EQ(claims, (std::vector<int>{0, 1, 0}));
    rewards().resetPrize = false;
    NextDay(3);
    rewards().ClaimPrize();
    EXPECT_EQ(claims, (std::vector<int>{0, 1, 0, 1}));
}

TEST_F(DailyRewardsTest, ClockSetBackWaitsForTheClaimedDayToPass) {
    Open("2026-12-23T08:00:00");
    rewards().ClaimPrize();
    // The claim is dated the 23rd, so on the 20th nothing can be claimed, although the date
    // differs. One second into the 24th is enough, even though only 16 hours separate it from the
    // 08:00 claim.
    SetDate("2026-12-20T08:00:00");
    EXPECT_FALSE(rewards().CanClaim());
    SetDate("2026-12-24T00:00:01");
    EXPECT_TRUE(rewards().CanClaim());
}

TEST_F(DailyRewardsTest, ClaimSurvivesARestartOfTheMenu) {
    Open();
    rewards().ClaimPrize();
    // Builds a fresh menu on the same day, so the refusal must come from stored state; with no
    // prize waiting, the canvas stays closed.
    Load("MainMenu");
    EXPECT_FALSE(ui.dailyRewards->CanClaim());
    EXPECT_FALSE(canvas()->ActiveSelf());
    NextDay();
    Load("MainMenu");
    EXPECT_TRUE(canvas()->ActiveSelf());
    EXPECT_EQ(ui.dailyRewards->AvailableDay(), 1);
}

TEST_F(DailyRewardsTest, PlainRewardPaysTheDayAndClosesTheCanvasLater) {
    Open();
    // Half speed shows that the wait before closing is counted in game time and that closing puts
    // the time scale back to 1.
    ctx().time->SetTimeScale(0.5f);
    rewards().ClaimPrize();
    manager().SkipDoubleReward();
    EXPECT_EQ(Coins(), 100);
    EXPECT_EQ(ui.coins->CoinText->text, "100");
    EXPECT_FALSE(offer()->ActiveSelf());
    EXPECT_EQ(Lines("Coins 100"), 1);
    EXPECT_TRUE(canvas()->ActiveSelf());
    RunSeconds(4.9);  // 2.45 s of game time at half speed
    EXPECT_TRUE(canvas()->ActiveSelf());
    // Brings the total to 5.1 s of real time, or 2.55 s of game time, just past the 2.5 s wait.
    RunSeconds(0.2);
    EXPECT_FALSE(canvas()->ActiveSelf());
    EXPECT_EQ(ctx().time->TimeScale(), 1);
}

TEST_F(DailyRewardsTest, EarnedAdDoublesTheReward) {
    Open();
    rewards().ClaimPrize();
    manager().DoubleReward();
    EXPECT_EQ(ads.rewarded, 1);
    EXPECT_TRUE(offer()->ActiveSelf());
    ASSERT_TRUE(ads.GrantReward());
    // 100 came with the claim and the earned ad adds another 100. The offer stays up until that
    // reward arrives.
    EXPECT_EQ(Coins(), 200);
    EXPECT_FALSE(offer()->ActiveSelf());
    RunSeconds(2.6);
    EXPECT_FALSE(canvas()->ActiveSelf());
}

TEST_F(DailyRewardsTest, UnearnedAdPaysNothingMoreAndKeepsTheOffer) {
    Open();
    rewards().ClaimPrize();
    manager().DoubleReward();
    ads.DeclineReward();
    // Longer than the 2.5 s closing wait, so a canvas that is still open shows that a declined ad
    // does not start it.
    RunSeconds(3);
    EXPECT_EQ(Coins(), 100);
    EXPECT_TRUE(offer()->ActiveSelf());
    EXPECT_TRUE(canvas()->ActiveSelf());
}

TEST_F(DailyRewardsTest, SkipPaysTheDayLastClaimed) {
    Open();
    // Amounts for days 0 to 3; the running total goes 100, 250, 450, 700. Skipping must add
    // nothing to what the claim has paid.
    const int expected[] = {100, 150, 200, 250};
    int total = 0;
    for (int day = 0; day < 4; ++day) {
        rewards().ClaimPrize();
        EXPECT_EQ(manager().myday, day);
        manager().SkipDoubleReward();
        total += expected[day];
        EXPECT_EQ(Coins(), total) << day;
        NextDay();
    }
}

TEST_F(DailyRewardsTest, DisabledManagerNoLongerHearsClaims) {
    Open();
    manager().SetEnabled(false);
    rewards().ClaimPrize();
    EXPECT_EQ(claims, (std::vector<int>{0}));
    EXPECT_EQ(manager().myday, 0);
    // The first claim is day 0, which myday could hold without hearing anything. The second is day
    // 1, so a myday still at 0 shows that the disabled manager missed it; once enabled again, it
    // hears day 2.
    NextDay();
    rewards().ClaimPrize();
    EXPECT_EQ(manager().myday, 0);
    manager().SetEnabled(true);
    NextDay();
    rewards().ClaimPrize();
    EXPECT_EQ(manager().myday, 2);
}

TEST_F(DailyRewardsTest, DayCoinsFlyOutOfTheGridToTheCounterAndAreGone) {
    Open();
    // The first child of the grid is day one, whose coins the claim below sends off.
    auto& dayOne = ui.dailyRewards->dailyRewardsInterface->dailyRewardsGroup->GetTransform()
                       .GetChild(0)
                       ->GetGameObject();
    auto* coins = dayOne.GetComponent<cellbreak::DailyRewardDay>()->coinsAnimation;
    ASSERT_NE(coins, nullptr);
    rewards().ClaimPrize();
    manager().SkipDoubleReward();
    EXPECT_TRUE(coins->ActiveSelf());
    // The pay-out moves the coins from their day to the canvas itself, which is why hiding the
    // grid cannot hide them.
    EXPECT_EQ(coins->GetTransform().Parent(), &canvas()->GetTransform());
    // Hiding the day grid does not hide the flight.
    ui.dailyRewards->dailyRewardsInterface->dailyRewardsGroup->SetActive(false);
    EXPECT_TRUE(coins->ActiveInHierarchy());
    // The coins leave from their day, and fly where they are drawn: to the coin counter in the
    // top bar, at the top right of the screen.
    auto* coin = coins->GetTransform().GetChild(0);
    const engine::Vec2 size{1920, 1080};
    // CanvasRect gives x, y, width and height, so the centre is the corner plus half the size: a
    // rectangle of (960, 0, 960, 1080) has its centre at (1440, 540).
    auto centre = [&size](const engine::Transform* t) {
        const engine::Vec4 r = t->GetGameObject().GetComponent<engine::RectTransform>()->CanvasRect(size);
        return engine::Vec3{r.x + r.z / 2, r.y + r.w / 2, 0};
    };
    const engine::Vec3 start = centre(coin);
    const engine::Vec4 dayRect = dayOne.GetComponent<engine::RectTransform>()->CanvasRect(size);
    EXPECT_GE(start.x, dayRect.x);
    EXPECT_LE(start.x, dayRect.x + dayRect.z);
    const engine::Vec3 counter = centre(manager().dailyRewAnimTargetPos);
    const engine::Vec4 shown =
        ui.coins->CoinText->GetGameObject().GetComponent<engine::RectTransform>()->CanvasRect(size);
    // On the 1920 x 1080 screen these bounds are x above 1440 and y above 918; y grows upwards, so
    // a large y means near the top.
    EXPECT_GT(counter.x, size.x * 0.75f);
    EXPECT_GT(counter.y, size.y * 0.85f);
    EXPECT_NEAR(counter.y, shown.y + shown.w / 2, 1.0f);
    Tick();
    // Sampled between two ticks, so the difference covers exactly one frame of 1/60 s and should
    // equal speed / 60.
    const float before = engine::Distance(centre(coin), counter);
    Tick();
    const float speed = coin->GetGameObject().GetComponent<LerpTowardsUi>()->speed;
    EXPECT_NEAR(before - engine::Distance(centre(coin), counter), speed / 60.0f, 0.05f);
    // Every coin arrives before the canvas closes, 2.5 s after the pay-out.
    RunSeconds(2.3);
    // About 2.33 s after the pay-out, counting the two ticks, the holder has no coins left while
    // the canvas has yet to close.
    EXPECT_EQ(coins->GetTransform().ChildCount(), 0);
    RunSeconds(1.8);
    // Looked up by path and not through coins, since that pointer's object is expected to be gone
    // by now.
    EXPECT_EQ(ctx().world->Find("DailyRewards/DailyRewardsCanvas/CoinsAnimation"), nullptr);
}

// The offer panel as the player presses it: the day's coins come with the claim, so closing
// the canvas loses nothing, and one claim pays once, plain or doubled.
TEST_F(DailyRewardsTest, PressedClaimPaysWithTheClaimAndOneClaimPaysOnce) {
    const std::string claim = "DailyRewards/DailyRewardsCanvas/ClaimButton";
    const std::string doubled = "DailyRewards/DailyRewardsCanvas/DoubleRewardPanel/DoubleButton";
    const std::string skip = "DailyRewards/DailyRewardsCanvas/DoubleRewardPanel/SkipButton";
    const std::string close = "DailyRewards/DailyRewardsCanvas/CloseButton";
    Open();
    // Presses a button by path as a player would. A failed press comes back as text giving the
    // reason, so a refusal can be compared word for word, as with the skip button below.
    auto click = [this](const std::string& path) { return engine::Ui::ClickButton(*ctx().world, path); };

    // Day 1: claimed, then the canvas closed over the offer: the 100 coins are paid and saved.
    ASSERT_EQ(click(claim), "");
    EXPECT_EQ(Coins(), 100);
    // Prefs with nothing left to write show that the claim saved the coins at once, without
    // waiting for the offer to be settled.
    EXPECT_FALSE(prefs().Dirty());
    ASSERT_EQ(click(close), "");
    Load("MainMenu");
    EXPECT_EQ(Coins(), 100);
    EXPECT_FALSE(ui.dailyRewards->CanClaim());

    // Day 2 (150): x2, then NO THANKS while the ad is up, then the ad's reward: paid once.
    NextDay();
    Load("MainMenu");
    ASSERT_EQ(click(claim), "");
    ASSERT_EQ(click(doubled), "");
    ASSERT_EQ(click(skip), "");
    // The ad does deliver its reward, but the skip has already settled the claim, so the total is
    // 100 + 150 = 250 and not 400.
    EXPECT_TRUE(ads.GrantReward());
    EXPECT_EQ(Coins(), 250);
    EXPECT_EQ(click(skip), "no active object at '" + skip + "'");

    // Day 3 (200): x2 pressed twice and both rewards arrive: doubled once.
    NextDay();
    Load("MainMenu");
    ASSERT_EQ(click(claim), "");
    ASSERT_EQ(click(doubled), "");
    ASSERT_EQ(click(doubled), "");
    EXPECT_TRUE(ads.GrantReward());
    EXPECT_TRUE(ads.GrantReward());
    // The claim pays 200 and the first reward 200 more; a second doubling would have brought the
    // total to 850.
    EXPECT_EQ(Coins(), 250 + 400);
    EXPECT_FALSE(prefs().Dirty());
    EXPECT_EQ(ui.coins->CoinText->text, "650");
}

// A suite of its own for the seven-day panel, reusing Open, the clock helpers and the prefs access
// of the daily rewards tests.
class SevenDayPanelTest : public DailyRewardsTest {};

// COLLECT as the player presses it: once a day it shows and pays the stored day, marks the days
// of the cycle taken so far and moves the day on; the panel closes with its X.
TEST_F(SevenDayPanelTest, CollectPaysTheStoredDayOnceADayAndShowsItsState) {
    // Each case gives the stored day, the day shown and paid, and the day stored afterwards. Day 6
    // wraps to 0, while 9 lies outside the cycle: it shows and pays nothing (shown is -1) and the
    // stored day returns to 0.
    const struct {
        int stored;  // -1: missing
        int shown;
        int next;
    } cases[] = {{-1, 0, 1}, {0, 0, 1}, {3, 3, 4}, {6, 6, 0}, {9, -1, 0}};
    const std::string open = "MainMenu/MainPanel/SevenDaysButton";
    const std::string collect = "SevenDayRewards/RewardMainPanel/CollectButton";
    const std::string close = "SevenDayRewards/RewardMainPanel/CloseButton";
    auto click = [this](const std::string& path) { return engine::Ui::ClickButton(*ctx().world, path); };
    Open();
    int coins = 0;
    for (const auto& c : cases) {
        // A new day lifts the once-a-day limit left by the previous case, and the reload gives the
        // panel a fresh state.
        NextDay();
        Load("MainMenu");
        // Taken after the Load, and valid only until the next one further down replaces the menu.
        auto& seven = *ui.sevenDayRewards;
        if (c.stored >= 0)
            prefs().SetInt(SavedProgress::kRewardDay, c.stored);
        else
            prefs().SetString(SavedProgress::kRewardDay, "");  // read as missing: day 0
        ASSERT_EQ(click(open), "");
        ASSERT_EQ(click(collect), "") << c.stored;
        if (c.shown >= 0) coins += cellbreak::kDailyRewardAmounts[c.shown];
        EXPECT_EQ(Coins(), coins) << c.stored;
        EXPECT_EQ(prefs().GetInt(SavedProgress::kRewardDay), c.next) << c.stored;
        for (int day = 0; day < 7; ++day) {
            auto* image = seven.congrats_image[static_cast<std::size_t>(day)];
            // The second child of a day's background is its taken mark.
            auto& mark = seven.reward_backgrounds[static_cast<std::size_t>(day)]
                             ->GetTransform()
                             .GetChild(1)
                             ->GetGameObject();
            EXPECT_EQ(image->GetGameObject().ActiveSelf(), day == c.shown) << c.stored << " day " << day;
            // Marks run up to and including the day shown: for 3, days 0 to 3 are marked. With
            // shown at -1 the comparison fails for all seven days, so none is.
            EXPECT_EQ(mark.ActiveSelf(), day <= c.shown) << c.stored << " day " << day;
        }
        EXPECT_EQ(seven.congrats_panel->ActiveSelf(), c.shown >= 0) << c.stored;
        // A second press the same day pays nothing and moves nothing.
        EXPECT_EQ(click(collect), "button at '" + collect + "' is not interactable");
        // Calls the handler directly, past the disabled button, so the limit has to hold inside
        // the method as well.
        seven.DailyRewardsContainers();
        EXPECT_EQ(Coins(), coins);
        EXPECT_EQ(prefs().GetInt(SavedProgress::kRewardDay), c.next);
        // Closed and opened again the same day: the same state, read from the store.
        ASSERT_EQ(click(close), "");
        EXPECT_FALSE(seven.rewardMainPanel->ActiveSelf());
        Load("MainMenu");
        ASSERT_EQ(click(open), "");
        // Goes through ui again, because seven refers to the menu from before the reload.
        EXPECT_EQ(ui.sevenDayRewards->congrats_panel->ActiveSelf(), c.shown >= 0) << c.stored;
        EXPECT_EQ(click(collect), "button at '" + collect + "' is not interactable");
    }
    // The next day the marks of the days taken stay, and nothing is shown as today's yet.
    NextDay();
    Load("MainMenu");
    // A stored 3 means days 0 to 2 have been taken. Day 3 is today's and stays unmarked until it
    // is collected, hence day < 3 below and not day <= 3.
    prefs().SetInt(SavedProgress::kRewardDay, 3);
    ASSERT_EQ(click(open), "");
    auto& seven = *ui.sevenDayRewards;
    EXPECT_FALSE(seven.congrats_panel->ActiveSelf());
    for (int day = 0; day < 7; ++day)
        EXPECT_EQ(seven.reward_backgrounds[static_cast<std::size_t>(day)]
                      ->GetTransform()
                      .GetChild(1)
                      ->GetGameObject()
                      .ActiveSelf(),
                  day < 3)
            << day;
    EXPECT_TRUE(seven.collectButton->interactable);
}

TEST_F(SevenDayPanelTest, LoginMinuteIsRecordedThreeSecondsAfterTheStart) {
    Open("2026-12-23T10:42:15");
    auto& seven = *ui.sevenDayRewards;
    // Stops just short of the three seconds; the next 0.2 s carries the time to 3.1 s, past the
    // moment of recording.
    RunSeconds(2.9);
    EXPECT_FALSE(prefs().HasKey(SavedProgress::kLastLogIn));
    RunSeconds(0.2);
    // Only the minute goes into prefs, while the panel keeps hour, minute and second. Starting
    // from 10:42:15, three seconds later gives second 18.
    EXPECT_EQ(prefs().GetInt(SavedProgress::kLastLogIn), 42);
    EXPECT_EQ(seven.DT_H_C, 10);
    EXPECT_EQ(seven.DT_M_C, 42);
    EXPECT_EQ(seven.DT_S_C, 18);
}

// Needs no engine, as the clock takes real time as a plain number. Refused are days missing from
// the calendar (2026 is no leap year), hour 24 and anything trailing a valid date or time.
TEST(DeviceClockText, AcceptsDatesAndTimesOnly) {
    cellbreak::DeviceClock clock;
    const struct {
        const char* text;
        bool ok;
    } cases[] = {{"2026-12-23", true},
                 {"2026-12-23T10:30", true},
                 {"2026-12-23T10:30:59", true},
                 {"2026-02-29", false},
                 {"2026-13-01", false},
                 {"2026-12-23T24:00", false},
                 {"2026-12-23T10:30:00x", false},
                 {"tomorrow", false},
                 {"2026-12-23 junk", false}};
    for (const auto& c : cases) EXPECT_EQ(clock.SetText(c.text, 0), c.ok) << c.text;
    ASSERT_TRUE(clock.SetText("2026-12-31T23:59:58", 10));
    // 3.5 s after the anchor at 10, 23:59:58 has become 00:00:01.5 on New Year's Day, so the year
    // rolls over and the half second is dropped.
    const auto later = clock.Now(13.5);
    EXPECT_EQ(later.DateText(), "2027-01-01");
    EXPECT_EQ(later.second, 1);
}

}  // namespace
}  // namespace fronttest
