#pragma once
// What the facade's files share about the two network adapters: the live adapters (null while
// none lives, which every caller treats as "not ready, nothing loaded"), and the analytics call
// the callback wrappers make after the facade may be gone.

#include "monetization/admob/AdManager.h"
#include "monetization/applovin/ApplovinManager.h"
#include "monetization/core/FirebaseManager.h"

#include <string>

namespace KalvorSdk::Monetization::Networks {

// AdMob's MREC is its banner unit 2.
inline constexpr int kAdMobMRectIndex = 2;

inline AdMob::AdManager* AdMobAdapter() { return AdMob::AdManager::Main.Get(); }
inline AppLovin::ApplovinManager* MaxAdapter() { return AppLovin::ApplovinManager::Main.Get(); }

inline void LogAnalytics(const std::string& eventName) {
    if (auto* firebase = Firebase::FirebaseManager::Main.Get()) firebase->LogEvent(eventName);
}

}  // namespace KalvorSdk::Monetization::Networks
