/*
 * Fills a component registry in two passes: first a name and, where there are scene values, a
 * field table for each front-end component, then the named methods that buttons may call. Lists of
 * structs get a table for their elements from three small helpers, which the owning component
 * passes to Records. Each block defines its own Self alias, so the same pattern serves one type
 * after another without a clash. The type names are plain strings, separate from the C++ names,
 * and files that use them break if they change.
 */
#include "frontend/FrontendComponents.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "frontend/CountdownTimer.h"
#include "frontend/DailyRewardsManager.h"
#include "frontend/Demo.h"
#include "frontend/Device_Spec.h"
#include "frontend/ImageFiller.h"
#include "frontend/LerpTowardsUi.h"
#include "frontend/LevelData.h"
#include "frontend/LevelSelectionManager.h"
#include "frontend/Loading.h"
#include "frontend/MainMenuManager.h"
#include "frontend/RewardSlider.h"
#include "frontend/ShowCoins.h"
#include "frontend/SimpleRotator.h"
#include "frontend/SlideSpinManager.h"
#include "frontend/Splash.h"
#include "frontend/WheelManager.h"
#include "frontend/adtimer.h"
#include "frontend/dailyReward.h"
#include "frontend/widgets/DailyRewards.h"
#include "frontend/widgets/PickerWheel.h"
#include "frontend/widgets/ScrollSnap.h"

#include <utility>

