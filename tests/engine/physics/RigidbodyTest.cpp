// Bodies under forces, friction, drag, gravity and locks, driven through engine frames.

#include "tests/engine/physics/PhysicsScene.h"

using namespace physics_test;

namespace {

// Pushes its body along +X with a continuous force while `pushing`.
class Pusher : public Component {
public:
    float force = 30.0f;
    bool pushing = true;
    void FixedUpdate() override {
        // The force has to be added again on every fixed step, since a continuous force acts for
        // one step only. Clearing `pushing` is therefore enough to end the push at the next step;
        // nothing has to be cancelled on the body.
        if (pushing) GetComponent<Rigidbody>()->AddForce({force, 0, 0});
    }
};

// Inheriting from PhysicsScene lets a test call Floor(), Object() or Body() directly on a scene of
// its own, because GoogleTest builds a new fixture for each test. The table-driven tests create a
// local PhysicsScene per case instead, so no body or contact carries over from one case to the
// next.
class RigidbodyTest : public ::testing::Test, protected PhysicsScene {
protected:
    // An upright capsule (radius 0.5, height 2) standing on the floor at x = 0.
    GameObject& Player(Rigidbody*& rb) {
        // The centre at y = 1 is half the capsule's height, so its lower end just touches a floor
        // whose surface is at y = 0.
        GameObject& go = Object("Player", {0, 1, 0});
        Capsule(go);
        rb = &Add<Rigidbody>(go, [](Rigidbody& b) { b.constraints = RigidbodyConstraints::FreezeRotation; });
        return go;
    }
};

// Zero friction here does not mean frictionless contact: averaged with the floor's 0.6 it still
// gives 0.3, and kHighFriction gives 0.8. A body that must slide freely needs the Minimum combine
// mode as well.
const PhysicMaterial kNoFriction("zFriction", 0, 0);
const PhysicMaterial kHighFriction("mFriction", 1, 1);

}  // namespace

TEST_F(RigidbodyTest, CapsulePushedIntoWallStopsThereAndWithDragAndFrictionComesToRest) {
    Floor();
    StaticBox("Wall", {5.5f, 2, 0}, {1, 4, 10});  // face at x = 5
    Rigidbody* rb = nullptr;
    GameObject& player = Player(rb);
    auto& capsule = *player.GetComponent<CapsuleCollider>();
    capsule.material = kNoFriction;
    auto& pusher = Add<Pusher>(player);

    // Contact is expected at x = 5 - 0.5 = 4.5. The upper bound of 4.55 leaves 0.05 for sinking
    // into the wall while the force keeps pressing.
    engine.RunFor(4.0);
    const float x = player.GetTransform().Position().x;
    EXPECT_GT(x, 4.3f) << "the force carried it to the wall";
    EXPECT_LT(x, 4.55f) << "the wall stopped it (surface at 5, radius 0.5)";
    EXPECT_NEAR(rb->Velocity().x, 0.0f, 0.05f);

    // Input released: the character switches to the high-friction material and drag.
    pusher.pushing = false;
    rb->SetVelocity({-3, 0, 0});  // knocked back off the wall
    capsule.material = kHighFriction;
    rb->drag = 4;
    engine.RunFor(1.5);
    EXPECT_LT(rb->Speed(), 0.01f);
    // A second look after another second catches slow creep that the speed limit alone would let
    // through: 0.01 m/s would add up to 10 mm, while only 2 mm is allowed.
    const Vec3 rest = player.GetTransform().Position();
    engine.RunFor(1.0);
    ExpectNear(player.GetTransform().Position(), rest, 0.002f);
    EXPECT_NEAR(rest.y, 1.0f, 0.05f) << "still standing on the floor";
}

