// The doors of levels 3 and 4 played for real: walking into a door opens its lock screen and
// stops the level countdown; the classic lock is picked pin by pin with taps on the lock, the
// keypad opens with the right one of its three codes, and three wrong codes lose the level.

#include "tests/content/playtest/Playthrough.h"

#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "engine/ui/TweenPosition.h"
#include "engine/ui/UILabel.h"
#include "game/level/Gamemanager.h"
#include "game/player/InputHandler.h"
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
    ASSERT_TRUE(play.WalkTo(zone->GetTransform().Position(), 0.2f, 5, [&] { return play.Manager()._pickingLock; }))
        << "the lock screen opens at the door";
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
                    if (!pin->_lockStatus && std::abs(tip - pin->GetTransform().Position().x) < pin->_offset * 0.5f)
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
std::string Code(Playthrough& play, int i) { return play.Label("LockCanvas/DigitalLock/Combination" + std::to_string(i)); }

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
    const std::string right = std::to_string(lock._passwords[static_cast<std::size_t>(lock._rightPasswordIndex)]);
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
