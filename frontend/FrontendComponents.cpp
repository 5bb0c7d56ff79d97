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

using engine::FieldReader;

void ReadImageFiller(ImageFiller& c, FieldReader& r) {
    r.Read("fillImage", c.fillImage);
    r.Read("percentageText", c.percentageText);
    r.Read("fillTime", c.fillTime);
    r.Read("canShowAd", c.canShowAd);
    r.Read("adShowWait", c.adShowWait);
    r.Read("isonlyLoading", c.isonlyLoading);
    r.Read("CanvasObj", c.CanvasObj);
}

void ReadGameLevel(GameLevel& l, FieldReader& r) { r.Require("_levelIndex", l._levelIndex); }

void ReadMainMenu(MainMenuManager& m, FieldReader& r) {
    r.Read("isNewMainMenu", m.isNewMainMenu);
    r.Read("mainmenu", m.mainmenu);
    r.Read("descriptoinpannel", m.descriptoinpannel);
    r.Read("quitpannel", m.quitpannel);
    r.Read("topbar", m.topbar);
    r.Read("soundon", m.soundon);
    r.Read("soundoff", m.soundoff);
    r.Read("_quitWindow", m._quitWindow);
    r.Read("_playerXPLevel", m._playerXPLevel);
    r.Read("_playerCash", m._playerCash);
    r.Read("_levelDescriptionContainer", m._levelDescriptionContainer);
    r.Read("_topBar", m._topBar);
    r.Read("_levelContainer", m._levelContainer);
    r.Read("_rateusLink", m._rateusLink);
    r.Read("_QuorvaneLink", m._QuorvaneLink);
    r.ReadRecords<GameLevel>("_levels", m._levels, &ReadGameLevel);
    r.Read("_buttonClick", m._buttonClick);
    r.Read("PlayerCoinsTxt", m.PlayerCoinsTxt);
    r.Read("timeSelection", m.timeSelection);
    r.Read("LevelSelection", m.LevelSelection);
    r.Read("_openedWindowStack", m._openedWindowStack);
}

void ReadLevelData(LevelData& l, FieldReader& r) {
    r.Read("levelNumber", l.levelNumber);
    r.Read("lockIcon", l.lockIcon);
    r.Read("watchAdButton", l.watchAdButton);
    r.Read("highlight", l.highlight);
    r.Read("completeCheckmark", l.completeCheckmark);
    r.Read("levelText", l.levelText);
    r.Read("levelButtonComponent", l.levelButtonComponent);
}

void ReadCountdown(CountdownTimer& c, FieldReader& r) {
    r.Read("countdownText", c.countdownText);
    r.Read("countdownDuration", c.countdownDuration);
    r.Read("myPanel", c.myPanel);
    r.Read("fillImage", c.fillImage);
    r.Read("afterReward", c.afterReward);
    r.Read("ISlEVELcOMPLETE", c.ISlEVELcOMPLETE);
}

void ReadSlideSpin(SlideSpinManager& s, FieldReader& r) {
    r.Read("scrollbuttons", s.scrollbuttons);
    r.Read("reward_dialog", s.reward_dialog);
    r.Read("coinstext", s.coinstext);
    r.Read("start", s.start);
    r.Read("_cross", s._cross);
}

void ReadDemo(Demo& d, FieldReader& r) {
    r.Read("uiSpinButton", d.uiSpinButton);
    r.Read("uiCrossButton", d.uiCrossButton);
    r.Read("RewardedPanel", d.RewardedPanel);
    r.Read("RewardedPanelText", d.RewardedPanelText);
    r.Read("pickerWheel", d.pickerWheel);
}

void ReadWheelManager(WheelManager& w, FieldReader& r) {
    r.Read("text", w.text);
    r.Read("win", w.win);
    r.Read("winT", w.winT);
    r.Read("spin", w.spin);
    r.Read("totalcashStr", w.totalcashStr);
}

void ReadRewardSlider(RewardSlider& s, FieldReader& r) {
    r.Read("rewardText", s.rewardText);
    r.Read("rewardSlider", s.rewardSlider);
    r.Read("_finalValue", s._finalValue);
    r.Read("movespeed", s.movespeed);
}

void ReadDailyRewardsManager(DailyRewardsManager& m, FieldReader& r) {
    r.Read("dailyRewardsInterface", m.dailyRewardsInterface);
    r.Read("dailyRewAnimTargetPos", m.dailyRewAnimTargetPos);
}

void ReadDailyReward(dailyReward& d, FieldReader& r) {
    r.Read("rewardMainPanel", d.rewardMainPanel);
    r.Read("congrats_panel", d.congrats_panel);
    r.Read("congrats_image", d.congrats_image);
    r.Read("reward_backgrounds", d.reward_backgrounds);
}

void ReadDayReward(DailyReward& d, FieldReader& r) {
    r.Require("reward", d.reward);
    r.Read("unit", d.unit);
}

void ReadDailyRewards(DailyRewards& d, FieldReader& r) {
    r.ReadRecords<DailyReward>("rewards", d.rewards, &ReadDayReward);
    r.Read("resetPrize", d.resetPrize);
    r.Read("openWhenClaimable", d.openWhenClaimable);
    r.Read("keyPrefix", d.keyPrefix);
    r.Read("dailyRewardsInterface", d.dailyRewardsInterface);
}

void ReadPiece(WheelPiece& p, FieldReader& r) {
    r.Read("Label", p.Label);
    r.Require("Amount", p.Amount);
    r.Read("Chance", p.Chance);
}

template <class T>
void Actions(engine::ComponentRegistry& registry,
             std::initializer_list<std::pair<const char*, void (T::*)()>> list) {
    for (const auto& [name, call] : list) {
        auto method = call;
        registry.RegisterAction<T>(name, [method](T& target) { (target.*method)(); });
    }
}

}  // namespace

