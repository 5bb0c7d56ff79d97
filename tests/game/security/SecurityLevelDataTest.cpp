// Level files place guards with their routes, zones and fellows, cameras, police cars and doors.

#include "tests/game/security/GuardFixture.h"

#include "engine/audio/Audio.h"
#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/EngineComponents.h"
#include "engine/data/LevelLoader.h"
#include "game/level/Gamemanager.h"
#include "game/security/CCTV_Camera.h"
#include "game/security/DigitalLock.h"
#include "game/security/DoorManager.h"
#include "game/security/Enemy.h"
#include "game/security/EnemyDomain.h"
#include "game/security/PoliceCar.h"
#include "game/security/SecurityComponents.h"
#include "game/security/SecurityPrefabs.h"
#include "game/security/WaypointMover.h"

namespace securitytest {
namespace {

// Builds guards, a trigger zone, a camera, a door and a police car from level text, then checks
// the fields and references that come out. The fixture registers component types, prefabs and one
// sound clip before it creates the loader, which shares the same registry. A load returns a result
// that tests false on failure; on success its first resource is instantiated, and a frame runs
// before the components are read. The last test does without the loader and walks the player into
// a door prefab built directly.
class SecurityLevelData : public GuardFixture {
protected:
    SecurityLevelData() {
        engine::RegisterEngineComponents(*registry);
        RegisterSecurityComponents(*registry);
        RegisterSecurityPrefabs(*ctx().resources);
        // kLevel names this clip for Guard1, and the first test expects to find it on the guard,
        // so it is registered before a level is loaded.
        ctx().audio->Clips().Register("Alarm");
        loader = std::make_unique<engine::LevelLoader>(ctx(), registry);
    }
    // Member initialisers run before the constructor body, so the registry already exists when the
    // Register calls there dereference it.
    std::shared_ptr<engine::ComponentRegistry> registry = std::make_shared<engine::ComponentRegistry>();
    std::unique_ptr<engine::LevelLoader> loader;
};

// Strings that start with "#" refer to another object by its id, not its name. Guard1 points at
// "#g2", which comes later in the list, so references have to be resolved across the whole level.
// PrefabGuard lists no components of its own.
constexpr const char* kLevel = R"({
  "objects": [
    {"id": "p0", "name": "P0", "position": [-4, 0, 4]},
    {"id": "p1", "name": "P1", "position": [4, 0, 4]},
    {"id": "g1", "name": "Guard1", "tag": "Enemy", "position": [-4, 0, 4], "components": [
      {"type": "Enemy", "_enemyMovementType": "Patrolling", "_enemyAttackType": "Danda",
       "_patrollingPoints": ["#p0", "#p1"], "_fellowsToAlert": ["#g2"], "_canAlertFellows": true,
       "_enemyHealth": 80, "_batDemage": 40, "_enemySightMask": [0, 3], "_loopPatrol": false,
       "_playerSightedAudioClip": "Alarm"}]},
    {"id": "g2", "name": "Guard2", "tag": "Enemy", "position": [8, 0, 8], "components": [
      {"type": "Enemy", "_enemyMovementType": "Idle", "_canbeAlertedByOthers": true}]},
    {"name": "Zone1", "position": [0, 1, 0], "components": [
      {"type": "BoxCollider", "isTrigger": true, "size": [12, 2, 12]},
      {"type": "EnemyDomain", "_enemy": "#g1"}]},
    {"id": "cam", "name": "Camera", "components": [
      {"type": "CCTV_Camera", "_enemiesToAlert": ["#g1", "#g2"], "_cameraRotationSpeed": 6,
       "_indenpendentTriggerAlarm": true, "_camSightedLoseStatus": false}]},
    {"name": "Door", "components": [
      {"type": "BoxCollider", "isTrigger": true},
      {"type": "DoorManager", "_lockType": "Digital", "_timeLimit": 40, "_sendGameWinMessage": true}]},
    {"name": "Car", "components": [
      {"type": "WaypointMover", "waypoints": ["#p0", "#p1"], "speed": 3, "loop": false},
      {"type": "PoliceCar", "_canTriggerAlarm": true, "_instantiationPoints": ["#p0"], "_enemyReference": ["#g2"]}]},
    {"name": "PrefabGuard", "prefab": "Guard", "position": [2, 0, -2]}
  ]
})";

