/*
 * Wraps the manager's methods in command handlers that turn positional arguments into typed calls.
 * Operations that take callbacks go through a lambda that fills the callback slots, while methods
 * with only plain arguments are bound directly. The full-screen and load calls return nothing, so
 * their Ok means the call was made, not that an ad loaded or appeared. The handlers stay
 * registered after the function returns and the reward ones keep a pointer to the context, so the
 * context must outlive them.
 */
#include "monetization/admob/AdMobCommands.h"

#include "engine/core/CommandArgs.h"
#include "engine/core/Commands.h"
#include "engine/core/Context.h"
#include "engine/core/Trace.h"
#include "monetization/admob/AdManager.h"

#include <string>

namespace KalvorSdk::AdMob {

namespace {

using Result = engine::Commands::Result;
using engine::command_args::Args;
using engine::command_args::Bool;
using engine::command_args::Int;

// "AdManager.<operation>" commands; each runs only while a manager lives.
using Live = engine::command_args::LiveCommands<AdManager>;

// Full-screen commands share (adIndex, reload).
template <class Show>
void AddShow(const Live& on, const std::string& operation, Show show) {
    // The 2 matches the arguments read below: a[0] is the ad index and a[1] the reload flag.
    on.Add(operation, 2, [show](AdManager& m, const Args& a) {
        show(m, Int(a, 0), Bool(a, 1));
        return Result::Ok();
    });
}

// Serves every operation that needs just an ad index, which includes the app-open show, the
// instant requests and two banner calls as well as the plain loads.
template <class Load>
void AddLoad(const Live& on, const std::string& operation, Load load) {
    on.Add(operation, 1, [load](AdManager& m, const Args& a) {
        load(m, Int(a, 0));
        return Result::Ok();
    });
}

}  // namespace

void RegisterAdMobCommands(engine::Commands& commands, engine::Context& ctx) {
    const Live on(commands, AdManager::Main, "AdManager");
    engine::Context* context = &ctx;
    // Works in two steps: the outer call fixes the command name at registration, and the callback
    // it returns writes the record when the reward is granted. The trace is looked up at that
    // moment, so a context without one simply records nothing.
    auto reward = [context](const std::string& command) -> Callback {
        return [context, command] {
            if (context->trace)
                context->trace->Record("reward", {{"network", "admob"}, {"command", command}});
        };
    };

    // Shows.
    AddShow(on, "DisplayInterstitialAd", [](AdManager& m, int i, bool reload) {
        // The four empty slots are open, close, view success and view fail; an interstitial has no
        // reward to report.
        m.DisplayInterstitialAd(i, reload, nullptr, nullptr, nullptr, nullptr);
    });
    AddShow(on, "DisplayRewardedAd", [reward](AdManager& m, int i, bool reload) {
        // Only the reward slot is filled, so a grant leaves a record with network "admob" and this
        // command's name, which tells it apart from grants of the other rewarded commands.
        m.DisplayRewardedAd(i, reload, nullptr, nullptr, nullptr, nullptr,
                            reward("AdManager.DisplayRewardedAd"));
    });
    AddShow(on, "DisplayRewardedInterstitialAd", [reward](AdManager& m, int i, bool reload) {
        m.DisplayRewardedInterstitialAd(i, reload, nullptr, nullptr, nullptr, nullptr,
                                        reward("AdManager.DisplayRewardedInterstitialAd"));
    });
    // A show registered with AddLoad because it takes no reload flag.
    AddLoad(on, "ShowAppopenAd",
            [](AdManager& m, int i) { m.ShowAppopenAd(i, nullptr, nullptr, nullptr, nullptr, nullptr); });

    // Instant requests.
    AddLoad(on, "InstantInterstitialAd", [](AdManager& m, int i) {
        m.InstantInterstitialAd(i, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    });
    AddLoad(on, "InstantRewardedAd", [reward](AdManager& m, int i) {
        // Seven empty slots come before the reward: requested, load success, load fail, open,
        // close, view success and view fail. The reward must stay last, since all eight share one
        // type and the compiler would accept a wrong order.
        m.InstantRewardedAd(i, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                            reward("AdManager.InstantRewardedAd"));
    });
    AddLoad(on, "InstantRewardedInterstitialAd", [reward](AdManager& m, int i) {
        m.InstantRewardedInterstitialAd(i, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                        reward("AdManager.InstantRewardedInterstitialAd"));
    });

    // Loads (queued while AdMob can't serve).
    AddLoad(on, "LoadInterstitialAd",
            [](AdManager& m, int i) { m.LoadInterstitialAd(i, nullptr, nullptr, nullptr); });
    AddLoad(on, "LoadRewardedAd",
            [](AdManager& m, int i) { m.LoadRewardedAd(i, nullptr, nullptr, nullptr); });
    AddLoad(on, "LoadRewardedInterstitialAd",
            [](AdManager& m, int i) { m.LoadRewardedInterstitialAd(i, nullptr, nullptr, nullptr); });
    on.Add("LoadAppOpenAd", 2, [](AdManager& m, const Args& a) {
        m.LoadAppOpenAd(Int(a, 0), Bool(a, 1), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        return Result::Ok();
    });
    // Grouped with the loads because the banner stays hidden: a scenario follows it with
    // ToggleBannerAd for the same index and true to see it.
    AddLoad(on, "DisplayBannerAd",
            [](AdManager& m, int i) { m.DisplayBannerAd(i, nullptr, nullptr, nullptr, nullptr); });
    on.Bind("DestroyBannerAd", &AdManager::DestroyBannerAd);

    // Banners, direct.
    AddLoad(on, "CollapsibleBannerAd",
            [](AdManager& m, int i) { m.CollapsibleBannerAd(i, nullptr, nullptr, nullptr, nullptr); });
    on.Bind("ToggleBannerAd", &AdManager::ToggleBannerAd);
    on.Add("SetBannerAdPosition", 2, [](AdManager& m, const Args& a) {
        // The integer is checked before the manager is reached, so a number that names no position
        // ends in a failure quoting it and leaves the banner as it was.
        const auto position = engine::command_args::Enum(a, 1, platform::gma::AdPosition::Center);
        if (!position)
            return Result::Fail("AdManager.SetBannerAdPosition: no banner position " +
                                std::to_string(Int(a, 1)));
        m.SetBannerAdPosition(Int(a, 0), *position);
        return Result::Ok();
    });
    on.Bind("SetRestrictBackgroundAppOpen", &AdManager::SetRestrictBackgroundAppOpen);

    // Queries.
    on.Bind("CanShowAd", &AdManager::CanShowAd);
    on.Bind("CanShowAppOpenAd", &AdManager::CanShowAppOpenAd);
    on.Bind("LastRewardedAdIndex", &AdManager::LastRewardedAdIndex);
    on.Bind("RestrictBackgroundAppOpen", &AdManager::RestrictBackgroundAppOpen);
    on.Bind("IsBannerAvailable", &AdManager::IsBannerAvailable);
    on.Bind("IsInterstitialAvailable", &AdManager::IsInterstitialAvailable);
    on.Bind("IsRewardedAvailable", &AdManager::IsRewardedAvailable);
    on.Bind("IsRewardedInterstitialAvailable", &AdManager::IsRewardedInterstitialAvailable);
    on.Bind("IsAppOpenAvailable", &AdManager::IsAppOpenAvailable);
    // These are data members, hence Field instead of Bind. A scenario can poll them to learn when
    // a show has ended, as the shows above pass no close callback.
    on.Field("InterstitialAdActive", &AdManager::InterstitialAdActive);
    on.Field("RewardedAdActive", &AdManager::RewardedAdActive);
    on.Field("RewardedInterstitialAdActive", &AdManager::RewardedInterstitialAdActive);
    on.Field("AppOpenAdActive", &AdManager::AppOpenAdActive);
}

}  // namespace KalvorSdk::AdMob
