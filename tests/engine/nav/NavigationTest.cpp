// Navigation mesh built from level colliders, and path queries over it.

#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/Navigation.h"
#include "tests/engine/anim/AllocationCounter.h"
#include "tests/engine/physics/PhysicsScene.h"

using namespace physics_test;

namespace {

struct Rect {
    float minX, maxX, minZ, maxZ;
};

// Whether the segment a-b (in the XZ plane) passes through the rectangle.
bool SegmentCrosses(const Vec3& a, const Vec3& b, const Rect& r) {
    // Slab test on the segment's parameter.
    float t0 = 0, t1 = 1;
    const float d[2] = {b.x - a.x, b.z - a.z};
    const float o[2] = {a.x, a.z};
    const float lo[2] = {r.minX, r.minZ}, hi[2] = {r.maxX, r.maxZ};
    for (int i = 0; i < 2; ++i) {
        if (std::abs(d[i]) < 1e-9f) {
            if (o[i] < lo[i] || o[i] > hi[i]) return false;
            continue;
        }
        float ta = (lo[i] - o[i]) / d[i], tb = (hi[i] - o[i]) / d[i];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1) return false;
    }
    return true;
}

class NavigationTest : public ::testing::Test, protected PhysicsScene {
protected:
    Navigation& nav = *ctx.navigation;

    // A 20 x 20 m floor with an L-shaped wall: one arm along X from x = -6 to 2 at z = 0,
    // the other along Z from z = 0 to 8 at x = 2. The wall is 0.4 m thick and 3 m high.
    std::vector<Rect> LevelWithLWall() {
        Floor(20);
        StaticBox("WallX", {-2, 1.5f, 0}, {8.4f, 3, 0.4f});
        StaticBox("WallZ", {2, 1.5f, 4}, {0.4f, 3, 8.4f});
        return {{-6.2f, 2.2f, -0.2f, 0.2f}, {1.8f, 2.2f, -0.2f, 8.2f}};
    }
};

}  // namespace

