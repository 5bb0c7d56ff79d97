// The camera's smooth noise: gradient noise and its hybrid multifractal.

#include "engine/core/Math.h"
#include "game/player/SmoothRandom.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(SmoothNoise, GradientNoiseIsZeroOnTheLatticeAndBoundedBetween) {
    const Perlin noise(7);
    for (int x = -3; x <= 3; ++x)
        for (int y = -3; y <= 3; ++y) EXPECT_FLOAT_EQ(noise.Noise(float(x), float(y)), 0) << x << ", " << y;
    float largest = 0;
    // The two step sizes differ and are not whole numbers, so the samples fall at many different
    // places inside the cells. The lower bound of 0.1 below keeps a noise that is zero everywhere
    // from passing.
    for (int i = 0; i < 2000; ++i) largest = std::max(largest, std::abs(noise.Noise(i * 0.137f, i * 0.071f)));
    EXPECT_GT(largest, 0.1f);
    EXPECT_LE(largest, 1.0f);
}

TEST(SmoothNoise, TheSameSeedGivesTheSameNoise) {
    const Perlin a(42), b(42), c(43);
    EXPECT_FLOAT_EQ(a.Noise(3.3f, 1.7f), b.Noise(3.3f, 1.7f));
    EXPECT_NE(a.Noise(3.3f, 1.7f), c.Noise(3.3f, 1.7f));
}

TEST(SmoothNoise, EveryOctaveWeighsLacunarityToTheMinusH) {
    const FractalNoise f(1);
    // The weight does not fall with the octave index: all nine are the same 2.04^-1.27, about
    // 0.404.
    for (int i = 0; i <= 8; ++i) EXPECT_NEAR(f.OctaveWeight(i), 0.404f, 0.0005f) << i;
    EXPECT_FLOAT_EQ(f.OctaveWeight(8), std::pow(2.04f, -1.27f));
}

TEST(SmoothNoise, OnALatticePointOnlyTheFractionalOctaveIsLeft) {
    // The first octave is zero there, so its weight stops the next seven.
    const FractalNoise f(11);
    for (const auto& [x, y] : {std::pair{1.0f, 2.0f}, {3.0f, -1.0f}, {0.0f, 5.0f}}) {
        float px = x, py = y;
        // Eight multiplications take 1.0 to about 300. Neighbouring floats there lie about 3e-5
        // apart, so working out the power in another way could move the sample enough to break the
        // 1e-6 tolerance.
        for (int i = 0; i < 8; ++i) px *= 2.04f, py *= 2.04f;
        const float expected = 0.36f * f.Noise().Noise(px, py) * f.OctaveWeight(8);
        EXPECT_NEAR(f.HybridMultifractal(x, y), expected, 1e-6f) << x << ", " << y;
    }
}

TEST(SmoothNoise, PinnedValues) {
    const FractalNoise f(SmoothRandom::kSeed);
    struct Pin {
        float x, y, value;
    };
    // The y values 15.73, 63.94 and 0.2 are the rows that GetVector3 reads for x, y and z. A
    // change to the seed, the gradients or the octave sum shows up here as a changed camera
    // motion.
    const Pin pins[] = {
        {0.0f, 15.73f, -0.0273203924f}, {0.013f, 15.73f, -0.022425497f}, {0.25f, 63.94f, 0.0236464217f},
        {1.7f, 0.2f, -0.116712593f},    {-2.4f, 0.2f, -0.146951884f},
    };
    for (const Pin& p : pins)
        EXPECT_NEAR(f.HybridMultifractal(p.x, p.y), p.value, 1e-5f) << p.x << ", " << p.y;
}

TEST(SmoothNoise, GetVector3SamplesThreeRowsAlongScaledTime) {
    const FractalNoise& f = SmoothRandom::Get();
    // Time is scaled by 0.01 and then by the speed: 12.5 s at speed 0.3 gives 0.0375. One frame of
    // 1/60 s therefore moves the sample by only 0.00005.
    const float t = 12.5f * 0.01f * 0.3f;
    const engine::Vec3 v = SmoothRandom::GetVector3(0.3f, 12.5f);
    EXPECT_FLOAT_EQ(v.x, f.HybridMultifractal(t, 15.73f));
    EXPECT_FLOAT_EQ(v.y, f.HybridMultifractal(t, 63.94f));
    EXPECT_FLOAT_EQ(v.z, f.HybridMultifractal(t, 0.2f));
    // Smooth: a frame later the value has barely moved.
    const engine::Vec3 next = SmoothRandom::GetVector3(0.3f, 12.5f + 1.0f / 60);
    EXPECT_LT(engine::Distance(v, next), 0.01f);
}

}  // namespace
