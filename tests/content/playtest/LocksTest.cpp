// The doors of levels 3 and 4 played for real: walking into a door opens its lock screen and
// stops the level countdown; the classic lock is picked pin by pin with taps on the lock, the
// keypad opens with the right one of its three codes, and three wrong codes lose the level.

#include "tests/content/playtest/Playthrough.h"

#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "engine/ui/TweenPosition.h"
#include "engine/ui/UILabel.h"
#include "game/level/Gamemanager.h"
#include "game/player/InputHandler.h"
#include "game/player/PlayerHealthManager.h"
#include "game/player/StateManager.h"
#include "game/security/ClassLockPicking.h"
#include "game/security/DigitalLock.h"
#include "game/security/DoorManager.h"
#include "game/security/Enemy.h"
#include "game/security/PickLocks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace playtest {
namespace {

// The guard patrolling in front of the door is taken down from behind first, as a player
// would before kneeling at the lock: placed at its back while it waits at its first point.
void ClearTheWay(Playthrough& play) {
    Enemy& guard = play.Guard("Guard 1");
    play.Click("Canvas/GameplayButtons/CrouchButton");
    const engine::Transform& g = guard.GetTransform();
    play.Place(g.Position() - g.Forward() * 0.9f, 0);
    ASSERT_TRUE(play.WaitUntil([&] { return play.States()._canTakeDown; }, 1.0));
    play.Input().takeingDownEnemy();
    ASSERT_TRUE(guard._enemyDeath);
    play.Wait(2.0);
}

// Walks up to the door's lock zone until its screen opens.
void WalkIntoTheDoor(Playthrough& play, const std::string& door) {
    engine::GameObject* zone = play.Find(door + "/LockZone");
    ASSERT_NE(zone, nullptr);
    const engine::Vec3 front = zone->GetTransform().Position() - engine::Vec3{0, 0, 2.5f};
    ASSERT_TRUE(play.WalkTo({front.x, 0, front.z}, 0.3f, 15));
    ASSERT_TRUE(play.WalkTo(zone->GetTransform().Position(), 0.2f, 5, [&] {
        return play.Manager()._pickingLock;
    })) << "the lock screen opens at the door";
    play.Stop();
}

TEST(Locks, TheClassicLockIsPickedPinByPinAndOpensTheDoor) {
    Playthrough play(2);
    ClearTheWay(play);
    WalkIntoTheDoor(play, "Door 1");
    ClassLockPicking& lock = *play.Manager()._classicLockReference;
    ASSERT_TRUE(play.Shown("LockCanvas/ClassicLock"));
    EXPECT_FALSE(play.Shown("Canvas/GameplayButtons"));
    const float timer = play.Manager()._timer;
    EXPECT_EQ(play.Label("LockCanvas/ClassicLock/CountDown").rfind("Count Down:0", 0), 0u);

    // Tap while the pick's tip is under a pin still down; a pin already up is not counted again.
    int taps = 0;
    while (play.Shown("LockCanvas/ClassicLock") && lock._pickCount < 5 && taps < 12) {
        const bool ready = play.WaitUntil(
            [&] {
                if (lock._pickingStatus) return false;
                const float tip = lock._referenceObject->Position().x;
                for (PickLocks* pin : lock._locks)
                    if (!pin->_lockStatus &&
                        std::abs(tip - pin->GetTransform().Position().x) < pin->_offset * 0.5f)
                        return true;
                return false;
            },
            8.0);
        ASSERT_TRUE(ready) << "the pick comes under a pin";
        const int before = lock._pickCount;
        play.Click("LockCanvas/ClassicLock/Container");
        ++taps;
        EXPECT_EQ(lock._pickCount, before + 1) << "tap " << taps << " sets the pin under the tip";
        play.Click("LockCanvas/ClassicLock/Container");  // a tap during the lift changes nothing
        EXPECT_EQ(lock._pickCount, before + 1);
    }
    EXPECT_EQ(taps, 5);
    ASSERT_TRUE(play.WaitUntil([&] { return play.Shown("Canvas/NotificationDialog"); }, 3.0))
        << "the opening animation hands the door over";
    EXPECT_FALSE(play.Shown("LockCanvas/ClassicLock"));
    EXPECT_EQ(play.Manager()._notificationText->text, "Lock Opened Successfully.");
    EXPECT_FALSE(play.Find("Door 1/LockZone")->ActiveSelf()) << "the door cannot fire again";
    EXPECT_FLOAT_EQ(play.Manager()._timer, timer) << "the level countdown held while picking";

    play.Click("Canvas/NotificationDialog/OKButton");
    play.Wait(2.0);
    EXPECT_FALSE(play.Manager()._gameDecision) << "this door does not win the level";
    EXPECT_TRUE(play.Shown("Canvas/GameplayButtons"));
    EXPECT_TRUE(play.Shown("Canvas/GUI"));
    EXPECT_LT(play.Manager()._timer, timer) << "the countdown runs again";
    const engine::Vec3 leaf = play.Find("Door 1/Leaf")->GetTransform().LocalPosition();
    EXPECT_GT(leaf.y, 3.0f) << "the door has slid open";
}

// Reads the three codes the keypad shows, in order.
std::string Code(Playthrough& play, int i) {
    return play.Label("LockCanvas/DigitalLock/Combination" + std::to_string(i));
}

void Type(Playthrough& play, const std::string& code) {
    for (char c : code) play.Click(std::string("LockCanvas/DigitalLock/Keypad/") + c);
    play.Click("LockCanvas/DigitalLock/Keypad/Return");
}

TEST(Locks, TheKeypadOpensWithTheRightOneOfItsThreeCodes) {
    Playthrough play(3);
    ClearTheWay(play);
    WalkIntoTheDoor(play, "Door 1");
    ASSERT_TRUE(play.Shown("LockCanvas/DigitalLock"));
    EXPECT_EQ(play.Label("LockCanvas/DigitalLock/PasswordField"), "Enter Code");
    EXPECT_EQ(play.Label("LockCanvas/DigitalLock/Tries"), "Try:3");
    // A player tries the shown codes in turn: with three tries one of them always opens.
    int tried = 0;
    for (int i = 0; i < 3 && play.Label("LockCanvas/DigitalLock/PasswordField") != "Access Granted"; ++i) {
        const std::string code = Code(play, i);
        ASSERT_EQ(code.size(), 4u);
        Type(play, code);
        ++tried;
    }
    EXPECT_EQ(play.Label("LockCanvas/DigitalLock/PasswordField"), "Access Granted");
    EXPECT_EQ(play.Label("LockCanvas/DigitalLock/Tries"), "Try:" + std::to_string(3 - (tried - 1)));
    ASSERT_TRUE(play.WaitUntil([&] { return play.Shown("Canvas/NotificationDialog"); }, 2.5));
    EXPECT_EQ(play.Manager()._notificationText->text, "Lock Opened Successfully.");
    EXPECT_FALSE(play.Manager()._gameDecision);
    play.Click("Canvas/NotificationDialog/OKButton");
    play.Wait(0.5);
    EXPECT_TRUE(play.Shown("Canvas/GameplayButtons"));
    EXPECT_FALSE(play.Manager()._pickingLock);
}

TEST(Locks, ThreeWrongCodesOnTheKeypadLoseTheLevel) {
    Playthrough play(3);
    ClearTheWay(play);
    WalkIntoTheDoor(play, "Door 1");
    DigitalLock& lock = *play.Manager()._digitalLockReference;
    const std::string right =
        std::to_string(lock._passwords[static_cast<std::size_t>(lock._rightPasswordIndex)]);
    const std::string wrong = right == "1234" ? "4321" : "1234";
    Type(play, wrong);
    EXPECT_EQ(play.Label("LockCanvas/DigitalLock/PasswordField"), "Access Denied");
    EXPECT_EQ(play.Label("LockCanvas/DigitalLock/Tries"), "Try:2");
    Type(play, wrong);
    EXPECT_FALSE(play.Manager()._gameDecision);
    Type(play, wrong);
    play.Wait(0.2);
    EXPECT_TRUE(play.Manager()._gameDecision);
    EXPECT_TRUE(play.Logged("Lose Level_3"));
    EXPECT_TRUE(play.Shown("Canvas/LoseDialog"));
    EXPECT_FALSE(play.Shown("LockCanvas/DigitalLock"));
    EXPECT_FALSE(play.Manager()._pickingLock);
}

}  // namespace
}  // namespace playtest

