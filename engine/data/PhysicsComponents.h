#pragma once
// Registers the physics component types ("BoxCollider", "SphereCollider", "CapsuleCollider",
// "Rigidbody") with their scene values, and the navigation obstacle marker
// ("NavMeshObstacle"); colliders take an inline "material" record.

namespace engine {

class ComponentRegistry;

void RegisterPhysicsComponents(ComponentRegistry& registry);

}  // namespace engine
