// Contacts: which pairs may touch, the materials applied to touching points, and the
// enter / stay / exit bookkeeping that turns Bullet's manifolds into component callbacks.

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsImpl.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Below this tangential speed at a contact, surfaces count as resting: static friction holds.
constexpr float kRestingSpeed = 0.05f;

struct PairSide {
    const GameObject* object = nullptr;
    const BodyRecord* body = nullptr;
    bool trigger = false;
    bool dynamic = false;
    bool solid = true;    // has a shape that can touch
    bool isBody = false;  // the solid colliders of a body (its compound)
    bool pairWithTriggers = false;
    bool pairWithStatic = false;
    int layer = 0;
};

PairSide SideOf(const ObjectRecord& r) {
    PairSide s;
    if (r.kind == ObjectRecord::Kind::Collider) {
        const auto& c = static_cast<const ColliderRecord&>(r);
        s.object = &c.collider->GetGameObject();
        s.body = c.body;
        s.trigger = c.trigger;
        s.dynamic = c.body && !c.body->kinematic;
        s.pairWithTriggers = c.collider->pairWithTriggers;
        s.pairWithStatic = c.collider->pairWithStatic;
    } else {
        const auto& b = static_cast<const BodyRecord&>(r);
        s.object = &b.rigidbody->GetGameObject();
        s.body = &b;
        s.dynamic = !b.kinematic;
        s.solid = !b.children.empty();
        s.isBody = true;
    }
    s.layer = s.object->Layer();
    return s;
}

btVector3 VelocityAt(const btCollisionObject* object, const btVector3& worldPoint) {
    const btRigidBody* body = btRigidBody::upcast(object);
    if (!body) return btVector3(0, 0, 0);
    return body->getVelocityInLocalPoint(worldPoint - body->getCenterOfMassPosition());
}

void CallHook(ContactEvent::Type type, GameObject& object, Collider& other, const Collision* collision,
              const Life& otherLife) {
    const auto& components = object.Components();
    const unsigned hook = type == ContactEvent::Type::CollisionEnter ? kHookCollision : kHookTrigger;
    // Index loop: a hook may add components.
    const std::size_t n = components.size();
    for (std::size_t i = 0; i < n && i < components.size(); ++i) {
        // A hook may destroy the other side at once; nothing more is said about it then.
        if (!otherLife.alive) return;
        Component* c = components[i].get();
        if (!(c->Hooks() & hook) || !c->IsActiveAndEnabled()) continue;
        switch (type) {
            case ContactEvent::Type::TriggerEnter:
                c->OnTriggerEnter(other);
                break;
            case ContactEvent::Type::TriggerStay:
                c->OnTriggerStay(other);
                break;
            case ContactEvent::Type::TriggerExit:
                c->OnTriggerExit(other);
                break;
            case ContactEvent::Type::CollisionEnter:
                c->OnCollisionEnter(*collision);
                break;
        }
    }
}

// The body of a collider; one that has left the world reports the body it sat under.
Rigidbody* BodyOf(const Collider& c) {
    if (c.InWorld()) return c.AttachedRigidbody();
    return c.GetComponentInParent<Rigidbody>();
}

}  // namespace

bool PhysicsImpl::ShouldPair(const ObjectRecord& ra, const ObjectRecord& rb) const {
    const PairSide a = SideOf(ra);
    const PairSide b = SideOf(rb);
    if (!a.solid || !b.solid) return false;
    if (a.body && a.body == b.body) return false;  // one body never touches itself
    if (a.object == b.object) return false;
    if (!LayersTouch(a.layer, b.layer)) return false;
    if (a.trigger || b.trigger) {
        if (!a.body && !b.body) return false;
        if (a.trigger && b.trigger) return a.pairWithTriggers || b.pairWithTriggers;
        // A trigger and a solid collider: the solid colliders of a body, or static geometry
        // only where one side asked for it.
        const PairSide& solid = a.trigger ? b : a;
        return solid.isBody || a.pairWithStatic || b.pairWithStatic;
    }
    return a.dynamic || b.dynamic;
}

