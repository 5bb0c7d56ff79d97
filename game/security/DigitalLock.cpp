/*
 * Runs one keypad attempt from init to success or failure. Activation draws three distinct codes,
 * writes them to the labels and picks one as right. Key presses then edit a single string that
 * holds either the typed entry or a status message, and return judges it. A right code, the last
 * wrong try or an expired countdown sets _localDecision, which stops the countdown and further
 * submissions.
 */
#include "game/security/DigitalLock.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/ui/UILabel.h"
#include "game/level/Gamemanager.h"
#include "game/security/DoorManager.h"

#include <string_view>

namespace {
constexpr std::string_view kEnterCode = "Enter Code";
constexpr std::string_view kAccessDenied = "Access Denied";
constexpr std::string_view kAccessGranted = "Access Granted";
constexpr std::size_t kCodeLength = 4;
}  // namespace

void DigitalLock::Awake() { _localAudioSource = GetComponent<engine::AudioSource>(); }

void DigitalLock::init(DoorManager* _ref, float countDownTime) {
    _localDoorManager = _ref;
    _countDownTime = countDownTime;
    showTime(static_cast<int>(_countDownTime));
    GetGameObject().SetActive(true);
}

void DigitalLock::OnEnable() {
    _localDecision = false;
    _triesCounter = 3;
    _passwordString = kEnterCode;
    showEntry();
    showTries();
    engine::Random& random = *Ctx().random;
    _rightPasswordIndex = random.Range(0, 3);
    // Each code is drawn again while it equals any other position, so the three always differ.
    for (std::size_t i = 0; i < _passwords.size(); ++i) {
        bool clash = true;
        while (clash) {
            // The upper bound is exclusive, giving 1000 to 9998: always four digits, the length
            // the entry accepts.
            _passwords[i] = random.Range(1000, 9999);
            clash = false;
            // Later positions still hold values from before this pass; a clash with one of them
            // merely costs another draw.
            for (std::size_t j = 0; j < _passwords.size(); ++j)
                if (j != i && _passwords[j] == _passwords[i]) clash = true;
        }
    }
    for (std::size_t i = 0; i < _combinations.size() && i < _passwords.size(); ++i)
        if (_combinations[i]) _combinations[i]->text = std::to_string(_passwords[i]);
}

void DigitalLock::Update() {
    if (_localDecision) return;
    _countDownTime -= Ctx().time->DeltaTime();
    const int whole = static_cast<int>(_countDownTime);
    // Less than a full second counts as expired: 1.2 shows 1, and 0.9 ends the attempt.
    if (whole < 1) {
        showTime(0);
        fail();
        return;
    }
    showTime(whole);
}

// Hiding the screen during the wait after a right code drops the pending unlock, so the door is
// not told.
void DigitalLock::OnDisable() { CancelInvoke(); }

void DigitalLock::OnDigitEnter(engine::GameObject* button) {
    OnPlayerAudioSource(_lockButtonClick);
    if (!button) return;
    // The first key replaces a prompt or denial instead of extending it; the button object's name
    // is the text entered.
    if (_passwordString == kEnterCode || _passwordString == kAccessDenied)
        _passwordString = button->Name();
    else if (_passwordString.size() < kCodeLength)
        _passwordString += button->Name();
    showEntry();
}

void DigitalLock::OnBackSpace() {
    OnPlayerAudioSource(_lockButtonClick);
    // An empty entry has nothing to remove.
    if (!_passwordString.empty()) _passwordString.pop_back();
    showEntry();
}

void DigitalLock::OnReturn() {
    if (_localDecision) return;
    // Only the code at the chosen index passes; either of the other two costs a try.
    if (_passwordString == std::to_string(_passwords[static_cast<std::size_t>(_rightPasswordIndex)])) {
        OnPlayerAudioSource(_accessGranted);
        // Decided at once, so the countdown cannot fail the attempt during the two seconds before
        // unlocking.
        _localDecision = true;
        Invoke("unlocking", 2.0f, [this] { unlocking(); });
        _passwordString = kAccessGranted;
        showEntry();
        return;
    }
    _passwordString = kAccessDenied;
    showEntry();
    OnPlayerAudioSource(_accessDenied);
    // Counting from three, the third wrong code leaves 0 and fails the attempt.
    _triesCounter -= 1;
    showTries();
    if (_triesCounter <= 0) fail();
}

void DigitalLock::OnPlayerAudioSource(engine::AudioClip* clip) {
    if (_localAudioSource && clip) _localAudioSource->PlayOneShot(clip);
}

void DigitalLock::unlocking() {
    if (_localDoorManager) _localDoorManager->OnUnlockDoor();
    GetGameObject().SetActive(false);
}

void DigitalLock::fail() {
    _localDecision = true;
    if (_localDoorManager) _localDoorManager->OnGameOver();
    GetGameObject().SetActive(false);
}

void DigitalLock::showTime(int wholeSeconds) {
    if (!_countDownTimer) return;
    char digits[16];
    const std::size_t n = Gamemanager::FormatCountdown(wholeSeconds, digits, sizeof digits);
    std::string& text = _countDownTimer->text;
    text.assign("Time:");
    text.append(digits, n);
}

void DigitalLock::showTries() {
    if (_triesCount) _triesCount->text = "Try:" + std::to_string(_triesCounter);
}

void DigitalLock::showEntry() {
    if (_passwordField) _passwordField->text = _passwordString;
}
