// Trigger enter / stay / exit and collision enter, as components on both objects see them.

#include "tests/engine/physics/PhysicsScene.h"

#include "engine/physics/Collision.h"

#include <algorithm>

using namespace physics_test;

namespace {

// Journals every contact callback as "<hook> <other object>@<fixed step>".
class ContactLog : public Component {
public:
    // Has to be set before the first contact arrives, because Note and OnTriggerStay use it
    // without a null check.
    PhysicsScene* scene = nullptr;
    std::vector<std::string> entries;
    int enters = 0, stays = 0, exits = 0, collisions = 0;
    // A value of -1 means that no stay has been heard yet, which no real step index can be
    // mistaken for.
    long firstStay = -1, lastStay = -1;
    Collision lastCollision;

    // An entry reads like "enter Runner@38". Tests match the part up to '@' as a prefix, or parse
    // the number after it, so both the single space and the '@' matter.
    void Note(const char* hook, Collider& other) {
        entries.push_back(std::string(hook) + " " + other.GetGameObject().Name() + "@" +
                          std::to_string(scene->FixedStep()));
    }
    void OnTriggerEnter(Collider& other) override {
        ++enters;
        Note("enter", other);
    }
    // Stays are counted but left out of the journal, so entries holds only enters, exits and
    // collisions, and a clean crossing leaves exactly two of them.
    void OnTriggerStay(Collider& /*other*/) override {
        ++stays;
        if (firstStay < 0) firstStay = scene->FixedStep();
        lastStay = scene->FixedStep();
    }
    void OnTriggerExit(Collider& other) override {
        ++exits;
        Note("exit", other);
    }
    // The collision is copied so that a test can examine its normal, point and velocity after the
    // run has ended.
    void OnCollisionEnter(const Collision& collision) override {
        ++collisions;
        lastCollision = collision;
        Note("collision", *collision.collider);
    }
};

// Inheriting from PhysicsScene gives each test its own engine and world, and lets the test bodies
// call the builders without a qualifier.
class ContactEventsTest : public ::testing::Test, protected PhysicsScene {
protected:
    // The scene pointer is set in the callback that Add runs between BeginBuild and EndBuild, so
    // the log is ready before it can hear anything.
    ContactLog& Log(GameObject& go) {
        return Add<ContactLog>(go, [this](ContactLog& l) { l.scene = this; });
    }
    // A 2 m trigger cube at x = 5 that logs what passes through it.
    ContactLog& Zone(GameObject*& zone) {
        // The cube covers x 4..6, y 0..2 and z -1..1. It gets no Rigidbody, so it only reports
        // colliders that belong to a body. The object goes out through the parameter and its log
        // through the return value.
        zone = &StaticBox("Zone", {5, 1, 0}, {2, 2, 2}, 0, true);
        return Log(*zone);
    }
};

}  // namespace

// The sphere touches the zone from x = 3.75 to 6.25. At 0.1 m per step it gets there after about
// 38 steps and is out after about 63, well within the 150 steps of the run.
TEST_F(ContactEventsTest, BodyCrossingATriggerGetsEnterOnceStayEveryStepAndExitOnce) {
    GameObject* zone = nullptr;
    ContactLog& zoneLog = Zone(zone);
    GameObject& runner = Object("Runner", {0, 1, 0});
    Sphere(runner, 0.25f);
    auto& rb = Add<Rigidbody>(runner, [](Rigidbody& b) { b.useGravity = false; });
    ContactLog& runnerLog = Log(runner);
    rb.SetVelocity({5, 0, 0});  // 0.1 m per step; inside (x in 3.75..6.25) for about 25 steps

    engine.RunFor(3.0);
    for (ContactLog* log : {&zoneLog, &runnerLog}) {
        EXPECT_EQ(log->enters, 1);
        EXPECT_EQ(log->exits, 1);
        // This asserts instead of expecting, because entries[0] and entries[1] are read below.
        ASSERT_EQ(log->entries.size(), 2u);
        EXPECT_EQ(log->collisions, 0) << "a trigger never collides";
    }
    // Calling rfind with position 0 makes this a "starts with" check, which leaves the step number
    // after '@' open.
    EXPECT_EQ(zoneLog.entries[0].rfind("enter Runner@", 0), 0u);
    EXPECT_EQ(runnerLog.entries[0].rfind("enter Zone@", 0), 0u);
    // One stay per fixed step between the enter step and the exit step.
    const long enterStep = std::stol(zoneLog.entries[0].substr(zoneLog.entries[0].find('@') + 1));
    const long exitStep = std::stol(zoneLog.entries[1].substr(zoneLog.entries[1].find('@') + 1));
    // Neither the enter step nor the exit step carries a stay. With an enter at 38 and an exit at
    // 63, stays run from 39 to 62, which is 63 - 38 - 1 = 24 of them.
    EXPECT_EQ(zoneLog.firstStay, enterStep + 1);
    EXPECT_EQ(zoneLog.lastStay, exitStep - 1);
    EXPECT_EQ(zoneLog.stays, exitStep - enterStep - 1);
    // The path inside is 2.5 m, or 25 steps of 0.1 m. One step of slack covers where within a step
    // the surfaces first meet and last part.
    EXPECT_NEAR(static_cast<double>(exitStep - enterStep), 25.0, 1.0);
    EXPECT_EQ(rb.Velocity(), Vec3(5, 0, 0)) << "a trigger never pushes";
}

