/*
 * Mirrors the engine's colliders and rigidbodies in a Bullet world and carries poses both ways
 * around each step. A component that is enabled gets a record, which owns its Bullet objects and
 * to which the component keeps a plain pointer. Solid colliders of a body become shapes of that
 * body, while triggers and static colliders get collision objects of their own. A step attaches
 * waiting colliders, takes over changes made by code, applies forces, simulates, writes poses back
 * and then collects contacts; delivering them is a separate call. A version number tells outside
 * users when static geometry changed.
 */
#include "engine/physics/Physics.h"

#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsImpl.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace engine {

namespace {

// Collision object flags by role.
constexpr int kStaticFlags = btCollisionObject::CF_STATIC_OBJECT;
// Overlaps are detected, but the solver does not push on them.
constexpr int kTriggerFlags = btCollisionObject::CF_NO_CONTACT_RESPONSE;

// Compares each axis on its own, so the tolerance is a small cube and not a sphere.
bool NearlyEqual(const Vec3& a, const Vec3& b, float eps) {
    return std::abs(a.x - b.x) <= eps && std::abs(a.y - b.y) <= eps && std::abs(a.z - b.z) <= eps;
}
// q and -q are the same rotation, hence the absolute value. The dot product is the cosine of half
// the angle between them, so an eps of 1e-6 lets about 0.16 degrees pass.
bool NearlyEqual(const Quat& a, const Quat& b, float eps) { return std::abs(glm::dot(a, b)) >= 1.0f - eps; }

btTransform MakeTransform(const Vec3& p, const Quat& q) { return btTransform(ToBt(q), ToBt(p)); }

// Rotation and position stay with the caller; only the dimensions go into the shape. Sizes are
// raised to a millimetre, so a collider scaled to zero still gives Bullet a shape with volume.
std::unique_ptr<btCollisionShape> MakeShape(const WorldShape& s) {
    constexpr float kMin = 0.001f;
    switch (s.kind) {
        case WorldShape::Kind::Box: {
            // A wall 0.1 thick has a half extent of 0.05, so the margin set below is 0.0125
            // instead of 0.04.
            const Vec3 h = glm::max(s.halfExtents, Vec3(kMin));
            auto box = std::make_unique<btBoxShape>(ToBt(h));
            // Bullet rounds boxes by their margin; keep it small against thin walls.
            box->setMargin(std::min(0.04f, 0.25f * std::min(h.x, std::min(h.y, h.z))));
            return box;
        }
        case WorldShape::Kind::Sphere:
            return std::make_unique<btSphereShape>(std::max(s.radius, kMin));
        case WorldShape::Kind::Capsule: {
            const float r = std::max(s.radius, kMin);
            // Bullet's capsule height is the distance between the cap centres, without the caps.
            const float h = 2.0f * std::max(s.halfSegment, 0.0f);
            if (s.axis == 0) return std::make_unique<btCapsuleShapeX>(r, h);
            if (s.axis == 2) return std::make_unique<btCapsuleShapeZ>(r, h);
            return std::make_unique<btCapsuleShape>(r, h);
        }
    }
    return std::make_unique<btSphereShape>(kMin);
}

template <class T>
void SwapRemove(std::vector<std::unique_ptr<T>>& list, T* item) {
    // Constant-time removal that does not keep the order: the last entry takes the freed place and
    // its stored index is corrected. The item is destroyed here, so callers must be done with it.
    const int i = item->index;
    const int last = static_cast<int>(list.size()) - 1;
    if (i != last) {
        std::swap(list[static_cast<std::size_t>(i)], list[static_cast<std::size_t>(last)]);
        list[static_cast<std::size_t>(i)]->index = i;
    }
    list.pop_back();
}

}  // namespace

// ---- PhysicsImpl: construction ----

PhysicsImpl::PhysicsImpl(Context& context) : ctx(context) {
    // The filter needs the way back to this object before the world can ask it about a pair.
    filter.impl = this;
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    world.setGravity(ToBt(gravity));
    // Moving static and kinematic objects update their bounds explicitly in SyncIn.
    world.setForceUpdateAllAabbs(false);
    // Split impulses push overlapping bodies apart without adding that push to their velocity, so
    // resolving an overlap does not fling them.
    world.getSolverInfo().m_splitImpulse = 1;
    // Room for the contacts of a busy level up front, so a step that finds a few more pairs than
    // any before it does not grow these lists in the middle of play.
    constexpr std::size_t kPairs = 256;
    found.reserve(kPairs);
    touching.reserve(kPairs);
    nextTouching.reserve(kPairs);
    stillFound.reserve(kPairs);
    newlyFound.reserve(kPairs);
    seenScratch.reserve(kPairs);
    triggerHits.reserve(kPairs);
    events.reserve(2 * kPairs);
}

