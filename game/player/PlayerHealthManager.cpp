/*
 * Tracks the player's health and passes each hit on to a random particle effect, the hit sound,
 * the health bar and, at zero, the game manager. Start fills the health and publishes the
 * instance.
 */
#include "game/player/PlayerHealthManager.h"

#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Image.h"
#include "game/level/Gamemanager.h"
#include "game/player/CharacterAudioManager.h"

void PlayerHealthManager::Start() {
    setClassInstance();
    _audioManager = GetComponent<CharacterAudioManager>();
    _currentHealth = _playerMaxHealth;
}

void PlayerHealthManager::setClassInstance() { _instance = this; }

void PlayerHealthManager::OnApplyDemage(float ammount) {
    if (!_demageEffects.empty()) {
        const int index = Ctx().random->Range(0, static_cast<int>(_demageEffects.size()));
        // An empty slot in the list simply plays nothing.
        if (engine::ParticleSystem* effect = _demageEffects[static_cast<std::size_t>(index)])
            effect->Play(true);
    }
    if (_audioManager) _audioManager->playHitClips();
    _currentHealth -= ammount;
    if (_currentHealth <= 0) {
        // A blow of 25 at 10 health gives -15, which is raised to 0.
        _currentHealth = 0;
        if (_playerHealth) _playerHealth->SetFillAmount(0);
        // Blows after the loss still reach the manager, which decides a level only once.
        if (Gamemanager* manager = Gamemanager::_gameManagerInstance.Get())
            manager->OnGameDecision(GameStates::Lose);
    } else if (_playerHealth) {
        // 75 of 100 fills 0.75; the check avoids dividing by a zero maximum.
        _playerHealth->SetFillAmount(_playerMaxHealth > 0 ? _currentHealth / _playerMaxHealth : 0);
    }
}
