/*
 * Builds triangle lists by appending vertices to a float vector through Push, the one place that
 * fixes the vertex layout. Box and plane go through Quad, while the round solids step an angle
 * around the y axis and emit each slice's triangles directly. The mesh functions each return a new
 * vector; AppendFan adds to the caller's, already in world coordinates.
 */
#include "app/desktop/ShapeMeshes.h"

#include <cmath>

namespace cellbreak::desktop {

namespace {

using engine::Vec3;

void Push(std::vector<float>& out, const Vec3& p, const Vec3& n) {
    out.insert(out.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
}

// Splits the face along the diagonal from a to c. The corners must go round the face in order, and
// both triangles keep that winding.
void Quad(std::vector<float>& out, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d,
          const Vec3& n) {
    Push(out, a, n), Push(out, b, n), Push(out, c, n);
    Push(out, a, n), Push(out, c, n), Push(out, d, n);
}

// With radius 1 the result also serves as an outward direction, which the cylinder and cone use
// for their side normals.
Vec3 Ring(float angle, float radius, float y) {
    return {radius * std::cos(angle), y, radius * std::sin(angle)};
}

}  // namespace

std::vector<float> BoxMesh() {
    std::vector<float> out;
    const float h = 0.5f;
    // Counter-clockwise seen from outside.
    Quad(out, {h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}, {1, 0, 0});
    Quad(out, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-h, -h, -h}, {-1, 0, 0});
    Quad(out, {-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}, {0, 1, 0});
    Quad(out, {-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {0, -1, 0});
    Quad(out, {h, -h, h}, {h, h, h}, {-h, h, h}, {-h, -h, h}, {0, 0, 1});
    Quad(out, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}, {0, 0, -1});
    return out;
}

std::vector<float> SphereMesh(int slices, int stacks) {
    std::vector<float> out;
    // j runs from the north pole (0) to the south pole (stacks), i around the axis. The point lies
    // on a sphere of radius 1, so it is its own normal, and half of it is the position.
    auto at = [&](int i, int j) {
        const float theta = engine::kPi * static_cast<float>(j) / static_cast<float>(stacks);
        const float phi = 2 * engine::kPi * static_cast<float>(i) / static_cast<float>(slices);
        return Vec3{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
    };
    // The rows at the poles are triangles: their other halves would have no area.
    for (int j = 0; j < stacks; ++j)
        for (int i = 0; i < slices; ++i) {
            const Vec3 a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
            // In row 0, a and b are both the north pole; in the last row, c and d are both the
            // south pole. With 16 slices and 10 stacks that leaves 16 * (1 + 8 * 2 + 1) = 288
            // triangles.
            if (j > 0) Push(out, a * 0.5f, a), Push(out, b * 0.5f, b), Push(out, c * 0.5f, c);
            if (j < stacks - 1) Push(out, a * 0.5f, a), Push(out, c * 0.5f, c), Push(out, d * 0.5f, d);
        }
    return out;
}

std::vector<float> CylinderMesh(int slices) {
    std::vector<float> out;
    for (int i = 0; i < slices; ++i) {
        const float a0 = 2 * engine::kPi * static_cast<float>(i) / static_cast<float>(slices);
        const float a1 = 2 * engine::kPi * static_cast<float>(i + 1) / static_cast<float>(slices);
        // Normals belong to the slice's edges, not its face, so neighbouring slices share them and
        // the side shades as round. The caps below repeat the rim points with vertical normals to
        // keep the edge sharp.
        const Vec3 n0 = Ring(a0, 1, 0), n1 = Ring(a1, 1, 0);
        Push(out, Ring(a0, 0.5f, -0.5f), n0), Push(out, Ring(a1, 0.5f, 0.5f), n1),
            Push(out, Ring(a1, 0.5f, -0.5f), n1);
        Push(out, Ring(a0, 0.5f, -0.5f), n0), Push(out, Ring(a0, 0.5f, 0.5f), n0),
            Push(out, Ring(a1, 0.5f, 0.5f), n1);
        Push(out, {0, 0.5f, 0}, {0, 1, 0}), Push(out, Ring(a1, 0.5f, 0.5f), {0, 1, 0}),
            Push(out, Ring(a0, 0.5f, 0.5f), {0, 1, 0});
        Push(out, {0, -0.5f, 0}, {0, -1, 0}), Push(out, Ring(a0, 0.5f, -0.5f), {0, -1, 0}),
            Push(out, Ring(a1, 0.5f, -0.5f), {0, -1, 0});
    }
    return out;
}

std::vector<float> ConeMesh(int slices) {
    std::vector<float> out;
    const float slope = 0.5f;  // radius over height
    for (int i = 0; i < slices; ++i) {
        const float a0 = 2 * engine::kPi * static_cast<float>(i) / static_cast<float>(slices);
        const float a1 = 2 * engine::kPi * static_cast<float>(i + 1) / static_cast<float>(slices);
        // The side drops 1 while going out 0.5, so its normal rises 0.5 for each 1 outwards: at
        // angle 0, (1, 0.5, 0) normalized, about (0.89, 0.45, 0).
        const Vec3 n0 = engine::Normalized(Ring(a0, 1, slope)), n1 = engine::Normalized(Ring(a1, 1, slope));
        // The tip has no single normal, so each slice gives it the average of its two edges.
        const Vec3 nm = engine::Normalized(n0 + n1);
        Push(out, Ring(a0, 0.5f, -0.5f), n0), Push(out, {0, 0.5f, 0}, nm),
            Push(out, Ring(a1, 0.5f, -0.5f), n1);
        Push(out, {0, -0.5f, 0}, {0, -1, 0}), Push(out, Ring(a0, 0.5f, -0.5f), {0, -1, 0}),
            Push(out, Ring(a1, 0.5f, -0.5f), {0, -1, 0});
    }
    return out;
}

std::vector<float> PlaneMesh() {
    std::vector<float> out;
    Quad(out, {-0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}, {0, 1, 0});
    return out;
}

void AppendFan(std::vector<float>& out, const engine::Vec3& apex, const engine::Vec3& forward,
               float angleDegrees, float range, int segments) {
    const Vec3 flat = engine::Normalized({forward.x, 0, forward.z});
    // A forward pointing straight up or down has no heading left once flattened. The negated
    // comparison also turns away a NaN range, and the segment check keeps edge from dividing by
    // zero.
    if (engine::SqrMagnitude(flat) == 0 || !(range > 0) || segments < 1) return;
    const float half = 0.5f * angleDegrees * engine::kDeg2Rad;
    const float heading = std::atan2(flat.x, flat.z);  // from +z towards +x
    auto edge = [&](int k) {
        // Runs from half the angle on one side of the heading to half on the other: 90 degrees in
        // 16 segments along +z goes from -45 to 45 in steps of 5.625.
        const float a = heading - half + 2 * half * static_cast<float>(k) / static_cast<float>(segments);
        return apex + Vec3{std::sin(a), 0, std::cos(a)} * range;
    };
    const Vec3 up{0, 1, 0};
    for (int k = 0; k < segments; ++k)
        Push(out, apex, up), Push(out, edge(k + 1), up), Push(out, edge(k), up);
}

}  // namespace cellbreak::desktop
