/*
 * Loads small JSON texts through a real engine and checks that the values they set reach live
 * components. A test hands the loader a text with a file path and gets either an error or a
 * resource registered under a name taken from that path. The successful tests instantiate that
 * resource, look up components below its root and compare their fields. References between objects
 * are written as "#id" in the text and arrive as pointers. Component types have to be in the
 * registry before a text that uses them is loaded.
 */
#include "game/level/LevelComponents.h"

#include "engine/audio/Audio.h"
#include "engine/core/Context.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/EngineComponents.h"
#include "engine/data/LevelLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/level/EnemyManager.h"
#include "game/level/Gamemanager.h"

#include <gtest/gtest.h>

namespace {

class LevelComponentsTest : public ::testing::Test {
protected:
    // Registers what the texts refer to before any test body runs: the "click" clip named by
    // _buttonClickSound, then the engine's and the level's component types. The loader shares
    // ownership of the registry with the fixture.
    LevelComponentsTest() {
        ctx.log->AddSink(&log);
        ctx.audio->Clips().Register("click");
        engine::RegisterEngineComponents(*registry);
        RegisterLevelComponents(*registry);
        loader = std::make_unique<engine::LevelLoader>(ctx, registry);
    }
    // The sink is a member declared after the engine, so it is destroyed first; detaching it here
    // keeps the log from holding a pointer to a dead sink.
    ~LevelComponentsTest() override { ctx.log->RemoveSink(&log); }

    engine::Engine engine;
    // Bound to the engine above, so engine must stay declared before it.
    engine::Context& ctx = engine.Ctx();
    engine::CaptureSink log;
    std::shared_ptr<engine::ComponentRegistry> registry = std::make_shared<engine::ComponentRegistry>();
    std::unique_ptr<engine::LevelLoader> loader;
};

TEST_F(LevelComponentsTest, ALevelFileHoldsTheKillCounterWithItsDoors) {
    const auto result = loader->LoadLevelText(R"({
        "objects": [
            {"id": "d0", "name": "Door A", "active": false},
            {"id": "d1", "name": "Door B", "active": false},
            {"name": "Counter", "components": [{"type": "EnemyManager",
                "_doortoActivate": ["#d0", "#d1"], "_killCountToActivateDoor": [2, 4],
                "_enemiesToKill": 5, "_displayNotification": true, "_sendWinMessage": false,
                "_notificationMessage": "Cell block clear"}]}
        ]})",
                                              "levels/L7.json");
    ASSERT_TRUE(result) << result.error;
    // The path "levels/L7.json" gives the resource name "Level/L7": the file's stem without folder
    // or extension.
    auto* root = ctx.resources->Instantiate("Level/L7");
    ASSERT_NE(root, nullptr);
    auto* counter = root->GetComponentInChildren<EnemyManager>();
    ASSERT_NE(counter, nullptr);
    ASSERT_EQ(counter->_doortoActivate.size(), 2u);
    // Index 1 must be "Door B": the array keeps the order of the text, which is what pairs each
    // door with the kill count at the same index (Door B with 4).
    EXPECT_EQ(counter->_doortoActivate[1]->Name(), "Door B");
    EXPECT_EQ(counter->_killCountToActivateDoor, (std::vector<int>{2, 4}));
    EXPECT_EQ(counter->_enemiesToKill, 5);
    EXPECT_TRUE(counter->_displayNotification);
    EXPECT_FALSE(counter->_sendWinMessage);
    EXPECT_EQ(counter->_notificationMessage, "Cell block clear");
}

TEST_F(LevelComponentsTest, AMisspelledFieldIsRejectedWithItsPath) {
    const auto result = loader->LoadLevelText(
        R"({"components": [{"type": "EnemyManager", "_enemiesToKil": 3}]})", "levels/L8.json");
    EXPECT_FALSE(result);
    // The error has to name both the file and the offending key, so whoever edits level files can
    // find the typo from the message alone.
    EXPECT_NE(result.error.find("levels/L8.json"), std::string::npos) << result.error;
    EXPECT_NE(result.error.find("_enemiesToKil"), std::string::npos) << result.error;
}

TEST_F(LevelComponentsTest, AGameplayFileWiresTheManagerAndItsButtons) {
    const auto result = loader->LoadLevelText(R"({
        "objects": [
            {"id": "start", "name": "Start", "position": [1, 0, 2]},
            {"id": "objective", "name": "Objective", "active": false,
             "children": [{"id": "body", "name": "Body", "components": [{"type": "Text"}]}]},
            {"id": "pause", "name": "Pause", "active": false},
            {"id": "win", "name": "Win", "active": false},
            {"id": "lose", "name": "Lose", "active": false},
            {"id": "note", "name": "Note", "active": false},
            {"id": "manager", "name": "GameManager", "components": [{"type": "Gamemanager",
                "_dialogs": ["#pause", "#win", "#lose", "#objective", "#note"],
                "_objectiveText": "#body", "_buttonClickSound": "click",
                "_alertColor": [1, 0.2, 0.2, 1], "_alertIntensityMax": 3, "_damping": 1.5,
                "_lockPickingState": [5], "_normalState": 255,
                "_levels": [{"_levelNumber": "none", "_timeLimit": 60, "_gameObjective": "Get out",
                             "_referencePosition": "#start", "_alarmLose": true,
                             "_playerMapMarkScale": [2, 2, 2]}]}]},
            {"name": "PauseButton", "components": [{"type": "Button",
                "onClick": [{"target": "#manager", "call": "OnPause"}]}]}
        ]})",
                                              "scenes/gameplay.json");
    ASSERT_TRUE(result) << result.error;
    // A file from another folder still lands under "Level/": "scenes/gameplay.json" becomes
    // "Level/gameplay".
    auto* root = ctx.resources->Instantiate("Level/gameplay");
    ASSERT_NE(root, nullptr);
    auto* manager = root->GetComponentInChildren<Gamemanager>();
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(manager->_levels.size(), 1u);
    // The text never sets _loseOnAlarm; it sets _alarmLose on the only level record, so a true
    // value here shows the manager took it over from that record.
    EXPECT_TRUE(manager->_loseOnAlarm);
    EXPECT_FLOAT_EQ(manager->_alertIntensityMax, 3.0f);
    // A mask given as a list holds layer numbers, so [5] becomes 1 << 5 = 32. The same text gives
    // _normalState as a plain number instead.
    EXPECT_EQ(manager->_lockPickingState.value, 1u << 5);
    EXPECT_EQ(manager->_objectiveText->text, "Get out");
    // Index 3 is "#objective", which the text declares inactive; being active now means the
    // manager opened it.
    EXPECT_TRUE(manager->_dialogs[3]->ActiveSelf());

    auto* pause = root->GetComponentInChildren<engine::Button>();
    ASSERT_NE(pause, nullptr);
    // The click goes through the onClick entry of the text, which calls OnPause on "#manager". It
    // should open dialog 0 and stop game time.
    ASSERT_TRUE(pause->Click());
    EXPECT_TRUE(manager->_dialogs[0]->ActiveSelf());
    EXPECT_EQ(ctx.time->TimeScale(), 0.0f);
}

}  // namespace
