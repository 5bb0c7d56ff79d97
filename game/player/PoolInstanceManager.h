#pragma once
// Publishes the scene's shared pools by PoolType when enabled: bullets, metal and wood impacts
// (the body-impact slot stays empty).

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/player/PoolType.h"

#include <array>

class Pool;

class PoolInstanceManager : public engine::Component {
public:
    // Scene values.
    Pool* _bulletsPool = nullptr;
    Pool* _metalImpactPool = nullptr;
    Pool* _woodImpactPool = nullptr;

    // The pools by PoolType.
    static inline std::array<engine::Ref<Pool>, kPoolTypeCount> _poolReferences{};
    static Pool* GetPool(PoolType type);

    // Engine hooks.
    void OnEnable() override;
};
