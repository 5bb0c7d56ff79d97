#pragma once
// A guard's zone: a trigger volume inside which the guard can notice the player. Leaving it
// ends an unalerted guard's pursuit and lets the spotting sound play again on the next visit.

#include "engine/core/Component.h"

namespace engine {
class Collider;
}

class Enemy;

class EnemyDomain : public engine::Component {
public:
    // Scene values.
    Enemy* _enemy = nullptr;  // the guard whose zone this is

    // Engine hooks.
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};
