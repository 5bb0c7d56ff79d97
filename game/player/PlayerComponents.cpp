/*
 * Binds C++ classes to the strings that level, prefab and controller files use.
 * RegisterPlayerComponents hands the component registry the field tables, then the actions that
 * listeners call by name. RegisterPlayerAnimatorHooks hands the animation system factories for
 * state behaviours, and LoadPlayerAnimatorControllers calls it before reading the controllers.
 * Nothing is stored here; results land in the registry or animation system passed in. The strings
 * are a contract with the data, so changing one needs the same change in the files.
 */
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

using engine::FieldTable;

// Shared by InputHandler and Camera_Follow, so both accept the same mode names. The names are
// literals and the list sits at namespace scope, so both stay valid for the whole run.
const std::initializer_list<std::pair<std::string_view, InputMode>> kInputModes = {
    {"Mobile", InputMode::Mobile}, {"Desktop", InputMode::Desktop}};

// Describes one element of InputHandler's _fovValuesHandler, which is a list of records rather
// than a plain value.
FieldTable<CameraFOVHandler> CameraFOVHandlerFields() {
    using Self = CameraFOVHandler;
    return FieldTable<Self>() CB_FIELDS(_yLimits, _zlimits);
}

}  // namespace

// Each class gets its own block so that Self can be declared again for the next one. A new scene
// value needs an entry in its class's table as well as the member itself.
void RegisterPlayerComponents(engine::ComponentRegistry& registry) {
    {
        using Self = StateManager;
        registry.Register<Self>(
            "StateManager", FieldTable<Self>() CB_FIELDS(_aiming, _crouching, _walk, _shoot, _aimingWithGun,
                                                         _lookPosition, _lookHitPosition));
    }
    {
        using Self = InputHandler;
        // _targetFOV, _currentFOV and _currentZ are running state, listed so a scene can preset
        // them. _targetZ, _actualZ and the shake values are left out and begin at their in-class
        // defaults.
        registry.Register<Self>("InputHandler",
                                FieldTable<Self>()
                                    .Enum(CB_FIELD(_currentInputMode), kInputModes)
                                        CB_FIELDS(_playerLineCastPoint, _footStepsHandling, _normalFOV,
                                                  _cameraNormalZ, _shakeRecoil, _shakeMovement, _shakeMin)
                                    .Records(CB_FIELD(_fovValuesHandler), CameraFOVHandlerFields())
                                        CB_FIELDS(_cameraDetectionMask, _targetFOV, _currentFOV, _currentZ));
    }
    {
        using Self = PlayerMovement;
        registry.Register<Self>(
            "PlayerMovement", FieldTable<Self>() CB_FIELDS(_runSpeed, _walkSpeed, _crouchingSpeed, _aimSpeed,
                                                           _speedMultiplier, _rotateSpeed, _turnSpeed));
    }
    {
        using Self = Joystick;
        // The radius is not listed because Joystick::Start derives it from _stickClampingPosition.
        // Changing that value after Start leaves the old radius in use.
        registry.Register<Self>("Joystick",
                                FieldTable<Self>() CB_FIELDS(_stickClampingPosition, _senstivity));
    }
    {
        using Self = TouchField;
        registry.Register<Self>("TouchField", FieldTable<Self>() CB_FIELDS(_touchSenstivity));
    }
    // This class and the three after it are registered without a field table, so they offer no
    // values for a scene to set.
    registry.Register<MouseLock>("MouseLock");
    registry.Register<CursorLockHide>("CursorLockHide");
    registry.Register<AnimatorHashes>("AnimatorHashes");
    registry.Register<HandleAnimations>("HandleAnimations");
    {
        using Self = IkHandler;
        registry.Register<Self>(
            "IkHandler", FieldTable<Self>() CB_FIELDS(
                             _lookWeight, _bodyWeight, _headWeight, _clampWeight, _overrideLookTarget,
                             _rightHandIkTarget, _leftHandIkTarget, _rightHandIkWeight, _leftHandIkWeight));
    }
    {
        using Self = DummyIKHandler;
        // These members spell IK in capitals, while IkHandler's hand fields use Ik. Keys follow
        // the members' spelling, so an entry copied from one component to the other does not
        // match.
        registry.Register<Self>("DummyIKHandler",
                                FieldTable<Self>()
                                    CB_FIELDS(_leftHandIKTarget, _rightHandIKTarget, _leftHandIKWeight,
                                              _rightHandIKWeight, _neckBreakAudioClip));
    }
    {
        using Self = CharacterAudioManager;
        registry.Register<Self>(
            "CharacterAudioManager",
            FieldTable<Self>() CB_FIELDS(_audioShots, _playerFootStepClips, _hitClips, _punchSound,
                                         _neckBreakAudioClip, _crochingSoundThreshold, _walkingSoundThreshold,
                                         _runningThreshold, _generalAudioSource, _shootingAudioSource,
                                         _footStepsAudioSource, _animatorAudioSource));
    }
    {
        using Self = PlayerWeaponManager;
        // The weapon names are written inline because no other table here uses them.
        registry.Register<Self>("PlayerWeaponManager", FieldTable<Self>().Enum(CB_FIELD(_playerWeaponType),
                                                                               {{"Bat", WeaponType::Bat},
                                                                                {"Gun", WeaponType::Gun},
                                                                                {"Fist", WeaponType::Fist}})
                                                           CB_FIELDS(_playerArsnel));
    }
    {
        using Self = HandleShooting;
        registry.Register<Self>(
            "HandleShooting", FieldTable<Self>() CB_FIELDS(_pistolAnimator, _weaponAnimator, _fireRate,
                                                           _bulletSpawnPoint, _muzzleParticle, _magzineSize));
    }
    {
        using Self = Pool;
        // An exception to naming fields after their members: _poolObject is read from the key
        // "prefab".
        registry.Register<Self>("Pool", FieldTable<Self>().Name(CB_FIELD(_poolObject), "prefab")
                                            CB_FIELDS(_instancesToCreate, _reEnablingTime));
    }
    {
        using Self = PoolInstanceManager;
        registry.Register<Self>("PoolInstanceManager", FieldTable<Self>() CB_FIELDS(
                                                           _bulletsPool, _metalImpactPool, _woodImpactPool));
    }
    {
        using Self = PoolSoundManager;
        registry.Register<Self>("PoolSoundManager",
                                FieldTable<Self>() CB_FIELDS(_localAudioClips, _localAudioSource));
    }
    {
        using Self = Bullet;
        registry.Register<Self>("Bullet",
                                FieldTable<Self>() CB_FIELDS(_bulletSpeed, _hitMask, _lineRenderer));
    }
    {
        using Self = SelfDestroy;
        registry.Register<Self>("SelfDestroy", FieldTable<Self>() CB_FIELDS(m_time));
    }
    {
        using Self = PlayerHealthManager;
        // _currentHealth is absent because PlayerHealthManager::Start overwrites it with
        // _playerMaxHealth, so a preset would be lost.
        registry.Register<Self>("PlayerHealthManager", FieldTable<Self>() CB_FIELDS(
                                                           _playerHealth, _playerMaxHealth, _demageEffects));
    }
    {
        using Self = Camera_Follow;
        // Camera_Follow has an input mode of its own, separate from InputHandler's
        // _currentInputMode. A scene that switches one has to set the other too if they are to
        // agree.
        registry.Register<Self>("Camera_Follow", FieldTable<Self>().Enum(CB_FIELD(_inputMode), kInputModes)
                                                     CB_FIELDS(_inverted, _target, _moveSpeed, _turnSpeed,
                                                               _turnSmoothing, _tiltMax, _tiltMin));
    }
    {
        using Self = ShakeCamera;
        registry.Register<Self>("ShakeCamera",
                                FieldTable<Self>() CB_FIELDS(positionShakeSpeed, positionShakeRange));
    }

    // Each action pairs a name with a captureless lambda that forwards to the component it is
    // given. Renaming a method changes only the lambda; the string must stay as the scenes spell
    // it.
    registry.RegisterAction<InputHandler>("takeingDownEnemy", [](InputHandler& c) { c.takeingDownEnemy(); });
    registry.RegisterAction<Joystick>("stickPressed", [](Joystick& j) { j.stickPressed(); });
    // The partner of stickPressed: a stick wired for the press alone would keep its touch until it
    // is disabled.
    registry.RegisterAction<Joystick>("stickReleased", [](Joystick& j) { j.stickReleased(); });
    registry.RegisterAction<TouchField>("OnPressField", [](TouchField& t) { t.OnPressField(); });
    registry.RegisterAction<TouchField>("OnTouchRelease", [](TouchField& t) { t.OnTouchRelease(); });
    registry.RegisterAction<HandleAnimations>("handleWeapons",
                                              [](HandleAnimations& h) { h.handleWeapons(); });
}

