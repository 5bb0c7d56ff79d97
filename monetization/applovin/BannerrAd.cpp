/*
 * Carries banner requests from a list index to MAX client calls, and the client's answers from a
 * unit ID back to the list index. The component checks the index and hands the request to the
 * unit, which holds the callbacks and the show flag; a notification is looked up in the ID map and
 * reaches the same unit. _showRequested ties the two paths together: show and toggle write it, and
 * the loaded notification reads it to choose between showing and hiding. InitializeBannerAd builds
 * the subscriptions and the map, and the component's load calls it first, so notifications have no
 * effect before that.
 */
#include "monetization/applovin/BannerrAd.h"

#include "engine/core/Context.h"
#include "monetization/core/FirebaseManager.h"
#include "platform/max/MaxClient.h"

namespace KalvorSdk::AppLovin {

using platform::max::AdInfo;
using platform::max::BannerPosition;
using platform::max::ErrorInfo;

namespace {
// False also when no FirebaseManager is live, so a banner that loads then is hidden. The value is
// read anew at each loaded notification.
bool AllAdsOn() {
    auto* firebase = Firebase::FirebaseManager::Main.Get();
    return firebase && firebase->GetBool("allads");
}
}  // namespace

// Unit operations.

void BannerAdUnit::LoadBannerAd(BannerrAd& owner, Callback onBannerAdLoadSuccess,
                                Callback onBannerAdLoadFail) {
    // Stored before the view is created, so an answer to this load finds its own callbacks. They
    // replace those of an earlier load.
    _onBannerAdLoadSuccess = std::move(onBannerAdLoadSuccess);
    _onBannerAdLoadFail = std::move(onBannerAdLoadFail);
    if (auto* client = MaxClientOf(owner.Ctx())) client->CreateBanner(AdUnitID, _bannerPosition);
}

void BannerAdUnit::LoadBannerAdWithPosition(BannerrAd& owner, Callback onBannerAdLoadSuccess,
                                            Callback onBannerAdLoadFail, BannerPosition bannerPosition) {
    // Kept in the unit, so later plain loads use this position too.
    _bannerPosition = bannerPosition;
    LoadBannerAd(owner, std::move(onBannerAdLoadSuccess), std::move(onBannerAdLoadFail));
}

void BannerAdUnit::ShowBannerAd(BannerrAd& owner) {
    // Recorded even when there is no client or the banner has not loaded yet; the loaded
    // notification then shows it.
    _showRequested = true;
    if (auto* client = MaxClientOf(owner.Ctx())) client->ShowBanner(AdUnitID);
}

void BannerAdUnit::ToggleBannerAd(BannerrAd& owner, bool show) {
    // A toggle to false also keeps later loads hidden, until a show or a toggle to true sets the
    // flag again.
    _showRequested = show;
    auto* client = MaxClientOf(owner.Ctx());
    if (!client) return;
    if (show)
        client->ShowBanner(AdUnitID);
    else
        client->HideBanner(AdUnitID);
}

void BannerAdUnit::SetBannerPosition(BannerrAd& owner, BannerPosition bannerPosition) {
    auto* client = MaxClientOf(owner.Ctx());
    if (!client) return;
    // The move is not written to _bannerPosition, so the next load creates the banner at the
    // stored position again.
    client->UpdateBannerPosition(AdUnitID, bannerPosition);
    client->StartBannerAutoRefresh(AdUnitID);
}

void BannerAdUnit::DestroyBannerAd(BannerrAd& owner) {
    // Cleared before the client calls, so the view created below has no callbacks to run and is
    // hidden when it reports loaded.
    _onBannerAdLoadSuccess = nullptr;
    _onBannerAdLoadFail = nullptr;
    isBannerLoaded = false;
    _showRequested = false;
    auto* client = MaxClientOf(owner.Ctx());
    if (!client) return;
    client->DestroyBanner(AdUnitID);
    // Created again at once, so the unit can load and show itself again.
    client->CreateBanner(AdUnitID, BannerPosition::TopLeft);
    // The old view is gone, so the new one has to be given the colour again.
    client->SetBannerBackgroundColor(AdUnitID, _backgroundColor);
}

void BannerAdUnit::OnBannerAdLoadSuccess(BannerrAd& owner) {
    // With "allads" off a MAX banner never counts as loaded, and stays off the screen.
    if (!AllAdsOn()) {
        if (auto* client = MaxClientOf(owner.Ctx())) client->HideBanner(AdUnitID);
        // The success callback is skipped on this path too.
        return;
    }
    if (auto* client = MaxClientOf(owner.Ctx())) {
        if (_showRequested)
            client->ShowBanner(AdUnitID);
        else
            client->HideBanner(AdUnitID);
    }
    // Set before the callback runs, so a callback that asks CanShowBannerAd gets true.
    isBannerLoaded = true;
    LogInfo(owner.Ctx(), "AppLovin Loaded");
    Run(_onBannerAdLoadSuccess);
}

void BannerAdUnit::OnBannerAdLoadFail() {
    isBannerLoaded = false;
    Run(_onBannerAdLoadFail);
}

// The component.

void BannerrAd::InitializeBannerAd() {
    // A second pass would subscribe again, and each notification would be handled twice.
    if (_initialized) return;
    if (auto* client = MaxClientOf(Ctx())) {
        // The handlers hold a Ref and test it, so a notification that arrives after the component
        // is gone is ignored.
        const engine::Ref<BannerrAd> self(this);
        client->Banner.OnAdLoadedEvent.Add([self](const std::string& id, const AdInfo& info) {
            if (self) self->OnBannerAdLoadedEvent(id, info);
        });
        client->Banner.OnAdLoadFailedEvent.Add([self](const std::string& id, const ErrorInfo& error) {
            if (self) self->OnBannerAdFailedEvent(id, error);
        });
        client->Banner.OnAdRevenuePaidEvent.Add([self](const std::string& id, const AdInfo& info) {
            if (self) self->OnAdRevenuePaidEvent(id, info);
        });
    }
    // emplace keeps the first index of a repeated ID: the list A, B, A gives A 0 and B 1, so
    // notifications for A reach unit 0.
    for (int i = 0; i < static_cast<int>(_bannerAdUnits.size()); ++i)
        _bannerAdIndexes.emplace(_bannerAdUnits[i].AdUnitID, i);
    _initialized = true;
}

// Gives -1 for an ID that is not in the map or whose stored index no longer fits the list; the
// notification handlers then do nothing.
int BannerrAd::IndexOf(const std::string& adUnitId) const {
    auto it = _bannerAdIndexes.find(adUnitId);
    return it == _bannerAdIndexes.end() || !ValidIndex(it->second) ? -1 : it->second;
}

void BannerrAd::LoadBannerAd(int adIndex) { LoadBannerAd(adIndex, nullptr, nullptr); }

void BannerrAd::LoadBannerAd(int adIndex, Callback onBannerAdLoadSuccess, Callback onBannerAdLoadFail) {
    // Comes before the view is created, so the subscriptions are there for its first answer.
    InitializeBannerAd();
    if (!ValidIndex(adIndex)) {
        LogWarning(Ctx(), "Applovin - Banner ad index out of range: " + std::to_string(adIndex));
        return;
    }
    BannerAdUnit& unit = _bannerAdUnits[adIndex];
    LogInfo(Ctx(), "Applovin - Loading Banner ad at index : " + std::to_string(adIndex) +
                       " with ID : " + unit.AdUnitID);
    // A load always creates the view again, loaded or not.
    unit.LoadBannerAd(*this, std::move(onBannerAdLoadSuccess), std::move(onBannerAdLoadFail));
    auto* client = MaxClientOf(Ctx());
    if (!client) return;
    // The fixed-width unit turns adaptive sizing off and then takes 320 dp as its width. These
    // settings are addressed by unit ID, so they follow the load that creates the banner.
    if (unit.AdUnitID == _fixedWidthBannerAdUnitID) {
        client->SetBannerExtraParameter(unit.AdUnitID, "adaptive_banner", "false");
        client->SetBannerWidth(unit.AdUnitID, static_cast<float>(BANNER_WIDTH_DP));
    } else {
        client->SetBannerExtraParameter(unit.AdUnitID, "adaptive_banner", "true");
    }
    client->SetBannerBackgroundColor(unit.AdUnitID, unit._backgroundColor);
}

void BannerrAd::ShowBannerAd(int adIndex) {
    if (!ValidIndex(adIndex)) {
        LogWarning(Ctx(), "Applovin - Banner ad index out of range: " + std::to_string(adIndex));
        return;
    }
    BannerAdUnit& unit = _bannerAdUnits[adIndex];
    LogInfo(Ctx(), "Applovin - Showing Banner ad at index : " + std::to_string(adIndex) +
                       " with ID : " + unit.AdUnitID);
    unit.ShowBannerAd(*this);
}

void BannerrAd::ToggleBannerAd(int adIndex, bool show) {
    // With three units, index 3 is logged and dropped, 1 toggles that unit alone, and -1 or
    // another negative value toggles all three.
    if (adIndex >= static_cast<int>(_bannerAdUnits.size())) {
        LogInfo(Ctx(),
                std::string("Applovin - Banner ad at index not avialable: ") + kIndexOutOfRangeMessage);
        return;
    }
    if (adIndex >= 0) {
        _bannerAdUnits[adIndex].ToggleBannerAd(*this, show);
        return;
    }
    for (BannerAdUnit& unit : _bannerAdUnits) unit.ToggleBannerAd(*this, show);
}

void BannerrAd::SetBannerPosition(int adIndex, BannerPosition bannerPosition) {
    // The index rule is the same as in ToggleBannerAd.
    if (adIndex >= static_cast<int>(_bannerAdUnits.size())) {
        LogInfo(Ctx(),
                std::string("Applovin - Banner ad at index not avialable: ") + kIndexOutOfRangeMessage);
        return;
    }
    if (adIndex >= 0) {
        _bannerAdUnits[adIndex].SetBannerPosition(*this, bannerPosition);
        return;
    }
    for (BannerAdUnit& unit : _bannerAdUnits) unit.SetBannerPosition(*this, bannerPosition);
}

bool BannerrAd::CanShowBannerAd(int adIndex) const {
    // A negative index asks whether at least one unit is loaded; an empty list gives false.
    if (adIndex >= 0) return ValidIndex(adIndex) && _bannerAdUnits[adIndex].CanShowBannerAd();
    for (const BannerAdUnit& unit : _bannerAdUnits)
        if (unit.CanShowBannerAd()) return true;
    return false;
}

void BannerrAd::DestroyBannerAd(int adIndex) {
    // Only -1 means all units here. Another negative index, such as -2, is logged and then fails
    // the range check.
    if (adIndex != -1) {
        LogInfo(Ctx(), "Applovin - Destroying Banner ad at index : " + std::to_string(adIndex));
        if (ValidIndex(adIndex)) _bannerAdUnits[adIndex].DestroyBannerAd(*this);
        return;
    }
    LogInfo(Ctx(), "Applovin - Destroying all Banner ads");
    for (BannerAdUnit& unit : _bannerAdUnits) unit.DestroyBannerAd(*this);
}

void BannerrAd::OnBannerAdLoadedEvent(const std::string& adUnitId, const AdInfo&) {
    const int i = IndexOf(adUnitId);
    if (i < 0) return;
    LogInfo(Ctx(), "Applovin - Banner ad loaded at index : " + std::to_string(i));
    _bannerAdUnits[i].OnBannerAdLoadSuccess(*this);
}

void BannerrAd::OnBannerAdFailedEvent(const std::string& adUnitId, const ErrorInfo& errorInfo) {
    const int i = IndexOf(adUnitId);
    if (i < 0) return;
    LogWarning(Ctx(), "Applovin - Banner ad failed to load at index : " + std::to_string(i) +
                          " with error code: " + ErrorCodeText(errorInfo));
    _bannerAdUnits[i].OnBannerAdLoadFail();
}

void BannerrAd::OnAdRevenuePaidEvent(const std::string& adUnitId, const AdInfo& impressionData) {
    const int i = IndexOf(adUnitId);
    if (i < 0) return;
    LogInfo(Ctx(), "Applovin - Banner ad paid at index : " + std::to_string(i));
    ReportRevenue(Ctx(), impressionData);
}

}  // namespace KalvorSdk::AppLovin
