/*
 * Assembles the security objects and the two lock screens in code. Small helpers create children,
 * lay out rectangles and look up sounds; the screen builders use them to wire buttons, tweens and
 * labels to a lock component on the screen's root. World objects are split in two: a Fill function
 * adds parts to a root it is given, and a Build function creates that root, runs the Fill function
 * inside a world build and returns the main component. The same Fill functions are registered as
 * prefabs, so both ways give the same object. References between parts are plain pointers into the
 * tree being built.
 */
#include "game/security/SecurityPrefabs.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshShape.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TweenPosition.h"
#include "engine/ui/TweenRotation.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "frontend/MenuStyle.h"
#include "game/security/CCTV_Camera.h"
#include "game/security/ClassLockPicking.h"
#include "game/security/DigitalLock.h"
#include "game/security/Enemy.h"
#include "game/security/EnemyDomain.h"
#include "game/security/PickLocks.h"
#include "game/security/PoliceCar.h"
#include "game/security/RectFollowsTransform.h"
#include "game/security/WaypointMover.h"

#include <string>

namespace {

// Looks the clip up by name first, so guards and screens that ask for the same name share one
// clip. `length` matters only when the name is not registered yet.
engine::AudioClip* Clip(engine::Context& ctx, const char* name, float length = 0.3f) {
    auto& clips = ctx.audio->Clips();
    if (auto* clip = clips.Find(name)) return clip;
    return clips.Register(name, length);
}

// `position` is local to `parent`, so a child follows when its parent moves or turns.
engine::GameObject& Child(engine::Context& ctx, const std::string& name, engine::GameObject* parent,
                          const engine::Vec3& position = {0, 0, 0}) {
    auto& object = ctx.world->CreateGameObject(name, parent);
    object.GetTransform().SetLocalPosition(position);
    return object;
}

engine::UILabel& Label(engine::Context& ctx, const std::string& name, engine::GameObject* parent,
                       const std::string& text) {
    auto& label = Child(ctx, name, parent).AddComponent<engine::UILabel>();
    label.text = text;
    return label;
}

// Lock-screen layout on the 1920 x 1080 canvas: a rectangle of `size` whose centre sits `pos`
// from the anchor point in the parent.
engine::RectTransform& Place(engine::GameObject& object, engine::Vec2 pos, engine::Vec2 size,
                             engine::Vec2 anchor = {0.5f, 0.5f}) {
    // Reusing an existing RectTransform lets a caller place an object twice, the later call
    // replacing the earlier layout. Several labels below depend on this.
    auto* rect = object.GetComponent<engine::RectTransform>();
    if (!rect) rect = &object.AddComponent<engine::RectTransform>();
    // With both anchors at one point the rectangle does not stretch with its parent, so sizeDelta
    // is its whole size.
    rect->anchorMin = rect->anchorMax = anchor;
    rect->anchoredPosition = pos;
    rect->sizeDelta = size;
    return *rect;
}

engine::UISprite& Paint(engine::GameObject& object, const engine::Color& color) {
    auto& sprite = object.AddComponent<engine::UISprite>();
    sprite.color = color;
    return sprite;
}

// Places the label from its parent's centre. A label that needs another anchor passes empty values
// here and is placed again by the caller.
engine::UILabel& Styled(engine::UILabel& label, engine::Vec2 pos, engine::Vec2 size, int fontSize,
                        const engine::Color& color = {1, 1, 1, 1}) {
    Place(label.GetGameObject(), pos, size);
    label.fontSize = fontSize;
    label.color = color;
    return label;
}

// A screen's top bar with its title at the left, as the menus have it.
void TopBar(engine::Context& ctx, engine::GameObject& root, const std::string& title) {
    auto& bar = Child(ctx, "TopBar", &root);
    Place(bar, {0, -cellbreak::style::kTopBarHeight * 0.5f}, {1920, cellbreak::style::kTopBarHeight},
          {0.5f, 1});
    Paint(bar, cellbreak::style::kTopBar);
    auto& label = Styled(Label(ctx, "Title", &root, title), {}, {}, cellbreak::style::kBarTitleSize);
    // Anchored at the top left: centred at 360 and 640 wide, the title runs from 40 to 680 units
    // from the left edge.
    Place(label.GetGameObject(), {360, -cellbreak::style::kTopBarHeight * 0.5f}, {640, 100}, {0, 1});
}

// A tweened part drawn where its Transform is: `origin` at local zero, 250 canvas units a lock unit.
void Follow(engine::GameObject& object, engine::Vec2 origin, engine::Vec2 size, float liftPerDegree = 0) {
    // This is only the starting layout. RectFollowsTransform rewrites the anchored position each
    // frame, so to move the part for good, change `origin` or its Transform, not the rectangle.
    Place(object, origin, size);
    auto& follow = object.AddComponent<RectFollowsTransform>();
    follow.origin = origin;
    follow.liftPerDegree = liftPerDegree;
}

// Pins along x, their catch windows and the pick's slide: the tip crosses every window twice
// per round trip of the slide.
constexpr float kPinX[5] = {-1.6f, -0.8f, 0.0f, 0.8f, 1.6f};
// Half-width in lock units: the first pin's window runs from -1.75 to -1.45. Pins stand 0.8 apart
// and windows are 0.3 wide, so 0.5 stays free between neighbours and one tip position cannot fall
// into two windows.
constexpr float kPinWindow = 0.15f;
// Has to exceed the outermost window edge, 1.6 + 0.15 = 1.75, or the pick would turn round before
// crossing the whole window.
constexpr float kSlideHalfWidth = 2.0f;

}  // namespace

