#include "PlayerFixture.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/level/Gamemanager.h"
#include "game/player/PlayerComponents.h"
#include "game/security/Enemy.h"

#include <filesystem>
#include <string>

namespace playertest {

namespace {

std::string AnimFolder() {
    // The path is built from this source file's own location, three folders up and into
    // content/anim, so it does not depend on the folder the tests are started from.
    return (std::filesystem::path(__FILE__).parent_path() / "../../../content/anim")
        .lexically_normal()
        .string();
}

}  // namespace

PlayerFixture::PlayerFixture() {
    std::string error;
    const bool loaded = LoadPlayerAnimatorControllers(*ctx().animation, AnimFolder(), error);
    // EXPECT and not ASSERT, because gtest's fatal checks return from the function and cannot be
    // used in a constructor.
    EXPECT_TRUE(loaded) << error;
    RegisterPlayerPrefabs(ctx());
    Box({0, -0.5f, 0}, {60, 1, 60}, "Ground");
}

// Runs while the `engine_` member is still alive, so components are destroyed with a working
// engine around them.
PlayerFixture::~PlayerFixture() { ctx().world->Clear(); }

engine::Input& PlayerFixture::input() { return *ctx().input; }

void PlayerFixture::BuildRig(const engine::Vec3& position, InputMode mode) {
    rig = BuildPlayerRig(ctx(), position, mode);
    Frames(1);
}

engine::GameObject& PlayerFixture::Box(const engine::Vec3& position, const engine::Vec3& size,
                                       const char* tag, int layer) {
    engine::World& world = *ctx().world;
    world.BeginBuild();
    engine::GameObject& box = world.CreateGameObject(std::string("Box ") + tag);
    box.SetTag(tag);
    box.SetLayer(layer);
    box.GetTransform().SetPosition(position);
    // The size goes on the collider and the transform keeps its scale. There is no rigidbody,
    // which is what makes the box static.
    box.AddComponent<engine::BoxCollider>().size = size;
    world.EndBuild();
    return box;
}

Enemy& PlayerFixture::Guard(const engine::Vec3& position, const engine::Vec3& forward) {
    engine::World& world = *ctx().world;
    world.BeginBuild();
    engine::GameObject& guard = world.CreateGameObject("Guard");
    guard.SetTag("Enemy");
    guard.GetTransform().SetPosition(position);
    guard.GetTransform().SetForward(forward);
    // A body, as the game's guards have: the player's reach trigger meets colliders on bodies.
    guard.AddComponent<engine::Rigidbody>().isKinematic = true;
    auto& capsule = guard.AddComponent<engine::CapsuleCollider>();
    capsule.center = {0, 0.9f, 0};
    capsule.radius = 0.3f;
    capsule.height = 1.8f;
    auto& reach = guard.AddComponent<engine::SphereCollider>();
    reach.isTrigger = true;
    reach.center = {0, 0.9f, 0};
    reach.radius = 1.5f;
    auto& enemy = guard.AddComponent<Enemy>();
    // Idle keeps the guard where the test put it, so distances and angles stay as set up.
    enemy._enemyMovementType = EnemyMovement::Idle;
    enemy._takeDownCoordiantes = {0, 0, -0.6f};
    world.EndBuild();
    return enemy;
}

Gamemanager& PlayerFixture::StandInManager() {
    engine::World& world = *ctx().world;
    engine::GameObject& object = world.CreateGameObject("Gamemanager");
    // Must come before AddComponent: the inactive object keeps the manager from waking.
    object.SetActive(false);
    auto& manager = object.AddComponent<Gamemanager>();
    takeDownButton = &world.CreateGameObject("TakeDownButton");
    takeDownButton->SetActive(false);
    manager._enemyTakeDownButton = takeDownButton;
    // The instance pointer is static and refers to an object in this world, so a test that clears
    // the world must call this again before relying on it.
    Gamemanager::_gameManagerInstance = &manager;
    return manager;
}

}  // namespace playertest
