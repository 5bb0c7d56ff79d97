// Scene "01": what it holds (records from the catalog, the player with its rig, both lock
// screens, the dialogs with their prompts and banner panels), every level set up without an
// error, and the pause panel swapping banners.

#include "content/GameSession.h"
#include "content/levels/LevelCatalog.h"
#include "engine/core/Context.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scenes.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/Ui.h"
#include "frontend/CountdownTimer.h"
#include "game/level/Gamemanager.h"
#include "game/player/Camera_Follow.h"
#include "game/player/HandleShooting.h"
#include "game/player/InputHandler.h"
#include "game/player/PlayerHealthManager.h"
#include "game/player/PlayerMovement.h"
#include "game/player/PlayerWeaponManager.h"
#include "game/security/ClassLockPicking.h"
#include "game/security/DigitalLock.h"
#include "monetization/core/showGamePlayBanners.h"

#include <gtest/gtest.h>

namespace {

// Checks scene "01" as the game really enters it: the splash runs first, the level number is
// written to the preferences, and only then is the scene loaded. Each test gets a fixture of its
// own, so preferences, trace and loaded scenes do not carry over between tests. The tests compare
// the live objects with the level catalog, with each other and with the trace, where a position in
// the record list taken beforehand separates new records from old ones.
class GameplayScene : public ::testing::Test {
protected:
    cellbreak::GameSession session{nlohmann::json{{"remote", {{"fetch", "success"}}}}};
    // Refers into the session, so it has to stay declared after it: members are initialised in the
    // order they are declared.
    engine::Context& ctx = session.Ctx();

    // The splash's services, then "01" on level `level`.
    Gamemanager& Enter(int level) {
        session.Start("Splash");
        session.Engine().RunFor(1.0);
        // Written before the load, because the level is chosen while the scene sets itself up; a
        // later write would leave the previous choice in play.
        ctx.prefs->SetInt("SelectedLevel", level);
        ctx.scenes->LoadScene("01");
        session.Engine().RunFrames(2);
        // EXPECT and not ASSERT: gtest's ASSERT macros return without a value, which a function
        // returning a reference cannot do.
        EXPECT_TRUE(Gamemanager::_gameManagerInstance);
        return *Gamemanager::_gameManagerInstance;
    }
    // Null when nothing is found at the path, so the tests use the result directly as a yes or no.
    engine::GameObject* Object(const char* path) { return ctx.world->Find(path); }
};

TEST_F(GameplayScene, HoldsTheCatalogsRecordsThePlayerRigAndBothLockScreens) {
    Gamemanager& m = Enter(0);
    const auto records = cellbreak::LevelCatalogRecords();
    ASSERT_EQ(m._levels.size(), 15u);
    // Records and levels are matched by index, so the scene must keep the catalog's order as well
    // as its contents.
    for (std::size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(m._levels[i]._levelNumber, records[i].name);
        EXPECT_EQ(m._levels[i]._timeLimit, records[i].timeLimit);
        EXPECT_EQ(m._levels[i]._alarmLose, records[i].alarmLose);
        ASSERT_NE(m._levels[i]._referencePosition, nullptr);
        EXPECT_EQ(m._levels[i]._referencePosition->Position(), records[i].start);
    }

    engine::GameObject* player = ctx.world->FindWithTag("Player");
    ASSERT_NE(player, nullptr);
    // Level 0 was entered, so the player must stand at the start of record 0.
    EXPECT_EQ(player->GetTransform().Position(), records[0].start);
    for (bool has :
         {player->GetComponent<InputHandler>() != nullptr, player->GetComponent<PlayerMovement>() != nullptr,
          player->GetComponent<HandleShooting>() != nullptr,
          player->GetComponent<PlayerHealthManager>() != nullptr})
        EXPECT_TRUE(has);
    auto* follow = ctx.world->FindObjectOfType<Camera_Follow>();
    ASSERT_NE(follow, nullptr);
    // Compares addresses: the camera has to follow this very player, not merely something at the
    // same place.
    EXPECT_EQ(follow->_target, &player->GetTransform());
    ASSERT_NE(m._mainCamera, nullptr);
    EXPECT_EQ(m._mainCamera->GetGameObject().Tag(), engine::Camera::kMainCameraTag);

    ASSERT_NE(m._classicLockReference, nullptr);
    ASSERT_NE(m._digitalLockReference, nullptr);
    // Both lock screens are in the scene from the start but inactive, until a locked door calls
    // for one.
    EXPECT_FALSE(m._classicLockReference->GetGameObject().ActiveInHierarchy());
    EXPECT_FALSE(m._digitalLockReference->GetGameObject().ActiveInHierarchy());

    for (int dialog : {0, 1, 2})
        EXPECT_NE(
            m._dialogs[static_cast<std::size_t>(dialog)]->GetComponent<KalvorSdk::showGamePlayBanners>(),
            nullptr);
    auto prompts = ctx.world->FindObjectsOfType<CountdownTimer>(true);
    ASSERT_EQ(prompts.size(), 2u);
    // One prompt has the flag set and the other does not; comparing the two leaves open which the
    // search returns first.
    EXPECT_NE(prompts[0]->ISlEVELcOMPLETE, prompts[1]->ISlEVELcOMPLETE);
}

TEST_F(GameplayScene, TheHudShowsTheWeaponInHandHealthAndNoiseAndTheTakeDownButtonActs) {
    Gamemanager& m = Enter(0);
    engine::GameObject* player = ctx.world->FindWithTag("Player");
    ASSERT_NE(player, nullptr);
    // The attack button on screen is the one of the weapon the player holds.
    ASSERT_TRUE(PlayerWeaponManager::_instance);
    // Read from the live weapon, so the test holds for either start: with the bat in hand the bat
    // button is active and the punch button is not, otherwise the reverse.
    const bool bat = PlayerWeaponManager::_instance.Get()->_playerWeaponType == WeaponType::Bat;
    EXPECT_EQ(m._batButton->ActiveSelf(), bat);
    EXPECT_EQ(m._punchButton->ActiveSelf(), !bat);

    auto* health = player->GetComponent<PlayerHealthManager>();
    ASSERT_NE(health, nullptr);
    engine::Transform* bar = m.GUI->GetTransform().Find("HealthBar");
    engine::Transform* meter = m.GUI->GetTransform().Find("NoiseMeter");
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(meter, nullptr);
    // The same Image object on both sides: the health manager must hold the bar that is on the
    // HUD, not another image.
    EXPECT_EQ(health->_playerHealth, bar->GetGameObject().GetComponent<engine::Image>());
    auto* input = player->GetComponent<InputHandler>();
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->_footStepsHandling, meter->GetGameObject().GetComponent<engine::UISprite>());