// Builds the pin lock as a hidden full-canvas screen and returns its component. Positions of the
// pick and pins are kept in lock units on their Transforms, where the lock compares them, while
// Follow turns them into canvas units for drawing.
ClassLockPicking& BuildClassicLockScreen(engine::Context& ctx, engine::GameObject* parent) {
    auto& world = *ctx.world;
    // Needs the matching EndBuild before the return, so an early exit added in between would have
    // to call it too.
    world.BeginBuild();
    using namespace cellbreak::style;
    auto& root = Child(ctx, "ClassicLock", parent);
    Place(root, {0, 0}, {1920, 1080});
    Paint(root, kBackdrop);
    auto& lock = root.AddComponent<ClassLockPicking>();
    auto& source = root.AddComponent<engine::AudioSource>();
    source.playOnAwake = false;

    // A tap anywhere on the screen lifts the pick.
    auto& container = Child(ctx, "Container", &root).AddComponent<engine::UIButton>();
    Place(container.GetGameObject(), {0, 0}, {1920, 1080});
    // `lock` is itself a reference, so the capture refers to the component and stays valid after
    // this function returns, for as long as the component exists.
    container.onClick.AddListener([&lock] { lock.containerTouched(); });
    TopBar(ctx, root, "PICK THE LOCK");
    // The window the lock stands in.
    auto& panel = Child(ctx, "Panel", &root);
    Place(panel, {0, -10}, {1720, 760});
    Paint(panel, kPanel);

    // Starts at the slide's `from` position, so the pick does not jump when the tween begins. On
    // the canvas it travels from x -500 to 500.
    auto& pick = Child(ctx, "Pick", &root, {-kSlideHalfWidth, -1, 0});
    auto& slide = pick.AddComponent<engine::TweenPosition>();
    slide.from = {-kSlideHalfWidth, -1, 0};
    slide.to = {kSlideHalfWidth, -1, 0};
    slide.style = engine::UITweener::Style::PingPong;
    slide.duration = 3;
    // The tweens on this screen are built switched off, so nothing moves until the lock enables
    // them.
    slide.SetEnabled(false);
    // Drawn as an upright rake under the pins, lifted as it turns.
    Follow(pick, {0, 40}, {44, 240}, 4);
    Paint(pick, {0.7f, 0.74f, 0.8f, 1});
    // On the pick's pivot, so lifting (a turn about z) does not move it along x.
    auto& tip = Child(ctx, "Tip", &pick);
    // Moves only the drawn rectangle, to the rake's upper end. The tip's Transform stays at local
    // zero, and that is the one the lock is given as its reference object.
    Place(tip, {0, 120}, {60, 40});
    Paint(tip, kPrimary);

    // The lock's housing, with the pins standing in it.
    auto& pins = Child(ctx, "Pins", &root);
    // As large as the canvas and centred on it, so offsets inside this group equal offsets from
    // the screen's centre.
    Place(pins, {0, 0}, {1920, 1080});
    auto& housing = Child(ctx, "Housing", &pins);
    // Spans x -580 to 580 and y -90 to 210, which encloses the outermost bores, whose edges lie at
    // -450 and 450.
    Place(housing, {0, 60}, {1160, 300});
    Paint(housing, {0.72f, 0.54f, 0.22f, 1});
    // The pins' bores, darker in the brass.
    for (int i = 0; i < 5; ++i) {
        auto& bore = Child(ctx, "Bore" + std::to_string(i), &pins);
        // Uses the same 250 canvas units per lock unit as RectFollowsTransform's default. The
        // first bore lands at -1.6 * 250 = -400, under its pin; changing one scale without the
        // other would pull them apart.
        Place(bore, {kPinX[i] * 250, 60}, {100, 276});
        Paint(bore, {0.42f, 0.3f, 0.12f, 1});
    }
    for (int i = 0; i < 5; ++i) {
        auto& pinObject = Child(ctx, "Pin" + std::to_string(i), &pins, {kPinX[i], 0, 0});
        // The origin has x 0 because the pin's own Transform already carries its x; adding it here
        // would shift the pin twice.
        Follow(pinObject, {0, 60}, {80, 240});
        Paint(pinObject, {0.88f, 0.9f, 0.95f, 1});
        auto& raise = pinObject.AddComponent<engine::TweenPosition>();
        // The tween sets the whole position, so both ends repeat the pin's x. Raising by 0.5 lock
        // units lifts the drawn pin by 125, from y 60 to 185.
        raise.from = {kPinX[i], 0, 0};
        raise.to = {kPinX[i], 0.5f, 0};
        raise.duration = 0.2f;
        raise.SetEnabled(false);
        auto& pin = pinObject.AddComponent<PickLocks>();
        pin._referenceTween = &raise;
        pin._offset = kPinWindow;
        // Pins enter the list from left to right, in the order of kPinX.
        lock._locks.push_back(&pin);
    }

    // The shackle over the housing, which rises as the lock opens.
    auto& body = Child(ctx, "LockBody", &root);
    // Centred at 250 and 60 high, it rests 10 units above the housing's top at 210. The tween's
    // 0.6 lock units raise the centre to 400.
    Follow(body, {0, 250}, {700, 60});
    Paint(body, {0.55f, 0.58f, 0.64f, 1});
    auto& bodyTween = body.AddComponent<engine::TweenPosition>();
    bodyTween.from = {0, 0, 0};
    bodyTween.to = {0, 0.6f, 0};
    bodyTween.duration = 0.5f;
    bodyTween.SetEnabled(false);

    auto& cylinder = Child(ctx, "Cylinder", &root);
    // Spans x 610 to 830, between the housing's right edge at 580 and the panel's at 860.
    Place(cylinder, {720, 60}, {220, 220});
    // The cylinder's keyhole shows its quarter turn as the lock opens.
    Paint(cylinder, {0.8f, 0.62f, 0.25f, 1}).spriteName = "LockCylinder";
    auto& turn = cylinder.AddComponent<engine::TweenRotation>();
    turn.from = {0, 0, 0};
    turn.to = {0, 0, 90};
    turn.duration = 0.6f;
    // If this were left enabled, the turn would play by itself and its finish listener would call
    // disable() before the lock was picked. When both opening tweens start together, this one at
    // 0.6 outlasts the shackle's 0.5, so the shackle has finished rising by then.
    turn.SetEnabled(false);
    // The end of the opening animation hands the door over.
    turn.onFinished.AddListener([&lock] { lock.disable(); });

    lock._tweenReference = &slide;
    lock._tweenLockReference = &bodyTween;
    lock._tweenRotatorReference = &turn;
    lock._countDownTimerReference =
        &Styled(Label(ctx, "CountDown", &root, "Count Down:000"), {0, 480}, {800, 90}, 56, kGold);
    // Replaces the centre position given by Styled: the countdown belongs in the top bar, from 640
    // to 40 units left of the right edge.
    Place(lock._countDownTimerReference->GetGameObject(), {-340, -kTopBarHeight * 0.5f}, {600, 90}, {1, 1});
    Styled(Label(ctx, "Hint", &root, "Tap when the pick is under a pin"), {0, -455}, {1400, 80}, 44, kMuted);
    lock._defaultPinHeight = 0;
    lock._maxPinHeight = 20;
    lock._pinIncrementalValue = 5;
    lock._damping = 0.05f;
    lock._referenceObject = &tip.GetTransform();
    lock._localPickLockClips = {Clip(ctx, securityclips::kPinSet[0]), Clip(ctx, securityclips::kPinSet[1])};
    lock._doorOpenSound = Clip(ctx, securityclips::kDoorOpen, 0.8f);

    // The screen is returned hidden, so whoever opens it has to activate the root.
    root.SetActive(false);
    world.EndBuild();
    return lock;
}

