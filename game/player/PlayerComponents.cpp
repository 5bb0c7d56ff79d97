#include "game/player/PlayerComponents.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Context.h"
#include "engine/core/Transform.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/UISprite.h"
#include "game/player/AnimatorHashes.h"
#include "game/player/AnimatorStateSoundManager.h"
#include "game/player/Bullet.h"
#include "game/player/Camera_Follow.h"
#include "game/player/CharacterAudioManager.h"
#include "game/player/CursorLockHide.h"
#include "game/player/DummyIKHandler.h"
#include "game/player/HandleAnimations.h"
#include "game/player/HandleShooting.h"
#include "game/player/IkHandler.h"
#include "game/player/InputHandler.h"
#include "game/player/Joystick.h"
#include "game/player/MouseLock.h"
#include "game/player/PlayerHealthManager.h"
#include "game/player/PlayerMovement.h"
#include "game/player/PlayerWeaponManager.h"
#include "game/player/Pool.h"
#include "game/player/PoolInstanceManager.h"
#include "game/player/PoolSoundManager.h"
#include "game/player/ReloadingStatus.h"
#include "game/player/SelfDestroy.h"
#include "game/player/ShakeCamera.h"
#include "game/player/StateManager.h"
#include "game/player/TouchField.h"

namespace {

using engine::FieldReader;

void ReadInputMode(FieldReader& r, std::string_view key, InputMode& out) {
    r.ReadEnum<InputMode>(key, out, {{"Mobile", InputMode::Mobile}, {"Desktop", InputMode::Desktop}});
}

void ReadStateManager(StateManager& s, FieldReader& r) {
    r.Read("_aiming", s._aiming);
    r.Read("_crouching", s._crouching);
    r.Read("_walk", s._walk);
    r.Read("_shoot", s._shoot);
    r.Read("_aimingWithGun", s._aimingWithGun);
    r.Read("_lookPosition", s._lookPosition);
    r.Read("_lookHitPosition", s._lookHitPosition);
}

void ReadCameraFOVHandler(CameraFOVHandler& h, FieldReader& r) {
    r.Read("_yLimits", h._yLimits);
    r.Read("_zlimits", h._zlimits);
}

void ReadInputHandler(InputHandler& c, FieldReader& r) {
    ReadInputMode(r, "_currentInputMode", c._currentInputMode);
    r.Read("_playerLineCastPoint", c._playerLineCastPoint);
    r.Read("_footStepsHandling", c._footStepsHandling);
    r.Read("_normalFOV", c._normalFOV);
    r.Read("_cameraNormalZ", c._cameraNormalZ);
    r.Read("_shakeRecoil", c._shakeRecoil);
    r.Read("_shakeMovement", c._shakeMovement);
    r.Read("_shakeMin", c._shakeMin);
    r.ReadRecords<CameraFOVHandler>("_fovValuesHandler", c._fovValuesHandler, &ReadCameraFOVHandler);
    r.Read("_cameraDetectionMask", c._cameraDetectionMask);
    r.Read("_targetFOV", c._targetFOV);
    r.Read("_currentFOV", c._currentFOV);
    r.Read("_currentZ", c._currentZ);
}

void ReadPlayerMovement(PlayerMovement& m, FieldReader& r) {
    r.Read("_runSpeed", m._runSpeed);
    r.Read("_walkSpeed", m._walkSpeed);
    r.Read("_crouchingSpeed", m._crouchingSpeed);
    r.Read("_aimSpeed", m._aimSpeed);
    r.Read("_speedMultiplier", m._speedMultiplier);
    r.Read("_rotateSpeed", m._rotateSpeed);
    r.Read("_turnSpeed", m._turnSpeed);
}

void ReadJoystick(Joystick& j, FieldReader& r) {
    r.Read("_stickClampingPosition", j._stickClampingPosition);
    r.Read("_senstivity", j._senstivity);
}

void ReadTouchField(TouchField& t, FieldReader& r) { r.Read("_touchSenstivity", t._touchSenstivity); }

void ReadIkHandler(IkHandler& k, FieldReader& r) {
    r.Read("_lookWeight", k._lookWeight);
    r.Read("_bodyWeight", k._bodyWeight);
    r.Read("_headWeight", k._headWeight);
    r.Read("_clampWeight", k._clampWeight);
    r.Read("_overrideLookTarget", k._overrideLookTarget);
    r.Read("_rightHandIkTarget", k._rightHandIkTarget);
    r.Read("_leftHandIkTarget", k._leftHandIkTarget);
    r.Read("_rightHandIkWeight", k._rightHandIkWeight);
    r.Read("_leftHandIkWeight", k._leftHandIkWeight);
}

void ReadDummyIKHandler(DummyIKHandler& d, FieldReader& r) {
    r.Read("_leftHandIKTarget", d._leftHandIKTarget);
    r.Read("_rightHandIKTarget", d._rightHandIKTarget);
    r.Read("_leftHandIKWeight", d._leftHandIKWeight);
    r.Read("_rightHandIKWeight", d._rightHandIKWeight);
    r.Read("_neckBreakAudioClip", d._neckBreakAudioClip);
}

void ReadCharacterAudioManager(CharacterAudioManager& a, FieldReader& r) {
    r.Read("_audioShots", a._audioShots);
    r.Read("_playerFootStepClips", a._playerFootStepClips);
    r.Read("_hitClips", a._hitClips);
    r.Read("_punchSound", a._punchSound);
    r.Read("_neckBreakAudioClip", a._neckBreakAudioClip);
    r.Read("_crochingSoundThreshold", a._crochingSoundThreshold);
    r.Read("_walkingSoundThreshold", a._walkingSoundThreshold);
    r.Read("_runningThreshold", a._runningThreshold);
    r.Read("_generalAudioSource", a._generalAudioSource);
    r.Read("_shootingAudioSource", a._shootingAudioSource);
    r.Read("_footStepsAudioSource", a._footStepsAudioSource);
    r.Read("_animatorAudioSource", a._animatorAudioSource);
}

void ReadPlayerWeaponManager(PlayerWeaponManager& w, FieldReader& r) {
    r.ReadEnum<WeaponType>("_playerWeaponType", w._playerWeaponType,
                           {{"Bat", WeaponType::Bat}, {"Gun", WeaponType::Gun}, {"Fist", WeaponType::Fist}});
    r.Read("_playerArsnel", w._playerArsnel);
}

void ReadHandleShooting(HandleShooting& s, FieldReader& r) {
    r.Read("_pistolAnimator", s._pistolAnimator);
    r.Read("_weaponAnimator", s._weaponAnimator);
    r.Read("_fireRate", s._fireRate);
    r.Read("_bulletSpawnPoint", s._bulletSpawnPoint);
    r.Read("_muzzleParticle", s._muzzleParticle);
    r.Read("_magzineSize", s._magzineSize);
}

void ReadPool(Pool& p, FieldReader& r) {
    r.ReadPrefab("_poolObject", p._poolObject);
    r.Read("_instancesToCreate", p._instancesToCreate);
    r.Read("_reEnablingTime", p._reEnablingTime);
}

void ReadPoolInstanceManager(PoolInstanceManager& m, FieldReader& r) {
    r.Read("_bulletsPool", m._bulletsPool);
    r.Read("_metalImpactPool", m._metalImpactPool);
    r.Read("_woodImpactPool", m._woodImpactPool);
}

void ReadPoolSoundManager(PoolSoundManager& s, FieldReader& r) {
    r.Read("_localAudioClips", s._localAudioClips);
    r.Read("_localAudioSource", s._localAudioSource);
}

void ReadBullet(Bullet& b, FieldReader& r) {
    r.Read("_bulletSpeed", b._bulletSpeed);
    r.Read("_hitMask", b._hitMask);
    r.Read("_lineRenderer", b._lineRenderer);
}

void ReadSelfDestroy(SelfDestroy& s, FieldReader& r) { r.Read("m_time", s.m_time); }

void ReadPlayerHealthManager(PlayerHealthManager& h, FieldReader& r) {
    r.Read("_playerHealth", h._playerHealth);
    r.Read("_playerMaxHealth", h._playerMaxHealth);
    r.Read("_demageEffects", h._demageEffects);
}

void ReadCameraFollow(Camera_Follow& c, FieldReader& r) {
    ReadInputMode(r, "_inputMode", c._inputMode);
    r.Read("_inverted", c._inverted);
    r.Read("_target", c._target);
    r.Read("_moveSpeed", c._moveSpeed);
    r.Read("_turnSpeed", c._turnSpeed);
    r.Read("_turnSmoothing", c._turnSmoothing);
    r.Read("_tiltMax", c._tiltMax);
    r.Read("_tiltMin", c._tiltMin);
}

void ReadShakeCamera(ShakeCamera& s, FieldReader& r) {
    r.Read("positionShakeSpeed", s.positionShakeSpeed);
    r.Read("positionShakeRange", s.positionShakeRange);
}

}  // namespace

