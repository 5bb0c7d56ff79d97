#pragma once
// A locked door: a trigger zone that opens the scene's classic or keypad lock screen when the
// player walks in. Success slides the door open, switches scene objects and shows the
// notification "Lock Opened Successfully."; failure loses the level. Either way the trigger is
// gone for good.

#include "engine/core/Component.h"

#include <cstdint>
#include <vector>

namespace engine {
class Collider;
class GameObject;
class TweenPosition;
}  // namespace engine

class ClassLockPicking;
class DigitalLock;

enum class LockType : std::int32_t { Classic = 0, Digital = 1 };

class DoorManager : public engine::Component {
public:
    // Scene values.
    LockType _lockType = LockType::Classic;
    float _timeLimit = 30;             // seconds on the lock screen
    float _lockSpeed = 3;              // seconds per slide of the classic pick
    bool _sendGameWinMessage = false;  // acknowledging the notification then wins the level
    engine::TweenPosition* _doorTweenReference = nullptr;  // slides the door open
    std::vector<engine::GameObject*> _objectToActivate;
    std::vector<engine::GameObject*> _objectsToDActivate;

    // The scene's lock screens, fetched from the level manager.
    ClassLockPicking* _classicLock = nullptr;
    DigitalLock* _digitalLocks = nullptr;

    // Engine hooks.
    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;

    // The player walked into the zone: opens this door's lock screen.
    void openLockScreen();

    // Calls from the lock screens.
    void OnUnlockDoor();
    void OnGameOver();

    // Level manager states.
    void unlockingState();
    void normalState();

    void handleObjectStates();
    // UI hook.
    void disableObject(engine::GameObject* obj);

private:
    void fetchLocks();
    void hideControls();
};
