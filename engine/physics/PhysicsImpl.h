#pragma once
// Private to engine/physics: the Bullet side of the physics world. Only .cpp files of this
// folder include it, so no Bullet header reaches game code.

#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PairIndex.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Context;

inline btVector3 ToBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline btQuaternion ToBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quat FromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

// The size of a shape, without its placement; a change rebuilds the Bullet shape.
struct ShapeDims {
    WorldShape::Kind kind = WorldShape::Kind::Box;
    Vec3 halfExtents{0, 0, 0};
    float radius = 0;
    float halfSegment = 0;
    int axis = 1;
    bool operator==(const ShapeDims&) const = default;
    static ShapeDims Of(const WorldShape& s) {
        return {s.kind, s.halfExtents, s.radius, s.halfSegment, s.axis};
    }
};

// The user pointer of every Bullet collision object.
struct ObjectRecord {
    enum class Kind { Collider, Body };
    explicit ObjectRecord(Kind k) : kind(k) {}
    Kind kind;
};

struct BodyRecord;

struct ColliderRecord : ObjectRecord {
    ColliderRecord() : ObjectRecord(Kind::Collider) {}
    Collider* collider = nullptr;
    BodyRecord* body = nullptr;  // the body it belongs to (triggers too), or null when static
    bool trigger = false;        // as built; a change re-registers the collider
    int index = 0;               // in PhysicsImpl::colliders

    // A collider of its own in the world (static and trigger colliders).
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;
    ShapeDims dims;
    Vec3 syncedPosition{0, 0, 0};
    Quat syncedRotation{1, 0, 0, 0};
    // What the last sync saw: nothing to redo while both are unchanged.
    std::uint64_t syncedStamp = 0;
    LocalShape syncedLocal;

    // A child of its body's compound shape (non-trigger colliders of a body).
    int childIndex = -1;
    Vec3 childPosition{0, 0, 0};  // relative to the body
    Quat childRotation{1, 0, 0, 0};

    // Its body left the world; it joins another body or becomes static at the next sync, unless
    // it leaves too (the whole object being switched off), which saves rebuilding it twice.
    bool pending = false;

    bool Standalone() const { return object != nullptr; }
};

struct BodyRecord : ObjectRecord {
    BodyRecord() : ObjectRecord(Kind::Body) {}
    Rigidbody* rigidbody = nullptr;
    int index = 0;  // in PhysicsImpl::bodies

    std::unique_ptr<btCompoundShape> compound;
    std::vector<std::unique_ptr<btCollisionShape>> childShapes;
    std::unique_ptr<btRigidBody> body;
    std::vector<ColliderRecord*> children;  // compound children, in child order
    std::vector<ColliderRecord*> triggers;  // trigger colliders that move with the body
    bool compoundDirty = true;

    // Values as applied to Bullet, so a change of the scene value is noticed.
    bool kinematic = false;
    float mass = 1;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    bool useGravity = true;
    // The pose this body last wrote to (or read from) its transform; a transform that differs
    // has been moved by code and teleports the body.
    Vec3 writtenPosition{0, 0, 0};
    Quat writtenRotation{1, 0, 0, 0};
    // Velocity before the last step, for the relative velocity of a new collision.
    Vec3 velocityBefore{0, 0, 0};
};

// Two colliders touching: who they are and whether the pair has been announced, as the touching
// list keeps it from step to step.
struct PairState {
    std::uint64_t key = 0;  // lower id in the high half
    Collider* a = nullptr;  // the lower id
    Collider* b = nullptr;
    std::uint32_t idA = 0, idB = 0;
    bool trigger = false;
    bool announced = false;  // its enter has been delivered
};

// Two colliders touching after a step, with what the step found.
struct ContactPair : PairState {
    ContactPair() = default;
    explicit ContactPair(const PairState& state) : PairState(state) {}
    // Collision details, A's view (normal from B towards A).
    int contactCount = 0;
    std::array<ContactPoint, Collision::kMaxContacts> contacts{};
    Vec3 velocityA{0, 0, 0}, velocityB{0, 0, 0};
};

struct ContactEvent {
    enum class Type { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter };
    Type type = Type::TriggerEnter;
    bool cancelled = false;
    ContactPair pair;
};

