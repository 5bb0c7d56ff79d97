// Contacts: which pairs may touch, the materials applied to touching points, and the
// enter / stay / exit bookkeeping that turns Bullet's manifolds into component callbacks.

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsImpl.h"

#include <algorithm>

namespace engine {

namespace {

// Below this tangential speed at a contact, surfaces count as resting: static friction holds.
constexpr float kRestingSpeed = 0.05f;

struct PairSide {
    const GameObject* object = nullptr;
    const BodyRecord* body = nullptr;
    bool trigger = false;
    bool dynamic = false;
    bool solid = true;  // has a shape that can touch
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
    } else {
        const auto& b = static_cast<const BodyRecord&>(r);
        s.object = &b.rigidbody->GetGameObject();
        s.body = &b;
        s.dynamic = !b.kinematic;
        s.solid = !b.children.empty();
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
    // Index loop: a hook may add components.
    const std::size_t n = components.size();
    for (std::size_t i = 0; i < n && i < components.size(); ++i) {
        // A hook may destroy the other side at once; nothing more is said about it then.
        if (!otherLife.alive) return;
        Component* c = components[i].get();
        if (!c->IsActiveAndEnabled()) continue;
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
    if (a.trigger || b.trigger) return a.body || b.body;
    return a.dynamic || b.dynamic;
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
    points.clear();
    auto velocityBefore = [](const Collider& c) {
        return c.record_ && c.record_->body ? c.record_->body->velocityBefore : Vec3(0);
    };
    const int manifolds = dispatcher.getNumManifolds();
    int order = 0;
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
            PointEntry e;
            e.order = order++;
            e.trigger = trigger;
            e.point.separation = pt.getDistance();
            if (c0->id_ < c1->id_) {
                e.a = c0;
                e.b = c1;
                e.point.point = FromBt(pt.getPositionWorldOnB());
                e.point.normal = FromBt(pt.m_normalWorldOnB);
            } else {
                e.a = c1;
                e.b = c0;
                e.point.point = FromBt(pt.getPositionWorldOnA());
                e.point.normal = -FromBt(pt.m_normalWorldOnB);
            }
            e.key = (static_cast<std::uint64_t>(e.a->id_) << 32) | e.b->id_;
            e.point.thisCollider = e.a;
            e.point.otherCollider = e.b;
            e.velocityA = velocityBefore(*e.a);
            e.velocityB = velocityBefore(*e.b);
            points.push_back(e);
        }
    }
    std::sort(points.begin(), points.end(), [](const PointEntry& x, const PointEntry& y) {
        return x.key != y.key ? x.key < y.key : x.order < y.order;
    });
    found.clear();
    for (const PointEntry& e : points) {
        if (found.empty() || found.back().key != e.key) {
            ContactPair& p = found.emplace_back();
            p.key = e.key;
            p.a = e.a;
            p.b = e.b;
            p.idA = e.a->id_;
            p.idB = e.b->id_;
            p.trigger = e.trigger;
            p.velocityA = e.velocityA;
            p.velocityB = e.velocityB;
        }
        ContactPair& p = found.back();
        if (p.contactCount < Collision::kMaxContacts)
            p.contacts[static_cast<std::size_t>(p.contactCount++)] = e.point;
    }
}

void PhysicsImpl::Dispatch() {
    dispatching = true;
    events.clear();
    // Exits of colliders that left the world since the last dispatch come first.
    for (const ContactPair& p : departed) events.push_back({ContactEvent::Type::TriggerExit, false, p});
    departed.clear();

    // Merge the pairs touching before (sorted) with those found by this step (sorted).
    std::size_t i = 0, j = 0;
    auto enter = [&](ContactPair& p) {
        p.announced = false;
        events.push_back(
            {p.trigger ? ContactEvent::Type::TriggerEnter : ContactEvent::Type::CollisionEnter, false, p});
    };
    auto exit = [&](const ContactPair& p) {
        if (p.trigger && p.announced) events.push_back({ContactEvent::Type::TriggerExit, false, p});
    };
    while (i < touching.size() || j < found.size()) {
        if (j >= found.size() || (i < touching.size() && touching[i].key < found[j].key)) {
            exit(touching[i++]);
        } else if (i >= touching.size() || found[j].key < touching[i].key) {
            enter(found[j++]);
        } else {
            ContactPair& before = touching[i++];
            ContactPair& now = found[j++];
            if (before.trigger != now.trigger) {
                exit(before);
                enter(now);
            } else if (!before.announced) {
                enter(now);
            } else {
                now.announced = true;
                if (now.trigger) events.push_back({ContactEvent::Type::TriggerStay, false, now});
            }
        }
    }
    touching.swap(found);
    found.clear();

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
                                       [](const ContactPair& x, std::uint64_t key) { return x.key < key; });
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
            now.push_back({ContactEvent::Type::TriggerExit, false, departed[k]});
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
