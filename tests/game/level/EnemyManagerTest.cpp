/*
 * Checks the kill counter of a level: its text, the doors it opens at given kill counts and the
 * notification at the target. The content callback copies the fixture's values into the component
 * while the level is built, so a test changes them before Load(). Each OnEnemyKill() call is one
 * kill, and its argument says whether that kill may open a door.
 */
#include "game/level/EnemyManager.h"

#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "game/level/Gamemanager.h"
#include "tests/game/level/LevelFixture.h"

#include <gtest/gtest.h>

namespace leveltest {
namespace {

using Strings = std::vector<std::string>;

// Level 0 holds a kill counter with two doors; the test sets its values before the level loads.
class EnemyManagerTest : public LevelFixture {
protected:
    void Load() {
        levels[0].content = [this](engine::Context& c, engine::GameObject& root) {
            for (int i = 0; i < 2; ++i) {
                auto& door = c.world->CreateGameObject("Door" + std::to_string(i), &root);
                // Doors start inactive; opening one means activating its object.
                door.SetActive(false);
                doors.push_back(&door);
            }
            auto& counter = c.world->CreateGameObject("EnemyManager", &root).AddComponent<EnemyManager>();
            counter._doortoActivate = doors;
            counter._killCountToActivateDoor = thresholds;
            counter._enemiesToKill = target;
            counter._displayNotification = notify;
            counter._sendWinMessage = sendWin;
            counter._notificationMessage = "All guards down";
        };
        StartLevel();
        scene.manager->OnObjectiveOK();
        ClearEvents();
        // Fetched through the static instance, because the component is created inside the content
        // callback.
        counter = EnemyManager::_instance.Get();
        ASSERT_NE(counter, nullptr);
    }

    // By default the doors open at kills 1 and 3, and the notification comes at kill 4.
    std::vector<int> thresholds{1, 3};
    int target = 4;
    bool notify = true;
    bool sendWin = false;
    std::vector<engine::GameObject*> doors;
    EnemyManager* counter = nullptr;
};

TEST_F(EnemyManagerTest, WritesTheCounterAfterCreation) {
    Load();
    EXPECT_EQ(scene.killCount->text, "0/4");
    counter->OnEnemyKill(false);
    counter->OnEnemyKill(false);
    EXPECT_EQ(scene.killCount->text, "2/4");
}

TEST_F(EnemyManagerTest, OpensEachDoorAtItsKillCount) {
    Load();
    counter->OnEnemyKill(true);
    EXPECT_TRUE(doors[0]->ActiveSelf());
    EXPECT_FALSE(doors[1]->ActiveSelf());
    // The index names the next door and moves on only when one opens: kill 1 makes it 1, kill 2
    // matches nothing, kill 3 makes it 2.
    EXPECT_EQ(counter->_currentDoorIndex, 1);
    counter->OnEnemyKill(true);
    EXPECT_FALSE(doors[1]->ActiveSelf());
    counter->OnEnemyKill(true);
    EXPECT_TRUE(doors[1]->ActiveSelf());
    EXPECT_EQ(counter->_currentDoorIndex, 2);
}

TEST_F(EnemyManagerTest, AKillThatMayNotOpenDoorsPassesItsThresholdForGood) {
    Load();
    // Thresholds are matched by equality and in order. The index stays at 0 waiting for a count of
    // 1, which is already past, so kill 3 does not open the second door either.
    counter->OnEnemyKill(false);  // the count reaches the first threshold, no door opens
    counter->OnEnemyKill(true);
    counter->OnEnemyKill(true);
    EXPECT_FALSE(doors[0]->ActiveSelf());
    EXPECT_FALSE(doors[1]->ActiveSelf());
    EXPECT_EQ(counter->_currentDoorIndex, 0);
}

TEST_F(EnemyManagerTest, ThresholdsPastTheDoorListAreIgnored) {
    thresholds = {1, 2, 3, 4};
    // High enough that six kills bring up no notification.
    target = 10;
    Load();
    for (int i = 0; i < 6; ++i) counter->OnEnemyKill(true);
    EXPECT_TRUE(doors[0]->ActiveSelf());
    EXPECT_TRUE(doors[1]->ActiveSelf());
    // After kill 2 the index equals the number of doors. Counts 3 and 4 have thresholds but no
    // door, and must not reach past the list.
    EXPECT_EQ(counter->_currentDoorIndex, 2);
    EXPECT_EQ(scene.killCount->text, "6/10");
}

TEST_F(EnemyManagerTest, TheTargetShowsTheNotificationAndOkResumesPlay) {
    Load();
    for (int i = 0; i < 3; ++i) counter->OnEnemyKill(false);
    EXPECT_FALSE(Visible(scene.dialogs[4]));
    counter->OnEnemyKill(false);
    EXPECT_TRUE(Visible(scene.dialogs[4]));
    EXPECT_EQ(scene.notificationText->text, "All guards down");
    EXPECT_EQ(timeScale(), 0.0f);
    EXPECT_FALSE(Visible(scene.gui));
    EXPECT_FALSE(scene.manager->sendWinMessage);
    EXPECT_EQ(scene.killCount->text, "4/4");

    scene.manager->OnNotificationOK();
    EXPECT_EQ(timeScale(), 1.0f);
    EXPECT_TRUE(Visible(scene.gui));
    EXPECT_TRUE(Visible(scene.gameplaybutton));
    EXPECT_FALSE(scene.manager->_gameDecision);

    // Every further kill shows it again.
    counter->OnEnemyKill(false);
    // This is kill 5 of 4: the target holds from its count upwards, unlike a door threshold.
    EXPECT_TRUE(Visible(scene.dialogs[4]));
    EXPECT_EQ(timeScale(), 0.0f);
}

TEST_F(EnemyManagerTest, AWinningTargetWinsTheLevelOnOk) {
    sendWin = true;
    target = 1;
    Load();
    counter->OnEnemyKill(true);
    // The kill only shows the notification; the win is decided when it is confirmed.
    scene.manager->OnNotificationOK();
    EXPECT_TRUE(scene.manager->_gameDecision);
    EXPECT_TRUE(Visible(scene.dialogs[1]));
    EXPECT_EQ(Events(), Strings{"Win Level_0"});
}

TEST_F(EnemyManagerTest, WithoutTheNotificationTheTargetChangesNothing) {
    // The target acts through the notification alone, so without it play simply goes on.
    notify = false;
    target = 1;
    Load();
    counter->OnEnemyKill(true);
    EXPECT_FALSE(Visible(scene.dialogs[4]));
    EXPECT_EQ(timeScale(), 1.0f);
}

}  // namespace
}  // namespace leveltest
