#pragma once
// The level's kill counter: switches on doors at given kill counts and, once the kill target is
// reached, shows the level manager's notification, which may win the level.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <string>
#include <vector>

namespace engine {
class GameObject;
}

class EnemyManager : public engine::Component {
public:
    // Scene values.
    std::vector<engine::GameObject*> _doortoActivate;  // switched on at the kill counts below
    std::vector<int> _killCountToActivateDoor;         // same index as _doortoActivate
    int _enemiesToKill = 0;                            // kill target
    bool _displayNotification = false;                 // show the notification when the target is reached
    bool _sendWinMessage = true;  // copied into the manager's sendWinMessage on showing it
    std::string _notificationMessage;

    // State.
    int _currentDoorIndex = 0;  // next threshold to test
    int _currentKillCount = 0;

    // The level's counter, published after creation.
    static inline engine::Ref<EnemyManager> _instance;

    // Engine hooks.
    void Start() override;

    // A guard counted as killed; `_openDoorCheck` lets this kill open the next door.
    void OnEnemyKill(bool _openDoorCheck);
    // Writes "kills/target" into the manager's kill counter text.
    void setKillCount();
};
