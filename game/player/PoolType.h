#pragma once
// The shared pools, by slot of PoolInstanceManager::_poolReferences.

#include <cstdint>

enum class PoolType : std::int32_t { Bullets = 0, MetalImpact = 1, WoodImpact = 2, BodyImpact = 3 };

inline constexpr int kPoolTypeCount = 4;