TEST_F(RigidbodyTest, SlidingBodyStopsByCombinedFrictionOrDrag) {
    struct Case {
        const char* name;
        PhysicMaterial material;
        float drag;
        bool comesToRest;
    };
    // Works on a copy so that the shared constant keeps its averaging mode, which the second case
    // depends on. The minimum of 0 and 0.6 is 0.
    PhysicMaterial slippery = kNoFriction;
    slippery.frictionCombine = PhysicMaterialCombine::Minimum;
    // The floor keeps the default material (0.6); the two frictions combine.
    const Case cases[] = {
        {"no friction (minimum of the two), no drag: keeps sliding", slippery, 0, false},
        {"no friction averaged with the floor's: slows to a stop", kNoFriction, 0, true},
        {"high friction stops it", kHighFriction, 0, true},
        {"drag alone stops it", slippery, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsScene scene;
        scene.Floor();
        GameObject& go = scene.Object("Body", {0, 1, 0});
        scene.Capsule(go).material = c.material;
        auto& rb = scene.Add<Rigidbody>(go, [&](Rigidbody& b) {
            b.constraints = RigidbodyConstraints::FreezeRotation;
            b.drag = c.drag;
        });
        scene.engine.RunFor(0.2);  // settle on the floor
        // Set only after settling, so the slide starts in contact with the floor. At a combined
        // friction of 0.3 the deceleration is about 0.3 * 9.81 = 2.9 m/s², which stops 2 m/s in
        // about 0.7 s, well inside the 2 s run.
        rb.SetVelocity({2, 0, 0});
        scene.engine.RunFor(2.0);
        if (c.comesToRest)
            EXPECT_LT(rb.Speed(), 0.02f);
        else
            EXPECT_NEAR(rb.Velocity().x, 2.0f, 0.05f);
    }
}

TEST_F(RigidbodyTest, ForceModesScaleByMassAndStepTimeAsDocumented) {
    struct Case {
        ForceMode mode;
        float mass;
        float expectedSpeed;  // after one fixed step of 0.02 s, from a force of 10 along X
    };
    // A mass of 2 and a step of 0.02 s give the four modes different results (0.1, 0.2, 5 and 10),
    // so swapping any two modes or dropping a factor fails the test.
    const Case cases[] = {
        {ForceMode::Force, 2, 10.0f / 2 * 0.02f},
        {ForceMode::Acceleration, 2, 10.0f * 0.02f},
        {ForceMode::Impulse, 2, 10.0f / 2},
        {ForceMode::VelocityChange, 2, 10.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        PhysicsScene scene;
        GameObject& go = scene.Object("Body", {0, 5, 0});
        scene.Sphere(go);
        auto& rb = scene.Add<Rigidbody>(go, [&](Rigidbody& b) {
            b.mass = c.mass;
            b.useGravity = false;
        });
        rb.AddForce({10, 0, 0}, c.mode);
        scene.RunFixedSteps(1);
        EXPECT_NEAR(rb.Velocity().x, c.expectedSpeed, 1e-4f);
        // The second step adds no force. The speed must stay the same, which also shows that an
        // impulse or velocity change is not applied twice.
        scene.RunFixedSteps(1);
        EXPECT_NEAR(rb.Velocity().x, c.expectedSpeed, 1e-4f) << "continuous forces last one step";
    }
}

TEST_F(RigidbodyTest, DroppedBodyFallsUnderGravityAndRestsOnTheFloor) {
    Floor();
    GameObject& ball = Object("Ball", {0, 3, 0});
    Sphere(ball, 0.5f);
    auto& rb = Body(ball);
    EXPECT_EQ(physics.Gravity(), Vec3(0, -9.81f, 0));
    RunFixedSteps(1);
    EXPECT_NEAR(rb.Velocity().y, -9.81f * 0.02f, 1e-4f);
    // The ball falls 2.5 m to its resting height of 0.5, which takes about 0.7 s; the remaining
    // time lets any bounce die out.
    engine.RunFor(3.0);
    EXPECT_NEAR(ball.GetTransform().Position().y, 0.5f, 0.03f);
    EXPECT_LT(rb.Speed(), 0.05f);

    GameObject& floating = Object("Floating", {5, 3, 0});
    Sphere(floating);
    Add<Rigidbody>(floating, [](Rigidbody& b) { b.useGravity = false; });
    engine.RunFor(1.0);
    EXPECT_FLOAT_EQ(floating.GetTransform().Position().y, 3.0f);
}

TEST_F(RigidbodyTest, RotationLocksKeepACharacterUprightWhenHitOffCentre) {
    Floor();
    Rigidbody* rb = nullptr;
    GameObject& player = Player(rb);
    GameObject& free = Object("Free", {5, 1, 0});
    Capsule(free);
    auto& freeRb = Body(free);
    engine.RunFor(0.2);
    // The same off-centre shove: a sphere thrown at each capsule's head.
    for (GameObject* target : {&player, &free}) {
        // The ball flies at y = 1.8, close to the capsule's top at 2, so the hit has a long lever
        // arm about the centre. Gravity is off to keep the flight level, and the 5 m between the
        // targets keeps the two hits apart.
        GameObject& ball = Object("Ball", target->GetTransform().Position() + Vec3(-2, 0.8f, 0));
        Sphere(ball, 0.3f);
        auto& b = Add<Rigidbody>(ball, [](Rigidbody& r) {
            r.mass = 5;
            r.useGravity = false;
        });
        b.SetVelocity({10, 0, 0});
    }
    engine.RunFor(1.0);
    EXPECT_NEAR(Angle(player.GetTransform().Rotation(), QuatIdentity()), 0.0f, 0.01f);
    EXPECT_NEAR(rb->AngularVelocity().x, 0.0f, 1e-5f);
    EXPECT_NEAR(rb->AngularVelocity().z, 0.0f, 1e-5f);
    EXPECT_GT(Angle(free.GetTransform().Rotation(), QuatIdentity()), 10.0f)
        << "an unlocked capsule tips over";
    (void)freeRb;
}

TEST_F(RigidbodyTest, SettingTheTransformTeleportsADynamicBody) {
    Floor();
    Rigidbody* rb = nullptr;
    GameObject& player = Player(rb);
    engine.RunFor(0.2);
    rb->SetVelocity({1, 0, 0});
    player.GetTransform().SetPosition({10, 1, 10});
    // At 1 m/s the body gains up to 0.1 m in X during this run, so x > 10 fails if the teleport
    // clears the velocity.
    engine.RunFor(0.1);
    const Vec3 p = player.GetTransform().Position();
    EXPECT_NEAR(p.z, 10.0f, 1e-3f);
    EXPECT_GT(p.x, 10.0f) << "velocity kept";
    EXPECT_NEAR(p.y, 1.0f, 0.02f) << "stands on the floor at its new place";
}

TEST_F(RigidbodyTest, KinematicBodySweptByMovePositionPushesDynamicBodies) {
    Floor();
    GameObject& pusher = Object("Pusher", {0, 1, 0});
    Box(pusher, {1, 2, 1});
    Body(pusher, true);
    // The pusher's front face starts at 0.5 and the crate's near face at 1.1, leaving a gap of
    // 0.6. After 2 m the front is at 2.5, so the crate's centre must be at about 3.0 or beyond;
    // the check allows 0.1 of slack.
    GameObject& crate = Object("Crate", {1.6f, 0.5f, 0});
    Box(crate, {1, 1, 1}).material = kNoFriction;
    Body(crate);
    engine.RunFor(0.2);
    // Swept with MovePosition, 1 m/s along X for 2 s, as a door or platform script does.
    class Mover : public Component {
    public:
        int steps = 100;
        void FixedUpdate() override {
            // Each target is measured from the current position, so the 2 m total (100 * 0.02)
            // relies on the transform having reached the previous target before the next
            // FixedUpdate.
            if (steps-- > 0)
                GetComponent<Rigidbody>()->MovePosition(GetTransform().Position() + Vec3(0.02f, 0, 0));
        }
    };
    Add<Mover>(pusher);
    // The ten steps beyond the mover's 100 issue no MovePosition, so the check at x = 2 also shows
    // that the body stops instead of coasting on.
    RunFixedSteps(110);
    EXPECT_NEAR(pusher.GetTransform().Position().x, 2.0f, 1e-3f);
    EXPECT_NEAR(pusher.GetTransform().Position().y, 1.0f, 1e-5f) << "gravity never moves a kinematic body";
    EXPECT_GT(crate.GetTransform().Position().x, 2.9f) << "the crate was pushed ahead of it";
}

TEST_F(RigidbodyTest, SwitchingToKinematicFreezesABodyWhereItIs) {
    GameObject& go = Object("Guard", {0, 5, 0});
    Capsule(go);
    auto& rb = Body(go);
    engine.RunFor(0.3);
    const float y = go.GetTransform().Position().y;
    EXPECT_LT(y, 5.0f);
    rb.isKinematic = true;
    engine.RunFor(0.5);
    EXPECT_FLOAT_EQ(go.GetTransform().Position().y, y);
    rb.isKinematic = false;
    engine.RunFor(0.3);
    // Requires only that falling resumes; it passes whether or not the speed from before the
    // switch was kept.
    EXPECT_LT(go.GetTransform().Position().y, y);
}

TEST_F(RigidbodyTest, SameSceneGivesTheSameMotionToTheBit) {
    // Captures nothing and builds its own scene, so the two runs share no scene state.
    auto run = []() {
        PhysicsScene s;
        s.Floor();
        std::vector<GameObject*> objects;
        for (int i = 0; i < 12; ++i) {
            // Integer division places the bodies in three rows of four, each higher than the one
            // before: i = 5 gives x = 0.7, y = 4.0, z = 0.5. The close spacing makes them collide
            // on the way down, so contact solving is compared too and not just free fall.
            GameObject& go = s.Object("Body", {(i % 4) * 0.7f, 1.0f + i * 0.6f, (i / 4) * 0.5f});
            if (i % 2)
                s.Sphere(go, 0.3f);
            else
                s.Box(go, {0.5f, 0.5f, 0.5f});
            s.Body(go);
            objects.push_back(&go);
        }
        s.engine.RunFor(2.0);
        std::vector<Vec3> poses;
        // Positions are copied out here because the objects belong to `s`, which is destroyed when
        // the lambda returns.
        for (GameObject* go : objects) poses.push_back(go->GetTransform().Position());
        return poses;
    };
    const auto a = run();
    const auto b = run();
    ASSERT_EQ(a.size(), b.size());
    // Compared without a tolerance on purpose, as a small difference already means the simulation
    // is not repeatable.
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], b[i]) << "body " << i;
}

