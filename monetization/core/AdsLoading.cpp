#include "monetization/core/AdsLoading.h"

#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "monetization/core/FirebaseManager.h"
#include "platform/device/Device.h"

namespace KalvorSdk::AdMob {

namespace {

void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
    if (auto* o = object.Get()) o->SetActive(active);
}

void LogAnalytics(const std::string& eventName) {
    if (auto* manager = Firebase::FirebaseManager::Main.Get()) manager->LogEvent(eventName);
}

// Runs `then` after `seconds` of real time: the notices go away on time even while the game is
// paused (time scale 0) under a dialog.
engine::Routine AfterRealtime(float seconds, std::function<void()> then) {
    co_await engine::WaitForSecondsRealtime{seconds};
    then();
}

// The routine belongs to the notice's own object where it can (hiding the spinner, which hides
// the overlay's object, must not cancel the notice's end), else to the overlay.
engine::Component* TimerOwner(const engine::Ref<engine::GameObject>& notice, engine::Component& fallback) {
    if (auto* object = notice.Get(); object && object->ActiveInHierarchy())
        if (auto* rect = object->GetComponent<engine::RectTransform>()) return rect;
    return &fallback;
}

}  // namespace

bool AdsLoading::DeviceReachable() const {
    const auto* device = Ctx().Get<platform::device::Device>();
    return device && device->IsReachable();
}

void AdsLoading::DisplayLoading() {
    if (_isDisplayingLoading) return;
    _isDisplayingLoading = true;
    GetGameObject().SetActive(true);
    SetActive(_noRewarded, true);
    const engine::Ref<AdsLoading> self(this);
    Ctx().routines->Start(TimerOwner(_noRewarded, *this), AfterRealtime(_noRewardedDuration, [self] {
                              if (self) self->HideLoading();
                          }));
}

void AdsLoading::HideLoading() {
    GetGameObject().SetActive(false);
    SetActive(_noRewarded, false);
    _isDisplayingLoading = false;
}

void AdsLoading::DisplayWait() {
    if (_isDisplayingWait) return;
    _isDisplayingWait = true;
    GetGameObject().SetActive(true);
    SetActive(_wait, true);
}

void AdsLoading::HideWait() {
    GetGameObject().SetActive(false);
    SetActive(_wait, false);
    _isDisplayingWait = false;
}

void AdsLoading::OnAdNotAvailable() {
    if (DeviceReachable()) {
        ShowToast();
        return;
    }
    SetActive(_noInternet, true);
    LogAnalytics("no_internet_visit");
    // The wait belongs to no object: hiding the notice or the spinner deactivates this
    // component's object, which would stop a routine of its own (or refuse to start one).
    engine::RoutineScheduler& routines = *Ctx().routines;
    if (noInternetRoutine.Valid()) routines.Stop(noInternetRoutine);
    noInternetRoutine = routines.Start(nullptr, WaitForInternet(engine::Ref<AdsLoading>(this)));
}

void AdsLoading::OnDestroy() {
    if (noInternetRoutine.Valid()) Ctx().routines->Stop(noInternetRoutine);
}

// The engine cannot copy an object with all its components, so the toast copy is a new object
// beside the notice with the notice's rectangle and its text element's look.
void AdsLoading::ShowToast() {
    auto* notice = _noRewarded.Get();
    if (!notice) return;
    engine::World& world = *Ctx().world;
    auto* parent = notice->GetTransform().Parent();
    auto& copy =
        world.CreateGameObject(notice->Name() + "(Clone)", parent ? &parent->GetGameObject() : nullptr);
    copy.GetTransform().SetLocalPosition(notice->GetTransform().LocalPosition());
    copy.GetTransform().SetLocalRotation(notice->GetTransform().LocalRotation());
    copy.GetTransform().SetLocalScale(notice->GetTransform().LocalScale());
    copy.SetLayer(notice->Layer());
    if (const auto* rect = notice->GetComponent<engine::RectTransform>()) {
        auto& r = copy.AddComponent<engine::RectTransform>();
        r.anchoredPosition = rect->anchoredPosition;
        r.sizeDelta = rect->sizeDelta;
        r.anchorMin = rect->anchorMin;
        r.anchorMax = rect->anchorMax;
        r.pivot = rect->pivot;
    }
    auto& text = copy.AddComponent<engine::Text>();
    if (const auto* original = notice->GetComponentInChildren<engine::Text>(true)) {
        text.fontSize = original->fontSize;
        text.color = original->color;
        text.alignment = original->alignment;
        text.raycastTarget = original->raycastTarget;
    }
    text.text = "Ads are loading..";
    copy.SetActive(true);
    engine::Ref<engine::GameObject> toast(&copy);
    engine::World* copyWorld = &world;
    Ctx().routines->Start(&text, AfterRealtime(kToastSeconds, [copyWorld, toast] {
        if (auto* t = toast.Get()) copyWorld->Destroy(t);
    }));
}

engine::Routine AdsLoading::WaitForInternet(engine::Ref<AdsLoading> self) {
    while (self && !self->DeviceReachable()) co_await engine::NextFrame{};
    if (!self) co_return;  // the overlay went with its scene
    LogAnalytics("internet_connected");
    SetActive(self->_noInternet, false);
    self->noInternetRoutine = {};
}

void AdsLoading::NotInternetClose() { SetActive(_noInternet, false); }

void AdsLoading::OpenWifiSettingsScreen(bool isWifi) {
    auto* device = Ctx().Get<platform::device::Device>();
    if (!device || !device->IsAndroid()) {
        Ctx().log->Warning("Wi-Fi settings can only be opened on Android devices.");
        return;
    }
    LogAnalytics(isWifi ? "wifi_click" : "data_click");
    auto& bridge = device->Android();
    using platform::device::JavaArg;
    const auto intent = bridge.NewObject("android.content.Intent");
    std::string error = intent.error;
    if (error.empty()) {
        const auto set =
            bridge.Call(intent.value, "setAction",
                        {JavaArg(std::string(isWifi ? "android.settings.WIFI_SETTINGS"
                                                    : "android.settings.DATA_ROAMING_SETTINGS"))});
        error = set.error;
    }
    if (error.empty()) {
        const auto activity = bridge.GetStaticObject(platform::device::kActivityClass, "currentActivity");
        error = activity.error;
        if (error.empty()) {
            error = bridge.Call(activity.value, "startActivity", {JavaArg(intent.value)}).error;
            bridge.Release(activity.value);
        }
    }
    if (intent.value.Valid()) bridge.Release(intent.value);
    if (!error.empty()) Ctx().log->Warning("Wifie Exception: " + error);
}

}  // namespace KalvorSdk::AdMob
