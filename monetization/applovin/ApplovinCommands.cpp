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

// Registers "ApplovinManager.<operation>" with a handler that runs only while a manager lives.
template <class F>
void Add(engine::Commands& commands, const std::string& operation, int arity, F body) {
    engine::command_args::RegisterOnLive(commands, ApplovinManager::Main, "ApplovinManager", operation, arity,
                                         std::move(body));
}

}  // namespace

void RegisterApplovinCommands(engine::Commands& commands, engine::Context& ctx) {
    engine::Context* context = &ctx;
    auto reward = [context](const std::string& command) -> Callback {
        return [context, command] {
            if (context->trace) context->trace->Record("reward", {{"network", "max"}, {"command", command}});
        };
    };

    // Queue-or-run operations.
    Add(commands, "LoadBannerAd", 1, [](ApplovinManager& m, const Args& a) {
        m.LoadBannerAd(Int(a, 0), nullptr, nullptr);
        return Result::Ok();
    });
    Add(commands, "LoadMRectBannerAd", 1, [](ApplovinManager& m, const Args& a) {
        m.LoadMRectBannerAd(Int(a, 0), nullptr, nullptr);
        return Result::Ok();
    });
    Add(commands, "DisplayBannerAd", 1, [](ApplovinManager& m, const Args& a) {
        m.DisplayBannerAd(Int(a, 0));
        return Result::Ok();
    });
    Add(commands, "DisplayMRectBannerAd", 1, [](ApplovinManager& m, const Args& a) {
        m.DisplayMRectBannerAd(Int(a, 0));
        return Result::Ok();
    });
    Add(commands, "DestroyBannerAd", 1, [](ApplovinManager& m, const Args& a) {
        m.DestroyBannerAd(Int(a, 0));
        return Result::Ok();
    });
    Add(commands, "DestroyMRectBannerAd", 1, [](ApplovinManager& m, const Args& a) {
        m.DestroyMRectBannerAd(Int(a, 0));
        return Result::Ok();
    });
    Add(commands, "LoadInterstitialAd", 1, [](ApplovinManager& m, const Args& a) {
        m.LoadInterstitialAd(Int(a, 0), nullptr, nullptr);
        return Result::Ok();
    });
    Add(commands, "LoadRewardedAd", 1, [](ApplovinManager& m, const Args& a) {
        m.LoadRewardedAd(Int(a, 0), nullptr, nullptr);
        return Result::Ok();
    });
    // (adIndex, reloadAppOpenAdOnLoadFail, reloadAppOpenAdOnComplete)
    Add(commands, "LoadAppOpenAd", 3, [](ApplovinManager& m, const Args& a) {
        m.LoadAppOpenAd(Int(a, 0), Bool(a, 1), Bool(a, 2), nullptr, nullptr, nullptr, nullptr, nullptr,
                        nullptr);
        return Result::Ok();
    });

    // Direct operations.
    Add(commands, "ToggleBannerAd", 2, [](ApplovinManager& m, const Args& a) {
        m.ToggleBannerAd(Int(a, 0), Bool(a, 1));
        return Result::Ok();
    });
    Add(commands, "ToggleMRectBannerAd", 2, [](ApplovinManager& m, const Args& a) {
        m.ToggleMRectBannerAd(Int(a, 0), Bool(a, 1));
        return Result::Ok();
    });
    Add(commands, "SetBannerAdPosition", 2, [](ApplovinManager& m, const Args& a) {
        const auto position = engine::command_args::Enum(a, 1, platform::max::BannerPosition::BottomRight);
        if (!position)
            return Result::Fail("ApplovinManager.SetBannerAdPosition: no banner position " +
                                std::to_string(Int(a, 1)));
        m.SetBannerAdPosition(Int(a, 0), *position);
        return Result::Ok();
    });
    Add(commands, "SetMRectBannerAdPosition", 2, [](ApplovinManager& m, const Args& a) {
        const auto position = engine::command_args::Enum(a, 1, platform::max::AdViewPosition::BottomRight);
        if (!position)
            return Result::Fail("ApplovinManager.SetMRectBannerAdPosition: no ad-view position " +
                                std::to_string(Int(a, 1)));
        m.SetMRectBannerAdPosition(Int(a, 0), *position);
        return Result::Ok();
    });
    // (adIndex, reload)
    Add(commands, "DisplayInterstitialAd", 2, [reward](ApplovinManager& m, const Args& a) {
        m.DisplayInterstitialAd(Int(a, 0), Bool(a, 1), nullptr, nullptr, nullptr,
                                reward("ApplovinManager.DisplayInterstitialAd"));
        return Result::Ok();
    });
    // (adIndex, fallbackAdIndex, reload)
    Add(commands, "DisplayRewardedAd", 3, [reward](ApplovinManager& m, const Args& a) {
        m.DisplayRewardedAd(Int(a, 0), Int(a, 1), Bool(a, 2), nullptr, nullptr, nullptr,
                            reward("ApplovinManager.DisplayRewardedAd"));
        return Result::Ok();
    });
    Add(commands, "ShowAppOpen", 1, [](ApplovinManager& m, const Args& a) {
        m.ShowAppOpen(Int(a, 0), nullptr);
        return Result::Ok();
    });
    Add(commands, "showMediationDebuger", 0, [](ApplovinManager& m, const Args&) {
        m.showMediationDebuger();
        return Result::Ok();
    });
    Add(commands, "SetRestrictBackgroundAppOpen", 1, [](ApplovinManager& m, const Args& a) {
        m.SetRestrictBackgroundAppOpen(Bool(a, 0));
        return Result::Ok();
    });

    // Queries.
    Add(commands, "IsBannerAvailable", 1,
        [](ApplovinManager& m, const Args& a) { return Result::Ok(m.IsBannerAvailable(Int(a, 0))); });
    Add(commands, "IsMRectBannerAvailable", 1,
        [](ApplovinManager& m, const Args& a) { return Result::Ok(m.IsMRectBannerAvailable(Int(a, 0))); });
    Add(commands, "IsInterstitialAvailable", 1,
        [](ApplovinManager& m, const Args& a) { return Result::Ok(m.IsInterstitialAvailable(Int(a, 0))); });
    Add(commands, "IsRewardedAvailable", 1,
        [](ApplovinManager& m, const Args& a) { return Result::Ok(m.IsRewardedAvailable(Int(a, 0))); });
    Add(commands, "IsAppOpenAvailable", 1,
        [](ApplovinManager& m, const Args& a) { return Result::Ok(m.IsAppOpenAvailable(Int(a, 0))); });
    Add(commands, "CanShowAd", 0, [](ApplovinManager& m, const Args&) { return Result::Ok(m.CanShowAd()); });
    Add(commands, "CanLoadAd", 0, [](ApplovinManager& m, const Args&) { return Result::Ok(m.CanLoadAd()); });
    Add(commands, "CanShowAppOpenAd", 0,
        [](ApplovinManager& m, const Args&) { return Result::Ok(m.CanShowAppOpenAd()); });
    Add(commands, "RestrictBackgroundAppOpen", 0,
        [](ApplovinManager& m, const Args&) { return Result::Ok(m.RestrictBackgroundAppOpen()); });
}

}  // namespace KalvorSdk::AppLovin
