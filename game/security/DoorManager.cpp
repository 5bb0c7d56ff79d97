#include "game/security/DoorManager.h"

#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/ui/TweenPosition.h"
#include "game/level/Gamemanager.h"
#include "game/security/ClassLockPicking.h"
#include "game/security/DigitalLock.h"
#include "game/security/PlayerLink.h"

void DoorManager::Start() { fetchLocks(); }

void DoorManager::fetchLocks() {
    if (Gamemanager* manager = Gamemanager::_gameManagerInstance.Get()) {
        _classicLock = manager->_classicLockReference;
        _digitalLocks = manager->_digitalLockReference;
    }
}

void DoorManager::OnTriggerEnter(engine::Collider& other) {
    if (playerlink::IsPlayerBody(other)) openLockScreen();
}

void DoorManager::openLockScreen() {
    // Play goes on behind the end-of-level dialogs; a door reached then opens nothing.
    // A lock screen already open (this door's, entered again) keeps its own time.
    if (Gamemanager* manager = Gamemanager::_gameManagerInstance.Get();
        manager && (manager->_gameDecision || manager->_pickingLock))
        return;
    if (!_classicLock && !_digitalLocks) fetchLocks();
    if (_lockType == LockType::Digital) {
        if (!_digitalLocks) {
            Ctx().log->Warning("DoorManager: the scene has no keypad lock screen.");
            return;
        }
        _digitalLocks->init(this, _timeLimit);
        hideControls();
    } else {
        if (!_classicLock) {
            Ctx().log->Warning("DoorManager: the scene has no classic lock screen.");
            return;
        }
        hideControls();
        _classicLock->init(this, _timeLimit, _lockSpeed);
    }
    unlockingState();
}

void DoorManager::hideControls() {
    Gamemanager* manager = Gamemanager::_gameManagerInstance.Get();
    if (manager && manager->gameplaybutton) manager->gameplaybutton->SetActive(false);
}

void DoorManager::OnUnlockDoor() {
    if (_doorTweenReference) _doorTweenReference->PlayForward();
    normalState();
    GetGameObject().SetActive(false);
    handleObjectStates();
    if (Gamemanager* manager = Gamemanager::_gameManagerInstance.Get()) {
        manager->displayNotificaitonDialog("Lock Opened Successfully.");
        manager->sendWinMessage = _sendGameWinMessage;
    }
}

void DoorManager::OnGameOver() {
    GetGameObject().SetActive(false);
    normalState();
    if (Gamemanager* manager = Gamemanager::_gameManagerInstance.Get())
        manager->OnGameDecision(GameStates::Lose);
}

void DoorManager::unlockingState() {
    if (Gamemanager* manager = Gamemanager::_gameManagerInstance.Get()) manager->OnPickLocking();
}

void DoorManager::normalState() {
    if (Gamemanager* manager = Gamemanager::_gameManagerInstance.Get()) manager->OnPickLockingComplete();
}

void DoorManager::handleObjectStates() {
    for (engine::GameObject* object : _objectToActivate)
        if (object) object->SetActive(true);
    for (engine::GameObject* object : _objectsToDActivate)
        if (object) object->SetActive(false);
}

void DoorManager::disableObject(engine::GameObject* obj) {
    if (obj) obj->SetActive(false);
}