// The door has no velocity and is placed by its transform alone, so the physics step itself has to
// notice the new position and update the pairs.
TEST_F(ContactEventsTest, KinematicBodyMovedIntoATriggerByItsTransformIsReported) {
    GameObject* zone = nullptr;
    ContactLog& zoneLog = Zone(zone);
    GameObject& door = Object("Door", {0, 1, 0});
    Box(door, {0.5f, 0.5f, 0.5f});
    Body(door, true);
    engine.RunFor(0.2);
    EXPECT_EQ(zoneLog.enters, 0);

    door.GetTransform().SetPosition({5, 1, 0});
    // The step that first sees the door inside reports the enter and nothing else; stays begin
    // with the step after it.
    RunFixedSteps(1);
    EXPECT_EQ(zoneLog.enters, 1);
    EXPECT_EQ(zoneLog.stays, 0);
    // The door rests here, yet each of the ten steps brings a stay: a body that does not move is
    // still reported.
    RunFixedSteps(10);
    EXPECT_EQ(zoneLog.stays, 10);
    door.GetTransform().SetPosition({0, 1, 0});
    // One exit and an unchanged stay count after three steps show that the exit step sends no stay
    // and that the exit is not repeated.
    RunFixedSteps(3);
    EXPECT_EQ(zoneLog.exits, 1);
    EXPECT_EQ(zoneLog.stays, 10);
    EXPECT_EQ(zoneLog.enters, 1);
}

// In every case the guard stays at the zone's centre, so the pair ends because something is
// switched off or removed and not because anything moved.
TEST_F(ContactEventsTest, LeavingTheWorldWhileInsideEndsThePairWithOneExit) {
    enum class Leave { DisableCollider, DeactivateObject, DestroyObject, DisableBody };
    struct Case {
        const char* name;
        Leave how;
    };
    const Case cases[] = {{"collider switched off", Leave::DisableCollider},
                          {"object deactivated", Leave::DeactivateObject},
                          {"object destroyed", Leave::DestroyObject},
                          {"its body switched off (collider left static)", Leave::DisableBody}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case builds its own scene, so a destroyed or disabled guard cannot affect the next
        // case. The log therefore points at s and not at the fixture.
        PhysicsScene s;
        GameObject& zone = s.StaticBox("Zone", {5, 1, 0}, {2, 2, 2}, 0, true);
        auto& zoneLog = s.Add<ContactLog>(zone, [&](ContactLog& l) { l.scene = &s; });
        GameObject& guard = s.Object("Guard", {5, 1, 0});
        auto& collider = s.Capsule(guard, 0.3f, 1.0f);
        auto& body = s.Body(guard, true);
        s.RunFixedSteps(3);
        ASSERT_EQ(zoneLog.enters, 1);
        // Taken before the change, so that stays from the first three steps are not counted
        // against the departure.
        const int staysBefore = zoneLog.stays;
        switch (c.how) {
            case Leave::DisableCollider:
                collider.SetEnabled(false);
                break;
            case Leave::DeactivateObject:
                guard.SetActive(false);
                break;
            case Leave::DestroyObject:
                // After this call the guard, its collider and its body are not touched again; the
                // checks below read only the zone's log and the pair count.
                s.world.Destroy(&guard);
                break;
            case Leave::DisableBody:
                // The collider stays enabled but no longer belongs to an active body, so it counts
                // as static. Two static colliders do not pair, and so the overlap ends in an exit.
                body.SetEnabled(false);
                break;
        }
        s.RunFixedSteps(5);
        EXPECT_EQ(zoneLog.exits, 1);
        EXPECT_EQ(zoneLog.enters, 1);
        EXPECT_LE(zoneLog.stays, staysBefore + 1) << "no stays after it left";
        // The bookkeeping has to let go of the pair as well; an exit alone would not show that.
        EXPECT_EQ(s.physics.TouchingPairCount(), 0);
    }
}

