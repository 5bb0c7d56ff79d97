#pragma once
// The classic lock screen: a pick slides back and forth under five pins; a tap lifts it in
// ticks, setting every pin whose window the tip is under, then lowers it and the slide
// resumes. All five set opens the lock; the screen's own countdown running out fails it.

#include "engine/core/Component.h"

#include <vector>

namespace engine {
class AudioSource;
class TweenPosition;
class TweenRotation;
class Transform;
class UILabel;
struct AudioClip;
}  // namespace engine

class DoorManager;
class PickLocks;

class ClassLockPicking : public engine::Component {
public:
    // Scene values.
    engine::TweenPosition* _tweenReference = nullptr;      // the pick's slide; its local z angle is the lift
    engine::TweenPosition* _tweenLockReference = nullptr;  // moves the lock body when it opens
    engine::TweenRotation* _tweenRotatorReference = nullptr;  // turns the cylinder when it opens
    engine::UILabel* _countDownTimerReference = nullptr;
    float _defaultPinHeight = 0;                    // rest angle of the pick, degrees
    float _maxPinHeight = 20;                       // highest lift angle
    float _pinIncrementalValue = 5;                 // degrees per lift or lower tick
    float _damping = 0.05f;                         // seconds between ticks
    engine::Transform* _referenceObject = nullptr;  // the pick's tip; its world x meets the pins
    std::vector<PickLocks*> _locks;
    std::vector<engine::AudioClip*> _localPickLockClips;  // one at random per set pin
    engine::AudioClip* _doorOpenSound = nullptr;

    // State.
    engine::AudioSource* _localPickingSource = nullptr;
    bool _pinAnimations = false;  // the pick is sliding
    bool _pickingStatus = false;  // a lift (and the lowering after it) is in progress
    int _pickCount = 0;
    static constexpr int _maxpickCount = 5;
    DoorManager* _localDoorManager = nullptr;
    float _countDownTime = 0;
    bool _localDecision = false;
    float _speed = 3;  // slide duration, seconds

    // Engine hooks.
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

    // Opening, from the door.
    void init(DoorManager* _ref, float _countDownTime, float _pinSpeed);

    // UI hooks.
    void containerTouched();  // a tap on the lock
    void disable();           // the end of the opening animation
    void openDoor();

    // Ticks and steps.
    void tryLockPick();
    void restorePin();
    void checkPinHit();
    void pickLock(PickLocks* pin);
    void unlock();
    void alertGameOver();

private:
    void showLabel(int wholeSeconds);
};