namespace {

// Two oriented boxes by their separating axes; touching counts as overlapping. The boxes are
// sharp, as Bullet's own box-box contacts treat them.
bool BoxesOverlap(const btBoxShape& box0, const btTransform& t0, const btBoxShape& box1,
                  const btTransform& t1) {
    const btVector3 a = box0.getHalfExtentsWithMargin();
    const btVector3 b = box1.getHalfExtentsWithMargin();
    const btMatrix3x3& basisA = t0.getBasis();
    // Box 1 in box 0's frame: R[i][j] = axis i of A . axis j of B.
    const btMatrix3x3 R = basisA.transposeTimes(t1.getBasis());
    const btVector3 d = t1.getOrigin() - t0.getOrigin();
    const btScalar t[3] = {d.dot(basisA.getColumn(0)), d.dot(basisA.getColumn(1)),
                           d.dot(basisA.getColumn(2))};
    // Parallel edges make the cross axes degenerate; the epsilon keeps them from separating.
    constexpr btScalar kEps = 1e-6f;
    btScalar absR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) absR[i][j] = std::abs(R[i][j]) + kEps;
    for (int i = 0; i < 3; ++i) {
        const btScalar rb = b[0] * absR[i][0] + b[1] * absR[i][1] + b[2] * absR[i][2];
        if (std::abs(t[i]) > a[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        const btScalar ra = a[0] * absR[0][j] + a[1] * absR[1][j] + a[2] * absR[2][j];
        if (std::abs(t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j]) > ra + b[j]) return false;
    }
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            const btScalar ra = a[i1] * absR[i2][j] + a[i2] * absR[i1][j];
            const btScalar rb = b[j1] * absR[i][j2] + b[j2] * absR[i][j1];
            if (std::abs(t[i2] * R[i1][j] - t[i1] * R[i2][j]) > ra + rb) return false;
        }
    }
    return true;
}

// A sphere or capsule as its core segment (a sphere's is a point) and its radius.
struct RoundShape {
    btVector3 p, q;
    btScalar radius;
};

bool AsRound(const btCollisionShape& shape, const btTransform& t, RoundShape& out) {
    if (shape.getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
        out = {t.getOrigin(), t.getOrigin(), static_cast<const btSphereShape&>(shape).getRadius()};
        return true;
    }
    if (shape.getShapeType() == CAPSULE_SHAPE_PROXYTYPE) {
        const auto& capsule = static_cast<const btCapsuleShape&>(shape);
        const btVector3 half = t.getBasis().getColumn(capsule.getUpAxis()) * capsule.getHalfHeight();
        out = {t.getOrigin() - half, t.getOrigin() + half, capsule.getRadius()};
        return true;
    }
    return false;
}

// Squared distance between the segments p1-q1 and p2-q2 (either may be a point).
btScalar SegmentDistance2(const btVector3& p1, const btVector3& q1, const btVector3& p2,
                          const btVector3& q2) {
    const btVector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    const btScalar a = d1.dot(d1), e = d2.dot(d2), f = d2.dot(r);
    constexpr btScalar kTiny = 1e-12f;
    btScalar s = 0, t = 0;
    if (a <= kTiny && e <= kTiny) return r.length2();
    if (a <= kTiny) {
        t = btClamped(f / e, btScalar(0), btScalar(1));
    } else {
        const btScalar c = d1.dot(r);
        if (e <= kTiny) {
            s = btClamped(-c / a, btScalar(0), btScalar(1));
        } else {
            const btScalar b = d1.dot(d2), denom = a * e - b * b;
            s = denom > kTiny ? btClamped((b * f - c * e) / denom, btScalar(0), btScalar(1)) : 0;
            t = (b * s + f) / e;
            if (t < 0) {
                t = 0;
                s = btClamped(-c / a, btScalar(0), btScalar(1));
            } else if (t > 1) {
                t = 1;
                s = btClamped((b - c) / a, btScalar(0), btScalar(1));
            }
        }
    }
    return ((p1 + d1 * s) - (p2 + d2 * t)).length2();
}

// Squared distance from a point (in the box's frame) to a box of half extents h.
btScalar BoxPointDistance2(const btVector3& h, const btVector3& local) {
    btScalar d2 = 0;
    for (int i = 0; i < 3; ++i) {
        const btScalar over = std::abs(local[i]) - h[i];
        if (over > 0) d2 += over * over;
    }
    return d2;
}