void RegisterFrontendComponents(engine::ComponentRegistry& registry) {
    registry.Register<Splash>("Splash");
    registry.Register<ImageFiller>("ImageFiller", &ReadImageFiller);
    registry.Register<KalvorSdk::IronSource::Loading>(
        "Loading",
        [](KalvorSdk::IronSource::Loading& l, FieldReader& r) { r.Read("_duration", l._duration); });
    registry.Register<ShowCoins>("ShowCoins",
                                 [](ShowCoins& s, FieldReader& r) { r.Read("CoinText", s.CoinText); });
    registry.Register<MainMenuManager>("MainMenuManager", &ReadMainMenu);
    registry.Register<LevelData>("LevelData", &ReadLevelData);
    registry.Register<LevelSelectionManager>("LevelSelectionManager",
                                             [](LevelSelectionManager& m, FieldReader& r) {
                                                 r.Read("levels", m.levels);
                                                 r.Read("loadingCanvas", m.loadingCanvas);
                                             });
    registry.Register<DailyRewardsManager>("DailyRewardsManager", &ReadDailyRewardsManager);
    registry.Register<dailyReward>("dailyReward", &ReadDailyReward);
    registry.Register<LerpTowardsUi>("LerpTowardsUi",
                                     [](LerpTowardsUi& l, FieldReader& r) { r.Read("speed", l.speed); });
    registry.Register<SlideSpinManager>("SlideSpinManager", &ReadSlideSpin);
    registry.Register<Demo>("Demo", &ReadDemo);
    registry.Register<WheelManager>("WheelManager", &ReadWheelManager);
    registry.Register<RewardSlider>("RewardSlider", &ReadRewardSlider);
    registry.Register<CountdownTimer>("CountdownTimer", &ReadCountdown);
    registry.Register<adtimer>("adtimer", [](adtimer& a, FieldReader& r) {
        r.Read("startTime", a.startTime);
        r.Read("countdownText", a.countdownText);
    });
    registry.Register<Device_Spec>("Device_Spec");
    registry.Register<SimpleRotator>("SimpleRotator", [](SimpleRotator& s, FieldReader& r) {
        r.Read("rotationSpeed", s.rotationSpeed);
        r.Read("direction", s.direction);
    });

    // Widgets.
    registry.Register<ScrollSnap>("ScrollSnap", [](ScrollSnap& s, FieldReader& r) {
        r.Read("content", s.content);
        r.Read("panelSpacing", s.panelSpacing);
        r.Read("centredColor", s.centredColor);
        r.Read("othersColor", s.othersColor);
        r.Read("startingScreen", s.startingScreen);
    });
    registry.Register<PickerWheel>("PickerWheel", [](PickerWheel& w, FieldReader& r) {
        r.ReadRecords<WheelPiece>("wheelPieces", w.wheelPieces, &ReadPiece);
        r.Read("wheelCircle", w.wheelCircle);
        r.Read("spinDuration", w.spinDuration);
        r.Read("spinRounds", w.spinRounds);
    });
    registry.Register<DailyRewards>("DailyRewards", &ReadDailyRewards);
    registry.Register<DailyRewardsInterface>("DailyRewardsInterface",
                                             [](DailyRewardsInterface& i, FieldReader& r) {
                                                 r.Read("canvas", i.canvas);
                                                 r.Read("panelDoubleReward", i.panelDoubleReward);
                                                 r.Read("dailyRewardsGroup", i.dailyRewardsGroup);
                                                 r.Read("claimButton", i.claimButton);
                                                 r.Read("statusText", i.statusText);
                                             });
    registry.Register<DailyRewardDay>("DailyRewardDay", [](DailyRewardDay& d, FieldReader& r) {
        r.Read("coinsAnimation", d.coinsAnimation);
        r.Read("dayText", d.dayText);
        r.Read("rewardText", d.rewardText);
        r.Read("claimedMark", d.claimedMark);
        r.Read("availableMark", d.availableMark);
    });

    // Button actions.
    Actions<MainMenuManager>(registry, {{"NextMode", &MainMenuManager::NextMode},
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
    Actions<DailyRewardsManager>(registry, {{"SkipDoubleReward", &DailyRewardsManager::SkipDoubleReward},
                                            {"DoubleReward", &DailyRewardsManager::DoubleReward}});
    Actions<dailyReward>(registry, {{"rewardActivation", &dailyReward::rewardActivation},
                                    {"GetDailyReward", &dailyReward::GetDailyReward},
                                    {"DailyRewardsContainers", &dailyReward::DailyRewardsContainers}});
    Actions<SlideSpinManager>(registry, {{"startSpin", &SlideSpinManager::startSpin},
                                         {"Hide_RewardedDialog", &SlideSpinManager::Hide_RewardedDialog}});
    Actions<Demo>(registry, {{"Hide_RewardedDialog", &Demo::Hide_RewardedDialog}});
    Actions<WheelManager>(registry, {{"Spin", &WheelManager::Spin}, {"OkWin", &WheelManager::OkWin}});
    Actions<RewardSlider>(registry, {{"GrantReward", &RewardSlider::GrantReward},
                                     {"giverewardwithoutad", &RewardSlider::giverewardwithoutad}});
    Actions<CountdownTimer>(registry, {{"MISSout", &CountdownTimer::MISSout}});
    Actions<DailyRewards>(registry,
                          {{"ClaimPrize", &DailyRewards::ClaimPrize}, {"Open", &DailyRewards::Open}});
    Actions<ScrollSnap>(
        registry, {{"NextScreen", &ScrollSnap::NextScreen}, {"PreviousScreen", &ScrollSnap::PreviousScreen}});
}

}  // namespace cellbreak
