/*
 * Assembles the player, its camera rig, the pools and their pooled objects, and the touch controls
 * by adding children and components in code and setting their values. Each builder fills a root or
 * canvas that the caller has already made, and wires components to each other with plain pointers.
 * RegisterPlayerPrefabs puts the six root builders into the resources by name, which is how a Pool
 * later gets its copies. BuildPlayerRig calls three of the builders directly inside one world
 * build, player first, because the camera rig looks the player up by its tag.
 */
#include "game/player/PlayerPrefabs.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshShape.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISprite.h"
#include "game/player/AnimatorHashes.h"
#include "game/player/Bullet.h"
#include "game/player/Camera_Follow.h"
#include "game/player/CharacterAudioManager.h"
#include "game/player/HandleAnimations.h"
#include "game/player/HandleShooting.h"
#include "game/player/IkHandler.h"
#include "game/player/InputHandler.h"
#include "game/player/Joystick.h"
#include "game/player/PlayerHealthManager.h"
#include "game/player/PlayerMovement.h"
#include "game/player/PlayerWeaponManager.h"
#include "game/player/Pool.h"
#include "game/player/PoolInstanceManager.h"
#include "game/player/PoolSoundManager.h"
#include "game/player/ShakeCamera.h"
#include "game/player/StateManager.h"
#include "game/player/TouchField.h"

#include <string>

namespace {

// Looks the clip up before registering it, so a name is registered once and `length` counts only
// for the call that registers it. Without an audio system the result is null, and the clip lists
// filled from it then hold null entries.
engine::AudioClip* Clip(engine::Context& ctx, const char* name, float length = 0.3f) {
    if (!ctx.audio) return nullptr;
    if (engine::AudioClip* clip = ctx.audio->Clips().Find(name)) return clip;
    return ctx.audio->Clips().Register(name, length);
}

// The child takes the parent's layer as it is at this moment. A layer set on the parent later does
// not reach children already made, so builders set the root's layer first.
engine::GameObject& Child(engine::Context& ctx, engine::GameObject& parent, const char* name,
                          const engine::Vec3& localPosition) {
    engine::GameObject& child = ctx.world->CreateGameObject(name, &parent);
    child.GetTransform().SetLocalPosition(localPosition);
    child.SetLayer(parent.Layer());
    return child;
}

// Each source gets a child object of its own and stays silent until code plays it.
engine::AudioSource& Source(engine::Context& ctx, engine::GameObject& parent, const char* name) {
    auto& source = Child(ctx, parent, name, {0, 0, 0}).AddComponent<engine::AudioSource>();
    source.playOnAwake = false;
    return source;
}

// A missing controller costs a warning and leaves the animator with a null one; the build goes on.
std::shared_ptr<const engine::AnimatorController> Controller(engine::Context& ctx, const char* name) {
    auto controller = ctx.animation ? ctx.animation->FindController(name) : nullptr;
    if (!controller)
        ctx.log->Warning(std::string("Player prefab: animator controller \"") + name + "\" is not loaded");
    return controller;
}

}  // namespace

