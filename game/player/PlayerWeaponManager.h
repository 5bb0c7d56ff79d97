#pragma once
// Keeps the player's current weapon: sets the equipped flags of the state and shows the
// weapon's model.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <cstdint>
#include <vector>

namespace engine {
class GameObject;
}

class InputHandler;
class StateManager;

enum class WeaponType : std::int32_t { Bat = 0, Gun = 1, Fist = 2 };

class PlayerWeaponManager : public engine::Component {
public:
    // Scene values.
    WeaponType _playerWeaponType = WeaponType::Bat;
    std::vector<engine::GameObject*> _playerArsnel;  // 0: the bat model, 1: the pistol model

    // References fetched after creation.
    InputHandler* _inputHandler = nullptr;
    StateManager* _states = nullptr;

    // The player's weapon manager, published after creation.
    static inline engine::Ref<PlayerWeaponManager> _instance;

    // Engine hooks.
    void Start() override;

    // Equips `type`: the state's weapon flags and the model. Showing one model does not hide the
    // other; the fist hides both.
    void stateSetup(WeaponType type);
    // Publishes the instance again.
    void setClassInstance();
};
