/*
 * Turns the stored "Level" into a state for each button and writes progress back. RefreshLevels
 * reads the store anew and rewires the buttons, so both UnlockLevel and MarkLevelComplete update
 * the store first and refresh last. The static instance is how a late ad reward finds the screen
 * that is live at that moment.
 */
#include "frontend/LevelSelectionManager.h"

#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "frontend/LevelData.h"
#include "game/level/SavedProgress.h"

#include <string>

void LevelSelectionManager::Awake() {
    if (instance && instance.Get() != this) {
        Ctx().world->Destroy(&GetGameObject());
        return;
    }
    instance = this;
}

void LevelSelectionManager::OnDestroy() {
    // A copy destroyed by Awake also comes through here; the test keeps it from clearing the live
    // manager's entry.
    if (instance == this) instance = nullptr;
}

void LevelSelectionManager::Start() {
    if (instance != this) return;  // a copy on its way out
    RefreshLevels();
}

// With "Level" at 3 and entry i naming level i, entries 0 to 2 are Complete, 3 is Unlocked, 4 is
// WatchAd and the rest are Locked. Null entries are skipped but still count as a place.
void LevelSelectionManager::RefreshLevels() {
    const int highest = SavedProgress::Level(*Ctx().prefs);
    Ctx().log->Info("Highest Level Unlocked: " + std::to_string(highest));
    for (std::size_t i = 0; i < levels.size(); ++i) {
        LevelData* level = levels[i];
        if (!level) continue;
        LevelState state = LevelState::Locked;
        // The first test goes by the button's place, the others by the level it names.
        if (static_cast<int>(i) < highest)
            state = LevelState::Complete;
        else if (level->levelNumber <= highest)
            state = LevelState::Unlocked;
        else if (level->levelNumber == SavedProgress::SaturatingAdd(highest, 1))
            state = LevelState::WatchAd;
        level->loadingCanvas = loadingCanvas;
        // A reward that arrives after this screen is gone unlocks through the screen then live.
        level->unlockLevel = [](int n) {
            if (instance) instance->UnlockLevel(n);
        };
        // Comes last, after the button has its loading bar and unlock call, so it is never
        // clickable without them.
        level->SetState(state);
    }
}

void LevelSelectionManager::UnlockLevel(int levelToUnlock) {
    Ctx().log->Info("Unlocking level: " + std::to_string(levelToUnlock));
    auto& prefs = *Ctx().prefs;
    // With 3 stored, unlocking 4 stores 4 and puts level 5 behind the ad; unlocking 2 writes
    // nothing, though the buttons are still refreshed.
    if (SavedProgress::Level(prefs) < levelToUnlock) {
        prefs.SetInt(SavedProgress::kLevel, levelToUnlock);
        prefs.Save();
    }
    RefreshLevels();
}

void LevelSelectionManager::MarkLevelComplete(int completedLevelNumber) {
    Ctx().log->Info("Marking level complete: " + std::to_string(completedLevelNumber));
    auto& prefs = *Ctx().prefs;
    // Saves and logs the list only when AddCompletedLevel returns true.
    if (SavedProgress::AddCompletedLevel(prefs, completedLevelNumber)) {
        prefs.Save();
        Ctx().log->Info("Saved completed levels: " + SavedProgress::CompletedLevels(prefs));
    }
    // "Level" takes the completed number itself, not one more: with 3 stored, completing 5 stores
    // 5 and completing 2 leaves 3.
    if (completedLevelNumber >= SavedProgress::Level(prefs)) {
        prefs.SetInt(SavedProgress::kLevel, completedLevelNumber);
        prefs.Save();
    }
    RefreshLevels();
}