// Whether a sphere or capsule comes within its radius of a box rounded by the box's margin, as
// Bullet's box shape is. The distance from the segment to the box's core is convex along the
// segment, so a golden-section search finds its least value.
bool RoundOverlapsBox(const RoundShape& round, const btBoxShape& box, const btTransform& t) {
    const btVector3 h = box.getHalfExtentsWithoutMargin();
    const btScalar reach = round.radius + box.getMargin();
    const btScalar reach2 = reach * reach;
    const btVector3 p = t.invXform(round.p), q = t.invXform(round.q);
    const btVector3 d = q - p;
    auto at = [&](btScalar u) { return BoxPointDistance2(h, p + d * u); };
    if (d.length2() < 1e-12f) return at(0) <= reach2;
    constexpr btScalar kGolden = 0.618033988749895f;
    btScalar lo = 0, hi = 1;
    btScalar u1 = hi - kGolden * (hi - lo), u2 = lo + kGolden * (hi - lo);
    btScalar f1 = at(u1), f2 = at(u2);
    for (int i = 0; i < 28; ++i) {
        if (f1 <= reach2 || f2 <= reach2) return true;
        if (f1 < f2) {
            hi = u2;
            u2 = u1;
            f2 = f1;
            u1 = hi - kGolden * (hi - lo);
            f1 = at(u1);
        } else {
            lo = u1;
            u1 = u2;
            f1 = f2;
            u2 = lo + kGolden * (hi - lo);
            f2 = at(u2);
        }
    }
    return std::min(std::min(f1, f2), std::min(at(0), at(1))) <= reach2;
}

// Whether two convex shapes overlap (touching counts). Spheres and capsules are exact; boxes are
// rounded by their small margin against spheres and capsules and sharp against each other, as
// Bullet's own contacts treat them.
bool ShapesOverlap(const btCollisionShape& s0, const btTransform& t0, const btCollisionShape& s1,
                   const btTransform& t1) {
    const bool box0 = s0.getShapeType() == BOX_SHAPE_PROXYTYPE;
    const bool box1 = s1.getShapeType() == BOX_SHAPE_PROXYTYPE;
    if (box0 && box1)
        return BoxesOverlap(static_cast<const btBoxShape&>(s0), t0, static_cast<const btBoxShape&>(s1), t1);
    RoundShape r0, r1;
    const bool round0 = AsRound(s0, t0, r0), round1 = AsRound(s1, t1, r1);
    if (round0 && round1) {
        const btScalar reach = r0.radius + r1.radius;
        return SegmentDistance2(r0.p, r0.q, r1.p, r1.q) <= reach * reach;
    }
    if (round0 && box1) return RoundOverlapsBox(r0, static_cast<const btBoxShape&>(s1), t1);
    if (box0 && round1) return RoundOverlapsBox(r1, static_cast<const btBoxShape&>(s0), t0);
    // Any other convex pair: GJK on the shapes' cores, which overlap when they come within the
    // two margins.
    btGjkEpaSolver2::sResults result;
    const btVector3 guess = t1.getOrigin() - t0.getOrigin();
    if (btGjkEpaSolver2::Distance(static_cast<const btConvexShape*>(&s0), t0,
                                  static_cast<const btConvexShape*>(&s1), t1, guess, result))
        return result.distance <= s0.getMargin() + s1.getMargin();
    // The cores themselves intersect (or the test could not separate them).
    return true;
}

}  // namespace

EngineDispatcher::EngineDispatcher(PhysicsImpl& owner, btCollisionConfiguration* configuration)
    : btCollisionDispatcher(configuration), impl(owner) {
    setNearCallback(&EngineDispatcher::NearCallback);
}

void EngineDispatcher::NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                    const btDispatcherInfo& info) {
    auto* o0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* o1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    // Only triggers have no contact response.
    if (o0->hasContactResponse() && o1->hasContactResponse()) {
        defaultNearCallback(pair, dispatcher, info);
        return;
    }
    // Decided at the poses Bullet's contacts see: before this step moves the bodies.
    if (dispatcher.needsCollision(o0, o1))
        static_cast<EngineDispatcher&>(dispatcher).impl.TestTriggerPair(*o0, *o1);
}

