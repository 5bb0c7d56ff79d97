// AdMob banners: loaded hidden, shown by toggling, moved, destroyed, retried by index, never
// retried when collapsible.

#include "AdMobFixture.h"

#include "platform/gma/AdsClient.h"

namespace admobtest {
namespace {

using platform::gma::AdPosition;
using BannerTest = AdMobTest;

// Runs on a coarse frame of 0.05 s because the back-off test below covers about 190 s of game
// time. A retry can only start on a frame, so measured gaps come out slightly long, and the upper
// tolerance there allows for that.
class BannerBackOffTest : public AdMobTest {
protected:
    BannerBackOffTest() : AdMobTest(0.05) {}
};

TEST_F(BannerTest, LoadedBannerStaysHiddenUntilToggledOn) {
    BuildReady();
    Calls calls;
    manager->DisplayBannerAd(0, calls.Note("requested"), calls.Note("loaded"), nullptr,
                             calls.Note("impression"));
    ASSERT_TRUE(RunUntil([&] { return manager->IsBannerAvailable(0); }));
    RunFrames(2);
    // A reference to the unit's own field, so the checks after the toggle read whatever view the
    // unit holds at that moment.
    const auto& view = banner->_bannerAdUnits[0]._bannerView;
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->IsVisible());
    EXPECT_TRUE(log.Contains("Banner ad Loaded."));
    EXPECT_EQ(calls.order, (std::vector<std::string>{"requested", "loaded"}));
    // Proving that nothing happens takes time: the hidden banner gets 3 s, the same limit the
    // visible one gets below to make its impression.
    RunFor(3);
    EXPECT_EQ(calls.Count("impression"), 0) << "a hidden banner makes no impression";
    manager->ToggleBannerAd(0, true);
    EXPECT_TRUE(view->IsVisible());
    ASSERT_TRUE(RunUntil([&] { return calls.Count("impression") == 1; }, 3));
    EXPECT_EQ(Events("ad_impression").size(), 1u);
    EXPECT_NE(Events("ad_impression")[0].dump().find("\"Banner\""), std::string::npos);
}

TEST_F(BannerTest, AnyBannerLoadedMakesMinusOneAvailable) {
    BuildReady();
    // Index -1 asks about the whole set of banners instead of one unit.
    EXPECT_FALSE(manager->IsBannerAvailable(-1));
    manager->DisplayBannerAd(2, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(RunUntil([&] { return manager->IsBannerAvailable(-1); }));
    EXPECT_TRUE(manager->IsBannerAvailable(2));
    // Unit 0 was never requested, so the -1 answer above can only have come from unit 2.
    EXPECT_FALSE(manager->IsBannerAvailable(0));
}

TEST_F(BannerTest, SizesFollowTheBannerType) {
    BuildReady();
    for (int i = 0; i < 3; ++i) manager->DisplayBannerAd(i, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(RunUntil([&] {
        return manager->IsBannerAvailable(0) && manager->IsBannerAvailable(1) &&
               manager->IsBannerAvailable(2);
    }));
    EXPECT_EQ(banner->_bannerAdUnits[0]._bannerView->GetAdSize(), platform::gma::AdSize::Banner());
    const auto adaptive = banner->_bannerAdUnits[1]._bannerView->GetAdSize();
    EXPECT_EQ(adaptive.Type, platform::gma::AdSize::Kind::AnchoredAdaptive);
    // The adaptive width comes from the simulated screen, so it must be compared with the screen
    // and not with a constant.
    EXPECT_EQ(adaptive.Width, sim->ScreenWidth());
    EXPECT_EQ(banner->_bannerAdUnits[2]._bannerView->GetAdSize(), platform::gma::AdSize::MediumRectangle());
    EXPECT_EQ(banner->_bannerAdUnits[2]._bannerView->GetPosition(), AdPosition::Center);
}

TEST_F(BannerTest, ToggleAllHidesEveryViewAndSkipsUnitsWithout) {
    BuildReady();
    manager->DisplayBannerAd(0, nullptr, nullptr, nullptr, nullptr);
    manager->DisplayBannerAd(2, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(RunUntil([&] { return manager->IsBannerAvailable(0) && manager->IsBannerAvailable(2); }));
    manager->ToggleBannerAd(-1, true);
    EXPECT_TRUE(banner->_bannerAdUnits[0]._bannerView->IsVisible());
    EXPECT_TRUE(banner->_bannerAdUnits[2]._bannerView->IsVisible());
    // Unit 1 was never loaded and has no view; a toggle of all units has to step over that null
    // pointer.
    EXPECT_EQ(banner->_bannerAdUnits[1]._bannerView, nullptr);
    manager->ToggleBannerAd(-1, false);
    EXPECT_FALSE(banner->_bannerAdUnits[0]._bannerView->IsVisible());
    EXPECT_FALSE(banner->_bannerAdUnits[2]._bannerView->IsVisible());
}

TEST_F(BannerTest, MovedBannerReturnsToItsConfiguredPositionWhenReloaded) {
    BuildReady();
    manager->DisplayBannerAd(0, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(RunUntil([&] { return manager->IsBannerAvailable(0); }));
    manager->SetBannerAdPosition(0, AdPosition::Top);
    EXPECT_EQ(banner->_bannerAdUnits[0]._bannerView->GetPosition(), AdPosition::Top);
    // Moving a banner changes only the live view. The unit keeps its configured position, and the
    // next load builds from that.
    EXPECT_EQ(banner->_bannerAdUnits[0]._adPosition, AdPosition::Bottom);
    manager->DisplayBannerAd(0, nullptr, nullptr, nullptr, nullptr);
    // No frame runs between the second request and these checks: the new view exists at once,
    // already back at Bottom, but its ad has not loaded yet.
    EXPECT_EQ(banner->_bannerAdUnits[0]._bannerView->GetPosition(), AdPosition::Bottom);
    EXPECT_FALSE(manager->IsBannerAvailable(0)) << "every load replaces the view";
}

TEST_F(BannerTest, CollapsibleFailureIsNotRetriedAndLeavesTheCountAlone) {
    BuildReady();
    // Starting from 3 makes both mistakes visible: counting the failure would give 4, and
    // resetting the count would give 0.
    banner->_bannerAdUnits[0]._adRequestsSent = 3;
    sim->ForceNextLoadFail();
    Calls calls;
    manager->CollapsibleBannerAd(0, nullptr, nullptr, calls.Note("failed"), nullptr);
    ASSERT_TRUE(RunUntil([&] { return calls.Count("failed") == 1; }));
    // A retry would first be due after 2 s, so 20 s leaves ample room for one to appear as a
    // second request.
    RunFor(20);
    EXPECT_EQ(Requests("ban-0"), 1);
    EXPECT_EQ(banner->_bannerAdUnits[0]._adRequestsSent, 3);
    const auto request = AdRecords("request", "ban-0").at(0);
    EXPECT_EQ(request["extras"], (nlohmann::json{{"collapsible", "bottom"}}));
    EXPECT_TRUE(
        log.Contains("Banner ad Failed to Load. " + platform::gma::AdError{3, "No fill."}.ToString()));
}

TEST_F(BannerTest, CollapsibleRequestIsDroppedWhileAdMobCannotServe) {
    // Uses Build, not BuildReady, so the request is made before ads can be served. The wait that
    // follows shows it is neither sent nor replayed from the queue once they can.
    Build();
    manager->CollapsibleBannerAd(0, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(RunUntil([&] { return manager->CanShowAd(); }));
    RunFor(2);
    EXPECT_EQ(Requests(), 0);
    EXPECT_TRUE(manager->_adLoadRequests.empty());
}

TEST_F(BannerBackOffTest, BannerLoadedByIndexRetriesWithTheBackOff) {
    BuildReady();
    FailEveryLoad();
    manager->DisplayBannerAd(1, nullptr, nullptr, nullptr, nullptr);
    // Seven delays, with 64 s twice to show the cap, add up to 190 s; the last 1.5 s covers the
    // loads themselves.
    RunFor(2 + 4 + 8 + 16 + 32 + 64 + 64 + 1.5);
    const auto gaps = RequestGaps("ban-1");
    ASSERT_GE(gaps.size(), 7u);
    for (std::size_t k = 0; k < 7; ++k) {
        // The shift doubles from 2 s and stops at 64 s: k = 0 gives 1 << 1 = 2, k = 5 gives 1 << 6
        // = 64, and k = 6 is clamped to 6 and gives 64 again.
        const double delay = 1 << std::min<int>(k + 1, 6);
        EXPECT_GE(gaps[k], delay - 0.01) << k;
        EXPECT_LE(gaps[k], delay + 0.3) << k;
    }
}

TEST_F(BannerTest, AutomaticBannerLoadTakesTheNextUnitAfterAFailure) {
    BuildReady([&] { banner->_bannerAdUnits[1].ExcludeFromAutoplay = true; });
    FailEveryLoad();
    manager->DisplayBannerAd(-1, nullptr, nullptr, nullptr, nullptr);
    // Requests fall at about 0, 2 and 6 s. Stopping at 6.5 s catches three of them, well before
    // the fourth at about 14 s. Unit 1 is excluded, so the rotation goes 0, 2, 0.
    RunFor(2 + 4 + 0.5);
    EXPECT_EQ(RequestedUnits(), (std::vector<std::string>{"ban-0", "mrec-2", "ban-0"}));
}

TEST_F(BannerTest, DestroyForgetsTheViewAndStopsItsRetry) {
    BuildReady();
    FailEveryLoad();
    manager->DisplayBannerAd(0, nullptr, nullptr, nullptr, nullptr);
    // Destroying earlier, before the first request had gone out, would leave no retry to stop.
    ASSERT_TRUE(RunUntil([&] { return banner->_bannerAdUnits[0]._adRequestsSent == 1; }));
    manager->DestroyBannerAd(-1, true);
    EXPECT_EQ(banner->_bannerAdUnits[0]._bannerView, nullptr);
    // Outlasts the first 2 s delay, so a retry that survived the destroy would show up as a second
    // request.
    RunFor(5);
    EXPECT_EQ(Requests("ban-0"), 1);
    EXPECT_TRUE(sim->Banners().empty());
}

// Taking a banner off the screen needs no connection: a destroy while offline acts at once
// instead of waiting in the load queue with the banner still up.
TEST_F(BannerTest, ADestroyWhileOfflineTakesTheBannerAwayAtOnce) {
    BuildReady();
    manager->DisplayBannerAd(0, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(RunUntil([&] { return manager->IsBannerAvailable(0); }));
    manager->ToggleBannerAd(0, true);
    SetOnline(false);
    // The manager may notice the lost connection some frames later. Without this wait the destroy
    // could still run in the online state and prove nothing.
    ASSERT_TRUE(RunUntil([&] { return !manager->CanShowAd(); }));
    manager->DestroyBannerAd(0, true);
    EXPECT_EQ(banner->_bannerAdUnits[0]._bannerView, nullptr);
    EXPECT_TRUE(sim->Banners().empty());
    EXPECT_TRUE(manager->_adLoadRequests.empty());
}

// A banner refreshed while the game shows it stays shown; the "hide on load" rule hides only a
// banner nobody asked for.
TEST_F(BannerTest, ARefreshedBannerTheGameShowsStaysOnScreen) {
    BuildReady();
    manager->DisplayBannerAd(0, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(RunUntil([&] { return manager->IsBannerAvailable(0); }));
    manager->ToggleBannerAd(0, true);
    // Held by value, so both raised events and all checks concern this one view.
    const auto view = banner->_bannerAdUnits[0]._bannerView;
    ASSERT_TRUE(view->IsVisible());
    view->OnBannerAdLoaded.Raise();  // the view reports a fresh ad, as a refresh does
    // Checked at once, the view would look unchanged either way; two frames give the load handling
    // time to act.
    RunFrames(2);
    EXPECT_TRUE(view->IsVisible());
    // The same event now finds the banner switched off by the game and leaves it hidden, so the
    // last toggle decides, not the load.
    manager->ToggleBannerAd(0, false);
    view->OnBannerAdLoaded.Raise();
    RunFrames(2);
    EXPECT_FALSE(view->IsVisible());
}

}  // namespace
}  // namespace admobtest
