// Whole sessions with ads as a player meets them: partial fill on both networks, offline spells,
// returns from the background, levels won and the timed gameplay interstitial. A watch checks
// every frame what the player sees: never two full-screen ads at once, never two banners in one
// slot, a banner the game asked for on screen once the network it went to has it loaded; and the
// trace shows that every interstitial request made while an ad was ready on either network
// showed one.

#include "tests/content/ScenarioTrace.h"

#include "content/GameSession.h"
#include "engine/core/Component.h"
#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "monetization/admob/AdManager.h"
#include "monetization/admob/BannerAd.h"
#include "monetization/applovin/ApplovinManager.h"
#include "monetization/applovin/BannerrAd.h"
#include "monetization/applovin/MRectBannerAd.h"
#include "monetization/core/AdsManager.h"
#include "monetization/core/FullScreenArbiter.h"
#include "platform/gma/GmaSimulation.h"
#include "platform/max/MaxSimulation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace contenttest {
namespace {

using KalvorSdk::AdMob::AdManager;
using KalvorSdk::AppLovin::ApplovinManager;
using KalvorSdk::Monetization::AD_TYPE;
using KalvorSdk::Monetization::AdsManager;
using KalvorSdk::Monetization::FullScreenArbiter;

// Checks what is on screen at the end of every frame; persists across scene loads.
class AdWatch : public engine::Component {
public:
    cellbreak::GameSession* session = nullptr;
    std::vector<std::string> faults;  // "t=12.3: why", the first few of each kind
    // Per frame: whether an interstitial request would have found one ready.
    std::vector<std::pair<double, bool>> interstitialReady;

    void LateUpdate() override {
        const double t = Ctx().time->RealtimeExact();
        auto& gma = session->Gma();
        auto& max = session->Max();
        if (gma.HasShownAd() && max.HasAdOnScreen()) Fault(t, "two full-screen ads on screen");

        AdManager* admob = AdManager::Main.Get();
        ApplovinManager* applovin = ApplovinManager::Main.Get();
        AdsManager* facade = AdsManager::Instance.Get();
        if (!admob || !applovin || !facade || !admob->_bannerAd || !applovin->_bannerAd) return;
        for (int slot : {0, 1}) {
            const bool admobUp = AdMobShowing(*admob, slot);
            const bool maxUp = MaxShowing(*applovin, slot);
            if (admobUp && maxUp) Fault(t, "two banners in slot " + std::to_string(slot));
        }
        if (AdMobShowing(*admob, 2) && MaxMrecShowing(*applovin)) Fault(t, "two MRECs");

        const bool quiet = !facade->BannersHeld() && !FullScreenArbiter::Busy();
        if (quiet) {
            for (int slot : facade->ShownBanners()) {
                if (slot < 0 || slot > 1) continue;
                const auto& routed = facade->bannerList;
                const bool toMax = std::find(routed.begin(), routed.end(), slot) != routed.end();
                const bool loaded =
                    toMax ? applovin->IsBannerAvailable(slot) : admob->IsBannerAvailable(slot);
                const bool shown = toMax ? MaxShowing(*applovin, slot) : AdMobShowing(*admob, slot);
                if (loaded && !shown)
                    Fault(t, "banner " + std::to_string(slot) + " asked for, loaded, not shown");
            }
        }
        const bool ready =
            !FullScreenArbiter::Busy() &&
            ((facade->CheckCanShowAd(AD_TYPE::ADMOB) && facade->IsInterstitialAvailable(AD_TYPE::ADMOB)) ||
             (facade->CheckCanShowAd(AD_TYPE::APPLOVIN) &&
              facade->IsInterstitialAvailable(AD_TYPE::APPLOVIN)));
        interstitialReady.emplace_back(t, ready);
    }

private:
    std::set<std::string> kinds_;

