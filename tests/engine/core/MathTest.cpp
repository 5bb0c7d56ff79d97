// Rotation conventions (+Z forward, +Y up, Euler applied Z then X then Y) and the scalar
// helpers that movement, cameras and UI rely on.

#include "engine/core/Math.h"

#include <gtest/gtest.h>

#include <vector>

using namespace engine;

namespace {

// Compares each component on its own with an absolute tolerance. Failures are reported at the
// lines in here, so callers in loops add SCOPED_TRACE to name the case.
void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A single-axis case fixes the sign of its axis but passes under any order of application; the
// last two cases turn two axes and so fix the order.
TEST(Rotation, EulerTurnsTheAxesAsAThirdPersonCameraExpects) {
    struct Case {
        Vec3 euler;
        Vec3 input;
        Vec3 expected;
        const char* what;
    };
    const std::vector<Case> cases{
        {{0, 90, 0}, Vectors::Forward(), Vectors::Right(), "positive yaw turns forward to the right"},
        {{0, -90, 0}, Vectors::Forward(), Vectors::Left(), "negative yaw turns to the left"},
        {{-90, 0, 0}, Vectors::Forward(), Vectors::Up(), "negative pitch looks up"},
        {{90, 0, 0}, Vectors::Forward(), Vectors::Down(), "positive pitch looks down"},
        {{0, 0, 90}, Vectors::Right(), Vectors::Up(), "positive roll lifts the right side"},
        // Pitch before yaw: yaw after looking down still looks down; the other order would not.
        {{90, 90, 0}, Vectors::Forward(), Vectors::Down(), "pitch is applied before yaw"},
        // Roll before pitch: the right axis rolled up is then pitched forward; the other order
        // would leave it pointing up.
        {{90, 0, 90}, Vectors::Right(), Vectors::Forward(), "roll is applied before pitch"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectNear(Euler(c.euler) * c.input, c.expected);
    }
}

TEST(Rotation, EulerAnglesReadBackWhatEulerBuilt) {
    // Pitch stays within 90 degrees of level here (0 to 90 or 270 to 360), since a steeper pitch
    // is the same rotation as another triple and would not read back unchanged. The two vertical
    // entries have roll 0 because a vertical pitch reads back that way.
    const std::vector<Vec3> angles{{0, 0, 0},    {10, 20, 30},   {350, 100, 200}, {45, 270, 0},
                                   {89, 1, 359}, {271, 180, 90}, {90, 45, 0},     {270, 300, 0}};
    for (const Vec3& a : angles) {
        SCOPED_TRACE(testing::Message() << a.x << "," << a.y << "," << a.z);
        const Vec3 back = EulerAngles(Euler(a));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
            // Compared around the circle: 359.99 against 0 differs by 0.01, not by 359.99.
            EXPECT_NEAR(DeltaAngle(back[i], a[i]), 0.0f, 0.05f) << "axis " << i;
        }
    }
}

TEST(Rotation, StraightUpOrDownReadsAsPitchAndYawWithNoRoll) {
    // At +-90 pitch yaw and roll share an axis; the same rotation comes back with roll 0.
    const Quat q = Euler(90, 30, 20);
    const Vec3 back = EulerAngles(q);
    EXPECT_NEAR(back.x, 90.0f, 0.05f);
    EXPECT_NEAR(back.z, 0.0f, 0.05f);
    EXPECT_LT(Angle(Euler(back), q), 0.1f);
}

TEST(Rotation, LookRotationPointsForwardAlongTheDirectionAndKeepsUpright) {
    // The list includes both vertical directions, where forward lines up with the up axis and
    // gives no heading, and one just beside vertical.
    const std::vector<Vec3> directions{{0, 0, 1}, {1, 0, 0},  {-1, 0, -1},   {3, 4, 5},
                                       {0, 1, 0}, {0, -1, 0}, {0.001f, 1, 0}};
    for (const Vec3& d : directions) {
        SCOPED_TRACE(testing::Message() << d.x << "," << d.y << "," << d.z);
        const Quat q = LookRotation(d);
        ExpectNear(q * Vectors::Forward(), glm::normalize(d));
        // The right axis never tilts: looking somewhere never rolls the view.
        EXPECT_NEAR((q * Vectors::Right()).y, 0.0f, 1e-4f);
        EXPECT_GE((q * Vectors::Up()).y, -1e-4f);
    }
    EXPECT_LT(Angle(LookRotation(Vectors::Right()), Euler(0, 90, 0)), 0.01f);
    EXPECT_LT(Angle(LookRotation(Vectors::Up()), Euler(-90, 0, 0)), 0.01f);
    // A zero vector has no direction, so the result is the identity instead of NaN.
    EXPECT_EQ(LookRotation(Vectors::Zero()), QuatIdentity());
}

TEST(Rotation, SlerpAndRotateTowardsStopAtTheTarget) {
    const Quat a = QuatIdentity(), b = Euler(0, 90, 0);
    EXPECT_LT(Angle(Slerp(a, b, 0.5f), Euler(0, 45, 0)), 0.01f);
    // The fraction is clamped to 0..1: 2 gives the target and -1 the start.
    EXPECT_LT(Angle(Slerp(a, b, 2.0f), b), 0.01f);
    EXPECT_LT(Angle(Slerp(a, b, -1.0f), a), 0.01f);
    // The short way round, even when the quaternions sit on opposite hemispheres.
    EXPECT_LT(Angle(Slerp(a, -b, 0.5f), Euler(0, 45, 0)), 0.01f);

    // The step is in degrees and ends at the target: 10 of the 90 are covered, while 500 does not
    // go past.
    EXPECT_NEAR(Angle(a, RotateTowards(a, b, 10.0f)), 10.0f, 0.01f);
    EXPECT_LT(Angle(RotateTowards(a, b, 500.0f), b), 0.01f);
    EXPECT_NEAR(Angle(a, b), 90.0f, 0.01f);
    EXPECT_EQ(Angle(b, b), 0.0f);
    EXPECT_LT(Angle(AngleAxis(90, {0, 5, 0}), b), 0.01f);
}

TEST(Vectors, AnglesAndProjections) {
    EXPECT_NEAR(Angle(Vectors::Forward(), Vectors::Right()), 90.0f, 1e-4f);
    EXPECT_NEAR(Angle(Vectors::Forward(), Vectors::Back()), 180.0f, 1e-4f);
    // A zero vector forms no angle; the result is 0 rather than the NaN of a division by zero
    // length.
    EXPECT_EQ(Angle(Vectors::Zero(), Vectors::Right()), 0.0f);
    EXPECT_NEAR(SignedAngle(Vectors::Forward(), Vectors::Right(), Vectors::Up()), 90.0f, 1e-4f);
    EXPECT_NEAR(SignedAngle(Vectors::Forward(), Vectors::Left(), Vectors::Up()), -90.0f, 1e-4f);

    EXPECT_EQ(Normalized({1e-7f, 0, 0}), Vectors::Zero());
    ExpectNear(Normalized({0, 3, 4}), {0, 0.6f, 0.8f});
    // The normal may have any length: just the y part, 2, is removed.
    ExpectNear(ProjectOnPlane({1, 2, 3}, {0, 10, 0}), {1, 0, 3});
    ExpectNear(ClampMagnitude({0, 3, 4}, 1), {0, 0.6f, 0.8f});
    ExpectNear(ClampMagnitude({0, 0.3f, 0.4f}, 1), {0, 0.3f, 0.4f});
    ExpectNear(MoveTowards(Vec3{0, 0, 0}, Vec3{10, 0, 0}, 3), {3, 0, 0});
    ExpectNear(MoveTowards(Vec3{0, 0, 0}, Vec3{1, 0, 0}, 3), {1, 0, 0});
    ExpectNear(Lerp(Vec3{0, 0, 0}, Vec3{2, 4, 6}, 1.5f), {2, 4, 6});
    EXPECT_FLOAT_EQ(Distance({1, 1, 1}, {1, 4, 5}), 5.0f);
}

// Differences wrap into -180..180, with an exact half turn given as +180: from 0 to -180 yields
// 180. From 720 to 90 is -630, which two added turns bring to 90.
TEST(Scalars, AngleHelpersTakeTheShortWayRound) {
    struct Case {
        float current, target, delta;
    };
    for (const Case& c : std::vector<Case>{
             {10, 350, -20}, {350, 10, 20}, {0, 180, 180}, {0, -180, 180}, {0, 540, 180}, {720, 90, 90}}) {
        EXPECT_NEAR(DeltaAngle(c.current, c.target), c.delta, 1e-3f) << c.current << " -> " << c.target;
    }
    EXPECT_NEAR(LerpAngle(350, 10, 0.5f), 360.0f, 1e-3f);
}

TEST(Scalars, WrappingClampingAndInterpolation) {
    EXPECT_FLOAT_EQ(Repeat(-0.5f, 2), 1.5f);
    EXPECT_FLOAT_EQ(Repeat(4, 2), 0.0f);
    EXPECT_FLOAT_EQ(Repeat(-1e-9f, 360), 0.0f);  // never returns the length itself
    EXPECT_FLOAT_EQ(Repeat(1, 0), 0.0f);
    // Rises to the length and falls back, a period of 4 here: 3 reads 4 - 3 = 1, 5 is one period
    // past 1, and -1 counts as 3.
    EXPECT_FLOAT_EQ(PingPong(3, 2), 1.0f);
    EXPECT_FLOAT_EQ(PingPong(5, 2), 1.0f);
    EXPECT_FLOAT_EQ(PingPong(-1, 2), 1.0f);
    EXPECT_FLOAT_EQ(Clamp(5, 0, 3), 3.0f);
    EXPECT_FLOAT_EQ(Clamp01(-1), 0.0f);
    EXPECT_FLOAT_EQ(Lerp(0, 10, 2), 10.0f);
    EXPECT_FLOAT_EQ(LerpUnclamped(0, 10, 2), 20.0f);
    EXPECT_FLOAT_EQ(InverseLerp(10, 20, 15), 0.5f);
    // An empty range would divide by zero; it gives 0.
    EXPECT_FLOAT_EQ(InverseLerp(10, 10, 15), 0.0f);
    EXPECT_FLOAT_EQ(MoveTowards(0, -10, 4), -4.0f);
    EXPECT_FLOAT_EQ(MoveTowards(0, 2, 4), 2.0f);
    EXPECT_EQ(LerpColor({0, 0, 0, 0}, {1, 1, 1, 1}, 0.25f), (Color{0.25f, 0.25f, 0.25f, 0.25f}));
}

TEST(Scalars, SmoothDampSettlesOnTheTargetWithoutOvershoot) {
    float value = 0, velocity = 0;
    for (int frame = 0; frame < 600; ++frame) {
        // velocity is read and updated by each call, so the caller keeps it between frames. 600
        // frames are 10 s against a smoothing time of 0.3 s.
        value = SmoothDamp(value, 10, velocity, 0.3f, 1.0f / 60.0f);
        ASSERT_LE(value, 10.0f) << "overshoot at frame " << frame;
    }
    EXPECT_NEAR(value, 10.0f, 1e-3f);
    EXPECT_NEAR(velocity, 0.0f, 1e-2f);
    // A paused frame (no time) moves nothing and divides by nothing.
    velocity = 5;
    EXPECT_EQ(SmoothDamp(3, 10, velocity, 0.3f, 0.0f), 3.0f);
    // The speed cap holds.
    velocity = 0;
    const float step = SmoothDamp(0, 1000, velocity, 1.0f, 0.1f, 2.0f);
    EXPECT_LE(step, 0.2f + 1e-4f);
}

TEST(Layers, MasksCoverLayersZeroToThirtyOne) {
    const LayerMask m = LayerMask::Of(0) | LayerMask::Of(31);
    EXPECT_TRUE(m.Contains(0));
    EXPECT_TRUE(m.Contains(31));
    EXPECT_FALSE(m.Contains(5));
    EXPECT_FALSE(m.Contains(32));
    EXPECT_FALSE(m.Contains(-1));
    // Layer 40 has no bit in the mask, so the result is empty instead of wrapping round to layer 8
    // (40 - 32).
    EXPECT_EQ(LayerMask::Of(40).value, 0u);
    EXPECT_TRUE(LayerMask::All().Contains(17));
}

}  // namespace