void RegisterPlayerComponents(engine::ComponentRegistry& registry) {
    registry.Register<StateManager>("StateManager", &ReadStateManager);
    registry.Register<InputHandler>("InputHandler", &ReadInputHandler);
    registry.Register<PlayerMovement>("PlayerMovement", &ReadPlayerMovement);
    registry.Register<Joystick>("Joystick", &ReadJoystick);
    registry.Register<TouchField>("TouchField", &ReadTouchField);
    registry.Register<MouseLock>("MouseLock");
    registry.Register<CursorLockHide>("CursorLockHide");
    registry.Register<AnimatorHashes>("AnimatorHashes");
    registry.Register<HandleAnimations>("HandleAnimations");
    registry.Register<IkHandler>("IkHandler", &ReadIkHandler);
    registry.Register<DummyIKHandler>("DummyIKHandler", &ReadDummyIKHandler);
    registry.Register<CharacterAudioManager>("CharacterAudioManager", &ReadCharacterAudioManager);
    registry.Register<PlayerWeaponManager>("PlayerWeaponManager", &ReadPlayerWeaponManager);
    registry.Register<HandleShooting>("HandleShooting", &ReadHandleShooting);
    registry.Register<Pool>("Pool", &ReadPool);
    registry.Register<PoolInstanceManager>("PoolInstanceManager", &ReadPoolInstanceManager);
    registry.Register<PoolSoundManager>("PoolSoundManager", &ReadPoolSoundManager);
    registry.Register<Bullet>("Bullet", &ReadBullet);
    registry.Register<SelfDestroy>("SelfDestroy", &ReadSelfDestroy);
    registry.Register<PlayerHealthManager>("PlayerHealthManager", &ReadPlayerHealthManager);
    registry.Register<Camera_Follow>("Camera_Follow", &ReadCameraFollow);
    registry.Register<ShakeCamera>("ShakeCamera", &ReadShakeCamera);

    registry.RegisterAction<InputHandler>("takeingDownEnemy", [](InputHandler& c) { c.takeingDownEnemy(); });
    registry.RegisterAction<Joystick>("stickPressed", [](Joystick& j) { j.stickPressed(); });
    registry.RegisterAction<Joystick>("stickReleased", [](Joystick& j) { j.stickReleased(); });
    registry.RegisterAction<TouchField>("OnPressField", [](TouchField& t) { t.OnPressField(); });
    registry.RegisterAction<TouchField>("OnTouchRelease", [](TouchField& t) { t.OnTouchRelease(); });
    registry.RegisterAction<HandleAnimations>("handleWeapons",
                                              [](HandleAnimations& h) { h.handleWeapons(); });
}

