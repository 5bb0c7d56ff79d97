/*
 * Answers geometric questions about a collider and ties it to the physics world. Each question
 * asks the subclass for a fresh WorldShape, with scale already applied, and then branches on its
 * kind, so nothing here caches a pose and a moved transform shows at once. Boxes are handled in
 * their own rotated frame; spheres are treated as capsules with a zero-length segment in much of
 * the code. The enable, disable and destroy hooks pass the collider to Physics, which sets the
 * record that AttachedRigidbody reads.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsImpl.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Closest point to `p` on the segment a-b.
Vec3 ClosestOnSegment(const Vec3& a, const Vec3& b, const Vec3& p) {
    const Vec3 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    // A sphere or a capsule without a straight part has both ends in one place; this avoids
    // dividing by zero.
    if (len2 < 1e-12f) return a;
    const float t = std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
    return a + ab * t;
}

// Maps a mesh built along local Y onto the capsule's axis.
Vec3 OntoAxis(const Vec3& v, int axis) {
    // Swapping two coordinates mirrors the mesh and so reverses its winding; AppendTriangles
    // orients each triangle afterwards. For axis 0, (0, 1, 0) becomes (1, 0, 0).
    if (axis == 0) return {v.y, v.x, v.z};
    if (axis == 2) return {v.x, v.z, v.y};
    return v;
}

}  // namespace

// Points on a face count as inside, unlike in Collider::ContainsPoint, which leaves the surface
// out.
bool Bounds::Contains(const Vec3& p) const {
    const Vec3 lo = Min(), hi = Max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

// Unit vector of the capsule's axis in world space. The clamp keeps a bad axis value from indexing
// outside the vector.
Vec3 WorldShape::Axis() const {
    Vec3 local(0);
    local[std::clamp(axis, 0, 2)] = 1;
    return rotation * local;
}

Bounds Collider::GetBounds() const {
    const WorldShape s = GetWorldShape();
    Bounds b;
    b.center = s.position;
    switch (s.kind) {
        case WorldShape::Kind::Box: {
            const glm::mat3 r = glm::mat3_cast(s.rotation);
            // Each world extent adds up what the three rotated half edges reach along that axis. A
            // box of half extents 1 turned 45 degrees about Y reaches 0.707 + 0.707 = 1.414 in X
            // and Z, and still 1 in Y.
            for (int i = 0; i < 3; ++i)
                b.extents[i] = std::abs(r[0][i]) * s.halfExtents.x + std::abs(r[1][i]) * s.halfExtents.y +
                               std::abs(r[2][i]) * s.halfExtents.z;
            break;
        }
        case WorldShape::Kind::Sphere:
            b.extents = Vec3(s.radius);
            break;
        case WorldShape::Kind::Capsule:
            // The segment's reach plus the radius on each axis: upright, with half segment 0.5 and
            // radius 0.5, this gives (0.5, 1, 0.5).
            b.extents = glm::abs(s.Axis()) * s.halfSegment + Vec3(s.radius);
            break;
    }
    return b;
}

Vec3 Collider::ClosestPoint(const Vec3& point) const {
    const WorldShape s = GetWorldShape();
    switch (s.kind) {
        case WorldShape::Kind::Box: {
            // In the box's frame the nearest point is a per-axis clamp. The half extents already
            // hold the scale, so only the rotation and the position are undone.
            const Vec3 local = glm::inverse(s.rotation) * (point - s.position);
            const Vec3 clamped = glm::clamp(local, -s.halfExtents, s.halfExtents);
            return s.position + s.rotation * clamped;
        }
        case WorldShape::Kind::Sphere:
        case WorldShape::Kind::Capsule: {
            const Vec3 axis = s.kind == WorldShape::Kind::Capsule ? s.Axis() * s.halfSegment : Vec3(0);
            const Vec3 q = ClosestOnSegment(s.position - axis, s.position + axis, point);
            const Vec3 d = point - q;
            const float len = Magnitude(d);
            // Also catches a point exactly on the segment, where the division by len below would
            // fail.
            if (len <= s.radius) return point;
            // With radius 1 and a point 4 away from the segment, the offset is scaled by 0.25 and
            // ends on the surface.
            return q + d * (s.radius / len);
        }
    }
    return point;
}

// The comparisons are strict, so a point on the surface is outside. Raycast relies on this to tell
// a ray that starts inside from one that starts on the skin.
bool Collider::ContainsPoint(const Vec3& point) const {
    const WorldShape s = GetWorldShape();
    switch (s.kind) {
        case WorldShape::Kind::Box: {
            const Vec3 local = glm::abs(glm::inverse(s.rotation) * (point - s.position));
            return local.x < s.halfExtents.x && local.y < s.halfExtents.y && local.z < s.halfExtents.z;
        }
        case WorldShape::Kind::Sphere:
            return SqrMagnitude(point - s.position) < s.radius * s.radius;
        case WorldShape::Kind::Capsule: {
            const Vec3 axis = s.Axis() * s.halfSegment;
            return SqrMagnitude(point - ClosestOnSegment(s.position - axis, s.position + axis, point)) <
                   s.radius * s.radius;
        }
    }
    return false;
}

namespace {

// Entry of a ray into a sphere, for an origin outside it.
bool RaySphere(const Vec3& o, const Vec3& d, const Vec3& center, float r, float& t) {
    // Solves t*t + 2*b*t + c = 0, which holds only for a unit direction. An origin 5 in front of
    // the centre of a unit sphere gives b = -5, c = 24, disc = 1 and an entry at t = 4.
    const Vec3 m = o - center;
    const float b = Dot(m, d);
    const float c = Dot(m, m) - r * r;
    // Outside the sphere and heading away from it.
    if (c > 0 && b > 0) return false;
    const float disc = b * b - c;
    if (disc < 0) return false;
    // Rounding can put the entry slightly behind an origin that lies on the surface.
    t = std::max(0.0f, -b - std::sqrt(disc));
    return true;
}

}  // namespace

bool Collider::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, float& distance,
                       Vec3& normal) const {
    // Past this point the origin is outside or on the surface, so the first root of each test
    // below is an entry. On a miss, `distance` and `normal` keep their old values.
    if (ContainsPoint(origin)) return false;
    const WorldShape s = GetWorldShape();
    float best = maxDistance;
    bool hit = false;
    Vec3 n(0);
    if (s.kind == WorldShape::Kind::Box) {
        const Quat inv = glm::inverse(s.rotation);
        const Vec3 o = inv * (origin - s.position);
        const Vec3 d = inv * direction;
        float t0 = 0, t1 = maxDistance;
        int axis = -1;
        for (int i = 0; i < 3; ++i) {
            // A ray parallel to this pair of faces never crosses them: it misses if it runs
            // outside them, and otherwise they set no limit.
            if (std::abs(d[i]) < 1e-12f) {
                if (std::abs(o[i]) > s.halfExtents[i]) return false;
                continue;
            }
            // Distances at which the ray crosses the two faces. With half extent 1, origin -5 and
            // direction +1 they are 4 and 6.
            float ta = (-s.halfExtents[i] - o[i]) / d[i], tb = (s.halfExtents[i] - o[i]) / d[i];
            if (ta > tb) std::swap(ta, tb);
            // The ray is inside the box once it has entered all three slabs, so the last slab
            // entered decides the distance and the face that is hit.
            if (ta > t0) {
                t0 = ta;
                axis = i;
            }
            t1 = std::min(t1, tb);
            if (t0 > t1) return false;
        }
        // No slab was entered ahead of the origin, so there is no face to take a normal from.
        if (axis < 0) return false;
        Vec3 local(0);
        // The face hit looks back against the ray.
        local[axis] = d[axis] > 0 ? -1.0f : 1.0f;
        best = t0;
        n = s.rotation * local;
        hit = true;
    } else {
        // A sphere becomes a segment of length zero; its axis is then only a placeholder.
        const Vec3 a = s.kind == WorldShape::Kind::Capsule ? s.Axis() : Vec3(0, 1, 0);
        const float hs = s.kind == WorldShape::Kind::Capsule ? s.halfSegment : 0.0f;
        const Vec3 p = s.position - a * hs;
        const Vec3 q = s.position + a * hs;
        // The capsule is the union of its end spheres and its cylinder; from outside, the
        // first entry into the union is the first entry into any of them.
        for (const Vec3& c : {p, q}) {
            float t = 0;
            if (RaySphere(origin, direction, c, s.radius, t) && t <= best) {
                best = t;
                n = (origin + direction * t - c) / s.radius;
                hit = true;
            }
            // Both ends coincide, so the second sphere would repeat the first.
            if (hs <= 0) break;
        }
        if (hs > 0) {
            const Vec3 w = origin - p;
            // Removing the part along the axis turns the cylinder into a circle, and the entry
            // into a quadratic in the distance along the ray.
            const Vec3 dp = direction - a * Dot(direction, a);
            const Vec3 wp = w - a * Dot(w, a);
            const float A = Dot(dp, dp), B = 2 * Dot(dp, wp), C = Dot(wp, wp) - s.radius * s.radius;
            const float disc = B * B - 4 * A * C;
            // A ray along the axis has A near zero. It can enter only through a cap, which the
            // sphere tests above cover.
            if (A > 1e-12f && disc >= 0) {
                const float t = (-B - std::sqrt(disc)) / (2 * A);
                const float along = Dot(w + direction * t, a);
                // The quadratic describes an endless cylinder; entries beyond the segment's ends
                // belong to the caps.
                if (t >= 0 && t <= best && along >= 0 && along <= 2 * hs) {
                    best = t;
                    n = Normalized(wp + dp * t);
                    hit = true;
                }
            }
        }
    }
    if (!hit || best > maxDistance) return false;
    distance = best;
    normal = Normalized(n);
    return true;
}

void Collider::AppendTriangles(std::vector<Vec3>& vertices, std::vector<int>& triangles) const {
    const WorldShape s = GetWorldShape();
    // Indices are relative to what the caller already has in `vertices`, so several colliders can
    // be appended to the same lists.
    const int base = static_cast<int>(vertices.size());
    std::vector<Vec3> local;
    std::vector<int> tris;
    if (s.kind == WorldShape::Kind::Box) {
        const Vec3 h = s.halfExtents;
        // The bits of i choose the sign on each axis: corner 5 (binary 101) is +x, -y, +z.
        for (int i = 0; i < 8; ++i)
            local.push_back({(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z});
        // Two triangles per face, as corner index quads.
        const int faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1},
                                 {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
        for (const auto& f : faces) tris.insert(tris.end(), {f[0], f[1], f[2], f[0], f[2], f[3]});
    } else {
        // A low-poly sphere, split at the equator and stretched into a capsule.
        constexpr int kSegments = 10;
        constexpr int kHalfRings = 3;
        const float hs = s.kind == WorldShape::Kind::Capsule ? s.halfSegment : 0.0f;
        int rings = 0;
        // Each half has its own ring at the equator, moved down or up by hs, so the band between
        // the two forms the straight part. That makes 8 rings of 10 vertices.
        for (int half = 0; half < 2; ++half) {
            for (int k = 0; k <= kHalfRings; ++k) {
                const float lat =
                    (half == 0 ? -90.0f + 90.0f * k / kHalfRings : 90.0f * k / kHalfRings) * kDeg2Rad;
                const float y = s.radius * std::sin(lat) + (half == 0 ? -hs : hs);
                const float r = s.radius * std::cos(lat);
                for (int j = 0; j < kSegments; ++j) {
                    const float lon = 2.0f * kPi * static_cast<float>(j) / kSegments;
                    local.push_back(OntoAxis({r * std::cos(lon), y, r * std::sin(lon)}, s.axis));
                }
                ++rings;
            }
        }
        for (int ring = 0; ring + 1 < rings; ++ring) {
            for (int j = 0; j < kSegments; ++j) {
                // The modulo closes the ring: after vertex 9 comes vertex 0.
                const int a = ring * kSegments + j, b = ring * kSegments + (j + 1) % kSegments;
                const int c = a + kSegments, d = b + kSegments;
                tris.insert(tris.end(), {a, b, d, a, d, c});
            }
        }
    }
    for (const Vec3& v : local) vertices.push_back(s.position + s.rotation * v);
    for (std::size_t t = 0; t + 2 < tris.size(); t += 3) {
        int i0 = tris[t], i1 = tris[t + 1], i2 = tris[t + 2];
        // Outward winding (counter-clockwise seen from outside), whatever order the tables used.
        const Vec3 n = Cross(local[static_cast<std::size_t>(i1)] - local[static_cast<std::size_t>(i0)],
                             local[static_cast<std::size_t>(i2)] - local[static_cast<std::size_t>(i0)]);
        const Vec3 centroid = (local[static_cast<std::size_t>(i0)] + local[static_cast<std::size_t>(i1)] +
                               local[static_cast<std::size_t>(i2)]) /
                              3.0f;
        // These shapes are convex and centred on their local origin, so an outward normal points
        // the same way as the triangle's centroid.
        if (Dot(n, centroid) < 0) std::swap(i1, i2);
        triangles.insert(triangles.end(), {base + i0, base + i1, base + i2});
    }
}

bool WorldShape::VerticalSpan(float x, float z, float& yMin, float& yMax) const {
    const WorldShape& s = *this;
    if (s.kind == WorldShape::Kind::Box) {
        // Slab test of the line in the box's own frame.
        const Quat inv = glm::inverse(s.rotation);
        // The line starts at the height of the shape's centre, so t0 and t1 are offsets from
        // position.y.
        const Vec3 o = inv * (Vec3(x, s.position.y, z) - s.position);
        const Vec3 d = inv * Vec3(0, 1, 0);
        float t0 = -1e30f, t1 = 1e30f;
        for (int i = 0; i < 3; ++i) {
            if (std::abs(d[i]) < 1e-7f) {
                if (std::abs(o[i]) > s.halfExtents[i]) return false;
                continue;
            }
            float ta = (-s.halfExtents[i] - o[i]) / d[i], tb = (s.halfExtents[i] - o[i]) / d[i];
            if (ta > tb) std::swap(ta, tb);
            t0 = std::max(t0, ta);
            t1 = std::min(t1, tb);
            if (t0 > t1) return false;
        }
        yMin = s.position.y + t0;
        yMax = s.position.y + t1;
        return true;
    }
    // Spheres swept along the capsule's segment; the union of their spans is the capsule's.
    const Vec3 axis = s.kind == WorldShape::Kind::Capsule ? s.Axis() * s.halfSegment : Vec3(0);
    const int samples = s.kind == WorldShape::Kind::Capsule ? 9 : 1;
    bool any = false;
    for (int i = 0; i < samples; ++i) {
        // Nine spheres at -1, -0.75 and so on up to 1 along the half segment, which makes the
        // capsule's span an approximation between them.
        const float t = samples == 1 ? 0.0f : -1.0f + 2.0f * static_cast<float>(i) / (samples - 1);
        const Vec3 c = s.position + axis * t;
        const float dx = x - c.x, dz = z - c.z;
        // Half the height of the sphere over (x, z): radius 1 at a sideways distance of 0.6 gives
        // h = 0.8. A negative square means the line misses this sphere.
        const float h2 = s.radius * s.radius - dx * dx - dz * dz;
        if (h2 < 0) continue;
        const float h = std::sqrt(h2);
        yMin = any ? std::min(yMin, c.y - h) : c.y - h;
        yMax = any ? std::max(yMax, c.y + h) : c.y + h;
        any = true;
    }
    // When no sphere was met, yMin and yMax are left as the caller passed them.
    return any;
}

Rigidbody* Collider::AttachedRigidbody() const {
    if (!record_) return nullptr;
    // A placed collider knows its body; null here means it is static.
    if (!record_->pending) return record_->body ? record_->body->rigidbody : nullptr;
    // Not placed yet: the body it is about to join.
    for (const Transform* t = &GetTransform(); t; t = t->Parent())
        for (auto& c : t->GetGameObject().Components())
            if (auto* rb = dynamic_cast<Rigidbody*>(c.get()); rb && rb->InWorld()) return rb;
    return nullptr;
}

void Collider::OnEnable() {
    if (Ctx().physics) Ctx().physics->AddCollider(*this);
}

// False keeps the ended trigger pairs for delivery after the next step; OnDestroy passes true,
// because the collider will be gone by then.
void Collider::OnDisable() {
    if (Ctx().physics) Ctx().physics->RemoveCollider(*this, false);
}

void Collider::OnDestroy() {
    if (Ctx().physics) Ctx().physics->RemoveCollider(*this, true);
}

}  // namespace engine
