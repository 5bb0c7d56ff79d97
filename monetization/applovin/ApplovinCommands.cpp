/*
 * Exposes the ApplovinManager operations as text commands, so that they can be run by name with
 * plain arguments. Each handler turns its arguments into typed values and calls the manager, with
 * null for the callbacks that a command can't supply. Operations that need no such help are bound
 * directly to the member function. Rewards are the exception: they get a callback that writes a
 * trace entry, so a script can see that one was granted.
 */
#include "monetization/applovin/ApplovinCommands.h"

#include "engine/core/CommandArgs.h"
#include "engine/core/Commands.h"
#include "engine/core/Context.h"
#include "engine/core/Trace.h"
#include "monetization/applovin/ApplovinManager.h"

#include <string>

namespace KalvorSdk::AppLovin {

namespace {

using Result = engine::Commands::Result;
using engine::command_args::Args;
using engine::command_args::Bool;
using engine::command_args::Int;

// "ApplovinManager.<operation>" commands; each runs only while a manager lives.
using Live = engine::command_args::LiveCommands<ApplovinManager>;

}  // namespace

// Adds the commands to the given registry. The context is kept by pointer in the reward callbacks,
// so it must outlive them.
void RegisterApplovinCommands(engine::Commands& commands, engine::Context& ctx) {
    const Live on(commands, ApplovinManager::Main, "ApplovinManager");
    engine::Context* context = &ctx;
    // Builds the reward callback for one command. The name is captured by value because the
    // callback runs long after this function has returned; the trace is looked up at that moment,
    // and nothing is recorded if there is none.
    auto reward = [context](const std::string& command) -> Callback {
        return [context, command] {
            if (context->trace) context->trace->Record("reward", {{"network", "max"}, {"command", command}});
        };
    };

    // Queue-or-run operations.
    on.Add("LoadBannerAd", 1, [](ApplovinManager& m, const Args& a) {
        // Ok means that the manager has taken the request, not that an ad has loaded: the manager
        // may queue it until it is initialised and online.
        m.LoadBannerAd(Int(a, 0), nullptr, nullptr);
        return Result::Ok();
    });
    on.Add("LoadMRectBannerAd", 1, [](ApplovinManager& m, const Args& a) {
        m.LoadMRectBannerAd(Int(a, 0), nullptr, nullptr);
        return Result::Ok();
    });
    // These take just the index, so the member function is bound as it is, without a wrapper.
    on.Bind("DisplayBannerAd", &ApplovinManager::DisplayBannerAd);
    on.Bind("DisplayMRectBannerAd", &ApplovinManager::DisplayMRectBannerAd);
    on.Bind("DestroyBannerAd", &ApplovinManager::DestroyBannerAd);
    on.Bind("DestroyMRectBannerAd", &ApplovinManager::DestroyMRectBannerAd);
    on.Add("LoadInterstitialAd", 1, [](ApplovinManager& m, const Args& a) {
        // Index -1 selects the automatic load here, as it does for rewarded and app-open ads.
        m.LoadInterstitialAd(Int(a, 0), nullptr, nullptr);
        return Result::Ok();
    });
    on.Add("LoadRewardedAd", 1, [](ApplovinManager& m, const Args& a) {
        m.LoadRewardedAd(Int(a, 0), nullptr, nullptr);
        return Result::Ok();
    });
    // (adIndex, reloadAppOpenAdOnLoadFail, reloadAppOpenAdOnComplete)
    on.Add("LoadAppOpenAd", 3, [](ApplovinManager& m, const Args& a) {
        // The count 3 covers arguments 0 to 2; the six nulls fill the manager's callback
        // parameters.
        m.LoadAppOpenAd(Int(a, 0), Bool(a, 1), Bool(a, 2), nullptr, nullptr, nullptr, nullptr, nullptr,
                        nullptr);
        return Result::Ok();
    });

    // Direct operations.
    on.Bind("ToggleBannerAd", &ApplovinManager::ToggleBannerAd);
    on.Bind("ToggleMRectBannerAd", &ApplovinManager::ToggleMRectBannerAd);
    on.Add("SetBannerAdPosition", 2, [](ApplovinManager& m, const Args& a) {
        const auto position = engine::command_args::Enum(a, 1, platform::max::BannerPosition::BottomRight);
        // The number is checked before the cast value is used, so an unknown position ends in a
        // failure message that quotes it and the manager isn't called.
        if (!position)
            return Result::Fail("ApplovinManager.SetBannerAdPosition: no banner position " +
                                std::to_string(Int(a, 1)));
        m.SetBannerAdPosition(Int(a, 0), *position);
        return Result::Ok();
    });
    on.Add("SetMRectBannerAdPosition", 2, [](ApplovinManager& m, const Args& a) {
        const auto position = engine::command_args::Enum(a, 1, platform::max::AdViewPosition::BottomRight);
        // Ad views have their own position type, so the same number is checked against a different
        // enum than for banners.
        if (!position)
            return Result::Fail("ApplovinManager.SetMRectBannerAdPosition: no ad-view position " +
                                std::to_string(Int(a, 1)));
        m.SetMRectBannerAdPosition(Int(a, 0), *position);
        return Result::Ok();
    });
    // (adIndex, reload)
    on.Add("DisplayInterstitialAd", 2, [reward](ApplovinManager& m, const Args& a) {
        // The manager chains the reward callback to the ad's close, so the trace entry belongs to
        // the end of the ad, not to this call.
        m.DisplayInterstitialAd(Int(a, 0), Bool(a, 1), nullptr, nullptr, nullptr,
                                reward("ApplovinManager.DisplayInterstitialAd"));
        return Result::Ok();
    });
    // (adIndex, fallbackAdIndex, reload)
    on.Add("DisplayRewardedAd", 3, [reward](ApplovinManager& m, const Args& a) {
        // Here the reward callback goes to the rewarded unit separately from the close callback,
        // which stays null.
        m.DisplayRewardedAd(Int(a, 0), Int(a, 1), Bool(a, 2), nullptr, nullptr, nullptr,
                            reward("ApplovinManager.DisplayRewardedAd"));
        return Result::Ok();
    });
    on.Add("ShowAppOpen", 1, [](ApplovinManager& m, const Args& a) {
        // With a null callback the command gives no sign of a missing ad; ask IsAppOpenAvailable
        // first when that matters.
        m.ShowAppOpen(Int(a, 0), nullptr);
        return Result::Ok();
    });
    on.Bind("showMediationDebuger", &ApplovinManager::showMediationDebuger);
    on.Bind("SetRestrictBackgroundAppOpen", &ApplovinManager::SetRestrictBackgroundAppOpen);

    // Queries.
    on.Bind("IsBannerAvailable", &ApplovinManager::IsBannerAvailable);
    // The availability queries answer false when the manager has no component of that kind.
    on.Bind("IsMRectBannerAvailable", &ApplovinManager::IsMRectBannerAvailable);
    on.Bind("IsInterstitialAvailable", &ApplovinManager::IsInterstitialAvailable);
    on.Bind("IsRewardedAvailable", &ApplovinManager::IsRewardedAvailable);
    on.Bind("IsAppOpenAvailable", &ApplovinManager::IsAppOpenAvailable);
    on.Bind("CanShowAd", &ApplovinManager::CanShowAd);
    on.Bind("CanLoadAd", &ApplovinManager::CanLoadAd);
    on.Bind("CanShowAppOpenAd", &ApplovinManager::CanShowAppOpenAd);
    // Reads back the flag that SetRestrictBackgroundAppOpen writes; it is false while there is no
    // app-open component.
    on.Bind("RestrictBackgroundAppOpen", &ApplovinManager::RestrictBackgroundAppOpen);
}

}  // namespace KalvorSdk::AppLovin
