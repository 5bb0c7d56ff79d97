/*
 * Checks how poses combine along a chain of parents, what a change of parent keeps or loses, how
 * objects are found by a path of names, and when a reference to a transform goes null. The fixture
 * gives each test its own Engine and World, so no object carries over to the next test. Poses are
 * set on one transform and read from another, mostly within a small tolerance because rotations
 * leave rounding errors. The last test works the expected pose out from local values alone, so a
 * stored world pose that goes stale shows up as a mismatch.
 */
#include "engine/core/Engine.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iterator>
#include <utility>

using namespace engine;

namespace {

// The tolerance is absolute and applied per axis. A miss is not fatal, so the rest of the test
// still runs.
void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class TransformTest : public ::testing::Test {
protected:
    // Must stay above world, which binds to this engine's World while the members are initialised
    // in order.
    Engine engine;
    World& world = *engine.Ctx().world;
};

}  // namespace

TEST_F(TransformTest, ChildWorldPoseFollowsParentTranslationRotationAndScale) {
    auto& parent = world.CreateGameObject("parent");
    auto& child = world.CreateGameObject("child", &parent);
    parent.GetTransform().SetPosition({10, 0, 0});
    parent.GetTransform().SetRotation(Euler(0, 90, 0));
    parent.GetTransform().SetLocalScale({2, 2, 2});
    // Scaled by 2 this becomes (0, 0, 2), the yaw turns it to (2, 0, 0), and the parent's position
    // makes it (12, 0, 0).
    child.GetTransform().SetLocalPosition({0, 0, 1});
    // Yaw 90 turns forward (+Z) to +X.
    ExpectNear(child.GetTransform().Position(), {12, 0, 0});
    // A direction stays unit length: the parent's scale of 2 must not reach it.
    ExpectNear(child.GetTransform().Forward(), {1, 0, 0});
    ExpectNear(child.GetTransform().InverseTransformPoint({12, 0, 0}), {0, 0, 0});
    // The offset from the parent is (0, 0, -4). Undoing the yaw gives (4, 0, 0), and dividing by
    // the scale gives (2, 0, 0).
    child.GetTransform().SetPosition({10, 0, -4});
    ExpectNear(child.GetTransform().LocalPosition(), {2, 0, 0});
}

TEST_F(TransformTest, ReparentingKeepsTheWorldPoseByDefault) {
    auto& a = world.CreateGameObject("a");
    auto& b = world.CreateGameObject("b");
    a.GetTransform().SetPosition({1, 2, 3});
    b.GetTransform().SetPosition({5, 0, 0});
    b.GetTransform().SetRotation(Euler(0, 45, 0));
    a.GetTransform().SetParent(&b.GetTransform());
    ExpectNear(a.GetTransform().Position(), {1, 2, 3});
    EXPECT_EQ(b.GetTransform().ChildCount(), 1);
    a.GetTransform().SetParent(nullptr, false);
    EXPECT_EQ(b.GetTransform().ChildCount(), 0);
    // A transform never becomes its own ancestor.
    b.GetTransform().SetParent(&a.GetTransform());
    // b already hangs under a, so this would close a loop. The call must change nothing, or a walk
    // up the parents would never end.
    a.GetTransform().SetParent(&b.GetTransform());
    EXPECT_EQ(a.GetTransform().Parent(), nullptr);
}

TEST_F(TransformTest, LookAtTurnsForwardTowardsTheTarget) {
    auto& a = world.CreateGameObject("a");
    a.GetTransform().SetPosition({0, 0, 0});
    a.GetTransform().LookAt(Vec3{-3, 0, 0});
    ExpectNear(a.GetTransform().Forward(), {-1, 0, 0});
    ExpectNear(a.GetTransform().Up(), {0, 1, 0});
    ExpectNear(a.GetTransform().Right(), {0, 0, 1});
}

TEST_F(TransformTest, SlerpHalfwayBetweenTwoYawsIsTheMiddleYaw) {
    const Quat mid = Slerp(Euler(0, 0, 0), Euler(0, 90, 0), 0.5f);
    EXPECT_NEAR(EulerAngles(mid).y, 45.0f, 1e-3f);
}

