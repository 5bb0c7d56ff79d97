#include "frontend/FrontendScenes.h"

#include "engine/audio/Audio.h"
#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "frontend/CountdownTimer.h"
#include "frontend/DailyRewardsManager.h"
#include "frontend/Demo.h"
#include "frontend/ImageFiller.h"
#include "frontend/LerpTowardsUi.h"
#include "frontend/LevelData.h"
#include "frontend/LevelSelectionManager.h"
#include "frontend/MainMenuManager.h"
#include "frontend/RewardSlider.h"
#include "frontend/ShowCoins.h"
#include "frontend/SlideSpinManager.h"
#include "frontend/Splash.h"
#include "frontend/WheelManager.h"
#include "frontend/dailyReward.h"
#include "frontend/widgets/DailyRewards.h"
#include "frontend/widgets/PickerWheel.h"
#include "frontend/widgets/ScrollSnap.h"
#include "game/level/SavedProgress.h"

#include <functional>
#include <string>

namespace cellbreak {

namespace {

class Builder {
public:
    explicit Builder(engine::Context& ctx) : world(*ctx.world) {}

    engine::GameObject& Object(const std::string& name, engine::GameObject* parent, bool active = true) {
        auto& o = world.CreateGameObject(name, parent);
        o.AddComponent<engine::RectTransform>();
        o.SetActive(active);
        return o;
    }
    engine::Text& Label(const std::string& name, engine::GameObject* parent, const std::string& text) {
        auto& t = Object(name, parent).AddComponent<engine::Text>();
        t.text = text;
        t.alignment = engine::Text::Alignment::MiddleCenter;
        return t;
    }
    engine::Button& ButtonObject(const std::string& name, engine::GameObject* parent,
                                 const std::string& label, std::function<void()> click = {}) {
        auto& o = Object(name, parent);
        auto& image = o.AddComponent<engine::Image>();
        auto& b = o.AddComponent<engine::Button>();
        b.targetGraphic = &image;
        if (click) b.onClick.AddListener(std::move(click));
        if (!label.empty()) Label("Label", &o, label).raycastTarget = false;
        return b;
    }
    engine::Image& FilledBar(const std::string& name, engine::GameObject* parent) {
        auto& image = Object(name, parent).AddComponent<engine::Image>();
        image.type = engine::Image::Type::Filled;
        image.fillMethod = engine::Image::FillMethod::Horizontal;
        image.SetFillAmount(0);
        return image;
    }

