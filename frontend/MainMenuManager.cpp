/*
 * Runs the main menu: Start applies the stored sound setting and shows the main panel, and button
 * handlers then switch panels, play the click sound and call the ad, link or scene services.
 * Starting a level goes from OnLevelSelection, which stores the chosen level index, to
 * OnStartGame, which loads the gameplay scene after a delay. The back key and the quit dialog
 * share _quitDialogStatus and _openedWindowStack, so handlers that open or close the dialog must
 * keep both in step.
 */
#include "frontend/MainMenuManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/App.h"
#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scenes.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "frontend/FrontendServices.h"
#include "game/level/Gamemanager.h"
#include "game/level/SavedProgress.h"
#include "monetization/applovin/ApplovinManager.h"
#include "platform/max/MaxClient.h"

using cellbreak::SetVisible;

namespace {
constexpr const char* kGameplayScene = "01";
}

// The latest menu takes over the instance, with no check for an earlier one.
void MainMenuManager::Awake() { instance = this; }

void MainMenuManager::OnDestroy() {
    // An old menu destroyed after a new one has woken must not clear the new one's entry.
    if (instance == this) instance = nullptr;
}

void MainMenuManager::Start() {
    LogEvent("Main_Menu");
    ApplySound(SavedProgress::SoundStatus(*Ctx().prefs));
    ShowMainPanel();
    // PlayClick is silent until this source exists, so clicks before Start make no sound.
    _interfaceAudioSource = &GetGameObject().AddComponent<engine::AudioSource>();
    _interfaceAudioSource->playOnAwake = false;
    if (!isNewMainMenu) {
        EnableLegacyButtons(SavedProgress::UnlockLevels(*Ctx().prefs));
        RefreshContents();
    }
    // A one-shot request held in a static, so it survives the scene change. Clearing it keeps the
    // next visit to the menu from opening level selection again.
    if (Gamemanager::_nextLevel) {
        SetVisible(LevelSelection, true);
        Gamemanager::_nextLevel = false;
    }
}

void MainMenuManager::Update() {
    // While the quit dialog is up the back key does nothing; OnQuitNo clears the flag.
    if (!Ctx().input->GetKeyDown(engine::KeyCode::Escape) || _quitDialogStatus) return;
    // A window over the menu takes the back key first: it closes as its own button closes it.
    if (const BackTarget* top = TopOpenWindow()) {
        // The key is used up even when the window has no close button or it cannot be clicked, so
        // the quit dialog never opens behind a window.
        if (top->close && top->close->CanClick()) top->close->Click();
        return;
    }
    if (_openedWindowStack == 0) {
        PlayClick();
        OpenQuitDialog();
    }
}

// Searches from the end, so of several open windows the one listed last wins. The pointer refers
// into _backTargets and holds only while that list is unchanged.
const BackTarget* MainMenuManager::TopOpenWindow() const {
    for (auto it = _backTargets.rbegin(); it != _backTargets.rend(); ++it)
        if (it->window && it->window->ActiveInHierarchy()) return &*it;
    return nullptr;
}

void MainMenuManager::ApplySound(int status) {
    // Any other stored value leaves the faces as the scene placed them and the audio as it is.
    if (status != 0 && status != 1) return;
    // The stored value is inverted: 0 means sound on, 1 means off.
    const bool on = status == 0;
    SetVisible(soundon, on);
    SetVisible(soundoff, !on);
    Ctx().app->SetAudioPaused(!on);
}

void MainMenuManager::ShowMainPanel() {
    SetVisible(mainmenu, true);
    SetVisible(topbar, true);
    SetVisible(quitpannel, false);
    SetVisible(descriptoinpannel, false);
}

void MainMenuManager::EnableLegacyButtons(int unlocked) {
    if (!_levelContainer) return;
    auto& grid = _levelContainer->GetTransform();
    // "Unlock Levels" passes the level count after the last win; the grid stops at its buttons.
    for (int i = 0; i < unlocked && i < grid.ChildCount(); ++i) {
        auto& button = grid.GetChild(i)->GetGameObject();
        if (auto* collider = button.GetComponent<engine::BoxCollider>()) collider->SetEnabled(true);
        if (button.GetTransform().ChildCount() > 0)
            button.GetTransform().GetChild(0)->GetGameObject().SetActive(false);
        if (auto* sprite = button.GetComponent<engine::UISprite>()) sprite->color = engine::Color{1, 1, 1, 1};
    }
}

void MainMenuManager::RefreshContents() {
    auto& prefs = *Ctx().prefs;
    if (_playerCash) _playerCash->text = ": " + std::to_string(SavedProgress::PlayerCoins(prefs)) + "$";
    if (_playerXPLevel) {
        // The bar is scaled along x by the share of 15 levels: 6 unlocked gives 0.4.
        const float progress = static_cast<float>(SavedProgress::UnlockLevels(prefs)) / 15.0f;
        _playerXPLevel->GetTransform().SetLocalScale({progress, 1, 1});
    }
}

void MainMenuManager::NextMode() {
    LogEvent("Select_Mode");
    // Level selection opens directly only when the first-session value is still 0 and the remote
    // flag is on. Without a Firebase manager the flag reads false, so the time selection is shown.
    if (SavedProgress::FirstSession(*Ctx().prefs) != 0 || !cellbreak::RemoteBool(Ctx(), "FirstSessionFlow"))
        SetVisible(timeSelection, true);
    else
        SetVisible(LevelSelection, true);
}

void MainMenuManager::ShowAdCount() {
    // Every third call asks for an ad: the count goes 1, 2, then 3 passes the test and starts
    // again from 0.
    if (++cliclCount > 2) {
        cliclCount = 0;
        cellbreak::RequestInterstitial(Ctx());
    }
}