// Everything is added to `root` in place. The tag lets the camera rig find the player, and the
// layer must be set before the first Child call, which copies it.
void BuildPlayer(engine::Context& ctx, engine::GameObject& root, InputMode mode) {
    root.SetTag("Player");
    root.SetLayer(kPlayerLayer);

    auto& body = root.AddComponent<engine::Rigidbody>();
    body.mass = 1.5f;  // forces of 30 / 15 / 10 against drag 4: about 5, 2.5 and 1.7 units per second
    // Collisions must not tip the capsule over; PlayerMovement turns the body through its
    // transform instead.
    body.constraints = engine::RigidbodyConstraints::FreezeRotation;
    auto& capsule = root.AddComponent<engine::CapsuleCollider>();
    // Half the height of 1.8 puts the capsule's bottom at the root's own origin, so the root's
    // position is where the feet stand.
    capsule.center = {0, 0.9f, 0};
    capsule.radius = 0.3f;
    capsule.height = 1.8f;
    // Drawn as its collider: a capsule of the collider's diameter and height.
    auto& shape = root.AddComponent<engine::MeshShape>();
    shape.shape = engine::MeshShape::Shape::Capsule;
    shape.size = {capsule.radius * 2, capsule.height, capsule.radius * 2};
    shape.center = capsule.center;
    shape.color = {0.9f, 0.5f, 0.12f, 1};
    // Reach in front of the player: guards' capsules entering it take blows.
    auto& reach = root.AddComponent<engine::SphereCollider>();
    // A trigger does not block movement, and PlayerMovement::Start passes over it when it picks
    // the solid collider.
    reach.isTrigger = true;
    // The sphere runs from 0.45 - 0.6 = -0.15 to 1.05 along z, so it reaches 0.75 beyond the
    // capsule's front at 0.3.
    reach.center = {0, 0.9f, 0.45f};
    reach.radius = 0.6f;

    auto& animator = root.AddComponent<engine::Animator>();
    animator.controller = Controller(ctx, "Player");

    engine::GameObject& lineCastPoint = Child(ctx, root, "LineCastPoint", {0, 1.0f, 0.2f});
    engine::GameObject& audio = Child(ctx, root, "Audio", {0, 1.0f, 0});
    engine::GameObject& bat = Child(ctx, root, "Bat", {0.3f, 1.0f, 0.3f});
    engine::GameObject& pistol = Child(ctx, root, "Pistol", {0.25f, 1.2f, 0.4f});
    // The bat is the starting weapon, so the pistol waits hidden until
    // PlayerWeaponManager::stateSetup shows it for the gun.
    pistol.SetActive(false);
    auto& pistolAnimator = pistol.AddComponent<engine::Animator>();
    pistolAnimator.controller = Controller(ctx, "Pistol");
    // The muzzle, the spawn point and both grips are children of the pistol, so they move with it
    // and are inactive while it is.
    auto& muzzle = Child(ctx, pistol, "Muzzle", {0, 0.05f, 0.2f}).AddComponent<engine::ParticleSystem>();
    muzzle.duration = 0.05f;
    engine::GameObject& spawn = Child(ctx, pistol, "BulletSpawnPoint", {0, 0.05f, 0.25f});
    engine::GameObject& rightGrip = Child(ctx, pistol, "RightGrip", {0, -0.05f, 0});
    engine::GameObject& leftGrip = Child(ctx, pistol, "LeftGrip", {-0.05f, -0.05f, 0.02f});
    engine::GameObject& damage = Child(ctx, root, "DamageEffects", {0, 1.2f, 0});
    auto& blood1 = Child(ctx, damage, "Blood1", {0, 0, 0}).AddComponent<engine::ParticleSystem>();
    auto& blood2 = Child(ctx, damage, "Blood2", {0, 0.2f, 0}).AddComponent<engine::ParticleSystem>();

    root.AddComponent<AnimatorHashes>();
    auto& states = root.AddComponent<StateManager>();
    (void)states;

    auto& input = root.AddComponent<InputHandler>();
    // The same mode should go to the camera rig's Camera_Follow, as BuildPlayerRig does.
    input._currentInputMode = mode;
    input._playerLineCastPoint = &lineCastPoint.GetTransform();
    // Over the shoulder: the pivot half a metre above the head (a little lower crouched) and
    // the camera 3.5 m behind it, so the player stands in the lower third of the view, small,
    // with the way ahead in sight.
    input._fovValuesHandler = {{kPivotHeightStanding, 0.0f}, {kPivotHeightCrouched, 0.0f}};
    input._cameraNormalZ = kCameraDistance;
    // Layer 0 alone, so the player's own colliders on kPlayerLayer are left out.
    input._cameraDetectionMask = engine::LayerMask::Of(0);
    input._currentZ = input._cameraNormalZ;  // start at the normal distance instead of sliding out

    root.AddComponent<PlayerMovement>();
    root.AddComponent<HandleAnimations>();

    auto& ik = root.AddComponent<IkHandler>();
    // The hands aim at the grips on the pistol, so moving a grip moves the hand's goal.
    ik._rightHandIkTarget = &rightGrip.GetTransform();
    ik._leftHandIkTarget = &leftGrip.GetTransform();
    ik._rightHandIkWeight = 1;
    ik._leftHandIkWeight = 1;

    auto& sounds = root.AddComponent<CharacterAudioManager>();
    sounds._audioShots = {Clip(ctx, "Player/EmptyGun", 0.2f), Clip(ctx, "Player/Reload", 1.2f),
                          Clip(ctx, "Player/Aim", 0.2f), Clip(ctx, "Player/Shot", 0.25f)};
    sounds._playerFootStepClips = {Clip(ctx, "Player/Step1", 0.2f), Clip(ctx, "Player/Step2", 0.2f),
                                   Clip(ctx, "Player/Step3", 0.2f), Clip(ctx, "Player/Step4", 0.2f)};
    sounds._hitClips = {Clip(ctx, "Player/Hit1"), Clip(ctx, "Player/Hit2")};
    sounds._punchSound = Clip(ctx, "Player/Punch", 0.2f);
    sounds._neckBreakAudioClip = Clip(ctx, "Player/NeckBreak", 0.4f);
    Clip(ctx, "Player/BatSwing", 0.3f);  // named by the controller's bat states
    // A step every 50, 40 and 25 moving fixed steps: 1, 0.8 and 0.5 seconds.
    sounds._crochingSoundThreshold = 0.5f;
    sounds._walkingSoundThreshold = 0.4f;
    sounds._runningThreshold = 0.25f;
    // One source per kind of sound, so that a footstep and a shot can sound at the same time
    // without sharing a source.
    sounds._generalAudioSource = &Source(ctx, audio, "General");
    sounds._shootingAudioSource = &Source(ctx, audio, "Shooting");
    sounds._footStepsAudioSource = &Source(ctx, audio, "FootSteps");
    sounds._animatorAudioSource = &Source(ctx, audio, "Animator");

    auto& weapons = root.AddComponent<PlayerWeaponManager>();
    weapons._playerWeaponType = WeaponType::Bat;
    // The order is fixed: stateSetup shows entry 0 for the bat and entry 1 for the gun.
    weapons._playerArsnel = {&bat, &pistol};

    auto& shooting = root.AddComponent<HandleShooting>();
    // Two animators are involved: the pistol's own and the one on the player's root.
    shooting._pistolAnimator = &pistolAnimator;
    shooting._weaponAnimator = &animator;
    shooting._fireRate = 0.15f;
    shooting._bulletSpawnPoint = &spawn.GetTransform();
    shooting._muzzleParticle = &muzzle;
    shooting._magzineSize = 30;

    auto& health = root.AddComponent<PlayerHealthManager>();
    health._playerMaxHealth = 100;
    // Both effects sit under DamageEffects, the second 0.2 higher than the first.
    health._demageEffects = {&blood1, &blood2};
}