void RegisterPlayerAnimatorHooks(engine::AnimationSystem& animation) {
    animation.RegisterBehaviour("ReloadingStatus", [](engine::Context&, const nlohmann::json&) {
        return std::unique_ptr<engine::StateMachineBehaviour>(std::make_unique<ReloadingStatus>());
    });
    animation.RegisterBehaviour("AnimatorStateSoundManager",
                                [](engine::Context& ctx, const nlohmann::json& params) {
                                    const engine::AudioClip* clip = nullptr;
                                    const auto it = params.find("_localAudioClip");
                                    if (it != params.end() && it->is_string() && ctx.audio) {
                                        // A clip the library does not know yet is registered by name, so the
                                        // state still sounds.
                                        const std::string name = it->get<std::string>();
                                        clip = ctx.audio->Clips().Find(name);
                                        if (!clip) clip = ctx.audio->Clips().Register(name);
                                    }
                                    return std::unique_ptr<engine::StateMachineBehaviour>(
                                        std::make_unique<AnimatorStateSoundManager>(clip));
                                });
}

bool LoadPlayerAnimatorControllers(engine::AnimationSystem& animation, const std::string& folder,
                                   std::string& error) {
    RegisterPlayerAnimatorHooks(animation);
    for (const char* file : {"Player.json", "Pistol.json"})
        if (!animation.LoadController(folder + "/" + file, error)) return false;
    return true;
}
