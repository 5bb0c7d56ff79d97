#pragma once
// The physics world (Bullet behind engine types). Colliders and bodies register themselves
// when enabled; the engine calls Step and then DispatchContacts in every fixed step.
//
// A step, in order: bodies and colliders whose transforms were moved are synced into the
// world (static and trigger colliders, kinematic bodies, teleported dynamic bodies); drag,
// gravity and the accumulated forces apply; one simulation step of exactly `dt` runs; dynamic
// bodies write their pose back to their transforms; the touching pairs are collected. Solid
// pairs touch by Bullet's contact points; a pair with a trigger (which meets only the solid
// colliders of bodies, see Collider.h) touches by a yes/no overlap test of the two shapes at
// the poses the contact generation sees, before the step moves the bodies.
// DispatchContacts then calls, once per pair, OnTriggerEnter / OnTriggerStay / OnTriggerExit
// and OnCollisionEnter on the enabled components of both objects (and of the objects that
// hold their bodies). A collider that is disabled or deactivated while touching gets its exit
// in the next DispatchContacts; one that is destroyed gets it as it is destroyed. A hook that
// destroys the other side at once ends the calls about it.
//
// Queries read the world as of the last step (and any collider registered since).
// A fixed step allocates nothing once the set of bodies and pairs has settled.

#include "engine/core/Math.h"

#include <limits>
#include <memory>
#include <vector>

namespace engine {

class Collider;
class Context;
class GameObject;
class Rigidbody;
struct PhysicsImpl;

// The nearest hit of a ray or line.
struct RaycastHit {
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 0, 0};  // unit surface normal at the hit, facing the ray's origin
    float distance = 0;    // from the ray's origin
    Collider* collider = nullptr;
    GameObject* gameObject = nullptr;  // the collider's object
    Rigidbody* rigidbody = nullptr;    // its body, or null for a static collider
};

// Whether a query sees trigger colliders.
enum class QueryTriggers { Ignore, Collide };

class Physics {
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    explicit Physics(Context& ctx);
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;
    ~Physics();

    // Settings.
    Vec3 Gravity() const;
    void SetGravity(const Vec3& gravity);
    // Colliders on these two layers never touch (no contacts, no trigger callbacks).
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;

    // Fixed step (called by the engine).
    void Step(float dt);
    void DispatchContacts();
    // Pushes moved transforms into the world now, so a query sees them before the next step.
    void SyncTransforms();

    // Queries. Rays ignore colliders they start inside. Returns whether anything was hit.
    bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask mask,
                 RaycastHit& hit, QueryTriggers triggers = QueryTriggers::Ignore) const;
    bool Linecast(const Vec3& start, const Vec3& end, LayerMask mask, RaycastHit& hit,
                  QueryTriggers triggers = QueryTriggers::Ignore) const;
    // Every hit along the ray, nearest first, into `hits` (cleared first); returns the count.
    int RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask mask,
                   std::vector<RaycastHit>& hits, QueryTriggers triggers = QueryTriggers::Ignore) const;
    // Every collider overlapping the sphere, into `colliders` (cleared first); returns the count.
    int OverlapSphere(const Vec3& center, float radius, LayerMask mask, std::vector<Collider*>& colliders,
                      QueryTriggers triggers = QueryTriggers::Collide) const;

    // Diagnostics.
    int ColliderCount() const;
    int BodyCount() const;
    // Pairs touching after the last dispatch (triggers and collisions).
    int TouchingPairCount() const;
    // Wall time spent in the simulation step proper (the solver and contact generation), summed
    // over the steps since timing was switched on; off by default.
    void SetStepTiming(bool on);
    double SimulationSeconds() const;
    // Candidate pairs the broadphase keeps (bounds overlapping, allowed to touch).
    int BroadphasePairCount() const;
    // Bumped whenever a static, non-trigger collider enters or leaves the world, so derived
    // data (the navigation mesh) knows the level geometry changed.
    unsigned StaticGeometryVersion() const;

    // Registration (called by Collider and Rigidbody).
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider, bool destroying);
    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);

private:
    friend class Rigidbody;
    Context& ctx_;
    std::unique_ptr<PhysicsImpl> impl_;
};

}  // namespace engine
