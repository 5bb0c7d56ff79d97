#pragma once
// Surface properties of a collider: friction and bounciness, and how two surfaces combine.
// Colliders hold a material by value, so assigning another one (a character switching to a
// high-friction material when it stands still) takes effect in the next physics step.

#include <string>

namespace engine {

// How the values of two touching materials combine. When the two colliders ask for different
// modes, the later one in this list wins (Maximum over Multiply over Minimum over Average).
enum class PhysicMaterialCombine { Average = 0, Minimum = 1, Multiply = 2, Maximum = 3 };

struct PhysicMaterial {
    std::string name;
    // Friction while sliding, and while at rest (used when the surfaces barely slip).
    float dynamicFriction = 0.6f;
    float staticFriction = 0.6f;
    // 0: no bounce, 1: no energy lost.
    float bounciness = 0.0f;
    PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;
    PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average;

    PhysicMaterial() = default;
    PhysicMaterial(std::string materialName, float dynamic, float stat, float bounce = 0.0f)
        : name(std::move(materialName)), dynamicFriction(dynamic), staticFriction(stat), bounciness(bounce) {}
    bool operator==(const PhysicMaterial&) const = default;

    // The value two surfaces share under the winning mode of the two.
    static float Combine(float a, PhysicMaterialCombine modeA, float b, PhysicMaterialCombine modeB);
};

inline float PhysicMaterial::Combine(float a, PhysicMaterialCombine modeA, float b,
                                     PhysicMaterialCombine modeB) {
    const PhysicMaterialCombine mode = static_cast<int>(modeA) > static_cast<int>(modeB) ? modeA : modeB;
    switch (mode) {
        case PhysicMaterialCombine::Minimum:
            return a < b ? a : b;
        case PhysicMaterialCombine::Multiply:
            return a * b;
        case PhysicMaterialCombine::Maximum:
            return a > b ? a : b;
        case PhysicMaterialCombine::Average:
            break;
    }
    return 0.5f * (a + b);
}

}  // namespace engine
