#pragma once
// Builders of the player's objects with fair scene values, for scene builders and prefab files:
// the player character, the follow-camera rig, the shared pools, and the pooled prefabs they
// instantiate. RegisterPlayerPrefabs registers the sound clips they name and the resources
// below; BuildPlayerRig builds the three roots at once and wires the camera to the player.
//
// The player's animator uses the controller "Player" and the pistol's "Pistol"; load them first
// (LoadPlayerAnimatorControllers). Layers: the player is on kPlayerLayer, bullets on
// kIgnoreRaycastLayer; the camera is pushed in by colliders on layer 0.

#include "engine/core/Math.h"
#include "game/player/InputMode.h"

namespace engine {
class Animator;
class Camera;
class Context;
class GameObject;
class Rigidbody;
}  // namespace engine

class Camera_Follow;
class Joystick;
class TouchField;
class CharacterAudioManager;
class HandleAnimations;
class HandleShooting;
class InputHandler;
class PlayerHealthManager;
class PlayerMovement;
class PlayerWeaponManager;
class PoolInstanceManager;
class StateManager;

inline constexpr int kPlayerLayer = 8;
inline constexpr int kIgnoreRaycastLayer = 2;

// The follow camera's framing: the pivot's height standing and crouched, its offset to the
// player's right, the camera's distance behind it (local z) and the starting tilt (degrees down).
inline constexpr float kPivotHeightStanding = 2.3f;
inline constexpr float kPivotHeightCrouched = 1.75f;
inline constexpr float kPivotSide = 0.6f;
inline constexpr float kCameraDistance = -3.5f;
inline constexpr float kStartTilt = 8.0f;

// Resource names.
inline constexpr const char* kPlayerPrefab = "Player";
inline constexpr const char* kPlayerCameraRigPrefab = "PlayerCameraRig";
inline constexpr const char* kPlayerPoolsPrefab = "PlayerPools";
inline constexpr const char* kBulletPrefab = "Bullet";
inline constexpr const char* kMetalImpactPrefab = "MetalImpact";
inline constexpr const char* kWoodImpactPrefab = "WoodImpact";

// Registers the clips ("Player/...", "Impact/...") and the six resources above.
void RegisterPlayerPrefabs(engine::Context& ctx);

// The player: tagged "Player", a rigid body with a capsule and a reach trigger in front, the
// animator and every player component, the bat and pistol models, four audio sources.
void BuildPlayer(engine::Context& ctx, engine::GameObject& root, InputMode mode = InputMode::Mobile);
// Camera_Follow > "Pivot" > "CameraHolder" > "MainCamera" (tagged "MainCamera", Camera,
// ShakeCamera). It follows the object tagged "Player" when one exists at build time.
void BuildPlayerCameraRig(engine::Context& ctx, engine::GameObject& root, InputMode mode = InputMode::Mobile);
// PoolInstanceManager with the bullet, metal-impact and wood-impact pools.
void BuildPlayerPools(engine::Context& ctx, engine::GameObject& root);
// Pooled prefabs; each is built inactive, as a free pool copy waits out of play.
void BuildBullet(engine::Context& ctx, engine::GameObject& root);
void BuildImpact(engine::Context& ctx, engine::GameObject& root, bool metal);

// On-screen controls under a canvas object: the movement stick in the lower left (an area
// with its knob as first child) and the look area over the right half. Their press and release
// are the actions "stickPressed" / "stickReleased" and "OnPressField" / "OnTouchRelease".
Joystick& BuildJoystick(engine::Context& ctx, engine::GameObject& canvas);
TouchField& BuildTouchField(engine::Context& ctx, engine::GameObject& canvas);

struct PlayerRig {
    engine::GameObject* player = nullptr;
    engine::GameObject* cameraRig = nullptr;
    engine::GameObject* pools = nullptr;
    StateManager* states = nullptr;
    InputHandler* input = nullptr;
    PlayerMovement* movement = nullptr;
    HandleAnimations* animations = nullptr;
    CharacterAudioManager* audio = nullptr;
    PlayerWeaponManager* weapons = nullptr;
    HandleShooting* shooting = nullptr;
    PlayerHealthManager* health = nullptr;
    engine::Animator* animator = nullptr;
    engine::Rigidbody* body = nullptr;
    Camera_Follow* follow = nullptr;
    engine::Camera* camera = nullptr;
    PoolInstanceManager* poolManager = nullptr;
};

// Builds the player at `position`, its camera rig and the pools as three root objects, in one
// build (components wake when it ends), and registers the prefabs if they are not yet.
PlayerRig BuildPlayerRig(engine::Context& ctx, const engine::Vec3& position,
                         InputMode mode = InputMode::Mobile);
