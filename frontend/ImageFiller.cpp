/*
 * Drives a loading bar from a timer: OnEnable resets the run, and Update adds the frame time,
 * draws the fraction and passes it to AdStep until the bar is full. AdStep fires once per run,
 * with adShown as its latch. The splash and the other scenes differ in banners, in the ad
 * requested and in what happens at the end, all decided by the scene name captured in OnEnable.
 */
#include "frontend/ImageFiller.h"

#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scenes.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "frontend/FrontendServices.h"
#include "game/level/SavedProgress.h"
#include "monetization/core/AdsHandler.h"

#include <algorithm>
#include <cmath>

using KalvorSdk::AdsHandler;

namespace {
constexpr int kMainMenuBuildIndex = 1;
}  // namespace

// The product is rounded, not cut: 0.375 gives 37.5 and shows "38%", and 1.02 is clamped first and
// shows "100%".
std::string ImageFiller::PercentText(float fraction) {
    // A frame that overshoots the fill time must not show more than the whole bar.
    const double clamped = std::clamp(static_cast<double>(fraction), 0.0, 1.0);
    // nearbyint rounds in the current mode, round-to-nearest-even by default.
    return std::to_string(static_cast<int>(std::nearbyint(clamped * 100.0))) + "%";
}

void ImageFiller::OnEnable() {
    // Must come first: InSplash() compares this copy, and the branch below depends on it.
    activeScene = Ctx().scenes->ActiveSceneName();
    timer = 0;
    adShown = false;
    if (!InSplash()) {
        cellbreak::SetVisible(adCountdown, WillAskForAd());
        ShowLoadingBanners();
        cellbreak::LogEvent(Ctx(), "Loading");
    } else {
        cellbreak::LogEvent(Ctx(), "Splash_Loading");
    }
}

void ImageFiller::OnDisable() {
    if (!AdsHandler::Instance) return;
    AdsHandler::Instance->HideMRectBanner(-1);
    AdsHandler::Instance->ShowSmartBanner(0);
}

void ImageFiller::ShowLoadingBanners() {
    if (!AdsHandler::Instance) return;
    auto& driver = *AdsHandler::Instance;
    driver.ShowMRectBanner(-1);
    driver.HideSmartBanner(0);
    driver.ShowAdaptiveBanner(1);
    driver.UpdateAdaptiveBannerPosition_BottomCenter();
}

void ImageFiller::Update() {
    const float dt = Ctx().time->DeltaTime();
    // With fillTime at 0 this branch is skipped from the first frame, and the bar goes straight to
    // full.
    if (timer < fillTime) {
        timer += dt;
        const float fraction = fillTime > 0 ? timer / fillTime : 1.0f;
        if (fillImage) fillImage->SetFillAmount(fraction);
        if (percentageText) percentageText->text = PercentText(fraction);
        AdStep(fraction);
        return;
    }
    Ctx().log->Info("LoadingcOMPLETE!");
    if (fillImage) fillImage->SetFillAmount(1);
    if (percentageText) percentageText->text = "100%";
    // A timer that lands exactly on fillTime shows 100% for one frame; the addition below then
    // carries it past, and the next frame ends the run.
    if (timer > fillTime) {
        if (InSplash()) Ctx().scenes->LoadScene(kMainMenuBuildIndex);
        cellbreak::SetVisible(CanvasObj, false);
    }
    timer += dt;
}

void ImageFiller::AdStep(float fraction) {
    // With fillTime 5 and adShowWait 0.4 the step comes due once the timer reaches 2 seconds.
    if (isonlyLoading || fraction < adShowWait || adShown) return;
    if (canShowAd) {
        Ctx().log->Info("Can Show Ad Now!");
        const bool firstSessionDone = SavedProgress::FirstSession(*Ctx().prefs) == 1;
        // While the splash flag is false the step returns without setting adShown, so it retries
        // until the bar is full, when Update stops calling it.
        if (InSplash()) {
            // Remote values may still be on their way: a false flag is asked again next frame.
            if (!cellbreak::RemoteBool(Ctx(), "SplashAd")) return;
            if (firstSessionDone) cellbreak::RequestSplashInterstitial(Ctx());
            // OnEnable leaves the banners out in the splash, so they first appear here, even when
            // the first session is not done and no interstitial is requested.
            ShowLoadingBanners();
        } else if (firstSessionDone) {
            cellbreak::RequestInterstitial(Ctx());
        }
    }
    Ctx().log->Info("Show Ad Now!");
    adShown = true;
}

bool ImageFiller::WillAskForAd() const {
    return canShowAd && !isonlyLoading && SavedProgress::FirstSession(*Ctx().prefs) == 1;
}

void ImageFiller::ShowadBool(bool show) {
    adShown = false;
    cellbreak::SetVisible(CanvasObj, true);
    if (fillImage) fillImage->SetFillAmount(0);
    canShowAd = show;
    // Repeated after canShowAd is set, because an OnEnable set off by showing the canvas would
    // have judged the label by the former value.
    if (!InSplash() && !WillAskForAd()) cellbreak::SetVisible(adCountdown, false);
}

void ImageFiller::SetWeather(int weather) { Ctx().prefs->SetInt(SavedProgress::kWeather, weather); }

void ImageFiller::SetDay(int day) {
    // The levels read the choice (SavedProgress::IsNight) when they are set up.
    Ctx().prefs->SetInt(SavedProgress::kDay, day);
    Ctx().prefs->Save();
}
