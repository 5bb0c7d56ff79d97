// The game's main flows end to end through the shipped scenarios: the first start from the
// splash to the menu, a level chosen and won, Next back to level selection, a rewarded skip, and
// a run with ads switched off remotely.

#include "tests/content/ScenarioTrace.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "frontend/LevelData.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace contenttest {
namespace {

bool Shown(engine::Context& ctx, const char* path) {
    const engine::GameObject* object = ctx.world->Find(path);
    return object && object->ActiveInHierarchy();
}

TEST(GameFlow, FirstStartReachesTheMenuAfterTheSplashBarAndPlaysLevelOne) {
    // Steps: 0 menu, 1 wait, 2 Play, 3 wait, 4 Level1, 5 "01", 6 wait, 7 OK, 8 wait, 9 take-down,
    // 10 wait, 11 notification OK, 12 wait, 13 no thanks, 14 Next, 15 menu, 16 wait.
    LivePlay play("first_start.json");
    play.Steps(0, 5);
    const double chosen = play.Ctx().time->RealtimeSinceStartup();
    play.Steps(5);
    const Trace trace = play.TraceSoFar();

    ASSERT_TRUE(trace.EventTime("Splash_Loading"));
    const auto menu = trace.SceneTime("MainMenu");
    ASSERT_TRUE(menu);
    // The bar fills for five seconds; the menu loads on the frame after it completes.
    EXPECT_GT(*menu, 5.0);
    EXPECT_LT(*menu, 5.5);
    EXPECT_TRUE(trace.EventTime("Main_Menu", *menu - 0.001));
    EXPECT_FALSE(trace.SceneTime("01", -1).value_or(1e9) < *menu);

    const auto level = trace.SceneTime("01");
    ASSERT_TRUE(level);
    EXPECT_NEAR(*level - chosen, 3.0, 0.1);
    EXPECT_EQ(trace.Pref("SelectedLevel"), 0);
    const auto start = trace.EventTime("Start_Level_0", *level);
    ASSERT_TRUE(start);
    const auto win = trace.EventTime("Win Level_0", *start);
    ASSERT_TRUE(win);
    EXPECT_EQ(trace.Pref("PlayerCoins"), 250);
    EXPECT_EQ(trace.Pref("FirstSession"), 1);

    // Next: back in the menu with level selection open and level 2 open to play.
    const auto back = trace.SceneTime("MainMenu", *win);
    ASSERT_TRUE(back);
    EXPECT_TRUE(trace.EventTime("Main_Menu", *back - 0.001));
    EXPECT_TRUE(Shown(play.Ctx(), "MainMenu/LevelSelection"));
    auto* level2 = play.Ctx().world->Find("MainMenu/LevelSelection/Level2")->GetComponent<LevelData>();
    EXPECT_EQ(level2->currentState, LevelState::Unlocked);
    auto* level1 = play.Ctx().world->Find("MainMenu/LevelSelection/Level1")->GetComponent<LevelData>();
    EXPECT_NE(level1->currentState, LevelState::Locked);
    EXPECT_EQ(
        play.Ctx().world->Find("MainMenu/LevelSelection/Level3")->GetComponent<LevelData>()->currentState,
        LevelState::WatchAd);
}

TEST(GameFlow, ARewardedSkipThroughASimulatedAdReloadsTheLevelWithBothCountersRaised) {
    const Trace trace = RunShipped("rewarded_skip.json");
    const auto lose = trace.EventTime("Lose Level_0");
    ASSERT_TRUE(lose);
    EXPECT_TRUE(trace.EventTime("rewarded_click", *lose));
    const auto skip = trace.EventTime("Skip_Level_0", *lose);
    ASSERT_TRUE(skip);
    // The reward came from an ad that was on screen and earned.
    EXPECT_TRUE(trace.FirstTime("ad", "action", "reward", *lose));
    EXPECT_TRUE(trace.SceneTime("01", *skip - 0.001));
    EXPECT_EQ(trace.Pref("Level"), 1);
    EXPECT_EQ(trace.Pref("Unlock Levels"), 2);
    // The level was already lost: the skip is no second decision and pays no win coins.
    EXPECT_FALSE(trace.EventTime("Win Level_0"));
    EXPECT_TRUE(trace.Pref("PlayerCoins").is_null());
}

TEST(GameFlow, WithAllAdsOffNoAdIsAskedForOrShownAnywhere) {
    const Trace trace = RunShipped("no_ads.json");
    // The run went through every screen that asks for ads.
    for (const char* event : {"Main_Menu", "Start_Level_0", "Pause_Level_0", "Lose Level_0", "Win Level_0"})
        EXPECT_TRUE(trace.EventTime(event)) << event;
    // Hiding a banner is never gated, so "hide_banner_call" may appear; nothing else of ads may.
    for (const auto& name : trace.Events()) {
        const bool adEvent =
            name.find("banner") != std::string::npos || name.find("interstitial") != std::string::npos ||
            name.find("rewarded") != std::string::npos || name.find("RVD") != std::string::npos ||
            name.find("ad_impression") != std::string::npos || name.find("app_open") != std::string::npos;
        const bool hide = name == "hide_banner_call" || name == "online_hide_banner_call" ||
                          name == "offline_hide_banner_call";
        EXPECT_FALSE(adEvent && !hide) << name;
    }
    EXPECT_EQ(trace.Count("ad", "action", "show"), 0);
    EXPECT_EQ(trace.Count("ad", "action", "impression"), 0);
    EXPECT_EQ(trace.Pref("Level"), 1);  // the skip did nothing; the win raised it once
}

TEST(GameFlow, AReturnToTheForegroundShowsAnAppOpenAdAtMostOncePerFiveSeconds) {
    const Trace trace = RunShipped("app_resume.json");
    std::vector<double> shows;
    for (const auto& r : trace.OfKind("ad"))
        if (r.value("format", "") == "app_open" && r.value("action", "") == "show") shows.push_back(r["t"]);
    ASSERT_EQ(shows.size(), 1u) << "the second return came within five seconds";
    const auto menu = trace.SceneTime("MainMenu");
    ASSERT_TRUE(menu);
    // Not at start-up: only on the return, 3 s after the menu opened.
    EXPECT_NEAR(shows[0] - *menu, 3.0, 0.1);
}

TEST(GameFlow, TheFirstStartGivesTheSameTraceTwice) {
    const auto first = cellbreak::RunScenarioFile(ScenarioPath("first_start.json"));
    const auto second = cellbreak::RunScenarioFile(ScenarioPath("first_start.json"));
    ASSERT_TRUE(first.ok);
    ASSERT_EQ(first.trace.size(), second.trace.size());
    for (std::size_t i = 0; i < first.trace.size(); ++i)
        ASSERT_EQ(first.trace[i], second.trace[i]) << "record " << i;
}

}  // namespace
}  // namespace contenttest
