/*
 * Runs one level from setup to outcome. Awake reads the selected level and builds it behind a
 * paused objective dialog, Update drives the ad timer, the alarm and the countdown, and the button
 * handlers resume, restart or leave. Wins and losses meet in OnGameDecision, which settles the
 * level once, stops time and opens the result dialog. The dialog methods share the time scale and
 * the visibility of the controls, so a change to how a dialog opens must be matched where it
 * closes.
 */
#include "game/level/Gamemanager.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Scenes.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIButton.h"
#include "game/level/SavedProgress.h"
#include "game/player/HandleAnimations.h"
#include "game/player/PlayerWeaponManager.h"
#include "game/player/StateManager.h"
#include "game/security/ClassLockPicking.h"
#include "game/security/DigitalLock.h"
#include "monetization/core/AdsManager.h"
#include "monetization/core/FirebaseManager.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

using KalvorSdk::Firebase::FirebaseManager;
using KalvorSdk::Monetization::AdsManager;
using KalvorSdk::Monetization::GameplayAdTimer;

namespace {

constexpr const char* kGameplayScene = "01";
constexpr const char* kMainMenuScene = "MainMenu";
constexpr int kLastLevelWithNext = 14;  // the next button shows only below this "Level"
constexpr int kCoinsRewardAmount = 1000;
constexpr float kObjectiveSoundDelay = 0.2f;  // real time: the objective pauses the game
constexpr float kAlarmLoseDelay = 2.0f;

}  // namespace

// Tracks the transform through its owning object, whose lifetime Get can check. A null transform
// leaves the reference empty.
TransformRef::TransformRef(engine::Transform* transform) {
    if (transform) object_ = &transform->GetGameObject();
}

// Reads as null once the object is gone or marked for destruction, so callers must test the result
// at each use.
engine::Transform* TransformRef::Get() const {
    auto* object = object_.Get();
    return object && !object->DestroyPending() ? &object->GetTransform() : nullptr;
}

// Pads to three digits: 7 becomes "007", while 1234 keeps all four. snprintf returns the length it
// wanted to write, so the result is capped at the characters that fit before the terminator. The
// size must be at least 1, as size - 1 would wrap at zero.
std::size_t Gamemanager::FormatCountdown(int wholeSeconds, char* out, std::size_t size) {
    const int written = std::snprintf(out, size, "%03d", wholeSeconds);
    return written < 0 ? 0 : std::min(static_cast<std::size_t>(written), size - 1);
}

// Creation

void Gamemanager::Awake() {
    // Kept as stored, for the event names. initializeLevel limits its own copy, so an index
    // outside the records is still logged under the stored number.
    LevelNo = SavedProgress::SelectedLevel(*Ctx().prefs);
    _gameManagerInstance = this;
    // OnSkipLevelReward loads this scene with time stopped, so the scale is restored here. It must
    // come before initializeLevel, whose objective dialog stops time again.
    SetTimeScale(1);
    GameplayAdTimer::Register(this, LifeToken());
    getReferences();
    initializeLevel();
}

// Must run before initializeLevel, which moves the player to the level's start. Without a tagged
// player that move is skipped.
void Gamemanager::getReferences() {
    _gameManagerInstance = this;
    auto* player = Ctx().world->FindWithTag("Player");
    _playerTransform = player ? &player->GetTransform() : nullptr;
}

