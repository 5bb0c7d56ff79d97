// Scene ad buttons: when they load, what a click asks the manager for, and their
// interactable state following AdManager::CanShowAd.

#include "AdMobFixture.h"

#include "engine/ui/Button.h"
#include "monetization/admob/InterstitialAdButton.h"
#include "monetization/admob/InterstitialButton.h"
#include "monetization/admob/RewardedAdButton.h"
#include "monetization/admob/RewardedInterstitialAdButton.h"

namespace admobtest {
namespace {

// Builds scene ad buttons on top of the manager and the simulated ad service, then checks when
// they load, which unit a click shows and which button events fire. AddButton creates an object
// with a UI button and the ad button under test; ClickShowsItsOwnFormat takes one such button
// through load, click, reward and close. The loading mode decides what starts a load: enabling,
// creation, the click itself or an explicit call. Ad results arrive over later frames, so the
// tests tick the engine before they read the recorded events.
class AdButtonsTest : public AdMobTest {
protected:
    // These two point at the button built last. A test that needs an earlier one must keep its own
    // copy before calling AddButton again.
    engine::GameObject* object = nullptr;
    engine::Button* uiButton = nullptr;

    template <class T>
    T& AddButton(LoadingTypes type, int adIndex = 0, bool reload = false) {
        engine::World& world = *Ctx().world;
        world.BeginBuild();
        object = &world.CreateGameObject("AdButton");
        uiButton = &object->AddComponent<engine::Button>();
        T& button = object->AddComponent<T>();
        // Enable and Created buttons load without a further call, so mode, index and reload are
        // set before EndBuild lets the object start.
        button._loadingType = type;
        button._adIndex = adIndex;
        button._reload = reload;
        world.EndBuild();
        return button;
    }

