#pragma once
// The one place that knows whether a full-screen ad of either network is on screen or opening.
// It reads the activity flags the two adapters keep (AdMob: interstitial, rewarded, rewarded
// interstitial, app-open; MAX: interstitial, rewarded, app-open), each true from the hand-over
// to the client until the close or show failure has been handled. Every show path asks it first,
// so no full-screen ad opens over another; a unit that starts a show while another is up all the
// same (a path that did not ask) makes it write an error line, so an overlap stands out in the
// trace. When the last full-screen ad ends it gives the facade back the banners it held.

#include "monetization/core/AdsManager.h"

#include <string>

namespace engine {
class Context;
}

namespace KalvorSdk::Monetization {

enum class FullScreenFormat : int { Interstitial = 0, Rewarded = 1, RewardedInterstitial = 2, AppOpen = 3 };

class FullScreenArbiter {
public:
    // A full-screen ad of either network is on screen or has been handed over to show.
    static bool Busy();
    // The ads now up, as "admob interstitial, max app_open"; empty when none is.
    static std::string Describe();
    // The question every show path asks: true when nothing is up. Otherwise writes that the
    // `network` `format` ad is not shown, and why.
    static bool CanShow(engine::Context& ctx, AD_TYPE network, FullScreenFormat format);
    // A unit has set its flag (hand-over or open): an error line when another ad is up too.
    static void Began(engine::Context& ctx, AD_TYPE network, FullScreenFormat format);
    // A unit has cleared its flag (close or show failure): once nothing is up, the facade
    // shows the banners it hid for a full-screen ad again.
    static void Ended(engine::Context& ctx, AD_TYPE network, FullScreenFormat format);

    // "admob interstitial", "max rewarded", ...
    static std::string Name(AD_TYPE network, FullScreenFormat format);
    // The flag of one network's format; null for a format the network does not have (MAX has
    // no rewarded interstitial) or when that adapter is not there.
    static bool* Flag(AD_TYPE network, FullScreenFormat format);
};

}  // namespace KalvorSdk::Monetization