    auto* takeDown = m._enemyTakeDownButton->GetComponent<engine::Button>();
    ASSERT_NE(takeDown, nullptr);
    // Only the connection is checked here; the button is not clicked.
    EXPECT_TRUE(takeDown->onClick.HasListeners()) << "the take-down button calls the player's take-down";
}

TEST_F(GameplayScene, EveryLevelIsSetUpWithoutAnError) {
    // Enter is not used, since it would start the splash again for each level. One session goes
    // through all fifteen, so every load after the first also replaces a running "01".
    session.Start("Splash");
    session.Engine().RunFor(1.0);
    for (int level = 0; level < 15; ++level) {
        // Records before this index belong to earlier levels. With 120 records so far, the scan
        // below begins at index 120, the first one this load can add.
        const std::size_t mark = ctx.trace->Records().size();
        ctx.prefs->SetInt("SelectedLevel", level);
        ctx.scenes->LoadScene("01");
        session.Engine().RunFrames(3);
        ASSERT_TRUE(Gamemanager::_gameManagerInstance);
        EXPECT_EQ(Gamemanager::_gameManagerInstance->LevelNo, level);
        EXPECT_TRUE(Object("Canvas/ObjectiveDialog")) << level;
        const auto records = ctx.trace->Records();
        for (std::size_t i = mark; i < records.size(); ++i)
            if (records[i]["kind"] == "log") {
                EXPECT_NE(records[i]["level"], "error") << level << ": " << records[i];
            }
    }
}

TEST_F(GameplayScene, PauseStopsTimeAndAsksForTheMrec) {
    Enter(0);
    // ClickButton returns an empty string when the click went through. The objective has to be
    // confirmed first, because the gameplay buttons are not shown until then.
    ASSERT_EQ(engine::Ui::ClickButton(*ctx.world, "Canvas/ObjectiveDialog/OKButton"), "");
    session.Engine().RunFor(3.0);
    // Taken just before the click, so a banner call made earlier in the level cannot pass for the
    // one that pausing makes.
    const std::size_t mark = ctx.trace->Records().size();
    ASSERT_EQ(engine::Ui::ClickButton(*ctx.world, "Canvas/GameplayButtons/PauseButton"), "");
    session.Engine().RunFrames(2);
    EXPECT_EQ(ctx.time->TimeScale(), 0.0f);
    EXPECT_TRUE(Object("Canvas/PauseDialog"));
    bool mrecAsked = false;
    const auto records = ctx.trace->Records();
    for (std::size_t i = mark; i < records.size(); ++i)
        mrecAsked = mrecAsked || (records[i]["kind"] == "event" && records[i]["name"] == "mrect_banner_call");
    EXPECT_TRUE(mrecAsked);
    // No frame is run after this click: the time scale and the dialog must already have changed
    // when it returns.
    ASSERT_EQ(engine::Ui::ClickButton(*ctx.world, "Canvas/PauseDialog/ResumeButton"), "");
    EXPECT_EQ(ctx.time->TimeScale(), 1.0f);
    EXPECT_FALSE(Object("Canvas/PauseDialog"));
}

}  // namespace
