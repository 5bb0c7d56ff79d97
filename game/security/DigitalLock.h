#pragma once
// The keypad lock screen: three four-digit codes are shown, one of them opens the door. The
// player has three tries and the screen's own countdown; a right code opens the door two
// seconds later, no tries left or no time left fails it.

#include "engine/core/Component.h"

#include <array>
#include <string>
#include <vector>

namespace engine {
class AudioSource;
class GameObject;
class UILabel;
struct AudioClip;
}  // namespace engine

class DoorManager;

class DigitalLock : public engine::Component {
public:
    // Scene values.
    engine::UILabel* _passwordField = nullptr;    // the entry display
    engine::UILabel* _triesCount = nullptr;       // "Try:" and the tries left
    engine::UILabel* _countDownTimer = nullptr;   // "Time:" and the whole seconds, three digits at least
    std::vector<engine::UILabel*> _combinations;  // the three candidate codes
    engine::AudioClip* _lockButtonClick = nullptr;
    engine::AudioClip* _accessGranted = nullptr;
    engine::AudioClip* _accessDenied = nullptr;

    // State.
    std::array<int, 3> _passwords{};  // drawn when enabled
    engine::AudioSource* _localAudioSource = nullptr;
    std::string _passwordString = "Enter Code";
    int _rightPasswordIndex = 0;
    int _triesCounter = 3;
    DoorManager* _localDoorManager = nullptr;
    float _countDownTime = 0;
    bool _localDecision = false;

    // Engine hooks.
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    // A hidden screen has nothing pending: a granted code's door opening is dropped with it.
    void OnDisable() override;

    // Opening, from the door.
    void init(DoorManager* _ref, float _countDownTime);

    // Keypad buttons; a digit button's object name is its digit.
    void OnDigitEnter(engine::GameObject* button);
    void OnBackSpace();
    void OnReturn();
    void OnPlayerAudioSource(engine::AudioClip* clip);

    // Scheduled 2 s after the right code.
    void unlocking();

private:
    void showTime(int wholeSeconds);
    void showTries();
    void showEntry();
    void fail();
};
