// Level play end to end through the shipped scenarios: the objective, a win through the level's
// own kill target, the loss by the countdown, and the same trace for the same run.

#include "tests/content/ScenarioTrace.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scenes.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "game/level/Gamemanager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace contenttest {
namespace {

bool Shown(engine::Context& ctx, const char* path) {
    const engine::GameObject* object = ctx.world->Find(path);
    return object && object->ActiveInHierarchy();
}

TEST(LevelFlow, ObjectiveOkStartsTheLevelAndTheKillTargetWinsIt) {
    // Steps: 0-3 reach "01", 4 waits, 5 OK, 6 plays, 7 the take-down, 8 the guard dies, 9 notification OK.
    LivePlay play("level1_win.json");
    play.Steps(0, 5);
    EXPECT_TRUE(Shown(play.Ctx(), "Canvas/ObjectiveDialog"));
    EXPECT_FALSE(Shown(play.Ctx(), "Canvas/GameplayButtons"));
    auto* body = play.Ctx().world->Find("Canvas/ObjectiveDialog/Body")->GetComponent<engine::Text>();
    EXPECT_EQ(body->text, "Sneak up behind the guard and take him down.");

    play.Steps(5, 6);
    EXPECT_TRUE(play.TraceSoFar().EventTime("Start_Level_0"));
    EXPECT_TRUE(Shown(play.Ctx(), "Canvas/GameplayButtons"));
    EXPECT_TRUE(Shown(play.Ctx(), "Canvas/GUI"));

    const int coinsBefore = play.Ctx().prefs->GetInt("PlayerCoins", 0);
    play.Steps(6, 9);
    // The guard's death reached the level's kill target: its notification is up, time stands.
    ASSERT_TRUE(Gamemanager::_gameManagerInstance);
    EXPECT_EQ(Gamemanager::_gameManagerInstance->_enemiesKillCount->text, "1/1");
    EXPECT_TRUE(Shown(play.Ctx(), "Canvas/NotificationDialog"));
    EXPECT_FALSE(play.TraceSoFar().EventTime("Win Level_0"));
    play.Steps(9, 10);
    const Trace trace = play.TraceSoFar();
    EXPECT_TRUE(trace.EventTime("Win Level_0"));
    EXPECT_TRUE(Shown(play.Ctx(), "Canvas/WinDialog"));
    EXPECT_TRUE(Shown(play.Ctx(), "Canvas/WinDialog/NextButton"));
    EXPECT_EQ(play.Ctx().prefs->GetInt("PlayerCoins", 0), coinsBefore + 250);
    EXPECT_EQ(trace.Pref("PlayerCoins"), coinsBefore + 250);
    EXPECT_EQ(trace.Pref("Level"), 1);
    EXPECT_EQ(trace.Pref("Unlock Levels"), 2);
    // No skip on the win dialog: a skip after a win would raise the counters again.
    EXPECT_EQ(play.Ctx().world->Find("Canvas/WinDialog/SkipButton"), nullptr);
}

TEST(LevelFlow, ShippedWinScenarioReturnsToTheMenuThroughNext) {
    const Trace trace = RunShipped("level1_win.json");
    const auto win = trace.EventTime("Win Level_0");
    ASSERT_TRUE(win);
    EXPECT_EQ(trace.Count("event", "name", "Win Level_0"), 1);
    const auto next = trace.EventTime("Next_Level_0", *win);
    ASSERT_TRUE(next);
    EXPECT_TRUE(trace.SceneTime("MainMenu", *next));
    EXPECT_EQ(trace.Pref("justads"), 1);
}

// Seconds a full-screen ad was on screen between two times (AdMob "open" to "close", MAX
// "displayed" to "close").
double SecondsUnderFullScreenAds(const Trace& trace, double from, double to) {
    double total = 0;
    std::map<std::string, double> openedAt;
    for (const auto& r : trace.OfKind("ad")) {
        const std::string format = r.value("format", ""), action = r.value("action", "");
        if (format == "banner" || format == "mrec") continue;
        const std::string key = r.value("network", "") + format;
        const double t = r.value("t", 0.0);
        if (action == "open" || action == "displayed") openedAt[key] = t;
        if (action == "close" && openedAt.count(key)) {
            total += std::max(0.0, std::min(t, to) - std::max(openedAt[key], from));
            openedAt.erase(key);
        }
    }
    return total;
}

TEST(LevelFlow, TheCountdownLosesTheLevelAndRestartReloadsIt) {
    LivePlay play("countdown_loss.json");
    play.Steps(0, 6);
    const Trace trace = play.TraceSoFar();
    const auto start = trace.EventTime("Start_Level_0");
    const auto lose = trace.EventTime("Lose Level_0");
    ASSERT_TRUE(start);
    ASSERT_TRUE(lose);
    // The first level gives four minutes; it is lost once less than a whole second is left.
    // The countdown stands still while the timed interstitials are up.
    EXPECT_NEAR(*lose - *start - SecondsUnderFullScreenAds(trace, *start, *lose), 239.0, 0.1);
    EXPECT_FALSE(trace.EventTime("Win Level_0"));
    EXPECT_TRUE(Shown(play.Ctx(), "Canvas/LoseDialog"));
    EXPECT_FALSE(Shown(play.Ctx(), "Canvas/GameplayButtons"));
    EXPECT_EQ(play.Ctx().world->Find("Canvas/GUI/Countdown")->GetComponent<engine::Text>()->text, "000");
    EXPECT_EQ(play.Ctx().prefs->GetInt("Level", 0), 0);

    play.Steps(6, 7);
    EXPECT_TRUE(Shown(play.Ctx(), "Canvas/LoseDialog/RestartButton"));
    play.Steps(7);
    const Trace after = play.TraceSoFar();
    EXPECT_TRUE(after.EventTime("Restart_Level_0", *lose));
    EXPECT_TRUE(after.SceneTime("01", *lose));
    EXPECT_TRUE(Shown(play.Ctx(), "Canvas/ObjectiveDialog"));
}

TEST(LevelFlow, WalkingIntoALockedDoorOpensItsLockScreenAndHoldsTheCountdown) {
    // Level 3: the yard door with a classic pin lock lies straight ahead of the start.
    LivePlay play("lock_screen.json");
    play.Steps(0, 9);
    ASSERT_TRUE(Gamemanager::_gameManagerInstance);
    Gamemanager& m = *Gamemanager::_gameManagerInstance;
    EXPECT_TRUE(m._pickingLock);
    EXPECT_TRUE(Shown(play.Ctx(), "LockCanvas/ClassicLock"));
    EXPECT_FALSE(Shown(play.Ctx(), "LockCanvas/DigitalLock"));
    EXPECT_EQ(m._mainCamera->cullingMask, m._lockPickingState);
    const float held = m._timer;
    play.Steps(9);
    EXPECT_EQ(m._timer, held);
    EXPECT_FALSE(play.TraceSoFar().EventTime("Lose Level_2"));
}

TEST(LevelFlow, TheSameScenarioGivesTheSameTrace) {
    const auto first = cellbreak::RunScenarioFile(ScenarioPath("level1_win.json"));
    const auto second = cellbreak::RunScenarioFile(ScenarioPath("level1_win.json"));
    ASSERT_TRUE(first.ok);
    ASSERT_EQ(first.trace.size(), second.trace.size());
    for (std::size_t i = 0; i < first.trace.size(); ++i)
        ASSERT_EQ(first.trace[i], second.trace[i]) << "record " << i;
}

}  // namespace
}  // namespace contenttest
