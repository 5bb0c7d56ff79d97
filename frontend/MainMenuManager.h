#pragma once
// The main-menu scene: sound setting, panels, coins and progress, the mode and level-selection
// panels, the start of the chosen level ("01" three seconds after the choice), free coins for a
// rewarded ad, an interstitial on every third press, the two links, the MAX mediation debugger
// and the quit dialog on the back key. Two layouts: the legacy one with a grid of level buttons
// and a cash label, and the new one whose level choice is the level-selection screen.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <string>
#include <vector>

namespace engine {
class AudioSource;
struct AudioClip;
class Button;
class GameObject;
class Text;
class UILabel;
class UISprite;
}  // namespace engine

// A window that opens over the menu and the button that closes it. Without a button (a loading
// screen) the back key leaves the window as it is.
struct BackTarget {
    engine::GameObject* window = nullptr;
    engine::Button* close = nullptr;
};

// What one menu slot starts: the level index stored as "SelectedLevel".
struct GameLevel {
    int _levelIndex = 0;
};

class MainMenuManager : public engine::Component {
public:
    // The menu of the current scene.
    static inline engine::Ref<MainMenuManager> instance;

    // Scene values.
    bool isNewMainMenu = false;
    engine::GameObject* mainmenu = nullptr;
    engine::GameObject* descriptoinpannel = nullptr;
    engine::GameObject* quitpannel = nullptr;
    engine::GameObject* topbar = nullptr;
    engine::GameObject* soundon = nullptr;   // shown while sound is on
    engine::GameObject* soundoff = nullptr;  // shown while sound is off
    engine::GameObject* _quitWindow = nullptr;
    engine::UISprite* _playerXPLevel = nullptr;  // legacy progress bar, scaled horizontally
    engine::UILabel* _playerCash = nullptr;      // legacy coin label
    engine::GameObject* _levelDescriptionContainer = nullptr;
    engine::GameObject* _topBar = nullptr;
    // Legacy grid: child i is level i's button (box collider, sprite, first child its lock mark).
    engine::GameObject* _levelContainer = nullptr;
    std::string _rateusLink;
    std::string _QuorvaneLink;
    std::vector<GameLevel> _levels;  // per menu slot
    engine::AudioClip* _buttonClick = nullptr;
    engine::Text* PlayerCoinsTxt = nullptr;  // refreshed by the reward screens
    engine::GameObject* timeSelection = nullptr;
    engine::GameObject* LevelSelection = nullptr;
    int _openedWindowStack = 0;  // nothing raises it; a scene may
    // The windows over the menu, lowest drawn first: the back key closes the top-most open one
    // and opens the quit dialog only when none is open.
    std::vector<BackTarget> _backTargets;

    // State.
    engine::AudioSource* _interfaceAudioSource = nullptr;  // added at start
    bool _quitDialogStatus = false;
    int cliclCount = 0;

    // Coins the free-coins reward pays; seconds from a level choice to loading "01".
    static constexpr int kFreeCoins = 200;
    static constexpr float kStartDelay = 3;

    // Engine hooks.
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Buttons.
    void NextMode();
    void ShowAdCount();
    void LogEvent(const std::string& msg);
    void FreeCoins();
    void OnPlay();
    void OnBack();
    void ShowMediationDebugger();
    void OnRateUs();
    void QuorvaneOpen();
    void soundons();   // the face shown while sound is on: turns sound off
    void soundoffs();  // the face shown while sound is off: turns sound on
    void OnStartGame();
    void OnQuitYes();
    void OnQuitNo();

    // From the level selection: stores slot `level`'s level and starts it.
    void OnLevelSelection(int level);

    // Reward of FreeCoins, run when the rewarded ad was earned.
    void OnFreeCoinsReward();
    static void PayFreeCoins(engine::Context& ctx);

private:
    void ApplySound(int status);
    void EnableLegacyButtons(int unlocked);
    void RefreshContents();
    void OpenQuitDialog();
    // The top-most open window of _backTargets, or nullptr.
    const BackTarget* TopOpenWindow() const;
    void ShowMainPanel();
    void PlayClick();
    void OpenLink(const std::string& url);
};
