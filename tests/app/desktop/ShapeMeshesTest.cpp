/*
 * Checks generated triangle meshes held as flat float arrays, with six floats per vertex: a
 * position, then its normal. The solids are tested together for size, normal length and triangle
 * area. The view fan is tested for its reach and spread on the ground, and for inputs that must
 * add nothing to the array.
 */
#include "app/desktop/ShapeMeshes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace cellbreak::desktop {
namespace {

TEST(ShapeMeshes, UnitSolidsFitTheUnitBoxWithUnitNormals) {
    const struct {
        const char* name;
        std::vector<float> mesh;
    } cases[] = {{"box", BoxMesh()},
                 {"sphere", SphereMesh()},
                 {"cylinder", CylinderMesh()},
                 {"cone", ConeMesh()},
                 {"plane", PlaneMesh()}};
    for (const auto& c : cases) {
        ASSERT_FALSE(c.mesh.empty()) << c.name;
        // Three vertices of six floats make 18 per triangle.
        ASSERT_EQ(c.mesh.size() % 18, 0u) << c.name << ": whole triangles";
        // The extremes are pooled over x, y and z, so a flat mesh passes although one of its axes
        // has no extent.
        float lo = 0, hi = 0;
        for (std::size_t i = 0; i < c.mesh.size(); i += 6) {
            for (int k = 0; k < 3; ++k) lo = std::min(lo, c.mesh[i + k]), hi = std::max(hi, c.mesh[i + k]);
            const float n = std::hypot(c.mesh[i + 3], c.mesh[i + 4], c.mesh[i + 5]);
            EXPECT_NEAR(n, 1, 1e-4) << c.name;
        }
        EXPECT_NEAR(lo, -0.5f, 1e-4) << c.name;
        EXPECT_NEAR(hi, 0.5f, 1e-4) << c.name;
        // No triangle without area: the vertex stage and the rasterizer's setup pay for each.
        for (std::size_t i = 0; i + 18 <= c.mesh.size(); i += 18) {
            const glm::vec3 a{c.mesh[i], c.mesh[i + 1], c.mesh[i + 2]},
                b{c.mesh[i + 6], c.mesh[i + 7], c.mesh[i + 8]},
                d{c.mesh[i + 12], c.mesh[i + 13], c.mesh[i + 14]};
            // The cross product's length is twice the triangle's area.
            EXPECT_GT(glm::length(glm::cross(b - a, d - a)), 1e-6f) << c.name << " triangle " << i / 18;
        }
    }
}

TEST(ShapeMeshes, AViewFanSpansItsAngleAndRangeOnTheGround) {
    std::vector<float> fan;
    AppendFan(fan, {1, 0.1f, 2}, {0, 0.5f, 1}, 90, 4, 8);  // the tilt is ignored
    // Eight segments give eight triangles, so 8 * 3 * 6 = 144 floats.
    ASSERT_EQ(fan.size(), 8u * 3 * 6);
    float maxDistance = 0, minX = 1e9f, maxX = -1e9f;
    for (std::size_t i = 0; i < fan.size(); i += 6) {
        EXPECT_FLOAT_EQ(fan[i + 1], 0.1f);
        maxDistance = std::max(maxDistance, std::hypot(fan[i] - 1, fan[i + 2] - 2));
        minX = std::min(minX, fan[i]), maxX = std::max(maxX, fan[i]);
        EXPECT_GE(fan[i + 2], 2 - 1e-4f);  // all ahead of the apex, along +z
    }
    EXPECT_NEAR(maxDistance, 4, 1e-4);
    // 4 * sin(45 degrees) is about 2.83.
    EXPECT_NEAR(maxX - 1, 4 * std::sin(engine::kPi / 4), 1e-3);  // 45 degrees to each side
    EXPECT_NEAR(1 - minX, 4 * std::sin(engine::kPi / 4), 1e-3);
    const std::size_t before = fan.size();
    AppendFan(fan, {0, 0, 0}, {0, 1, 0}, 90, 4);  // looking straight up: no fan on the ground
    // A range of 0 adds nothing either.
    AppendFan(fan, {0, 0, 0}, {0, 0, 1}, 90, 0);
    EXPECT_EQ(fan.size(), before);
}

}  // namespace
}  // namespace cellbreak::desktop
