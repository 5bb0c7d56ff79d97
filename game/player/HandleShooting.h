#pragma once
// The pistol's fire cycle in the fixed step: while fire is held it shoots once per fire period
// while rounds last; on an empty magazine it clicks once, and one period later reloads (the
// magazine is full at once; the animation only slows the player).

#include "engine/core/Component.h"

namespace engine {
class Animator;
class ParticleSystem;
class Transform;
}  // namespace engine

class Pool;
class StateManager;

class HandleShooting : public engine::Component {
public:
    // Scene values.
    engine::Animator* _pistolAnimator = nullptr;  // the pistol's slide ("Shoot" trigger)
    engine::Animator* _weaponAnimator = nullptr;  // the firing pose ("Shoot" bool)
    float _fireRate = 0;                          // seconds between shots
    engine::Transform* _bulletSpawnPoint = nullptr;
    engine::ParticleSystem* _muzzleParticle = nullptr;
    int _magzineSize = 30;

    // State.
    StateManager* _states = nullptr;
    int _currentBullts = 30;  // rounds left
    bool _shoot = false;      // copy of the state's fire request
    bool _emptyGun = false;   // the empty click has been played
    float _timer = 0;         // time until the next shot may fire
    bool _shot = false;       // a shot was fired in the last cycle
    Pool* _bulletsPool = nullptr;

    // Engine hooks.
    void Start() override;
    void FixedUpdate() override;

    // Fires one bullet from the muzzle toward the state's look-hit point.
    void shoot();

private:
    void setShootPose(bool shooting);
    void fireRound();
    void emptyMagazine();
};
