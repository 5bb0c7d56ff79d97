/*
 * Flattens the outlines of still solids along the light onto each level tiled floor and writes the
 * result as triangles. Each outline is projected into the floor's own square, wrapped in a convex
 * hull, clipped to the square's four edges and cut into a fan. Vertices are ten floats: position,
 * upward normal and the floor's own colour, not darkened here. Shadows of different casters are
 * not merged, so their triangles may overlap.
 */
#include "app/desktop/FloorShadows.h"

#include <algorithm>
#include <cmath>

namespace cellbreak::desktop {

namespace {

using engine::Vec3;

struct Point {
    float x, z;
};

// Positive when o, a, b turn counter-clockwise in (x, z), zero when they lie on one line: (0,0),
// (1,0), (0,1) gives 1.
float Cross(const Point& o, const Point& a, const Point& b) {
    return (a.x - o.x) * (b.z - o.z) - (a.z - o.z) * (b.x - o.x);
}

// The convex hull of the points, counter-clockwise in (x, z) (monotone chain).
std::vector<Point> Hull(std::vector<Point> points) {
    std::sort(points.begin(), points.end(),
              [](const Point& a, const Point& b) { return a.x < b.x || (a.x == b.x && a.z < b.z); });
    // Fewer than three points enclose no area. Points that all lie on one line pass this test but
    // leave a hull of two, so callers must still check the size.
    if (points.size() < 3) return {};
    std::vector<Point> hull(points.size() * 2);
    std::size_t k = 0;
    for (const Point& p : points) {
        while (k >= 2 && Cross(hull[k - 2], hull[k - 1], p) <= 0) --k;
        hull[k++] = p;
    }
    // The backward pass skips the last point, already in the hull, and `lower` keeps it from
    // popping the chain built by the forward pass.
    for (std::size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && Cross(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
        hull[k++] = points[i];
    }
    // The backward pass ends by adding the first point again, so the last entry is dropped.
    hull.resize(k - 1);
    return hull;
}

// Keeps the part of a convex polygon where `side` (a coordinate, signed) is at most `limit`.
std::vector<Point> ClipTo(const std::vector<Point>& polygon, float sign, bool alongX, float limit) {
    std::vector<Point> out;
    // Zero or less is inside. A sign of -1 with limit 0.5 keeps coordinates from -0.5 upwards.
    const auto value = [&](const Point& p) { return sign * (alongX ? p.x : p.z) - limit; };
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Point& a = polygon[i];
        const Point& b = polygon[(i + 1) % polygon.size()];
        const float va = value(a), vb = value(b);
        if (va <= 0) out.push_back(a);
        // Only a strict change of side adds a crossing, so a corner exactly on the line is not
        // doubled and the divisor cannot be zero. With va = -0.2 and vb = 0.6, t is 0.25.
        if ((va < 0 && vb > 0) || (va > 0 && vb < 0)) {
            const float t = va / (va - vb);
            out.push_back({a.x + (b.x - a.x) * t, a.z + (b.z - a.z) * t});
        }
    }
    return out;
}

// Points on the outline of a unit solid, in its own space.
std::vector<Vec3> Outline(Mesh mesh) {
    std::vector<Vec3> points;
    const auto ring = [&points](float y, float radius, int count) {
        for (int i = 0; i < count; ++i) {
            const float a = 2 * engine::kPi * static_cast<float>(i) / static_cast<float>(count);
            points.push_back({radius * std::cos(a), y, radius * std::sin(a)});
        }
    };
    switch (mesh) {
        case Mesh::Cylinder:
            ring(-0.5f, 0.5f, 8);
            ring(0.5f, 0.5f, 8);
            break;
        case Mesh::Cone:
            ring(-0.5f, 0.5f, 8);
            points.push_back({0, 0.5f, 0});
            break;
        case Mesh::Sphere:
            ring(0, 0.5f, 8);
            // At height 0.35 a sphere of radius 0.5 has a ring of radius 0.357, the root of 0.25 -
            // 0.1225.
            ring(-0.35f, 0.357f, 8);
            ring(0.35f, 0.357f, 8);
            points.push_back({0, -0.5f, 0});
            points.push_back({0, 0.5f, 0});
            break;
        case Mesh::Plane:
            for (float x : {-0.5f, 0.5f})
                for (float z : {-0.5f, 0.5f}) points.push_back({x, 0, z});
            break;
        case Mesh::Box:
            for (float x : {-0.5f, 0.5f})
                for (float y : {-0.5f, 0.5f})
                    for (float z : {-0.5f, 0.5f}) points.push_back({x, y, z});
            break;
    }
    return points;
}

// Whether a floor's top faces straight up (its own x and z lie level).
bool Upright(const glm::mat4& m) {
    // The tolerance is relative to each axis's length, so large floors are judged like small ones.
    // Requiring non-zero lengths also protects the divisions by their squares later.
    const float across = glm::length(Vec3(m[0])), along = glm::length(Vec3(m[2]));
    return across > 0 && along > 0 && std::abs(m[0].y) <= 1e-3f * across &&
           std::abs(m[2].y) <= 1e-3f * along && m[1].y > 0;
}

}  // namespace

void AppendFloorShadows(const std::vector<DrawPart>& solids, const Vec3& light, std::vector<float>& out) {
    // The light vector points down, away from the sun. This test also keeps the later division by
    // light.y away from zero.
    if (light.y > -0.05f) return;  // the sun at the horizon throws no shadow worth the name
    // Each caster's outline in the world, once.
    struct Caster {
        std::vector<Vec3> points;
        float top;
    };
    std::vector<Caster> casters;
    for (const DrawPart& p : solids) {
        if (p.moves || p.surface == Surface::Tiles || p.surface == Surface::Glow) continue;
        Caster c{Outline(p.mesh), -1e9f};
        for (Vec3& q : c.points) {
            q = Vec3(p.model * glm::vec4(q, 1));
            c.top = std::max(c.top, q.y);
        }
        casters.push_back(std::move(c));
    }
    for (const DrawPart& floor : solids) {
        if (floor.moves || floor.surface != Surface::Tiles) continue;
        if (floor.mesh != Mesh::Box && floor.mesh != Mesh::Plane) continue;
        const glm::mat4& m = floor.model;
        if (!Upright(m)) continue;
        const Vec3 centre{m[3]}, across{m[0]}, along{m[2]};
        const float acrossSq = glm::dot(across, across), alongSq = glm::dot(along, along);
        const float top = (m * glm::vec4(0, floor.mesh == Mesh::Box ? 0.5f : 0, 0, 1)).y;
        for (const Caster& c : casters) {
            // A caster that does not rise above this floor cannot shade it; this also covers
            // solids beneath it.
            if (c.top <= top + 1e-3f) continue;
            // The outline pushed along the light onto the floor's plane, in the floor's own
            // (x, z), where the floor is the square from -0.5 to 0.5.
            std::vector<Point> shadow;
            shadow.reserve(c.points.size());
            for (Vec3 q : c.points) {
                // Points below the floor are lifted straight up to it, since projecting them would
                // move them backwards, towards the light.
                q.y = std::max(q.y, top);
                // A point 2 above the floor under light (1, -1, 0) moves by 2 * light and lands 2
                // further along x. The light's length cancels out.
                const Vec3 onFloor = q + light * ((top - q.y) / light.y) - centre;
                // Dividing by the squared length turns metres into floor units: 1 m along a 4 m
                // side gives 4 / 16 = 0.25.
                shadow.push_back({glm::dot(onFloor, across) / acrossSq, glm::dot(onFloor, along) / alongSq});
            }
            shadow = Hull(std::move(shadow));
            for (const bool alongX : {true, false})
                for (const float sign : {1.0f, -1.0f})
                    if (shadow.size() >= 3) shadow = ClipTo(shadow, sign, alongX, 0.5f);
            // A convex polygon of n corners yields n - 2 triangles sharing corner 0, and none if
            // clipping left fewer than three.
            for (std::size_t i = 1; i + 1 < shadow.size(); ++i)
                for (const Point& p : {shadow[0], shadow[i], shadow[i + 1]}) {
                    const Vec3 w = centre + across * p.x + along * p.z;
                    out.insert(out.end(), {w.x, top, w.z, 0, 1, 0, floor.color.r, floor.color.g,
                                           floor.color.b, floor.color.a});
                }
        }
    }
}

}  // namespace cellbreak::desktop
