/*
 * Drives MREC views through the MAX client. A load goes from the component, which checks the
 * index, to the unit, which keeps the callbacks and creates the view; the client's notifications
 * return by ad unit identifier, are turned into an index and reach the same unit. The first load
 * subscribes to the client and fills the index map, so notifications count only after it. Show and
 * toggle record their wish in _showRequested, which a later load notification reads to decide
 * whether the view appears.
 */
#include "monetization/applovin/MRectBannerAd.h"

#include "engine/core/Context.h"
#include "monetization/applovin/BannerrAd.h"
#include "monetization/core/FirebaseManager.h"
#include "platform/max/MaxClient.h"

namespace KalvorSdk::AppLovin {

using platform::max::AdInfo;
using platform::max::AdViewPosition;
using platform::max::ErrorInfo;

// Unit operations.

void MRecBannerAdUnit::LoadMRecBannerAd(MRectBannerAd& owner, Callback onMRecBannerAdLoadSuccess,
                                        Callback onMRecBannerAdLoadFail) {
    // Both callbacks are stored before CreateMRec, so a notification raised during that call would
    // already find them. Empty callbacks remove those of an earlier load.
    _onMRecBannerAdLoadSuccess = std::move(onMRecBannerAdLoadSuccess);
    _onMRecBannerAdLoadFail = std::move(onMRecBannerAdLoadFail);
    auto* client = MaxClientOf(owner.Ctx());
    if (!client) return;
    client->CreateMRec(AdUnitID, _mrectBannerPosition);
    // MRECs take their colour through the banner call.
    client->SetBannerBackgroundColor(AdUnitID, _backgroundColor);
}

void MRecBannerAdUnit::ShowMRecBannerAd(MRectBannerAd& owner) {
    _showRequested = true;
    if (auto* client = MaxClientOf(owner.Ctx())) client->ShowMRec(AdUnitID);
}

void MRecBannerAdUnit::ToggleBannerAd(MRectBannerAd& owner, bool show) {
    // Hiding clears the request as well; otherwise the next load notification would bring a hidden
    // MREC back.
    _showRequested = show;
    auto* client = MaxClientOf(owner.Ctx());
    if (!client) return;
    if (show)
        client->ShowMRec(AdUnitID);
    else
        client->HideMRec(AdUnitID);
}

void MRecBannerAdUnit::SetMRectBannerPosition(MRectBannerAd& owner, AdViewPosition mrectBannerPosition) {
    auto* client = MaxClientOf(owner.Ctx());
    if (!client) return;
    // The new position goes to the client only and _mrectBannerPosition is left alone: the next
    // LoadMRecBannerAd creates the view at the field's position again.
    client->UpdateMRecPosition(AdUnitID, mrectBannerPosition);
    client->StartMRecAutoRefresh(AdUnitID);
}

// With the callbacks and _showRequested cleared first, a notification still under way for the old
// view runs no callback and shows nothing. A unit loaded again afterwards stays hidden until a new
// show or toggle.
void MRecBannerAdUnit::DestroyBannerAd(MRectBannerAd& owner) {
    _onMRecBannerAdLoadSuccess = nullptr;
    _onMRecBannerAdLoadFail = nullptr;
    isBannerLoaded = false;
    _showRequested = false;
    if (auto* client = MaxClientOf(owner.Ctx())) client->DestroyMRec(AdUnitID);
}

void MRecBannerAdUnit::OnMRecBannerAdLoadSuccess(MRectBannerAd& owner) {
    auto* firebase = Firebase::FirebaseManager::Main.Get();
    // The flag "allads" gates the whole result: without a FirebaseManager, or with the flag false,
    // the unit is not marked loaded, is not shown and its success callback does not run.
    if (!firebase || !firebase->GetBool("allads")) return;
    isBannerLoaded = true;
    // Shown on load only when the facade asked for it before (it waits to be toggled on).
    if (_showRequested) {
        if (auto* client = MaxClientOf(owner.Ctx())) client->ShowMRec(AdUnitID);
    }
    Run(_onMRecBannerAdLoadSuccess);
}

void MRecBannerAdUnit::OnMRecBannerAdLoadFail() {
    // A failure also clears the mark of an MREC that had loaded before, while _showRequested
    // stays, so a later successful load still shows it.
    isBannerLoaded = false;
    Run(_onMRecBannerAdLoadFail);
}

// The component.

void MRectBannerAd::InitializeMRectBannerAd() {
    // A second pass would add the handlers again, and each callback and revenue report would then
    // run twice.
    if (_initialized) return;
    if (auto* client = MaxClientOf(Ctx())) {
        const engine::Ref<MRectBannerAd> self(this);
        client->MRec.OnAdLoadedEvent.Add([self](const std::string& id, const AdInfo& info) {
            if (self) self->OnMRectBannerAdLoadedEvent(id, info);
        });
        client->MRec.OnAdLoadFailedEvent.Add([self](const std::string& id, const ErrorInfo& error) {
            if (self) self->OnMRectBannerAdFailedEvent(id, error);
        });
        client->MRec.OnAdRevenuePaidEvent.Add([self](const std::string& id, const AdInfo& info) {
            if (self) self->OnMRectAdRevenuePaidEvent(id, info);
        });
    }
    // emplace keeps the first entry, so when two units share an identifier the lower index
    // receives its notifications. The map is filled once; a unit added to the vector later would
    // not be found.
    for (int i = 0; i < static_cast<int>(_mRectbannerAdUnits.size()); ++i)
        _mRectBannerAdIndexes.emplace(_mRectbannerAdUnits[i].AdUnitID, i);
    _initialized = true;
}

int MRectBannerAd::IndexOf(const std::string& adUnitId) const {
    auto it = _mRectBannerAdIndexes.find(adUnitId);
    // The stored index is checked again because the vector is public and may have shrunk since the
    // map was filled.
    return it == _mRectBannerAdIndexes.end() || !ValidIndex(it->second) ? -1 : it->second;
}

void MRectBannerAd::LoadMRectBannerAd(int adIndex) { LoadMRectBannerAd(adIndex, nullptr, nullptr); }

void MRectBannerAd::LoadMRectBannerAd(int adIndex, Callback onBannerAdLoadSuccess,
                                      Callback onBannerAdLoadFail) {
    InitializeMRectBannerAd();
    if (!ValidIndex(adIndex)) {
        LogWarning(Ctx(), "Applovin - MRect Banner ad index out of range: " + std::to_string(adIndex));
        return;
    }
    MRecBannerAdUnit& unit = _mRectbannerAdUnits[adIndex];
    LogInfo(Ctx(), "Applovin - Loading Banner ad at index : " + std::to_string(adIndex) +
                       " with ID : " + unit.AdUnitID);
    unit.LoadMRecBannerAd(*this, std::move(onBannerAdLoadSuccess), std::move(onBannerAdLoadFail));
}

void MRectBannerAd::ShowMRectBannerAd(int adIndex) {
    if (!ValidIndex(adIndex)) {
        LogWarning(Ctx(), "Applovin - MRect Banner ad index out of range: " + std::to_string(adIndex));
        return;
    }
    MRecBannerAdUnit& unit = _mRectbannerAdUnits[adIndex];
    LogInfo(Ctx(), "Applovin - Showing Banner ad at index : " + std::to_string(adIndex) +
                       " with ID : " + unit.AdUnitID);
    unit.ShowMRecBannerAd(*this);
}

void MRectBannerAd::ToggleMRectBannerAd(int adIndex, bool show) {
    // Only the upper bound is tested, since a negative index means every unit. With two units, 2
    // is refused, 1 toggles the second and -1 toggles both.
    if (adIndex >= static_cast<int>(_mRectbannerAdUnits.size())) {
        LogInfo(Ctx(),
                std::string("Applovin - MRect Banner ad at index not avialable: ") + kIndexOutOfRangeMessage);
        return;
    }
    if (adIndex >= 0) {
        _mRectbannerAdUnits[adIndex].ToggleBannerAd(*this, show);
        return;
    }
    for (MRecBannerAdUnit& unit : _mRectbannerAdUnits) unit.ToggleBannerAd(*this, show);
}

void MRectBannerAd::SetMRectBannerPosition(int adIndex, AdViewPosition bannerPosition) {
    if (adIndex >= static_cast<int>(_mRectbannerAdUnits.size())) {
        LogInfo(Ctx(),
                std::string("Applovin - Banner ad at index not avialable: ") + kIndexOutOfRangeMessage);
        return;
    }
    if (adIndex >= 0) {
        _mRectbannerAdUnits[adIndex].SetMRectBannerPosition(*this, bannerPosition);
        return;
    }
    for (MRecBannerAdUnit& unit : _mRectbannerAdUnits) unit.SetMRectBannerPosition(*this, bannerPosition);
}

bool MRectBannerAd::CanShowMRectBannerAd(int adIndex) const {
    if (adIndex >= 0) return ValidIndex(adIndex) && _mRectbannerAdUnits[adIndex].CanShowMRectBannerAd();
    for (const MRecBannerAdUnit& unit : _mRectbannerAdUnits)
        if (unit.CanShowMRectBannerAd()) return true;
    return false;
}

void MRectBannerAd::DestroyMRectBannerAd(int adIndex) {
    // Here only -1 stands for every unit. Another index outside the range, such as -2, is logged
    // and destroys nothing, unlike in ToggleMRectBannerAd, where it reaches all units.
    if (adIndex != -1) {
        LogInfo(Ctx(), "Applovin - Destroying Banner ad at index : " + std::to_string(adIndex));
        if (ValidIndex(adIndex)) _mRectbannerAdUnits[adIndex].DestroyBannerAd(*this);
        return;
    }
    LogInfo(Ctx(), "Applovin - Destroying all Banner ads");
    for (MRecBannerAdUnit& unit : _mRectbannerAdUnits) unit.DestroyBannerAd(*this);
}

void MRectBannerAd::OnMRectBannerAdLoadedEvent(const std::string& adUnitId, const AdInfo&) {
    const int i = IndexOf(adUnitId);
    if (i < 0) return;
    LogInfo(Ctx(), "Applovin - Banner ad loaded at index : " + std::to_string(i));
    _mRectbannerAdUnits[i].OnMRecBannerAdLoadSuccess(*this);
}

void MRectBannerAd::OnMRectBannerAdFailedEvent(const std::string& adUnitId, const ErrorInfo& errorInfo) {
    const int i = IndexOf(adUnitId);
    if (i < 0) return;
    LogWarning(Ctx(), "Applovin - Banner ad failed to load at index : " + std::to_string(i) +
                          " with error code: " + ErrorCodeText(errorInfo));
    _mRectbannerAdUnits[i].OnMRecBannerAdLoadFail();
}

void MRectBannerAd::OnMRectAdRevenuePaidEvent(const std::string& adUnitId, const AdInfo& impressionData) {
    const int i = IndexOf(adUnitId);
    // Revenue for an identifier this component does not hold is not reported from here.
    if (i < 0) return;
    LogInfo(Ctx(), "Applovin - Banner ad paid at index : " + std::to_string(i));
    ReportRevenue(Ctx(), impressionData);
}

}  // namespace KalvorSdk::AppLovin