// The turning parts are nested: the root follows, the pivot gives height and shoulder offset, and
// the holder gives distance. Build the player first if the rig is to find its target here.
void BuildPlayerCameraRig(engine::Context& ctx, engine::GameObject& root, InputMode mode) {
    // The pivot sits beside the head, to the right, so the view passes over the shoulder.
    engine::GameObject& pivot = Child(ctx, root, "Pivot", {kPivotSide, kPivotHeightStanding, 0});
    // The distance is negative, which puts the holder behind the pivot on its local z axis.
    engine::GameObject& holder = Child(ctx, pivot, "CameraHolder", {0, 0, kCameraDistance});
    engine::GameObject& cameraObject = Child(ctx, holder, "MainCamera", {0, 0, 0});
    cameraObject.SetTag(engine::Camera::kMainCameraTag);
    auto& camera = cameraObject.AddComponent<engine::Camera>();
    camera.fieldOfView = 60;
    camera.cullingMask = engine::LayerMask::All();
    cameraObject.AddComponent<ShakeCamera>();

    auto& follow = root.AddComponent<Camera_Follow>();
    follow._inputMode = mode;
    follow._moveSpeed = 8;
    follow._turnSpeed = 2;
    follow._turnSmoothing = 0.05f;
    follow._tiltMax = 60;
    follow._tiltMin = 35;
    follow._tiltAngle = kStartTilt;  // looking a little down on the player at the start
    // Without a tagged player the target is left as it was, and the caller has to set it.
    if (engine::GameObject* player = ctx.world->FindWithTag("Player"))
        follow._target = &player->GetTransform();
}

// Each pool is a child of `root`, and the manager on `root` points to all three. The pools refer
// to their prefabs by name, so those names must be registered before the pools are enabled and
// make their copies.
void BuildPlayerPools(engine::Context& ctx, engine::GameObject& root) {
    auto makePool = [&](const char* name, const char* prefab, int count, float seconds) {
        auto& pool = Child(ctx, root, name, {0, 0, 0}).AddComponent<Pool>();
        pool._poolObject = prefab;
        pool._instancesToCreate = count;
        pool._reEnablingTime = seconds;
        return &pool;
    };
    auto& manager = root.AddComponent<PoolInstanceManager>();
    // Ten copies, each out for 2 seconds: an eleventh shot within 2 seconds of the first finds no
    // free copy and is dropped by Pool::firePoolObject.
    manager._bulletsPool = makePool("Bullets", kBulletPrefab, 10, 2.0f);
    manager._metalImpactPool = makePool("MetalImpacts", kMetalImpactPrefab, 5, 1.0f);
    manager._woodImpactPool = makePool("WoodImpacts", kWoodImpactPrefab, 5, 1.0f);
}

