/*
 * Keeps one level button in step with its LevelState. SetState first clears every mark and the
 * click, then picks one mark and, unless the level is locked, one handler for the new state.
 * StartLevel shows the loading bar and hands the number to MainMenuManager; WatchAdToUnlock
 * requests a rewarded ad and passes the number to unlockLevel when the reward comes.
 */
#include "frontend/LevelData.h"

#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "frontend/FrontendServices.h"
#include "frontend/ImageFiller.h"
#include "frontend/MainMenuManager.h"

#include <string>

using cellbreak::SetVisible;

std::string_view LevelStateName(LevelState state) {
    switch (state) {
        case LevelState::Unlocked:
            return "Unlocked";
        case LevelState::WatchAd:
            return "WatchAd";
        case LevelState::Locked:
            return "Locked";
        case LevelState::Complete:
            return "Complete";
    }
    // Reached only by a value outside the enum, such as one cast from an integer.
    return "Unknown";
}

void LevelData::Start() {
    if (!levelText) return;
    Ctx().log->Info("LEVEL " + std::to_string(levelNumber));
    // Level 0 is labelled "LEVEL 1", while the log line above keeps the 0-based number.
    levelText->text = "LEVEL " + std::to_string(levelNumber + 1);
}

// Can be called repeatedly, as LevelSelectionManager::RefreshLevels does after each unlock.
void LevelData::SetState(LevelState state) {
    currentState = state;
    SetVisible(lockIcon, false);
    SetVisible(watchAdButton, false);
    SetVisible(highlight, false);
    SetVisible(completeCheckmark, false);
    if (levelButtonComponent) {
        levelButtonComponent->interactable = false;
        // Without this each refresh would add another listener, and one press would start the
        // level or request the ad several times.
        levelButtonComponent->onClick.RemoveAllListeners();
    }
    Ctx().log->Info(std::string(LevelStateName(state)) + "currentState");

    engine::GameObject* mark = nullptr;
    // Stays null for Locked, which leaves the button non-interactable and without a listener.
    void (LevelData::*click)() = nullptr;
    switch (state) {
        case LevelState::Unlocked:
            mark = highlight;
            click = &LevelData::StartLevel;
            break;
        case LevelState::WatchAd:
            mark = watchAdButton;
            click = &LevelData::WatchAdToUnlock;
            break;
        case LevelState::Locked:
            mark = lockIcon;
            break;
        case LevelState::Complete:
            // A completed level can be played again.
            mark = completeCheckmark;
            click = &LevelData::StartLevel;
            break;
    }
    SetVisible(mark, true);
    if (click && levelButtonComponent) {
        levelButtonComponent->interactable = true;
        // The button lives on this object or below it, so a click never outlives this component.
        levelButtonComponent->onClick.AddListener([this, click] { (this->*click)(); });
    }
}

void LevelData::StartLevel() {
    cellbreak::LogEvent(Ctx(), "Select_Level_" + std::to_string(levelNumber));
    Ctx().log->Info("Loading Level: " + std::to_string(levelNumber));
    // The bar is optional. Passing true allows its ad step for this run.
    if (loadingCanvas) loadingCanvas->ShowadBool(true);
    if (MainMenuManager::instance)
        MainMenuManager::instance->OnLevelSelection(levelNumber);
    else
        Ctx().log->Warning("LevelData: no main menu to start level " + std::to_string(levelNumber));
}

void LevelData::WatchAdToUnlock() {
    Ctx().log->Info("Watch Ad button clicked for level: " + std::to_string(levelNumber));
    const int level = levelNumber;
    // Captures the number and a copy of the callback instead of this, so a reward that arrives
    // after the button is destroyed touches no dead object.
    cellbreak::RequestRewarded(Ctx(), [level, unlock = unlockLevel] {
        if (unlock) unlock(level);
    });
    // Logged right after the request, so the event counts presses, not rewards earned.
    cellbreak::LogEvent(Ctx(), "watchVideo_LevelUnlock");
}
