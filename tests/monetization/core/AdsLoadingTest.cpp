// The ad-loading overlay: notice, spinner, the online toast and the offline panel.

#include "monetization/core/AdsLoading.h"

#include "CoreFixture.h"
#include "engine/ui/Text.h"
#include "monetization/core/FirebaseManager.h"
#include "platform/device/DeviceSimulation.h"

using KalvorSdk::AdMob::AdsLoading;
using KalvorSdk::Firebase::FirebaseManager;

namespace {

// Tests call MakeOverlay first; the three object pointers are null until then.
class AdsLoadingTest : public CoreFixture {
protected:
    engine::GameObject* notice = nullptr;
    engine::GameObject* panel = nullptr;
    engine::GameObject* spinner = nullptr;

    // The overlay as a scene builds it, with Firebase ready so events go straight out.
    AdsLoading& MakeOverlay(const nlohmann::json& device = nlohmann::json::object()) {
        UsePlatform({{"device", device}});
        auto& firebase = Make<FirebaseManager>("Firebase");
        // An ASSERT cannot be used here, because it returns without a value and this function
        // returns a reference.
        EXPECT_TRUE(engine.RunUntil([&] { return firebase.Initialized(); }, 1.0));
        auto& root = world.CreateGameObject("AdsLoading");
        notice = &world.CreateGameObject("NoRewarded", &root);
        // The unusual size lets a test recognise text that was copied from this label.
        world.CreateGameObject("Label", notice).AddComponent<engine::Text>().fontSize = 32;
        panel = &world.CreateGameObject("NoInternet", &root);
        spinner = &world.CreateGameObject("Wait", &root);
        // Everything starts hidden, so an object found active later was switched on by the
        // overlay.
        for (auto* o : {notice, panel, spinner}) o->SetActive(false);
        auto& overlay = root.AddComponent<AdsLoading>();
        overlay._noRewardedDuration = 3.0f;
        overlay._noRewarded = notice;
        overlay._noInternet = panel;
        overlay._wait = spinner;
        return overlay;
    }
    // The toast is a clone of the notice under the same root, so it is looked up by path; null
    // means that it is gone or was never made.
    engine::GameObject* Toast() const { return world.Find("AdsLoading/NoRewarded(Clone)"); }
};

TEST_F(AdsLoadingTest, OnlineShowsOnlyTheShortToastAndLogsNothing) {
    auto& overlay = MakeOverlay();
    // Start-up may already have logged events, so the test compares counts instead of expecting
    // none.
    const auto eventsBefore = EventNames().size();
    overlay.OnAdNotAvailable();
    auto* toast = Toast();
    ASSERT_NE(toast, nullptr);
    // The text is read from the toast object itself, although the notice keeps its own in a child.
    const auto* text = toast->GetComponent<engine::Text>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, "Ads are loading..");
    EXPECT_EQ(text->fontSize, 32) << "the copy looks like the notice's text";
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_FALSE(notice->ActiveSelf());

    // The toast lasts 1.25 s: it is still there at 1.0 s and gone at 1.5 s.
    engine.RunFor(1.0);
    EXPECT_NE(Toast(), nullptr);
    engine.RunFor(0.5);
    EXPECT_EQ(Toast(), nullptr) << "gone 1.25 s later";
    EXPECT_EQ(EventNames().size(), eventsBefore);
}

TEST_F(AdsLoadingTest, OfflineLogsEachVisitAndTheReturnOnce) {
    auto& overlay = MakeOverlay({{"reachable", false}});
    overlay.OnAdNotAvailable();
    engine.RunFor(1.0);
    // A second visit while the first connection wait is still running. It adds its own visit event
    // but must not start another wait, or the return would be reported twice.
    overlay.OnAdNotAvailable();
    EXPECT_TRUE(panel->ActiveSelf());
    EXPECT_EQ(Toast(), nullptr);
    EXPECT_EQ(CountEvent("no_internet_visit"), 2);

    // Time alone reports nothing; the event needs the device to become reachable.
    engine.RunFor(5.0);
    EXPECT_EQ(CountEvent("internet_connected"), 0);
    platform->Device().SetReachable(true);
    engine.RunFor(0.5);
    EXPECT_EQ(CountEvent("internet_connected"), 1) << "one connection wait at a time";
    EXPECT_FALSE(panel->ActiveSelf());
}

