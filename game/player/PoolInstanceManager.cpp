/*
 * Copies the scene's pool pointers into one static table on enable, so callers can look a pool up
 * by type.
 */
#include "game/player/PoolInstanceManager.h"

#include "game/player/Pool.h"

void PoolInstanceManager::OnEnable() {
    _poolReferences = {};
    _poolReferences[static_cast<std::size_t>(PoolType::Bullets)] = _bulletsPool;
    _poolReferences[static_cast<std::size_t>(PoolType::MetalImpact)] = _metalImpactPool;
    _poolReferences[static_cast<std::size_t>(PoolType::WoodImpact)] = _woodImpactPool;
}

Pool* PoolInstanceManager::GetPool(PoolType type) {
    // A negative type wraps to a huge index, so one comparison rejects both ends.
    const auto index = static_cast<std::size_t>(type);
    return index < _poolReferences.size() ? _poolReferences[index].Get() : nullptr;
}