TEST_F(NavigationTest, PathAroundAnLShapedWallGoesRoundItsEnd) {
    const std::vector<Rect> walls = LevelWithLWall();
    ASSERT_TRUE(nav.Build());
    EXPECT_GT(nav.PolygonCount(), 0);

    // From inside the L's corner to the far side of both arms.
    const Vec3 from(-2, 0, 3), to(5, 0, -3);
    NavMeshPath path;
    ASSERT_TRUE(nav.CalculatePath(from, to, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    ASSERT_GE(path.CornerCount(), 3) << "no straight way through the wall";
    ExpectNear(path.corners.front(), from, 0.15f);
    ExpectNear(path.corners.back(), to, 0.15f);
    for (int i = 0; i + 1 < path.CornerCount(); ++i)
        for (const Rect& w : walls)
            EXPECT_FALSE(SegmentCrosses(path.corners[static_cast<std::size_t>(i)],
                                        path.corners[static_cast<std::size_t>(i) + 1], w))
                << "leg " << i << " cuts through the wall";
    // It rounds one of the two free ends: west of x = -6 or north of z = 8.
    bool roundsAnEnd = false;
    for (const Vec3& c : path.corners) roundsAnEnd |= c.x < -6.2f || c.z > 8.2f;
    EXPECT_TRUE(roundsAnEnd);
}

TEST_F(NavigationTest, PointsOffTheMeshFailWithNoCorners) {
    LevelWithLWall();
    StaticBox("Crate", {-6, 1, -6}, {3, 2, 3});
    struct Case {
        const char* name;
        Vec3 from, to;
    };
    const Case cases[] = {
        {"destination outside the level", {-2, 0, 3}, {40, 0, 40}},
        {"start outside the level", {-40, 0, 0}, {5, 0, -3}},
        {"destination high in the air", {-2, 0, 3}, {5, 2.5f, -3}},
        {"destination inside a crate", {-2, 0, 3}, {-6, 0, -6}},
        {"destination a step below the floor", {-2, 0, 3}, {5, -1.5f, -3}},
    };
    NavMeshPath path;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        path.corners.assign(3, Vec3(1));
        path.status = NavMeshPathStatus::PathComplete;
        EXPECT_FALSE(nav.CalculatePath(c.from, c.to, path));
        EXPECT_TRUE(path.corners.empty());
        EXPECT_EQ(path.status, NavMeshPathStatus::PathInvalid);
    }
    EXPECT_TRUE(nav.CalculatePath({-2, 0, 3}, {-2, 0, 5}, path)) << "the level itself still works";
    EXPECT_EQ(path.CornerCount(), 2) << "a straight leg: start and end";
    // Bodies whose origin is at their middle (a guard's capsule centre) find the floor.
    ASSERT_TRUE(nav.CalculatePath({-2, 1, 3}, {-2, 1.2f, 5}, path));
    EXPECT_NEAR(path.corners.front().y, 0.0f, 0.15f);
    EXPECT_NEAR(path.corners.back().y, 0.0f, 0.15f);
}

TEST_F(NavigationTest, MeshFollowsTheLevelAsStaticGeometryComesAndGoes) {
    Floor(20);
    NavMeshPath path;
    // No explicit build: the first query builds from the level.
    ASSERT_TRUE(nav.CalculatePath({0, 0, -5}, {0, 0, 5}, path));
    EXPECT_EQ(path.CornerCount(), 2);

    GameObject& wall = StaticBox("Wall", {0, 1.5f, 0}, {12, 3, 0.4f});
    ASSERT_TRUE(nav.CalculatePath({0, 0, -5}, {0, 0, 5}, path));
    EXPECT_GE(path.CornerCount(), 3) << "now it walks round the new wall";

    wall.SetActive(false);
    ASSERT_TRUE(nav.CalculatePath({0, 0, -5}, {0, 0, 5}, path));
    EXPECT_EQ(path.CornerCount(), 2);
}

TEST_F(NavigationTest, UnreachableDestinationGivesAPartialPathToTheNearestPoint) {
    Floor(20);
    // A closed room around (6, 6).
    StaticBox("North", {6, 1.5f, 8}, {4.4f, 3, 0.4f});
    StaticBox("South", {6, 1.5f, 4}, {4.4f, 3, 0.4f});
    StaticBox("East", {8, 1.5f, 6}, {0.4f, 3, 4.4f});
    StaticBox("West", {4, 1.5f, 6}, {0.4f, 3, 4.4f});
    NavMeshPath path;
    ASSERT_TRUE(nav.CalculatePath({-5, 0, -5}, {6, 0, 6}, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);
    const Vec3 end = path.corners.back();
    EXPECT_GT(Distance(end, {6, 0, 6}), 1.5f) << "it stops outside the room";
    EXPECT_LT(Distance(end, {6, 0, 6}), 3.5f);
}

TEST_F(NavigationTest, ObstacleMarkerAndBodiesAndTriggersShapeTheMesh) {
    Floor(20);
    // A wide block: its flat top would be walkable ground, unless marked as an obstacle.
    GameObject& block = StaticBox("Block", {5, 0.75f, 5}, {4, 1.5f, 4});
    GameObject& marked = StaticBox("Marked", {-5, 0.75f, 5}, {4, 1.5f, 4});
    Add<NavMeshObstacle>(marked);
    // Moving things and triggers never become ground or walls.
    GameObject& crate = Object("Crate", {0, 0.5f, -5});
    Box(crate, {3, 1, 3});
    Body(crate);
    StaticBox("Zone", {5, 1, -5}, {3, 2, 3}, 0, true);
    ASSERT_TRUE(nav.Build());

    NavMeshHit hit;
    EXPECT_TRUE(nav.SamplePosition({5, 1.5f, 5}, 0.3f, hit)) << "the unmarked top";
    EXPECT_NEAR(hit.position.y, 1.5f, 0.2f);
    EXPECT_FALSE(nav.SamplePosition({-5, 1.5f, 5}, 0.3f, hit)) << "the marked top";
    EXPECT_TRUE(nav.SamplePosition({0, 0, -5}, 0.3f, hit)) << "under the dynamic crate";
    EXPECT_TRUE(nav.SamplePosition({5, 0, -5}, 0.3f, hit)) << "inside the trigger";
    EXPECT_FALSE(nav.SamplePosition({5, 0, 3.3f}, 0.1f, hit)) << "against the block's side (agent radius)";
    (void)block;
}

TEST_F(NavigationTest, RepeatedPathQueriesAllocateNothing) {
    LevelWithLWall();
    ASSERT_TRUE(nav.Build());
    NavMeshPath path;
    ASSERT_TRUE(nav.CalculatePath({-2, 0, 3}, {5, 0, -3}, path));
    const auto before = engine_test::AllocationCount();
    for (int i = 0; i < 20; ++i) nav.CalculatePath({-2, 0, 3 + 0.1f * i}, {5, 0, -3}, path);
    EXPECT_EQ(engine_test::AllocationCount(), before);
}

TEST_F(NavigationTest, AWallThatSlidesAsideOpensThePathOnceItComesToRest) {
    Floor(20);
    // A wall across the whole floor, like a closed door in a wall.
    GameObject& door = StaticBox("Door", {0, 1.5f, 0}, {20, 3, 0.4f});
    NavMeshPath path;
    nav.CalculatePath({0, 0, -5}, {0, 0, 5}, path);
    EXPECT_NE(path.status, NavMeshPathStatus::PathComplete) << "closed: no way through";

    // The door slides up out of the way over several steps.
    for (int i = 1; i <= 10; ++i) {
        door.GetTransform().SetPosition({0, 1.5f + 0.5f * static_cast<float>(i), 0});
        engine.RunFrames(2);
    }
    engine.RunFrames(3);  // at rest
    ASSERT_TRUE(nav.CalculatePath({0, 0, -5}, {0, 0, 5}, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete) << "open: the path goes straight through";
    EXPECT_EQ(path.CornerCount(), 2);
}