// Applies the selected record: map mark, alarm rule, player position, objective, time limit and
// level prefab. Without records it logs an error and returns before any of these are set.
void Gamemanager::initializeLevel() {
    auto& prefs = *Ctx().prefs;
    prefs.SetInt(SavedProgress::kFirstSession, 1);
    // Level 13 still shows the button; 14 hides it.
    SetVisible(_nextButton, SavedProgress::Level(prefs) < kLastLevelWithNext);
    _alarmStatus = false;

    if (_levels.empty()) {
        Ctx().log->Error("Gamemanager: the scene has no level records");
        return;
    }
    // An index outside the records (a store edited by hand, or a menu with more entries than
    // levels) plays the nearest record rather than reading past the list.
    int index = SavedProgress::SelectedLevel(prefs);
    const int last = static_cast<int>(_levels.size()) - 1;
    if (index < 0 || index > last) {
        Ctx().log->Warning("Gamemanager: \"SelectedLevel\" " + std::to_string(index) +
                           " has no level record");
        // With 15 records, an index of 20 becomes 14 and -3 becomes 0.
        index = index < 0 ? 0 : last;
    }
    const Levels& level = _levels[static_cast<std::size_t>(index)];

    if (_playerMapMark) _playerMapMark->SetLocalScale(level._playerMapMarkScale);
    _loseOnAlarm = level._alarmLose;
    if (auto* player = _playerTransform.Get(); player && level._referencePosition)
        player->SetPositionAndRotation(level._referencePosition->Position(),
                                       level._referencePosition->Rotation());
    displayObjectiveDialog(level._gameObjective);
    _timer = level._timeLimit;
    Ctx().resources->Instantiate("Level/" + level._levelNumber, engine::Vectors::Zero(),
                                 engine::QuatIdentity());
    StartCoroutine(PlayAudioAfterDelay(level.objClip));
}

// The source and clip are tested after the wait, so a missing one only means that no sound plays.
engine::Routine Gamemanager::PlayAudioAfterDelay(engine::AudioClip* clip) {
    co_await engine::WaitForSecondsRealtime{kObjectiveSoundDelay};
    if (audioSource && clip) audioSource->PlayOneShot(clip);
}

void Gamemanager::Start() {
    _uiAudioSource = &GetGameObject().AddComponent<engine::AudioSource>();
    _mainCamera = engine::Camera::Main(*Ctx().world);
    // Each start overwrites the stored ad time with the remote value. Without a FirebaseManager it
    // becomes 0, which updateTimedInterstitial treats as nothing to count down.
    const float remote = FirebaseManager::Main
                             ? static_cast<float>(FirebaseManager::Main->GetLong(SavedProgress::kAdTimer))
                             : 0.0f;
    Ctx().prefs->SetFloat(SavedProgress::kAdTimer, remote);
    // The play display stays hidden until OnObjectiveOK shows it.
    SetVisible(GUI, false);
}

// Pairs with the Register call in Awake, so the timer does not keep a destroyed manager.
void Gamemanager::OnDestroy() { GameplayAdTimer::Unregister(this); }

// Per frame

void Gamemanager::Update() {
    updateTimedInterstitial();
    handlePrisonAlertLightning();
    countdownTimer();
}

void Gamemanager::updateTimedInterstitial() {
    auto& prefs = *Ctx().prefs;
    // The stored value is the real countdown and the member a copy, so a value written to the
    // store by other code takes effect on the next frame.
    timeRemaining = SavedProgress::AdTimer(prefs);
    if (!isTimerRunning) return;

    // "time_" + the remainder, formatted on the stack: this runs every frame.
    char line[48] = "time_";
    // The digits start after the five characters of "time_". to_chars writes no terminator, so the
    // length comes from the end pointer it returns.
    const auto r = std::to_chars(line + 5, line + sizeof line, timeRemaining);
    Ctx().log->Info(std::string_view(line, static_cast<std::size_t>(r.ptr - line)));

    // Written as a negated comparison so that a NaN also stops here; a plain `<= 0` test would let
    // it through.
    if (!canShowAd || !(timeRemaining > 0)) return;
    timeRemaining -= Ctx().time->DeltaTime();
    prefs.SetFloat(SavedProgress::kAdTimer, timeRemaining);
    // Only the frame that crosses zero gets here, because a stored value of zero or less has
    // already returned above.
    if (timeRemaining <= 0) {
        // Stays stopped until an interstitial unit restarts it or the scene loads again.
        isTimerRunning = false;
        if (AdsManager::Instance) AdsManager::Instance->ShowInterstitial_Splash_Gameplay(-1, true);
        timebaseadstopper = true;
    }
}

// Does nothing until setAlarm has run. The loss needs both a level that loses on alarm and an
// alarm raised with the camera status set; _alarmLoseMessage makes sure it is queued once and not
// on every frame.
void Gamemanager::handlePrisonAlertLightning() {
    if (!_alarmStatus) return;
    if (_loseOnAlarm && _camLose && !_alarmLoseMessage) {
        Invoke("LoseGame", kAlarmLoseDelay, [this] { LoseGame(); });
        _alarmLoseMessage = true;
    }
    if (_prisonLight)
        _prisonLight->intensity = engine::PingPong(Ctx().time->GameTime() * _damping, _alertIntensityMax);
}