TEST_F(RigidbodyTest, DeactivatingABodyLeavesTheLevelGeometryAlone) {
    Floor();
    Rigidbody* rb = nullptr;
    GameObject& guard = Player(rb);
    RunFixedSteps(2);
    // Baseline for the checks below. A capsule that lost its body before leaving the world would
    // count as static geometry for a moment and change this version, even though the final
    // collider count would look right.
    const unsigned version = physics.StaticGeometryVersion();
    const int colliders = physics.ColliderCount();
    guard.SetActive(false);  // a dead guard removed: never a static collider on the way out
    RunFixedSteps(2);
    EXPECT_EQ(physics.StaticGeometryVersion(), version);
    EXPECT_EQ(physics.ColliderCount(), colliders - 1);
    EXPECT_EQ(physics.BodyCount(), 0);

    // The same rule applies on the way back in: the capsule must return attached to its body,
    // without first appearing as static geometry.
    guard.SetActive(true);
    RunFixedSteps(2);
    EXPECT_EQ(physics.StaticGeometryVersion(), version);
    EXPECT_EQ(guard.GetComponent<CapsuleCollider>()->AttachedRigidbody(), rb);
    rb->SetEnabled(false);  // the body alone: its capsule stays as a static collider
    RunFixedSteps(1);
    // This change also proves that the version reacts to a new static collider, which gives the
    // equality checks above their meaning.
    EXPECT_NE(physics.StaticGeometryVersion(), version);
    EXPECT_EQ(guard.GetComponent<CapsuleCollider>()->AttachedRigidbody(), nullptr);
    EXPECT_TRUE(guard.GetComponent<CapsuleCollider>()->InWorld());
}
