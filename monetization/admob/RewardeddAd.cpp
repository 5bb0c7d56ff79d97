/*
 * Supplies the table that adapts the shared full-screen ad code to rewarded ads. Its rotation
 * switches match the plain interstitial's, while its rewarded flag matches the rewarded
 * interstitial's.
 */
#include "monetization/admob/RewardeddAd.h"

namespace KalvorSdk::AdMob {

const FullScreenAdTraits& RewardeddAd::Traits() {
    // The static local is initialised once, even if first calls race, and lives until the program
    // ends, so the returned reference stays valid. The labels on the switches are only comments:
    // the position of a value decides which trait it sets.
    static const FullScreenAdTraits traits{
        platform::gma::AdFormat::Rewarded,
        TEST_AD_ID,
        &AdManager::RewardedAdEvents,
        &AdManager::RewardedAdActive,
        Monetization::FullScreenFormat::Rewarded,
        "Loading Rewarded Ad at Index : ",
        "Rewarded Ad already loaded at Index : ",
        "Loading Instant Rewarded Ad at Index : ",
        "Showing Instant Rewarded ad at index : ",
        "Showing Rewarded ad at index : ",
        "Error Loading Rewarded Ad : ",
        "Rewarded Ad Loaded : ",
        true,
        "Rewarded Ad Not Ready",
        "Showing Rewarded Ad",
        "Rewarded ad opened.",
        "Rewarded ad closed.",
        "Rewarded ad Failed to Show. ",
        "Rewarded ad recorded an impression.",
        /*cursorSkipsExcluded=*/true,
        /*lastIndexEvenIfExcluded=*/false,
        /*successStopsUnitRoutine=*/true,
        /*forceReload=*/false,
        /*rewarded=*/true,
        /*adTimerRestart=*/false,
        /*revenueType=*/"Rewarded",
    };
    return traits;
}

}  // namespace KalvorSdk::AdMob
