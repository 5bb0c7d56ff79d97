// Ray, line and overlap queries against the world as of the last step.

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsImpl.h"

#include <algorithm>

namespace engine {

namespace {

// Rays longer than this are cut: Bullet loses precision on huge segments.
constexpr float kMaxRayLength = 10000.0f;

// The broadphase finds the candidates; each collider is then tested exactly (boxes keep
// their corners, normals are the faces'), so Bullet's own narrowphase never runs for rays.
struct RayQuery : btCollisionWorld::RayResultCallback {
    RayQuery(LayerMask layers, QueryTriggers queryTriggers, const Vec3& from, const Vec3& dir,
             float rayLength, std::vector<RaycastHit>* all)
        : mask(layers),
          triggers(queryTriggers == QueryTriggers::Collide),
          origin(from),
          direction(dir),
          length(rayLength),
          hits(all) {}

    // Layer and trigger tests come first since they cost less than the exact ray test. It is const
    // because it runs inside the const needsCollision, so nearest-hit results go into the mutable
    // best.
    void Consider(Collider* c) const {
        if (!mask.Contains(c->GetGameObject().Layer())) return;
        if (c->isTrigger && !triggers) return;
        float distance = 0;
        Vec3 normal(0);
        if (!c->Raycast(origin, direction, length, distance, normal)) return;
        RaycastHit hit;
        hit.distance = distance;
        hit.point = origin + direction * distance;
        hit.normal = normal;
        hit.collider = c;
        hit.gameObject = &c->GetGameObject();
        hit.rigidbody = c->AttachedRigidbody();
        if (hits) {
            hits->push_back(hit);
        } else if (!best.collider || distance < best.distance) {
            best = hit;
        }
    }

    // Bullet asks this for each object whose bounds the ray meets, and the real work is done here
    // as a side effect. Answering false keeps the object out of the narrowphase, so the hit
    // fraction is never shortened and nearer and farther candidates are both visited, which
    // RaycastAll depends on.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        auto* r = static_cast<const ObjectRecord*>(object->getUserPointer());
        if (!r) return false;
        if (r->kind == ObjectRecord::Kind::Collider) {
            Consider(static_cast<const ColliderRecord*>(r)->collider);
        } else {
            // A body has one proxy for all its colliders, so each child is tested by itself and
            // can pass or fail on its own layer and trigger flag.
            for (ColliderRecord* child : static_cast<const BodyRecord*>(r)->children)
                Consider(child->collider);
        }
        return false;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult&, bool) override {
        return m_closestHitFraction;
    }

    LayerMask mask;
    bool triggers;
    Vec3 origin;
    Vec3 direction;
    float length;
    std::vector<RaycastHit>* hits;
    mutable RaycastHit best;
};

struct OverlapQuery : btBroadphaseAabbCallback {
    OverlapQuery(const PhysicsImpl& physics, const Vec3& c, float r, LayerMask layers, QueryTriggers t,
                 std::vector<Collider*>& out)
        : impl(physics),
          center(c),
          radius(r),
          mask(layers),
          triggers(t == QueryTriggers::Collide),
          found(out) {}

    void Consider(Collider* c) {
        if (!mask.Contains(c->GetGameObject().Layer())) return;
        if (c->isTrigger && !triggers) return;
        // The box search lets corners through, so the true distance decides: with radius 2 around
        // the origin, a closest point at (2, 2, 0) is 2.83 away and dropped, while one exactly 2
        // away counts.
        if (Distance(c->ClosestPoint(center), center) > radius) return;
        // One list entry per collider, however often it is offered. The search also covers what
        // the list held before, so the caller has to pass it in empty.
        if (std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
    }

    bool process(const btBroadphaseProxy* proxy) override {
        auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        auto* r = static_cast<const ObjectRecord*>(object->getUserPointer());
        if (!r) return true;
        if (r->kind == ObjectRecord::Kind::Collider) {
            Consider(static_cast<const ColliderRecord*>(r)->collider);
        } else {
            for (ColliderRecord* child : static_cast<const BodyRecord*>(r)->children)
                Consider(child->collider);
        }
        return true;
    }

    const PhysicsImpl& impl;
    Vec3 center;
    float radius;
    LayerMask mask;
    bool triggers;
    std::vector<Collider*>& found;
};

}  // namespace

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask mask,
                      RaycastHit& hit, QueryTriggers triggers) const {
    const Vec3 dir = Normalized(direction);
    // The negated comparison refuses NaN along with zero and negative distances. An infinite
    // distance passes and is cut to 10000 below. On each false return, hit is left untouched.
    if (dir == Vec3(0) || !(maxDistance > 0)) return false;
    const float length = std::min(maxDistance, kMaxRayLength);
    const Vec3 end = origin + dir * length;
    // Has to precede the ray test, so that pending changes are in the world it searches.
    impl_->FlushPending();
    RayQuery query(mask, triggers, origin, dir, length, nullptr);
    impl_->world.rayTest(ToBt(origin), ToBt(end), query);
    if (!query.best.collider) return false;
    hit = query.best;
    return true;
}

bool Physics::Linecast(const Vec3& start, const Vec3& end, LayerMask mask, RaycastHit& hit,
                       QueryTriggers triggers) const {
    return Raycast(start, end - start, Distance(start, end), mask, hit, triggers);
}

int Physics::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask mask,
                        std::vector<RaycastHit>& hits, QueryTriggers triggers) const {
    hits.clear();
    const Vec3 dir = Normalized(direction);
    if (dir == Vec3(0) || !(maxDistance > 0)) return 0;
    const float length = std::min(maxDistance, kMaxRayLength);
    impl_->FlushPending();
    RayQuery query(mask, triggers, origin, dir, length, &hits);
    impl_->world.rayTest(ToBt(origin), ToBt(origin + dir * length), query);
    // Candidates arrive in broadphase order, not by distance. Hits at equal distance may end up in
    // either order, as std::sort isn't stable.
    std::sort(hits.begin(), hits.end(),
              [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return static_cast<int>(hits.size());
}

int Physics::OverlapSphere(const Vec3& center, float radius, LayerMask mask,
                           std::vector<Collider*>& colliders, QueryTriggers triggers) const {
    colliders.clear();
    // Zero is allowed here, unlike a ray's length; negative and NaN radii give an empty list.
    if (!(radius >= 0)) return 0;
    impl_->FlushPending();
    OverlapQuery query(*impl_, center, radius, mask, triggers, colliders);
    const Vec3 r(radius);
    impl_->broadphase.aabbTest(ToBt(center - r), ToBt(center + r), query);
    return static_cast<int>(colliders.size());
}

}  // namespace engine
