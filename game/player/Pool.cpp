/*
 * Keeps a set of ready-made copies of one prefab and lends them out for a fixed time. Firing takes
 * the first free copy, places it, activates it and starts a timer; when the timer ends, the copy
 * that has been out longest is hidden and becomes free again. Entries are found by index, so
 * _pools must not be reordered while copies are out.
 */
#include "game/player/Pool.h"

#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

void Pool::OnEnable() { createInstances(); }

void Pool::createInstances() {
    if (_instancesToCreate <= 0) return;
    // The prefab has to be registered before the pool is enabled; otherwise the pool stays empty
    // and firing does nothing.
    if (!Ctx().resources || !Ctx().resources->Has(_poolObject)) {
        Ctx().log->Warning("Pool " + GetGameObject().Name() + ": no prefab named \"" + _poolObject + "\"");
        return;
    }
    _pools.reserve(_pools.size() + static_cast<std::size_t>(_instancesToCreate));
    for (int i = 0; i < _instancesToCreate; ++i) {
        engine::GameObject* copy = Ctx().resources->Instantiate(_poolObject, engine::Vectors::Zero(),
                                                                engine::QuatIdentity(), &GetGameObject());
        if (!copy) continue;
        copy->SetActive(false);  // a free copy waits out of play
        _pools.push_back({copy, true});
    }
}

int Pool::getAvailableObjectIndex() const {
    for (std::size_t i = 0; i < _pools.size(); ++i)
        if (_pools[i]._availabilityStatus && _pools[i]._objectReference) return static_cast<int>(i);
    return -1;
}

// Marks the copy as used and queues its index, so a successful take must be followed by release,
// whose timer brings it back.
engine::GameObject* Pool::takeFree() {
    const int index = getAvailableObjectIndex();
    if (index < 0) return nullptr;
    PoolingStructure& entry = _pools[static_cast<std::size_t>(index)];
    entry._availabilityStatus = false;
    _releaseOrder.push_back(index);
    return entry._objectReference.Get();
}

void Pool::release(engine::GameObject& object) {
    // Activated only after the caller has placed it, so it appears in the right spot.
    object.SetActive(true);
    Invoke("reEnableObject", _reEnablingTime, [this] { reEnableObject(); });
}

void Pool::firePoolObject(const engine::Vec3& position, const engine::Vec3& lookAtPoint) {
    engine::GameObject* object = takeFree();
    if (!object) return;
    object->GetTransform().SetPosition(position);
    object->GetTransform().LookAt(lookAtPoint);
    release(*object);
}

void Pool::firePoolEffect(const engine::Vec3& position, const engine::Vec3& normal) {
    engine::GameObject* object = takeFree();
    if (!object) return;
    engine::Transform& t = object->GetTransform();
    const engine::Vec3 forward = t.Forward();
    // A zero normal stays zero and leaves the rotation unchanged.
    const engine::Vec3 n = engine::Normalized(normal);
    // The rotation that turns the copy's own forward onto the normal.
    const engine::Quat turn = engine::SqrMagnitude(n) > 0 ? engine::Quat(forward, n) : engine::QuatIdentity();
    // The turn is multiplied on the left, so it acts in world space on top of the copy's present
    // rotation.
    t.SetPositionAndRotation(position, turn * t.Rotation());
    release(*object);
}

// All copies share one delay, so they come due in the order they left. With 2 seconds, copies sent
// at 0 and 0.5 return at 2 and 2.5, and the front of the queue is the right one each time.
void Pool::reEnableObject() {
    if (_releaseOrder.empty()) return;
    const int index = _releaseOrder.front();
    _releaseOrder.pop_front();
    PoolingStructure& entry = _pools[static_cast<std::size_t>(index)];
    if (engine::GameObject* object = entry._objectReference.Get()) {
        object->SetActive(false);
        object->GetTransform().SetPositionAndRotation(engine::Vectors::Zero(), engine::QuatIdentity());
    }
    // Set even when the copy is gone; getAvailableObjectIndex passes over entries with an empty
    // reference.
    entry._availabilityStatus = true;
}