// The 1 m crate lies wholly inside the 2 m zone, so the overlap is real. Nothing is reported
// because neither object has a Rigidbody.
TEST_F(ContactEventsTest, TwoStaticCollidersNeverReportEachOther) {
    GameObject* zone = nullptr;
    ContactLog& zoneLog = Zone(zone);
    GameObject& crate = StaticBox("Crate", {5, 1, 0}, {1, 1, 1});
    ContactLog& crateLog = Log(crate);
    RunFixedSteps(5);
    EXPECT_EQ(zoneLog.enters, 0);
    EXPECT_EQ(crateLog.enters, 0);
}

TEST_F(ContactEventsTest, ChildColliderReportsToItsObjectAndToTheBodyObject) {
    GameObject* zone = nullptr;
    ContactLog& zoneLog = Zone(zone);
    GameObject& guard = Object("Guard", {0, 1, 0});
    ContactLog& guardLog = Log(guard);
    GameObject& vision = world.CreateGameObject("Vision", &guard);
    Sphere(vision, 0.5f, true);  // a trigger carried by the guard's body
    ContactLog& visionLog = Log(vision);
    Capsule(guard, 0.3f, 1.8f);
    Add<Rigidbody>(guard, [](Rigidbody& b) {
        b.useGravity = false;
        b.constraints = RigidbodyConstraints::FreezeRotation;
    });
    // A crate in the zone, within the vision sphere's reach once the guard stands there.
    GameObject& crate = Object("Crate", {5, 1, 0.7f});
    Box(crate, {0.5f, 0.5f, 0.5f});
    Body(crate, true);
    RunFixedSteps(3);
    EXPECT_EQ(guardLog.enters, 0) << "a body's own trigger never reports its own capsule";
    ASSERT_EQ(zoneLog.enters, 1) << "the crate";

    // Only the parent is moved; the vision sphere comes along as its child.
    guard.GetTransform().SetPosition({5, 1, 0});
    RunFixedSteps(2);
    EXPECT_EQ(zoneLog.enters, 2) << "the zone hears the capsule; two triggers never pair";
    EXPECT_EQ(zoneLog.entries.back().rfind("enter Guard@", 0), 0u);
    // The vision sphere now overlaps the zone too, but both are triggers, so the crate is its
    // single enter.
    ASSERT_EQ(visionLog.enters, 1);
    EXPECT_EQ(visionLog.entries[0].rfind("enter Crate@", 0), 0u);
    // The two enters are the zone, met by the guard's own capsule, and the crate, met by the
    // child's sphere and passed on to the object that holds the body.
    EXPECT_EQ(guardLog.enters, 2) << "the body's object hears its capsule and its child's trigger";
}

// The ball's underside starts at y = 1.5. Under gravity of 9.81 it lands after about 0.55 s at
// some 5.4 m/s, so two seconds leave time for a second enter to show up if resting contact
// produced one.
TEST_F(ContactEventsTest, FallingBodyGetsOneCollisionEnterWithTheFloor) {
    GameObject& floor = Floor();
    ContactLog& floorLog = Log(floor);
    GameObject& ball = Object("Ball", {0, 2, 0});
    Sphere(ball, 0.5f);
    Body(ball);
    ContactLog& ballLog = Log(ball);
    engine.RunFor(2.0);
    EXPECT_EQ(ballLog.collisions, 1);
    EXPECT_EQ(floorLog.collisions, 1);
    const Collision& hit = ballLog.lastCollision;
    EXPECT_EQ(hit.gameObject, &floor);
    EXPECT_EQ(hit.collider, floor.GetComponent<BoxCollider>());
    // The floor has a collider but no body, so the collision names its object and collider and
    // leaves the rigidbody null.
    EXPECT_EQ(hit.rigidbody, nullptr);
    ASSERT_GE(hit.contactCount, 1);
    // The normal points towards the object that receives the callback: up for the ball, down for
    // the floor. The relative velocity changes sign in the same way.
    ExpectNear(hit.GetContact(0).normal, {0, 1, 0}, 1e-3f);
    EXPECT_NEAR(hit.GetContact(0).point.y, 0.0f, 0.05f);
    EXPECT_LT(hit.relativeVelocity.y, -4.0f) << "fell about 1.5 m";
    const Collision& floorHit = floorLog.lastCollision;
    EXPECT_EQ(floorHit.gameObject, &ball);
    ExpectNear(floorHit.GetContact(0).normal, {0, -1, 0}, 1e-3f);
    EXPECT_GT(floorHit.relativeVelocity.y, 4.0f);
}

