#pragma once
// Smooth noise for camera tremble: a hybrid multifractal over two-dimensional gradient
// (Perlin) noise, sampled along time.

#include "engine/core/Math.h"

#include <array>
#include <cstdint>

// Classic two-dimensional gradient noise: a 256-entry permutation of lattice points, each with
// a random unit gradient, and the s-curve 3t^2 - 2t^3 between them. Zero on every lattice point.
class Perlin {
public:
    // The tables are filled from a generator with this seed, so equal seeds give equal noise.
    explicit Perlin(std::uint64_t seed);
    float Noise(float x, float y) const;

private:
    static constexpr int B = 0x100;
    static constexpr int BM = 0xff;
    static constexpr int N = 0x1000;
    std::array<int, B + B + 2> p_{};
    std::array<std::array<float, 2>, B + B + 2> g2_{};
};

// Hybrid multifractal with H = 1.27, lacunarity 2.04, 8.36 octaves and offset 0. Every octave
// has the same weight, lacunarity^-H: the tremble keeps its fine detail.
class FractalNoise {
public:
    static constexpr float kH = 1.27f;
    static constexpr float kLacunarity = 2.04f;
    static constexpr float kOctaves = 8.36f;
    static constexpr float kOffset = 0.0f;

    explicit FractalNoise(std::uint64_t seed);
    float HybridMultifractal(float x, float y) const;
    const Perlin& Noise() const { return noise_; }
    float OctaveWeight(int octave) const { return exponents_[static_cast<std::size_t>(octave)]; }

private:
    Perlin noise_;
    std::array<float, 9> exponents_{};
};

class SmoothRandom {
public:
    // The noise tables come from this fixed seed, so the tremble repeats from run to run like
    // every other random thing in a run.
    static constexpr std::uint64_t kSeed = 0x5eed;

    // (F(t, 15.73), F(t, 63.94), F(t, 0.2)) with t = gameTime x 0.01 x speed.
    static engine::Vec3 GetVector3(float speed, float gameTime);
    // The same over noise of the caller's own (a tremble that follows the run's seed).
    static engine::Vec3 GetVector3(const FractalNoise& noise, float speed, float gameTime);
    // The shared noise, made on first use.
    static const FractalNoise& Get();
};