TEST_F(AdsLoadingTest, ClosedPanelStillReportsTheReturn) {
    auto& overlay = MakeOverlay({{"reachable", false}});
    overlay.OnAdNotAvailable();
    // Closing hides the panel but leaves the connection wait running, which is why the return is
    // still logged below.
    overlay.NotInternetClose();
    EXPECT_FALSE(panel->ActiveSelf());
    platform->Device().SetReachable(true);
    engine.RunFor(0.5);
    EXPECT_EQ(CountEvent("internet_connected"), 1);
}

TEST_F(AdsLoadingTest, NoticeShownTwiceKeepsOneScheduledHide) {
    auto& overlay = MakeOverlay();
    overlay.DisplayLoading();
    engine.RunFor(2.0);
    // Comes 2 s into the 3 s notice. The check at 3.2 s finds it hidden, whereas a restarted timer
    // would have kept it up until 5 s.
    overlay.DisplayLoading();
    EXPECT_TRUE(overlay._isDisplayingLoading);
    EXPECT_TRUE(notice->ActiveSelf());
    engine.RunFor(1.2);
    EXPECT_FALSE(overlay._isDisplayingLoading) << "hidden 3 s after the first call";
    EXPECT_FALSE(notice->ActiveSelf());
    EXPECT_FALSE(overlay.GetGameObject().ActiveSelf());
}

TEST_F(AdsLoadingTest, SpinnerShowsAndHides) {
    auto& overlay = MakeOverlay();
    overlay.DisplayWait();
    EXPECT_TRUE(spinner->ActiveSelf());
    EXPECT_TRUE(overlay._isDisplayingWait);
    overlay.HideWait();
    EXPECT_FALSE(spinner->ActiveSelf());
    EXPECT_FALSE(overlay._isDisplayingWait);
    // With nothing left to show, the overlay switches off its own object as well, not just the
    // spinner.
    EXPECT_FALSE(overlay.GetGameObject().ActiveSelf());
}

TEST_F(AdsLoadingTest, SettingsOpenOnAndroid) {
    // The SDK level is what makes the simulated device count as Android; the failure test below
    // leaves it out first.
    auto& overlay = MakeOverlay({{"android_sdk", 30}});
    // True opens the Wi-Fi screen and false the mobile data one, each with its own click event.
    overlay.OpenWifiSettingsScreen(true);
    overlay.OpenWifiSettingsScreen(false);
    EXPECT_EQ(platform->Device().StartedActivities(),
              (std::vector<std::string>{"android.settings.WIFI_SETTINGS",
                                        "android.settings.DATA_ROAMING_SETTINGS"}));
    EXPECT_EQ(CountEvent("wifi_click"), 1);
    EXPECT_EQ(CountEvent("data_click"), 1);
}

TEST_F(AdsLoadingTest, SettingsFailCleanly) {
    auto& overlay = MakeOverlay();
    overlay.OpenWifiSettingsScreen(true);
    EXPECT_TRUE(log.Contains("Wi-Fi settings can only be opened on Android devices."));
    EXPECT_EQ(CountEvent("wifi_click"), 0);

    // Copies the current profile and changes only the SDK level, so the next call gets past the
    // Android check and reaches the failing system call.
    platform->Device().SetProfile([&] {
        auto p = platform->Device().Profile();
        p.androidSdk = 29;
        return p;
    }());
    platform->Device().FailAndroidCalls("java.lang.SecurityException: denied");
    overlay.OpenWifiSettingsScreen(false);
    // The failure is caught and logged. The spelling is the one the code logs, and the data screen
    // uses it too.
    EXPECT_TRUE(log.Contains("Wifie Exception: java.lang.SecurityException: denied"));
    EXPECT_TRUE(platform->Device().StartedActivities().empty());
}

}  // namespace