// The layer pair is set as (8, 9) and read back as (9, 8), because the order of the two layers
// must not matter.
TEST_F(ContactEventsTest, IgnoredLayersNeverTouch) {
    physics.IgnoreLayerCollision(8, 9);
    EXPECT_TRUE(physics.GetIgnoreLayerCollision(9, 8));
    GameObject& zone = StaticBox("Zone", {0, 1, 0}, {2, 2, 2}, 8, true);
    ContactLog& zoneLog = Log(zone);
    GameObject& ghost = Object("Ghost", {0, 1, 0}, 9);
    Sphere(ghost);
    Body(ghost, true);
    GameObject& visitor = Object("Visitor", {0, 1, 0}, 0);
    Sphere(visitor);
    Body(visitor, true);
    RunFixedSteps(2);
    // Ghost and visitor sit at the same spot, so the visitor's enter shows that the zone works and
    // that the ghost's silence comes from its layer.
    ASSERT_EQ(zoneLog.enters, 1);
    EXPECT_EQ(zoneLog.entries[0].rfind("enter Visitor@", 0), 0u);
}

TEST_F(ContactEventsTest, HookThatSwitchesOffTheOtherColliderStopsItsCallbacks) {
    // A zone that disables whatever enters it (a door trigger switching itself off).
    class Disarm : public Component {
    public:
        // This runs while contacts are being delivered, so the pair being reported loses one of
        // its colliders in the middle of its own callback.
        void OnTriggerEnter(Collider& other) override { other.SetEnabled(false); }
    };
    GameObject* zone = nullptr;
    ContactLog& zoneLog = Zone(zone);
    Add<Disarm>(*zone);
    GameObject& a = Object("A", {5, 1, 0});
    Sphere(a);
    Body(a, true);
    ContactLog& aLog = Log(a);
    RunFixedSteps(4);
    EXPECT_EQ(zoneLog.enters, 1);
    EXPECT_EQ(zoneLog.exits, 1) << "its exit comes after the next step";
    // The enter is the only step in which the pair was whole. Once the collider is off, the
    // following step ends the pair, so no stay may come in between.
    EXPECT_EQ(zoneLog.stays, 0);
    EXPECT_EQ(aLog.enters, 1);
}

TEST_F(ContactEventsTest, HookThatDestroysAnotherObjectAtOnceLeavesNothingDangling) {
    // Two zones overlap the same body; the first one to hear it destroys the body at once,
    // while the second zone's enter and the stays are still queued.
    class Crusher : public Component {
    public:
        void OnTriggerEnter(Collider& other) override {
            // The name check limits the destruction to the victim, whatever else might enter the
            // zone.
            if (other.GetGameObject().Name() == "Victim")
                GetGameObject().GetWorld().DestroyImmediate(&other.GetGameObject());
        }
    };
    GameObject& first = StaticBox("First", {0, 1, 0}, {2, 2, 2}, 0, true);
    ContactLog& firstLog = Log(first);
    Add<Crusher>(first);
    // This zone covers x -0.5..1.5 and the first one -1..1. The victim covers -0.1..0.5, so both
    // begin a pair with it in the same step.
    GameObject& second = StaticBox("Second", {0.5f, 1, 0}, {2, 2, 2}, 0, true);
    ContactLog& secondLog = Log(second);
    GameObject& victim = Object("Victim", {0.2f, 1, 0});
    Sphere(victim, 0.3f);
    Body(victim, true);
    RunFixedSteps(3);
    EXPECT_EQ(world.Find("Victim"), nullptr);
    EXPECT_EQ(firstLog.enters, 1);
    EXPECT_EQ(firstLog.exits, 1) << "destroyed: its exit comes as it goes";
    EXPECT_EQ(secondLog.enters, 0) << "gone before its enter was delivered";
    // An exit without an earlier enter would leave listeners unbalanced, so the second zone must
    // hear neither.
    EXPECT_EQ(secondLog.exits, 0);
    EXPECT_EQ(physics.TouchingPairCount(), 0);
}