    void Fault(double t, const std::string& why) {
        if (!kinds_.insert(why).second) return;  // the first of each kind is enough to read
        faults.push_back("t=" + std::to_string(t) + ": " + why);
    }
    static bool AdMobShowing(const AdManager& admob, int unit) {
        const auto& units = admob._bannerAd->_bannerAdUnits;
        if (unit >= static_cast<int>(units.size())) return false;
        const auto& u = units[unit];
        return u._bannerView && u.isBannerLoaded && u._bannerView->IsVisible();
    }
    bool MaxShowing(const ApplovinManager& max, int unit) const {
        const auto& units = max._bannerAd->_bannerAdUnits;
        if (unit >= static_cast<int>(units.size())) return false;
        const auto* view = session->Max().FindAdView(platform::max::Format::Banner, units[unit].AdUnitID);
        return view && view->created && view->loaded && view->visible;
    }
    bool MaxMrecShowing(const ApplovinManager& max) const {
        if (!max._mRectBannerAd || max._mRectBannerAd->_mRectbannerAdUnits.empty()) return false;
        const auto* view = session->Max().FindAdView(platform::max::Format::MRec,
                                                     max._mRectBannerAd->_mRectbannerAdUnits[0].AdUnitID);
        return view && view->created && view->loaded && view->visible;
    }
};

struct Played {
    Trace trace;
    std::vector<std::string> faults;
    std::vector<std::pair<double, bool>> interstitialReady;
};

Played Play(const std::string& name) {
    std::ifstream in(ScenarioPath(name));
    const nlohmann::json scenario = nlohmann::json::parse(in, nullptr, false);
    cellbreak::SessionOptions options;
    options.seed = scenario.value("seed", 1u);
    cellbreak::GameSession session(scenario, options);
    EXPECT_TRUE(session.Ok()) << name;
    session.Start(scenario.value("start", std::string("Splash")));
    auto& object = session.Ctx().world->CreateGameObject("AdWatch");
    auto& watch = object.AddComponent<AdWatch>();
    watch.session = &session;
    watch.DontDestroyOnLoad();
    for (const auto& step : scenario["steps"]) {
        const std::string why = cellbreak::RunScenarioStep(session, step, {});
        EXPECT_EQ(why, "") << name << ": " << step.dump();
    }
    return {Trace(session.Ctx().trace->Records()), watch.faults, watch.interstitialReady};
}

// Interstitial requests ("interstitial_call") made while an interstitial was ready on a network
// that could show it, and nothing full-screen was up, that showed no interstitial.
std::vector<double> UnservedInterstitialCalls(const Played& played) {
    std::vector<double> unserved;
    for (const auto& r : played.trace.OfKind("event")) {
        if (r.value("name", "") != "interstitial_call") continue;
        const double t = r["t"];
        // Readiness as the previous frame left it.
        bool ready = false;
        for (const auto& [when, was] : played.interstitialReady) {
            if (when >= t - 1e-9) break;
            ready = was;
        }
        if (!ready) continue;
        bool shown = false;
        for (const auto& a : played.trace.OfKind("ad"))
            if (a.value("format", "") == "interstitial" && a.value("action", "") == "show" &&
                a["t"].get<double>() >= t - 1e-9 && a["t"].get<double>() <= t + 0.1)
                shown = true;
        if (!shown) unserved.push_back(t);
    }
    return unserved;
}

int FullScreenShows(const Trace& trace) {
    int n = 0;
    for (const auto& a : trace.OfKind("ad")) {
        const std::string action = a.value("action", "");
        const std::string format = a.value("format", "");
        if ((action == "open" || action == "displayed") && format != "banner" && format != "mrec") ++n;
    }
    return n;
}

class AdSessionTest : public ::testing::TestWithParam<const char*> {};

TEST_P(AdSessionTest, WhatThePlayerSeesOfTheAdsStaysSound) {
    const Played played = Play(GetParam());
    for (const auto& fault : played.faults) ADD_FAILURE() << fault;
    for (double t : UnservedInterstitialCalls(played))
        ADD_FAILURE() << "t=" << t << ": an interstitial was ready and the request showed none";
    for (const auto& r : played.trace.OfKind("log"))
        if (r.value("level", "") == "error") ADD_FAILURE() << "error line: " << r.value("text", "");
    // The session did meet ads: interstitial requests, and full-screen ads shown.
    EXPECT_GE(played.trace.Count("event", "name", "interstitial_call"), 2);
    EXPECT_GE(FullScreenShows(played.trace), 3);
}

INSTANTIATE_TEST_SUITE_P(Shipped, AdSessionTest,
                         ::testing::Values("ads_partial_fill.json", "ads_offline_spells.json"),
                         [](const auto& info) {
                             std::string name = info.param;
                             name = name.substr(0, name.find('.'));
                             name.erase(std::remove(name.begin(), name.end(), '_'), name.end());
                             return name;
                         });

}  // namespace
}  // namespace contenttest
