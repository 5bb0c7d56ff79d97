// Cameras and the police car as the player meets them.

#include "tests/game/security/GuardFixture.h"

#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/TweenRotation.h"
#include "game/level/Gamemanager.h"
#include "game/security/CCTV_Camera.h"
#include "game/security/Enemy.h"
#include "game/security/PoliceCar.h"
#include "game/security/SecurityPrefabs.h"
#include "game/security/WaypointMover.h"

namespace securitytest {
namespace {

// Puts the player in and out of view of a camera or a police car and checks what follows: alarm,
// colour, movement and alerted guards. The helpers build a camera with a fixed cone and a guard
// that stays far off; the police car fixture adds a two-point route and a car. Tests set fields by
// hand, place the player, then run virtual time so that triggers and timers can act. The alarm
// flag is a static of Gamemanager, shared by whatever raises it, so tests that look for a second
// alarm clear it themselves.
class Surveillance : public GuardFixture {
protected:
    // A camera at the origin looking along +z; its cone covers about z 1.5 to 6.5 on the floor.
    CCTV_Camera& MakeCamera() {
        CCTV_Camera& camera = BuildCctvCamera(ctx(), nullptr);
        camera._cameraRotationComponent->from = {0, 0, 0};
        camera._cameraRotationComponent->to = {0, 0, 0};  // no sweep, so the cone stays put
        // The sweep limits are set before this first frame, so the camera never gets to turn away
        // from +z.
        Frames(1);
        return camera;
    }
    // A depth of 4 is the middle of the cone's 1.5 to 6.5 on the floor, while kOutside lies 15
    // units behind the camera.
    static constexpr engine::Vec3 kInCone{0, 0, 4};
    static constexpr engine::Vec3 kOutside{0, 0, -15};

