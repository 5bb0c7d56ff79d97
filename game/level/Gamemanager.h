#pragma once
// The spine of the gameplay scene "01": sets up the chosen level (player start, content,
// objective, countdown), runs the countdown, the alarm light and the time-based gameplay
// interstitial, decides win or loss exactly once, writes progress and coins on a win, and carries
// the dialog, reward and player buttons. The player, guard and security components report to it;
// the interstitial units restart its timed interstitial through the GameplayAdTimer seam.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/level/Dialogs.h"
#include "game/level/GameStates.h"
#include "game/level/Levels.h"
#include "monetization/core/GameplayAdTimer.h"
#include "monetization/core/showGamePlayBanners.h"

#include <array>
#include <string>
#include <vector>

namespace engine {
struct AudioClip;
class Context;
class AudioSource;
class Camera;
class GameObject;
class Light;
class Text;
class Transform;
class UIButton;
}  // namespace engine

class ClassLockPicking;
class DigitalLock;

// A transform reference that reads null once its object is destroyed, for statics that outlive
// the scene.
class TransformRef {
public:
    TransformRef() = default;
    TransformRef(engine::Transform* transform);
    engine::Transform* Get() const;
    engine::Transform* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }

private:
    engine::Ref<engine::GameObject> object_;
};

class Gamemanager : public engine::Component,
                    public KalvorSdk::Monetization::GameplayAdTimer,
                    public KalvorSdk::Monetization::GameplayAdGate {
public:
    // Scene values: controls and dialogs.
    engine::GameObject* _punchButton = nullptr;                // attack button while the fist is the weapon
    engine::GameObject* _batButton = nullptr;                  // attack button while the bat is the weapon
    std::array<engine::GameObject*, kDialogCount> _dialogs{};  // panels, indexed by Dialogs
    engine::Text* _objectiveText = nullptr;
    engine::Text* _notificationText = nullptr;
    engine::GameObject* _nextButton = nullptr;
    engine::Transform* _playerMapMark = nullptr;
    engine::GameObject* _enemyTakeDownButton = nullptr;  // shown and hidden by the input handler
    engine::Text* _enemiesKillCount = nullptr;           // written by EnemyManager
    engine::Text* _countDownTimerCount = nullptr;
    engine::AudioClip* _buttonClickSound = nullptr;
    engine::UIButton* _crouchingSprite = nullptr;       // its default colour shows the crouch state
    ClassLockPicking* _classicLockReference = nullptr;  // fetched by doors
    DigitalLock* _digitalLockReference = nullptr;       // fetched by doors

    // Scene values: the alarm.
    engine::Light* _prisonLight = nullptr;
    engine::Color _alertColor;
    float _alertIntensityMax = 0;  // peak of the pulse
    float _damping = 0;            // speed factor of the pulse
    engine::AudioSource* _alarmAudioSource = nullptr;

    // Scene values: groups, masks, levels, sound.
    engine::GameObject* gameplaybutton = nullptr;  // on-screen controls, hidden while a dialog is up
    engine::LayerMask _lockPickingState;           // camera mask while a lock screen is open
    engine::LayerMask _normalState;                // camera mask otherwise
    std::vector<Levels> _levels;
    engine::AudioSource* bgSource = nullptr;     // background music
    engine::GameObject* GUI = nullptr;           // the heads-up display
    engine::AudioSource* audioSource = nullptr;  // plays the level's objective clip
    bool canShowAd = false;  // the timed-interstitial countdown may advance (the gameplay banner sets it)

    // State.
    static inline bool _alarmStatus = false;        // the alarm has been raised in this level
    engine::AudioSource* _uiAudioSource = nullptr;  // button clicks; added on start
    engine::Camera* _mainCamera = nullptr;          // found on start
    bool _gameDecision = false;                     // win or loss has been decided
    bool _pickingLock = false;                      // a lock screen is open; the countdown holds
    float _timer = 2023;                            // remaining level time, seconds
    bool _loseOnAlarm = false;                      // copy of the level's _alarmLose
    bool _alarmLoseMessage = false;                 // the alarm loss has been scheduled
    bool _camLose = false;                          // the last alarm came from a losing source
    bool sendWinMessage = true;                     // acknowledging the notification wins the level
    int LevelNo = 0;                                // the selected level index, used in event names
    bool timebaseadstopper = false;                 // the timed interstitial has been requested in this scene
    float timeRemaining = 0;                        // seconds left before the timed interstitial
    bool isTimerRunning = true;                     // the timed-interstitial countdown is running

    // Statics that outlive the scene.
    static inline engine::Ref<Gamemanager> _gameManagerInstance;
    static inline TransformRef _playerTransform;  // the object tagged "Player"
    static inline bool _nextLevel = false;        // set by OnNext, cleared by the main menu

    // Engine hooks.
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Dialogs.
    void displayObjectiveDialog(const std::string& text);
    void displayNotificaitonDialog(const std::string& text);
    void DialogWindow(Dialogs dialog, bool show);

    // Dialog buttons.
    void OnObjectiveOK();
    void OnNotificationOK();
    void OnPause();
    void OnResume();
    void OnRestart();
    void OnMainMenu();
    void OnNext();

    // Reward buttons: rewarded ads whose reward runs the matching callback below.
    void SkipLevel();
    void Grant1000Reward();
    // Reward callbacks.
    void OnSkipLevelReward();
    void OnCoinsReward();

    // Player buttons.
    void OnWeapon();
    void OnSwitchWeapon();
    void OnCrouching();
    void OnRunning();

    // Reports from the player, guards and security.
    // Decides the level once; later decisions in the scene are ignored.
    void OnGameDecision(GameStates state);
    void LoseGame();
    // Raises the alarm; `cameraStatus` is the source's lose flag (false for the police car).
    void setAlarm(bool cameraStatus);
    void OnPickLocking();
    void OnPickLockingComplete();
    void setEnemyKillCountText(const std::string& text);

    // GameplayAdTimer: the interstitial units restart the timed interstitial.
    bool TimedInterstitialRequested() const override { return timebaseadstopper; }
    void ResumeTimedInterstitial() override { isTimerRunning = true; }
    // GameplayAdGate: the gameplay banner panel holds the timed interstitial back while it shows.
    void SetCanShowAd(bool v) override { canShowAd = v; }

    // "D3": whole seconds as at least three digits ("007", "125", "1000"), into `out`.
    static std::size_t FormatCountdown(int wholeSeconds, char* out, std::size_t size);

private:
    void getReferences();
    void initializeLevel();
    void updateTimedInterstitial();
    void handlePrisonAlertLightning();
    void countdownTimer();
    void closeLockScreens();
    engine::Routine PlayAudioAfterDelay(engine::AudioClip* clip);

    void PlayClick();
    void SetTimeScale(float scale);
    void SetVisible(engine::GameObject* object, bool visible);
    void LogEvent(const std::string& name);
    static void LogEventTo(engine::Context& ctx, const std::string& name);
    static void GrantCoinsReward(engine::Context& ctx);
    void ApplyWinProgress();

    bool restarting_ = false;  // OnRestart ran; the scene is being reloaded
};