void PhysicsImpl::TestTriggerPair(const btCollisionObject& o0, const btCollisionObject& o1) {
    auto* r0 = static_cast<const ObjectRecord*>(o0.getUserPointer());
    auto* r1 = static_cast<const ObjectRecord*>(o1.getUserPointer());
    if (!r0 || !r1) return;
    // Calls f(collider, shape, world transform) for each collider of one side: a standalone
    // collider, or every child of a body's shape.
    auto forEachPart = [](const btCollisionObject& o, const ObjectRecord& r, auto&& f) {
        if (r.kind == ObjectRecord::Kind::Collider) {
            f(static_cast<const ColliderRecord&>(r).collider, *o.getCollisionShape(), o.getWorldTransform());
            return;
        }
        const auto& b = static_cast<const BodyRecord&>(r);
        for (std::size_t i = 0; i < b.children.size() && i < b.childShapes.size(); ++i)
            f(b.children[i]->collider, *b.childShapes[i],
              o.getWorldTransform() * b.compound->getChildTransform(static_cast<int>(i)));
    };
    forEachPart(o0, *r0, [&](Collider* c0, const btCollisionShape& s0, const btTransform& t0) {
        forEachPart(o1, *r1, [&](Collider* c1, const btCollisionShape& s1, const btTransform& t1) {
            if (c0 != c1 && ShapesOverlap(s0, t0, s1, t1)) triggerHits.push_back({c0, c1});
        });
    });
}

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const {
    auto* o0 = static_cast<const btCollisionObject*>(proxy0->m_clientObject);
    auto* o1 = static_cast<const btCollisionObject*>(proxy1->m_clientObject);
    auto* r0 = static_cast<const ObjectRecord*>(o0->getUserPointer());
    auto* r1 = static_cast<const ObjectRecord*>(o1->getUserPointer());
    return r0 && r1 && impl->ShouldPair(*r0, *r1);
}

Collider* PhysicsImpl::ColliderOf(const btCollisionObject* object, int childIndex) const {
    auto* r = static_cast<const ObjectRecord*>(object->getUserPointer());
    if (!r) return nullptr;
    if (r->kind == ObjectRecord::Kind::Collider) return static_cast<const ColliderRecord*>(r)->collider;
    const auto* b = static_cast<const BodyRecord*>(r);
    if (b->children.empty()) return nullptr;
    if (childIndex >= 0 && childIndex < static_cast<int>(b->children.size()))
        return b->children[static_cast<std::size_t>(childIndex)]->collider;
    return b->children.front()->collider;
}

void EngineDynamicsWorld::solveConstraints(btContactSolverInfo& solverInfo) {
    // Friction and bounce come from the two colliders' materials, point by point, so a
    // material swapped since the last step applies at once; static friction holds a point that
    // barely slips.
    btDispatcher* d = getDispatcher();
    const int manifolds = d->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = d->getManifoldByIndexInternal(i);
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        for (int k = 0; k < m->getNumContacts(); ++k) {
            btManifoldPoint& pt = m->getContactPoint(k);
            const Collider* c0 = impl.ColliderOf(o0, pt.m_index0);
            const Collider* c1 = impl.ColliderOf(o1, pt.m_index1);
            if (!c0 || !c1) continue;
            const PhysicMaterial& m0 = c0->material;
            const PhysicMaterial& m1 = c1->material;
            const btVector3 rel =
                VelocityAt(o0, pt.getPositionWorldOnA()) - VelocityAt(o1, pt.getPositionWorldOnB());
            const btVector3& n = pt.m_normalWorldOnB;
            const btVector3 tangential = rel - n * rel.dot(n);
            const bool resting = tangential.length2() < kRestingSpeed * kRestingSpeed;
            pt.m_combinedFriction =
                PhysicMaterial::Combine(resting ? m0.staticFriction : m0.dynamicFriction, m0.frictionCombine,
                                        resting ? m1.staticFriction : m1.dynamicFriction, m1.frictionCombine);
            pt.m_combinedRestitution =
                PhysicMaterial::Combine(m0.bounciness, m0.bounceCombine, m1.bounciness, m1.bounceCombine);
        }
    }
    btDiscreteDynamicsWorld::solveConstraints(solverInfo);
}