// Counts down until the level is decided and stands still while a lock is being picked. The level
// is lost as soon as less than one whole second is left: 1.9 shows "001", while 0.9 shows "000"
// and loses.
void Gamemanager::countdownTimer() {
    if (_gameDecision || _pickingLock) return;
    _timer -= Ctx().time->DeltaTime();
    // Truncated toward zero; a huge time limit is held at the int range.
    const float truncated = std::trunc(_timer);
    int whole = 0;
    // The largest int rounds up to 2147483648 as a float, so the test must be `>=` and come before
    // the cast, which would otherwise be out of range.
    if (truncated >= static_cast<float>(std::numeric_limits<int>::max()))
        whole = std::numeric_limits<int>::max();
    else if (truncated >= 1)
        whole = static_cast<int>(truncated);
    // Room for the ten digits of the largest int and the terminator.
    char digits[16];
    if (whole < 1) {
        if (_countDownTimerCount) _countDownTimerCount->text = "000";
        OnGameDecision(GameStates::Lose);
        return;
    }
    const std::size_t length = FormatCountdown(whole, digits, sizeof digits);
    if (_countDownTimerCount) _countDownTimerCount->text.assign(digits, length);
}

// Dialogs

void Gamemanager::displayObjectiveDialog(const std::string& text) {
    // OnObjectiveOK undoes this pause and shows the controls.
    SetTimeScale(0);
    if (_objectiveText) _objectiveText->text = text;
    DialogWindow(Dialogs::Objective, true);
}

// Returns at once without waiting for the player. EnemyManager sets sendWinMessage after this
// call, and it is read only when OK is pressed.
void Gamemanager::displayNotificaitonDialog(const std::string& text) {
    SetTimeScale(0);
    if (_notificationText) _notificationText->text = text;
    DialogWindow(Dialogs::Notification, true);
    SetVisible(GUI, false);
    // Its OK brings them back: a pause and resume under it would run the level on behind it.
    SetVisible(gameplaybutton, false);
}

void Gamemanager::DialogWindow(Dialogs dialog, bool show) {
    const int index = static_cast<int>(dialog);
    // An enum value can be cast from any integer, so it is checked before it indexes the dialogs;
    // 5, for example, is ignored.
    if (index < 0 || index >= kDialogCount) return;
    SetVisible(_dialogs[static_cast<std::size_t>(index)], show);
}

// Dialog buttons

void Gamemanager::OnObjectiveOK() {
    SetTimeScale(1);
    PlayClick();
    DialogWindow(Dialogs::Objective, false);
    SetVisible(gameplaybutton, true);
    SetVisible(GUI, true);
    LogEvent("Start_Level_" + std::to_string(LevelNo));
    if (bgSource) bgSource->volume = 0.6f;
}

void Gamemanager::OnNotificationOK() {
    // Time restarts before the decision below, because a win stops it again. In the other order
    // the level would run on behind the win dialog.
    SetTimeScale(1);
    PlayClick();
    DialogWindow(Dialogs::Notification, false);
    // Shown before the win check for the same reason: OnGameDecision hides the controls again on a
    // win.
    SetVisible(gameplaybutton, true);
    if (sendWinMessage)
        OnGameDecision(GameStates::Win);  // the display stays hidden behind the win dialog
    else
        SetVisible(GUI, true);
}

void Gamemanager::OnPause() {
    if (AdsManager::Instance) AdsManager::Instance->ShowInterstitial(-1, true);
    LogEvent("Pause_Level_" + std::to_string(LevelNo));
    PlayClick();
    SetVisible(gameplaybutton, false);
    SetTimeScale(0);
    DialogWindow(Dialogs::Pause, true);
}

void Gamemanager::OnResume() {
    PlayClick();
    SetTimeScale(1);
    SetVisible(gameplaybutton, true);
    DialogWindow(Dialogs::Pause, false);
}

