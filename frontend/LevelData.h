#pragma once
// One level button of the level-selection screen: draws its state and, when pressed, starts its
// level through the main menu (with the level-loading bar) or asks for the rewarded ad that
// unlocks it. The screen (LevelSelectionManager) gives each button its state, its loading bar
// and its unlock call, so a button never reaches back to the screen.

#include "engine/core/Component.h"

#include <functional>
#include <string_view>

class ImageFiller;

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

enum class LevelState { Unlocked = 0, WatchAd = 1, Locked = 2, Complete = 3 };

std::string_view LevelStateName(LevelState state);

class LevelData : public engine::Component {
public:
    // Scene values.
    int levelNumber = 0;  // 0-based; the label shows it plus one
    engine::GameObject* lockIcon = nullptr;
    engine::GameObject* watchAdButton = nullptr;
    engine::GameObject* highlight = nullptr;
    engine::GameObject* completeCheckmark = nullptr;
    engine::Text* levelText = nullptr;  // may be absent
    engine::Button* levelButtonComponent = nullptr;

    // State.
    LevelState currentState = LevelState::Locked;
    // Set by the level-selection screen: the loading bar a start shows, and how a rewarded
    // unlock raises the level (called after the reward, while the screen lives).
    ImageFiller* loadingCanvas = nullptr;
    std::function<void(int level)> unlockLevel;

    // Engine hooks.
    void Start() override;

    // Gives the button a state and wires its click.
    void SetState(LevelState state);

    // The two clicks.
    void StartLevel();
    void WatchAdToUnlock();
};
