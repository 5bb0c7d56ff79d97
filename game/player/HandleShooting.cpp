/*
 * Runs the pistol as a small timer machine in the fixed step. Each expired period either fires a
 * round or works through the empty magazine, then starts the next period; releasing fire drops the
 * timer. StateManager supplies the fire request and aim point, and a Pool supplies the bullets.
 */
#include "game/player/HandleShooting.h"

#include "engine/anim/Animator.h"
#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/ParticleSystem.h"
#include "game/player/AnimatorHashes.h"
#include "game/player/CharacterAudioManager.h"
#include "game/player/HandleAnimations.h"
#include "game/player/Pool.h"
#include "game/player/PoolInstanceManager.h"
#include "game/player/StateManager.h"

void HandleShooting::Start() {
    _states = GetComponent<StateManager>();
    _currentBullts = _magzineSize;
    _bulletsPool = PoolInstanceManager::GetPool(PoolType::Bullets);
}

void HandleShooting::setShootPose(bool shooting) {
    if (_weaponAnimator) _weaponAnimator->SetBool(AnimatorHashes::_shoot, shooting);
}

void HandleShooting::FixedUpdate() {
    if (!_states || !_states->_gunEquipped) return;
    _shoot = _states->_shoot;
    if (!_shoot) {
        // A negative timer lets the next press act on its first step instead of waiting out the
        // old period.
        _timer = -1;
        setShootPose(false);
        return;
    }
    if (_timer > 0) {
        // The firing pose lasts one step: it is raised on the step after a shot, then _shot is
        // cleared so the following step lowers it.
        setShootPose(_shot);
        _shot = false;
        _timer -= Ctx().time->DeltaTime();
        return;
    }
    setShootPose(false);
    if (_currentBullts > 0)
        fireRound();
    else
        emptyMagazine();
    // Waiting is counted in whole steps: with a period of 0.05 and a step of 0.02 the timer reads
    // 0.03, 0.01, -0.01, and the next shot comes on the fourth step.
    _timer = _fireRate;
}

void HandleShooting::fireRound() {
    _emptyGun = false;
    if (_states->_audioManager) _states->_audioManager->playGunSound();
    if (_muzzleParticle) _muzzleParticle->Play(true);
    if (_pistolAnimator) _pistolAnimator->SetTrigger(AnimatorHashes::_shoot);
    shoot();
    _shot = true;
    _currentBullts -= 1;
}

void HandleShooting::emptyMagazine() {
    // The first empty period clicks and sets the flag, the second reloads. Letting go of fire
    // between them keeps the flag, so the next press reloads at once.
    if (_emptyGun) {
        if (_states->_handleAnim) _states->_handleAnim->startReload();
        _currentBullts = _magzineSize;
    } else {
        if (_states->_audioManager) _states->_audioManager->playEffect(Effects::Empty_Gun);
        _emptyGun = true;
    }
}

void HandleShooting::shoot() {
    // Looks the pool up again if Start did not get one.
    if (!_bulletsPool) _bulletsPool = PoolInstanceManager::GetPool(PoolType::Bullets);
    if (_bulletsPool && _bulletSpawnPoint && _states)
        _bulletsPool->firePoolObject(_bulletSpawnPoint->Position(), _states->_lookHitPosition);
}