// Builds the keypad screen, hidden like the pin lock, and returns its component. The labels are
// handed to the lock as pointers so that it can rewrite them, and each key calls back into it.
DigitalLock& BuildDigitalLockScreen(engine::Context& ctx, engine::GameObject* parent) {
    auto& world = *ctx.world;
    world.BeginBuild();
    using namespace cellbreak::style;
    auto& root = Child(ctx, "DigitalLock", parent);
    Place(root, {0, 0}, {1920, 1080});
    Paint(root, kBackdrop);
    auto& lock = root.AddComponent<DigitalLock>();
    auto& source = root.AddComponent<engine::AudioSource>();
    source.playOnAwake = false;

    // The bar with the tries and the time left, the display over the keypad, and the codes
    // found in the level on a panel beside it.
    TopBar(ctx, root, "ENTER THE CODE");
    // The empty position and size are placeholders, as the next line places the label from the
    // bar's right end. Tries covers 410 to 710 units from the edge and the time 60 to 380, so the
    // two do not overlap.
    lock._triesCount = &Styled(Label(ctx, "Tries", &root, "Try:3"), {}, {}, 48);
    Place(lock._triesCount->GetGameObject(), {-560, -kTopBarHeight * 0.5f}, {300, 90}, {1, 1});
    lock._countDownTimer = &Styled(Label(ctx, "Time", &root, "Time:000"), {}, {}, 48, kGold);
    Place(lock._countDownTimer->GetGameObject(), {-220, -kTopBarHeight * 0.5f}, {320, 90}, {1, 1});
    auto& frame = Child(ctx, "DisplayFrame", &root);
    Place(frame, {0, 320}, {760, 150});
    Paint(frame, kTile);
    // The text and its dark background sit on the same object. At 700 x 110 inside the 760 x 150
    // frame, a border of 30 at the sides and 20 above and below stays visible.
    lock._passwordField = &Styled(Label(ctx, "PasswordField", &root, "Enter Code"), {0, 320}, {700, 110}, 64,
                                  {0.5f, 1, 0.6f, 1});
    Paint(lock._passwordField->GetGameObject(), {0.02f, 0.05f, 0.03f, 1});
    auto& codes = Child(ctx, "CodesPanel", &root);
    Place(codes, {-680, 40}, {420, 560});
    Paint(codes, kPanel);
    Styled(Label(ctx, "CodesCaption", &root, "CODES FOUND"), {-680, 260}, {400, 70}, 40, kMuted);
    // The lines stand at y 150, 30 and -90; at 100 high and 120 apart they leave gaps of 20. The
    // list keeps this order from top to bottom.
    for (int i = 0; i < 3; ++i)
        lock._combinations.push_back(&Styled(Label(ctx, "Combination" + std::to_string(i), &root, ""),
                                             {-680, 150.0f - 120.0f * static_cast<float>(i)}, {360, 100}, 56,
                                             kGold));
    Styled(Label(ctx, "Hint", &root, "Key in a code\nthen press OK"), {680, 40}, {420, 200}, 44, kMuted);
    auto& keys = Child(ctx, "KeypadPanel", &root);
    Place(keys, {0, -200}, {640, 620});
    Paint(keys, kPanel);
    lock._lockButtonClick = Clip(ctx, securityclips::kLockButtonClick, 0.1f);
    lock._accessGranted = Clip(ctx, securityclips::kAccessGranted, 1.0f);
    lock._accessDenied = Clip(ctx, securityclips::kAccessDenied, 0.6f);

    // Keys in a 3 x 4 grid: 1 to 9, then back space, 0 and return.
    auto& keypad = Child(ctx, "Keypad", &root);
    // Shifts the whole grid down by 140. The key rows then stand at y 20, -130, -280 and -430 on
    // the canvas, inside the panel, which runs from 110 down to -510.
    Place(keypad, {0, -140}, {1920, 1080});
    // Turns a slot number into a cell: the remainder by 3 is the column and the quotient the row.
    // Slot 10 gives column 1 and row 3, so the key sits at x 0, y -290 within the keypad.
    auto key = [&ctx, &keypad](const std::string& name, int slot,
                               const char* caption) -> engine::GameObject& {
        auto& k = Child(ctx, name, &keypad);
        Place(
            k,
            {-190.0f + 190.0f * static_cast<float>(slot % 3), 160.0f - 150.0f * static_cast<float>(slot / 3)},
            {170, 130});
        // Slots 9 and 11 are back space and return, which get their own colours; the digits share
        // one.
        Paint(k, slot == 9 ? kClose : slot == 11 ? kGood : kSecondary);
        Styled(Label(ctx, "Caption", &k, caption), {0, 0}, {170, 130}, 56);
        return k;
    };
    for (int digit = 0; digit <= 9; ++digit) {
        const std::string name = std::to_string(digit);
        // Digits 1 to 9 take slots 0 to 8 and 0 goes to slot 10, between back space and return.
        // Digit 7, for example, lands in slot 6, the first key of the third row.
        auto& k = key(name, digit == 0 ? 10 : digit - 1, name.c_str());
        // The listener passes the key object, whose name is the digit, and not the number itself.
        // The pointer is copied into the listener, so each key reports its own object.
        k.AddComponent<engine::UIButton>().onClick.AddListener(
            [&lock, object = &k] { lock.OnDigitEnter(object); });
    }
    key("BackSpace", 9, "<").AddComponent<engine::UIButton>().onClick.AddListener([&lock] {
        lock.OnBackSpace();
    });
    key("Return", 11, "OK").AddComponent<engine::UIButton>().onClick.AddListener([&lock] {
        lock.OnReturn();
    });

    root.SetActive(false);
    world.EndBuild();
    return lock;
}

