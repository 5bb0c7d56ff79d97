/*
 * Builds smooth pseudo-random motion in three layers. A seed fills lattice tables, a fractal sum
 * samples them at rising frequencies, and the vector helpers evaluate that sum along time on three
 * fixed rows, one per component. Sampling changes no state, so one noise object can serve several
 * callers.
 */
#include "game/player/SmoothRandom.h"

#include "engine/core/Random.h"

#include <cmath>

namespace {

float SCurve(float t) { return t * t * (3.0f - 2.0f * t); }
float Mix(float t, float a, float b) { return a + t * (b - a); }

}  // namespace

Perlin::Perlin(std::uint64_t seed) {
    engine::Random random(seed);
    int i = 0;
    for (; i < B; ++i) {
        p_[static_cast<std::size_t>(i)] = i;
        auto& g = g2_[static_cast<std::size_t>(i)];
        // Gradients on a 512-step grid in [-1, 1), normalised; a zero draw is redrawn.
        do {
            g[0] = static_cast<float>(random.Range(0, B + B) - B) / B;
            g[1] = static_cast<float>(random.Range(0, B + B) - B) / B;
        } while (g[0] == 0 && g[1] == 0);
        const float s = std::sqrt(g[0] * g[0] + g[1] * g[1]);
        g[0] /= s;
        g[1] /= s;
    }
    // Starts with i at B, so the swaps run from 255 down to 1 and leave a permutation of 0 to 255.
    while (--i) {
        const int j = random.Range(0, B);
        std::swap(p_[static_cast<std::size_t>(i)], p_[static_cast<std::size_t>(j)]);
    }
    // The tail repeats the head so that Noise can index with a permutation value plus a lattice
    // coordinate, at most 255 + 255 = 510, without another mask.
    for (i = 0; i < B + 2; ++i) {
        p_[static_cast<std::size_t>(B + i)] = p_[static_cast<std::size_t>(i)];
        g2_[static_cast<std::size_t>(B + i)] = g2_[static_cast<std::size_t>(i)];
    }
}

float Perlin::Noise(float x, float y) const {
    // The shift makes the truncating cast act as a floor for inputs above -4096: x = -0.25 gives
    // 4095.75, so cell 255 and fraction 0.75.
    float t = x + N;
    const int bx0 = static_cast<int>(t) & BM;
    const int bx1 = (bx0 + 1) & BM;
    const float rx0 = t - static_cast<float>(static_cast<int>(t));
    const float rx1 = rx0 - 1.0f;
    t = y + N;
    const int by0 = static_cast<int>(t) & BM;
    const int by1 = (by0 + 1) & BM;
    const float ry0 = t - static_cast<float>(static_cast<int>(t));
    const float ry1 = ry0 - 1.0f;

    const auto at = [this](int index) -> const std::array<float, 2>& {
        return g2_[static_cast<std::size_t>(index)];
    };
    const int i = p_[static_cast<std::size_t>(bx0)];
    const int j = p_[static_cast<std::size_t>(bx1)];
    const int b00 = p_[static_cast<std::size_t>(i + by0)];
    const int b10 = p_[static_cast<std::size_t>(j + by0)];
    const int b01 = p_[static_cast<std::size_t>(i + by1)];
    const int b11 = p_[static_cast<std::size_t>(j + by1)];

    const float sx = SCurve(rx0);
    const float sy = SCurve(ry0);
    // Each corner contributes the dot product of its gradient and the offset from that corner,
    // which is why the far corners use rx1 and ry1.
    float u = rx0 * at(b00)[0] + ry0 * at(b00)[1];
    float v = rx1 * at(b10)[0] + ry0 * at(b10)[1];
    const float a = Mix(sx, u, v);
    u = rx0 * at(b01)[0] + ry1 * at(b01)[1];
    v = rx1 * at(b11)[0] + ry1 * at(b11)[1];
    const float b = Mix(sx, u, v);
    return Mix(sy, a, b);
}

FractalNoise::FractalNoise(std::uint64_t seed) : noise_(seed) {
    // The same weight for every octave (not lacunarity^(-i H)).
    for (auto& e : exponents_) e = std::pow(kLacunarity, -kH);
}

float FractalNoise::HybridMultifractal(float x, float y) const {
    const int octaves = static_cast<int>(kOctaves);
    const float remainder = kOctaves - static_cast<float>(octaves);

    float result = (noise_.Noise(x, y) + kOffset) * exponents_[0];
    float weight = result;
    int i = 1;
    for (; i < octaves; ++i) {
        x *= kLacunarity;
        y *= kLacunarity;
        const float signal = (noise_.Noise(x, y) + kOffset) * exponents_[static_cast<std::size_t>(i)];
        // Only the upper side is capped; a negative weight flips the sign of what this octave
        // adds.
        if (weight > 1.0f) weight = 1.0f;
        result += weight * signal;
        weight *= signal;
    }
    x *= kLacunarity;
    y *= kLacunarity;
    // Here i is 8, the last weight, and the remainder of about 0.36 adds a partial ninth octave.
    result += remainder * noise_.Noise(x, y) * exponents_[static_cast<std::size_t>(i)];
    return result;
}

const FractalNoise& SmoothRandom::Get() {
    static const FractalNoise noise(kSeed);
    return noise;
}

engine::Vec3 SmoothRandom::GetVector3(float speed, float gameTime) {
    return GetVector3(Get(), speed, gameTime);
}

engine::Vec3 SmoothRandom::GetVector3(const FractalNoise& f, float speed, float gameTime) {
    // Speed scales the whole elapsed time: 10 s at speed 50 gives 5, and a change of speed moves t
    // at once.
    const float t = gameTime * 0.01f * speed;
    return {f.HybridMultifractal(t, 15.73f), f.HybridMultifractal(t, 63.94f), f.HybridMultifractal(t, 0.2f)};
}
