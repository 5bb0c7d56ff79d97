// Which pairs a trigger forms, and when its enter, stays and exit come for a body passing
// through it.

#include "tests/engine/physics/PhysicsScene.h"

#include "engine/physics/Collision.h"

using namespace physics_test;

namespace {

// Journals enters and exits as "<hook> <other object>@<fixed step>" and counts stays.
class TriggerJournal : public Component {
public:
    PhysicsScene* scene = nullptr;
    std::vector<std::string> entries;
    int stays = 0;

    void OnTriggerEnter(Collider& other) override { Note("enter", other); }
    void OnTriggerStay(Collider& /*other*/) override { ++stays; }
    void OnTriggerExit(Collider& other) override { Note("exit", other); }
    void OnCollisionEnter(const Collision& collision) override { Note("collision", *collision.collider); }

private:
    void Note(const char* hook, Collider& other) {
        entries.push_back(std::string(hook) + " " + other.GetGameObject().Name() + "@" +
                          std::to_string(scene->FixedStep()));
    }
};

// Moves its object by its transform every fixed step (a kinematic mover).
class Slide : public Component {
public:
    Vec3 velocity{0, 0, 0};
    void FixedUpdate() override {
        GetTransform().SetPosition(GetTransform().Position() + velocity * Ctx().time->FixedDeltaTime());
    }
};

enum class Shape { Box, Sphere, Capsule };

struct Volume {
    Shape shape = Shape::Box;
    Vec3 size{2, 2, 2};  // box: the size; sphere: x = radius; capsule: x = radius, y = height
    Vec3 euler{0, 0, 0};
    int capsuleAxis = 1;
};

Collider& AddVolume(PhysicsScene& s, GameObject& go, const Volume& v, bool trigger) {
    go.GetTransform().SetEulerAngles(v.euler);
    switch (v.shape) {
        case Shape::Box:
            return s.Box(go, v.size, trigger);
        case Shape::Sphere:
            return s.Sphere(go, v.size.x, trigger);
        case Shape::Capsule:
            return s.Add<CapsuleCollider>(go, [&](CapsuleCollider& c) {
                c.radius = v.size.x;
                c.height = v.size.y;
                c.direction = v.capsuleAxis;
                c.isTrigger = trigger;
            });
    }
    return s.Box(go, v.size, trigger);
}

}  // namespace

