#pragma once
// The level-selection screen: gives every level button its state from "Level" (passed levels
// complete, the current one open, the next one behind a rewarded ad, the rest locked), and
// records unlocks and completions.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <vector>

class ImageFiller;
class LevelData;

class LevelSelectionManager : public engine::Component {
public:
    // The live manager; a later one destroys its own object.
    static inline engine::Ref<LevelSelectionManager> instance;

    // Scene values.
    std::vector<LevelData*> levels;  // entry i is expected to have levelNumber i
    ImageFiller* loadingCanvas = nullptr;

    // Engine hooks.
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Raises "Level" to `levelToUnlock` (never lowers it) and refreshes every button.
    void UnlockLevel(int levelToUnlock);
    // Adds the level to "CompletedLevels", raises "Level" to it, refreshes every button.
    void MarkLevelComplete(int completedLevelNumber);
    // Gives every button its state from "Level".
    void RefreshLevels();
};