// Guards, zones, cameras, police cars and doors

namespace {

// Creates the root, lets `fill` add the parts and returns the first T found. The search covers
// children and inactive objects because the camera and door components sit below the root. `fill`
// has to add a T somewhere, as the result is dereferenced at once.
template <class T>
T& Build(engine::Context& ctx, const char* name, engine::GameObject* parent,
         void (*fill)(engine::Context&, engine::GameObject&)) {
    auto& world = *ctx.world;
    world.BeginBuild();
    auto& root = world.CreateGameObject(name, parent);
    fill(ctx, root);
    world.EndBuild();
    return *root.GetComponentInChildren<T>(true);
}

engine::MeshShape& Shape(engine::GameObject& object, engine::MeshShape::Shape shape, const engine::Vec3& size,
                         const engine::Vec3& center, const engine::Color& color) {
    auto& mesh = object.AddComponent<engine::MeshShape>();
    mesh.shape = shape;
    mesh.size = size;
    mesh.center = center;
    mesh.color = color;
    return mesh;
}

}  // namespace

// Adds a complete guard to `root`. It opens no world build of its own, so it can also run inside a
// larger one, as it does for the police car's crew.
void FillGuard(engine::Context& ctx, engine::GameObject& root) {
    root.SetTag("Enemy");
    auto& body = root.AddComponent<engine::Rigidbody>();
    body.mass = 70;
    // Keeps physics contacts from tipping the capsule over.
    body.constraints = engine::RigidbodyConstraints::FreezeRotation;
    auto& capsule = root.AddComponent<engine::CapsuleCollider>();
    capsule.radius = 0.35f;
    capsule.height = 1.8f;
    // Half the height, so the capsule's lower end is at the root's origin and the guard stands
    // where the root is placed.
    capsule.center = {0, 0.9f, 0};
    // A second collider on the same object, a trigger slightly wider than the solid body. The far
    // larger vision sphere is a separate trigger on a child.
    auto& reach = root.AddComponent<engine::SphereCollider>();
    reach.isTrigger = true;
    reach.radius = 1.1f;
    reach.center = {0, 0.9f, 0};

    Shape(root, engine::MeshShape::Shape::Capsule, {0.7f, 1.8f, 0.7f}, {0, 0.9f, 0}, {0.2f, 0.25f, 0.45f, 1});
    auto& animator = root.AddComponent<engine::Animator>();
    // Without an animation service or a loaded controller the guard is still built, and only the
    // warning below tells of it.
    if (ctx.animation) animator.controller = ctx.animation->FindController(kGuardControllerName);
    if (!animator.controller)
        ctx.log->Warning(
            "Guard: the animator controller \"Guard\" is not loaded; the guard will not animate");

    auto& enemy = root.AddComponent<Enemy>();
    // Starting values for a guard built without scene data; a caller may change them on the
    // returned component, as the police car does with the movement type.
    enemy._enemyMovementType = EnemyMovement::Patrolling;
    enemy._enemyAttackType = EnemyAttackType::Fist;
    enemy._canbeAlertedByOthers = true;
    enemy._canAlertFellows = true;
    enemy._takeDownCoordiantes = {0, 0, -0.7f};
    enemy._enemyHealth = 100;
    enemy._punchDemage = 25;
    enemy._batDemage = 50;
    enemy._navMeshWalkingSpeed = 1.5f;
    enemy._navMeshRunningSpeed = 3.5f;
    enemy._animationWalkingSpeed = 0.5f;
    enemy._animationRunningSpeed = 1;
    enemy._minfaceValueforMovement = 0.6f;
    enemy._normalRotationSpeed = 4;
    enemy._enemyInSightRotationSpeed = 8;
    enemy._enemyDestinationStopDistance = 0.35f;
    enemy._enemyPatrollingPointWait = 2;
    enemy._loopPatrol = true;
    enemy._enemySightAngle = 110;
    enemy._repathingIntensityOffset = 0.5f;
    enemy._enemyAttackIntensity = 1.5f;
    enemy._enemyPunchDemage = 10;
    enemy._fightingDistance = 1.3f;

    auto& danda = Child(ctx, "Danda", &root, {0.3f, 1.0f, 0.2f});
    Shape(danda, engine::MeshShape::Shape::Cylinder, {0.06f, 0.7f, 0.06f}, {0, 0, 0}, {0.1f, 0.1f, 0.1f, 1});
    enemy._danda = &danda;
    auto& vision = Child(ctx, "Vision", &root).AddComponent<engine::SphereCollider>();
    vision.isTrigger = true;
    // Matches the picture of the cone below: 6 long and centred 3 ahead, it reaches from the guard
    // to this radius. Change the two together.
    vision.radius = 6;
    vision.center = {0, 0.9f, 0};
    enemy._enemyFOVTrigger = &vision;
    auto& cone = Child(ctx, "ViewCone", &root, {0, 0.05f, 3});
    auto& coneSprite = cone.AddComponent<engine::SpriteRenderer>();
    coneSprite.sprite = "view_cone";
    coneSprite.color = {1, 1, 1, 0.25f};
    coneSprite.size = {5, 6};
    enemy._fovZone = &cone;
    enemy._enemyTakeDownLeftHand = &Child(ctx, "LeftHandGoal", &root, {-0.2f, 1.4f, -0.1f}).GetTransform();
    enemy._enemyTakeDownRightHand = &Child(ctx, "RightHandGoal", &root, {0.2f, 1.4f, -0.1f}).GetTransform();

    auto& voice = Child(ctx, "Voice", &root).AddComponent<engine::AudioSource>();
    voice.playOnAwake = false;
    enemy._generalEnemyAudioSource = &voice;
    // A source separate from the voice, so a hit sound and a spoken clip can play at the same
    // time.
    auto& hitSource = Child(ctx, "HitSource", &root).AddComponent<engine::AudioSource>();
    hitSource.playOnAwake = false;
    enemy._enemyTakeHitAudioSouce = &hitSource;
    enemy._enemyHitEffect = {
        &Child(ctx, "HitEffect", &root, {0, 1.5f, 0}).AddComponent<engine::ParticleSystem>()};
    enemy._playerSightedAudioClip = Clip(ctx, securityclips::kGuardSighted, 0.8f);
    enemy._enemyTakeHitClips = {Clip(ctx, securityclips::kGuardTakeHit[0]),
                                Clip(ctx, securityclips::kGuardTakeHit[1])};
    enemy._enemyPunchSounds = {Clip(ctx, securityclips::kGuardPunch[0]),
                               Clip(ctx, securityclips::kGuardPunch[1])};
}

