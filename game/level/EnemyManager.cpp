/*
 * Counts kills, opens doors in list order and reports progress to the level manager.
 */
#include "game/level/EnemyManager.h"

#include "engine/core/GameObject.h"
#include "game/level/Gamemanager.h"

void EnemyManager::Start() {
    setKillCount();
    _instance = this;
}

void EnemyManager::setKillCount() {
    if (auto* manager = Gamemanager::_gameManagerInstance.Get())
        manager->setEnemyKillCountText(std::to_string(_currentKillCount) + "/" +
                                       std::to_string(_enemiesToKill));
}

void EnemyManager::OnEnemyKill(bool _openDoorCheck) {
    _currentKillCount += 1;
    const auto door = static_cast<std::size_t>(_currentDoorIndex);
    // A door opens only on the kill that makes the count equal its threshold: with thresholds 3
    // and 5, the third kill opens door 0 and the next test is against 5.
    if (_openDoorCheck && _currentDoorIndex >= 0 && door < _killCountToActivateDoor.size() &&
        door < _doortoActivate.size() && _killCountToActivateDoor[door] == _currentKillCount) {
        if (_doortoActivate[door]) _doortoActivate[door]->SetActive(true);
        _currentDoorIndex += 1;
    }
    // Every kill past the target shows the notification again.
    if (_currentKillCount >= _enemiesToKill && _displayNotification) {
        if (auto* manager = Gamemanager::_gameManagerInstance.Get()) {
            manager->displayNotificaitonDialog(_notificationMessage);
            // Read later by OnNotificationOK, which then either wins the level or resumes play.
            manager->sendWinMessage = _sendWinMessage;
        }
    }
    setKillCount();
}
