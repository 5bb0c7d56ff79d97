#pragma once
// Registers the physics and navigation component types with a level-file registry, under
// their class names: "Rigidbody", "BoxCollider", "SphereCollider", "CapsuleCollider" and
// "NavMeshObstacle". Field names are the members' names:
//
//   {"type": "CapsuleCollider", "radius": 0.3, "height": 1.8, "center": [0, 0.9, 0],
//    "isTrigger": false, "material": {"dynamicFriction": 0, "staticFriction": 0}}
//   {"type": "Rigidbody", "mass": 70, "drag": 0, "constraints": "FreezeRotation"}
//
// "constraints" is a name, a list of names (["FreezeRotationX", "FreezeRotationZ"]) or the
// integer of the flags. Combine modes are "Average", "Minimum", "Multiply", "Maximum".

namespace engine {

class ComponentRegistry;

void RegisterPhysicsComponents(ComponentRegistry& registry);

}  // namespace engine