    engine::World& world;
};

void BuildLoadingScreen(Builder& b, engine::GameObject& parent, MainMenuUi& ui) {
    auto& screen = b.Object("LoadingScreen", &parent, false);
    auto& bar = b.FilledBar("Bar", &screen);
    auto& percent = b.Label("Percentage", &screen, "0%");
    auto& filler = screen.AddComponent<ImageFiller>();
    filler.fillImage = &bar;
    filler.percentageText = &percent;
    filler.fillTime = 5;
    filler.adShowWait = 0.4f;
    filler.canShowAd = true;
    filler.isonlyLoading = false;
    filler.CanvasObj = &screen;
    ui.loadingBar = &filler;
}

void BuildLevelSelection(Builder& b, engine::GameObject& parent, MainMenuUi& ui) {
    auto& panel = b.Object("LevelSelection", &parent, false);
    auto& manager = panel.AddComponent<LevelSelectionManager>();
    for (int i = 0; i < SavedProgress::kLevelCount; ++i) {
        auto& button = b.ButtonObject("Level" + std::to_string(i + 1), &panel, "");
        auto& level = button.GetGameObject().AddComponent<LevelData>();
        level.levelNumber = i;
        level.levelButtonComponent = &button;
        level.levelText = &b.Label("Label", &button.GetGameObject(), "");
        level.lockIcon = &b.Object("Lock", &button.GetGameObject(), false);
        level.watchAdButton = &b.Object("WatchAd", &button.GetGameObject(), false);
        level.highlight = &b.Object("Highlight", &button.GetGameObject(), false);
        level.completeCheckmark = &b.Object("Complete", &button.GetGameObject(), false);
        manager.levels.push_back(&level);
        ui.levelButtons.push_back(&level);
    }
    b.ButtonObject("BackButton", &panel, "BACK", [&panel] { panel.SetActive(false); });
    manager.loadingCanvas = ui.loadingBar;
    ui.levelSelection = &manager;
}

void BuildDailyRewards(Builder& b, MainMenuUi& ui) {
    auto& holder = b.Object("DailyRewards", nullptr);
    auto& face = holder.AddComponent<DailyRewardsInterface>();
    auto& rewards = holder.AddComponent<DailyRewards>();
    auto& manager = holder.AddComponent<DailyRewardsManager>();
    auto& canvas = b.Object("DailyRewardsCanvas", &holder, false);
    canvas.AddComponent<engine::Canvas>().sortingOrder = 10;
    auto& target = b.Object("CoinsTarget", &canvas);
    target.GetTransform().SetLocalPosition({-800, 480, 0});
    auto& group = b.Object("Days", &canvas);
    for (int i = 0; i < 7; ++i) {
        rewards.rewards.push_back({kDailyRewardAmounts[i], "Coins"});
        auto& dayObject = b.Object("Day" + std::to_string(i + 1), &group);
        dayObject.GetTransform().SetLocalPosition({-600.0f + 200.0f * static_cast<float>(i), 0, 0});
        auto& day = dayObject.AddComponent<DailyRewardDay>();
        day.dayText = &b.Label("Day", &dayObject, "");
        day.rewardText = &b.Label("Amount", &dayObject, "");
        day.claimedMark = &b.Object("Claimed", &dayObject, false);
        day.availableMark = &b.Object("Available", &dayObject, false);
        auto& coins = b.Object("CoinsAnimation", &dayObject, false);
        for (int c = 0; c < 5; ++c) {
            auto& coin = b.Object("Coin" + std::to_string(c), &coins);
            coin.GetTransform().SetLocalPosition({20.0f * static_cast<float>(c), 0, 0});
            coin.AddComponent<engine::Image>().sprite = "coin";
            coin.AddComponent<LerpTowardsUi>().speed = 500;
        }
        day.coinsAnimation = &coins;
    }
    face.canvas = &canvas;
    face.dailyRewardsGroup = &group;
    face.claimButton = &b.ButtonObject("ClaimButton", &canvas, "CLAIM");
    face.statusText = &b.Label("Status", &canvas, "");
    auto& offer = b.Object("DoubleRewardPanel", &canvas, false);
    face.panelDoubleReward = &offer;
    b.ButtonObject("DoubleButton", &offer, "x2 WATCH AD", [&manager] { manager.DoubleReward(); });
    b.ButtonObject("SkipButton", &offer, "NO THANKS", [&manager] { manager.SkipDoubleReward(); });
    b.ButtonObject("CloseButton", &canvas, "X", [&canvas] { canvas.SetActive(false); });
    rewards.dailyRewardsInterface = &face;
    manager.dailyRewardsInterface = &face;
    manager.dailyRewAnimTargetPos = &target.GetTransform();
    ui.dailyRewards = &rewards;
    ui.dailyRewardsManager = &manager;
}

void BuildSevenDayRewards(Builder& b, MainMenuUi& ui) {
    auto& holder = b.Object("SevenDayRewards", nullptr);
    auto& seven = holder.AddComponent<dailyReward>();
    seven.rewardMainPanel = &b.Object("RewardMainPanel", &holder, false);
    seven.congrats_panel = &b.Object("CongratsPanel", seven.rewardMainPanel, false);
    for (int i = 0; i < 7; ++i) {
        auto& picture = b.Object("Congrats" + std::to_string(i + 1), seven.congrats_panel, false);
        seven.congrats_image.push_back(&picture.AddComponent<engine::Image>());
        auto& background = b.Object("Background" + std::to_string(i + 1), seven.rewardMainPanel);
        seven.reward_backgrounds.push_back(&background.AddComponent<engine::Image>());
        b.Label("Day", &background, "DAY " + std::to_string(i + 1));
        b.Object("Claimed", &background, false);
    }
    b.ButtonObject("CollectButton", seven.rewardMainPanel, "COLLECT", [&seven] {
        seven.DailyRewardsContainers();
        seven.GetDailyReward();
    });
    ui.sevenDayRewards = &seven;
}

void BuildSlideSpin(Builder& b, MainMenuUi& ui) {
    auto& panel = b.Object("SlideSpin", nullptr, false);
    auto& manager = panel.AddComponent<SlideSpinManager>();
    auto& list = panel.AddComponent<ScrollSnap>();
    auto& content = b.Object("Content", &panel);
    list.content = &content;
    list.panelSpacing = 260;
    for (int i = 0; i < 8; ++i) {
        auto& coinPanel = b.Object("Panel" + std::to_string(i + 1), &content);
        coinPanel.AddComponent<engine::Image>();
        auto& frame = b.Object("Frame", &coinPanel);
        b.Label("Amount", &frame, std::to_string(kSlideSpinAmounts[i]));
        manager.scrollbuttons.push_back(&coinPanel);
    }
    manager.start = &b.ButtonObject("StartButton", &panel, "SPIN", [&manager] { manager.startSpin(); });
    manager._cross = &b.ButtonObject("CrossButton", &panel, "X", [&panel] { panel.SetActive(false); });
    manager.reward_dialog = &b.Object("RewardDialog", &panel, false);
    manager.coinstext = &b.Label("Coins", manager.reward_dialog, "");
    b.ButtonObject("OkButton", manager.reward_dialog, "OK", [&manager] { manager.Hide_RewardedDialog(); });
    ui.slideSpin = &manager;
    ui.slideList = &list;
}

void BuildPrizeWheel(Builder& b, MainMenuUi& ui) {
    auto& panel = b.Object("PrizeWheel", nullptr, false);
    auto& demo = panel.AddComponent<Demo>();
    auto& wheelObject = b.Object("Wheel", &panel);
    auto& wheel = wheelObject.AddComponent<PickerWheel>();
    for (int i = 0; i < 6; ++i)
        wheel.wheelPieces.push_back(
            {std::to_string(kPrizeWheelAmounts[i]), kPrizeWheelAmounts[i], kPrizeWheelChances[i]});
    wheel.wheelCircle = &b.Object("Circle", &wheelObject).GetTransform();
    wheel.spinDuration = 6;
    demo.pickerWheel = &wheel;
    demo.uiSpinButton = &b.ButtonObject("SpinButton", &panel, "SPIN");
    demo.uiCrossButton = &b.ButtonObject("CrossButton", &panel, "X", [&panel] { panel.SetActive(false); });
    demo.RewardedPanel = &b.Object("RewardedPanel", &panel, false);
    demo.RewardedPanelText = &b.Label("Text", demo.RewardedPanel, "");
    ui.prizeWheel = &demo;
    ui.pickerWheel = &wheel;
}

void BuildFreeWheel(Builder& b, MainMenuUi& ui) {
    auto& panel = b.Object("FreeWheel", nullptr, false);
    auto& wheelObject = b.Object("Wheel", &panel);
    auto& manager = wheelObject.AddComponent<WheelManager>();
    manager.text = &b.Label("Money", &panel, "0");
    manager.totalcashStr = "TotalWheelCash";
    manager.spin = &b.ButtonObject("SpinButton", &panel, "SPIN", [&manager] { manager.Spin(); });
    manager.win = &b.Object("WinPopUp", &panel, false);
    manager.winT = &b.Label("Amount", manager.win, "");
    b.ButtonObject("OkButton", manager.win, "OK", [&manager] { manager.OkWin(); });
    b.ButtonObject("CrossButton", &panel, "X", [&panel] { panel.SetActive(false); });
    ui.freeWheel = &manager;
}

void BuildRewardSlider(Builder& b, MainMenuUi& ui) {
    auto& panel = b.Object("RewardSlider", nullptr, false);
    auto& sliderObject = b.Object("Needle", &panel);
    auto& slider = sliderObject.AddComponent<engine::Slider>();
    slider.interactable = false;
    // The multiplier bands are laid out around 5: 2, 3, 4, 5, 4, 3, 2 from end to end.
    slider.SetMaxValue(8);
    slider.SetMinValue(2);
    slider.SetValueWithoutNotify(2);
    auto& reward = panel.AddComponent<RewardSlider>();
    reward.rewardSlider = &slider;
    reward.rewardText = &b.Label("Reward", &panel, "");
    b.ButtonObject("ClaimButton", &panel, "CLAIM x", [&reward] { reward.GrantReward(); });
    b.ButtonObject("NoThanksButton", &panel, "NO THANKS", [&reward, &panel] {
        reward.giverewardwithoutad();
        panel.SetActive(false);
    });
    ui.rewardSlider = &reward;
}

}  // namespace

SplashUi BuildSplashLoadingBar(engine::Context& ctx) {
    Builder b(ctx);
    SplashUi ui;
    auto& root = b.world.CreateGameObject("Splash");
    ui.splash = &root.AddComponent<Splash>();
    auto& canvas = b.Object("LoadingCanvas", &root);
    canvas.AddComponent<engine::Canvas>();
    ui.canvas = &canvas;
    ui.bar = &b.FilledBar("Bar", &canvas);
    ui.percentage = &b.Label("Percentage", &canvas, "0%");
    auto& filler = canvas.AddComponent<ImageFiller>();
    filler.fillImage = ui.bar;
    filler.percentageText = ui.percentage;
    filler.fillTime = 5;
    filler.adShowWait = 0.4f;
    filler.canShowAd = true;
    filler.isonlyLoading = false;
    filler.CanvasObj = &canvas;
    ui.loadingBar = &filler;
    return ui;
}

RewardPromptUi BuildRewardPrompt(engine::Context& ctx, engine::GameObject& dialog, bool levelComplete) {
    Builder b(ctx);
    RewardPromptUi ui;
    auto& panel = b.Object("RewardPrompt", &dialog);
    ui.panel = &panel;
    b.Label("Offer", &panel, levelComplete ? "+500 COINS" : "REVIVE?");
    ui.count = &b.Label("Count", &panel, "3");
    auto& ring = b.FilledBar("Ring", &panel);
    ring.fillMethod = engine::Image::FillMethod::Radial360;
    ring.SetFillAmount(1);
    ui.afterReward = &b.Object("RewardPaid", &dialog, false);
    b.Label("Text", ui.afterReward, "+500 COINS");
    auto& prompt = panel.AddComponent<CountdownTimer>();
    prompt.countdownText = ui.count;
    prompt.countdownDuration = 3;
    prompt.myPanel = &panel;
    prompt.fillImage = &ring;
    prompt.afterReward = ui.afterReward;
    prompt.ISlEVELcOMPLETE = levelComplete;
    ui.prompt = &prompt;
    b.ButtonObject("SkipButton", &panel, "NO THANKS", [&prompt, &panel] {
        prompt.MISSout();
        panel.SetActive(false);
    });
    return ui;
}

MainMenuUi BuildMainMenuUi(engine::Context& ctx) {
    Builder b(ctx);
    MainMenuUi ui;
    auto& root = b.Object("MainMenu", nullptr);
    root.AddComponent<engine::Canvas>();
    ui.root = &root;
    auto& menu = root.AddComponent<MainMenuManager>();
    ui.menu = &menu;
    menu.isNewMainMenu = true;
    menu._rateusLink = "https://play.google.com/store/apps/details?id=com.kalvor.cellbreak";
    menu._QuorvaneLink = "https://play.google.com/store/apps/details?id=com.kalvor.quorvane";
    menu._buttonClick = ctx.audio->Clips().Register("ButtonClick", 0.1f);
    for (int i = 0; i < SavedProgress::kLevelCount; ++i) menu._levels.push_back({i});

    auto& topbar = b.Object("TopBar", &root);
    menu.topbar = &topbar;
    auto& coins = topbar.AddComponent<ShowCoins>();
    coins.CoinText = &b.Label("Coins", &topbar, "0");
    menu.PlayerCoinsTxt = coins.CoinText;
    ui.coins = &coins;

    BuildLoadingScreen(b, root, ui);
    BuildLevelSelection(b, root, ui);
    menu.LevelSelection = &ui.levelSelection->GetGameObject();
    BuildDailyRewards(b, ui);
    BuildSevenDayRewards(b, ui);
    BuildSlideSpin(b, ui);
    BuildPrizeWheel(b, ui);
    BuildFreeWheel(b, ui);
    BuildRewardSlider(b, ui);

    // The time of day is the level's look: the choice is stored, then the levels open.
    auto& time = b.Object("TimeSelection", &root, false);
    menu.timeSelection = &time;
    auto* filler = ui.loadingBar;
    auto* levels = menu.LevelSelection;
    b.ButtonObject("DayButton", &time, "DAY", [filler, levels, &time] {
        filler->SetDay(0);
        time.SetActive(false);
        levels->SetActive(true);
    });
    b.ButtonObject("NightButton", &time, "NIGHT", [filler, levels, &time] {
        filler->SetDay(1);
        time.SetActive(false);
        levels->SetActive(true);
    });

    auto& main = b.Object("MainPanel", &root);
    menu.mainmenu = &main;
    auto* m = &menu;
    b.ButtonObject("PlayButton", &main, "PLAY", [m] {
        m->OnPlay();
        m->NextMode();
    });
    b.ButtonObject("FreeCoinsButton", &main, "FREE COINS", [m] { m->FreeCoins(); });
    auto* rewards = ui.dailyRewards;
    b.ButtonObject("DailyRewardsButton", &main, "DAILY", [m, rewards] {
        m->OnPlay();
        rewards->Open();
    });
    auto* sevenDays = ui.sevenDayRewards;
    b.ButtonObject("SevenDaysButton", &main, "7 DAYS", [sevenDays] { sevenDays->rewardActivation(); });
    auto open = [m](engine::GameObject* panel) {
        return [m, panel] {
            m->OnPlay();
            m->ShowAdCount();
            panel->SetActive(true);
        };
    };
    b.ButtonObject("SlideSpinButton", &main, "SLOT", open(&ui.slideSpin->GetGameObject()));
    b.ButtonObject("PrizeWheelButton", &main, "WHEEL", open(&ui.prizeWheel->GetGameObject()));
    b.ButtonObject("FreeWheelButton", &main, "FREE SPIN",
                   open(&ui.freeWheel->GetTransform().Parent()->GetGameObject()));
    b.ButtonObject("RewardSliderButton", &main, "BONUS", open(&ui.rewardSlider->GetGameObject()));
    b.ButtonObject("RateUsButton", &main, "RATE US", [m] { m->OnRateUs(); });
    b.ButtonObject("MoreGamesButton", &main, "MORE GAMES", [m] { m->QuorvaneOpen(); });
    b.ButtonObject("DebuggerButton", &main, "ADS DEBUG", [m] { m->ShowMediationDebugger(); });
    menu.soundon =
        &b.ButtonObject("SoundOnButton", &main, "SOUND ON", [m] { m->soundons(); }).GetGameObject();
    menu.soundoff =
        &b.ButtonObject("SoundOffButton", &main, "SOUND OFF", [m] { m->soundoffs(); }).GetGameObject();
    b.ButtonObject("BackButton", &main, "EXIT", [m] { m->OnBack(); });

    menu.descriptoinpannel = &b.Object("DescriptionPanel", &root, false);
    b.Label("Loading", menu.descriptoinpannel, "GET READY");
    auto& quit = b.Object("QuitPanel", &root, false);
    menu.quitpannel = &quit;
    // The back key opens the window without the panel, so the window is not inside it.
    auto& window = b.Object("QuitWindow", &root, false);
    menu._quitWindow = &window;
    b.Label("Question", &window, "QUIT THE GAME?");
    b.ButtonObject("YesButton", &window, "YES", [m] { m->OnQuitYes(); });
    b.ButtonObject("NoButton", &window, "NO", [m] { m->OnQuitNo(); });
    return ui;
}

}  // namespace cellbreak
