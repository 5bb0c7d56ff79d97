/*
 * Supplies the table that adapts the shared full-screen ad code to plain interstitials. Of the
 * three full-screen tables here, it is the one that turns on forceReload and adTimerRestart and
 * leaves rewarded off, which matches the null reward callback its class passes on.
 */
#include "monetization/admob/InterstitiallAd.h"

namespace KalvorSdk::AdMob {

const FullScreenAdTraits& InterstitiallAd::Traits() {
    // The AdManager entries are addresses of members, not copies of their values, so this constant
    // table never goes stale. The unlabelled false follows a loaded text that is a full sentence;
    // the sibling tables pair true with a text ending in a colon.
    static const FullScreenAdTraits traits{
        platform::gma::AdFormat::Interstitial,
        TEST_AD_ID,
        &AdManager::InterstitialAdEvents,
        &AdManager::InterstitialAdActive,
        Monetization::FullScreenFormat::Interstitial,
        "Loading Interstitial Ad at Index : ",
        "Interstitial Ad already loaded at Index : ",
        "Loading Instant Interstitial Ad at Index : ",
        "Showing Instant Interstitial ad at index : ",
        "Showing Interstitial ad at index : ",
        "Error Loading Interstitial Ad : ",
        "Interstitial ad Loaded.",
        false,
        "Interstitial Ad Not Ready",
        "Showing Interstitial Ad",
        "Interstitial ad opened.",
        "Interstitial ad closed.",
        "Interstitial ad Failed to Show. ",
        "Interstitial ad recorded an impression.",
        /*cursorSkipsExcluded=*/true,
        /*lastIndexEvenIfExcluded=*/false,
        /*successStopsUnitRoutine=*/true,
        /*forceReload=*/true,
        /*rewarded=*/false,
        /*adTimerRestart=*/true,
        /*revenueType=*/"Interstitial",
    };
    return traits;
}

}  // namespace KalvorSdk::AdMob