// Built inactive so that a new copy does not start flying before the pool sends it out. The
// unnamed context is there to match the signature the resources expect.
void BuildBullet(engine::Context& /*ctx*/, engine::GameObject& root) {
    root.SetActive(false);
    root.SetLayer(kIgnoreRaycastLayer);
    auto& trail = root.AddComponent<engine::LineRenderer>();
    // Two points make one straight segment, and its width and opacity both run out to zero at the
    // end.
    trail.SetPositionCount(2);
    trail.startWidth = 0.02f;
    trail.endWidth = 0.0f;
    trail.startColor = {1, 0.9f, 0.5f, 1};
    trail.endColor = {1, 0.9f, 0.5f, 0};
    auto& bullet = root.AddComponent<Bullet>();
    bullet._bulletSpeed = 60;
    bullet._lineRenderer = &trail;
}

// One builder serves both surfaces; `metal` changes only the particle colour and the pair of
// clips.
void BuildImpact(engine::Context& ctx, engine::GameObject& root, bool metal) {
    root.SetActive(false);
    root.SetLayer(kIgnoreRaycastLayer);
    auto& particles = root.AddComponent<engine::ParticleSystem>();
    // The particles start by themselves, while the sound is left to PoolSoundManager, which is
    // given the source and the clips.
    particles.playOnAwake = true;
    // Half the second for which the impact pools leave a copy out.
    particles.duration = 0.5f;
    particles.startColor = metal ? engine::Color{1, 0.85f, 0.4f, 1} : engine::Color{0.55f, 0.4f, 0.25f, 1};
    auto& source = root.AddComponent<engine::AudioSource>();
    source.playOnAwake = false;
    auto& sound = root.AddComponent<PoolSoundManager>();
    sound._localAudioSource = &source;
    sound._localAudioClips =
        metal ? std::vector<engine::AudioClip*>{Clip(ctx, "Impact/Metal1"), Clip(ctx, "Impact/Metal2")}
              : std::vector<engine::AudioClip*>{Clip(ctx, "Impact/Wood1"), Clip(ctx, "Impact/Wood2")};
}

// Anchored to the canvas's lower left corner, so the offset of 260 holds at any screen size. The
// knob is the area's first child and must stay so.
Joystick& BuildJoystick(engine::Context& ctx, engine::GameObject& canvas) {
    engine::GameObject& area = ctx.world->CreateGameObject("Joystick", &canvas);
    auto& rect = area.AddComponent<engine::RectTransform>();
    rect.anchorMin = rect.anchorMax = {0, 0};
    rect.anchoredPosition = {260, 260};
    rect.sizeDelta = {320, 320};
    // A faint ring with a brighter knob, so the level stays in sight under the thumb.
    auto& base = area.AddComponent<engine::UISprite>();
    base.spriteName = "JoystickBase";
    base.color = {1, 1, 1, 0.15f};
    engine::GameObject& knob = ctx.world->CreateGameObject("Knob", &area);
    knob.AddComponent<engine::RectTransform>().sizeDelta = {140, 140};
    auto& knobSprite = knob.AddComponent<engine::UISprite>();
    knobSprite.spriteName = "JoystickKnob";
    knobSprite.color = {1, 1, 1, 0.45f};
    auto& stick = area.AddComponent<Joystick>();
    // 113 is 80 times the square root of 2.
    stick._stickClampingPosition = 80;  // a circle of about 113 canvas units
    stick._senstivity = 1;
    return stick;
}

// The area has no sprite, so it draws nothing over the level.
TouchField& BuildTouchField(engine::Context& ctx, engine::GameObject& canvas) {
    engine::GameObject& area = ctx.world->CreateGameObject("TouchField", &canvas);
    auto& rect = area.AddComponent<engine::RectTransform>();
    // The anchors span the right half at full height. With a zero sizeDelta the area matches them
    // exactly and follows any change of the canvas's size.
    rect.anchorMin = {0.5f, 0};
    rect.anchorMax = {1, 1};
    rect.sizeDelta = {0, 0};
    auto& field = area.AddComponent<TouchField>();
    field._touchSenstivity = 1;
    return field;
}