// Registers factories, not finished behaviours: each call builds a new object and passes its
// ownership to the caller.
void RegisterPlayerAnimatorHooks(engine::AnimationSystem& animation) {
    // ReloadingStatus takes no settings, so the context and parameters go unused.
    animation.RegisterBehaviour("ReloadingStatus", [](engine::Context&, const nlohmann::json&) {
        return std::unique_ptr<engine::StateMachineBehaviour>(std::make_unique<ReloadingStatus>());
    });
    animation.RegisterBehaviour("AnimatorStateSoundManager",
                                [](engine::Context& ctx, const nlohmann::json& params) {
                                    // The clip stays null when the parameter is missing or not a
                                    // string, or when there is no audio system. The behaviour is
                                    // still created, with that null clip.
                                    const engine::AudioClip* clip = nullptr;
                                    const auto it = params.find("_localAudioClip");
                                    if (it != params.end() && it->is_string() && ctx.audio) {
                                        // A clip the library does not know yet is registered by name, so the
                                        // state still sounds.
                                        const std::string name = it->get<std::string>();
                                        // Looking up before registering lets states that name the
                                        // same clip share one library entry.
                                        clip = ctx.audio->Clips().Find(name);
                                        if (!clip) clip = ctx.audio->Clips().Register(name);
                                    }
                                    return std::unique_ptr<engine::StateMachineBehaviour>(
                                        std::make_unique<AnimatorStateSoundManager>(clip));
                                });
}

// Stops at the first controller that fails, leaving its message in error. Nothing is undone: if
// Pistol.json fails, the hooks and the Player controller loaded before it remain.
bool LoadPlayerAnimatorControllers(engine::AnimationSystem& animation, const std::string& folder,
                                   std::string& error) {
    // Comes before loading because the controllers refer to these behaviours by name.
    RegisterPlayerAnimatorHooks(animation);
    // The slash is added here, so a folder of "anim" gives "anim/Player.json" and should be passed
    // without a trailing one.
    for (const char* file : {"Player.json", "Pistol.json"})
        if (!animation.LoadController(folder + "/" + file, error)) return false;
    return true;
}
