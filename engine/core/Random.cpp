#include "engine/core/Random.h"

namespace engine {

namespace {

// splitmix64 spreads any seed, 0 included, over the whole generator state.
std::uint64_t SplitMix64(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

}  // namespace

void Random::Seed(std::uint64_t seed) {
    seed_ = seed;
    std::uint64_t x = seed;
    state_[0] = SplitMix64(x);
    state_[1] = SplitMix64(x);
    // xoroshiro128+ must not start from the all-zero state.
    if (state_[0] == 0 && state_[1] == 0) state_[1] = 1;
}

// xoroshiro128+: integer arithmetic only, so every machine gives the same sequence.
std::uint64_t Random::NextU64() {
    const std::uint64_t s0 = state_[0];
    std::uint64_t s1 = state_[1];
    const std::uint64_t result = s0 + s1;
    s1 ^= s0;
    state_[0] = Rotl(s0, 24) ^ s1 ^ (s1 << 16);
    state_[1] = Rotl(s1, 37);
    return result;
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    // Multiply-shift maps the high bits (the strongest of xoroshiro128+) onto the span;
    // rejecting the few values of the uneven remainder makes every result equally likely.
    unsigned __int128 m = static_cast<unsigned __int128>(NextU64()) * span;
    auto low = static_cast<std::uint64_t>(m);
    if (low < span) {
        const std::uint64_t threshold = (0 - span) % span;
        while (low < threshold) {
            m = static_cast<unsigned __int128>(NextU64()) * span;
            low = static_cast<std::uint64_t>(m);
        }
    }
    return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(m >> 64));
}

float Random::Value() {
    // 24 random bits over 2^24 - 1 steps, so both 0 and 1 can come out.
    constexpr std::uint64_t kSteps = (1u << 24) - 1;
    return static_cast<float>(NextU64() >> 40) / static_cast<float>(kSteps);
}

float Random::Range(float min, float max) {
    const float v = min + (max - min) * Value();
    // Rounding can step just past an end; the range includes both ends and no more.
    const float lo = std::min(min, max), hi = std::max(min, max);
    return std::clamp(v, lo, hi);
}

Vec3 Random::InsideUnitSphere() {
    for (;;) {
        const Vec3 p{Value() * 2 - 1, Value() * 2 - 1, Value() * 2 - 1};
        if (p.x * p.x + p.y * p.y + p.z * p.z <= 1.0f) return p;
    }
}

Vec2 Random::InsideUnitCircle() {
    for (;;) {
        const Vec2 p{Value() * 2 - 1, Value() * 2 - 1};
        if (p.x * p.x + p.y * p.y <= 1.0f) return p;
    }
}

}  // namespace engine