// Bullet's world with the step hook that applies the colliders' materials to the contacts.
class EngineDynamicsWorld : public btDiscreteDynamicsWorld {
public:
    EngineDynamicsWorld(struct PhysicsImpl& owner, btDispatcher* dispatcher,
                        btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                        btCollisionConfiguration* configuration)
        : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, configuration), impl(owner) {}
    void solveConstraints(btContactSolverInfo& solverInfo) override;

private:
    struct PhysicsImpl& impl;
};

// Runs Bullet's contact generation for solid pairs only: a pair with a trigger gets the yes/no
// overlap test of PhysicsImpl::TestTriggerPair instead of a contact manifold.
class EngineDispatcher : public btCollisionDispatcher {
public:
    EngineDispatcher(struct PhysicsImpl& owner, btCollisionConfiguration* configuration);
    struct PhysicsImpl& impl;

private:
    static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                             const btDispatcherInfo& info);
};

// Which pairs the broadphase keeps (the rules in Collider.h, and the layer matrix).
struct PairFilter : btOverlapFilterCallback {
    const struct PhysicsImpl* impl = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;
};

struct PhysicsImpl {
    explicit PhysicsImpl(Context& context);
    ~PhysicsImpl();

    Context& ctx;
    btDefaultCollisionConfiguration configuration;
    EngineDispatcher dispatcher{*this, &configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    EngineDynamicsWorld world{*this, &dispatcher, &broadphase, &solver, &configuration};
    PairFilter filter;

    Vec3 gravity{0, -9.81f, 0};
    std::array<unsigned, 32> ignoredLayers{};  // bit j of entry i: layers i and j never touch
    std::uint32_t nextId = 1;
    unsigned staticVersion = 0;
    bool staticSettling = false;  // a static collider moved in the last sync
    bool stepTiming = false;
    double simulationSeconds = 0;

    std::vector<std::unique_ptr<ColliderRecord>> colliders;
    std::vector<std::unique_ptr<BodyRecord>> bodies;
    std::vector<ColliderRecord*> pendingAttach;

    // Contacts: found by the last step (in the order found, each pair's points in Bullet's
    // order), touching after the last dispatch (by key), and departed by removal.
    std::vector<ContactPair> found;
    PairIndex foundIndex;  // key -> position in `found`
    std::vector<PairState> touching;
    std::vector<PairState> departed;
    // Scratch of Dispatch: for each touching pair its position in `found` (or none), the found
    // pairs that are new, and the touching list being built.
    std::vector<std::uint32_t> stillFound;
    std::vector<std::uint32_t> newlyFound;
    std::vector<PairState> nextTouching;
    std::vector<char> seenScratch;
    // Trigger pairs found overlapping by the last step's collision detection, in pair order.
    struct TriggerHit {
        Collider* a;
        Collider* b;
        std::uint64_t key = 0;  // set by CollectContacts
    };
    std::vector<TriggerHit> triggerHits;
    std::vector<ContactEvent> events;
    std::size_t eventCursor = 0;
    bool dispatching = false;

    // Registration.
    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c, bool destroying);
    void AddBody(Rigidbody& rb);
    void RemoveBody(Rigidbody& rb);
    BodyRecord* ResolveBody(const Collider& c) const;
    void AttachCollider(ColliderRecord& rec);
    void DetachCollider(ColliderRecord& rec);
    void BuildStandalone(ColliderRecord& rec, const WorldShape& shape);
    void RebuildCompound(BodyRecord& body);
    void ApplyBodyMode(BodyRecord& body);
    void ReAddBody(BodyRecord& body);
    void FlushPending();

    // Step.
    void SyncIn();
    void ApplyForces(float dt);
    void SyncOut();
    void CollectContacts();
    void TeleportBody(BodyRecord& body, const Vec3& position, const Quat& rotation);

    // Contacts.
    Collider* ColliderOf(const btCollisionObject* object, int childIndex) const;
    void Dispatch();
    void Deliver(ContactEvent& event);
    void Notify(ContactEvent::Type type, Collider& self, Collider& other, const ContactPair* pair, bool sideA,
                const Life& selfLife, const Life& otherLife);
    void PurgeDeparted(Collider& c, bool destroying);

    // Triggers: the overlap test of a broadphase pair with a trigger on either side.
    void TestTriggerPair(const btCollisionObject& o0, const btCollisionObject& o1);

    // Rules.
    bool ShouldPair(const ObjectRecord& a, const ObjectRecord& b) const;
    bool LayersTouch(int a, int b) const { return ((ignoredLayers[a & 31] >> (b & 31)) & 1u) == 0; }
};

}  // namespace engine