void Gamemanager::OnRestart() {
    SetTimeScale(1);
    LogEvent("Restart_Level_" + std::to_string(LevelNo));
    _gameDecision = false;
    // Set before the load is requested, so no frame in between can decide the level.
    restarting_ = true;
    PlayClick();
    SetVisible(gameplaybutton, true);
    Ctx().scenes->LoadSceneAsync(kGameplayScene);
    DialogWindow(Dialogs::Lose, false);
}

void Gamemanager::OnMainMenu() {
    SetTimeScale(1);
    // OnNext loads the same menu scene but stores 1, so this value is what tells the two exits
    // apart in the store.
    Ctx().prefs->SetInt(SavedProgress::kJustAds, 0);
    PlayClick();
    Ctx().scenes->LoadSceneAsync(kMainMenuScene);
}

void Gamemanager::OnNext() {
    LogEvent("Next_Level_" + std::to_string(LevelNo));
    SetTimeScale(1);
    SetVisible(gameplaybutton, true);
    Ctx().prefs->SetInt(SavedProgress::kJustAds, 1);
    PlayClick();
    _nextLevel = true;
    Ctx().scenes->LoadSceneAsync(kMainMenuScene);
}

// Rewards

void Gamemanager::SkipLevel() {
    if (!AdsManager::Instance) return;
    // The reward may arrive after the scene is gone; then there is no level left to skip.
    engine::Ref<Gamemanager> self(this);
    AdsManager::Instance->ShowRewarded(-1, true, {}, {}, {}, [self] {
        if (auto* manager = self.Get()) manager->OnSkipLevelReward();
    });
}

void Gamemanager::OnSkipLevelReward() {
    OnGameDecision(GameStates::Win);
    SetTimeScale(0);
    // Needed when the level was already decided: after a loss OnGameDecision returns at once, and
    // this call alone records the progress, without the win coins.
    ApplyWinProgress();
    SetVisible(gameplaybutton, false);
    // "SelectedLevel" is unchanged: the same level loads again, now passed.
    Ctx().scenes->LoadScene(kGameplayScene);
    LogEvent("Skip_Level_" + std::to_string(LevelNo));
}

void Gamemanager::Grant1000Reward() {
    if (!AdsManager::Instance) return;
    // The coins touch nothing of the level, so a reward that arrives after the scene has gone is
    // still paid.
    engine::Context* ctx = &Ctx();
    AdsManager::Instance->ShowRewarded(-1, true, {}, {}, {}, [ctx] { GrantCoinsReward(*ctx); });
}

void Gamemanager::OnCoinsReward() { GrantCoinsReward(Ctx()); }

// Works from the context alone, so the reward callback can call it without a live manager.
void Gamemanager::GrantCoinsReward(engine::Context& ctx) {
    SavedProgress::AddCoins(*ctx.prefs, kCoinsRewardAmount);
    LogEventTo(ctx, "Coins_Reward");
}

// Player buttons

void Gamemanager::OnWeapon() {
    if (HandleAnimations::_instance) HandleAnimations::_instance->handleWeapons();
}

void Gamemanager::OnSwitchWeapon() {
    PlayClick();
    auto* weapons = PlayerWeaponManager::_instance.Get();
    if (!weapons) return;
    // Anything other than the bat switches to the bat, and the bat switches to the fist.
    weapons->_playerWeaponType =
        weapons->_playerWeaponType != WeaponType::Bat ? WeaponType::Bat : WeaponType::Fist;
    const bool fist = weapons->_playerWeaponType == WeaponType::Fist;
    SetVisible(_batButton, !fist);
    SetVisible(_punchButton, fist);
    // Called after the new type is stored and the matching attack button is shown.
    weapons->stateSetup(weapons->_playerWeaponType);
}

void Gamemanager::OnCrouching() {
    PlayClick();
    auto* states = StateManager::_instance.Get();
    if (!states) return;
    // Flipped before the colour is chosen, so red marks the state after the press.
    states->_crouching = !states->_crouching;
    if (_crouchingSprite)
        _crouchingSprite->defaultColor =
            states->_crouching ? engine::Color{1, 0, 0, 1} : engine::Color{1, 1, 1, 1};
}

void Gamemanager::OnRunning() {
    PlayClick();
    if (auto* states = StateManager::_instance.Get()) states->_walk = !states->_walk;
}

// Reports

