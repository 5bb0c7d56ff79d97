// Noise meter, crouch key and take-downs, as a player and a guard notice them.

#include "PlayerFixture.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "game/level/Gamemanager.h"
#include "game/player/HandleAnimations.h"
#include "game/player/InputHandler.h"
#include "game/player/PlayerWeaponManager.h"
#include "game/player/StateManager.h"
#include "game/security/Enemy.h"

#include <cmath>

namespace playertest {
namespace {

using engine::Vec3;

class NoiseMeter : public PlayerFixture {
protected:
    void SetUp() override {
        BuildRig();
        // Forward stays pressed from the start, so the tests choose the level through the gait
        // flags alone.
        input().SetAxis("Vertical", 1);
    }
    float Level() const { return rig.input->_walkingSound; }
};

TEST_F(NoiseMeter, CrouchedMovementSettlesAtThreeTenthsWithinASecondAndIsNotHeard) {
    rig.states->_crouching = true;
    Run(1.0);
    // EXPECT_FLOAT_EQ accepts a value a few last digits off, but the strict comparison below does
    // not. The level has to stop at 0.3f itself, as the next float above it would already be
    // heard.
    EXPECT_FLOAT_EQ(Level(), 0.3f);
    // Guards hear levels above 0.3.
    EXPECT_FALSE(Level() > 0.3f);
}

TEST_F(NoiseMeter, CrouchingAfterARunFallsToThreeTenthsWithinASecond) {
    Run(1.5);
    // Starting from the full level makes the meter come down by 0.7 within the second, not just
    // rise to its target as in the test above.
    ASSERT_FLOAT_EQ(Level(), 1.0f);
    rig.states->_crouching = true;
    Run(1.0);
    EXPECT_FLOAT_EQ(Level(), 0.3f);
}

TEST_F(NoiseMeter, WalkingSettlesAtHalfAndRunningAtOne) {
    struct Case {
        bool walk;
        float level;
    };
    // The cases share one rig. Running therefore starts from the level walking left behind and has
    // to climb from 0.5 to 1.
    for (const Case c : {Case{true, 0.5f}, Case{false, 1.0f}}) {
        rig.states->_walk = c.walk;
        Run(1.5);
        EXPECT_FLOAT_EQ(Level(), c.level) << (c.walk ? "walking" : "running");
    }
}

TEST_F(NoiseMeter, RisesOneUnitPerSecondAndFallsToZeroWithoutInput) {
    Run(0.5);
    // Half a second at one unit per second. The tolerance of 0.03 allows for 30 milliseconds more
    // or less of rise.
    EXPECT_NEAR(Level(), 0.5f, 0.03f);
    input().ClearAxis("Vertical");  // the key axis falls back over a third of a second
    Run(1.5);
    EXPECT_FLOAT_EQ(Level(), 0.0f);
}

TEST_F(NoiseMeter, TheCKeyTogglesCrouchOnce) {
    input().TapKey(engine::KeyCode::C);
    Frames(3);
    EXPECT_TRUE(rig.states->_crouching);
    input().TapKey(engine::KeyCode::C);
    Frames(3);
    EXPECT_FALSE(rig.states->_crouching);
}

// A guard at the origin looking along +z, the player one unit away at `degrees` off its back.
class TakeDown : public PlayerFixture {
protected:
    // Zero degrees puts the player at (0, 0, -1), directly behind the guard; 90 gives (-1, 0, 0),
    // at its side; 180 gives (0, 0, 1), in its face. The manager with its button is published
    // before the rig exists, because BuildRig already runs a frame. The last 0.2 seconds let
    // player and guard come into reach of each other.
    void Place(float degrees) {
        const float r = degrees * engine::kDeg2Rad;
        guard = &Guard({0, 0, 0});
        StandInManager();
        BuildRig({-std::sin(r), 0, -std::cos(r)});
        Run(0.2);
    }
    bool ButtonShown() const { return takeDownButton->ActiveSelf(); }
    // Set by Place and owned by the world. Clearing the world ends its life, so Place must run
    // again before the next use.
    Enemy* guard = nullptr;
};

TEST_F(TakeDown, TheButtonShowsOnlyWithinAboutThirtySevenDegreesOfTheGuardsBack) {
    struct Case {
        float degrees;
        bool button;
    };
    // 36 and 38 degrees close in on the limit from both sides; the other angles check that nothing
    // changes farther out.
    const Case cases[] = {{0, true},   {30, true},  {36, true},  {38, false},
                          {60, false}, {90, false}, {180, false}};
    for (const Case& c : cases) {
        // Each angle gets a new scene. Clear also takes the floor that the fixture's constructor
        // laid, so it is put back before Place.
        ctx().world->Clear();
        Box({0, -0.5f, 0}, {60, 1, 60}, "Ground");
        Place(c.degrees);
        EXPECT_EQ(rig.states->_canTakeDown, c.button) << c.degrees << " degrees";
        EXPECT_EQ(ButtonShown(), c.button) << c.degrees << " degrees";
    }
}

TEST_F(TakeDown, NoButtonForAGuardThatSeesThePlayer) {
    Place(0);
    ASSERT_TRUE(ButtonShown());
    guard->_localAlertStatus = true;  // alerted, it pursues the player
    Run(0.1);
    // Makes sure the guard really has the player in sight, so that the missing button can be put
    // down to that.
    ASSERT_TRUE(guard->_playerInSight);
    EXPECT_FALSE(ButtonShown());
    EXPECT_FALSE(rig.states->_canTakeDown);
}

TEST_F(TakeDown, NoButtonForADeadGuard) {
    Place(0);
    ASSERT_TRUE(ButtonShown());
    // Only the flag changes. The guard keeps its place and stays in reach, so distance cannot be
    // what hides the button.
    guard->_enemyDeath = true;
    Run(0.1);
    EXPECT_FALSE(ButtonShown());
}

TEST_F(TakeDown, AWallBetweenPlayerAndGuardBlocksIt) {
    // Stands from z = -0.6 to -0.5, between the guard at 0 and the player at -1, and is there
    // before the first check runs. Place(0) alone would give the chance, as the other tests show.
    Box({0, 1, -0.55f}, {2, 2, 0.1f});
    Place(0);
    EXPECT_FALSE(rig.states->_canTakeDown);
}

TEST_F(TakeDown, WalkingOutOfTheGuardsReachHidesTheButton) {
    Place(0);
    ASSERT_TRUE(ButtonShown());
    // Four units away is well beyond the guard's trigger radius of 1.5. Leaving must also drop the
    // stored guard, not just hide the button.
    rig.player->GetTransform().SetPosition({0, 0, -4});
    Run(0.2);
    EXPECT_FALSE(ButtonShown());
    EXPECT_EQ(rig.input->_enemyReference.Get(), nullptr);
}

TEST_F(TakeDown, PressingSnapsToTheGuardAndPlaysTheTakeDownASecondPressDoesNothing) {
    Place(0);
    ASSERT_TRUE(rig.states->_canTakeDown);
    // No frame runs between the press and the position check, so the snap has to happen inside
    // this call. With the guard at the origin, its take-down point (0, 0, -0.6) is the same in
    // world space.
    rig.input->takeingDownEnemy();
    // Held at the guard's take-down point, facing as the guard does.
    const Vec3 point = guard->GetTransform().TransformPoint(guard->_takeDownCoordiantes);
    EXPECT_NEAR(engine::Distance(rig.player->GetTransform().Position(), point), 0, 1e-4f);
    EXPECT_FALSE(rig.states->_canTakeDown);

    Frames(2);
    EXPECT_TRUE(rig.animator->GetCurrentAnimatorStateInfo(0).IsName("Break Neck"));
    EXPECT_TRUE(rig.states->_takingDown);

    // The take-down is playing: another press neither snaps nor restarts it.
    const float before = rig.animator->GetCurrentAnimatorStateInfo(0).normalizedTime;
    // The first press used up the chance. Setting it again by hand leaves the running take-down as
    // the only reason to refuse the second press.
    rig.states->_canTakeDown = true;
    rig.input->takeingDownEnemy();
    Frames(1);
    // A restart would have set the time back to the beginning. The "TakeDown" check below shows
    // that no trigger is left waiting to play it again afterwards.
    EXPECT_GT(rig.animator->GetCurrentAnimatorStateInfo(0).normalizedTime, before);
    EXPECT_FALSE(rig.animator->GetBool("TakeDown"));
}

TEST_F(TakeDown, ThePlayerIsHeldAtTheGuardWhileTheTakeDownPlaysAndFreedAfter) {
    Place(0);
    rig.input->takeingDownEnemy();
    Run(1.0);
    ASSERT_TRUE(rig.states->_takingDown);
    // Moving the guard in the middle of the take-down shows that the hold is worked out anew from
    // its current transform: one frame later the player must be at (2, 0, -0.6).
    guard->GetTransform().SetPosition({2, 0, 0});
    Frames(1);
    const Vec3 point = guard->GetTransform().TransformPoint(guard->_takeDownCoordiantes);
    EXPECT_NEAR(engine::Distance(rig.player->GetTransform().Position(), point), 0, 1e-4f);

    Run(3.0);  // "Break Neck" is three seconds long
    EXPECT_FALSE(rig.animator->GetCurrentAnimatorStateInfo(0).IsName("Break Neck"));
    EXPECT_FALSE(rig.states->_takingDown);
}

TEST_F(TakeDown, WithoutAChanceThePressDoesNothing) {
    // At 90 degrees the player is just as near as behind the guard, but outside the angle, so
    // there is no chance to use.
    Place(90);
    const Vec3 before = rig.player->GetTransform().Position();
    rig.input->takeingDownEnemy();
    Frames(2);
    EXPECT_NEAR(engine::Distance(rig.player->GetTransform().Position(), before), 0, 1e-4f);
    EXPECT_FALSE(rig.animator->GetCurrentAnimatorStateInfo(0).IsName("Break Neck"));
}

// A guard stepping into the player's reach while an attack plays takes the blow.
TEST_F(PlayerFixture, AGuardEnteringReachDuringAnAttackTakesTheWeaponsBlow) {
    struct Case {
        const char* attack;
        bool swing;
        WeaponType weapon;
        float health;
    };
    // A guard starts at 100 health, as the case without an attack shows, so the bat takes 20 and
    // the fist 10.
    const Case cases[] = {
        {"bat", true, WeaponType::Bat, 80},
        {"fist", true, WeaponType::Fist, 90},
        {"none", false, WeaponType::Bat, 100},
    };
    for (const Case& c : cases) {
        ctx().world->Clear();
        Box({0, -0.5f, 0}, {60, 1, 60}, "Ground");
        // Starts six units away, out of reach, so that the later move to one unit counts as
        // entering reach while the attack is already playing.
        Enemy& guard = Guard({0, 0, 6}, {0, 0, -1});
        BuildRig();
        rig.weapons->_playerWeaponType = c.weapon;  // as the weapon button does
        rig.weapons->stateSetup(c.weapon);
        Run(0.1);
        if (c.swing) rig.animations->handleWeapons();
        Frames(2);
        guard.GetTransform().SetPosition({0, 0, 1});
        Run(0.1);
        EXPECT_FLOAT_EQ(guard._enemyHealth, c.health) << c.attack;
        // Holds for the case without a swing too: the player's reach notes the guard whether or
        // not a blow lands.
        EXPECT_EQ(rig.input->_enemyReference.Get(), &guard) << c.attack;
    }
}

}  // namespace
}  // namespace playertest