void PhysicsImpl::CollectContacts() {
    // Points group into pairs through the key index as they come, so a pair's points keep
    // Bullet's order and nothing is sorted.
    found.clear();
    foundIndex.Clear();
    auto velocityBefore = [](const Collider& c) {
        return c.record_ && c.record_->body ? c.record_->body->velocityBefore : Vec3(0);
    };
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        for (int k = 0; k < m->getNumContacts(); ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            Collider* c0 = ColliderOf(o0, pt.m_index0);
            Collider* c1 = ColliderOf(o1, pt.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            const bool trigger = c0->record_->trigger || c1->record_->trigger;
            // A trigger counts only real overlap; a solid contact counts while Bullet keeps it.
            if (trigger && pt.getDistance() > 0) continue;
            ContactPoint point;
            point.separation = pt.getDistance();
            const bool zeroFirst = c0->id_ < c1->id_;
            Collider* a = zeroFirst ? c0 : c1;
            Collider* b = zeroFirst ? c1 : c0;
            if (zeroFirst) {
                point.point = FromBt(pt.getPositionWorldOnB());
                point.normal = FromBt(pt.m_normalWorldOnB);
            } else {
                point.point = FromBt(pt.getPositionWorldOnA());
                point.normal = -FromBt(pt.m_normalWorldOnB);
            }
            point.thisCollider = a;
            point.otherCollider = b;
            const std::uint64_t key = (static_cast<std::uint64_t>(a->id_) << 32) | b->id_;
            std::uint32_t at = foundIndex.Find(key);
            if (at == PairIndex::kNone) {
                at = static_cast<std::uint32_t>(found.size());
                foundIndex.Insert(key, at);
                ContactPair& p = found.emplace_back();
                p.key = key;
                p.a = a;
                p.b = b;
                p.idA = a->id_;
                p.idB = b->id_;
                p.trigger = trigger;
                p.velocityA = velocityBefore(*a);
                p.velocityB = velocityBefore(*b);
            }
            ContactPair& p = found[at];
            if (p.contactCount < Collision::kMaxContacts)
                p.contacts[static_cast<std::size_t>(p.contactCount++)] = point;
        }
    }
    // Trigger pairs come one to a pair, without points.
    for (TriggerHit& hit : triggerHits) {
        if (hit.b->id_ < hit.a->id_) std::swap(hit.a, hit.b);
        hit.key = (static_cast<std::uint64_t>(hit.a->id_) << 32) | hit.b->id_;
        if (foundIndex.Find(hit.key) != PairIndex::kNone) continue;
        foundIndex.Insert(hit.key, static_cast<std::uint32_t>(found.size()));
        ContactPair& p = found.emplace_back();
        p.key = hit.key;
        p.a = hit.a;
        p.b = hit.b;
        p.idA = hit.a->id_;
        p.idB = hit.b->id_;
        p.trigger = true;
    }
    triggerHits.clear();
}

void PhysicsImpl::Dispatch() {
    dispatching = true;
    events.clear();
    // Exits of colliders that left the world since the last dispatch come first.
    for (const PairState& p : departed)
        events.push_back({ContactEvent::Type::TriggerExit, false, ContactPair(p)});
    departed.clear();

    // Which touching pairs this step found again, and which found pairs are new: looked up by
    // key, so only the new ones (usually none) need sorting.
    stillFound.clear();
    for (const PairState& p : touching) stillFound.push_back(foundIndex.Find(p.key));
    newlyFound.clear();
    {
        std::vector<char>& seen = seenScratch;
        seen.assign(found.size(), 0);
        for (const std::uint32_t at : stillFound)
            if (at != PairIndex::kNone) seen[at] = 1;
        for (std::uint32_t at = 0; at < found.size(); ++at)
            if (!seen[at]) newlyFound.push_back(at);
    }
    std::sort(newlyFound.begin(), newlyFound.end(),
              [this](std::uint32_t x, std::uint32_t y) { return found[x].key < found[y].key; });

    // The events go out by key: the touching pairs (in key order) merged with the new ones.
    // The touching list keeps who touches and whether it was announced; the points go out with
    // the events alone.
    auto keep = [&](const ContactPair& p) { nextTouching.push_back(static_cast<const PairState&>(p)); };
    auto enter = [&](ContactPair& p) {
        p.announced = false;
        events.push_back(
            {p.trigger ? ContactEvent::Type::TriggerEnter : ContactEvent::Type::CollisionEnter, false, p});
        keep(p);
    };
    auto exit = [&](const PairState& p) {
        if (p.trigger && p.announced)
            events.push_back({ContactEvent::Type::TriggerExit, false, ContactPair(p)});
    };
    nextTouching.clear();
    std::size_t i = 0, j = 0;
    while (i < touching.size() || j < newlyFound.size()) {
        if (j < newlyFound.size() && (i >= touching.size() || found[newlyFound[j]].key < touching[i].key)) {
            enter(found[newlyFound[j++]]);
            continue;
        }
        PairState& before = touching[i];
        const std::uint32_t at = stillFound[i++];
        if (at == PairIndex::kNone) {
            exit(before);
            continue;
        }
        ContactPair& now = found[at];
        if (before.trigger != now.trigger) {
            exit(before);
            enter(now);
        } else if (!before.announced) {
            enter(now);
        } else {
            now.announced = true;
            if (now.trigger) events.push_back({ContactEvent::Type::TriggerStay, false, now});
            keep(now);
        }
    }
    touching.swap(nextTouching);
    nextTouching.clear();
    found.clear();
    foundIndex.Clear();

    for (eventCursor = 0; eventCursor < events.size(); ++eventCursor) Deliver(events[eventCursor]);
    events.clear();
    eventCursor = 0;
    dispatching = false;
}

