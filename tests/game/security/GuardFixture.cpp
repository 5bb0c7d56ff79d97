/*
 * Turns the base fixture's level into a place where guards can walk and react to a player. The
 * constructor runs after the base one has made the engine and the player, so it only adds a floor,
 * a body and the player's game components, then builds the navigation mesh and runs one frame. The
 * helpers place guards, walls and an enemy manager in that same world. A new wall is not on the
 * navigation mesh until the test calls RebuildNavMesh, so one call can serve several walls.
 */
#include "tests/game/security/GuardFixture.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/level/EnemyManager.h"
#include "game/player/InputHandler.h"
#include "game/player/PlayerHealthManager.h"
#include "game/player/PlayerWeaponManager.h"
#include "game/player/StateManager.h"
#include "game/security/Enemy.h"
#include "game/security/EnemyDomain.h"
#include "game/security/SecurityComponents.h"
#include "game/security/SecurityPrefabs.h"

#include <filesystem>

namespace securitytest {

std::string GuardControllerPath() {
    // The path starts at this source file's folder, not the working directory; three steps up from
    // tests/game/security reach the folder that holds content.
    return (std::filesystem::path(__FILE__).parent_path() / "../../../content/anim/guard_controller.json")
        .lexically_normal()
        .string();
}

GuardFixture::GuardFixture() {
    RegisterSecurityAnimation(*ctx().animation);
    std::string error;
    EXPECT_TRUE(ctx().animation->LoadController(GuardControllerPath(), error)) << error;
    auto& w = world();
    w.BeginBuild();
    auto& floor = w.CreateGameObject("Floor");
    // The box is 1 high and centred at -0.5, so its top face lies at y = 0, the height at which
    // the player is placed.
    floor.GetTransform().SetPosition({0, -0.5f, 0});
    floor.AddComponent<engine::BoxCollider>().size = {40, 1, 40};
    auto& body = player->AddComponent<engine::Rigidbody>();
    body.isKinematic = true;
    body.useGravity = false;
    auto& capsule = player->AddComponent<engine::CapsuleCollider>();
    capsule.radius = 0.3f;
    capsule.height = 1.8f;
    // Half of the 1.8 height puts the capsule's bottom at the player's origin, so a position given
    // to PlacePlayer is where the feet stand.
    capsule.center = {0, 0.9f, 0};
    weapons = &player->AddComponent<PlayerWeaponManager>();
    states = &player->AddComponent<StateManager>();
    input = &player->AddComponent<InputHandler>();
    input->_currentInputMode = InputMode::Desktop;
    health = &player->AddComponent<PlayerHealthManager>();
    health->_playerMaxHealth = 100;
    w.EndBuild();
    player->GetTransform().SetPosition({0, 0, -15});
    RebuildNavMesh();
    Frames(1);
}

Enemy& GuardFixture::MakeGuard(const engine::Vec3& position, const engine::Vec3& zoneCentre,
                               const engine::Vec3& zoneSize) {
    Enemy& guard = BuildGuard(ctx(), nullptr);
    guard._enemyMovementType = EnemyMovement::Idle;
    guard.GetTransform().SetPosition(position);
    EnemyDomain& zone = BuildEnemyDomain(ctx(), nullptr, guard, zoneSize);
    // Callers give the zone's centre at floor level; the default height of 4 lifts the zone's
    // transform to y = 2.
    zone.GetTransform().SetPosition(zoneCentre + engine::Vec3{0, zoneSize.y * 0.5f, 0});
    return guard;
}

engine::BoxCollider& GuardFixture::MakeWall(const engine::Vec3& centre, const engine::Vec3& size, int layer) {
    auto& w = world();
    w.BeginBuild();
    auto& wall = w.CreateGameObject("Wall");
    wall.SetLayer(layer);
    wall.GetTransform().SetPosition(centre);
    auto& box = wall.AddComponent<engine::BoxCollider>();
    box.size = size;
    w.EndBuild();
    return box;
}

void GuardFixture::RebuildNavMesh() {
    // Positions set since the last sync must reach physics before the mesh is built, or it would
    // be built from stale colliders.
    ctx().physics->SyncTransforms();
    ctx().navigation->Build();
}

void GuardFixture::PlacePlayer(const engine::Vec3& position) {
    player->GetTransform().SetPosition(position);
    // Syncing here lets physics queries find the player at the new place without waiting for a
    // step.
    ctx().physics->SyncTransforms();
}

void GuardFixture::HoldStick(bool held) {
    if (held)
        ctx().input->SetAxis("Vertical", 1);
    else
        ctx().input->ClearAxis("Vertical");
}

EnemyManager& GuardFixture::MakeEnemyManager() {
    auto& w = world();
    w.BeginBuild();
    auto& manager = w.CreateGameObject("EnemyManager").AddComponent<EnemyManager>();
    manager._enemiesToKill = 10;
    w.EndBuild();
    return manager;
}

}  // namespace securitytest
