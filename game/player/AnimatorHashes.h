#pragma once
// One hash per animator parameter the player and the guards share, so no frame hashes a name.
// The values are known at compile time; Awake writes them again so a scene that carries the
// component reads them exactly as the engine's hash function gives them.

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"

#include <cstdint>

class AnimatorHashes : public engine::Component {
public:
    static constexpr std::uint32_t Hash(const char* name) { return engine::Animator::StringToHash(name); }

    // In the order they are computed.
    static inline std::uint32_t _aim = Hash("Aim");                                          // bool
    static inline std::uint32_t _forward = Hash("Forward");                                  // float
    static inline std::uint32_t _sideways = Hash("Sideways");                                // float
    static inline std::uint32_t _reloading = Hash("Reloading");                              // bool
    static inline std::uint32_t _reload = Hash("Reload");                                    // trigger
    static inline std::uint32_t _leftHandIkWeightHandle = Hash("LeftHandIKWeightOverride");  // curve
    static inline std::uint32_t _shoot = Hash("Shoot");                          // bool or trigger
    static inline std::uint32_t _batCombo = Hash("Bat Combo");                   // trigger
    static inline std::uint32_t _punchCombo = Hash("Punch Combo");               // trigger
    static inline std::uint32_t _crouching = Hash("Crouching");                  // bool
    static inline std::uint32_t _leftHandIKWeight = Hash("IKWeightLeftHand");    // curve
    static inline std::uint32_t _rightHandIKWeight = Hash("IKWeightRightHand");  // curve
    static inline std::uint32_t _takeDown = Hash("TakeDown");                    // trigger
    static inline std::uint32_t _hit = Hash("Hit");                              // trigger
    static inline std::uint32_t _speed = Hash("Speed");                          // float

    // Engine hooks.
    void Awake() override { computeHashes(); }

    static void computeHashes();
};
