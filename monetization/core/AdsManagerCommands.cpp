/*
 * Turns named commands with JSON arguments into calls on the live ad facade, the scene ad driver
 * and the connectivity watch. Registration only builds closures and touches no instance, so it can
 * run before those objects exist. When a command runs, its handler looks up the instance, converts
 * the arguments by position, makes the call and wraps the outcome in a Result. A missing instance
 * or a position code outside its enumeration comes back as a failure with a reason. Operations
 * without an answer report success as soon as the call returns, so whether an ad really appeared
 * has to be read from the queries or the trace.
 */
#include "monetization/core/AdsManagerCommands.h"

#include "engine/core/CommandArgs.h"
#include "engine/core/Commands.h"
#include "engine/core/Context.h"
#include "engine/core/Trace.h"
#include "monetization/core/AdsHandler.h"
#include "monetization/core/AdsManager.h"
#include "monetization/core/ConnectionDetector.h"

#include <string>

namespace KalvorSdk::Monetization {

namespace {

using Result = engine::Commands::Result;
using Args = nlohmann::json;

// Integers out of int range are refused, not wrapped.
int Int(const Args& args, std::size_t i) { return engine::command_args::Int(args, i); }
// Strict conversion: at() throws when the argument is missing and get<bool>() throws on anything
// but a JSON boolean, so 1 or "true" is not accepted for true. The handlers here do not catch
// these exceptions.
bool Bool(const Args& args, std::size_t i) { return args.at(i).get<bool>(); }
std::string Text(const Args& args, std::size_t i) { return args.at(i).get<std::string>(); }
// Any integer: values other than 0 and 1 stand for no network.
AD_TYPE Network(const Args& args, std::size_t i) { return static_cast<AD_TYPE>(Int(args, i)); }

// Registers "AdsManager.<operation>" with a handler that runs only while a facade lives.
template <class F>
void Add(engine::Commands& commands, const std::string& operation, int arity, F body) {
    // The closure is kept after this function returns, so it copies the operation name and the
    // body instead of referring to the parameters.
    commands.Register("AdsManager." + operation, arity, [operation, body](const Args& args) -> Result {
        // Looked up on each run rather than at registration, so the command follows the facade
        // when a scene change replaces it and never holds a stale pointer.
        AdsManager* facade = AdsManager::Instance.Get();
        if (!facade) return Result::Fail("AdsManager." + operation + ": no live AdsManager");
        return body(*facade, args);
    });
}

// Registers "AdsHandler.<operation>" the same way.
template <class F>
void AddHandler(engine::Commands& commands, const std::string& operation, int arity, F body) {
    // Checks for a live AdsHandler only. The driver and the facade are separate instances, so a
    // driver command can get past this test while no AdsManager lives.
    commands.Register("AdsHandler." + operation, arity, [operation, body](const Args& args) -> Result {
        AdsHandler* handler = AdsHandler::Instance.Get();
        if (!handler) return Result::Fail("AdsHandler." + operation + ": no live AdsHandler");
        return body(*handler, args);
    });
}

// A query of one network: (adType) -> bool.
template <class Q>
void AddQuery(engine::Commands& commands, const std::string& operation, Q query) {
    // An unknown network is an answer, not an error: CheckCanShowAd with the argument 5 yields a
    // successful result holding false. A failed result means that no facade was there to ask.
    Add(commands, operation, 1,
        [query](AdsManager& m, const Args& a) { return Result::Ok(query(m, Network(a, 0))); });
}

// A query of one network's unit: (adType, adIndex) -> bool.
template <class Q>
void AddIndexQuery(engine::Commands& commands, const std::string& operation, Q query) {
    Add(commands, operation, 2,
        [query](AdsManager& m, const Args& a) { return Result::Ok(query(m, Network(a, 0), Int(a, 1))); });
}

// A driver operation of one banner slot: (adIndex).
template <class F>
void AddSlot(engine::Commands& commands, const std::string& operation, F slot) {
    // The integer is handed to the driver without a check of its value beyond the int range.
    // Whatever the driver call returns is dropped.
    AddHandler(commands, operation, 1, [slot](AdsHandler& h, const Args& a) {
        slot(h, Int(a, 0));
        return Result::Ok();
    });
}

// A driver operation without arguments.
template <class F>
void AddButton(engine::Commands& commands, const std::string& operation, F button) {
    AddHandler(commands, operation, 0, [button](AdsHandler& h, const Args&) {
        button(h);
        return Result::Ok();
    });
}

// Accepts 0 up to and including Center, so Center must stay the highest enumerator: one added
// after it would be refused until this bound is moved. The check comes before the cast because
// static_cast would accept any integer.
bool AdMobPosition(int code) {
    return code >= 0 && code <= static_cast<int>(platform::gma::AdPosition::Center);
}
// Bounded by BannerPosition but used for the MREC's AdViewPosition as well, so both enumerations
// have to cover the same range of codes.
bool MaxPosition(int code) {
    return code >= 0 && code <= static_cast<int>(platform::max::BannerPosition::BottomRight);
}

void RegisterFacade(engine::Commands& commands, engine::Context* context) {
    // Builds the reward callback for one command. It keeps the bare context pointer and tests the
    // trace when the reward is earned, not now, so a trace attached after registration still gets
    // the record. An earned reward from ShowRewarded writes "reward" with command set to
    // "AdsManager.ShowRewarded".
    auto reward = [context](const std::string& command) -> Callback {
        return [context, command] {
            if (context->trace) context->trace->Record("reward", {{"command", command}});
        };
    };

    // Readiness and availability.
    AddQuery(commands, "CheckCanShowAd", [](AdsManager& m, AD_TYPE t) { return m.CheckCanShowAd(t); });
    AddQuery(commands, "CanShow_Main_Ads", [](AdsManager& m, AD_TYPE t) { return m.CanShow_Main_Ads(t); });
    // Takes no network because the facade reads it from Interstitial_Type.Main_Ad.
    Add(commands, "CanShow_Ads", 0, [](AdsManager& m, const Args&) { return Result::Ok(m.CanShow_Ads()); });
    AddIndexQuery(commands, "IsBannerAvailable",
                  [](AdsManager& m, AD_TYPE t, int i) { return m.IsBannerAvailable(t, i); });
    // Forwards to the same facade method as IsBannerAvailable, so the two commands give equal
    // answers. The other Check_ commands that take a network are paired with their Is... forms in
    // the same way.
    AddIndexQuery(commands, "Check_Banner_Avaiable",
                  [](AdsManager& m, AD_TYPE t, int i) { return m.Check_Banner_Avaiable(t, i); });
    AddIndexQuery(commands, "IsMRectBannerAvailable",
                  [](AdsManager& m, AD_TYPE t, int i) { return m.IsMRectBannerAvailable(t, i); });
    AddIndexQuery(commands, "Check_MRectBanner_Avaiable",
                  [](AdsManager& m, AD_TYPE t, int i) { return m.Check_MRectBanner_Avaiable(t, i); });
    AddQuery(commands, "IsInterstitialAvailable",
             [](AdsManager& m, AD_TYPE t) { return m.IsInterstitialAvailable(t); });
    AddQuery(commands, "Check_Interstitial_Available",
             [](AdsManager& m, AD_TYPE t) { return m.Check_Interstitial_Available(t); });
    Add(commands, "Check_Any_Interstitial_Available", 0,
        [](AdsManager& m, const Args&) { return Result::Ok(m.Check_Any_Interstitial_Available()); });
    AddQuery(commands, "IsRewardedAvailable",
             [](AdsManager& m, AD_TYPE t) { return m.IsRewardedAvailable(t); });
    // Arity -1 leaves the argument count to the handler, since one name covers two overloads. An
    // empty list asks about the placement as a whole, [1] asks about MAX alone, and two or more
    // arguments fail.
    Add(commands, "Check_Rewarded_Available", -1, [](AdsManager& m, const Args& a) {
        if (a.empty()) return Result::Ok(m.Check_Rewarded_Available());
        if (a.size() == 1) return Result::Ok(m.Check_Rewarded_Available(Network(a, 0)));
        return Result::Fail("AdsManager.Check_Rewarded_Available takes 0 or 1 arguments");
    });
    AddQuery(commands, "IsAppOpenAvailable",
             [](AdsManager& m, AD_TYPE t) { return m.IsAppOpenAvailable(t); });
    AddQuery(commands, "Check_AppOpen_Available",
             [](AdsManager& m, AD_TYPE t) { return m.Check_AppOpen_Available(t); });
    Add(commands, "CanShowAppOpen", 0,
        [](AdsManager& m, const Args&) { return Result::Ok(m.CanShowAppOpen()); });
    Add(commands, "BannersHeld", 0, [](AdsManager& m, const Args&) { return Result::Ok(m.BannersHeld()); });
    // Takes the same hold that an app-open request takes before its show. That request can
    // therefore also end a hold made here: Show_AppOpen for one network restores the banners when
    // no full-screen ad is up and no retry is running.
    Add(commands, "HoldBannersForFullScreen", 0, [](AdsManager& m, const Args&) {
        m.HoldBannersForFullScreen();
        return Result::Ok();
    });
    Add(commands, "RestoreBannersAfterFullScreen", 0,
        [](AdsManager& m, const Args&) { return Result::Ok(m.RestoreBannersAfterFullScreen()); });

    // Dispatchers: (adType, adIndex, show) and (adIndex, adPosition, bannerPosition).
    Add(commands, "ToggleBanner", 3, [](AdsManager& m, const Args& a) {
        m.ToggleBanner(Network(a, 0), Int(a, 1), Bool(a, 2));
        return Result::Ok();
    });
    Add(commands, "ToggleMRectBanner", 3, [](AdsManager& m, const Args& a) {
        m.ToggleMRectBanner(Network(a, 0), Int(a, 1), Bool(a, 2));
        return Result::Ok();
    });
    Add(commands, "ToggleBannerPosition", 3, [](AdsManager& m, const Args& a) {
        const int adPosition = Int(a, 1), bannerPosition = Int(a, 2);
        // Both codes are checked before the facade is called, so a bad MAX code cannot leave the
        // AdMob view moved and the MAX view not. For example, [0, -1, 0] fails here and moves
        // nothing.
        if (!AdMobPosition(adPosition))
            return Result::Fail("AdsManager.ToggleBannerPosition: no AdMob position " +
                                std::to_string(adPosition));
        if (!MaxPosition(bannerPosition))
            return Result::Fail("AdsManager.ToggleBannerPosition: no MAX banner position " +
                                std::to_string(bannerPosition));
        m.ToggleBannerPosition(Int(a, 0), static_cast<platform::gma::AdPosition>(adPosition),
                               static_cast<platform::max::BannerPosition>(bannerPosition));
        return Result::Ok();
    });
    Add(commands, "ToggleMRectBannerPosition", 3, [](AdsManager& m, const Args& a) {
        const int adPosition = Int(a, 1), bannerPosition = Int(a, 2);
        if (!AdMobPosition(adPosition))
            return Result::Fail("AdsManager.ToggleMRectBannerPosition: no AdMob position " +
                                std::to_string(adPosition));
        if (!MaxPosition(bannerPosition))
            return Result::Fail("AdsManager.ToggleMRectBannerPosition: no MAX ad-view position " +
                                std::to_string(bannerPosition));
        m.ToggleMRectBannerPosition(Int(a, 0), static_cast<platform::gma::AdPosition>(adPosition),
                                    static_cast<platform::max::AdViewPosition>(bannerPosition));
        return Result::Ok();
    });

    // Analytics.
    Add(commands, "LogEvent", 1, [](AdsManager& m, const Args& a) {
        // Only the overload with a name is offered, because the other one needs a GameObject
        // pointer, which has no JSON form.
        m.LogEvent(Text(a, 0));
        return Result::Ok();
    });

    // Placements: (adIndex) for banners, (adIndex, reload) for full-screen ads.
    Add(commands, "ShowBanner", 1, [](AdsManager& m, const Args& a) {
        // ShowBanner returns nothing, so success means that the request was made, even when the
        // remote switch kept the banner from showing.
        m.ShowBanner(Int(a, 0));
        return Result::Ok();
    });
    Add(commands, "HideBanner", 1, [](AdsManager& m, const Args& a) {
        m.HideBanner(Int(a, 0));
        return Result::Ok();
    });
    Add(commands, "ShowMRectBanner", 1, [](AdsManager& m, const Args& a) {
        m.ShowMRectBanner(Int(a, 0));
        return Result::Ok();
    });
    Add(commands, "HideMRectBanner", 1, [](AdsManager& m, const Args& a) {
        m.HideMRectBanner(Int(a, 0));
        return Result::Ok();
    });
    Add(commands, "ShowInterstitial", 2, [](AdsManager& m, const Args& a) {
        m.ShowInterstitial(Int(a, 0), Bool(a, 1));
        return Result::Ok();
    });
    // (ad_Type, adIndex, reload, FirebaseKey)
    Add(commands, "Show_Interstitial", 4, [](AdsManager& m, const Args& a) {
        // Each nullptr becomes an empty std::function, an absent callback. The arguments [1, 0,
        // true, "test"] ask MAX for an interstitial and log its events under the key "test".
        m.Show_Interstitial(Network(a, 0), Int(a, 1), Bool(a, 2), nullptr, nullptr, nullptr, Text(a, 3));
        return Result::Ok();
    });
    // The factory is captured by value because this handler outlives RegisterFacade, where it is a
    // local variable.
    Add(commands, "ShowRewarded", 2, [reward](AdsManager& m, const Args& a) {
        // The recorder goes into the last slot, onRewardGranted, and not into onViewSuccess or
        // onAdClose. A record in the trace thus proves an earned reward, while an ad closed early
        // leaves none.
        m.ShowRewarded(Int(a, 0), Bool(a, 1), nullptr, nullptr, nullptr, reward("AdsManager.ShowRewarded"));
        return Result::Ok();
    });
    // (ad_Type, adIndex, reload, FirebaseKey)
    Add(commands, "Show_Rewarded", 4, [reward](AdsManager& m, const Args& a) {
        m.Show_Rewarded(Network(a, 0), Int(a, 1), Bool(a, 2), nullptr, nullptr, nullptr,
                        reward("AdsManager.Show_Rewarded"), Text(a, 3));
        return Result::Ok();
    });
    Add(commands, "RVD_OnlineOffline_Events", 0, [](AdsManager& m, const Args&) {
        m.RVD_OnlineOffline_Events();
        return Result::Ok();
    });
    Add(commands, "StartEventTimer", 0, [](AdsManager& m, const Args&) {
        m.StartEventTimer();
        return Result::Ok();
    });

    // App-open ads and the timed flows.
    Add(commands, "RestrictBackgroundAppOpenForFallback", 0, [](AdsManager& m, const Args&) {
        // The method's own answer, false when the fallback adapter is not live, is not passed on.
        m.RestrictBackgroundAppOpenForFallback();
        return Result::Ok();
    });
    // (ad_Type, adIndex, reload)
    Add(commands, "LoadAppOpen", 3, [](AdsManager& m, const Args& a) {
        // Only starts a routine, which waits until the chosen network has initialised before it
        // loads, so success is reported ahead of the load. For an unknown network the routine
        // loads nothing and ends after a frame.
        m.LoadAppOpen(Network(a, 0), Int(a, 1), Bool(a, 2));
        return Result::Ok();
    });
    Add(commands, "Show_AppOpen", -1, [](AdsManager& m, const Args& a) {
        if (a.empty()) {
            // The type has to be spelled out: a bare {} would prefer the AD_TYPE overload and mean
            // its value 0, a direct AdMob show.
            m.Show_AppOpen(Callback{});
        } else if (a.size() == 1) {
            // Goes straight to one adapter and skips what the request without arguments does
            // first: the busy check, the availability check, the banner hold and the request
            // count. If the adapter reports that no ad is available, the facade still schedules
            // its retry on the fallback network.
            m.Show_AppOpen(Network(a, 0));
        } else {
            return Result::Fail("AdsManager.Show_AppOpen takes 0 or 1 arguments");
        }
        return Result::Ok();
    });
    Add(commands, "ShowInterstitial_Splash_Gameplay", 2, [](AdsManager& m, const Args& a) {
        // Returns before an ad is asked for: the routine first waits 3 seconds of real time in
        // scene "01" and 1 second elsewhere. Both arguments must still convert, although the
        // facade ignores their values.
        m.ShowInterstitial_Splash_Gameplay(Int(a, 0), Bool(a, 1));
        return Result::Ok();
    });
    // (ad_Type, adIndex, reload, FirebaseKey)
    Add(commands, "Show_Interstitial_SplashGamePlay", 4, [](AdsManager& m, const Args& a) {
        // Shows at once, without the overlay or the wait of the timed flow. It also passes no
        // failure callback, so the fallback show and the countdown restart that the timed flow
        // attaches are absent here.
        m.Show_Interstitial_SplashGamePlay(Network(a, 0), Int(a, 1), Bool(a, 2), nullptr, nullptr, nullptr,
                                           Text(a, 3));
        return Result::Ok();
    });
    Add(commands, "WaitForAdLoading", 0, [](AdsManager& m, const Args&) {
        // Calling the method only creates the routine; StartCoroutine is what runs it on the
        // facade. Without a reachable connection it sets timeFinished before its first wait.
        // Otherwise it waits for Firebase and the remote data and then starts the 15-second
        // time-out.
        m.StartCoroutine(m.WaitForAdLoading());
        return Result::Ok();
    });
    Add(commands, "TimeOutCheck", 0, [](AdsManager& m, const Args&) {
        // Repeated runs each start a wait of their own. They only ever set timeFinished to true,
        // so the earliest one decides when it changes.
        m.StartCoroutine(m.TimeOutCheck());
        return Result::Ok();
    });
    // Reads the field directly, which lets a scenario poll for the end of the two waits above.
    Add(commands, "timeFinished", 0, [](AdsManager& m, const Args&) { return Result::Ok(m.timeFinished); });
}

void RegisterDriver(engine::Commands& commands) {
    AddSlot(commands, "ShowSmartBanner", [](AdsHandler& h, int i) { h.ShowSmartBanner(i); });
    AddSlot(commands, "HideSmartBanner", [](AdsHandler& h, int i) { h.HideSmartBanner(i); });
    AddSlot(commands, "ShowAdaptiveBanner", [](AdsHandler& h, int i) { h.ShowAdaptiveBanner(i); });
    AddSlot(commands, "HideAdaptiveBanner", [](AdsHandler& h, int i) { h.HideAdaptiveBanner(i); });
    AddSlot(commands, "ShowMRectBanner", [](AdsHandler& h, int i) { h.ShowMRectBanner(i); });
    AddSlot(commands, "HideMRectBanner", [](AdsHandler& h, int i) { h.HideMRectBanner(i); });
    AddButton(commands, "UpdateAdaptiveBannerPosition_TopRight",
              [](AdsHandler& h) { h.UpdateAdaptiveBannerPosition_TopRight(); });
    AddButton(commands, "UpdateAdaptiveBannerPosition_BottomCenter",
              [](AdsHandler& h) { h.UpdateAdaptiveBannerPosition_BottomCenter(); });
    AddButton(commands, "AppOpen", [](AdsHandler& h) { h.AppOpen(); });
    AddButton(commands, "Interstitial", [](AdsHandler& h) { h.Interstitial(); });
    AddButton(commands, "Interstitial_Splash_Gameplay",
              [](AdsHandler& h) { h.Interstitial_Splash_Gameplay(); });
    AddButton(commands, "RVD", [](AdsHandler& h) { h.RVD(); });
    AddButton(commands, "MaxDebugger", [](AdsHandler& h) { h.MaxDebugger(); });
    // The integer here is a position, not a banner slot; AddSlot is reused because the call has
    // the same shape.
    AddSlot(commands, "SetBannerPosition", [](AdsHandler& h, int pos) { h.SetBannerPosition(pos); });
    // (adIndex, pos): the position goes on to the networks, so it must be an AdMob code.
    AddHandler(commands, "UpdateBannerPosition_TopRight", 2, [](AdsHandler& h, const Args& a) {
        const int pos = Int(a, 1);
        if (!AdMobPosition(pos))
            return Result::Fail("AdsHandler.UpdateBannerPosition_TopRight: no AdMob position " +
                                std::to_string(pos));
        // The position is passed on as a plain integer, unlike in the facade commands, which cast
        // it to the network enumerations first.
        h.UpdateBannerPosition_TopRight(Int(a, 0), pos);
        return Result::Ok();
    });
    AddHandler(commands, "UpdateBannerPosition_BottomCenter", 2, [](AdsHandler& h, const Args& a) {
        const int pos = Int(a, 1);
        if (!AdMobPosition(pos))
            return Result::Fail("AdsHandler.UpdateBannerPosition_BottomCenter: no AdMob position " +
                                std::to_string(pos));
        h.UpdateBannerPosition_BottomCenter(Int(a, 0), pos);
        return Result::Ok();
    });
}

}  // namespace

// The connectivity watch's state: "ConnectionDetector.Available" and ".InternetReachable".
void RegisterConnectionWatch(engine::Commands& commands) {
    using Networking::ConnectionDetector;
    // This helper may refer to commands because it is used only during this call. The handler it
    // registers lives longer and so copies the name and the member pointer.
    auto query = [&commands](const std::string& name, bool (ConnectionDetector::*read)() const) {
        commands.Register("ConnectionDetector." + name, 0, [name, read](const Args&) -> Result {
            ConnectionDetector* watch = ConnectionDetector::Main.Get();
            // A missing watch is a failure rather than false, so a caller can tell it apart from a
            // watch that reports no connection.
            if (!watch) return Result::Fail("ConnectionDetector." + name + ": no live ConnectionDetector");
            return Result::Ok((watch->*read)());
        });
    };
    query("Available", &ConnectionDetector::Available);
    // The value WaitForAdLoading tests first, so this query tells which of its two branches a run
    // started now would take.
    query("InternetReachable", &ConnectionDetector::InternetReachable);
}

// The address of ctx ends up in the reward callbacks, so the context must outlive the registered
// commands and any rewarded ad still on screen.
void RegisterAdsCommands(engine::Commands& commands, engine::Context& ctx) {
    RegisterFacade(commands, &ctx);
    RegisterDriver(commands);
    RegisterConnectionWatch(commands);
}

}  // namespace KalvorSdk::Monetization
