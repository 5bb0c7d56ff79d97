#pragma once
// Registers the security components with a component registry, so level and prefab files can
// place guards, their zones, routes and posts, fellows, cameras, police cars, doors and the lock
// screens: "Enemy", "EnemyDomain", "CCTV_Camera", "PoliceCar", "WaypointMover", "DoorManager",
// "ClassLockPicking", "PickLocks" and "DigitalLock", with their scene values under the members'
// names. Their UI hooks are actions for click listeners and tween ends ("containerTouched",
// "disable", "openDoor", "OnBackSpace", "OnReturn", "cameraSetup", "alert", "resetAlert").
// The keypad's digit buttons pass their own object, so they are wired in code.
//
// RegisterSecurityAnimation adds the guard's state hook "Sample" to the animation service, so
// the guard's controller file (content/anim/guard_controller.json, "Guard") can name it.

namespace engine {
class AnimationSystem;
class ComponentRegistry;
}  // namespace engine

void RegisterSecurityComponents(engine::ComponentRegistry& registry);
void RegisterSecurityAnimation(engine::AnimationSystem& animation);
