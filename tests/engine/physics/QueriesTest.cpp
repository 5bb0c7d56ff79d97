// Ray, line and sphere queries: masks, triggers, nearest hits, and colliders that move.

#include "tests/engine/physics/PhysicsScene.h"

#include "tests/engine/anim/AllocationCounter.h"

using namespace physics_test;

namespace {

// Any layer other than the default 0 would do, as long as masks can tell guards from walls.
constexpr int kGuardLayer = 8;

class QueriesTest : public ::testing::Test, protected PhysicsScene {
protected:
    // Along +X from the origin: a trigger at x = 2, a guard-layer box at 4, walls at 6 and 8
    // (each 1 m thick, so their near faces are at 1.5, 3.5, 5.5 and 7.5).
    void Corridor() {
        // All four boxes cover y 0..2 and z -1..1, so a ray along +X at y = 1 runs through the
        // middle of each.
        StaticBox("Trigger", {2, 1, 0}, {1, 2, 2}, 0, true);
        StaticBox("Guard", {4, 1, 0}, {1, 2, 2}, kGuardLayer);
        StaticBox("Wall", {6, 1, 0}, {1, 2, 2});
        StaticBox("FarWall", {8, 1, 0}, {1, 2, 2});
    }
};

}  // namespace

TEST_F(QueriesTest, LinecastSkipsTriggersAndMaskedLayersAndReturnsTheNearestHit) {
    Corridor();
    struct Case {
        const char* name;
        LayerMask mask;
        QueryTriggers triggers;
        // Null means that the line is expected to hit nothing.
        const char* expected;
        float distance;
    };
    const Case cases[] = {
        {"default layer only", LayerMask::Of(0), QueryTriggers::Ignore, "Wall", 5.5f},
        {"guards included", LayerMask::Of(0) | LayerMask::Of(kGuardLayer), QueryTriggers::Ignore, "Guard",
         3.5f},
        {"every layer, triggers still ignored", LayerMask::All(), QueryTriggers::Ignore, "Guard", 3.5f},
        {"triggers asked for", LayerMask::All(), QueryTriggers::Collide, "Trigger", 1.5f},
        {"a mask with nothing on it", LayerMask::Of(3), QueryTriggers::Ignore, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RaycastHit hit;
        // The line runs past all four boxes, so the mask and the trigger setting alone decide
        // which near face is reported.
        const bool found = physics.Linecast({0, 1, 0}, {10, 1, 0}, c.mask, hit, c.triggers);
        if (!c.expected) {
            EXPECT_FALSE(found);
            continue;
        }
        ASSERT_TRUE(found);
        ASSERT_NE(hit.gameObject, nullptr);
        EXPECT_EQ(hit.gameObject->Name(), c.expected);
        EXPECT_EQ(hit.collider, hit.gameObject->GetComponent<BoxCollider>());
        EXPECT_EQ(hit.rigidbody, nullptr);
        EXPECT_NEAR(hit.distance, c.distance, 0.01f);
        // The line starts at x = 0 and runs along +X, so the hit's x equals its distance.
        ExpectNear(hit.point, {c.distance, 1, 0}, 0.01f);
        ExpectNear(hit.normal, {-1, 0, 0}, 0.01f);
    }
}

// The wall's face is at x = 5.5, so 5.4 stops short and 5.6 reaches it. The trigger at 1.5 is on
// layer 0 as well, so the misses also show that triggers are ignored unless asked for.
TEST_F(QueriesTest, LineEndingShortOfAColliderMissesIt) {
    Corridor();
    RaycastHit hit;
    EXPECT_FALSE(physics.Linecast({0, 1, 0}, {5.4f, 1, 0}, LayerMask::Of(0), hit));
    EXPECT_TRUE(physics.Linecast({0, 1, 0}, {5.6f, 1, 0}, LayerMask::Of(0), hit));
    EXPECT_FALSE(physics.Raycast({0, 1, 0}, {1, 0, 0}, 5.4f, LayerMask::Of(0), hit));
    EXPECT_FALSE(physics.Raycast({0, 1, 0}, {0, 0, 0}, 100, LayerMask::All(), hit)) << "no direction";
    // The direction is three units long, but the distance must come back in metres: 5.5, and not
    // 5.5 / 3.
    EXPECT_TRUE(physics.Raycast({0, 1, 0}, {3, 0, 0}, Physics::kInfinity, LayerMask::Of(0), hit));
    EXPECT_NEAR(hit.distance, 5.5f, 0.01f) << "the direction need not be unit length";
}

TEST_F(QueriesTest, RayStartingInsideAColliderSeesPastIt) {
    // A guard's sight line starts inside its own capsule.
    GameObject& guard = Object("Guard", {0, 0, 0}, kGuardLayer);
    // The capsule covers y -0.9..0.9 with radius 0.4, so a line starting on its axis at y = 0.5
    // begins inside it.
    Capsule(guard, 0.4f, 1.8f);
    Body(guard, true);
    StaticBox("Player", {5, 0.5f, 0}, {1, 1, 1});
    RaycastHit hit;
    ASSERT_TRUE(physics.Linecast({0, 0.5f, 0}, {5, 0.5f, 0}, LayerMask::All(), hit));
    EXPECT_EQ(hit.gameObject->Name(), "Player");
    EXPECT_EQ(hit.rigidbody, nullptr);
    // Cast from outside, the capsule is hit, and reports its body.
    ASSERT_TRUE(physics.Linecast({-3, 0.5f, 0}, {5, 0.5f, 0}, LayerMask::All(), hit));
    EXPECT_EQ(hit.gameObject, &guard);
    EXPECT_EQ(hit.rigidbody, guard.GetComponent<Rigidbody>());
    // From x = -3 to the capsule's surface at x = -0.4 is 2.6 m.
    EXPECT_NEAR(hit.distance, 2.6f, 0.02f);
}

TEST_F(QueriesTest, MovedStaticAndKinematicCollidersAreHitWhereTheyAreNow) {
    GameObject& wall = StaticBox("Wall", {0, 1, 5}, {2, 2, 1});
    // The door starts behind the ray's origin, so the first cast along +Z can only meet the wall,
    // at 5 - 0.5 = 4.5.
    GameObject& door = Object("Door", {0, 1, -5});
    Box(door, {2, 2, 1});
    Body(door, true);
    RunFixedSteps(1);
    RaycastHit hit;
    ASSERT_TRUE(physics.Raycast({0, 1, 0}, {0, 0, 1}, 20, LayerMask::All(), hit));
    EXPECT_NEAR(hit.distance, 4.5f, 0.01f);

    wall.GetTransform().SetPosition({0, 1, 9});
    door.GetTransform().SetPosition({0, 1, 3});
    RunFixedSteps(1);
    // The door's near face is now at z = 2.5, in front of the wall, which has moved to 8.5.
    ASSERT_TRUE(physics.Raycast({0, 1, 0}, {0, 0, 1}, 20, LayerMask::All(), hit));
    EXPECT_EQ(hit.gameObject, &door);
    EXPECT_NEAR(hit.distance, 2.5f, 0.01f);
    door.GetTransform().SetPosition({10, 1, 3});
    // Without this call the new position would wait for the next fixed step. With the door away,
    // the ray reaches the wall at 8.5, which also confirms that the static collider moved.
    physics.SyncTransforms();  // without waiting for a step
    ASSERT_TRUE(physics.Raycast({0, 1, 0}, {0, 0, 1}, 20, LayerMask::All(), hit));
    EXPECT_EQ(hit.gameObject, &wall);
    EXPECT_NEAR(hit.distance, 8.5f, 0.01f);
}

TEST_F(QueriesTest, ChildColliderOfABodyIsFilteredByItsOwnLayer) {
    GameObject& car = Object("Car", {0, 1, 5});
    Box(car, {2, 1, 1});
    GameObject& roof = world.CreateGameObject("Roof", &car);
    roof.SetLayer(kGuardLayer);
    // The roof covers y 1.5..2.5 and the car's own box 0.5..1.5, so the ray at y = 2 meets only
    // the roof.
    roof.GetTransform().SetLocalPosition({0, 1, 0});
    Box(roof, {2, 1, 1});
    Body(car, true);
    RaycastHit hit;
    ASSERT_TRUE(physics.Raycast({0, 2, 0}, {0, 0, 1}, 20, LayerMask::All(), hit));
    EXPECT_EQ(hit.gameObject, &roof);
    EXPECT_EQ(hit.rigidbody, car.GetComponent<Rigidbody>());
    // The body's object is on layer 0, but the roof is not, and the collider's own layer decides.
    EXPECT_FALSE(physics.Raycast({0, 2, 0}, {0, 0, 1}, 20, LayerMask::Of(0), hit));
}

TEST_F(QueriesTest, RaycastAllAndOverlapSphereListWhatTheyTouch) {
    Corridor();
    std::vector<RaycastHit> hits;
    // The trigger is left out by default, and the hits are expected nearest first.
    ASSERT_EQ(physics.RaycastAll({0, 1, 0}, {1, 0, 0}, 20, LayerMask::All(), hits), 3);
    EXPECT_EQ(hits[0].gameObject->Name(), "Guard");
    EXPECT_EQ(hits[1].gameObject->Name(), "Wall");
    EXPECT_EQ(hits[2].gameObject->Name(), "FarWall");

    std::vector<Collider*> near;
    // The sphere covers x 1.4..4.6, which reaches the trigger (1.5..2.5) and the guard (3.5..4.5)
    // but not the wall at 5.5. Unlike the ray queries, this one counts triggers by default.
    EXPECT_EQ(physics.OverlapSphere({3, 1, 0}, 1.6f, LayerMask::All(), near), 2);  // trigger and guard
    EXPECT_EQ(physics.OverlapSphere({3, 1, 0}, 1.6f, LayerMask::All(), near, QueryTriggers::Ignore), 1);
    EXPECT_EQ(near[0]->GetGameObject().Name(), "Guard");
    // The gap between trigger and guard leaves 0.5 m on either side of x = 3, so a radius of 0.4
    // touches neither.
    EXPECT_EQ(physics.OverlapSphere({3, 1, 0}, 0.4f, LayerMask::All(), near), 0);
}

TEST_F(QueriesTest, SteadyStateFixedStepsAndQueriesAllocateNothing) {
    Floor();
    for (int i = 0; i < 20; ++i)
        StaticBox("Zone" + std::to_string(i), {i * 1.5f - 15, 1, 3}, {1, 2, 1}, 0, true);
    for (int i = 0; i < 30; ++i) {
        GameObject& go = Object("Body" + std::to_string(i), {i * 1.0f - 15, 0.5f + (i % 3), 3});
        if (i % 2)
            Sphere(go, 0.4f);
        else
            Capsule(go, 0.3f, 1.2f);
        Body(go);
    }
    engine.RunFor(2.0);  // settle: pairs found, buffers grown
    RaycastHit hit;
    // Counted only after the settling run, because buffers may still grow while pairs are being
    // found for the first time.
    const auto before = engine_test::AllocationCount();
    for (int i = 0; i < 50; ++i) {
        // Stepping and dispatching are called directly, so the count covers physics alone and not
        // the rest of an engine frame.
        physics.Step(0.02f);
        physics.DispatchContacts();
        physics.Linecast({-20, 1, 0}, {20, 1, 6}, LayerMask::All(), hit);
    }
    EXPECT_EQ(engine_test::AllocationCount(), before);
    // Guards against an empty success: with few touching pairs, allocating nothing would prove
    // little.
    EXPECT_GT(physics.TouchingPairCount(), 20);
}

TEST_F(QueriesTest, RaysMeetEachShapeOnItsSurface) {
    // A sphere (r 1) at z = 5, a capsule lying along X (r 0.5, 4 long) at z = 10, and a box
    // turned 45 degrees about Y at z = 15.
    GameObject& ball = Object("Ball", {0, 1, 5});
    Sphere(ball, 1.0f);
    GameObject& pipe = Object("Pipe", {0, 1, 10});
    // The height of 4 includes both caps, so the straight part covers x -1.5..1.5 and the tips are
    // at -2 and 2.
    Add<CapsuleCollider>(pipe, [](CapsuleCollider& c) {
        c.radius = 0.5f;
        c.height = 4;
        c.direction = 0;
    });
    GameObject& crate = Object("Crate", {0, 1, 15});
    crate.GetTransform().SetRotation(Euler(0, 45, 0));
    Box(crate, {2, 2, 2});
    struct Case {
        const char* name;
        Vec3 origin, direction;
        const char* object;
        float distance;
        Vec3 normal;
    };
    const float s = std::sqrt(0.5f);
    // Each distance is from the origin to the surface. The capsule's side is at z = 10.5, so 12 -
    // 10.5 = 1.5. The turned box shows a vertical edge half a diagonal from its centre, so 18 - 15
    // - 1.414 = 1.586.
    const Case cases[] = {
        {"sphere head-on", {0, 1, 0}, {0, 0, 1}, "Ball", 4.0f, {0, 0, -1}},
        {"sphere from above", {0, 5, 5}, {0, -1, 0}, "Ball", 3.0f, {0, 1, 0}},
        {"capsule side", {1.5f, 1, 12}, {0, 0, -1}, "Pipe", 1.5f, {0, 0, 1}},
        {"capsule end cap (4 m long, caps included)", {5, 1, 10}, {-1, 0, 0}, "Pipe", 3.0f, {1, 0, 0}},
        {"turned box edge", {0, 1, 18}, {0, 0, -1}, "Crate", 3.0f - std::sqrt(2.0f), {s, 0, s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RaycastHit hit;
        ASSERT_TRUE(physics.Raycast(c.origin, c.direction, 20, LayerMask::All(), hit));
        EXPECT_EQ(hit.gameObject->Name(), c.object);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        // Two faces meet at the edge that the ray strikes, so either normal would be right and the
        // check is skipped. The exemption goes by the case's name, so renaming the case means
        // changing it here too.
        if (std::string(c.name) != "turned box edge") ExpectNear(hit.normal, c.normal, 1e-3f);
        // This works because every direction in the table has unit length.
        ExpectNear(hit.point, c.origin + c.direction * c.distance, 1e-3f);
    }
}
