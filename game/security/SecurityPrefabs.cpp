#include "game/security/SecurityPrefabs.h"

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/TweenPosition.h"
#include "engine/ui/TweenRotation.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "game/security/ClassLockPicking.h"
#include "game/security/DigitalLock.h"
#include "game/security/PickLocks.h"

#include <string>

namespace {

engine::AudioClip* Clip(engine::Context& ctx, const char* name, float length = 0.3f) {
    auto& clips = ctx.audio->Clips();
    if (auto* clip = clips.Find(name)) return clip;
    return clips.Register(name, length);
}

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

// Pins along x, their catch windows and the pick's slide: the tip crosses every window twice
// per round trip of the slide.
constexpr float kPinX[5] = {-1.6f, -0.8f, 0.0f, 0.8f, 1.6f};
constexpr float kPinWindow = 0.15f;
constexpr float kSlideHalfWidth = 2.0f;

}  // namespace

ClassLockPicking& BuildClassicLockScreen(engine::Context& ctx, engine::GameObject* parent) {
    auto& world = *ctx.world;
    world.BeginBuild();
    auto& root = Child(ctx, "ClassicLock", parent);
    auto& lock = root.AddComponent<ClassLockPicking>();
    auto& source = root.AddComponent<engine::AudioSource>();
    source.playOnAwake = false;

    auto& container = Child(ctx, "Container", &root).AddComponent<engine::UIButton>();
    container.onClick.AddListener([&lock] { lock.containerTouched(); });

    auto& pick = Child(ctx, "Pick", &root, {-kSlideHalfWidth, -1, 0});
    auto& slide = pick.AddComponent<engine::TweenPosition>();
    slide.from = {-kSlideHalfWidth, -1, 0};
    slide.to = {kSlideHalfWidth, -1, 0};
    slide.style = engine::UITweener::Style::PingPong;
    slide.duration = 3;
    slide.SetEnabled(false);
    // On the pick's pivot, so lifting (a turn about z) does not move it along x.
    auto& tip = Child(ctx, "Tip", &pick);

    auto& pins = Child(ctx, "Pins", &root);
    for (int i = 0; i < 5; ++i) {
        auto& pinObject = Child(ctx, "Pin" + std::to_string(i), &pins, {kPinX[i], 0, 0});
        auto& raise = pinObject.AddComponent<engine::TweenPosition>();
        raise.from = {kPinX[i], 0, 0};
        raise.to = {kPinX[i], 0.5f, 0};
        raise.duration = 0.2f;
        raise.SetEnabled(false);
        auto& pin = pinObject.AddComponent<PickLocks>();
        pin._referenceTween = &raise;
        pin._offset = kPinWindow;
        lock._locks.push_back(&pin);
    }

    auto& body = Child(ctx, "LockBody", &root);
    auto& bodyTween = body.AddComponent<engine::TweenPosition>();
    bodyTween.from = {0, 0, 0};
    bodyTween.to = {0, 0.6f, 0};
    bodyTween.duration = 0.5f;
    bodyTween.SetEnabled(false);

    auto& cylinder = Child(ctx, "Cylinder", &root);
    auto& turn = cylinder.AddComponent<engine::TweenRotation>();
    turn.from = {0, 0, 0};
    turn.to = {0, 0, 90};
    turn.duration = 0.6f;
    turn.SetEnabled(false);
    // The end of the opening animation hands the door over.
    turn.onFinished.AddListener([&lock] { lock.disable(); });

    lock._tweenReference = &slide;
    lock._tweenLockReference = &bodyTween;
    lock._tweenRotatorReference = &turn;
    lock._countDownTimerReference = &Label(ctx, "CountDown", &root, "Count Down:000");
    lock._defaultPinHeight = 0;
    lock._maxPinHeight = 20;
    lock._pinIncrementalValue = 5;
    lock._damping = 0.05f;
    lock._referenceObject = &tip.GetTransform();
    lock._localPickLockClips = {Clip(ctx, securityclips::kPinSet[0]), Clip(ctx, securityclips::kPinSet[1])};
    lock._doorOpenSound = Clip(ctx, securityclips::kDoorOpen, 0.8f);

    root.SetActive(false);
    world.EndBuild();
    return lock;
}

DigitalLock& BuildDigitalLockScreen(engine::Context& ctx, engine::GameObject* parent) {
    auto& world = *ctx.world;
    world.BeginBuild();
    auto& root = Child(ctx, "DigitalLock", parent);
    auto& lock = root.AddComponent<DigitalLock>();
    auto& source = root.AddComponent<engine::AudioSource>();
    source.playOnAwake = false;

    lock._passwordField = &Label(ctx, "PasswordField", &root, "Enter Code");
    lock._triesCount = &Label(ctx, "Tries", &root, "Try:3");
    lock._countDownTimer = &Label(ctx, "Time", &root, "Time:000");
    for (int i = 0; i < 3; ++i)
        lock._combinations.push_back(&Label(ctx, "Combination" + std::to_string(i), &root, ""));
    lock._lockButtonClick = Clip(ctx, securityclips::kLockButtonClick, 0.1f);
    lock._accessGranted = Clip(ctx, securityclips::kAccessGranted, 1.0f);
    lock._accessDenied = Clip(ctx, securityclips::kAccessDenied, 0.6f);

    auto& keypad = Child(ctx, "Keypad", &root);
    for (int digit = 0; digit <= 9; ++digit) {
        auto& key = Child(ctx, std::to_string(digit), &keypad);
        key.AddComponent<engine::UIButton>().onClick.AddListener(
            [&lock, object = &key] { lock.OnDigitEnter(object); });
    }
    Child(ctx, "BackSpace", &keypad).AddComponent<engine::UIButton>().onClick.AddListener([&lock] {
        lock.OnBackSpace();
    });
    Child(ctx, "Return", &keypad).AddComponent<engine::UIButton>().onClick.AddListener([&lock] {
        lock.OnReturn();
    });

    root.SetActive(false);
    world.EndBuild();
    return lock;
}
