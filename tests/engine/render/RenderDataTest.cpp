// Render-side components game code drives: the main camera is found by its tag, particle
// effects play with their children, line points are bounds-checked.

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class RenderData : public ::testing::Test {
protected:
    Engine engine;
    // Points into the context of the engine above, so it must stay declared after it: members are
    // initialised in declaration order.
    World& world = *engine.Ctx().world;

    // The component is added between BeginBuild and EndBuild and handed out after EndBuild, so
    // whatever a test sets on it comes after the build has closed.
    template <class T>
    T& Make(const std::string& name, GameObject* parent = nullptr) {
        world.BeginBuild();
        auto& c = world.CreateGameObject(name, parent).AddComponent<T>();
        world.EndBuild();
        return c;
    }
};

}  // namespace

TEST_F(RenderData, MainCameraIsTheActiveOneTaggedMainCamera) {
    EXPECT_EQ(Camera::Main(world), nullptr);
    auto& other = Make<Camera>("MapCamera");
    // Carries the right tag and is created before the real main camera, so a search that ignored
    // active state could settle on it.
    auto& hidden = Make<Camera>("OldMain");
    hidden.GetGameObject().SetTag("MainCamera");
    hidden.GetGameObject().SetActive(false);
    auto& main = Make<Camera>("Main Camera");
    main.GetGameObject().SetTag("MainCamera");
    EXPECT_EQ(Camera::Main(world), &main);
    EXPECT_TRUE(main.IsMainCamera());
    EXPECT_FALSE(other.IsMainCamera());
    // The one active tagged camera is now disabled, and the search gives null rather than falling
    // back to the inactive one.
    main.SetEnabled(false);
    EXPECT_EQ(Camera::Main(world), nullptr);

    main.cullingMask = LayerMask::Of(8);
    EXPECT_TRUE(main.cullingMask.Contains(8));
    EXPECT_FALSE(main.cullingMask.Contains(0));
}

TEST_F(RenderData, ParticlesPlayWithChildrenAndStopAfterTheirDuration) {
    auto& muzzle = Make<ParticleSystem>("Muzzle");
    auto& sparks = Make<ParticleSystem>("Sparks", &muzzle.GetGameObject());
    auto& smoke = Make<ParticleSystem>("Smoke", &muzzle.GetGameObject());
    smoke.GetGameObject().SetActive(false);
    muzzle.duration = 0.5f;
    sparks.duration = 0.5f;

    muzzle.Play();
    EXPECT_TRUE(muzzle.IsPlaying());
    EXPECT_TRUE(sparks.IsPlaying());
    EXPECT_FALSE(smoke.IsPlaying());  // inactive children stay silent
    // Passing false leaves the children out: the muzzle counts a second play although it is still
    // playing, while the sparks stay at one.
    muzzle.Play(false);
    EXPECT_EQ(muzzle.PlayCount(), 2);
    EXPECT_EQ(sparks.PlayCount(), 1);

    // Runs 0.1 s past the 0.5 s duration, so the effect has ended by itself.
    engine.RunFor(0.6);
    EXPECT_FALSE(muzzle.IsPlaying());
    muzzle.loop = true;
    muzzle.Play();
    // Twice the duration: only looping keeps the effect playing here.
    engine.RunFor(1.0);
    EXPECT_TRUE(muzzle.IsPlaying());
    muzzle.Stop();
    EXPECT_FALSE(muzzle.IsPlaying());
    EXPECT_FALSE(sparks.IsPlaying());
}

TEST_F(RenderData, PooledEffectPlaysEachTimeItIsActivated) {
    auto& impact = Make<ParticleSystem>("MetalImpact");
    impact.playOnAwake = true;
    impact.GetGameObject().SetActive(false);
    EXPECT_FALSE(impact.IsPlaying());
    for (int use = 1; use <= 2; ++use) {
        // Activation alone starts the effect, because playOnAwake is set. Each round adds exactly
        // one play, so the count equals the round number.
        impact.GetGameObject().SetActive(true);
        EXPECT_TRUE(impact.IsPlaying());
        EXPECT_EQ(impact.PlayCount(), use);
        impact.GetGameObject().SetActive(false);
        EXPECT_FALSE(impact.IsPlaying());
    }
    impact.Play();  // an inactive effect stays silent
    EXPECT_EQ(impact.PlayCount(), 2);
}

TEST_F(RenderData, LinePointsOutsideTheCountAreIgnored) {
    auto& trail = Make<LineRenderer>("Trail");
    // A new line has two points, so index 1 is the last valid one, and the writes to 2 and -1
    // below are dropped.
    ASSERT_EQ(trail.PositionCount(), 2);
    trail.SetPosition(1, {0, 0, -0.8f});
    trail.SetPosition(2, {9, 9, 9});
    trail.SetPosition(-1, {9, 9, 9});
    EXPECT_EQ(trail.GetPosition(1), Vec3(0, 0, -0.8f));
    EXPECT_EQ(trail.GetPosition(5), Vec3(0, 0, 0));
    // Growing keeps the points already set. The new point 2 reads as zero, not as the 9s refused
    // earlier.
    trail.SetPositionCount(3);
    EXPECT_EQ(trail.GetPosition(1), Vec3(0, 0, -0.8f));
    EXPECT_EQ(trail.GetPosition(2), Vec3(0, 0, 0));
}