TEST_F(ContactEventsTest, ColliderAddedToAnExistingBodyMovesWithIt) {
    GameObject* zone = nullptr;
    ContactLog& zoneLog = Zone(zone);
    GameObject& cart = Object("Cart", {0, 1, 0});
    auto& rb = Add<Rigidbody>(cart, [](Rigidbody& b) { b.useGravity = false; });
    RunFixedSteps(1);
    // The body has already been through a step without any collider, so the new sphere must find
    // it and attach to it. Fifty steps at 0.1 m then carry the cart to x = 5, the middle of the
    // zone.
    Sphere(cart, 0.3f);  // after the body
    rb.SetVelocity({5, 0, 0});
    RunFixedSteps(50);
    EXPECT_EQ(zoneLog.enters, 1);
    EXPECT_EQ(rb.GetComponent<SphereCollider>()->AttachedRigidbody(), &rb);
}

TEST_F(ContactEventsTest, BodyTurnedKinematicOrZoneResizedInsideStaysInside) {
    // A guard dying inside its zone is made kinematic; a zone may be resized. Neither is a
    // departure: no exit, no second enter.
    GameObject* zone = nullptr;
    ContactLog& zoneLog = Zone(zone);
    GameObject& guard = Object("Guard", {5, 1, 0});
    Capsule(guard, 0.3f, 1.0f);
    auto& rb = Add<Rigidbody>(guard, [](Rigidbody& b) { b.useGravity = false; });
    RunFixedSteps(3);
    ASSERT_EQ(zoneLog.enters, 1);
    // The flag is changed directly on the live component, with no call to announce it, and the
    // next step has to pick it up without dropping the pair.
    rb.isKinematic = true;
    RunFixedSteps(3);
    zone->GetComponent<BoxCollider>()->size = {3, 3, 3};
    RunFixedSteps(3);
    rb.isKinematic = false;
    RunFixedSteps(3);
    EXPECT_EQ(zoneLog.enters, 1);
    EXPECT_EQ(zoneLog.exits, 0);
    // A stay in the very last step proves that the pair is still alive; a missing exit alone could
    // also mean that it had been lost silently.
    EXPECT_EQ(zoneLog.lastStay, FixedStep());
}

// Pairs that begin and end in the same step are reported in one order, by the two colliders'
// registration (the older collider first), whatever order collision detection finds them in:
// ends and beginnings interleave, and a pair that carries on sits between them unreported.
TEST_F(ContactEventsTest, EntersAndExitsOfOneStepComeInTheOrderTheCollidersWereRegistered) {
    const Vec3 a{0, 1, 0}, b{10, 1, 0};
    // Zone 2 spans both places; the others cover one each.
    const struct {
        const char* name;
        Vec3 at;
        Vec3 size;
    } zones[] = {{"Z0", a, {2, 2, 2}}, {"Z1", b, {2, 2, 2}}, {"Z2", (a + b) * 0.5f, {14, 2, 2}},
                 {"Z3", b, {3, 3, 3}}, {"Z4", a, {3, 3, 3}}, {"Z5", b, {4, 4, 4}},
                 {"Z6", a, {4, 4, 4}}};
    // The zones are created in array order and before the mover, so the digit in each name is also
    // its place in the registration order.
    for (const auto& z : zones) StaticBox(z.name, z.at, z.size, 0, true);
    GameObject& mover = Object("Mover", a);
    Sphere(mover, 0.5f);
    Body(mover, true);
    ContactLog& log = Log(mover);
    RunFixedSteps(1);
    const std::string first = "@" + std::to_string(FixedStep());
    RunFixedSteps(2);
    // This single jump ends the pairs with Z0, Z4 and Z6 and begins those with Z1, Z3 and Z5,
    // while Z2, covering x -2..12, carries on.
    mover.GetTransform().SetPosition(b);
    RunFixedSteps(1);
    const std::string moved = "@" + std::to_string(FixedStep());
    mover.GetTransform().SetPosition(a);
    RunFixedSteps(1);
    const std::string back = "@" + std::to_string(FixedStep());
    const std::vector<std::string> expected = {
        "enter Z0" + first, "enter Z2" + first, "enter Z4" + first, "enter Z6" + first,
        "exit Z0" + moved,  "enter Z1" + moved, "enter Z3" + moved, "exit Z4" + moved,
        "enter Z5" + moved, "exit Z6" + moved,  "enter Z0" + back,  "exit Z1" + back,
        "exit Z3" + back,   "enter Z4" + back,  "exit Z5" + back,   "enter Z6" + back};
    EXPECT_EQ(log.entries, expected);
    // Four zones hold the mover for the two steps after the first, which gives 8 stays. In each of
    // the two jumps only Z2 carries on, adding 1 and 1, for 10 in total.
    EXPECT_EQ(log.stays, 2 * 4 + 1 + 1);
}
