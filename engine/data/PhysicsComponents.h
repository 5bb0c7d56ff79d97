#pragma once
// Registers the physics component types ("BoxCollider", "SphereCollider", "CapsuleCollider",
// "Rigidbody") with their scene values; colliders take an inline "material" record.

namespace engine {

class ComponentRegistry;

void RegisterPhysicsComponents(ComponentRegistry& registry);

}  // namespace engine