Enemy& BuildGuard(engine::Context& ctx, engine::GameObject* parent) {
    return Build<Enemy>(ctx, "Guard", parent, &FillGuard);
}

// Does not go through Build, because a fill function has no way to receive the guard and the size.
// The zone is made under `parent`, not under the guard, so it stays put while the guard walks. It
// keeps a plain pointer, so the guard must live as long as the zone.
EnemyDomain& BuildEnemyDomain(engine::Context& ctx, engine::GameObject* parent, Enemy& guard,
                              const engine::Vec3& size) {
    auto& world = *ctx.world;
    world.BeginBuild();
    auto& zone = world.CreateGameObject("EnemyDomain", parent);
    auto& box = zone.AddComponent<engine::BoxCollider>();
    box.isTrigger = true;
    box.size = size;
    auto& domain = zone.AddComponent<EnemyDomain>();
    domain._enemy = &guard;
    world.EndBuild();
    return domain;
}

// Builds a swept camera: the head turns, and the cone hangs below it in the tree, so trigger and
// picture swing together.
void FillCctvCamera(engine::Context& ctx, engine::GameObject& root) {
    auto& head = Child(ctx, "Head", &root, {0, 3, 0});
    Shape(head, engine::MeshShape::Shape::Box, {0.3f, 0.3f, 0.6f}, {0, 0, 0}, {0.3f, 0.3f, 0.3f, 1});
    auto& sweep = head.AddComponent<engine::TweenRotation>();
    sweep.from = {0, -45, 0};
    sweep.to = {0, 45, 0};
    sweep.style = engine::UITweener::Style::PingPong;
    sweep.method = engine::UITweener::Method::EaseInOut;
    // The sweep follows game time, so it slows and halts with the time scale.
    sweep.ignoreTimeScale = false;
    // The head is 3 up, which puts the cone's centre 0.5 above the floor, 4 ahead. The box then
    // covers heights -0.25 to 1.25 and distances 1.5 to 6.5.
    auto& cone = Child(ctx, "Cone", &head, {0, -2.5f, 4});
    auto& box = cone.AddComponent<engine::BoxCollider>();
    box.isTrigger = true;
    box.size = {3, 1.5f, 5};
    auto& sprite = cone.AddComponent<engine::SpriteRenderer>();
    sprite.sprite = "view_cone";
    sprite.size = {3, 5};
    auto& camera = cone.AddComponent<CCTV_Camera>();
    camera._fovSpriteRenderer = &sprite;
    camera._cameraRotationComponent = &sweep;
    camera._cameraRotationSpeed = 4;
    camera._normalColor = {1, 1, 0, 0.35f};
    camera._enemyDetectedColor = {1, 0, 0, 0.5f};
    camera._indenpendentTriggerAlarm = true;
    camera._camSightedLoseStatus = true;
    // Sight starts at the head, not at the cone's own origin, which lies 4 units ahead of it near
    // the floor.
    camera._sightOrigin = &head.GetTransform();
    sprite.color = camera._normalColor;
}

