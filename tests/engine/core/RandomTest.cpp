// The run's generator: repeatable per seed on every machine, and ranges that keep their promises
// (integers exclude the maximum, floats include both ends).

#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

using namespace engine;

namespace {

std::vector<std::uint64_t> FirstValues(std::uint64_t seed, int n) {
    Random r(seed);
    std::vector<std::uint64_t> out;
    for (int i = 0; i < n; ++i) out.push_back(r.NextU64());
    return out;
}

TEST(Random, TheSameSeedGivesTheSameSequenceAndReseedingRestartsIt) {
    EXPECT_EQ(FirstValues(7, 100), FirstValues(7, 100));
    EXPECT_NE(FirstValues(7, 100), FirstValues(8, 100));
    EXPECT_NE(FirstValues(0, 4), std::vector<std::uint64_t>(4, 0));  // seed 0 is a working seed
    Random r(7);
    const int first = r.Range(0, 1000000);
    r.Range(0, 1000000);
    r.Seed(7);
    EXPECT_EQ(r.Range(0, 1000000), first);
}

TEST(Random, SequencesArePinnedSoEveryMachineAndBuildAgrees) {
    // Values from an independent reference of xoroshiro128+ seeded by splitmix64: a change here changes every
    // seeded run and every stored scenario trace.
    Random r(1);
    std::vector<int> ints;
    for (int i = 0; i < 6; ++i) ints.push_back(r.Range(0, 100));
    std::vector<float> floats;
    for (int i = 0; i < 3; ++i) floats.push_back(r.Range(-1.0f, 1.0f));
    Random fresh(1);
    std::vector<int> again;
    for (int i = 0; i < 6; ++i) again.push_back(fresh.Range(0, 100));
    EXPECT_EQ(ints, again);
    EXPECT_EQ(ints, (std::vector<int>{31, 95, 40, 52, 80, 82}));
    EXPECT_EQ(floats, (std::vector<float>{-0x1.7954dp-4f, -0x1.9c28e8p-3f, 0x1.9f4d78p-2f}));
}

TEST(Random, IntegerRangesExcludeTheMaximumAndReachEveryOtherValue) {
    Random r(3);
    struct Case {
        int min, max;
    };
    for (const Case c : std::vector<Case>{{0, 3}, {-3, 2}, {10, 11}, {-7, -4}}) {
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) {
            const int v = r.Range(c.min, c.max);
            ASSERT_GE(v, c.min);
            ASSERT_LT(v, c.max);
            seen.insert(v);
        }
        EXPECT_EQ(static_cast<int>(seen.size()), c.max - c.min) << c.min << ".." << c.max;
    }
    // Empty and reversed ranges answer the minimum; the widest range does not overflow.
    EXPECT_EQ(r.Range(5, 5), 5);
    EXPECT_EQ(r.Range(5, 3), 5);
    for (int i = 0; i < 1000; ++i) ASSERT_LT(r.Range(INT_MIN, INT_MAX), INT_MAX);
}

TEST(Random, FloatRangesStayWithinBothEnds) {
    Random r(11);
    float lowest = 1, highest = 0;
    for (int i = 0; i < 20000; ++i) {
        const float v = r.Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
        const float f = r.Range(0.1f, 0.3f);
        ASSERT_GE(f, 0.1f);
        ASSERT_LE(f, 0.3f);
        const float reversed = r.Range(2.0f, 1.0f);
        ASSERT_GE(reversed, 1.0f);
        ASSERT_LE(reversed, 2.0f);
    }
    EXPECT_LT(lowest, 0.001f);
    EXPECT_GT(highest, 0.999f);
    EXPECT_EQ(r.Range(4.0f, 4.0f), 4.0f);
}

TEST(Random, PointsInsideTheUnitSphereAndCircleFillThem) {
    Random r(5);
    int octants[8] = {};
    for (int i = 0; i < 4000; ++i) {
        const Vec3 p = r.InsideUnitSphere();
        ASSERT_LE(glm::length(p), 1.0f + 1e-6f);
        ++octants[(p.x > 0) | (p.y > 0) << 1 | (p.z > 0) << 2];
        const Vec2 c = r.InsideUnitCircle();
        ASSERT_LE(glm::length(c), 1.0f + 1e-6f);
    }
    for (int n : octants) EXPECT_GT(n, 350);
}

}  // namespace
