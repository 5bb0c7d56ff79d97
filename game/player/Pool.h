#pragma once
// A pool of copies of one prefab. Every enable adds a batch of free copies under the pool's
// object; firing takes the first free copy, places and activates it, and schedules its release
// after the same delay for every use, so copies come back in the order they were used. An
// exhausted pool fires nothing.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <deque>
#include <string>
#include <vector>

namespace engine {
class GameObject;
}

struct PoolingStructure {
    engine::Ref<engine::GameObject> _objectReference;
    bool _availabilityStatus = true;  // free
};

class Pool : public engine::Component {
public:
    // Scene values.
    std::string _poolObject;     // the prefab resource every copy is made from
    int _instancesToCreate = 0;  // copies per batch
    float _reEnablingTime = 0;   // seconds a copy stays out

    // State.
    std::vector<PoolingStructure> _pools;
    std::deque<int> _releaseOrder;  // indices into _pools, oldest use first

    // Engine hooks.
    void OnEnable() override;

    // Adds a batch of free copies.
    void createInstances();
    // The first free copy in list order, or -1.
    int getAvailableObjectIndex() const;
    // A copy at `position` looking at `lookAtPoint` (bullets).
    void firePoolObject(const engine::Vec3& position, const engine::Vec3& lookAtPoint);
    // A copy at `position` with its forward axis along `normal` (impacts).
    void firePoolEffect(const engine::Vec3& position, const engine::Vec3& normal);
    // Releases the oldest copy in use: inactive, back at the origin, free.
    void reEnableObject();

private:
    engine::GameObject* takeFree();
    void release(engine::GameObject& object);
};