    // A click of a new `T` button on unit 1 in `type` mode (a Custom button loads first): the ad
    // of `unit` is shown, and only a rewarded button hears of the reward.
    template <class T>
    void ClickShowsItsOwnFormat(LoadingTypes type, const std::string& unit) {
        SCOPED_TRACE(unit + (type == LoadingTypes::Instant ? " instant" : " loaded first"));
        // Index 1 instead of the default 0 means that a button which ignored its index would show
        // a unit ending in A and fail.
        auto& button = AddButton<T>(type, 1);
        Calls calls;
        button._onAdOpen.AddListener(calls.Note("open"));
        button._onAdClose.AddListener(calls.Note("close"));
        // True when the button type has a reward event. The if constexpr below then drops the
        // reward listener for interstitial buttons, which would not compile with it.
        constexpr bool rewarded = requires { button._onRewardGranted; };
        if constexpr (rewarded) button._onRewardGranted.AddListener(calls.Note("reward"));
        engine.Tick();
        if (type != LoadingTypes::Instant) {
            button.LoadAd();
            RunFor(1);
            EXPECT_FALSE(sim->HasShownAd()) << "a load shows nothing";
        }
        uiButton->Click();
        ASSERT_TRUE(RunUntil([&] { return sim->HasShownAd(); }));
        EXPECT_EQ(sim->ShownAdUnit(), unit);
        // The reward is earned in the simulator for each format, so the test also shows that an
        // interstitial button passes none on.
        sim->EarnShownAdReward();
        // Results are handed over on a later frame; without these frames the order could be read
        // before the callbacks have run.
        RunFrames(3);
        sim->CloseShownAd();
        RunFrames(3);
        const std::vector<std::string> expected = rewarded
                                                      ? std::vector<std::string>{"open", "reward", "close"}
                                                      : std::vector<std::string>{"open", "close"};
        EXPECT_EQ(calls.order, expected);
    }
};

TEST_F(AdButtonsTest, EnableButtonLoadsOnEveryEnableAndTheManagerSkipsAReadyUnit) {
    BuildReady();
    auto& button = AddButton<InterstitialAdButton>(LoadingTypes::Enable);
    Calls calls;
    button._onLoadSuccess.AddListener(calls.Note("loaded"));
    // The unit must be ready before the object is toggled, or the later loads would not meet a
    // loaded ad.
    ASSERT_TRUE(RunUntil([&] { return calls.Count("loaded") == 1; }));
    for (int i = 0; i < 2; ++i) {
        object->SetActive(false);
        object->SetActive(true);
    }
    RunFor(1);
    // One load comes from the first enable and two from the toggles, which makes three attempts.
    // The manager skips two of them as already loaded, which leaves one request and one success
    // event.
    EXPECT_EQ(log.Count("Loading Interstitial Ad at Index : 0 with ID : int-A"), 3);
    EXPECT_EQ(log.Count("Interstitial Ad already loaded at Index : 0 with ID : int-A"), 2);
    EXPECT_EQ(Requests("int-A"), 1);
    EXPECT_EQ(calls.Count("loaded"), 1);
}

TEST_F(AdButtonsTest, CreatedButtonLoadsOnceAndCustomNever) {
    BuildReady();
    AddButton<RewardedAdButton>(LoadingTypes::Created, 1);
    // Kept here because the next AddButton overwrites object, and both buttons are toggled below.
    engine::GameObject* created = object;
    AddButton<RewardedInterstitialAdButton>(LoadingTypes::Custom, 0);
    for (engine::GameObject* o : {created, object}) {
        o->SetActive(false);
        o->SetActive(true);
    }
    RunFor(1);
    // The single entry comes from the Created button's first load. Toggling it again adds nothing,
    // and the Custom button never asks.
    EXPECT_EQ(RequestedUnits(), (std::vector<std::string>{"rw-B"}));
}

TEST_F(AdButtonsTest, ClickShowsWhatSomethingElseLoadedAndFiresTheButtonEvents) {
    BuildReady();
    auto& button = AddButton<RewardedAdButton>(LoadingTypes::Custom, 0, false);
    Calls calls;
    button._onAdOpen.AddListener(calls.Note("open"));
    button._onViewSuccess.AddListener(calls.Note("success"));
    button._onRewardGranted.AddListener(calls.Note("reward"));
    button._onAdClose.AddListener(calls.Note("close"));
    int notAvailable = 0;
    manager->_onAdNotAvailable.AddListener([&] { ++notAvailable; });
    engine.Tick();
    EXPECT_TRUE(uiButton->Click());
    EXPECT_EQ(notAvailable, 1) << "nothing loaded: the manager's event, none of the button's";
    EXPECT_TRUE(calls.order.empty());
    // Loaded through the manager with null callbacks, so the button had no part in the load and
    // can only show what it finds ready.
    manager->LoadRewardedAd(0, nullptr, nullptr, nullptr);
    ASSERT_TRUE(RunUntil([&] { return rewarded->IsAdAvailable(0); }));
    uiButton->Click();
    ASSERT_TRUE(RunUntil([&] { return sim->HasShownAd(); }));
    sim->EarnShownAdReward();
    RunFrames(3);
    sim->CloseShownAd();
    RunFrames(3);
    // The reward is earned while the ad is still open, so success and reward both come before
    // close.
    EXPECT_EQ(calls.order, (std::vector<std::string>{"open", "success", "reward", "close"}));
}

TEST_F(AdButtonsTest, InstantButtonLoadsAndShowsInOneClick) {
    BuildReady();
    auto& button = AddButton<InterstitialAdButton>(LoadingTypes::Instant, 1);
    Calls calls;
    button._onAdRequested.AddListener(calls.Note("requested"));
    button._onLoadSuccess.AddListener(calls.Note("loaded"));
    button._onAdOpen.AddListener(calls.Note("open"));
    engine.Tick();
    uiButton->Click();
    ASSERT_TRUE(RunUntil([&] { return sim->HasShownAd(); }));
    RunFrames(3);
    EXPECT_EQ(sim->ShownAdUnit(), "int-B");
    // The single click yields the whole chain, in the order of request, load and show.
    EXPECT_EQ(calls.order, (std::vector<std::string>{"requested", "loaded", "open"}));
}

TEST_F(AdButtonsTest, EachButtonLoadsAndShowsItsOwnFormatInBothClickModes) {
    BuildReady();
    for (LoadingTypes type : {LoadingTypes::Custom, LoadingTypes::Instant}) {
        ClickShowsItsOwnFormat<InterstitialAdButton>(type, "int-B");
        ClickShowsItsOwnFormat<RewardedAdButton>(type, "rw-B");
        ClickShowsItsOwnFormat<RewardedInterstitialAdButton>(type, "ri-B");
    }
}

TEST_F(AdButtonsTest, ButtonsFollowCanShowAdWithinAFrame) {
    // Build is used instead of BuildReady so that the button can be seen before the manager has
    // initialised.
    Build();
    AddButton<InterstitialAdButton>(LoadingTypes::Custom);
    engine.Tick();
    EXPECT_FALSE(uiButton->interactable) << "not initialised yet";
    ASSERT_TRUE(RunUntil([&] { return manager->CanShowAd(); }));
    // The button copies the manager's state on its own update, so it gets one more tick after the
    // manager has changed.
    engine.Tick();
    EXPECT_TRUE(uiButton->interactable);
    SetOnline(false);
    ASSERT_TRUE(RunUntil([&] { return !manager->CanShowAd(); }));
    engine.Tick();
    EXPECT_FALSE(uiButton->interactable);
    // A button that is not interactable refuses the click and reports so with false.
    EXPECT_FALSE(uiButton->Click());
    SetOnline(true);
    ASSERT_TRUE(RunUntil([&] { return manager->CanShowAd(); }));
    engine.Tick();
    EXPECT_TRUE(uiButton->interactable);
}

TEST_F(AdButtonsTest, AnalyticsButtonSkipsBlankNamesButStillFiresItsAction) {
    BuildReady();
    AddFirebase();
    engine::World& world = *Ctx().world;
    world.BeginBuild();
    auto& buttonObject = world.CreateGameObject("IronSourceButton");
    auto& click = buttonObject.AddComponent<engine::Button>();
    auto& button = buttonObject.AddComponent<KalvorSdk::IronSource::InterstitialButton>();
    button._buttonClickEvent = "interstitial_button";
    button._adCloseEvent = "  ";
    button._adOpenEvent = "interstitial_open";
    world.EndBuild();
    int actions = 0;
    button._action.AddListener([&] { ++actions; });
    // The total is compared, not the count of one name, so a blank name logged under any event
    // would be noticed.
    const auto before = plat->Events().Records().size();
    button.Close();
    // Close runs the action although its event name is only spaces; a blank name suppresses just
    // the analytics record.
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(plat->Events().Records().size(), before);
    button.Open();
    // Open logs its event but leaves the action alone, so the count stays at the one from Close.
    EXPECT_EQ(actions, 1);
    click.Click();
    RunFrames(2);
    EXPECT_EQ(Events("interstitial_open").size(), 1u);
    EXPECT_EQ(Events("interstitial_button").size(), 1u);
}

}  // namespace
}  // namespace admobtest