CCTV_Camera& BuildCctvCamera(engine::Context& ctx, engine::GameObject* parent) {
    return Build<CCTV_Camera>(ctx, "CCTV_Camera", parent, &FillCctvCamera);
}

// Builds the car with its cone, eye, light bar and hidden crew. The route is not part of it:
// BuildPoliceCar or scene data has to supply the waypoints.
void FillPoliceCar(engine::Context& ctx, engine::GameObject& root) {
    auto& body = root.AddComponent<engine::Rigidbody>();
    // The car is moved by its waypoint mover, not by forces or gravity.
    body.isKinematic = true;
    body.useGravity = false;
    auto& box = root.AddComponent<engine::BoxCollider>();
    box.size = {2, 1.5f, 4.5f};
    box.center = {0, 0.75f, 0};
    Shape(root, engine::MeshShape::Shape::Box, box.size, box.center, {0.9f, 0.9f, 0.95f, 1});
    auto& mover = root.AddComponent<WaypointMover>();
    mover.speed = 5;
    mover.loop = true;
    auto& car = root.AddComponent<PoliceCar>();
    car._canTriggerAlarm = true;
    car._enemySightedColor = {1, 0, 0, 0.5f};

    // The trigger is 8 long and centred 7 ahead, so it covers 3 to 11 in front of the car's
    // centre, starting 0.75 beyond the bumper at 2.25.
    auto& cone = Child(ctx, "Cone", &root, {0, 1, 7});
    auto& trigger = cone.AddComponent<engine::BoxCollider>();
    trigger.isTrigger = true;
    trigger.size = {4, 2, 8};
    auto& sprite = cone.AddComponent<engine::SpriteRenderer>();
    sprite.sprite = "view_cone";
    sprite.size = {4, 8};
    sprite.color = {0.2f, 0.4f, 1, 0.35f};
    car._localRenderer = &sprite;
    // At the windscreen, inside the car's own box (a line starting inside a collider ignores it).
    car._sightOrigin = &Child(ctx, "Eye", &root, {0, 1.2f, 1.5f}).GetTransform();

    auto& lightBar = Child(ctx, "LightBar", &root, {0, 1.6f, 0});
    Shape(lightBar, engine::MeshShape::Shape::Box, {1.2f, 0.15f, 0.3f}, {0, 0, 0}, {0.2f, 0.3f, 1, 1});
    auto& spin = lightBar.AddComponent<engine::TweenRotation>();
    spin.from = {0, 0, 0};
    spin.to = {0, 360, 0};
    spin.style = engine::UITweener::Style::Loop;
    spin.ignoreTimeScale = false;
    car._localTweenReference = &spin;

    auto& crew = Child(ctx, "Crew", &root);
    for (int i = 0; i < 2; ++i) {
        auto& guard = Child(ctx, "Guard" + std::to_string(i), &crew);
        // Called directly and not through BuildGuard, since the car's own build is already running
        // and the crew member's object exists.
        FillGuard(ctx, guard);
        // Once called off, a deployed guard keeps the deployment point as its post.
        guard.GetComponent<Enemy>()->_enemyMovementType = EnemyMovement::Idle;
        // Stays inactive inside the car until setGuards places, detaches and activates it.
        guard.SetActive(false);
        car._enemyReference.push_back(&guard);
    }
    // Children of the car, so they travel with it and mark places beside wherever it stops. At 3
    // from the centre they are 2 clear of its sides.
    car._instantiationPoints = {&Child(ctx, "DeployLeft", &root, {-3, 0, 0}).GetTransform(),
                                &Child(ctx, "DeployRight", &root, {3, 0, 0}).GetTransform()};
}