TEST_F(SecurityLevelData, ALevelFilePlacesGuardsZonesCamerasDoorsAndCarsWithTheirReferences) {
    const auto result = loader->LoadLevelText(kLevel, "levels/guards.json");
    ASSERT_TRUE(result) << result.error;
    engine::GameObject* root = ctx().resources->Instantiate(result.resources.at(0));
    ASSERT_NE(root, nullptr);
    // The guard's route index and the door's lock screen are not in the level text; they are
    // expected to be set up by the end of this frame.
    Frames(1);

    auto* g1 = root->GetTransform().Find("Guard1")->GetGameObject().GetComponent<Enemy>();
    auto* g2 = root->GetTransform().Find("Guard2")->GetGameObject().GetComponent<Enemy>();
    ASSERT_TRUE(g1 && g2);
    EXPECT_EQ(g1->_enemyMovementType, EnemyMovement::Patrolling);
    EXPECT_EQ(g1->_enemyAttackType, EnemyAttackType::Danda);
    ASSERT_EQ(g1->_patrollingPoints.size(), 2u);
    EXPECT_EQ(g1->_patrollingPoints[1]->GetGameObject().Name(), "P1");
    EXPECT_EQ(g1->_fellowsToAlert, std::vector<Enemy*>{g2});
    EXPECT_EQ(g1->_enemyHealth, 80);
    // The list [0, 3] means layers 0 and 3 joined into one mask, not the range from 0 to 3.
    EXPECT_EQ(g1->_enemySightMask, engine::LayerMask::Of(0) | engine::LayerMask::Of(3));
    EXPECT_FALSE(g1->_loopPatrol);
    ASSERT_NE(g1->_playerSightedAudioClip, nullptr);
    EXPECT_EQ(g1->_playerSightedAudioClip->name, "Alarm");
    EXPECT_EQ(g1->_currentPatrolPointIndex, 0) << "set up with its route";
    EXPECT_EQ(g2->_enemyMovementType, EnemyMovement::Idle);

    auto* zone = root->GetTransform().Find("Zone1")->GetGameObject().GetComponent<EnemyDomain>();
    EXPECT_EQ(zone->_enemy, g1);
    auto* camera = root->GetTransform().Find("Camera")->GetGameObject().GetComponent<CCTV_Camera>();
    EXPECT_EQ(camera->_enemiesToAlert.size(), 2u);
    EXPECT_FALSE(camera->_camSightedLoseStatus);
    auto* door = root->GetTransform().Find("Door")->GetGameObject().GetComponent<DoorManager>();
    EXPECT_EQ(door->_lockType, LockType::Digital);
    EXPECT_EQ(door->_timeLimit, 40);
    EXPECT_EQ(door->_digitalLocks, keypad) << "doors fetch the scene's lock screens";
    auto& car = root->GetTransform().Find("Car")->GetGameObject();
    // The PoliceCar entry names no mover, so this reference has to be found on the car's own
    // object, where the WaypointMover sits beside it.
    EXPECT_EQ(car.GetComponent<PoliceCar>()->_localMovementReference, car.GetComponent<WaypointMover>());
    EXPECT_FALSE(car.GetComponent<WaypointMover>()->loop);
    // The level entry gives only a prefab name and a position, so the Enemy found here must come
    // from the prefab.
    EXPECT_NE(root->GetTransform().Find("PrefabGuard")->GetGameObject().GetComponent<Enemy>(), nullptr);
}

TEST_F(SecurityLevelData, AnUnknownGuardFieldIsRefusedWithItsPlace) {
    const auto result = loader->LoadLevelText(
        R"({"objects": [{"name": "G", "components": [{"type": "Enemy", "_enemyHelth": 3}]}]})",
        "levels/bad.json");
    EXPECT_FALSE(result);
    // The message must quote the misspelt field, because a plain failure would not tell a level
    // author which key to correct.
    EXPECT_NE(result.error.find("_enemyHelth"), std::string::npos) << result.error;
}

// The door prefab, walked into

TEST_F(SecurityLevelData, WalkingIntoTheDoorPrefabsZoneOpensItsLockOnceAndTheOpenedDoorStaysOpen) {
    DoorManager& door = BuildDoor(ctx(), nullptr, LockType::Digital, 30);
    door.GetTransform().Root().SetPosition({0, 0, 5});
    Frames(1);
    // The controls are switched on first so that the later check can show that opening the lock
    // hides them.
    controls->SetActive(true);
    PlacePlayer(door.GetTransform().Position());
    RunSeconds(0.1);
    ASSERT_TRUE(Visible(&keypad->GetGameObject()));
    EXPECT_FALSE(Visible(controls));
    // Fills in the text a player would have typed: the entry of _passwords that
    // _rightPasswordIndex selects. OnReturn then submits it.
    keypad->_passwordString =
        std::to_string(keypad->_passwords[static_cast<std::size_t>(keypad->_rightPasswordIndex)]);
    keypad->OnReturn();
    // The door's disappearance and the notification are checked only after this wait, not straight
    // after the code is accepted.
    RunSeconds(2.1);
    EXPECT_FALSE(door.GetGameObject().ActiveSelf());
    EXPECT_TRUE(NotificationShown());
    manager->OnNotificationOK();
    // The player has to leave the zone and come back, since standing still inside it would not
    // count as walking in a second time.
    PlacePlayer({0, 0, -10});
    RunSeconds(0.1);
    PlacePlayer(door.GetTransform().Position());
    RunSeconds(0.1);
    EXPECT_FALSE(Visible(&keypad->GetGameObject())) << "an opened door does not lock again";
}

}  // namespace
}  // namespace securitytest