// Bullet holds plain pointers to the objects, so they leave the world before their records free
// them. Clearing record_ keeps components that outlive this object from following a dead pointer.
PhysicsImpl::~PhysicsImpl() {
    for (auto& c : colliders) {
        if (c->object) world.removeCollisionObject(c->object.get());
        c->collider->record_ = nullptr;
    }
    for (auto& b : bodies) {
        if (b->body) world.removeRigidBody(b->body.get());
        b->rigidbody->record_ = nullptr;
    }
}

// ---- Registration ----

BodyRecord* PhysicsImpl::ResolveBody(const Collider& c) const {
    // Starts at the collider's own object and climbs, so the nearest body wins. A Rigidbody
    // without a record is not in the world and is passed over.
    for (const Transform* t = &c.GetTransform(); t; t = t->Parent()) {
        for (auto& comp : t->GetGameObject().Components()) {
            auto* rb = dynamic_cast<Rigidbody*>(comp.get());
            if (rb && rb->record_) return rb->record_;
        }
    }
    return nullptr;
}

// Adding twice has no effect. The record exists from here on, but the collider has no Bullet shape
// until it is attached.
void PhysicsImpl::AddCollider(Collider& c) {
    if (c.record_) return;
    // Given once and then kept, so a collider that is disabled and enabled again has the same id.
    if (c.id_ == 0) c.id_ = nextId++;
    auto rec = std::make_unique<ColliderRecord>();
    rec->collider = &c;
    rec->index = static_cast<int>(colliders.size());
    c.record_ = rec.get();
    // Built at the next sync or query: a body enabled right after it (the usual order of an
    // object waking) takes it directly, without a detour through the static geometry.
    rec->pending = true;
    pendingAttach.push_back(rec.get());
    colliders.push_back(std::move(rec));
}

// Expects rec.body to be settled and the previous placement to be undone. The trigger flag is
// copied now, and later steps compare against that copy.
void PhysicsImpl::AttachCollider(ColliderRecord& rec) {
    Collider& c = *rec.collider;
    rec.trigger = c.isTrigger;
    const WorldShape shape = c.GetWorldShape();
    // Solid parts of a body share its one collision object, so they cannot collide with each other
    // and they add to its inertia.
    if (rec.body && !rec.trigger) {
        rec.body->children.push_back(&rec);
        rec.body->compoundDirty = true;
        RebuildCompound(*rec.body);
        return;
    }
    if (rec.body) rec.body->triggers.push_back(&rec);
    BuildStandalone(rec, shape);
    // Only solid colliders without a body count as static geometry; triggers and parts of bodies
    // leave the version alone.
    if (!rec.body && !rec.trigger) ++staticVersion;
}

// Also used to replace the object of a collider whose size changed, so an object already in the
// world is taken out first.
void PhysicsImpl::BuildStandalone(ColliderRecord& rec, const WorldShape& shape) {
    if (rec.object) world.removeCollisionObject(rec.object.get());
    rec.shape = MakeShape(shape);
    rec.dims = ShapeDims::Of(shape);
    rec.object = std::make_unique<btCollisionObject>();
    rec.object->setCollisionShape(rec.shape.get());
    // Bullet stores an untyped pointer, so it has to go in as the base type and be read back as
    // that same type. Bodies do the same.
    rec.object->setUserPointer(static_cast<ObjectRecord*>(&rec));
    rec.object->setWorldTransform(MakeTransform(shape.position, shape.rotation));
    rec.object->setInterpolationWorldTransform(rec.object->getWorldTransform());
    int flags = 0;
    if (rec.trigger) flags |= kTriggerFlags;
    if (rec.body) {
        // Moves with its body: kept active so it pairs with static colliders.
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        rec.object->setCollisionFlags(flags);
        rec.object->setActivationState(DISABLE_DEACTIVATION);
    } else {
        // Static: asleep, so two static objects never pair; it still pairs with bodies.
        flags |= kStaticFlags;
        rec.object->setCollisionFlags(flags);
        rec.object->setActivationState(ISLAND_SLEEPING);
    }
    // What was placed is remembered, so SyncIn can skip this collider until its transform or its
    // scene values change.
    rec.syncedPosition = shape.position;
    rec.syncedRotation = shape.rotation;
    rec.syncedStamp = rec.collider->GetTransform().ChainStamp();
    rec.syncedLocal = rec.collider->GetLocalShape();
    world.addCollisionObject(rec.object.get(), btBroadphaseProxy::DefaultFilter,
                             btBroadphaseProxy::AllFilter);
}

