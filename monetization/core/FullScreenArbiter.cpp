/*
 * Answers whether a full-screen ad is up by reading the adapters' live flags afresh on each call,
 * so it holds no state of its own that could drift from them. One scan over both networks and four
 * formats builds a text of the set flags, and an empty text means nothing is up. The query, the
 * show check and the overlap check rest on that scan. A unit sets its flag before reporting a
 * start and clears it before reporting an end, since both reports judge by the flags as they
 * stand.
 */
#include "monetization/core/FullScreenArbiter.h"

#include "engine/core/Context.h"
#include "engine/core/Log.h"
#include "monetization/core/AdsManagerNetworks.h"

namespace KalvorSdk::Monetization {

namespace {

constexpr FullScreenFormat kFormats[] = {FullScreenFormat::Interstitial, FullScreenFormat::Rewarded,
                                         FullScreenFormat::RewardedInterstitial, FullScreenFormat::AppOpen};
constexpr AD_TYPE kNetworks[] = {AD_TYPE::ADMOB, AD_TYPE::APPLOVIN};

// Every set flag, as names joined by ", "; with `skip`, every one but that (network, format).
struct Skip {
    AD_TYPE network;
    FullScreenFormat format;
};
// Names come out in table order, AdMob before MAX, not in the order the ads opened. With AdMob
// interstitial and MAX app-open set, the result is "admob interstitial, max app_open"; skipping
// the first leaves "max app_open", with no stray comma.
std::string Up(const Skip* skip) {
    std::string out;
    for (AD_TYPE n : kNetworks)
        for (FullScreenFormat f : kFormats) {
            if (skip && n == skip->network && f == skip->format) continue;
            const bool* flag = FullScreenArbiter::Flag(n, f);
            // A null flag counts as not up, so an absent adapter never blocks the other network.
            if (!flag || !*flag) continue;
            if (!out.empty()) out += ", ";
            out += FullScreenArbiter::Name(n, f);
        }
    return out;
}

}  // namespace

// The pointer leads into the adapter itself, so it must not be kept beyond the adapter's life.
bool* FullScreenArbiter::Flag(AD_TYPE network, FullScreenFormat format) {
    switch (network) {
        case AD_TYPE::ADMOB: {
            auto* admob = Networks::AdMobAdapter();
            if (!admob) return nullptr;
            switch (format) {
                case FullScreenFormat::Interstitial:
                    return &admob->InterstitialAdActive;
                case FullScreenFormat::Rewarded:
                    return &admob->RewardedAdActive;
                case FullScreenFormat::RewardedInterstitial:
                    return &admob->RewardedInterstitialAdActive;
                case FullScreenFormat::AppOpen:
                    return &admob->AppOpenAdActive;
            }
            return nullptr;
        }
        case AD_TYPE::APPLOVIN: {
            auto* max = Networks::MaxAdapter();
            if (!max) return nullptr;
            switch (format) {
                case FullScreenFormat::Interstitial:
                    return &max->InterstitialAdActive;
                case FullScreenFormat::Rewarded:
                    return &max->RewardedAdActive;
                case FullScreenFormat::AppOpen:
                    return &max->AppOpenAdActive;
                case FullScreenFormat::RewardedInterstitial:
                    return nullptr;
            }
            return nullptr;
        }
    }
    return nullptr;
}

std::string FullScreenArbiter::Name(AD_TYPE network, FullScreenFormat format) {
    std::string name = network == AD_TYPE::ADMOB ? "admob " : "max ";
    switch (format) {
        case FullScreenFormat::Interstitial:
            return name + "interstitial";
        case FullScreenFormat::Rewarded:
            return name + "rewarded";
        case FullScreenFormat::RewardedInterstitial:
            return name + "rewarded_interstitial";
        case FullScreenFormat::AppOpen:
            return name + "app_open";
    }
    return name;
}

std::string FullScreenArbiter::Describe() { return Up(nullptr); }

bool FullScreenArbiter::Busy() { return !Describe().empty(); }

bool FullScreenArbiter::CanShow(engine::Context& ctx, AD_TYPE network, FullScreenFormat format) {
    const std::string up = Describe();
    if (up.empty()) return true;
    // Without a log the refusal is silent, but the answer is still false.
    if (ctx.log) ctx.log->Warning(Name(network, format) + " not shown: " + up + " is on screen");
    return false;
}

void FullScreenArbiter::Began(engine::Context& ctx, AD_TYPE network, FullScreenFormat format) {
    // The caller's own flag is already set here; without the skip, every start would report an
    // overlap with itself.
    const Skip self{network, format};
    const std::string others = Up(&self);
    if (!others.empty() && ctx.log)
        ctx.log->Error("Two full-screen ads open together: " + Name(network, format) + " and " + others);
}

void FullScreenArbiter::Ended(engine::Context& /*ctx*/, AD_TYPE /*network*/, FullScreenFormat /*format*/) {
    // While another ad is still up the banners stay hidden, and the last one to end brings them
    // back.
    if (Busy()) return;
    if (auto* facade = AdsManager::Instance.Get()) facade->RestoreBannersAfterFullScreen();
}

}  // namespace KalvorSdk::Monetization
