/*
 * Runs a countdown on the frame updates and asks for a rewarded ad when it reaches zero. OnEnable
 * starts it afresh, Update drives the digits and the fill image, and CountdownEnd makes the
 * request whose reward lands in OnRewardGranted. The isCountdownActive flag gates all of this, and
 * clearing it before zero means no ad is requested.
 */
#include "frontend/CountdownTimer.h"

#include "engine/core/Context.h"
#include "engine/core/Log.h"
#include "engine/core/Scenes.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "frontend/FrontendServices.h"
#include "game/level/SavedProgress.h"

#include <algorithm>
#include <charconv>
#include <cmath>

void CountdownTimer::OnEnable() {
    // The level behind the end-of-level dialog stays decided and still (time scale 0); the
    // count runs on unscaled time.
    if (ISlEVELcOMPLETE && !cellbreak::RemoteBool(Ctx(), "CompleteMissOut")) {
        isCountdownActive = false;
        cellbreak::SetVisible(myPanel, false);
        return;
    }
    isCountdownActive = true;
    timer = countdownDuration;
}

void CountdownTimer::Update() {
    if (!isCountdownActive) return;
    timer -= Ctx().time->UnscaledDeltaTime();
    // The last step usually takes timer below zero, hence the clamp; a duration of zero or less
    // shows an empty fill instead of dividing.
    if (fillImage)
        fillImage->SetFillAmount(countdownDuration > 0 ? std::clamp(timer / countdownDuration, 0.0f, 1.0f)
                                                       : 0);
    if (timer > 0) {
        if (countdownText) {
            char digits[16];
            const auto end =
                std::to_chars(digits, digits + sizeof digits, static_cast<int>(std::ceil(timer))).ptr;
            countdownText->text.assign(digits, end);
        }
        return;
    }
    if (countdownText) countdownText->text = "0";
    // Cleared before the request, so later updates cannot ask for a second ad.
    isCountdownActive = false;
    CountdownEnd();
}

void CountdownTimer::CountdownEnd() {
    Ctx().log->Info("Countdown finished! Start the game or trigger an event.");
    engine::Ref<CountdownTimer> self(this);
    cellbreak::RequestRewarded(Ctx(), [self] {
        // The reward may arrive later, so it is dropped if the Ref no longer yields the component.
        if (auto* prompt = self.Get()) prompt->OnRewardGranted();
    });
}

void CountdownTimer::OnRewardGranted() {
    if (ISlEVELcOMPLETE) {
        cellbreak::SetVisible(afterReward, true);
        SavedProgress::AddCoins(*Ctx().prefs, kCompleteReward);
        cellbreak::SetVisible(myPanel, false);
        cellbreak::LogEvent(Ctx(), "Double_Reward");
    } else {
        cellbreak::LogEvent(Ctx(), "Revive_Level");
        Ctx().scenes->LoadScene("01");
    }
}

void CountdownTimer::MISSout() { isCountdownActive = false; }
