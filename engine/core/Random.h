#pragma once
// The run's seeded random generator. Integer ranges exclude their maximum; float ranges
// include it. The same seed gives the same sequence on every machine.

#include "engine/core/Math.h"

#include <cstdint>

namespace engine {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) { Seed(seed); }
    void Seed(std::uint64_t seed);
    // The seed last given, for generators of their own that must follow the run's seed.
    std::uint64_t InitialSeed() const { return seed_; }
    // [min, max); returns min when max <= min.
    int Range(int min, int max);
    // [min, max].
    float Range(float min, float max);
    // [0, 1].
    float Value();
    Vec3 InsideUnitSphere();
    Vec2 InsideUnitCircle();
    std::uint64_t NextU64();

private:
    std::uint64_t state_[2];
    std::uint64_t seed_ = 1;
};

}  // namespace engine