// Undoes AttachCollider for either kind of placement. It also clears rec.body, so a caller that
// wants to keep the body must save it first.
void PhysicsImpl::DetachCollider(ColliderRecord& rec) {
    if (rec.object) {
        world.removeCollisionObject(rec.object.get());
        rec.object.reset();
        rec.shape.reset();
        // Uses the flag and body the object was built with, so a static wall that has just been
        // turned into a trigger still counts as removed geometry.
        if (!rec.body && !rec.trigger) ++staticVersion;
    }
    if (rec.body) {
        BodyRecord& b = *rec.body;
        auto it = std::find(b.children.begin(), b.children.end(), &rec);
        if (it != b.children.end()) {
            b.children.erase(it);
            b.compoundDirty = true;
            // Rebuilt at once, because the remaining children get new indices and the compound
            // must not keep the shape of a collider that is leaving.
            RebuildCompound(b);
        }
        std::erase(b.triggers, &rec);
    }
    rec.childIndex = -1;
    rec.body = nullptr;
}

// May run twice for one collider, first on disable and then on destroy. The second time there is
// no record left, but the pair lists are still searched.
void PhysicsImpl::RemoveCollider(Collider& c, bool destroying) {
    ColliderRecord* rec = c.record_;
    if (rec) {
        // The waiting list holds plain pointers, and the record is about to be freed.
        if (rec->pending) std::erase(pendingAttach, rec);
        DetachCollider(*rec);
        c.record_ = nullptr;
        SwapRemove(colliders, rec);
    }
    // Pairs it was in end: their exits are delivered after the next step, or now when the
    // collider is going away for good.
    for (std::size_t i = 0; i < touching.size();) {
        PairState& p = touching[i];
        if (p.a == &c || p.b == &c) {
            // Only a trigger pair whose start was announced is kept for an exit; other pairs end
            // silently.
            if (p.trigger && p.announced) departed.push_back(p);
            touching.erase(touching.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    if (destroying) PurgeDeparted(c, true);
}

// Creates the body and takes over the colliders below it. The record is linked to the component
// early, because ResolveBody recognises a body by it.
void PhysicsImpl::AddBody(Rigidbody& rb) {
    if (rb.record_) return;
    auto rec = std::make_unique<BodyRecord>();
    rec->rigidbody = &rb;
    rec->index = static_cast<int>(bodies.size());
    BodyRecord& b = *rec;
    rb.record_ = rec.get();
    bodies.push_back(std::move(rec));

    Transform& t = rb.GetTransform();
    // Starting from the current transform keeps the next sync from taking the spawn pose for a
    // teleport.
    b.writtenPosition = t.Position();
    b.writtenRotation = t.Rotation();
    b.kinematic = rb.isKinematic;
    b.mass = rb.mass;
    b.constraints = rb.constraints;
    b.useGravity = rb.useGravity;
    // A starting shape for the constructor; RebuildCompound swaps in the real one. Mass 0 is
    // provisional too, until ApplyBodyMode runs.
    b.compound = std::make_unique<btCompoundShape>(false);
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, b.compound.get());
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setUserPointer(static_cast<ObjectRecord*>(&b));
    b.body->setWorldTransform(MakeTransform(b.writtenPosition, b.writtenRotation));
    b.body->setInterpolationWorldTransform(b.body->getWorldTransform());
    // Bodies never fall asleep, so one at rest still reacts when its support goes away.
    b.body->setActivationState(DISABLE_DEACTIVATION);
    // Without this flag Bullet would overwrite the body's own gravity with the world's on each
    // insertion, and useGravity would have no effect.
    b.body->setFlags(b.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b.body->setDamping(0, 0);  // drag is applied by the engine's own rule
    ApplyBodyMode(b);
    // Velocities saved by RemoveBody come back here, so disabling and enabling a body keeps its
    // motion.
    b.body->setLinearVelocity(ToBt(rb.velocity_));
    b.body->setAngularVelocity(ToBt(rb.angularVelocity_));
    world.addRigidBody(b.body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);

    // Colliders already in the world below this body now belong to it.
    for (Collider* c : rb.GetGameObject().GetComponentsInChildren<Collider>(true)) {
        ColliderRecord* rec = c->record_;
        // Skips colliders that are not in the world, those already here, and those with a nearer
        // body between them and this one.
        if (!rec || rec->body == &b || ResolveBody(*c) != &b) continue;
        if (rec->pending) {
            rec->pending = false;
            std::erase(pendingAttach, rec);
        }
        // A collider that stood as static geometry leaves it here, which raises the static
        // version.
        DetachCollider(*rec);
        rec->body = &b;
        AttachCollider(*rec);
    }
    // Returns at once when attaching the colliders has already brought the shape up to date.
    RebuildCompound(b);
}

// The colliders stay registered and are only sent back to the waiting list; the next flush finds
// each a new body or makes it static.
void PhysicsImpl::RemoveBody(Rigidbody& rb) {
    BodyRecord* b = rb.record_;
    if (!b) return;
    // Read before the body is freed, so AddBody can restore them.
    rb.velocity_ = FromBt(b->body->getLinearVelocity());
    rb.angularVelocity_ = FromBt(b->body->getAngularVelocity());
    world.removeRigidBody(b->body.get());
    // From here on ResolveBody no longer finds this body.
    rb.record_ = nullptr;
    // Its colliders fall back to a body further up, or become static.
    std::vector<ColliderRecord*> members = b->children;
    members.insert(members.end(), b->triggers.begin(), b->triggers.end());
    b->children.clear();
    b->triggers.clear();
    for (ColliderRecord* rec : members) {
        // Triggers have an object of their own; solid children lived in the body's compound and
        // have none.
        if (rec->object) {
            world.removeCollisionObject(rec->object.get());
            rec->object.reset();
            rec->shape.reset();
        }
        rec->childIndex = -1;
        rec->body = nullptr;
        rec->pending = true;
        pendingAttach.push_back(rec);
    }
    // Frees the record along with its Bullet body and shapes, so this must come after the members
    // have let go of it.
    SwapRemove(bodies, b);
}

// Gives each waiting collider its body and its Bullet shape. Waiting until now lets the objects of
// a hierarchy wake in any order, since the bodies above a collider are looked up only here.
void PhysicsImpl::FlushPending() {
    if (pendingAttach.empty()) return;
    // Attaching may not add to the list, but take it first all the same.
    std::vector<ColliderRecord*> list;
    list.swap(pendingAttach);
    for (ColliderRecord* rec : list) {
        rec->pending = false;
        rec->body = ResolveBody(*rec->collider);
        AttachCollider(*rec);
    }
}

// Brings mass, flags, axis locks and gravity in line with the component. Runs after a change of
// any of these and after a change of shape, since inertia depends on the shape.
void PhysicsImpl::ApplyBodyMode(BodyRecord& b) {
    btRigidBody& body = *b.body;
    Rigidbody& rb = *b.rigidbody;
    if (b.kinematic) {
        // Bullet marks a body of mass 0 as static, so the static flag is cleared after this call
        // and not before it.
        body.setMassProps(0, btVector3(0, 0, 0));
        body.setCollisionFlags((body.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                               btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
    } else {
        // A mass of zero would make a dynamic body immovable to Bullet, so it gets a tiny one
        // instead.
        const float mass = std::max(rb.mass, 1e-4f);
        btVector3 inertia(0, 0, 0);
        // Without colliders the inertia stays zero, which Bullet treats as infinite: such a body
        // moves but torques do not turn it.
        if (!b.children.empty()) b.body->getCollisionShape()->calculateLocalInertia(mass, inertia);
        body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setMassProps(mass, inertia);
        body.updateInertiaTensor();
    }
    const RigidbodyConstraints k = rb.constraints;
    using RC = RigidbodyConstraints;
    // A factor of 0 cancels motion on that world axis. Freezing rotation about X and Z gives an
    // angular factor of (0, 1, 0), which leaves turning about Y.
    body.setLinearFactor(btVector3(HasConstraint(k, RC::FreezePositionX) ? 0 : 1,
                                   HasConstraint(k, RC::FreezePositionY) ? 0 : 1,
                                   HasConstraint(k, RC::FreezePositionZ) ? 0 : 1));
    body.setAngularFactor(btVector3(HasConstraint(k, RC::FreezeRotationX) ? 0 : 1,
                                    HasConstraint(k, RC::FreezeRotationY) ? 0 : 1,
                                    HasConstraint(k, RC::FreezeRotationZ) ? 0 : 1));
    // Comes after the mass, because Bullet keeps gravity as a force scaled by the mass at the time
    // of the call.
    body.setGravity(rb.useGravity && !b.kinematic ? ToBt(gravity) : btVector3(0, 0, 0));
    // Copies for SyncIn, which calls this again once the component's values differ from them.
    b.mass = rb.mass;
    b.constraints = rb.constraints;
    b.useGravity = rb.useGravity;
}

void PhysicsImpl::ReAddBody(BodyRecord& b) {
    // Bullet keeps its lists of static, kinematic and dynamic bodies per insertion.
    world.removeRigidBody(b.body.get());
    ApplyBodyMode(b);
    world.addRigidBody(b.body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
}

void PhysicsImpl::RebuildCompound(BodyRecord& b) {
    // Lets callers ask freely: the work is done only when a child was added, removed, resized or
    // shifted.
    if (!b.compoundDirty) return;
    b.compoundDirty = false;
    auto compound = std::make_unique<btCompoundShape>(false, static_cast<int>(b.children.size()));
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    const Transform& bt = b.rigidbody->GetTransform();
    const Vec3 bodyPos = bt.Position();
    const Quat invRot = glm::inverse(bt.Rotation());
    for (std::size_t i = 0; i < b.children.size(); ++i) {
        ColliderRecord& rec = *b.children[i];
        const WorldShape s = rec.collider->GetWorldShape();
        rec.dims = ShapeDims::Of(s);
        rec.childIndex = static_cast<int>(i);
        // The child's place in the body's frame, without scale. For a body at (10, 0, 0) turned 90
        // degrees about Y, a child at (10, 0, 2) sits at (-2, 0, 0).
        rec.childPosition = invRot * (s.position - bodyPos);
        rec.childRotation = glm::normalize(invRot * s.rotation);
        // Snaps tiny rounding to exactly no rotation, since the test for a single centred collider
        // below compares exactly.
        if (NearlyEqual(rec.childRotation, Quat(1, 0, 0, 0), 1e-6f)) rec.childRotation = Quat(1, 0, 0, 0);
        shapes.push_back(MakeShape(s));
        compound->addChildShape(MakeTransform(rec.childPosition, rec.childRotation), shapes.back().get());
    }
    if (shapes.empty()) {
        // A body without colliders still moves; a tiny placeholder keeps its bounds sane, and
        // the pair filter keeps it from touching anything.
        shapes.push_back(std::make_unique<btSphereShape>(0.001f));
        compound->addChildShape(btTransform::getIdentity(), shapes.back().get());
    }
    const bool inWorld = b.body->getBroadphaseHandle() != nullptr;
    // Taking the body out drops the pairs and contacts found with the old shape; adding it again
    // computes fresh bounds.
    if (inWorld) world.removeRigidBody(b.body.get());
    // One collider centred on the body needs no compound (the common character or crate),
    // which spares Bullet a level of indirection in every pair.
    const bool single = b.children.size() == 1 && b.children[0]->childPosition == Vec3(0) &&
                        b.children[0]->childRotation == Quat(1, 0, 0, 0);
    // The body must point to the new shape before the two lines below free the old ones.
    b.body->setCollisionShape(single ? shapes.front().get() : static_cast<btCollisionShape*>(compound.get()));
    b.compound = std::move(compound);
    b.childShapes = std::move(shapes);
    // The mass properties are worked out again from the new shape.
    ApplyBodyMode(b);
    if (inWorld)
        world.addRigidBody(b.body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
}

// ---- Step ----

void PhysicsImpl::TeleportBody(BodyRecord& b, const Vec3& position, const Quat& rotation) {
    // Setting both poses to the same place means the step sees no movement between them, so a
    // teleported kinematic body pushes nothing on the way.
    const btTransform t = MakeTransform(position, rotation);
    b.body->setWorldTransform(t);
    b.body->setInterpolationWorldTransform(t);
    // The world does not refresh the bounds of all objects by itself, so a changed pose needs this
    // call.
    world.updateSingleAabb(b.body.get());
}

// Brings the Bullet world up to date with the components. Pending colliders come first, then
// trigger flags, then bodies, so that each later stage works with settled membership.
void PhysicsImpl::SyncIn() {
    FlushPending();
    // Colliders whose trigger flag changed move between compound and standalone.
    for (std::size_t i = 0; i < colliders.size(); ++i) {
        ColliderRecord& rec = *colliders[i];
        // The body is saved across the detach, which clears it. Both calls check for static
        // geometry, so turning a wall into a trigger or back raises the static version.
        if (rec.trigger != rec.collider->isTrigger) {
            BodyRecord* body = rec.body;
            DetachCollider(rec);
            rec.body = body;
            AttachCollider(rec);
        }
    }
    for (auto& bp : bodies) {
        BodyRecord& b = *bp;
        Rigidbody& rb = *b.rigidbody;
        if (b.kinematic != rb.isKinematic) {
            // Adding the body again also applies mass, constraints and gravity, so the other
            // branch is not needed in the same pass.
            b.kinematic = rb.isKinematic;
            ReAddBody(b);
        } else if (b.mass != rb.mass || b.constraints != rb.constraints || b.useGravity != rb.useGravity) {
            ApplyBodyMode(b);
        }
        // A child whose size or placement on the body changed rebuilds the compound.
        const Transform& t = rb.GetTransform();
        const Vec3 pos = t.Position();
        const Quat rot = t.Rotation();
        const Quat invRot = glm::inverse(rot);
        for (ColliderRecord* child : b.children) {
            const WorldShape s = child->collider->GetWorldShape();
            // Compared relative to the body, so its own motion does not matter. The tolerance of
            // 0.1 mm absorbs rounding that would otherwise rebuild the compound while the body
            // moves about.
            if (!(ShapeDims::Of(s) == child->dims) ||
                !NearlyEqual(invRot * (s.position - pos), child->childPosition, 1e-4f) ||
                !NearlyEqual(glm::normalize(invRot * s.rotation), child->childRotation, 1e-6f)) {
                b.compoundDirty = true;
            }
        }
        RebuildCompound(b);
        if (b.kinematic) {
            // A part of the pose that was not requested keeps its current value: a requested move
            // without a requested rotation leaves the rotation as it is.
            const Vec3 target = rb.hasMovePosition_ ? rb.movePosition_ : pos;
            const Quat targetRot = rb.hasMoveRotation_ ? rb.moveRotation_ : rot;
            if (rb.hasMovePosition_ || rb.hasMoveRotation_) {
                // A move sweeps: the step derives the body's velocity from the previous pose to
                // this one, so it pushes what is in its way.
                b.body->setWorldTransform(MakeTransform(target, targetRot));
                world.updateSingleAabb(b.body.get());
            } else if (pos != b.writtenPosition || rot != b.writtenRotation) {
                // A transform set by code teleports.
                TeleportBody(b, target, targetRot);
            } else {
                // With both poses equal the step derives no velocity, so a resting kinematic body
                // does not go on pushing after a move.
                b.body->setWorldTransform(b.body->getInterpolationWorldTransform());
            }
            // The transform itself catches up in SyncOut, which writes this pose when a move was
            // requested.
            b.writtenPosition = target;
            b.writtenRotation = targetRot;
        } else {
            Vec3 target = pos;
            Quat targetRot = rot;
            // An exact comparison works because SyncOut stores the pose as read back from the
            // transform; any difference comes from code.
            const bool moved = pos != b.writtenPosition || rot != b.writtenRotation;
            if (rb.hasMovePosition_) target = rb.movePosition_;
            if (rb.hasMoveRotation_) targetRot = rb.moveRotation_;
            // Otherwise the simulated pose stands. A teleport leaves the velocity unchanged, so
            // the body carries on from its new place.
            if (moved || rb.hasMovePosition_ || rb.hasMoveRotation_) TeleportBody(b, target, targetRot);
        }
    }
    // Static and trigger colliders follow their transforms.
    bool staticMoved = false;
    for (auto& cp : colliders) {
        ColliderRecord& rec = *cp;
        // Solid children of a body have no object here; they were handled with their body above.
        if (!rec.object) continue;
        // Most colliders (walls, zones) never move: their transforms and sizes tell without
        // working out the shape.
        const std::uint64_t stamp = rec.collider->GetTransform().ChainStamp();
        const LocalShape local = rec.collider->GetLocalShape();
        if (stamp == rec.syncedStamp && local == rec.syncedLocal) continue;
        rec.syncedStamp = stamp;
        rec.syncedLocal = local;
        const WorldShape s = rec.collider->GetWorldShape();
        const bool isStatic = !rec.body && !rec.trigger;
        // Bullet shapes are not resized in place; a new object is built with the new dimensions.
        if (!(ShapeDims::Of(s) == rec.dims)) {
            BuildStandalone(rec, s);
            staticMoved = staticMoved || isStatic;
            continue;
        }
        // The stamp can change while the shape stays where it was, for instance when a value is
        // set and then put back.
        if (s.position == rec.syncedPosition && s.rotation == rec.syncedRotation) continue;
        rec.object->setWorldTransform(MakeTransform(s.position, s.rotation));
        rec.syncedPosition = s.position;
        rec.syncedRotation = s.rotation;
        world.updateSingleAabb(rec.object.get());
        staticMoved = staticMoved || isStatic;
    }
    // Static geometry that moved (a sliding door) counts as changed once it has come to rest, so
    // the navigation mesh is rebuilt once after the move instead of on every step of it.
    if (staticMoved) {
        // A door that moves during passes 1 to 50 keeps this flag set; pass 51 finds nothing moved
        // and raises the version once.
        staticSettling = true;
    } else if (staticSettling) {
        staticSettling = false;
        ++staticVersion;
    }
}

// Turns what the components gathered since the last step into Bullet forces and velocities. Runs
// after SyncIn, so a body that has just changed between kinematic and dynamic is treated as what
// it is now.
void PhysicsImpl::ApplyForces(float dt) {
    for (auto& bp : bodies) {
        BodyRecord& b = *bp;
        Rigidbody& rb = *b.rigidbody;
        btRigidBody& body = *b.body;
        // Taken before drag, forces and contacts change it.
        b.velocityBefore = FromBt(body.getLinearVelocity());
        if (!b.kinematic) {
            // Drag: the velocity loses drag x dt of itself (never reversing it).
            const float keep = std::max(0.0f, 1.0f - rb.drag * dt);
            // Linear and angular drag follow the same rule. A drag of 2 at a dt of 0.02 keeps 0.96
            // of the velocity; a drag of 100 would give -1 and is clamped to 0, a full stop.
            const float keepAngular = std::max(0.0f, 1.0f - rb.angularDrag * dt);
            if (keep != 1.0f) body.setLinearVelocity(body.getLinearVelocity() * keep);
            if (keepAngular != 1.0f) body.setAngularVelocity(body.getAngularVelocity() * keepAngular);
            // Accelerations are multiplied by the mass that Bullet divides by again, with the same
            // lower limit as in ApplyBodyMode, so the result does not depend on the mass.
            const Vec3 force = rb.force_ + rb.acceleration_ * std::max(rb.mass, 1e-4f);
            if (force != Vec3(0)) body.applyCentralForce(ToBt(force));
            if (rb.torque_ != Vec3(0)) body.applyTorque(ToBt(rb.torque_));
            if (rb.angularAcceleration_ != Vec3(0)) {
                // Angular acceleration regardless of inertia.
                body.setAngularVelocity(body.getAngularVelocity() +
                                        ToBt(rb.angularAcceleration_ * dt) * body.getAngularFactor());
            }
        }
        // Cleared for kinematic bodies too, so forces given to one do not pile up and fire when it
        // turns dynamic.
        rb.force_ = rb.acceleration_ = rb.torque_ = rb.angularAcceleration_ = Vec3(0);
    }
}

// Writes simulated poses back to the transforms and ends the requested moves, which therefore last
// for one step.
void PhysicsImpl::SyncOut() {
    for (auto& bp : bodies) {
        BodyRecord& b = *bp;
        Rigidbody& rb = *b.rigidbody;
        Transform& t = rb.GetTransform();
        if (b.kinematic) {
            // Without a requested move the transform is already the source of the pose and is left
            // untouched.
            if (rb.hasMovePosition_ || rb.hasMoveRotation_)
                t.SetPositionAndRotation(b.writtenPosition, b.writtenRotation);
        } else {
            const btTransform& w = b.body->getWorldTransform();
            t.SetPositionAndRotation(FromBt(w.getOrigin()), FromBt(w.getRotation()));
            // Bullet moves bodies after its collision pass, so the bounds would otherwise lag one
            // step behind the pose.
            world.updateSingleAabb(b.body.get());
        }
        // Read back, so rounding in the hierarchy is not mistaken for a move by code.
        b.writtenPosition = t.Position();
        b.writtenRotation = t.Rotation();
        rb.hasMovePosition_ = rb.hasMoveRotation_ = false;
    }
}

// ---- Physics ----

Physics::Physics(Context& ctx) : ctx_(ctx), impl_(std::make_unique<PhysicsImpl>(ctx)) {}
// Defaulted here, where PhysicsImpl is a complete type, which unique_ptr needs in order to delete
// it.
Physics::~Physics() = default;

Vec3 Physics::Gravity() const { return impl_->gravity; }

void Physics::SetGravity(const Vec3& gravity) {
    impl_->gravity = gravity;
    impl_->world.setGravity(ToBt(gravity));
    // Bodies ignore the world's gravity and hold their own, so the new value has to be handed to
    // each of them.
    for (auto& b : impl_->bodies) impl_->ApplyBodyMode(*b);
}

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    // Layers are bits of a 32-bit mask; shifting by a value outside 0 to 31 would be undefined.
    // Such calls change nothing.
    if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) return;
    // The table is kept symmetric: ignoring layers 3 and 8 sets bit 8 in entry 3 and bit 3 in
    // entry 8.
    auto set = [&](int i, int j) {
        if (ignore)
            impl_->ignoredLayers[static_cast<std::size_t>(i)] |= 1u << j;
        else
            impl_->ignoredLayers[static_cast<std::size_t>(i)] &= ~(1u << j);
    };
    set(layerA, layerB);
    set(layerB, layerA);
}

bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) const {
    // An unknown layer is reported as not ignored.
    if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) return false;
    return !impl_->LayersTouch(layerA, layerB);
}

void Physics::Step(float dt) {
    // Written this way round so that a NaN is turned away along with zero and negative times.
    if (!(dt > 0)) return;
    PhysicsImpl& p = *impl_;
    p.SyncIn();
    p.ApplyForces(dt);
    // Emptied before simulating, so hits of the previous step do not count for this one.
    p.triggerHits.clear();
    // Exactly one internal step of dt: no substeps, no interpolation.
    if (p.stepTiming) {
        const auto start = std::chrono::steady_clock::now();
        p.world.stepSimulation(dt, 0, dt);
        p.simulationSeconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    } else {
        p.world.stepSimulation(dt, 0, dt);
    }
    p.SyncOut();
    p.CollectContacts();
}

// Kept apart from Step, which only collects contacts, so the caller chooses when they are
// delivered.
void Physics::DispatchContacts() { impl_->Dispatch(); }

// The same pass that opens a step, without simulating. Requested moves stay set, since only
// SyncOut clears them.
void Physics::SyncTransforms() { impl_->SyncIn(); }

int Physics::ColliderCount() const { return static_cast<int>(impl_->colliders.size()); }
int Physics::BodyCount() const { return static_cast<int>(impl_->bodies.size()); }
int Physics::TouchingPairCount() const { return static_cast<int>(impl_->touching.size()); }
void Physics::SetStepTiming(bool on) {
    // Switching in either direction restarts the total at zero.
    impl_->stepTiming = on;
    impl_->simulationSeconds = 0;
}
double Physics::SimulationSeconds() const { return impl_->simulationSeconds; }
// Counts pairs whose bounds overlap, which need not touch.
int Physics::BroadphasePairCount() const {
    return impl_->broadphase.getOverlappingPairCache()->getNumOverlappingPairs();
}
unsigned Physics::StaticGeometryVersion() const {
    impl_->FlushPending();  // colliders enabled since the last step count already
    return impl_->staticVersion;
}

void Physics::AddCollider(Collider& collider) { impl_->AddCollider(collider); }
void Physics::RemoveCollider(Collider& collider, bool destroying) {
    impl_->RemoveCollider(collider, destroying);
}
void Physics::AddBody(Rigidbody& body) { impl_->AddBody(body); }
void Physics::RemoveBody(Rigidbody& body) { impl_->RemoveBody(body); }

}  // namespace engine