namespace cellbreak {

namespace {

using engine::FieldTable;

// Layout of one entry in MainMenuManager's _levels. The index is the entry's only field and is
// marked required, since an entry without it would not say which level it means.
FieldTable<GameLevel> GameLevelFields() {
    using Self = GameLevel;
    return FieldTable<Self>().Required(CB_FIELD(_levelIndex));
}

// Layout of one day in DailyRewards' rewards. The amount is marked required, the unit is not.
FieldTable<DailyReward> DayRewardFields() {
    using Self = DailyReward;
    // CB_FIELDS follows the expression without a dot because the macro brings its own chained
    // call; Required and Records are ordinary methods and need one.
    return FieldTable<Self>().Required(CB_FIELD(reward)) CB_FIELDS(unit);
}

// Layout of one PickerWheel sector. The chain is split in three so that Amount alone is marked
// required while Label, Amount and Chance keep the order in which BuildPrizeWheel fills them.
FieldTable<WheelPiece> WheelPieceFields() {
    using Self = WheelPiece;
    return FieldTable<Self>() CB_FIELDS(Label).Required(CB_FIELD(Amount)) CB_FIELDS(Chance);
}

}  // namespace

// Actions take no argument, so MainMenuManager's OnLevelSelection, which needs an integer, and
// LogEvent, which needs a text, are offered as commands in FrontendCommands.cpp and not as actions
// here. A new component needs a Register call, and a RegisterActions call as well if click
// listeners are to name its methods.
void RegisterFrontendComponents(engine::ComponentRegistry& registry) {
    // No field table: Splash takes no values from a scene file.
    registry.Register<Splash>("Splash");
    {
        using Self = ImageFiller;
        registry.Register<Self>("ImageFiller",
                                FieldTable<Self>() CB_FIELDS(fillImage, percentageText, fillTime, canShowAd,
                                                             adShowWait, isonlyLoading, CanvasObj));
    }
    {
        using Self = KalvorSdk::IronSource::Loading;
        // Registered under its bare name, so the enclosing namespaces do not show in scene files.
        registry.Register<Self>("Loading", FieldTable<Self>() CB_FIELDS(_duration));
    }
    {
        using Self = ShowCoins;
        registry.Register<Self>("ShowCoins", FieldTable<Self>() CB_FIELDS(CoinText));
    }
    {
        using Self = MainMenuManager;
        // _levels holds structs and not plain values, so it goes through Records with its own
        // element table; the chain then carries on with the remaining fields.
        registry.Register<Self>(
            "MainMenuManager",
            FieldTable<Self>()
                CB_FIELDS(isNewMainMenu, mainmenu, descriptoinpannel, quitpannel, topbar, soundon, soundoff,
                          _quitWindow, _playerXPLevel, _playerCash, _levelDescriptionContainer, _topBar,
                          _levelContainer, _rateusLink, _QuorvaneLink)
                    .Records(CB_FIELD(_levels), GameLevelFields()) CB_FIELDS(
                        _buttonClick, PlayerCoinsTxt, timeSelection, LevelSelection, _openedWindowStack));
    }
    {
        using Self = LevelData;
        // These are the members BuildLevelSelection sets when it makes the grid in code: the
        // index, the button with its text and the four state marks.
        registry.Register<Self>(
            "LevelData", FieldTable<Self>() CB_FIELDS(levelNumber, lockIcon, watchAdButton, highlight,
                                                      completeCheckmark, levelText, levelButtonComponent));
    }
    {
        using Self = LevelSelectionManager;
        registry.Register<Self>("LevelSelectionManager", FieldTable<Self>() CB_FIELDS(levels, loadingCanvas));
    }
    {
        using Self = DailyRewardsManager;
        registry.Register<Self>("DailyRewardsManager",
                                FieldTable<Self>() CB_FIELDS(dailyRewardsInterface, dailyRewAnimTargetPos));
    }
    {
        using Self = dailyReward;
        registry.Register<Self>("dailyReward",
                                FieldTable<Self>() CB_FIELDS(rewardMainPanel, congrats_panel, congrats_image,
                                                             reward_backgrounds));
    }
    {
        using Self = LerpTowardsUi;
        registry.Register<Self>("LerpTowardsUi", FieldTable<Self>() CB_FIELDS(speed));
    }
    {
        using Self = SlideSpinManager;
        registry.Register<Self>("SlideSpinManager", FieldTable<Self>() CB_FIELDS(scrollbuttons, reward_dialog,
                                                                                 coinstext, start, _cross));
    }
    {
        using Self = Demo;
        registry.Register<Self>("Demo",
                                FieldTable<Self>() CB_FIELDS(uiSpinButton, uiCrossButton, RewardedPanel,
                                                             RewardedPanelText, pickerWheel));
    }
    {
        using Self = WheelManager;
        registry.Register<Self>("WheelManager",
                                FieldTable<Self>() CB_FIELDS(text, win, winT, spin, totalcashStr));
    }
    {
        using Self = RewardSlider;
        registry.Register<Self>(
            "RewardSlider", FieldTable<Self>() CB_FIELDS(rewardText, rewardSlider, _finalValue, movespeed));
    }
    {
        using Self = CountdownTimer;
        registry.Register<Self>("CountdownTimer",
                                FieldTable<Self>() CB_FIELDS(countdownText, countdownDuration, myPanel,
                                                             fillImage, afterReward, ISlEVELcOMPLETE));
    }
    {
        using Self = adtimer;
        registry.Register<Self>("adtimer", FieldTable<Self>() CB_FIELDS(startTime, countdownText));
    }
    // No field table here either: SDK_INT is the result of the read in Awake, not a scene value.
    registry.Register<Device_Spec>("Device_Spec");
    {
        using Self = SimpleRotator;
        registry.Register<Self>("SimpleRotator", FieldTable<Self>() CB_FIELDS(rotationSpeed, direction));
    }

    // Widgets.
    {
        using Self = ScrollSnap;
        registry.Register<Self>(
            "ScrollSnap",
            FieldTable<Self>() CB_FIELDS(content, panelSpacing, centredColor, othersColor, startingScreen));
    }
    {
        using Self = PickerWheel;
        // The order of wheelPieces matters: BuildPrizeWheel draws sector i from entry i.
        registry.Register<Self>("PickerWheel",
                                FieldTable<Self>().Records(CB_FIELD(wheelPieces), WheelPieceFields())
                                    CB_FIELDS(wheelCircle, spinDuration, spinRounds));
    }
    {
        using Self = DailyRewards;
        // Entries of rewards follow the days, day 1 first, as BuildDailyRewards fills them.
        registry.Register<Self>(
            "DailyRewards", FieldTable<Self>().Records(CB_FIELD(rewards), DayRewardFields())
                                CB_FIELDS(resetPrize, openWhenClaimable, keyPrefix, dailyRewardsInterface));
    }
    {
        using Self = DailyRewardsInterface;
        registry.Register<Self>("DailyRewardsInterface",
                                FieldTable<Self>() CB_FIELDS(canvas, panelDoubleReward, dailyRewardsGroup,
                                                             claimButton, statusText));
    }
    {
        using Self = DailyRewardDay;
        registry.Register<Self>(
            "DailyRewardDay",
            FieldTable<Self>() CB_FIELDS(coinsAnimation, dayText, rewardText, claimedMark, availableMark));
    }

    // Button actions.
    registry.RegisterActions<MainMenuManager>(
        {{"NextMode", &MainMenuManager::NextMode},
         {"ShowAdCount", &MainMenuManager::ShowAdCount},
         {"FreeCoins", &MainMenuManager::FreeCoins},
         {"OnPlay", &MainMenuManager::OnPlay},
         {"OnBack", &MainMenuManager::OnBack},
         {"ShowMediationDebugger", &MainMenuManager::ShowMediationDebugger},
         {"OnRateUs", &MainMenuManager::OnRateUs},
         {"QuorvaneOpen", &MainMenuManager::QuorvaneOpen},
         {"soundons", &MainMenuManager::soundons},
         {"soundoffs", &MainMenuManager::soundoffs},
         {"OnStartGame", &MainMenuManager::OnStartGame},
         {"OnQuitYes", &MainMenuManager::OnQuitYes},
         {"OnQuitNo", &MainMenuManager::OnQuitNo}});
    // The two answers to the double-reward offer, the same calls BuildDailyRewards binds to its
    // SkipButton and DoubleButton.
    registry.RegisterActions<DailyRewardsManager>(
        {{"SkipDoubleReward", &DailyRewardsManager::SkipDoubleReward},
         {"DoubleReward", &DailyRewardsManager::DoubleReward}});
    // A scene file needs two of these to match the built COLLECT button, which calls
    // DailyRewardsContainers and then GetDailyReward.
    registry.RegisterActions<dailyReward>({{"rewardActivation", &dailyReward::rewardActivation},
                                           {"GetDailyReward", &dailyReward::GetDailyReward},
                                           {"DailyRewardsContainers", &dailyReward::DailyRewardsContainers}});
    registry.RegisterActions<SlideSpinManager>(
        {{"startSpin", &SlideSpinManager::startSpin},
         {"Hide_RewardedDialog", &SlideSpinManager::Hide_RewardedDialog}});
    // Only closing the dialog is an action; the spin and cross buttons reach Demo as the fields
    // uiSpinButton and uiCrossButton.
    registry.RegisterActions<Demo>({{"Hide_RewardedDialog", &Demo::Hide_RewardedDialog}});
    registry.RegisterActions<WheelManager>({{"Spin", &WheelManager::Spin}, {"OkWin", &WheelManager::OkWin}});
    registry.RegisterActions<RewardSlider>({{"GrantReward", &RewardSlider::GrantReward},
                                            {"giverewardwithoutad", &RewardSlider::giverewardwithoutad}});
    // The built NO THANKS button hides the prompt's panel itself after this call.
    registry.RegisterActions<CountdownTimer>({{"MISSout", &CountdownTimer::MISSout}});
    registry.RegisterActions<DailyRewards>(
        {{"ClaimPrize", &DailyRewards::ClaimPrize}, {"Open", &DailyRewards::Open}});
    registry.RegisterActions<ScrollSnap>(
        {{"NextScreen", &ScrollSnap::NextScreen}, {"PreviousScreen", &ScrollSnap::PreviousScreen}});
}

}  // namespace cellbreak
