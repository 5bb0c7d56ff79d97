#pragma once
// Builders of the front end's parts of two scenes, with the values the shipped scenes use. The
// scene assembler calls them from the "Splash" and "MainMenu" builders and adds the rest (the
// persistent services, the ad driver).
//
//   "Splash":   Splash/LoadingCanvas (bar, percentage)
//   "MainMenu": MainMenu/{TopBar, MainPanel, TimeSelection, LevelSelection, LoadingScreen,
//               DescriptionPanel}, QuitDialog/{QuitPanel, QuitWindow}, DailyRewards,
//               SevenDayRewards, SlideSpin,
//               PrizeWheel, FreeWheel, RewardSlider
//
// Buttons are named "...Button" so scenarios can press them by path, e.g.
// "MainMenu/MainPanel/FreeCoinsButton" or "MainMenu/LevelSelection/Level1".

#include <vector>

namespace engine {
class Context;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace cellbreak {
class DailyRewards;
class PickerWheel;
class ScrollSnap;
}  // namespace cellbreak

class DailyRewardsManager;
class Device_Spec;
class Demo;
class ImageFiller;
class LevelData;
class LevelSelectionManager;
class MainMenuManager;
class RewardSlider;
class ShowCoins;
class SlideSpinManager;
class CountdownTimer;
class Splash;
class WheelManager;
class dailyReward;

namespace cellbreak {

struct SplashUi {
    Splash* splash = nullptr;
    Device_Spec* deviceSpec = nullptr;
    ImageFiller* loadingBar = nullptr;
    engine::GameObject* canvas = nullptr;
    engine::Image* bar = nullptr;
    engine::Text* percentage = nullptr;
};

// The splash's run settings, the graphics quality from the device (Device_Spec) and its loading
// bar: 5 s, ad step at 40 %, ads allowed.
SplashUi BuildSplashLoadingBar(engine::Context& ctx);

struct MainMenuUi {
    engine::GameObject* root = nullptr;
    MainMenuManager* menu = nullptr;
    ShowCoins* coins = nullptr;
    LevelSelectionManager* levelSelection = nullptr;
    std::vector<LevelData*> levelButtons;
    ImageFiller* loadingBar = nullptr;
    engine::GameObject* adLoading = nullptr;  // the overlay FREE COINS shows for a second
    DailyRewards* dailyRewards = nullptr;
    DailyRewardsManager* dailyRewardsManager = nullptr;
    dailyReward* sevenDayRewards = nullptr;
    SlideSpinManager* slideSpin = nullptr;
    ScrollSnap* slideList = nullptr;
    Demo* prizeWheel = nullptr;
    PickerWheel* pickerWheel = nullptr;
    WheelManager* freeWheel = nullptr;
    RewardSlider* rewardSlider = nullptr;
};

// The main menu's front end in the new layout: menu panels, the fifteen level buttons with the
// level-loading bar, daily rewards, the three wheels and the reward slider.
MainMenuUi BuildMainMenuUi(engine::Context& ctx);

struct RewardPromptUi {
    engine::GameObject* panel = nullptr;
    CountdownTimer* prompt = nullptr;
    engine::Text* count = nullptr;
    engine::GameObject* afterReward = nullptr;
};

// The reward countdown of an end-of-level dialog of "01", built under `dialog` and shown with it:
// on the level-complete dialog the 500-coin reward, on the level-failed dialog the revive.
// "RewardPrompt/NoThanksButton" stops it and closes the prompt. The gameplay scene
// builds its prompts with it.
RewardPromptUi BuildRewardPrompt(engine::Context& ctx, engine::GameObject& dialog, bool levelComplete);

// Day rewards of the daily-rewards cycle, coin amounts of the slide-spin panels and the prize
// wheel's pieces (amount, chance) in the shipped scene.
inline constexpr int kDailyRewardAmounts[7] = {100, 150, 200, 250, 300, 400, 500};
inline constexpr int kSlideSpinAmounts[8] = {50, 100, 150, 200, 250, 300, 400, 500};
inline constexpr int kPrizeWheelAmounts[6] = {50, 100, 200, 300, 500, 1000};
inline constexpr float kPrizeWheelChances[6] = {30, 25, 20, 12, 8, 5};

}  // namespace cellbreak
