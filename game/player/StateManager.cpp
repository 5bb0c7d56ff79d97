/*
 * Publishes this component as the shared player state and caches its sibling components on start.
 */
#include "game/player/StateManager.h"

#include "game/player/CharacterAudioManager.h"
#include "game/player/HandleAnimations.h"
#include "game/player/HandleShooting.h"

void StateManager::Start() {
    setClassInstance();
    _audioManager = GetComponent<CharacterAudioManager>();
    _handleShooting = GetComponent<HandleShooting>();
    _handleAnim = GetComponent<HandleAnimations>();
    _onGround = true;
}

// The latest caller wins, replacing any earlier reference.
void StateManager::setClassInstance() { _instance = this; }
