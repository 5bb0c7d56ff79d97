// Scene "Splash": the persistent monetization objects outlive it, both adapters have their
// units, and the start-up actions load them once the networks are up.

#include "content/GameSession.h"
#include "engine/core/Context.h"
#include "engine/core/Engine.h"
#include "engine/core/Scenes.h"
#include "engine/core/Trace.h"
#include "monetization/admob/AdManager.h"
#include "monetization/admob/AppOpenedAd.h"
#include "monetization/admob/BannerAd.h"
#include "monetization/admob/InterstitialRewardedAd.h"
#include "monetization/admob/InterstitiallAd.h"
#include "monetization/admob/RewardeddAd.h"
#include "monetization/applovin/ApplovinManager.h"
#include "monetization/core/AdsHandler.h"
#include "monetization/core/AdsManager.h"
#include "monetization/core/ConnectionDetector.h"
#include "monetization/core/FirebaseManager.h"

#include <gtest/gtest.h>

#include "platform/max/MaxSimulation.h"

#include <set>

namespace {

using namespace KalvorSdk;

TEST(SplashScene, ThePersistentObjectsReachTheMenuWithTheirUnitsLoaded) {
    cellbreak::GameSession session(nlohmann::json{{"remote", {{"fetch", "success"}}}});
    session.Start("Splash");
    ASSERT_TRUE(
        session.Engine().RunUntil([&] { return session.Ctx().scenes->ActiveSceneName() == "MainMenu"; }, 8));
    session.Engine().RunFor(3.0);

    ASSERT_TRUE(Firebase::FirebaseManager::Main);
    ASSERT_TRUE(Networking::ConnectionDetector::Main);
    ASSERT_TRUE(Monetization::AdsManager::Instance);
    ASSERT_TRUE(AppLovin::ApplovinManager::Main);
    AdMob::AdManager* admob = AdMob::AdManager::Main.Get();
    ASSERT_TRUE(admob);
    // The splash's driver went with its scene; the menu has its own.
    ASSERT_TRUE(AdsHandler::Instance);

    // Six format components with Google's sample ids.
    ASSERT_TRUE(admob->_adMobInit && admob->_bannerAd && admob->_interstitiallAd && admob->_rewardeddAd &&
                admob->_interstitialRewardedAd && admob->_appOpenedAd);
    EXPECT_EQ(admob->_interstitiallAd->_interstitialAdUnits.at(0).AdUnitID,
              AdMob::InterstitiallAd::TEST_AD_ID);
    EXPECT_EQ(admob->_rewardeddAd->_rewardedAdUnits.at(0).AdUnitID, AdMob::RewardeddAd::TEST_AD_ID);
    ASSERT_EQ(admob->_bannerAd->_bannerAdUnits.size(), 3u);
    EXPECT_EQ(admob->_bannerAd->_bannerAdUnits[2]._bannerType, AdMob::BannerAdUnit::BannerType::Rectangle);
    const auto* max = AppLovin::ApplovinManager::Main.Get();
    EXPECT_TRUE(max->_appLovinInit && max->_bannerAd && max->_mRectBannerAd && max->_interstitialAd &&
                max->_rewardedAd && max->_appOpenAd);

    // The start-up actions loaded every format on both networks, banners and MRECs included, so
    // the facade's banner fallback has something to show.
    std::set<std::string> loaded;
    for (const auto& r : session.Ctx().trace->Records("ad"))
        if (r["action"] == "load")
            loaded.insert(r["network"].get<std::string>() + " " + r["format"].get<std::string>());
    for (const char* format :
         {"admob interstitial", "admob rewarded", "admob rewarded_interstitial", "admob banner", "admob mrec",
          "admob app_open", "max interstitial", "max rewarded", "max app_open", "max banner", "max mrec"})
        EXPECT_TRUE(loaded.count(format)) << format;
    // They load hidden: with AdMob's banners there, no MAX banner or MREC is on screen.
    EXPECT_TRUE(max->IsBannerAvailable(0) && max->IsBannerAvailable(1) && max->IsMRectBannerAvailable(0));
    auto* sim = dynamic_cast<platform::max::MaxSimulation*>(session.Ctx().Get<platform::max::MaxClient>());
    ASSERT_TRUE(sim);
    for (const char* unit : {"cellbreak_max_banner_0", "cellbreak_max_banner_1"}) {
        const auto* view = sim->FindAdView(platform::max::Format::Banner, unit);
        ASSERT_TRUE(view) << unit;
        EXPECT_FALSE(view->visible) << unit;
    }
    const auto* mrec = sim->FindAdView(platform::max::Format::MRec, "cellbreak_max_mrec_0");
    ASSERT_TRUE(mrec);
    EXPECT_FALSE(mrec->visible);
}

}  // namespace