// Needs ctx.resources to be set. Registering only stores the builders; they run when a prefab is
// instantiated.
void RegisterPlayerPrefabs(engine::Context& ctx) {
    engine::Resources& resources = *ctx.resources;
    // A function pointer does not carry default arguments, so a lambda makes the call and the mode
    // falls back to Mobile. BuildBullet has just the two parameters and is passed directly.
    resources.Register(kPlayerPrefab,
                       [](engine::Context& c, engine::GameObject& root) { BuildPlayer(c, root); });
    resources.Register(kPlayerCameraRigPrefab,
                       [](engine::Context& c, engine::GameObject& root) { BuildPlayerCameraRig(c, root); });
    resources.Register(kPlayerPoolsPrefab,
                       [](engine::Context& c, engine::GameObject& root) { BuildPlayerPools(c, root); });
    resources.Register(kBulletPrefab, &BuildBullet);
    // The lambdas fix the `metal` flag, which turns one builder into two prefabs.
    resources.Register(kMetalImpactPrefab,
                       [](engine::Context& c, engine::GameObject& root) { BuildImpact(c, root, true); });
    resources.Register(kWoodImpactPrefab,
                       [](engine::Context& c, engine::GameObject& root) { BuildImpact(c, root, false); });
    // The clips the builders name, so files and hooks can find them before any player exists.
    for (const char* name :
         {"Player/EmptyGun", "Player/Reload", "Player/Aim", "Player/Shot", "Player/Step1", "Player/Step2",
          "Player/Step3", "Player/Step4", "Player/Hit1", "Player/Hit2", "Player/Punch", "Player/NeckBreak",
          "Player/BatSwing", "Impact/Metal1", "Impact/Metal2", "Impact/Wood1", "Impact/Wood2"})
        Clip(ctx, name);
}

// The builders are called directly rather than through the resources, because only then can `mode`
// be passed on. The prefab names serve here simply as the objects' names.
PlayerRig BuildPlayerRig(engine::Context& ctx, const engine::Vec3& position, InputMode mode) {
    // The bullet's name stands for the whole set: if it is present, the others are taken to be
    // registered too.
    if (!ctx.resources->Has(kBulletPrefab)) RegisterPlayerPrefabs(ctx);
    PlayerRig rig;
    engine::World& world = *ctx.world;
    // Components wake only when the build ends, so their Start hooks find every sibling and
    // pointer in place. Waking earlier would let PlayerMovement::Start miss components not yet
    // added.
    world.BeginBuild();
    rig.player = &world.CreateGameObject(kPlayerPrefab);
    rig.player->GetTransform().SetPosition(position);
    BuildPlayer(ctx, *rig.player, mode);
    rig.cameraRig = &world.CreateGameObject(kPlayerCameraRigPrefab);
    // The rig starts at the player's position, so the camera need not travel there first.
    rig.cameraRig->GetTransform().SetPosition(position);
    BuildPlayerCameraRig(ctx, *rig.cameraRig, mode);
    rig.pools = &world.CreateGameObject(kPlayerPoolsPrefab);
    BuildPlayerPools(ctx, *rig.pools);
    world.EndBuild();

    // The pointers in the rig are plain ones, valid only as long as the three root objects live.
    engine::GameObject& p = *rig.player;
    rig.states = p.GetComponent<StateManager>();
    rig.input = p.GetComponent<InputHandler>();
    rig.movement = p.GetComponent<PlayerMovement>();
    rig.animations = p.GetComponent<HandleAnimations>();
    rig.audio = p.GetComponent<CharacterAudioManager>();
    rig.weapons = p.GetComponent<PlayerWeaponManager>();
    rig.shooting = p.GetComponent<HandleShooting>();
    rig.health = p.GetComponent<PlayerHealthManager>();
    rig.animator = p.GetComponent<engine::Animator>();
    rig.body = p.GetComponent<engine::Rigidbody>();
    rig.follow = rig.cameraRig->GetComponent<Camera_Follow>();
    // Set again directly, because the search by tag could have found another player already in the
    // world.
    if (rig.follow) rig.follow->_target = &p.GetTransform();
    rig.camera = rig.cameraRig->GetComponentInChildren<engine::Camera>(true);
    rig.poolManager = rig.pools->GetComponent<PoolInstanceManager>();
    return rig;
}
