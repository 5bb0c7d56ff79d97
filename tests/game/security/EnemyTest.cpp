// Guards as the player meets them: what they notice, how they pursue, patrol and keep their
// post, the blows they take, and what their death sets off.

#include "tests/game/security/GuardFixture.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/level/EnemyManager.h"
#include "game/player/InputHandler.h"
#include "game/player/PlayerHealthManager.h"
#include "game/player/PlayerWeaponManager.h"
#include "game/player/StateManager.h"
#include "game/security/Enemy.h"
#include "game/security/SecurityComponents.h"
#include "game/security/SecurityPrefabs.h"

#include <cmath>
#include <filesystem>

namespace securitytest {
namespace {

// A point `distance` ahead of a guard at the origin facing +z, turned `degrees` off its forward.
engine::Vec3 OffForward(float degrees, float distance) {
    // Zero degrees lies along +z and positive angles turn toward +x. For example, 20 degrees at
    // distance 6 gives about (2.05, 0, 5.64).
    const float r = degrees * 3.14159265f / 180.0f;
    return {distance * std::sin(r), 0, distance * std::cos(r)};
}

// Adds nothing to the fixture and only gives these tests their suite name.
class Guards : public GuardFixture {};

// Sight

TEST_F(Guards, APlayerInsideTheConeWithAClearLineIsSpottedOneStepAfterEnteringIt) {
    Enemy& guard = MakeGuard({0, 0, 0});
    // The guard gets two frames to start before the player appears, so the spotting is caused by
    // the player entering.
    Frames(2);
    PlacePlayer(OffForward(20, 6));
    RunSeconds(0.2);
    EXPECT_TRUE(guard._playerInDomain);
    EXPECT_TRUE(guard._playerInSight);
    // Exactly one play, although the player stays in sight for many steps: the sound marks the
    // moment of spotting.
    EXPECT_EQ(Plays(securityclips::kGuardSighted), 1);
}

TEST_F(Guards, ConeEdgeWithTheDefaultAngle) {
    struct Case {
        float degrees;
        bool seen;
    };
    // The sight angle of 110 is the width of the whole cone, 55 degrees to either side. So 50 is
    // still seen and 60 is not.
    for (const Case& c :
         {Case{0, true}, Case{50, true}, Case{60, false}, Case{120, false}, Case{180, false}}) {
        SCOPED_TRACE(c.degrees);
        Enemy& guard = MakeGuard({0, 0, 0});
        ASSERT_EQ(guard._enemySightAngle, 110);
        PlacePlayer(OffForward(c.degrees, 5));
        RunSeconds(0.3);
        EXPECT_EQ(guard._playerInSight, c.seen);
        // The old guard is switched off and the player moved far away, so the next case starts
        // with a fresh guard that has noticed nothing.
        guard.GetGameObject().SetActive(false);
        PlacePlayer({0, 0, -15});
        RunSeconds(0.1);
    }
}

TEST_F(Guards, AWallOnTheSightMaskBlocksSightAndOneOffItDoesNot) {
    struct Case {
        int wallLayer;
        bool seen;
    };
    for (const Case& c : {Case{3, false}, Case{4, true}}) {
        SCOPED_TRACE(c.wallLayer);
        auto& wall = MakeWall({0, 1, 3}, {4, 2, 0.3f}, c.wallLayer);
        Enemy& guard = MakeGuard({0, 0, 0});
        // The mask holds layers 0 and 3. A wall on layer 3 stops the sight line, while one on
        // layer 4 is passed through as if it were not there.
        guard._enemySightMask = engine::LayerMask::Of(0) | engine::LayerMask::Of(3);
        PlacePlayer({0, 0, 6});
        RunSeconds(0.5);
        // This flag tells only that the player is within the cone and stays true behind a wall.
        // _playerInSight also needs the clear line.
        EXPECT_TRUE(guard._isplayinFOV) << "the player stands in the cone";
        EXPECT_EQ(guard._playerInSight, c.seen);
        guard.GetGameObject().SetActive(false);
        wall.GetGameObject().SetActive(false);
        PlacePlayer({0, 0, -15});
        RunSeconds(0.1);
    }
}

TEST_F(Guards, APlayerOutsideTheZoneIsNotNoticedEvenInPlainSight) {
    // A zone 4 units wide around the origin ends at z = 2, so the player at z = 6 is straight
    // ahead but outside. The zone is the first condition for sight.
    Enemy& guard = MakeGuard({0, 0, 0}, {0, 0, 0}, {4, 4, 4});
    PlacePlayer({0, 0, 6});
    RunSeconds(0.5);
    EXPECT_FALSE(guard._playerInDomain);
    EXPECT_FALSE(guard._playerInSight);
}

// Hearing

TEST_F(Guards, ACrouchedPlayerBehindAGuardInItsZoneIsNeitherSeenNorHeard) {
    Enemy& guard = MakeGuard({0, 0, 0});
    states->_crouching = true;
    HoldStick(true);
    RunSeconds(1.5);  // the meter settles at the crouch level
    // Crouching holds the sound meter at 0.3, and a guard hears only what is above that level.
    // That is why the player can stand two units behind it for 2 s unnoticed.
    ASSERT_NEAR(input->_walkingSound, 0.3f, 1e-4f);
    PlacePlayer({0.5f, 0, -2});
    RunSeconds(2);
    EXPECT_TRUE(guard._playerInDomain);
    EXPECT_FALSE(guard._playerInSight);
    EXPECT_EQ(Plays(securityclips::kGuardSighted), 0);
}

TEST_F(Guards, ARunningPlayerAnywhereInTheZoneIsHeardAtOnce) {
    Enemy& guard = MakeGuard({0, 0, 0});
    HoldStick(true);
    RunSeconds(1.5);  // running outside the zone: the meter is full
    ASSERT_GT(input->_walkingSound, 0.9f);
    // This point is about 149 degrees off the guard's forward, far outside the cone, so only
    // hearing can explain the result.
    PlacePlayer({6, 0, -10});  // behind it, well inside the zone
    RunSeconds(0.05);
    EXPECT_TRUE(guard._playerInSight);
}

TEST_F(Guards, AWalkingPlayerIsHeardOnceTheMeterPassesTheCrouchLevel) {
    Enemy& guard = MakeGuard({0, 0, 0});
    PlacePlayer({0, 0, -3});
    // A silent player standing behind the guard must go unnoticed first, so that the later notice
    // is due to the walking alone.
    RunSeconds(0.5);
    ASSERT_FALSE(guard._playerInSight);
    states->_walk = true;
    HoldStick(true);
    RunSeconds(0.25);
    EXPECT_FALSE(guard._playerInSight) << "the meter is still below 0.3";
    // The meter climbs gradually while the player walks and passes 0.3 somewhere between 0.25 and
    // 0.45 s.
    RunSeconds(0.2);
    EXPECT_TRUE(guard._playerInSight);
}

// Pursuit

TEST_F(Guards, AnUnalertedPursuerKeepsChasingWhileThePlayerStaysInItsZoneAndStopsWhenItLeaves) {
    // The zone reaches 10 units to each side, so z = 6 and z = -6 are inside and z = -14 is
    // outside.
    Enemy& guard = MakeGuard({0, 0, 0}, {0, 0, 0}, {20, 4, 20});
    guard._navMeshRunningSpeed = 0;  // keeps its distance, so only sight and zone matter
    PlacePlayer({0, 0, 6});
    RunSeconds(0.3);
    ASSERT_TRUE(guard._playerInSight);
    PlacePlayer({0, 0, -6});  // behind it: out of the cone, still in the zone
    RunSeconds(2);
    // The cone matters only for the first notice. After that the guard keeps the player in sight
    // until the player leaves the zone.
    EXPECT_TRUE(guard._playerInSight);
    PlacePlayer({0, 0, -14});  // out of the zone
    RunSeconds(0.2);
    EXPECT_FALSE(guard._playerInDomain);
    EXPECT_FALSE(guard._playerInSight);
}

TEST_F(Guards, AnAlertedGuardPursuesThePlayerAnywhere) {
    Enemy& guard = MakeGuard({0, 0, 0}, {0, 0, 0}, {4, 4, 4});
    // The permission must be set before the call, because alert does nothing without it.
    guard._canbeAlertedByOthers = true;
    guard.alert();
    PlacePlayer({8, 0, -8});
    RunSeconds(0.2);
    EXPECT_TRUE(guard._playerInSight);
    // An alert stands in for the zone as well as for the cone: the player is behind the guard and
    // outside its small zone, yet is pursued.
    EXPECT_FALSE(guard._playerInDomain);
}

TEST_F(Guards, AGuardThatCannotBeAlertedByOthersIgnoresAlerts) {
    Enemy& guard = MakeGuard({0, 0, 0});
    guard._canbeAlertedByOthers = false;
    guard.alert();
    EXPECT_FALSE(guard._localAlertStatus);
}

TEST_F(Guards, APursuerRunsAlongThePathAroundAWallTowardThePlayer) {
    MakeWall({0, 1, 4}, {6, 2, 0.4f});
    // The mesh must be rebuilt after the wall is placed and before the guard asks for a path, or
    // the path would lead straight through the wall.
    RebuildNavMesh();
    Enemy& guard = MakeGuard({0, 0, 0});
    guard._canbeAlertedByOthers = true;
    // The alert makes the guard pursue without seeing the player, who is behind the wall.
    guard.alert();
    PlacePlayer({0, 0, 9});
    RunSeconds(0.1);
    ASSERT_TRUE(guard._playerInSight);
    // A straight path has only its two ends, so a third point means at least one corner.
    ASSERT_GE(guard._waypointsPositions.size(), 3u) << "the path turns around the wall";
    const float start = engine::Distance(guard.GetTransform().Position(), player->GetTransform().Position());
    RunSeconds(6);
    const float end = engine::Distance(guard.GetTransform().Position(), player->GetTransform().Position());
    EXPECT_LT(end, start - 5);
    EXPECT_LT(end, 2.5f);
    EXPECT_GT(std::abs(guard.GetTransform().Position().x) + guard.GetTransform().Position().z, 5)
        << "it went round the wall, not through it";
}

TEST_F(Guards, WithinReachAGuardAttacksAtOnceThenEveryAttackIntervalAndItsHitFrameHurts) {
    Enemy& guard = MakeGuard({0, 0, 0});
    // With 1.5 s between attacks the first comes at once and the second at about 1.5 s. The checks
    // at 1.1 s and 2.6 s therefore expect one and two blows, and a third is not due before 3 s.
    guard._enemyAttackIntensity = 1.5f;
    PlacePlayer({0, 0, 1});
    RunSeconds(0.1);
    ASSERT_TRUE(guard._playerInSight);
    RunSeconds(1.0);
    // The damage is dealt by an event in the punch animation and not when the attack starts, so
    // the animation needs time to reach its hit frame.
    EXPECT_EQ(health->_currentHealth, 100 - guard._enemyPunchDemage) << "one blow so far";
    EXPECT_EQ(Plays(securityclips::kGuardPunch[0]) + Plays(securityclips::kGuardPunch[1]), 1);
    RunSeconds(1.5);
    EXPECT_EQ(health->_currentHealth, 100 - 2 * guard._enemyPunchDemage);
}

TEST_F(Guards, AGuardDoesNotAttackAPlayerWithNoHealthLeft) {
    Enemy& guard = MakeGuard({0, 0, 0});
    PlacePlayer({0, 0, 1});
    RunSeconds(0.1);
    health->_currentHealth = 0;
    // The guard may have begun an attack in the first 0.1 s. Clearing the trigger makes sure that
    // only a new attack could set it again.
    guard._localAnimator->ResetTrigger("Punch Combo");
    RunSeconds(2);
    EXPECT_FALSE(guard._localAnimator->GetBool("Punch Combo"));
}

TEST_F(Guards, ABatonGuardShowsItsBatonAndSwingsIt) {
    Enemy& guard = MakeGuard({0, 0, 0});
    guard._enemyAttackType = EnemyAttackType::Danda;
    PlacePlayer({0, 0, 1});
    RunSeconds(0.2);
    EXPECT_TRUE(guard._danda->ActiveSelf());
    // The swing may still be blending in, when it is the next state and not yet the current one.
    // Layer 2 is the attack layer.
    EXPECT_TRUE(guard._localAnimator->GetCurrentAnimatorStateInfo(2).IsName("Bat Combo") ||
                guard._localAnimator->GetNextAnimatorStateInfo(2).IsName("Bat Combo"));
}

// Fellows

TEST_F(Guards, FellowsAreAlertedOnlyOnTheFirstSpotting) {
    Enemy& spotter = MakeGuard({0, 0, 0}, {0, 0, 0}, {20, 4, 20});
    spotter._navMeshRunningSpeed = 0;
    // The fellow's zone is small and far from the player's places, so it can learn of the player
    // only through the spotter.
    Enemy& fellow = MakeGuard({10, 0, 14}, {10, 0, 14}, {2, 4, 2});
    fellow._navMeshRunningSpeed = 0;
    fellow._canbeAlertedByOthers = true;
    fellow._playerSightedAudioClip = nullptr;  // only the spotter's sound is counted
    spotter._canAlertFellows = true;
    spotter._fellowsToAlert = {&fellow};

    PlacePlayer({0, 0, 6});
    RunSeconds(0.3);
    ASSERT_TRUE(spotter._playerInSight);
    EXPECT_TRUE(fellow._localAlertStatus);
    // This flag stays set once the fellows have been told, and it is what keeps the second
    // spotting below from telling them again.
    EXPECT_TRUE(spotter._alertFellowStatus);

    fellow._localAlertStatus = false;  // called off, say by a camera
    // Leaving the zone ends the pursuit, so the return counts as a new spotting with its own
    // sound.
    PlacePlayer({0, 0, -14});
    RunSeconds(0.3);
    PlacePlayer({0, 0, 6});
    RunSeconds(0.3);
    EXPECT_TRUE(spotter._playerInSight);
    EXPECT_EQ(Plays(securityclips::kGuardSighted), 2) << "each zone visit plays the spotting sound";
    EXPECT_FALSE(fellow._localAlertStatus) << "fellows are alerted once per life";
}

// Patrol and post

TEST_F(Guards, APatrollingGuardWaitsAtEachPointThenWalksToTheNext) {
    auto& w = world();
    w.BeginBuild();
    auto& a = w.CreateGameObject("A");
    a.GetTransform().SetPosition({-5, 0, 5});
    auto& b = w.CreateGameObject("B");
    b.GetTransform().SetPosition({5, 0, 5});
    w.EndBuild();
    // The guard starts on point A, so its first leg has no length and ends as soon as the wait is
    // over.
    Enemy& guard = MakeGuard({-5, 0, 5}, {0, 0, 0}, {2, 4, 2});
    guard._enemyMovementType = EnemyMovement::Patrolling;
    guard._patrollingPoints = {&a.GetTransform(), &b.GetTransform()};
    guard._enemyPatrollingPointWait = 2;
    // The wait is 2 s: at 1 s the guard is still on its first target, and at 2.5 s it has reached
    // it and moved on to index 1.
    RunSeconds(1);
    EXPECT_EQ(guard._currentPatrolPointIndex, 0) << "it waits before its first leg";
    RunSeconds(1.5);
    EXPECT_EQ(guard._currentPatrolPointIndex, 1) << "point 0 reached where it stood";
    const engine::Vec3 before = guard.GetTransform().Position();
    RunSeconds(1);
    EXPECT_NEAR(guard.GetTransform().Position().x, before.x, 0.05f) << "and waits again at the point";
    // The index goes back from 1 to 0 only when the guard reaches point B, so waiting for 0 is
    // waiting for its arrival.
    ASSERT_TRUE(engine_->RunUntil([&] { return guard._currentPatrolPointIndex == 0; }, 12));
    EXPECT_LT(engine::Distance(guard.GetTransform().Position(), b.GetTransform().Position()), 0.6f);
}

TEST_F(Guards, APatrollingGuardWithOnePointLogsOnceAndStandsStill) {
    auto& w = world();
    w.BeginBuild();
    auto& a = w.CreateGameObject("A");
    a.GetTransform().SetPosition({5, 0, 5});
    w.EndBuild();
    Enemy& guard = MakeGuard({0, 0, 0}, {0, 0, 0}, {2, 4, 2});
    guard._enemyMovementType = EnemyMovement::Patrolling;
    guard._patrollingPoints = {&a.GetTransform()};
    RunSeconds(3);
    // The message comes once in 3 s of play and not once per frame.
    EXPECT_EQ(log.Count("Patrolling points should be minimum of 2."), 1);
    EXPECT_NEAR(guard.GetTransform().Position().x, 0, 0.01f);
    // An index of -1 means that no point was ever chosen.
    EXPECT_EQ(guard._currentPatrolPointIndex, -1);
}

TEST_F(Guards, AnIdleGuardWalksBackToItsPostAfterTheChase) {
    Enemy& guard = MakeGuard({0, 0, 0}, {0, 0, 0}, {20, 4, 20});
    guard._enemyPatrollingPointWait = 0.5f;
    PlacePlayer({0, 0, 8});
    RunSeconds(2);
    ASSERT_TRUE(guard._playerInSight);
    ASSERT_GT(guard.GetTransform().Position().z, 2) << "it chased";
    PlacePlayer({0, 0, -14});
    // The post is the place where the guard was made. Eight seconds cover the half-second wait and
    // the walk back.
    RunSeconds(8);
    EXPECT_FALSE(guard._playerInSight);
    EXPECT_LT(engine::Distance(guard.GetTransform().Position(), {0, 0, 0}), 0.6f);
}

// Blows and death

TEST_F(Guards, BatHitsDealBatDamageAndFistHitsPunchDamage) {
    struct Case {
        WeaponType weapon;
        float expected;
    };
    // The gun has no damage of its own in a close hit and counts as a punch, so only the bat deals
    // 50.
    for (const Case& c : {Case{WeaponType::Bat, 100 - 50}, Case{WeaponType::Fist, 100 - 25},
                          Case{WeaponType::Gun, 100 - 25}}) {
        Enemy& guard = MakeGuard({0, 0, 0});
        // The guard needs a frame to start before it can take a blow.
        Frames(1);
        weapons->_playerWeaponType = c.weapon;
        guard.hitEnemy(3);
        EXPECT_EQ(guard._enemyHealth, c.expected) << static_cast<int>(c.weapon);
        guard.GetGameObject().SetActive(false);
    }
}

TEST_F(Guards, AComboContactPastTheComboSizeIsRefusedUntilTheCountResets) {
    Enemy& guard = MakeGuard({0, 0, 0});
    // Plenty of health, so that a refused hit is told apart from a guard that has died.
    guard._enemyHealth = 1000;
    weapons->_playerWeaponType = WeaponType::Fist;
    Frames(1);
    // A hit is refused only when the count is already above the combo size. With a size of 3 the
    // counts 0 to 3 pass, which makes four hits and leaves 900.
    for (int i = 0; i < 4; ++i) guard.hitEnemy(3);
    EXPECT_EQ(guard._enemyHealth, 1000 - 4 * 25) << "a combo of 3 lands at most 4 hits";
    guard.hitEnemy(3);
    EXPECT_EQ(guard._enemyHealth, 900);
    // The count falls back to zero after a short pause, and the next hit lands again: 900 - 25 =
    // 875.
    RunSeconds(0.25);
    EXPECT_EQ(guard._currentHit, 0);
    guard.hitEnemy(2);
    EXPECT_EQ(guard._enemyHealth, 875);
}

TEST_F(Guards, ADeadGuardStopsThinkingAndIsRemovedAndCountedFiveSecondsLater) {
    EnemyManager& manager = MakeEnemyManager();
    Enemy& guard = MakeGuard({0, 0, 0});
    auto& w = world();
    w.BeginBuild();
    auto& reward = w.CreateGameObject("Reward");
    reward.SetActive(false);
    auto& gate = w.CreateGameObject("Gate");
    w.EndBuild();
    // Both lists are acted on when the body is removed and not at the moment of death.
    guard._objectToActivate = {&reward};
    guard._objectsToDActivate = {&gate};
    guard._doorKeys = true;
    weapons->_playerWeaponType = WeaponType::Bat;
    Frames(1);
    guard.hitEnemy(3);
    // Two bat blows of 50 use up the 100 health exactly, and zero is already death.
    guard.hitEnemy(3);
    EXPECT_TRUE(guard._enemyDeath);
    EXPECT_EQ(guard._enemyHealth, 0);
    // Body, collider and zone are switched off within the killing call, since no frame runs before
    // these checks. The dead guard can no longer be pushed or bumped into, nor notice anything.
    EXPECT_TRUE(guard.GetComponent<engine::Rigidbody>()->isKinematic);
    EXPECT_FALSE(guard.GetComponent<engine::CapsuleCollider>()->Enabled());
    EXPECT_FALSE(guard._enemyFOVTrigger->Enabled());
    EXPECT_FALSE(guard._fovZone->ActiveSelf());
    // The player stands in plain sight of the guard, where a living one would spot it at once.
    PlacePlayer({0, 0, 5});
    // Removal is due 5 s after death. At 4.8 s the body is still there and uncounted, and at 5.1 s
    // both have changed.
    RunSeconds(4.8);
    EXPECT_FALSE(guard._playerInSight) << "a dead guard notices nothing";
    EXPECT_TRUE(guard.GetGameObject().ActiveSelf());
    EXPECT_EQ(manager._currentKillCount, 0);
    RunSeconds(0.3);
    EXPECT_FALSE(guard.GetGameObject().ActiveSelf());
    EXPECT_TRUE(reward.ActiveSelf());
    EXPECT_FALSE(gate.ActiveSelf());
    EXPECT_EQ(manager._currentKillCount, 1);
}

TEST_F(Guards, ATakenDownGuardIsCountedOnlyWhenItSendsItsDeathMessage) {
    for (bool send : {false, true}) {
        SCOPED_TRACE(send);
        EnemyManager& manager = MakeEnemyManager();
        Enemy& guard = MakeGuard({0, 0, 0});
        guard._sendDeathMessage = send;
        Frames(1);
        guard.takeEnemyDown();
        EXPECT_TRUE(guard._enemyDeath);
        EXPECT_FALSE(guard.GetComponent<engine::CapsuleCollider>()->Enabled());
        // Six seconds pass the removal delay. The guard disappears in both cases, and only the
        // count depends on the flag.
        RunSeconds(6);
        EXPECT_FALSE(guard.GetGameObject().ActiveSelf());
        EXPECT_EQ(manager._currentKillCount, send ? 1 : 0);
        // The manager is switched off so that the next round's death reaches only the new one.
        manager.GetGameObject().SetActive(false);
    }
}

TEST_F(Guards, AGuardKilledByABlowAndTakenDownInTheSameMomentIsCountedOnce) {
    EnemyManager& manager = MakeEnemyManager();
    Enemy& guard = MakeGuard({0, 0, 0});
    guard._enemyHealth = 10;
    Frames(1);
    // One punch of 25 kills a guard with 10 health, and the takedown follows in the same frame.
    // Both ways to die must lead to a single count.
    guard.hitEnemy(3);
    guard.takeEnemyDown();
    RunSeconds(6);
    EXPECT_EQ(manager._currentKillCount, 1);
}

// Bumps

TEST_F(Guards, BumpingIntoAGuardInItsZoneIsNoticedAtOnceEvenFromBehind) {
    Enemy& guard = MakeGuard({0, 0, 0});
    // The guard must not walk, so that contact comes only from where the player is placed.
    guard._navMeshRunningSpeed = 0;
    RunSeconds(0.5);
    PlacePlayer({0, 0, -2});
    RunSeconds(0.1);
    // Standing two units behind the guard is not enough, which leaves the contact below as the
    // only cause.
    ASSERT_FALSE(guard._playerInSight);
    PlacePlayer({0, 0, -0.5f});  // into its back
    RunSeconds(0.1);
    EXPECT_TRUE(guard._enemyCollided);
    EXPECT_TRUE(guard._playerInSight);
    PlacePlayer({0, 0, -3});
    RunSeconds(2.1);
    // The contact flag is cleared by time and not by the player stepping away.
    EXPECT_FALSE(guard._enemyCollided) << "a bump is remembered for 2 s";
}

// The guard's animator controller

TEST_F(Guards, TheGuardControllerFileLoadsWithItsHitFrameAndHitReaction) {
    auto controller = ctx().animation->FindController(kGuardControllerName);
    ASSERT_TRUE(controller) << "the fixture loads " << GuardControllerPath();
    ASSERT_GE(controller->Layers().size(), 3u);
    bool hitFrame = false;
    bool hitReaction = false;
    for (const auto& layer : controller->Layers())
        for (const auto& state : layer.states)
            for (const auto& event : state.events) {
                // The function names do not match their roles here: the event that marks the
                // punch's hit frame is called PlaySound, and the one in the hit reaction is called
                // PunchDemage. The handlers must keep these names, because the controller file
                // calls them by name.
                hitFrame = hitFrame || event.functionName == "PlaySound";
                hitReaction = hitReaction || event.functionName == "PunchDemage";
            }
    EXPECT_TRUE(hitFrame);
    EXPECT_TRUE(hitReaction);
    // FindState gives the index of the state, or a negative number if there is none, so zero is a
    // valid result.
    EXPECT_GE(controller->Layers()[2].FindState("Idle"), 0) << "the attack layer rests in Idle";
    EXPECT_GE(controller->Layers()[2].FindState("Punch Combo"), 0);
    EXPECT_GE(controller->Layers()[2].FindState("Bat Combo"), 0);
}

TEST_F(Guards, AHitPlaysTheReactionWhoseHookClearsTheTriggerAndWhoseEventPlaysTheHitSound) {
    Enemy& guard = MakeGuard({0, 0, 0});
    // The guard may not have fetched its animator before its first frames, so null is accepted
    // here but no longer two frames later.
    ASSERT_TRUE(guard._localAnimator == nullptr || guard._localAnimator->controller);
    Frames(2);
    ASSERT_NE(guard._localAnimator, nullptr);
    ASSERT_TRUE(guard._localAnimator->Controller());
    guard.hitEnemy(3);
    Frames(2);
    // Layer 1 holds the hit reaction, apart from the attacks on layer 2. The state may still be
    // blending in, so the next state counts too.
    EXPECT_TRUE(guard._localAnimator->GetCurrentAnimatorStateInfo(1).IsName("Hit Reaction") ||
                guard._localAnimator->GetNextAnimatorStateInfo(1).IsName("Hit Reaction"));
    EXPECT_FALSE(guard._localAnimator->GetBool("Hit")) << "the hook clears the trigger";
    // The sound comes from an event partway through the reaction, so the animation has to play on
    // before it can be counted.
    RunSeconds(0.2);
    EXPECT_EQ(Plays(securityclips::kGuardTakeHit[0]) + Plays(securityclips::kGuardTakeHit[1]), 1);
}

}  // namespace
}  // namespace securitytest