    Enemy& MakeFarGuard() {
        Enemy& guard = MakeGuard({10, 0, 10}, {10, 0, 10}, {2, 4, 2});
        guard._canbeAlertedByOthers = true;
        // With no running speed an alerted guard does not run to the player, so a test can read
        // its alert flag while it stays out of the way.
        guard._navMeshRunningSpeed = 0;
        return guard;
    }
};

// Cameras

TEST_F(Surveillance, ACameraThatSpotsThePlayerFreezesTurnsRedRaisesTheAlarmAndAlertsItsGuards) {
    CCTV_Camera& camera = MakeCamera();
    Enemy& guard = MakeFarGuard();
    camera._enemiesToAlert = {&guard};
    PlacePlayer(kInCone);
    RunSeconds(0.1);
    EXPECT_TRUE(camera._playerSighted);
    EXPECT_EQ(camera._fovSpriteRenderer->color, camera._enemyDetectedColor);
    EXPECT_FALSE(camera._cameraRotationComponent->Enabled());
    EXPECT_TRUE(Gamemanager::_alarmStatus);
    // This flag marks an alarm that may cost the level; the police car test expects it to stay
    // false after the car's alarm.
    EXPECT_TRUE(manager->_camLose);
    EXPECT_TRUE(guard._localAlertStatus);
}

TEST_F(Surveillance, AWallBetweenTheLensAndThePlayerHidesThePlayerInTheCone) {
    CCTV_Camera& camera = MakeCamera();
    // Across the cone between the lens (3 up at the origin) and a player at z 5.
    MakeWall({0, 1.5f, 3.5f}, {6, 3, 0.4f});
    // The line from the lens at height 3 to the floor at z 5 has dropped to 3 - 3 * 3.5 / 5 = 0.9
    // when it reaches the wall at z 3.5. The wall stands from 0 to 3 there, so the view is
    // blocked.
    PlacePlayer({0, 0, 5});
    RunSeconds(0.5);
    EXPECT_FALSE(camera._playerSighted) << "the cone reaches behind the wall, the lens does not";
    // Still inside the cone, the player steps out in front of the wall, into the lens's line.
    PlacePlayer({0, 0, 2.5f});
    // The player does not enter the cone anew here, so the line of sight has to be tested while
    // the player stays inside, not just on entry.
    RunSeconds(0.1);
    EXPECT_TRUE(camera._playerSighted);
}

TEST_F(Surveillance, ACameraWithoutItsOwnAlarmAlertsItsGuardsButRaisesNoAlarm) {
    CCTV_Camera& camera = MakeCamera();
    // This switch governs the alarm alone; alerting the listed guards does not depend on it.
    camera._indenpendentTriggerAlarm = false;
    Enemy& guard = MakeFarGuard();
    camera._enemiesToAlert = {&guard};
    PlacePlayer(kInCone);
    RunSeconds(0.1);
    EXPECT_TRUE(guard._localAlertStatus);
    EXPECT_FALSE(Gamemanager::_alarmStatus);
}

// Counting from the first exit, the player is back at 2.0 s, leaves again at 2.1 s, is still
// sighted at 4.8 s and forgotten at 5.2 s. A timer restarted by the second exit would run until
// about 7.1 s and fail the last checks.
TEST_F(Surveillance,
       ReenteringWithinFiveSecondsDoesNotRetriggerAndTheCalmDownComesFiveSecondsAfterTheFirstExit) {
    CCTV_Camera& camera = MakeCamera();
    Enemy& guard = MakeFarGuard();
    camera._enemiesToAlert = {&guard};
    PlacePlayer(kInCone);
    RunSeconds(0.1);
    ASSERT_TRUE(camera._playerSighted);
    manager->_alarmAudioSource = nullptr;
    Gamemanager::_alarmStatus = false;  // to see whether a second alarm is raised

    PlacePlayer(kOutside);  // first exit
    RunSeconds(2);
    PlacePlayer(kInCone);  // back within 5 s
    RunSeconds(0.1);
    EXPECT_FALSE(Gamemanager::_alarmStatus) << "no second sighting";
    PlacePlayer(kOutside);
    RunSeconds(2.7);  // 4.8 s after the first exit
    EXPECT_TRUE(camera._playerSighted);
    RunSeconds(0.4);
    EXPECT_FALSE(camera._playerSighted);
    EXPECT_EQ(camera._fovSpriteRenderer->color, camera._normalColor);
    EXPECT_TRUE(camera._cameraRotationComponent->Enabled()) << "the sweep resumes";
    EXPECT_FALSE(guard._localAlertStatus) << "its guards are called off";
}

TEST_F(Surveillance, ACalmDownAlsoCallsOffListedGuardsThatTheirFellowsAlertedButNotDeadOnes) {
    CCTV_Camera& camera = MakeCamera();
    Enemy& byFellow = MakeFarGuard();
    Enemy& dead = MakeFarGuard();
    camera._enemiesToAlert = {&byFellow, &dead};
    Frames(1);
    // The flag is set by hand, as if a fellow had done it. The calm-down therefore cannot rely on
    // a record of the guards that the camera alerted itself.
    byFellow._localAlertStatus = true;
    dead._localAlertStatus = true;
    dead._enemyDeath = true;
    // Called directly, without a sighting or the five-second wait, so the test sees just what the
    // calm-down does to the listed guards. The dead one is passed over and keeps its flag.
    camera.setCameraBacktoNormal();
    EXPECT_FALSE(byFellow._localAlertStatus);
    EXPECT_TRUE(dead._localAlertStatus);
}

// Each round looks at 1.8 s and again at 2.2 s, on either side of the two-second delay. Both
// rounds share one world, so the end of the loop body undoes what the round left behind.
TEST_F(Surveillance, ACameraAlarmLosesTheLevelTwoSecondsLaterOnlyInALevelThatLosesOnAlarm) {
    for (bool levelLoses : {false, true}) {
        SCOPED_TRACE(levelLoses);
        CCTV_Camera& camera = MakeCamera();
        manager->_loseOnAlarm = levelLoses;
        manager->_alarmLoseMessage = false;
        PlacePlayer(kInCone);
        RunSeconds(1.8);
        EXPECT_FALSE(Decided());
        RunSeconds(0.4);
        EXPECT_EQ(Decided(), levelLoses);
        EXPECT_EQ(LoseShown(), levelLoses);
        // The next round builds another camera at the same place; if this one stayed active, it
        // would see the player too.
        camera.GetTransform().Root().GetGameObject().SetActive(false);
        PlacePlayer(kOutside);
        manager->_gameDecision = false;
        Gamemanager::_alarmStatus = false;
        loseDialog->SetActive(false);
        // RunSeconds in the next round counts on time passing at normal speed, whatever the
        // decided level did to the time scale.
        ctx().time->SetTimeScale(1);
        RunSeconds(0.1);
    }
}

TEST_F(Surveillance, ACameraCanBeAlertedAgainAfterCalmingDown) {
    CCTV_Camera& camera = MakeCamera();
    PlacePlayer(kInCone);
    RunSeconds(0.1);
    PlacePlayer(kOutside);
    // The wait has to pass the five-second calm-down; before that the camera still counts the
    // player as sighted and a new entry triggers nothing.
    RunSeconds(5.2);
    ASSERT_FALSE(camera._playerSighted);
    PlacePlayer(kInCone);
    RunSeconds(0.1);
    EXPECT_TRUE(camera._playerSighted);
}

TEST_F(Surveillance, TheSweepTakesTheCamerasRotationSpeed) {
    CCTV_Camera& camera = BuildCctvCamera(ctx(), nullptr);
    camera._cameraRotationSpeed = 7;
    // The speed is set between building and the first frame, which is why MakeCamera, with its own
    // frame, is not used. The value becomes the tween's duration, so a larger number gives a
    // slower sweep.
    Frames(1);
    EXPECT_EQ(camera._cameraRotationComponent->duration, 7);
}

// Police car

class PoliceCars : public Surveillance {
protected:
    // A car at the origin facing +z with deployment points 10 units behind it and 4 units to
    // its right of where the test puts the player.
    PoliceCar& MakeCar() {
        auto& w = world();
        w.BeginBuild();
        auto& a = w.CreateGameObject("RouteA");
        a.GetTransform().SetPosition({0, 0, 0});
        auto& b = w.CreateGameObject("RouteB");
        b.GetTransform().SetPosition({0, 0, 12});
        route = {&a.GetTransform(), &b.GetTransform()};
        w.EndBuild();
        PoliceCar& car = BuildPoliceCar(ctx(), nullptr, route);
        // Speed and deployment points are set before the first frame, so the car starts out with
        // them. At 2 units per second it needs 6 seconds for the 12 units of its route.
        car.GetComponent<WaypointMover>()->speed = 2;
        car._instantiationPoints[0]->SetLocalPosition({-10, 0, 0});
        car._instantiationPoints[1]->SetLocalPosition({4, 0, 0});
        Frames(1);
        return car;
    }
    // The world owns these route objects; the vector holds plain pointers to them.
    std::vector<engine::Transform*> route;
};

TEST_F(PoliceCars, TheCarDrivesItsRoute) {
    PoliceCar& car = MakeCar();
    RunSeconds(1);
    // One second at speed 2 gives z 2; the tolerance leaves room for the frame that MakeCar has
    // already run.
    EXPECT_NEAR(car.GetTransform().Position().z, 2, 0.1f);
}

TEST_F(PoliceCars, ASightingStopsTheCarForGoodAndDeploysItsAlertedGuardsAtTheNearerPoint) {
    PoliceCar& car = MakeCar();
    RunSeconds(0.5);
    // Switched on by hand so that finding it off after the sighting shows that the car stopped it.
    car._localTweenReference->SetEnabled(true);
    // The player in the cone, 5 ahead of the car; the points 10 and 4 units to either side.
    car._instantiationPoints[0]->SetLocalPosition({-10, 0, 5});
    car._instantiationPoints[1]->SetLocalPosition({4, 0, 5});
    // The car has been driving for half a second, so the player is placed relative to where it is
    // now. The deployment points are local to the car and move along with it.
    const engine::Vec3 carAt = car.GetTransform().Position();
    PlacePlayer(carAt + engine::Vec3{0, 0, 5});
    ASSERT_NEAR(engine::Distance(car._instantiationPoints[0]->Position(), player->GetTransform().Position()),
                10, 1e-3f);
    ASSERT_NEAR(engine::Distance(car._instantiationPoints[1]->Position(), player->GetTransform().Position()),
                4, 1e-3f);
    RunSeconds(0.1);
    ASSERT_TRUE(car._localEnemySighted);
    const engine::Vec3 stoppedAt = car.GetTransform().Position();
    EXPECT_TRUE(car.GetComponent<WaypointMover>()->Stopped());
    EXPECT_FALSE(car._localTweenReference->Enabled());
    EXPECT_EQ(car._localRenderer->color, car._enemySightedColor);
    EXPECT_TRUE(Gamemanager::_alarmStatus);
    EXPECT_FALSE(manager->_camLose) << "the car's alarm never loses the level";

    const engine::Vec3 near = car._instantiationPoints[1]->Position();
    // Deployed guards must no longer be children of the car. They are allowed half a unit around
    // the point, since they may already have moved in the 0.1 s after the sighting.
    for (engine::GameObject* guard : car._enemyReference) {
        EXPECT_TRUE(guard->ActiveSelf());
        EXPECT_EQ(guard->GetTransform().Parent(), nullptr);
        EXPECT_LT(engine::Distance(guard->GetTransform().Position(), near), 0.5f);
        EXPECT_TRUE(guard->GetComponent<Enemy>()->_localAlertStatus);
    }
    manager->_loseOnAlarm = true;
    // Three seconds is longer than the two after which a camera alarm loses such a level, so a
    // loss caused by the car would have shown by now.
    RunSeconds(3);
    EXPECT_EQ(car.GetTransform().Position(), stoppedAt);
    EXPECT_FALSE(Decided()) << "not even in a level that loses on alarm";
}

TEST_F(PoliceCars, TheCarReactsOnlyOnce) {
    PoliceCar& car = MakeCar();
    PlacePlayer({0, 0, 5});
    RunSeconds(0.1);
    ASSERT_TRUE(car._localEnemySighted);
    engine::GameObject* guard = car._enemyReference[0];
    // Moved about 20 units from the deployment point, so a second deployment would show as a jump
    // back.
    guard->GetTransform().SetPosition({-12, 0, -12});
    Gamemanager::_alarmStatus = false;
    PlacePlayer(kOutside);
    RunSeconds(0.1);
    PlacePlayer({0, 0, 5});
    RunSeconds(0.1);
    EXPECT_FALSE(Gamemanager::_alarmStatus);
    EXPECT_GT(engine::Distance(guard->GetTransform().Position(), {4, 0, 0}), 3) << "not placed again";
}

// Both points are 4 units from the player, so a later point may replace an earlier one only when
// it is strictly nearer. setGuards is called directly and no frame follows, which allows the tight
// 0.01 tolerance.
TEST_F(PoliceCars, OnATieTheEarlierPointWins) {
    PoliceCar& car = MakeCar();
    car._instantiationPoints[0]->SetLocalPosition({-4, 0, 5});
    car._instantiationPoints[1]->SetLocalPosition({4, 0, 5});
    PlacePlayer(car.GetTransform().Position() + engine::Vec3{0, 0, 5});
    car.setGuards();
    EXPECT_LT(engine::Distance(car._enemyReference[0]->GetTransform().Position(),
                               car._instantiationPoints[0]->Position()),
              0.01f);
}

TEST_F(PoliceCars, ADeployedGuardThatCannotBeAlertedBehavesAsANormalGuard) {
    PoliceCar& car = MakeCar();
    // Changed before the sighting, because the flag matters when the alert arrives. The second
    // guard keeps its setting and is alerted, so one refusal does not stop the others.
    car._enemyReference[0]->GetComponent<Enemy>()->_canbeAlertedByOthers = false;
    PlacePlayer({0, 0, 5});
    RunSeconds(0.1);
    EXPECT_FALSE(car._enemyReference[0]->GetComponent<Enemy>()->_localAlertStatus);
    EXPECT_TRUE(car._enemyReference[1]->GetComponent<Enemy>()->_localAlertStatus);
}

}  // namespace
}  // namespace securitytest
