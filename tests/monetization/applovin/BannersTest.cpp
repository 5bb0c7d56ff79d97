// MAX banners and MRECs: the fixed-width unit, the "allads" gate on loaded notifications,
// toggling, moving, availability and the re-created banner after destroy.

#include "MaxFixture.h"

namespace maxtest {
namespace {

using BannersTest = MaxFixture;
using platform::max::AdViewPosition;
using platform::max::BannerPosition;

// Unit 0 is the fixed-width one: it is created with the adaptive parameter off and a width of 320.
// The other two are adaptive and carry a width of 0. Position and background colour are the same
// for all three.
TEST_F(BannersTest, FixedWidthUnitIsNotAdaptiveAndGets320) {
    BuildInitialized();
    for (int i = 0; i < 3; ++i) manager->LoadBannerAd(i, nullptr, nullptr);
    struct Case {
        const char* unit;
        const char* adaptive;
        float width;
    };
    for (const Case c : {Case{"b0", "false", 320.0f}, Case{"b1", "true", 0.0f}, Case{"b2", "true", 0.0f}}) {
        SCOPED_TRACE(c.unit);
        // The view is looked up without waiting for the load to finish: its parameters are set
        // when the load is requested.
        const auto* view = max->FindAdView(Format::Banner, c.unit);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->extras.at("adaptive_banner"), c.adaptive);
        EXPECT_FLOAT_EQ(view->widthDp, c.width);
        EXPECT_EQ(view->position, static_cast<int>(BannerPosition::BottomCenter));
        EXPECT_EQ(view->background, (platform::max::Color{0.1f, 0.2f, 0.3f, 1.0f}));
    }
    EXPECT_TRUE(log.Contains("Applovin - Loading Banner ad at index : 0 with ID : b0"));
}

// A MAX banner loads hidden, so it never shows beside AdMob's by itself; a show asked for
// before the load, or a refresh of a banner the game shows, is honoured, a hide likewise.
TEST_F(BannersTest, ALoadedBannerShowsOnlyWhenAskedForAndARefreshKeepsWhatWasAsked) {
    BuildInitialized();
    std::vector<std::string> calls;
    manager->LoadBannerAd(1, Note(calls, "loaded"), Note(calls, "failed"));
    // Requesting a load is not enough; the unit counts as available once the loaded notification
    // has arrived.
    EXPECT_FALSE(manager->IsBannerAvailable(-1));
    Settle();
    EXPECT_FALSE(max->FindAdView(Format::Banner, "b1")->visible);
    EXPECT_TRUE(manager->IsBannerAvailable(1));
    EXPECT_TRUE(manager->IsBannerAvailable(-1));
    EXPECT_FALSE(manager->IsBannerAvailable(0)) << "asks that unit only";
    EXPECT_TRUE(log.Contains("Applovin - Banner ad loaded at index : 1"));
    EXPECT_EQ(log.Count("AppLovin Loaded"), 1);

    manager->ToggleBannerAd(1, true);
    EXPECT_TRUE(max->FindAdView(Format::Banner, "b1")->visible);
    // A refresh delivers another loaded notification. It must keep the visibility last requested,
    // which is why it is tried once on a shown and once on a hidden banner.
    max->RefreshAdView(Format::Banner, "b1");
    Settle();
    EXPECT_TRUE(max->FindAdView(Format::Banner, "b1")->visible) << "a refresh of a shown banner";
    manager->ToggleBannerAd(1, false);
    max->RefreshAdView(Format::Banner, "b1");
    Settle();
    EXPECT_FALSE(max->FindAdView(Format::Banner, "b1")->visible) << "a refresh of a hidden banner";
    // One entry for the first load and one for each of the two refreshes: the success callback is
    // stored and runs again each time.
    EXPECT_EQ(calls, (std::vector<std::string>{"loaded", "loaded", "loaded"}));

    // Asked for before it loads: shown once it has.
    manager->ToggleBannerAd(0, true);
    // The toggle above came before this load, so the request to show must be remembered by the
    // unit until its banner has loaded.
    manager->LoadBannerAd(0, nullptr, nullptr);
    Settle();
    EXPECT_TRUE(max->FindAdView(Format::Banner, "b0")->visible);
}

// With "allads" set to "false" the loaded notifications of both view formats are ignored: no
// callback, no availability and no log line. The views still exist on the network's side, as the
// lookup of b0 shows.
TEST_F(BannersTest, AllAdsOffMeansNoMaxAdViewEverCountsAsLoaded) {
    Options o;
    o.allads = "false";
    BuildInitialized(o);
    std::vector<std::string> calls;
    manager->LoadBannerAd(0, Note(calls, "banner"), nullptr);
    manager->LoadMRectBannerAd(0, Note(calls, "mrec"), nullptr);
    Settle();
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(manager->IsBannerAvailable(-1));
    EXPECT_FALSE(manager->IsMRectBannerAvailable(-1));
    EXPECT_FALSE(max->FindAdView(Format::Banner, "b0")->visible);
    EXPECT_EQ(log.Count("AppLovin Loaded"), 0);
}

// Index -1 addresses all three units, 0 to 2 a single one, and an index beyond the list changes
// nothing but writes a line to the log. Toggling and moving follow the same rule.
TEST_F(BannersTest, ToggleAndMoveSelectOneUnitAllUnitsOrReportAnIndexOutOfRange) {
    BuildInitialized();
    for (int i = 0; i < 3; ++i) manager->LoadBannerAd(i, nullptr, nullptr);
    Settle();
    // Reads the three views anew on each call, so the same helper serves before and after each
    // toggle.
    auto visible = [&] {
        std::vector<bool> v;
        for (const char* id : {"b0", "b1", "b2"}) v.push_back(max->FindAdView(Format::Banner, id)->visible);
        return v;
    };
    manager->ToggleBannerAd(-1, false);
    EXPECT_EQ(visible(), (std::vector<bool>{false, false, false}));
    // Asking to show with a bad index would be noticed here, as all three banners are hidden at
    // this point.
    manager->ToggleBannerAd(7, true);
    EXPECT_EQ(visible(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(LinesStartingWith("Applovin - Banner ad at index not avialable: ").size(), 1u);
    manager->ToggleBannerAd(2, true);
    EXPECT_EQ(visible(), (std::vector<bool>{false, false, true}));

    manager->SetBannerAdPosition(-1, BannerPosition::TopCenter);
    for (const char* id : {"b0", "b1", "b2"})
        EXPECT_EQ(max->FindAdView(Format::Banner, id)->position, static_cast<int>(BannerPosition::TopCenter));
    manager->SetBannerAdPosition(3, BannerPosition::BottomLeft);
    // Toggle and move share this wording, so the count includes the earlier line from index 7: one
    // then, two now.
    EXPECT_EQ(LinesStartingWith("Applovin - Banner ad at index not avialable: ").size(), 2u);
    // Three moves come from the call with -1, one per unit; the call with index 3 adds none.
    EXPECT_EQ(Ads("move").size(), 3u);
}

// Destroying a banner also creates a new one in its place with plain settings: top left instead of
// bottom centre, and without the adaptive parameter or a fixed width. The unit itself loses its
// loaded mark and its stored callback straight away.
TEST_F(BannersTest, DestroyAllClearsEveryUnitAndRecreatesItsBannerAtTopLeft) {
    BuildInitialized();
    for (int i = 0; i < 3; ++i) manager->LoadBannerAd(i, nullptr, nullptr);
    Settle();
    ASSERT_TRUE(manager->IsBannerAvailable(-1));
    manager->DestroyBannerAd(-1);
    EXPECT_TRUE(log.Contains("Applovin - Destroying all Banner ads"));
    EXPECT_FALSE(manager->IsBannerAvailable(-1));
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const auto& unit = banner->_bannerAdUnits[i];
        EXPECT_FALSE(unit.isBannerLoaded);
        EXPECT_FALSE(unit._onBannerAdLoadSuccess);
        const auto* view = max->FindAdView(Format::Banner, unit.AdUnitID);
        EXPECT_TRUE(view->created);
        // One creation by the load and one by the destroy.
        EXPECT_EQ(view->creations, 2);
        EXPECT_EQ(view->position, static_cast<int>(BannerPosition::TopLeft));
        EXPECT_TRUE(view->extras.empty()) << "no adaptive parameter";
        EXPECT_FLOAT_EQ(view->widthDp, 0.0f);
        EXPECT_EQ(view->background, unit._backgroundColor);
    }
    // The new banner loads again, hidden until it is asked for.
    Settle();
    // No load was requested since the destroy, so this availability comes from the re-created
    // banner.
    EXPECT_TRUE(manager->IsBannerAvailable(0));
    EXPECT_FALSE(max->FindAdView(Format::Banner, "b0")->visible);

    manager->DestroyBannerAd(1);
    EXPECT_TRUE(log.Contains("Applovin - Destroying Banner ad at index : 1"));
    // Checked before any frame runs, while the new banner has not loaded yet; a moment later the
    // mark could be back. Unit 0 keeps its mark, so an index destroys that unit alone.
    EXPECT_FALSE(banner->_bannerAdUnits[1].isBannerLoaded);
    EXPECT_TRUE(banner->_bannerAdUnits[0].isBannerLoaded);
}

TEST_F(BannersTest, FailedBannerLoadUnmarksTheUnitAndRunsItsFailCallback) {
    BuildInitialized();
    // A successful load first, so that the failure below has a loaded mark to remove.
    manager->LoadBannerAd(0, nullptr, nullptr);
    Settle();
    std::vector<std::string> calls;
    // Affects the next load of this format, so it has to come directly before the load that is
    // meant to fail.
    max->ForceNextLoad(Format::Banner, false);
    manager->LoadBannerAd(0, Note(calls, "loaded"), Note(calls, "failed"));
    Settle();
    EXPECT_EQ(calls, std::vector<std::string>{"failed"});
    EXPECT_FALSE(manager->IsBannerAvailable(0));
    EXPECT_TRUE(log.Contains("Applovin - Banner ad failed to load at index : 0 with error code: NoFill"));
}

// MRECs follow the banners' pattern with some differences: the view starts centred and the
// "AppLovin Loaded" line is not written, while the line with the index still says "Banner".
TEST_F(BannersTest, LoadedMrecIsMarkedWithoutBeingShownAndAFailedOneUnmarked) {
    BuildInitialized();
    std::vector<std::string> calls;
    manager->LoadMRectBannerAd(0, Note(calls, "loaded"), Note(calls, "failed"));
    Settle();
    EXPECT_TRUE(manager->IsMRectBannerAvailable(0));
    // The pointer is kept on purpose: it shows the view's current state, so the toggle below can
    // be seen through it.
    const auto* view = max->FindAdView(Format::MRec, "m0");
    EXPECT_FALSE(view->visible);
    EXPECT_EQ(view->position, static_cast<int>(AdViewPosition::Centered));
    EXPECT_EQ(log.Count("AppLovin Loaded"), 0);
    EXPECT_TRUE(log.Contains("Applovin - Banner ad loaded at index : 0"));
    manager->ToggleMRectBannerAd(0, true);
    EXPECT_TRUE(view->visible);
    // Index 1 is outside the MREC list. The toggle names the MREC in its message while the move
    // uses the banner wording, hence the two different prefixes.
    manager->ToggleMRectBannerAd(1, true);
    EXPECT_EQ(LinesStartingWith("Applovin - MRect Banner ad at index not avialable: ").size(), 1u);
    manager->SetMRectBannerAdPosition(1, AdViewPosition::TopCenter);
    EXPECT_EQ(LinesStartingWith("Applovin - Banner ad at index not avialable: ").size(), 1u);

    max->ForceNextLoad(Format::MRec, false);
    manager->LoadMRectBannerAd(0, Note(calls, "loaded"), Note(calls, "failed"));
    Settle();
    EXPECT_EQ(calls, (std::vector<std::string>{"loaded", "failed"}));
    // The failure takes back the mark from the earlier successful load, so no MREC is left to
    // offer.
    EXPECT_FALSE(manager->IsMRectBannerAvailable(-1));
}

// Unlike a banner, an MREC is not created again after a destroy: the trace keeps the single
// creation from the load.
TEST_F(BannersTest, DestroyedMrecStaysDestroyed) {
    BuildInitialized();
    manager->LoadMRectBannerAd(0, nullptr, nullptr);
    Settle();
    manager->DestroyMRectBannerAd(-1);
    Settle();
    EXPECT_FALSE(max->FindAdView(Format::MRec, "m0")->created);
    EXPECT_FALSE(manager->IsMRectBannerAvailable(0));
    EXPECT_EQ(Ads("create"), std::vector<std::string>{"mrec m0"});
}

// Both view formats report revenue like the full-screen ads do: once to analytics and once to
// attribution for each paid view.
TEST_F(BannersTest, PaidAdViewsReportTheirRevenue) {
    BuildInitialized();
    manager->LoadBannerAd(2, nullptr, nullptr);
    manager->LoadMRectBannerAd(0, nullptr, nullptr);
    Settle();
    // The views load hidden, so without these toggles they would not be on screen and would not
    // pay.
    manager->ToggleBannerAd(2, true);
    manager->ToggleMRectBannerAd(0, true);
    Settle(1.5);  // an ad view pays once it has been on screen for a second
    EXPECT_TRUE(log.Contains("Applovin - Banner ad paid at index : 2"));
    EXPECT_TRUE(log.Contains("Applovin - Banner ad paid at index : 0"));
    std::vector<std::string> formats;
    for (const auto& e : platform->Firebase().Events())
        if (e.name == "ad_impression") formats.push_back(std::get<std::string>(e.parameters[3].value));
    EXPECT_EQ(formats, (std::vector<std::string>{"BANNER", "MREC"}));
    EXPECT_EQ(platform->AppsFlyer().Revenues().size(), 2u);
}

// Loading and displaying through the manager need the network and go into the queue while offline.
// Toggling and destroying act at once, so the queue must still hold two requests after them.
TEST_F(BannersTest, BannerOperationsQueueWhileOffline) {
    Options o;
    o.profile = {{"device", {{"reachable", false}}}};
    Build(o);
    manager->LoadBannerAd(0, nullptr, nullptr);
    manager->DisplayBannerAd(0);
    EXPECT_EQ(manager->_adLoadRequests.size(), 2u);
    // Direct operations never queue, and taking an ad view off the screen needs no connection.
    manager->ToggleBannerAd(0, true);
    manager->DestroyMRectBannerAd(0);
    manager->DestroyBannerAd(1);
    EXPECT_EQ(manager->_adLoadRequests.size(), 2u);
    EXPECT_TRUE(log.Contains("Applovin - Destroying Banner ad at index : 1"));
    Device().SetReachable(true);
    engine.RunFor(6.0);
    EXPECT_TRUE(manager->_adLoadRequests.empty());
    // The display was queued behind the load and is replayed after it, so its log line proves that
    // the second request ran as well.
    EXPECT_TRUE(log.Contains("Applovin - Showing Banner ad at index : 0 with ID : b0"));
}

}  // namespace
}  // namespace maxtest
