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

// Registers "AdManager.<operation>" with a handler that runs only while a manager lives.
template <class F>
void Add(engine::Commands& commands, const std::string& operation, int arity, F body) {
    engine::command_args::RegisterOnLive(commands, AdManager::Main, "AdManager", operation, arity,
                                         std::move(body));
}

// Full-screen commands share (adIndex, reload).
template <class Show>
void AddShow(engine::Commands& commands, const std::string& operation, Show show) {
    Add(commands, operation, 2, [show](AdManager& m, const Args& a) {
        show(m, Int(a, 0), Bool(a, 1));
        return Result::Ok();
    });
}

template <class Load>
void AddLoad(engine::Commands& commands, const std::string& operation, Load load) {
    Add(commands, operation, 1, [load](AdManager& m, const Args& a) {
        load(m, Int(a, 0));
        return Result::Ok();
    });
}

}  // namespace

void RegisterAdMobCommands(engine::Commands& commands, engine::Context& ctx) {
    engine::Context* context = &ctx;
    auto reward = [context](const std::string& command) -> Callback {
        return [context, command] {
            if (context->trace)
                context->trace->Record("reward", {{"network", "admob"}, {"command", command}});
        };
    };

    // Shows.
    AddShow(commands, "DisplayInterstitialAd", [](AdManager& m, int i, bool reload) {
        m.DisplayInterstitialAd(i, reload, nullptr, nullptr, nullptr, nullptr);
    });
    AddShow(commands, "DisplayRewardedAd", [reward](AdManager& m, int i, bool reload) {
        m.DisplayRewardedAd(i, reload, nullptr, nullptr, nullptr, nullptr,
                            reward("AdManager.DisplayRewardedAd"));
    });
    AddShow(commands, "DisplayRewardedInterstitialAd", [reward](AdManager& m, int i, bool reload) {
        m.DisplayRewardedInterstitialAd(i, reload, nullptr, nullptr, nullptr, nullptr,
                                        reward("AdManager.DisplayRewardedInterstitialAd"));
    });
    AddLoad(commands, "ShowAppopenAd",
            [](AdManager& m, int i) { m.ShowAppopenAd(i, nullptr, nullptr, nullptr, nullptr, nullptr); });

    // Instant requests.
    AddLoad(commands, "InstantInterstitialAd", [](AdManager& m, int i) {
        m.InstantInterstitialAd(i, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    });
    AddLoad(commands, "InstantRewardedAd", [reward](AdManager& m, int i) {
        m.InstantRewardedAd(i, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                            reward("AdManager.InstantRewardedAd"));
    });
    AddLoad(commands, "InstantRewardedInterstitialAd", [reward](AdManager& m, int i) {
        m.InstantRewardedInterstitialAd(i, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                        reward("AdManager.InstantRewardedInterstitialAd"));
    });

    // Loads (queued while AdMob can't serve).
    AddLoad(commands, "LoadInterstitialAd",
            [](AdManager& m, int i) { m.LoadInterstitialAd(i, nullptr, nullptr, nullptr); });
    AddLoad(commands, "LoadRewardedAd",
            [](AdManager& m, int i) { m.LoadRewardedAd(i, nullptr, nullptr, nullptr); });
    AddLoad(commands, "LoadRewardedInterstitialAd",
            [](AdManager& m, int i) { m.LoadRewardedInterstitialAd(i, nullptr, nullptr, nullptr); });
    Add(commands, "LoadAppOpenAd", 2, [](AdManager& m, const Args& a) {
        m.LoadAppOpenAd(Int(a, 0), Bool(a, 1), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        return Result::Ok();
    });
    AddLoad(commands, "DisplayBannerAd",
            [](AdManager& m, int i) { m.DisplayBannerAd(i, nullptr, nullptr, nullptr, nullptr); });
    Add(commands, "DestroyBannerAd", 2, [](AdManager& m, const Args& a) {
        m.DestroyBannerAd(Int(a, 0), Bool(a, 1));
        return Result::Ok();
    });

    // Banners, direct.
    AddLoad(commands, "CollapsibleBannerAd",
            [](AdManager& m, int i) { m.CollapsibleBannerAd(i, nullptr, nullptr, nullptr, nullptr); });
    Add(commands, "ToggleBannerAd", 2, [](AdManager& m, const Args& a) {
        m.ToggleBannerAd(Int(a, 0), Bool(a, 1));
        return Result::Ok();
    });
    Add(commands, "SetBannerAdPosition", 2, [](AdManager& m, const Args& a) {
        const auto position = engine::command_args::Enum(a, 1, platform::gma::AdPosition::Center);
        if (!position)
            return Result::Fail("AdManager.SetBannerAdPosition: no banner position " +
                                std::to_string(Int(a, 1)));
        m.SetBannerAdPosition(Int(a, 0), *position);
        return Result::Ok();
    });
    Add(commands, "SetRestrictBackgroundAppOpen", 1, [](AdManager& m, const Args& a) {
        m.SetRestrictBackgroundAppOpen(Bool(a, 0));
        return Result::Ok();
    });

    // Queries.
    Add(commands, "CanShowAd", 0, [](AdManager& m, const Args&) { return Result::Ok(m.CanShowAd()); });
    Add(commands, "CanShowAppOpenAd", 0,
        [](AdManager& m, const Args&) { return Result::Ok(m.CanShowAppOpenAd()); });
    Add(commands, "LastRewardedAdIndex", 0,
        [](AdManager& m, const Args&) { return Result::Ok(m.LastRewardedAdIndex()); });
    Add(commands, "RestrictBackgroundAppOpen", 0,
        [](AdManager& m, const Args&) { return Result::Ok(m.RestrictBackgroundAppOpen()); });
    Add(commands, "IsBannerAvailable", 1,
        [](AdManager& m, const Args& a) { return Result::Ok(m.IsBannerAvailable(Int(a, 0))); });
    Add(commands, "IsInterstitialAvailable", 1,
        [](AdManager& m, const Args& a) { return Result::Ok(m.IsInterstitialAvailable(Int(a, 0))); });
    Add(commands, "IsRewardedAvailable", 1,
        [](AdManager& m, const Args& a) { return Result::Ok(m.IsRewardedAvailable(Int(a, 0))); });
    Add(commands, "IsRewardedInterstitialAvailable", 1,
        [](AdManager& m, const Args& a) { return Result::Ok(m.IsRewardedInterstitialAvailable(Int(a, 0))); });
    Add(commands, "IsAppOpenAvailable", 1,
        [](AdManager& m, const Args& a) { return Result::Ok(m.IsAppOpenAvailable(Int(a, 0))); });
    Add(commands, "InterstitialAdActive", 0,
        [](AdManager& m, const Args&) { return Result::Ok(m.InterstitialAdActive); });
    Add(commands, "RewardedAdActive", 0,
        [](AdManager& m, const Args&) { return Result::Ok(m.RewardedAdActive); });
    Add(commands, "RewardedInterstitialAdActive", 0,
        [](AdManager& m, const Args&) { return Result::Ok(m.RewardedInterstitialAdActive); });
}

}  // namespace KalvorSdk::AdMob