namespace playtest {
namespace {

// The level decided while a lock screen is open: the screen goes with the decision, so the
// dialog is seen and nothing of the lock can bring the level back.
// While a lock screen is up the player kneels at the lock: the keys move nothing, and coming
// back into the door's zone never starts the lock's time again.
TEST(LocksAndDecisions, APlayerCannotWalkAwayFromOrRestartAnOpenLock) {
    Playthrough play(2);
    ClearTheWay(play);
    WalkIntoTheDoor(play, "Door 1");
    ClassLockPicking& lock = *play.Manager()._classicLockReference;
    const engine::Vec3 kneeling = play.Player().GetTransform().Position();
    play.Steer({0, 0, -1});  // the keys held away from the door
    play.Wait(2.0);
    play.Stop();
    const engine::Vec3 now = play.Player().GetTransform().Position();
    EXPECT_LT(std::hypot(now.x - kneeling.x, now.z - kneeling.z), 0.05f) << "the player stays at the lock";
    EXPECT_TRUE(play.Shown("LockCanvas/ClassicLock"));

    const float left = lock._countDownTime;
    // Set-up: the player is brought out of the door's zone and back into it.
    engine::GameObject* zone = play.Find("Door 1/LockZone");
    play.Place(zone->GetTransform().Position() - engine::Vec3{0, 1, 3});
    play.Wait(0.2);
    play.Place(zone->GetTransform().Position() - engine::Vec3{0, 1, 0});
    play.Wait(0.2);
    EXPECT_LT(lock._countDownTime, left) << "the open lock's time runs on";
    EXPECT_TRUE(play.Shown("LockCanvas/ClassicLock"));
}

TEST(LocksAndDecisions, APlayerBeatenAtTheLockSeesTheLoseDialogAndTheLockScreenIsGone) {
    Playthrough play(2);
    // Guard 1 is left on its round: it comes to the door while the player kneels at the lock.
    play.Click("Canvas/GameplayButtons/CrouchButton");
    play.Place({0, 0, -1});
    ASSERT_TRUE(play.WalkTo({0, 0, 0.8f}, 0.2f, 5, [&] { return play.Manager()._pickingLock; }));
    ASSERT_TRUE(play.Shown("LockCanvas/ClassicLock"));
    play.Health()._currentHealth = 5;  // set-up: the last blow is the one that counts
    ASSERT_TRUE(play.WaitUntil([&] { return play.Manager()._gameDecision; }, 20.0))
        << "the guard comes and hits";
    EXPECT_TRUE(play.Logged("Lose Level_2"));
    EXPECT_TRUE(play.Shown("Canvas/LoseDialog"));
    EXPECT_FALSE(play.Shown("LockCanvas/ClassicLock"));
    EXPECT_FALSE(play.Manager()._pickingLock);
    EXPECT_EQ(play.Manager()._mainCamera->cullingMask.value, play.Manager()._normalState.value)
        << "the level is seen again behind the dialog";
    play.Wait(1.0);
    EXPECT_FALSE(play.Shown("Canvas/NotificationDialog"));
    EXPECT_FALSE(play.Shown("Canvas/GameplayButtons"));
}

TEST(LocksAndDecisions, ARightCodeThenALossWithinTheTwoSecondsOpensNothing) {
    Playthrough play(3);
    ClearTheWay(play);
    WalkIntoTheDoor(play, "Door 1");
    DigitalLock& lock = *play.Manager()._digitalLockReference;
    Type(play, std::to_string(lock._passwords[static_cast<std::size_t>(lock._rightPasswordIndex)]));
    ASSERT_EQ(play.Label("LockCanvas/DigitalLock/PasswordField"), "Access Granted");
    play.Wait(0.5);
    play.Health().OnApplyDemage(1000);  // a blow from behind while the door is about to open
    ASSERT_TRUE(play.Manager()._gameDecision);
    play.Wait(2.5);
    EXPECT_FALSE(play.Shown("Canvas/NotificationDialog")) << "no 'Lock Opened' over the lose dialog";
    EXPECT_TRUE(play.Shown("Canvas/LoseDialog"));
    EXPECT_TRUE(play.Find("Door 1/LockZone")->ActiveSelf()) << "the door stayed shut";
    EXPECT_FALSE(play.Shown("Canvas/GameplayButtons"));
}

TEST(LocksAndDecisions, ADoorReachedAfterTheLevelIsLostOpensNoLockScreen) {
    Playthrough play(2);
    play.Manager()._timer = 1.2f;  // set-up: the countdown is about to run out
    ASSERT_TRUE(play.WaitUntil([&] { return play.Manager()._gameDecision; }, 1.5));
    // Set-up: the player is put right into the door's zone behind the lose dialog.
    engine::GameObject* zone = play.Find("Door 1/LockZone");
    play.Place(zone->GetTransform().Position() - engine::Vec3{0, 1, 0});
    play.Wait(1.0);
    EXPECT_FALSE(play.Manager()._pickingLock);
    EXPECT_FALSE(play.Shown("LockCanvas/ClassicLock"));
    EXPECT_TRUE(play.Shown("Canvas/LoseDialog"));
}

}  // namespace
}  // namespace playtest