// The list of points is copied, but the points remain the caller's and must outlive the car. They
// should not be children of the car, or they would move along with it.
PoliceCar& BuildPoliceCar(engine::Context& ctx, engine::GameObject* parent,
                          const std::vector<engine::Transform*>& route) {
    PoliceCar& car = Build<PoliceCar>(ctx, "PoliceCar", parent, &FillPoliceCar);
    if (auto* mover = car.GetComponent<WaypointMover>()) mover->waypoints = route;
    return car;
}

// Builds a sliding leaf and, in front of it, a trigger zone that carries the DoorManager.
void FillDoor(engine::Context& ctx, engine::GameObject& root) {
    auto& leaf = Child(ctx, "Leaf", &root, {0, 1.25f, 0});
    auto& solid = leaf.AddComponent<engine::BoxCollider>();
    solid.size = {2, 2.5f, 0.2f};
    Shape(leaf, engine::MeshShape::Shape::Box, solid.size, {0, 0, 0}, {0.45f, 0.35f, 0.25f, 1});
    auto& slide = leaf.AddComponent<engine::TweenPosition>();
    slide.from = {0, 1.25f, 0};
    // The leaf is 2.5 high, so with its centre at 3.8 its lower edge is at 2.55, just above the
    // doorway it filled.
    slide.to = {0, 3.8f, 0};
    slide.duration = 1.5f;
    // Lets the door open even while the time scale is zero, unlike the camera's sweep and the
    // car's light bar.
    slide.ignoreTimeScale = true;
    slide.SetEnabled(false);

    auto& zone = Child(ctx, "LockZone", &root, {0, 1, -1.2f});
    auto& trigger = zone.AddComponent<engine::BoxCollider>();
    trigger.isTrigger = true;
    // Reaches from 0.45 to 1.95 in front of the door, on its negative z side only.
    trigger.size = {2, 2, 1.5f};
    auto& door = zone.AddComponent<DoorManager>();
    // Defaults for a door made from the prefab; BuildDoor overwrites the lock type and the time
    // limit.
    door._lockType = LockType::Classic;
    door._timeLimit = 30;
    door._lockSpeed = 3;
    door._sendGameWinMessage = false;
    door._doorTweenReference = &slide;
}

DoorManager& BuildDoor(engine::Context& ctx, engine::GameObject* parent, LockType type, float timeLimit) {
    DoorManager& door = Build<DoorManager>(ctx, "Door", parent, &FillDoor);
    door._lockType = type;
    door._timeLimit = timeLimit;
    return door;
}

// Registers the fill functions under the names that prefab users ask for. Zones and lock screens
// are not among them: their builders take other arguments or return a component to be wired up.
void RegisterSecurityPrefabs(engine::Resources& resources) {
    resources.Register("Guard", &FillGuard);
    resources.Register("CCTV_Camera", &FillCctvCamera);
    resources.Register("PoliceCar", &FillPoliceCar);
    resources.Register("Door", &FillDoor);
}