void MainMenuManager::LogEvent(const std::string& msg) { cellbreak::LogEvent(Ctx(), msg); }

void MainMenuManager::FreeCoins() {
    // The coins are paid to the store, not to this menu: a reward that arrives after a scene change
    // (the level chosen while the ad was up) is still paid.
    engine::Context* ctx = &Ctx();
    // Captures the context and not this, so the menu may be gone by then; the context itself must
    // outlive the ad.
    cellbreak::RequestRewarded(Ctx(), [ctx] { PayFreeCoins(*ctx); });
}

void MainMenuManager::OnFreeCoinsReward() { PayFreeCoins(Ctx()); }

void MainMenuManager::PayFreeCoins(engine::Context& ctx) { SavedProgress::AddCoins(*ctx.prefs, kFreeCoins); }

void MainMenuManager::OnPlay() { PlayClick(); }

// At 1 it returns to the main panel and the count drops to 0. At 0 it opens the quit dialog and
// the count drops to -1, where further calls only play the click until OnQuitNo sets it back to 0.
void MainMenuManager::OnBack() {
    PlayClick();
    if (_openedWindowStack == 1) {
        SetVisible(topbar, true);
        SetVisible(mainmenu, true);
        SetVisible(quitpannel, false);
        SetVisible(descriptoinpannel, false);
        --_openedWindowStack;
    } else if (_openedWindowStack == 0) {
        SetVisible(mainmenu, false);
        SetVisible(quitpannel, true);
        SetVisible(descriptoinpannel, false);
        OpenQuitDialog();
        --_openedWindowStack;
    }
}

void MainMenuManager::ShowMediationDebugger() {
    using KalvorSdk::AppLovin::ApplovinManager;
    // The app's own manager is preferred; the client from the context is used only when there is
    // none.
    if (ApplovinManager::Main)
        ApplovinManager::Main->showMediationDebuger();
    else if (auto* client = Ctx().Get<platform::max::MaxClient>())
        client->ShowMediationDebugger();
    else
        Ctx().log->Warning("MainMenuManager: no MAX client, mediation debugger not opened");
}

void MainMenuManager::OnRateUs() {
    PlayClick();
    OpenLink(_rateusLink);
}

void MainMenuManager::QuorvaneOpen() {
    PlayClick();
    OpenLink(_QuorvaneLink);
}

void MainMenuManager::OpenLink(const std::string& url) {
    // The opener takes http and https addresses only and never goes through a shell.
    Ctx().app->OpenURL(url);
}

// Mutes: stores 1, which ApplySound reads as off at the next Start, and swaps the faces to match.
void MainMenuManager::soundons() {
    Ctx().prefs->SetInt(SavedProgress::kSoundStatus, 1);
    SetVisible(soundon, false);
    SetVisible(soundoff, true);
    Ctx().app->SetAudioPaused(true);
}

// The reverse of soundons: stores 0 and resumes the audio.
void MainMenuManager::soundoffs() {
    Ctx().prefs->SetInt(SavedProgress::kSoundStatus, 0);
    SetVisible(soundon, true);
    SetVisible(soundoff, false);
    Ctx().app->SetAudioPaused(false);
}

// The argument is a slot in _levels, not the index that gets stored. LevelData passes its 0-based
// levelNumber, so a table of 10 entries accepts 0 to 9.
void MainMenuManager::OnLevelSelection(int level) {
    SetVisible(topbar, false);
    SetVisible(quitpannel, false);
    SetVisible(descriptoinpannel, true);
    PlayClick();
    if (!isNewMainMenu) SetVisible(_levelDescriptionContainer, true);
    if (level < 0 || level >= static_cast<int>(_levels.size())) {
        // A slot the table does not have would start an undefined level; stay on the menu.
        Ctx().log->Warning("MainMenuManager: no level in slot " + std::to_string(level));
        return;
    }
    // Written before OnStartGame, so the choice is in the store by the time the gameplay scene
    // loads. The range check above makes the cast to an unsigned index valid.
    Ctx().prefs->SetInt(SavedProgress::kSelectedLevel, _levels[static_cast<std::size_t>(level)]._levelIndex);
    OnStartGame();
}

void MainMenuManager::OnStartGame() {
    if (!isNewMainMenu) SetVisible(_topBar, false);
    // The load is asynchronous and begins only after kStartDelay, so the menu stays up for a while
    // after the press.
    Invoke("LoadGameplay", kStartDelay, [this] { Ctx().scenes->LoadSceneAsync(kGameplayScene); });
}

void MainMenuManager::OpenQuitDialog() {
    SetVisible(topbar, false);
    // Blocks the back key in Update, so a second press cannot open the dialog again.
    _quitDialogStatus = true;
    SetVisible(_quitWindow, true);
    Ctx().log->Info("out");
}

void MainMenuManager::OnQuitYes() {
    PlayClick();
    Ctx().app->Quit();
}

void MainMenuManager::OnQuitNo() {
    SetVisible(topbar, true);
    SetVisible(mainmenu, true);
    SetVisible(quitpannel, false);
    SetVisible(descriptoinpannel, false);
    PlayClick();
    SetVisible(_quitWindow, false);
    _quitDialogStatus = false;
    // Also undoes the -1 left by OnBack; Update opens the quit dialog only at 0.
    _openedWindowStack = 0;
}

// Either the source or the clip may be missing; the press then works without a sound.
void MainMenuManager::PlayClick() {
    if (_interfaceAudioSource && _buttonClick) _interfaceAudioSource->PlayOneShot(_buttonClick);
}
