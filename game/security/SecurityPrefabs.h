#pragma once
// Ready-made security objects with fair scene values: the two lock screens of scene "01" and
// the prefabs level files place ("Guard", "CCTV_Camera", "PoliceCar", "Door").

#include "engine/core/Math.h"
#include "game/security/DoorManager.h"

#include <vector>

namespace engine {
class Context;
class GameObject;
class Resources;
class Transform;
}  // namespace engine

class CCTV_Camera;
class ClassLockPicking;
class DigitalLock;
class Enemy;
class EnemyDomain;
class PoliceCar;

// Clip names the security objects play; registered in the audio library when missing.
namespace securityclips {
inline constexpr const char* kLockButtonClick = "LockButtonClick";
inline constexpr const char* kAccessGranted = "AccessGranted";
inline constexpr const char* kAccessDenied = "AccessDenied";
inline constexpr const char* kPinSet[2] = {"PinSet1", "PinSet2"};
inline constexpr const char* kDoorOpen = "LockDoorOpen";
inline constexpr const char* kGuardSighted = "GuardSighted";
inline constexpr const char* kGuardTakeHit[2] = {"GuardTakeHit1", "GuardTakeHit2"};
inline constexpr const char* kGuardPunch[2] = {"GuardPunch1", "GuardPunch2"};
}  // namespace securityclips

// The guard animator controller's name (content/anim/guard_controller.json).
inline constexpr const char* kGuardControllerName = "Guard";

// A guard "Guard" tagged "Enemy": a dynamic body that does not tip over, its capsule, a reach
// sphere (trigger) for take-downs, the animator with the "Guard" controller when the animation
// library has it, the baton "Danda", the vision trigger "Vision", the view cone "ViewCone",
// hand goals, two audio sources and a hit effect. It patrols with no points until the level
// gives it a route (or makes it an Idle guard) and an EnemyDomain.
Enemy& BuildGuard(engine::Context& ctx, engine::GameObject* parent);
void FillGuard(engine::Context& ctx, engine::GameObject& root);

// A guard's zone: a box trigger of `size` centred on the object.
EnemyDomain& BuildEnemyDomain(engine::Context& ctx, engine::GameObject* parent, Enemy& guard,
                              const engine::Vec3& size);

// A wall camera "CCTV_Camera": a sweeping "Head" (rotation tween about y, ping-pong) carrying
// the "Cone" (a box trigger ahead and below, with the sprite and the CCTV_Camera).
CCTV_Camera& BuildCctvCamera(engine::Context& ctx, engine::GameObject* parent);
void FillCctvCamera(engine::Context& ctx, engine::GameObject& root);

// A police car "PoliceCar" driving `route` (looping): a kinematic body with its box, the
// "Cone" trigger ahead, a turning "LightBar", two carried guards (inactive) under "Crew" and the
// deployment points "DeployLeft" and "DeployRight" beside it.
PoliceCar& BuildPoliceCar(engine::Context& ctx, engine::GameObject* parent,
                          const std::vector<engine::Transform*>& route);
void FillPoliceCar(engine::Context& ctx, engine::GameObject& root);

// A locked door "Door": the solid "Leaf" with its opening slide, and the "LockZone" trigger in
// front of it with the DoorManager (deactivated once the lock is decided).
DoorManager& BuildDoor(engine::Context& ctx, engine::GameObject* parent, LockType type, float timeLimit);
void FillDoor(engine::Context& ctx, engine::GameObject& root);

// Registers the prefabs "Guard", "CCTV_Camera", "PoliceCar" (no route) and "Door" (classic,
// 30 s) with the resources.
void RegisterSecurityPrefabs(engine::Resources& resources);

// The classic lock screen "ClassicLock", in the menus' look (a top bar with its title, the lock
// on a panel): a tap area "Container" (button), the sliding "Pick" with its "Tip", five
// "Pin0".."Pin4", "LockBody", "Cylinder" (its turn ends in disable()) and the "CountDown"
// label. Built inactive; a door's init shows it.
ClassLockPicking& BuildClassicLockScreen(engine::Context& ctx, engine::GameObject* parent);

// The keypad screen "DigitalLock", in the menus' look: "PasswordField", "Tries", "Time",
// "Combination0".."2" labels, and the buttons "Keypad/0".."Keypad/9", "Keypad/BackSpace",
// "Keypad/Return".
// Built inactive; a door's init shows it.
DigitalLock& BuildDigitalLockScreen(engine::Context& ctx, engine::GameObject* parent);