// A trigger meets colliders on bodies only: another trigger (static or carried) and static
// geometry never pair with it, so neither side hears of the other and the broadphase keeps no
// pair for them.
TEST(TriggerPairs, EngineNeverReportsTriggerTriggerOrTriggerStaticPairs) {
    enum class Side { StaticTrigger, CarriedTrigger, KinematicTrigger, StaticSolid };
    struct Case {
        const char* name;
        Side first, second;
    };
    const Case cases[] = {
        {"a static zone and a trigger carried by a guard's body", Side::StaticTrigger, Side::CarriedTrigger},
        {"two triggers carried by two bodies", Side::CarriedTrigger, Side::CarriedTrigger},
        {"a trigger on a kinematic body and a static zone", Side::KinematicTrigger, Side::StaticTrigger},
        {"a carried trigger inside a static wall", Side::CarriedTrigger, Side::StaticSolid},
        {"a kinematic body's trigger inside a static wall", Side::KinematicTrigger, Side::StaticSolid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsScene s;
        std::vector<TriggerJournal*> journals;
        auto make = [&](Side side, const std::string& name, const Vec3& at) {
            GameObject& go = s.Object(name, at);
            switch (side) {
                case Side::StaticTrigger:
                    s.Box(go, {2, 2, 2}, true);
                    break;
                case Side::StaticSolid:
                    s.Box(go, {2, 2, 2}, false);
                    break;
                case Side::CarriedTrigger: {
                    // A guard: a dynamic body whose vision sphere sits on a child object; the
                    // body itself is far away, so only the vision sphere overlaps.
                    go.GetTransform().SetPosition(at + Vec3(0, 0, name == "First" ? 6.0f : -6.0f));
                    s.Add<Rigidbody>(go, [](Rigidbody& rb) { rb.useGravity = false; });
                    s.Capsule(go, 0.3f, 1.8f);
                    GameObject& vision = s.world.CreateGameObject(name + "Vision", &go);
                    vision.GetTransform().SetPosition(at);
                    s.Sphere(vision, 1.0f, true);
                    journals.push_back(
                        &s.Add<TriggerJournal>(vision, [&](TriggerJournal& j) { j.scene = &s; }));
                    break;
                }
                case Side::KinematicTrigger:
                    s.Sphere(go, 1.0f, true);
                    s.Body(go, true);
                    break;
            }
            journals.push_back(&s.Add<TriggerJournal>(go, [&](TriggerJournal& j) { j.scene = &s; }));
        };
        make(c.first, "First", {0, 1, 0});
        make(c.second, "Second", {0.5f, 1, 0});
        s.RunFixedSteps(10);
        for (const TriggerJournal* j : journals) {
            EXPECT_TRUE(j->entries.empty()) << j->GetGameObject().Name() << " heard " << j->entries.front();
            EXPECT_EQ(j->stays, 0) << j->GetGameObject().Name();
        }
        EXPECT_EQ(s.physics.TouchingPairCount(), 0);
        EXPECT_EQ(s.physics.BroadphasePairCount(), 0) << "not even a candidate pair";
    }
}

// Enter on the first fixed step the shapes overlap, a stay on every step between, and the exit
// on the first step they no longer do, for the volumes the levels use. The steps are those the
// engine gave when it still generated contact manifolds for triggers.
TEST(TriggerPairs, BodyCrossingATriggerGetsTheSameEnterStayExitStepsAsBefore) {
    struct Case {
        const char* name;
        Volume zone;
        bool zoneOnKinematicBody;
        Volume mover;
        Vec3 start;
        Vec3 velocity;
        bool kinematicMover;
        Vec3 childOffset;  // the mover's collider on a child object at this offset, when not zero
        // Fixed steps of the enter and the exit (0: never touches), and of the exit the engine
        // gave while it generated contact manifolds for triggers: those kept a contact point
        // up to two steps after the shapes had parted.
        int enter, exit, exitBefore;
    };
    const Volume box2{Shape::Box, {2, 2, 2}};
    const Volume ball{Shape::Sphere, {0.25f, 0, 0}};
    const Volume guard{Shape::Capsule, {0.3f, 1.8f, 0}};
    const Volume turnedZone{Shape::Box, {3, 2, 1}, {0, 45, 0}};
    const Volume tiltedZone{Shape::Box, {3, 2, 1}, {0, 30, 10}};
    const Volume crate{Shape::Box, {0.8f, 0.8f, 0.8f}};
    const Volume hearing{Shape::Sphere, {2, 0, 0}};
    const Volume lyingCapsule{Shape::Capsule, {0.5f, 4, 0}, {0, 0, 0}, 0};
    const Volume vision{Shape::Sphere, {1.5f, 0, 0}};
    const Volume door{Shape::Box, {1, 2, 0.2f}};
    const Vec3 none{0, 0, 0};
    // clang-format off
    const Case cases[] = {
        {"a ball through the middle of a box zone", box2, false, ball, {-3, 1, 0}, {5, 0, 0}, false, none, 19, 44, 45},
        {"a ball skimming the zone's top face", box2, false, ball, {-3, 2.2f, 0}, {5, 0, 0}, false, none, 20, 43, 43},
        {"a ball grazing the zone's top edge", box2, false, ball, {-3, 2.15f, 1.15f}, {5, 0, 0}, false, none, 21, 42, 42},
        {"a ball just clear of the zone's corner", box2, false, ball, {-3, 2.2f, 1.2f}, {5, 0, 0}, false, none, 0, 0, 0},
        {"a guard walking through a box zone", box2, false, guard, {-3, 1, 0.5f}, {3, 0, 0}, false, none, 30, 73, 74},
        {"a guard through a turned box zone", turnedZone, false, guard, {-3, 1, 0}, {3, 0, 0.5f}, false, none, 28, 61, 61},
        {"a crate through a tilted box zone", tiltedZone, false, crate, {-3, 1, 0.3f}, {4, 0, 0}, false, none, 14, 59, 59},
        {"a guard through a hearing sphere", hearing, false, guard, {-4, 1, 1.2f}, {3, 0, 0}, false, none, 35, 101, 101},
        {"a ball past a lying capsule zone", lyingCapsule, false, ball, {0.3f, 1, -3}, {0, 0, 4}, false, none, 30, 48, 49},
        {"a guard into a trigger carried by a standing body", vision, true, guard, {-3, 1, 0}, {3, 0, 0}, false, none, 22, 82, 84},
        {"a kinematic door slid through a zone", box2, false, door, {-3, 1, 0.5f}, {2, 0, 0}, true, none, 38, 113, 115},
        {"a body whose collider sits on a child object", box2, false, ball, {-3, 0, 0}, {5, 0, 0}, false, {0, 1, 0.9f}, 19, 44, 44},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsScene s;
        GameObject& zone = s.Object("Zone", {0, 1, 0});
        AddVolume(s, zone, c.zone, true);
        if (c.zoneOnKinematicBody) s.Body(zone, true);
        auto& zoneJournal = s.Add<TriggerJournal>(zone, [&](TriggerJournal& j) { j.scene = &s; });

        GameObject& mover = s.Object("Mover", c.start);
        GameObject* shapeHolder = &mover;
        if (c.childOffset != Vec3(0)) {
            shapeHolder = &s.world.CreateGameObject("Arm", &mover);
            shapeHolder->GetTransform().SetLocalPosition(c.childOffset);
        }
        AddVolume(s, *shapeHolder, c.mover, false);
        if (c.kinematicMover) {
            s.Body(mover, true);
            s.Add<Slide>(mover, [&](Slide& m) { m.velocity = c.velocity; });
        } else {
            auto& rb = s.Add<Rigidbody>(mover, [](Rigidbody& b) {
                b.useGravity = false;
                b.constraints = RigidbodyConstraints::FreezeRotation;
            });
            rb.SetVelocity(c.velocity);
        }
        auto& moverJournal = s.Add<TriggerJournal>(mover, [&](TriggerJournal& j) { j.scene = &s; });
        s.RunFixedSteps(120);

        const std::string name = c.childOffset != Vec3(0) ? "Arm" : "Mover";
        std::vector<std::string> expected;
        if (c.enter > 0)
            expected = {"enter " + name + "@" + std::to_string(c.enter),
                        "exit " + name + "@" + std::to_string(c.exit)};
        EXPECT_EQ(zoneJournal.entries, expected);
        EXPECT_LE(c.exitBefore - c.exit, 2) << "the table's own record of the earlier exits";
        // The mover hears the same pair at the same steps, under the zone's name.
        ASSERT_EQ(moverJournal.entries.size(), zoneJournal.entries.size());
        int stays = 0;
        for (std::size_t i = 0; i + 1 < zoneJournal.entries.size(); i += 2) {
            const std::string& in = zoneJournal.entries[i];
            const std::string& out = zoneJournal.entries[i + 1];
            stays += std::stoi(out.substr(out.find('@') + 1)) - std::stoi(in.substr(in.find('@') + 1)) - 1;
            EXPECT_EQ(moverJournal.entries[i], "enter Zone" + in.substr(in.find('@')));
            EXPECT_EQ(moverJournal.entries[i + 1], "exit Zone" + out.substr(out.find('@')));
        }
        EXPECT_EQ(zoneJournal.stays, stays) << "one stay per step between enter and exit";
        EXPECT_EQ(moverJournal.stays, stays);
    }
}

// The pairs a trigger never forms on its own come back where one side opts in.
TEST(TriggerPairs, ColliderThatOptsInPairsWithTriggersOrStaticGeometry) {
    struct Case {
        const char* name;
        bool secondIsTrigger;
        bool withTriggers, withStatic;
        bool heard;
    };
    const Case cases[] = {
        {"trigger and trigger, no opt-in", true, false, false, false},
        {"trigger and trigger, pairWithTriggers", true, true, false, true},
        {"trigger and trigger, pairWithStatic only", true, false, true, false},
        {"trigger and static wall, no opt-in", false, false, false, false},
        {"trigger and static wall, pairWithStatic", false, false, true, true},
        {"trigger and static wall, pairWithTriggers only", false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsScene s;
        GameObject& sensor = s.Object("Sensor", {0, 1, 0});
        SphereCollider& sphere = s.Sphere(sensor, 1.0f, true);
        sphere.pairWithTriggers = c.withTriggers;
        sphere.pairWithStatic = c.withStatic;
        s.Body(sensor, true);
        auto& journal = s.Add<TriggerJournal>(sensor, [&](TriggerJournal& j) { j.scene = &s; });
        s.StaticBox("Other", {0.5f, 1, 0}, {2, 2, 2}, 0, c.secondIsTrigger);
        s.RunFixedSteps(3);
        if (c.heard) {
            ASSERT_EQ(journal.entries.size(), 1u);
            EXPECT_EQ(journal.entries[0], "enter Other@1");
            EXPECT_EQ(journal.stays, 2);
        } else {
            EXPECT_TRUE(journal.entries.empty());
        }
    }
}
