#pragma once
// The player's health: guards' blows play an effect and a hit sound and lower it; reaching 0
// loses the level.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <vector>

namespace engine {
class Image;
class ParticleSystem;
}  // namespace engine

class CharacterAudioManager;

class PlayerHealthManager : public engine::Component {
public:
    // Scene values.
    engine::Image* _playerHealth = nullptr;  // its fill shows the health
    float _playerMaxHealth = 0;
    std::vector<engine::ParticleSystem*> _demageEffects;  // one plays at random per blow

    // State.
    float _currentHealth = 0;
    CharacterAudioManager* _audioManager = nullptr;

    // The player's health, published after creation.
    static inline engine::Ref<PlayerHealthManager> _instance;

    // Engine hooks.
    void Start() override;

    // A guard's blow.
    void OnApplyDemage(float ammount);
    // Publishes the instance again.
    void setClassInstance();
};
