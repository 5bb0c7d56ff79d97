// A hostile level cannot make the navigation build take the machine's memory or time, nor
// feed Recast non-finite numbers: such geometry is refused or left out, with a warning.

#include "engine/core/Log.h"
#include "engine/nav/Navigation.h"
#include "tests/engine/physics/PhysicsScene.h"

#include <chrono>
#include <limits>

using namespace physics_test;

namespace {

// Gives the navigation build geometry that is too large, too far away or not finite, and checks
// that it is refused or skipped promptly with a logged reason. BuildSquare hands raw triangles
// straight to the builder, while the other tests place static colliders and let nav.Build()
// collect them. A log sink attached for the life of the fixture captures the warnings that the
// tests match against.
class NavigationLimitsTest : public ::testing::Test, protected PhysicsScene {
protected:
    NavigationLimitsTest() { ctx.log->AddSink(&capture); }
    // capture is destroyed before the PhysicsScene base, so it has to leave the log first.
    ~NavigationLimitsTest() override { ctx.log->RemoveSink(&capture); }

    // A flat square of side `size` centred on `centre` as two triangles.
    bool BuildSquare(float size, Vec3 centre = {0, 0, 0}) {
        const float h = size / 2;
        const std::vector<Vec3> v = {centre + Vec3(-h, 0, -h), centre + Vec3(h, 0, -h),
                                     centre + Vec3(h, 0, h), centre + Vec3(-h, 0, h)};
        // This index order gives both triangles a normal pointing up, so the square counts as
        // floor. Swapping two indices would turn a triangle face down.
        return nav.BuildFromTriangles(v, {0, 2, 1, 0, 3, 2}, {true, true});
    }

    Navigation& nav = *ctx.navigation;
    CaptureSink capture;
};

TEST_F(NavigationLimitsTest, GeometryPastTheBoundsIsRefusedAtOnce) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        float size;
        Vec3 centre;
        const char* why;
    };
    const std::vector<Case> cases = {
        {"a floor of 5 km a side", 5000, {0, 0, 0}, "more than 1000000"},
        {"a floor at infinity", 10, {inf, 0, 0}, "not finite"},
        {"a floor at NaN", 10, {0, nan, 0}, "not finite"},
        {"a floor past the world bound", 10, {0, 0, 20000}, "past 10000 m"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, the single-line check below would also count the warnings of earlier
        // cases.
        capture.Clear();
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(BuildSquare(c.size, c.centre));
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 1.0);
        EXPECT_FALSE(nav.HasMesh());
        // An ASSERT, because the next line reads the first entry and must not run on an empty
        // list.
        ASSERT_EQ(capture.Lines().size(), 1u);
        EXPECT_NE(capture.Lines()[0].text.find(c.why), std::string::npos) << capture.Lines()[0].text;
    }
    // A real level's size still builds.
    EXPECT_TRUE(BuildSquare(60));
}

TEST_F(NavigationLimitsTest, ALevelColliderAtInfinityIsLeftOutAndTheRestBuilds) {
    Floor(20);
    StaticBox("Lost crate", {std::numeric_limits<float>::infinity(), 0.5f, 0}, {1, 1, 1});
    EXPECT_TRUE(nav.Build());
    EXPECT_TRUE(capture.Contains("Navigation: Lost crate left out of the navigation mesh"));
    NavMeshPath path;
    // Both ends lie well inside the 20 m floor, so a path shows that the remaining geometry really
    // was built.
    EXPECT_TRUE(nav.CalculatePath({-5, 0, -5}, {5, 0, 5}, path));
}

TEST_F(NavigationLimitsTest, AHugeLevelFloorIsRefusedWithoutBuilding) {
    // The box reaches 4500 m from the origin, inside the 10000 m position bound, so it is the span
    // that gets it refused.
    StaticBox("Floor", {0, -0.5f, 0}, {9000, 1, 9000});
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(nav.Build());
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 1.0);
    EXPECT_TRUE(capture.Contains("Navigation mesh not built: the level spans"));
}

}  // namespace
