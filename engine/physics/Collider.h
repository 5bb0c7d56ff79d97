#pragma once
// Base of the box, sphere and capsule colliders. A collider takes part in the physics world
// while it is enabled and its object active. It belongs to the nearest enabled Rigidbody on
// its object or a parent; without one it is static. A static collider (or a kinematic body)
// follows its transform: moving the transform moves the collider in the next step.
//
// Triggers detect overlaps and never push. Trigger and collision callbacks need a Rigidbody
// (dynamic or kinematic) on at least one side; collisions need a dynamic body on one side.
// A trigger pairs only with the solid colliders of bodies: never with another trigger or with
// static geometry, unless one side of the pair opts in (`pairWithTriggers`, `pairWithStatic`).
// Its overlap is a yes/no test of the two shapes, without contact points, so perception
// volumes cost little however many a level holds.
// Colliders of one body never touch each other. Which body a collider belongs to is settled
// when it or the body enters the world (reparenting does not move it to another body), and
// which pairs may touch when they first meet (a layer changed later keeps its old pairs).
// The centre of a body is its object's origin.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/PhysicMaterial.h"

#include <cstdint>
#include <vector>

namespace engine {

class Physics;
class Rigidbody;
struct ColliderRecord;

// Axis-aligned box in world space.
struct Bounds {
    Vec3 center{0, 0, 0};
    Vec3 extents{0, 0, 0};  // half the size
    Vec3 Min() const { return center - extents; }
    Vec3 Max() const { return center + extents; }
    bool Contains(const Vec3& p) const;
};

// A collider's shape placed in the world: scale applied, centre offset resolved.
struct WorldShape {
    enum class Kind { Box, Sphere, Capsule };
    Kind kind = Kind::Box;
    Vec3 position{0, 0, 0};     // world centre
    Quat rotation{1, 0, 0, 0};  // world rotation
    Vec3 halfExtents{0, 0, 0};  // box
    float radius = 0;           // sphere, capsule
    float halfSegment = 0;      // capsule: half the distance between the two cap centres
    int axis = 1;               // capsule: local axis, 0 = X, 1 = Y, 2 = Z

    Vec3 Axis() const;
    // The heights between which the vertical line through (x, z) is inside the shape.
    bool VerticalSpan(float x, float z, float& yMin, float& yMax) const;
};

// The scene values that size and place a collider on its object, transform aside: while they and
// the transforms above it stay the same, so does its world shape.
struct LocalShape {
    Vec3 center{0, 0, 0};
    Vec3 size{0, 0, 0};  // box: size; sphere: radius in x; capsule: radius, height in x, y
    int direction = 0;   // capsule axis
    bool operator==(const LocalShape&) const = default;
};

class Collider : public Component {
public:
    // Scene values.
    bool isTrigger = false;
    PhysicMaterial material;
    Vec3 center{0, 0, 0};  // in the object's local space
    // Opt-ins of a trigger pair that the engine otherwise never forms: with another trigger, or
    // with a static collider (either side's flag is enough; read when the two first meet).
    bool pairWithTriggers = false;
    bool pairWithStatic = false;

    // Shape.
    virtual WorldShape GetWorldShape() const = 0;
    virtual LocalShape GetLocalShape() const = 0;
    Bounds GetBounds() const;
    // The point of this collider nearest to `point` (the point itself when it lies inside).
    Vec3 ClosestPoint(const Vec3& point) const;
    bool ContainsPoint(const Vec3& point) const;
    // Where the ray from `origin` along the unit `direction` first enters this collider,
    // within `maxDistance`. A ray starting inside does not hit it.
    bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, float& distance,
                 Vec3& normal) const;
    // Appends a triangle mesh of the surface (world space) to `vertices` / `triangles`.
    void AppendTriangles(std::vector<Vec3>& vertices, std::vector<int>& triangles) const;

    // The body this collider belongs to while it takes part in the world, or null.
    Rigidbody* AttachedRigidbody() const;
    // Whether the collider is in the physics world now.
    bool InWorld() const { return record_ != nullptr; }

    // Engine hooks.
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class Physics;
    friend struct PhysicsImpl;
    ColliderRecord* record_ = nullptr;
    std::uint32_t id_ = 0;  // stable for the collider's life, never reused
};

}  // namespace engine