TEST_F(TransformTest, FindWalksAPathOfNamesFromARootObject) {
    auto& root = world.CreateGameObject("Canvas");
    auto& panel = world.CreateGameObject("Panel", &root);
    auto& button = world.CreateGameObject("Button", &panel);
    EXPECT_EQ(world.Find("Canvas/Panel/Button"), &button);
    // A search from a transform starts among its children, so the path leaves out the root's own
    // name.
    EXPECT_EQ(root.GetTransform().Find("Panel/Button"), &button.GetTransform());
    EXPECT_EQ(world.Find("Canvas/Nope"), nullptr);
    // Button itself stays active; an inactive parent is enough to hide it.
    panel.SetActive(false);
    EXPECT_EQ(world.Find("Canvas/Panel/Button"), nullptr) << "inactive objects are not found";
}

TEST_F(TransformTest, AReferenceToATransformReadsNullOnceItsObjectIsDestroyed) {
    auto& a = world.CreateGameObject("a");
    Ref<Transform> ref(&a.GetTransform());
    EXPECT_TRUE(ref);
    world.Destroy(&a);
    world.FlushDestroyed();
    EXPECT_FALSE(ref);
}

// A world pose read once and read again after any change along the chain (the object itself, its
// parent, its grandparent, a new parent) is the pose worked out from the local poses anew.
TEST_F(TransformTest, AWorldPoseReadAgainFollowsEveryChangeAlongTheChain) {
    auto& top = world.CreateGameObject("top");
    auto& middle = world.CreateGameObject("middle", &top);
    auto& leaf = world.CreateGameObject("leaf", &middle);
    auto& other = world.CreateGameObject("other");
    other.GetTransform().SetPosition({-3, 1, 2});
    other.GetTransform().SetRotation(Euler(10, 20, 30));
    Transform& t = leaf.GetTransform();
    t.SetLocalPosition({0, 1, 2});
    t.SetLocalRotation(Euler(0, 45, 0));
    // The pose from the local ones, walking up the chain.
    auto expected = [&t] {
        Vec3 p = t.LocalPosition();
        Quat r = t.LocalRotation();
        // Each step up scales, then rotates, then translates, which takes p from one parent's
        // space into the next. Another order would give a different pose.
        for (const Transform* up = t.Parent(); up; up = up->Parent()) {
            p = up->LocalPosition() + up->LocalRotation() * (up->LocalScale() * p);
            r = glm::normalize(up->LocalRotation() * r);
        }
        return std::pair{p, r};
    };
    // The changes build on each other: the leaf hangs under middle, moves to other, has that new
    // parent turned, then returns to middle.
    const std::function<void()> changes[] = {
        [&] {
            top.GetTransform().SetPosition({5, 0, 0});
        },
        [&] { top.GetTransform().SetRotation(Euler(0, 90, 0)); },
        [&] {
            middle.GetTransform().SetLocalPosition({0, 0, 3});
        },
        [&] {
            middle.GetTransform().SetLocalScale({2, 2, 2});
        },
        [&] { middle.GetTransform().SetLocalRotation(Euler(30, 0, 0)); },
        [&] {
            t.SetLocalPosition({1, 1, 1});
        },
        [&] { t.SetParent(&other.GetTransform(), false); },
        [&] {
            other.GetTransform().Rotate({0, 15, 0});
        },
        [&] { t.SetParent(&middle.GetTransform(), false); },
        [&] {
            top.GetTransform().Translate({0, 2, 0});
        },
    };
    // The pose is read before each change so that there is an earlier answer that could go stale.
    for (std::size_t i = 0; i < std::size(changes); ++i) {
        (void)t.Position();
        (void)t.Rotation();
        changes[i]();
        const auto [p, r] = expected();
        ExpectNear(t.Position(), p);
        // A quaternion and its negative are the same rotation, hence the absolute value of the dot
        // product.
        EXPECT_NEAR(std::abs(glm::dot(t.Rotation(), r)), 1.0f, 1e-5f) << i;
    }
}