void PhysicsImpl::Deliver(ContactEvent& ev) {
    if (ev.cancelled) return;
    ev.cancelled = true;  // delivered once
    ContactPair& p = ev.pair;
    Collider& a = *p.a;
    Collider& b = *p.b;
    if (ev.type != ContactEvent::Type::TriggerExit) {
        // Both sides must still be in the world (a hook may have switched one off).
        if (!a.record_ || !b.record_) return;
        if (ev.type == ContactEvent::Type::TriggerEnter || ev.type == ContactEvent::Type::CollisionEnter) {
            auto it = std::lower_bound(touching.begin(), touching.end(), p.key,
                                       [](const PairState& x, std::uint64_t key) { return x.key < key; });
            if (it != touching.end() && it->key == p.key) it->announced = true;
        }
    }
    // Held so a hook that destroys either side at once is noticed (the tokens outlive them).
    const std::shared_ptr<Life> lifeA = a.LifeToken();
    const std::shared_ptr<Life> lifeB = b.LifeToken();
    Notify(ev.type, a, b, &p, true, *lifeA, *lifeB);
    if (lifeA->alive && lifeB->alive) Notify(ev.type, b, a, &p, false, *lifeB, *lifeA);
}

void PhysicsImpl::Notify(ContactEvent::Type type, Collider& self, Collider& other, const ContactPair* pair,
                         bool sideA, const Life& selfLife, const Life& otherLife) {
    Collision collision;
    const Collision* info = nullptr;
    if (type == ContactEvent::Type::CollisionEnter) {
        collision.collider = &other;
        collision.gameObject = &other.GetGameObject();
        collision.rigidbody = BodyOf(other);
        collision.relativeVelocity =
            sideA ? pair->velocityA - pair->velocityB : pair->velocityB - pair->velocityA;
        collision.contactCount = pair->contactCount;
        for (int k = 0; k < pair->contactCount; ++k) {
            ContactPoint cp = pair->contacts[static_cast<std::size_t>(k)];
            if (!sideA) {
                // B's view: the point on A's surface is about `separation` along the normal.
                cp.point = cp.point + cp.normal * cp.separation;
                cp.normal = -cp.normal;
            }
            cp.thisCollider = &self;
            cp.otherCollider = &other;
            collision.contacts[static_cast<std::size_t>(k)] = cp;
        }
        info = &collision;
    }
    GameObject& object = self.GetGameObject();
    Rigidbody* rb = BodyOf(self);
    if (rb && &rb->GetGameObject() == &object) rb = nullptr;
    const std::shared_ptr<Life> rbLife = rb ? rb->LifeToken() : nullptr;
    CallHook(type, object, other, info, otherLife);
    // The object holding the collider's body hears about it too.
    if (rb && selfLife.alive && rbLife->alive) CallHook(type, rb->GetGameObject(), other, info, otherLife);
}

void PhysicsImpl::PurgeDeparted(Collider& c, bool destroying) {
    if (!destroying) return;
    // The collider is about to be freed: its pending exits are delivered now, and nothing
    // queued may refer to it afterwards.
    std::vector<ContactEvent> now;
    for (std::size_t k = 0; k < departed.size();) {
        if (departed[k].a == &c || departed[k].b == &c) {
            now.push_back({ContactEvent::Type::TriggerExit, false, ContactPair(departed[k])});
            departed.erase(departed.begin() + static_cast<std::ptrdiff_t>(k));
        } else {
            ++k;
        }
    }
    if (dispatching) {
        for (std::size_t k = eventCursor; k < events.size(); ++k) {
            ContactEvent& ev = events[k];
            if (ev.cancelled || (ev.pair.a != &c && ev.pair.b != &c)) continue;
            if (ev.type == ContactEvent::Type::TriggerExit) now.push_back(ev);
            ev.cancelled = true;
        }
    }
    for (ContactEvent& ev : now) Deliver(ev);
}

}  // namespace engine
