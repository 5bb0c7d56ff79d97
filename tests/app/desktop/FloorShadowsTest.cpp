/*
 * Builds small scenes of solids and checks the shadow triangles that AppendFloorShadows produces
 * for a light direction. The result is a flat list of floats, three corners to a triangle, which
 * Summarize boils down to an area, extents and a check that the corners lie on the floor. The
 * floor's top is at y = 0 and kSun falls at 45 degrees, so a shadow is as long as its caster is
 * high and the expected numbers can be worked out by hand.
 */
#include "app/desktop/FloorShadows.h"

#include <gtest/gtest.h>

#include <cmath>

namespace cellbreak::desktop {
namespace {

using engine::Vec3;

// Scales the mesh first and moves it second, so size is the full extent in metres and at is the
// centre.
DrawPart Solid(Mesh mesh, Surface surface, const Vec3& at, const Vec3& size) {
    DrawPart p;
    p.mesh = mesh;
    p.surface = surface;
    p.model = glm::scale(glm::translate(glm::mat4(1), at), size);
    p.color = {0.4f, 0.4f, 0.45f, 1};
    return p;
}

// A 20 x 20 m floor with its top at y = 0.
DrawPart Floor() { return Solid(Mesh::Box, Surface::Tiles, {0, -0.5f, 0}, {20, 1, 20}); }

// A wall 0.4 m thick, 3 m high and 4 m long (along z), standing on the floor at x.
DrawPart Wall(float x) { return Solid(Mesh::Box, Surface::Brick, {x, 1.5f, 0}, {0.4f, 3, 4}); }

// The extents start inside out, so the first corner sets them all.
struct Summary {
    float area = 0, minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
    bool level = true;  // every corner on the floor's top
    int triangles = 0;
};

Summary Summarize(const std::vector<float>& v) {
    Summary s;
    // A length that is not a whole number of triangles would shift every later corner.
    EXPECT_EQ(v.size() % (3 * kFloorShadowFloats), 0u);
    for (std::size_t i = 0; i + 3 * kFloorShadowFloats <= v.size(); i += 3 * kFloorShadowFloats) {
        const float* a = &v[i];
        const float* b = a + kFloorShadowFloats;
        const float* c = b + kFloorShadowFloats;
        // Half the cross product in the x-z plane. The absolute value makes the winding
        // irrelevant, and overlapping triangles count twice, so a matching area also shows that no
        // part of the shadow is laid down double.
        s.area += 0.5f * std::abs((b[0] - a[0]) * (c[2] - a[2]) - (b[2] - a[2]) * (c[0] - a[0]));
        ++s.triangles;
        for (const float* p : {a, b, c}) {
            s.minX = std::min(s.minX, p[0]), s.maxX = std::max(s.maxX, p[0]);
            s.minZ = std::min(s.minZ, p[2]), s.maxZ = std::max(s.maxZ, p[2]);
            s.level = s.level && std::abs(p[1]) < 1e-5f && p[4] == 1;
        }
    }
    return s;
}

// The light travels down and along +x at 45 degrees: a 3 m wall throws 3 m of shadow.
const Vec3 kSun = glm::normalize(Vec3{1, -1, 0});

TEST(FloorShadows, AWallThrowsItsFootprintSweptAlongTheLightAwayFromIt) {
    std::vector<float> out;
    AppendFloorShadows({Floor(), Wall(0)}, kSun, out);
    const Summary s = Summarize(out);
    EXPECT_TRUE(s.level);
    // The footprint is 0.4 x 4 m and is swept 3 m along x, giving 3.4 x 4 = 13.6 square metres
    // from x = -0.2 to 0.2 + 3 = 3.2.
    EXPECT_NEAR(s.area, 4 * (0.4f + 3), 1e-3f);
    EXPECT_NEAR(s.minX, -0.2f, 1e-4f);
    EXPECT_NEAR(s.maxX, 3.2f, 1e-4f);
    EXPECT_NEAR(s.minZ, -2, 1e-4f);
    EXPECT_NEAR(s.maxZ, 2, 1e-4f);
    EXPECT_FLOAT_EQ(out[6], 0.4f) << "in the floor's colour";

    // The function appends, so the list must be emptied before each new scene.
    out.clear();
    AppendFloorShadows({Floor(), Wall(0)}, Vec3{-kSun.x, kSun.y, kSun.z}, out);
    EXPECT_NEAR(Summarize(out).minX, -3.2f, 1e-4f) << "the other way with the light from the other side";
}

TEST(FloorShadows, AShadowEndsAtTheFloorsEdge) {
    std::vector<float> out;
    AppendFloorShadows({Floor(), Wall(9)}, kSun, out);
    const Summary s = Summarize(out);
    EXPECT_NEAR(s.maxX, 10, 1e-4f);
    // The wall starts at 8.8 and its shadow would run to 12.2, but the floor ends at 10. That
    // leaves 1.2 x 4 = 4.8 square metres.
    EXPECT_NEAR(s.area, 4 * (10 - 8.8f), 1e-3f);

    // Beyond the floor altogether: nothing.
    out.clear();
    AppendFloorShadows({Floor(), Wall(14)}, kSun, out);
    EXPECT_TRUE(out.empty());
}

TEST(FloorShadows, OnlyStillSolidsAboveTheFloorCastAndOnlyUprightFloorsReceive) {
    // Each row has one reason to give no shadow. In the second, the floor's top is at 1 and the
    // box ends at 0.8. In the horizon row the light drops only 1 cm a metre, which would stretch a
    // 3 m wall's shadow to 300 m.
    const struct {
        const char* name;
        std::vector<DrawPart> solids;
        Vec3 light;
    } nothing[] = {
        {"no floor", {Wall(0)}, kSun},
        {"a caster under a raised floor's top",
         {Solid(Mesh::Box, Surface::Tiles, {0, 0.5f, 0}, {20, 1, 20}),
          Solid(Mesh::Box, Surface::Concrete, {0, 0.4f, 0}, {1, 0.8f, 1})},
         kSun},
        {"a figure's part",
         {Floor(),
          [] {
              // Starts from the wall that does cast in the first test, so the changed field alone
              // accounts for the empty result.
              DrawPart p = Wall(0);
              p.moves = true;
              return p;
          }()},
         kSun},
        {"a glowing part",
         {Floor(),
          [] {
              DrawPart p = Wall(0);
              p.surface = Surface::Glow;
              return p;
          }()},
         kSun},
        {"the sun at the horizon", {Floor(), Wall(0)}, glm::normalize(Vec3{1, -0.01f, 0})},
        {"a tilted floor",
         {[] {
              DrawPart f = Floor();
              f.model = glm::rotate(f.model, 0.3f, Vec3{1, 0, 0});
              return f;
          }(),
          Wall(0)},
         kSun},
    };
    for (const auto& c : nothing) {
        std::vector<float> out;
        AppendFloorShadows(c.solids, c.light, out);
        EXPECT_TRUE(out.empty()) << c.name;
    }

    // A post (a cylinder) and a ball throw rounded shadows of about their size.
    std::vector<float> out;
    AppendFloorShadows({Floor(), Solid(Mesh::Cylinder, Surface::Metal, {0, 1, 0}, {0.5f, 2, 0.5f})}, kSun,
                       out);
    Summary s = Summarize(out);
    // The post is 2 m high and 0.5 m thick, so its shadow is 2.5 m long and 0.5 m wide.
    EXPECT_NEAR(s.maxX - s.minX, 0.5f + 2, 0.02f);
    EXPECT_NEAR(s.maxZ - s.minZ, 0.5f, 0.02f);
    out.clear();
    AppendFloorShadows({Floor(), Solid(Mesh::Sphere, Surface::Plain, {0, 2, 0}, Vec3{1})}, kSun, out);
    s = Summarize(out);
    // The ball's centre is 2 m up, so its shadow is centred at x = 2. Its radius of 0.5 stretches
    // to about 0.71 along the light, which puts the near edge at about 1.29.
    EXPECT_GT(s.minX, 1) << "a ball above the floor throws its shadow away from its foot";
    EXPECT_NEAR(s.maxZ - s.minZ, 1, 0.05f);
}

}  // namespace
}  // namespace cellbreak::desktop
