// The game's commands in the registry: present by name, failing with a reason while their
// instance is not in the run, and acting on the live instance once it is.

#include "tests/content/ScenarioTrace.h"

#include "engine/core/Commands.h"
#include "engine/core/Engine.h"
#include "engine/core/Scenes.h"
#include "engine/prefs/Prefs.h"
#include "game/level/Gamemanager.h"

#include <gtest/gtest.h>

namespace contenttest {
namespace {

using Json = nlohmann::json;

// Drives the game's commands by their "Class.method" names through the registry of a GameSession
// built from JSON settings. The first two tests never start their session: names are already
// registered by then, but the calls made there fail for want of a live instance. The last test
// follows the order the commands depend on: the splash runs first and the FirebaseManager calls
// are answered, then "01" is loaded and the Gamemanager calls act on its instance.
TEST(GameCommands, EveryLevelManagerOperationIsRegistered) {
    cellbreak::GameSession session(Json::object());
    const auto& commands = *session.Ctx().commands;
    for (const char* name : {"displayObjectiveDialog",
                             "displayNotificaitonDialog",
                             "DialogWindow",
                             "OnObjectiveOK",
                             "OnNotificationOK",
                             "OnPause",
                             "OnResume",
                             "OnRestart",
                             "OnMainMenu",
                             "OnNext",
                             "SkipLevel",
                             "Grant1000Reward",
                             "OnSkipLevelReward",
                             "OnCoinsReward",
                             "OnWeapon",
                             "OnSwitchWeapon",
                             "OnCrouching",
                             "OnRunning",
                             "OnGameDecision",
                             "LoseGame",
                             "setAlarm",
                             "OnPickLocking",
                             "OnPickLockingComplete",
                             "setEnemyKillCountText"})
        EXPECT_TRUE(commands.Has(std::string("Gamemanager.") + name)) << name;
    // The getters come in eight kinds, four single and four plural, and each kind appears twice:
    // plain and with its Try form.
    for (const char* name :
         {"LogEvent",      "SetScreen",   "AdmobRevenue", "GetString",     "GetBool",     "GetLong",
          "GetDouble",     "GetStrings",  "GetBools",     "GetLongs",      "GetDoubles",  "TryGetString",
          "TryGetBool",    "TryGetLong",  "TryGetDouble", "TryGetStrings", "TryGetBools", "TryGetLongs",
          "TryGetDoubles", "Initialized", "dataLoaded",   "OfflineEvents"})
        EXPECT_TRUE(commands.Has(std::string("FirebaseManager.") + name)) << name;
    EXPECT_TRUE(commands.Has("EnemyManager.OnEnemyKill"));
    EXPECT_TRUE(commands.Has("AdManager.DisplayInterstitialAd"));
    EXPECT_TRUE(commands.Has("ApplovinManager.DisplayRewardedAd"));
    EXPECT_TRUE(commands.Has("AdsManager.ShowRewarded"));
    EXPECT_TRUE(commands.Has("AdsHandler.ShowSmartBanner"));
    for (const char* name : {"NextMode", "FreeCoins", "OnPlay", "OnLevelSelection", "soundons", "soundoffs"})
        EXPECT_TRUE(commands.Has(std::string("MainMenuManager.") + name)) << name;
    for (const char* name : {"UnlockLevel", "MarkLevelComplete", "RefreshLevels"})
        EXPECT_TRUE(commands.Has(std::string("LevelSelectionManager.") + name)) << name;
}

TEST(GameCommands, WithoutALiveInstanceACommandFailsWithTheReason) {
    cellbreak::GameSession session(Json::object());
    const auto result = session.Ctx().commands->Call("Gamemanager.OnPause", Json::array());
    EXPECT_FALSE(result.ok);
    // The whole text is compared: the full command name, a colon, then the reason. Rewording the
    // registry's message breaks this line.
    EXPECT_EQ(result.error, "Gamemanager.OnPause: no live Gamemanager");
    EXPECT_FALSE(session.Ctx().commands->Call("FirebaseManager.GetBool", {"allads"}).ok);
}

TEST(GameCommands, CommandsReachTheLiveInstances) {
    cellbreak::GameSession session(Json{{"remote", {{"fetch", "success"}, {"values", {{"AdTimer", "30"}}}}}});
    session.Start("Splash");
    // The calls below read fetched values, so the splash gets a second of game time before the
    // first of them.
    session.Engine().RunFor(1.0);
    auto& commands = *session.Ctx().commands;
    // The scene's default, then the fetched value.
    EXPECT_EQ(commands.Call("FirebaseManager.GetBool", {"allads"}).value, true);
    // The settings hold the text "30"; GetLong hands it back as the number 30.
    EXPECT_EQ(commands.Call("FirebaseManager.GetLong", {"AdTimer"}).value, 30);
    // "SplashAd" is not among the remote values given above, yet the lookup must succeed. The Try
    // form returns an object, and its "ok" field carries the outcome.
    const auto tried = commands.Call("FirebaseManager.TryGetString", {"SplashAd"});
    EXPECT_EQ(tried.value["ok"], true);

    session.Ctx().scenes->LoadScene("01");
    session.Engine().RunFrames(2);
    // ASSERT, because the lines below dereference the instance.
    ASSERT_TRUE(Gamemanager::_gameManagerInstance);
    // A bad argument is the caller's error, reported, never a crash.
    EXPECT_FALSE(commands.Call("Gamemanager.OnGameDecision", {"Win"}).ok);
    EXPECT_TRUE(commands.Call("Gamemanager.OnObjectiveOK", Json::array()).ok);
    // The decision is passed as a number: 0 is the win, while the name "Win" was refused above.
    EXPECT_TRUE(commands.Call("Gamemanager.OnGameDecision", {0}).ok);
    EXPECT_TRUE(Gamemanager::_gameManagerInstance->_gameDecision);
    // The win's payment shows that the command reached the game: nothing was stored before, so 0 +
    // 250 = 250.
    EXPECT_EQ(session.Ctx().prefs->GetInt("PlayerCoins", 0), 250);
}

}  // namespace
}  // namespace contenttest
