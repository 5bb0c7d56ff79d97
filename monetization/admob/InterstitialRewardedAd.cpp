/*
 * Supplies the table that adapts the shared full-screen ad code to rewarded interstitials. It
 * names the ad format, the test unit id, the AdManager members to use, the log texts and the
 * behaviour switches, so the shared code needs no branch per format.
 */
#include "monetization/admob/InterstitialRewardedAd.h"

namespace KalvorSdk::AdMob {

const FullScreenAdTraits& InterstitialRewardedAd::Traits() {
    // Built once on the first call and then shared by all components of this class. The entries
    // are positional: they must stay in the order FullScreenAdTraits expects, and two swapped log
    // texts would still compile. The null revenueType is what sets this table apart from its
    // siblings, which name one.
    static const FullScreenAdTraits traits{
        platform::gma::AdFormat::RewardedInterstitial,
        TEST_AD_ID,
        &AdManager::RewardedInterstitialAdEvents,
        &AdManager::RewardedInterstitialAdActive,
        Monetization::FullScreenFormat::RewardedInterstitial,
        "Loading Rewarded Interstitial Ad at Index : ",
        "Rewarded Interstitial Ad already loaded at Index : ",
        "Loading Instant Rewarded Interstitial Ad at Index : ",
        "Showing Instant Rewarded Interstitial ad at index : ",
        "Showing Rewarded Interstitial ad at index : ",
        "Error Loading Rewarded Interstitial Ad : ",
        "Rewarded Interstitial Ad Loaded : ",
        true,
        "Rewarded Interstitial Ad Not Ready",
        "Showing Rewarded Interstitial Ad",
        "Rewarded Interstitial ad opened.",
        "Rewarded Interstitial ad closed.",
        "Rewarded Interstitial ad Failed to Show. ",
        "Rewarded Interstitial ad recorded an impression.",
        /*cursorSkipsExcluded=*/false,
        /*lastIndexEvenIfExcluded=*/true,
        /*successStopsUnitRoutine=*/false,
        /*forceReload=*/false,
        /*rewarded=*/true,
        /*adTimerRestart=*/false,
        /*revenueType=*/nullptr,
    };
    return traits;
}

}  // namespace KalvorSdk::AdMob
