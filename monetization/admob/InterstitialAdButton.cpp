/*
 * Binds the shared button flow to AdManager's interstitial calls by passing member pointers to the
 * base class helpers.
 */
#include "monetization/admob/InterstitialAdButton.h"

namespace KalvorSdk::AdMob {

void InterstitialAdButton::LoadAd() { LoadThrough(&AdManager::LoadInterstitialAd); }

void InterstitialAdButton::DisplayAd() {
    DisplayThrough(&AdManager::InstantInterstitialAd, &AdManager::DisplayInterstitialAd);
}

}  // namespace KalvorSdk::AdMob
