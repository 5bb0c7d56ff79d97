// The facade's banners and MRECs against both real adapters: the "allads" switch, the fallback
// routing list, the MREC's AdMob banner slot, the event names and the positions.

#include "AdsManagerFixture.h"

namespace adstest {
namespace {

using BannersTest = AdsFixture;

TEST_F(BannersTest, WithAllAdsOffTheFourShowsLogAndShowNothingWhileHideBannerStillHidesBoth) {
    BuildReady({.allads = "false"});
    LoadBanners(ADMOB);
    applovin->LoadBannerAd(0, nullptr, nullptr);  // MAX itself counts no banner loaded with "allads" off
    Settle();
    LoadInterstitial(ADMOB);
    LoadRewarded(ADMOB);
    Mark();
    Calls calls;
    ads->ShowBanner(0);
    ads->ShowMRectBanner(-1);
    ads->ShowInterstitial(-1, true, calls.Note("open"), calls.Note("close"), calls.Note("fail"));
    ads->ShowRewarded(-1, true, calls.Note("success"), calls.Note("close"), calls.Note("fail"),
                      calls.Note("reward"));
    Settle();
    EXPECT_EQ(Events(), Strings{});
    EXPECT_FALSE(AdMobBanner(0) || AdMobBanner(2) || MaxBanner(0) || MaxMRec());
    EXPECT_EQ(OnScreen(), "");
    EXPECT_TRUE(calls.order.empty());

    ads->ToggleBanner(ADMOB, 0, true);
    ads->ToggleBanner(MAX, 0, true);
    ASSERT_TRUE(AdMobBanner(0) && MaxBanner(0));
    ads->HideBanner(0);
    Settle(0.1);
    EXPECT_FALSE(AdMobBanner(0));
    EXPECT_FALSE(MaxBanner(0));
    EXPECT_EQ(Events(), (Strings{"hide_banner_call", "online_hide_banner_call"}));
}

TEST_F(BannersTest, AnIndexRoutedToTheFallbackStaysThereUntilItIsHidden) {
    BuildReady();
    LoadBanners(MAX);
    ads->ShowBanner(1);
    Settle(0.1);
    EXPECT_TRUE(MaxBanner(1));
    EXPECT_EQ(ads->bannerList, std::vector<int>{1});
    EXPECT_EQ(Events(), (Strings{"banner_call", "online_banner_call"}));

    // AdMob, the main network, has banners now; index 1 still goes to MAX, index 0 to AdMob.
    LoadBanners(ADMOB);
    ads->ShowBanner(1);
    ads->ShowBanner(0);
    Settle(0.1);
    EXPECT_TRUE(MaxBanner(1));
    EXPECT_FALSE(AdMobBanner(1));
    EXPECT_TRUE(AdMobBanner(0));
    EXPECT_EQ(ads->bannerList, std::vector<int>{1}) << "listed once";

    ads->HideBanner(1);
    Settle(0.1);
    EXPECT_FALSE(MaxBanner(1));
    EXPECT_FALSE(AdMobBanner(1));
    EXPECT_TRUE(ads->bannerList.empty());
    ads->ShowBanner(1);
    Settle(0.1);
    EXPECT_TRUE(AdMobBanner(1)) << "the main network again";
    EXPECT_FALSE(MaxBanner(1));
}

TEST_F(BannersTest, WithNoBannerAnywhereABannerRequestOnlyLogs) {
    BuildReady();
    ads->ShowBanner(0);
    Settle(0.1);
    EXPECT_EQ(Events(), (Strings{"banner_call", "online_banner_call"}));
    EXPECT_TRUE(ads->bannerList.empty());
}

// Which network has the MREC loaded: AdMob (the main network, any banner counts) or MAX only.
class MRecTest : public AdsFixture, public ::testing::WithParamInterface<AD_TYPE> {};

TEST_P(MRecTest, TheMRecGoesToAdMobsBannerTwoOrToTheMaxMRecAndHidesWithTheBannerEvents) {
    const AD_TYPE loaded = GetParam();
    BuildReady();
    LoadBanners(loaded);
    Mark();
    ads->ShowMRectBanner(7);
    Settle(0.1);
    EXPECT_EQ(AdMobBanner(2), loaded == ADMOB);
    EXPECT_EQ(MaxMRec(), loaded == MAX);
    EXPECT_FALSE(AdMobBanner(0)) << "the MREC only";
    ads->HideMRectBanner(-1);
    Settle(0.1);
    EXPECT_FALSE(AdMobBanner(2) || MaxMRec());
    EXPECT_EQ(Events(), (Strings{"mrect_banner_call", "online_mrect_banner_call", "hide_banner_call",
                                 "online_hide_banner_call"}));
}

INSTANTIATE_TEST_SUITE_P(Networks, MRecTest, ::testing::Values(ADMOB, MAX),
                         [](const auto& info) { return info.param == ADMOB ? "AdMob" : "MaxOnly"; });

TEST_F(BannersTest, WithNeitherNetworkReadyBannerRequestsLogTheirOfflineNames) {
    // Too little memory for either network to start, while the remote data still arrives
    // (an offline device would not fetch it).
    Build({.device = {{"reachable", true}, {"internet", true}, {"memory_mb", 500}}});
    ASSERT_TRUE(engine.RunUntil([&] { return firebase->dataLoaded(); }, 5.0));
    Mark();
    ads->ShowBanner(0);
    ads->HideBanner(0);
    ads->ShowMRectBanner(-1);
    Settle(0.1);
    EXPECT_EQ(Events(),
              (Strings{"banner_call", "offline_banner_call", "hide_banner_call", "offline_hide_banner_call",
                       "mrect_banner_call", "offline_mrect_banner_call"}));
}

TEST_F(BannersTest, PositionsMoveTheBannerOnBothNetworks) {
    BuildReady();
    LoadBanners(ADMOB);
    LoadBanners(MAX);
    ads->ToggleBannerPosition(1, platform::gma::AdPosition::TopLeft, platform::max::BannerPosition::TopLeft);
    ads->ToggleMRectBannerPosition(2, platform::gma::AdPosition::Top,
                                   platform::max::AdViewPosition::TopCenter);
    Settle(0.1);
    EXPECT_EQ(AdMobPosition("ban-1"), platform::gma::AdPosition::TopLeft);
    EXPECT_EQ(AdMobPosition("mrec-2"), platform::gma::AdPosition::Top);
    EXPECT_EQ(AdMobPosition("ban-0"), platform::gma::AdPosition::Bottom);
    EXPECT_EQ(max->FindAdView(platform::max::Format::Banner, "b1")->position,
              static_cast<int>(platform::max::BannerPosition::TopLeft));
    EXPECT_EQ(max->FindAdView(platform::max::Format::Banner, "b0")->position,
              static_cast<int>(platform::max::BannerPosition::BottomCenter));
}

TEST_F(BannersTest, ANetworkValueOutsideTheTwoIsNoNetwork) {
    constexpr auto none = static_cast<AD_TYPE>(5);
    BuildReady({.configure = [](AdsManager& m) { m.Banner_Type = {none, none}; }});
    LoadBanners(ADMOB);
    EXPECT_FALSE(ads->CheckCanShowAd(none));
    EXPECT_FALSE(ads->IsBannerAvailable(none, -1));
    EXPECT_FALSE(ads->IsInterstitialAvailable(none));
    ads->ShowBanner(0);
    Settle(0.1);
    EXPECT_FALSE(AdMobBanner(0));
    EXPECT_EQ(Events(), (Strings{"banner_call", "offline_banner_call"}));
}

// A show asked for while the unit is still failing and retrying is remembered and honoured once
// the retry loads; a hide asked for before the load likewise.
TEST_F(BannersTest, ABannerAskedForWhileItsUnitStillRetriesShowsOnceItLoadsAndAHideIsKeptToo) {
    BuildReady();
    admob->DisplayBannerAd(1, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(RunUntil([&] { return admob->IsBannerAvailable(1); }));
    for (const bool show : {true, false}) {
        SCOPED_TRACE(show ? "shown before it loads" : "hidden before it loads");
        gma->ForceNextLoadFail();
        admob->DestroyBannerAd(0, true);
        admob->DisplayBannerAd(0, nullptr, nullptr, nullptr, nullptr);
        ASSERT_TRUE(RunUntil([&] { return log.Contains("Banner ad Failed to Load. "); }, 2.0));
        log.Clear();
        ASSERT_FALSE(admob->IsBannerAvailable(0)) << "unit 0 waits for its retry";
        ads->ShowBanner(0);
        if (!show) ads->HideBanner(0);
        ASSERT_TRUE(RunUntil([&] { return admob->IsBannerAvailable(0); }, 5.0)) << "the retry loads it";
        Settle(0.1);
        EXPECT_EQ(AdMobBanner(0), show);
        EXPECT_FALSE(MaxBanner(0));
    }
}

// A slot whose AdMob banner is not there shows MAX's, which loaded hidden; AdMob's banner
// loading later does not join it, so the slot never holds two.
TEST_F(BannersTest, WithoutAnAdMobBannerForTheSlotMaxsShowsAndNeverBesideAdMobs) {
    BuildReady();
    applovin->LoadBannerAd(0, nullptr, nullptr);
    ASSERT_TRUE(RunUntil([&] { return applovin->IsBannerAvailable(0); }));
    EXPECT_FALSE(MaxBanner(0)) << "a MAX banner loads hidden";
    ads->ShowBanner(0);
    Settle(0.1);
    EXPECT_TRUE(MaxBanner(0));
    admob->DisplayBannerAd(0, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(RunUntil([&] { return admob->IsBannerAvailable(0); }));
    Settle(0.1);
    EXPECT_TRUE(MaxBanner(0));
    EXPECT_FALSE(AdMobBanner(0));
    ads->HideBanner(0);
    ads->ShowBanner(0);
    Settle(0.1);
    EXPECT_TRUE(AdMobBanner(0)) << "back on the main network once released";
    EXPECT_FALSE(MaxBanner(0));
}

// AdMob's MREC is its banner 2: another AdMob banner being loaded does not make it available.
TEST_F(BannersTest, TheMrecGoesToMaxWhenAdMobsBannerTwoIsNotLoadedWhateverElseAdMobHas) {
    BuildReady();
    admob->DisplayBannerAd(0, nullptr, nullptr, nullptr, nullptr);
    applovin->LoadMRectBannerAd(0, nullptr, nullptr);
    ASSERT_TRUE(RunUntil([&] { return admob->IsBannerAvailable(0) && applovin->IsMRectBannerAvailable(0); }));
    ads->ShowMRectBanner(-1);
    Settle(0.1);
    EXPECT_TRUE(MaxMRec());
    EXPECT_FALSE(AdMobBanner(2));
}

}  // namespace
}  // namespace adstest