void Gamemanager::OnGameDecision(GameStates state) {
    // A restart clears the decision but the scene lives on for the frames its reload takes, with
    // the countdown already below a second: nothing may be decided again in that time.
    if (_gameDecision || restarting_) return;
    // Must come first, while _pickingLock still tells that a lock screen is open.
    closeLockScreens();
    LogEvent(GameStatesName(state) + " Level_" + std::to_string(LevelNo));
    if (AdsManager::Instance) AdsManager::Instance->ShowInterstitial(-1, true);
    SetTimeScale(0);
    // A value outside the two opens no dialog, but time is still stopped and the level counts as
    // decided.
    if (state == GameStates::Lose) {
        SetVisible(gameplaybutton, false);
        DialogWindow(Dialogs::Lose, true);
    } else if (state == GameStates::Win) {
        ApplyWinProgress();
        SetVisible(gameplaybutton, false);
        DialogWindow(Dialogs::Win, true);
        // The decision guard at the top keeps a repeated report from paying these coins twice.
        SavedProgress::AddCoins(*Ctx().prefs, SavedProgress::kWinCoins);
    }
    // From here the countdown stands still and later reports are ignored.
    _gameDecision = true;
}

void Gamemanager::closeLockScreens() {
    // A level decided at a lock (the player beaten there, the alarm's loss) ends the lock
    // screen: it would cover the dialog, and a lock opened afterwards would bring the controls
    // back to a decided level.
    if (!_pickingLock) return;
    if (_classicLockReference) _classicLockReference->GetGameObject().SetActive(false);
    if (_digitalLockReference) _digitalLockReference->GetGameObject().SetActive(false);
    // Clears the picking flag and restores the normal culling mask, so the camera does not stay in
    // the lock view behind the result dialog.
    OnPickLockingComplete();
}

void Gamemanager::ApplyWinProgress() {
    SavedProgress::RaiseUnlockLevels(*Ctx().prefs);
    SavedProgress::RaiseLevel(*Ctx().prefs);
}

// Also the target of the delayed alarm loss. If the level was decided during the delay, the
// decision is ignored and only the controls are hidden.
void Gamemanager::LoseGame() {
    OnGameDecision(GameStates::Lose);
    SetVisible(gameplaybutton, false);
}

// Records the alarm without losing the level itself; handlePrisonAlertLightning queues the loss
// from Update. A later call replaces the camera status.
void Gamemanager::setAlarm(bool cameraStatus) {
    _alarmStatus = true;
    if (_prisonLight) _prisonLight->color = _alertColor;
    _camLose = cameraStatus;
    if (_alarmAudioSource) _alarmAudioSource->Play();
}

// While the flag is set countdownTimer returns early, so picking a lock uses up no level time. The
// mask changes what the camera draws until OnPickLockingComplete.
void Gamemanager::OnPickLocking() {
    _pickingLock = true;
    if (_mainCamera) _mainCamera->cullingMask = _lockPickingState;
}

void Gamemanager::OnPickLockingComplete() {
    _pickingLock = false;
    if (_mainCamera) _mainCamera->cullingMask = _normalState;
}

void Gamemanager::setEnemyKillCountText(const std::string& text) {
    if (_enemiesKillCount) _enemiesKillCount->text = text;
}

// Helpers

void Gamemanager::PlayClick() {
    // The source is added in Start, so a click before that is silent.
    if (_uiAudioSource && _buttonClickSound) _uiAudioSource->PlayOneShot(_buttonClickSound);
}

void Gamemanager::SetTimeScale(float scale) { Ctx().time->SetTimeScale(scale); }

// Accepts null, so scene objects left unset need no check at the call sites.
void Gamemanager::SetVisible(engine::GameObject* object, bool visible) {
    if (object) object->SetActive(visible);
}

void Gamemanager::LogEvent(const std::string& name) { LogEventTo(Ctx(), name); }

// Takes the context so that GrantCoinsReward can log after the manager is gone. Without a
// FirebaseManager the event is dropped with a warning.
void Gamemanager::LogEventTo(engine::Context& ctx, const std::string& name) {
    if (FirebaseManager::Main)
        FirebaseManager::Main->LogEvent(name);
    else
        ctx.log->Warning("Gamemanager: no FirebaseManager, event " + name + " not logged");
}
