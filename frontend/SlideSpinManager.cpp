/*
 * Pays coins for a reel run that begins once a rewarded ad is earned. The number of steps is drawn
 * first, then a coroutine moves the scroll-snap list that many times, lets it settle and reads the
 * result from the panels' tints, not from the step count. SlideSpincoins carries the amount from
 * the reading to the payout, so the reading has to come first. Both buttons lock when the run
 * begins; the close button comes back at the payout, the start button when the dialog hides.
 */
#include "frontend/SlideSpinManager.h"

#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "frontend/FrontendServices.h"
#include "frontend/MainMenuManager.h"
#include "frontend/widgets/ScrollSnap.h"
#include "game/level/SavedProgress.h"

#include <charconv>
#include <string>

namespace {

void SetInteractable(engine::Button* button, bool interactable) {
    if (button) button->interactable = interactable;
}

// Compares the squared distance, so colours less than about 0.00001 apart count as equal despite
// float rounding.
bool SameColor(const engine::Color& a, const engine::Color& b) {
    const float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
    return dr * dr + dg * dg + db * db + da * da < 1e-10f;
}

// Gives nullptr when the panel lacks the two nested levels; the caller then reads an empty amount.
engine::Text* AmountText(engine::GameObject& panel) {
    auto& t = panel.GetTransform();
    if (t.ChildCount() == 0 || t.GetChild(0)->ChildCount() == 0) return nullptr;
    return t.GetChild(0)->GetChild(0)->GetGameObject().GetComponent<engine::Text>();
}

}  // namespace

void SlideSpinManager::startSpin() {
    // The reward may arrive after this component is gone; the Ref is then empty and nothing runs.
    engine::Ref<SlideSpinManager> self(this);
    cellbreak::RequestRewarded(Ctx(), [self] {
        if (auto* manager = self.Get()) manager->OnSpinRewardGranted();
    });
}

void SlideSpinManager::OnSpinRewardGranted() {
    SetInteractable(start, false);
    SetInteractable(_cross, false);
    tempNo = Ctx().random->Range(kMinSteps, kMaxSteps);
    StartCoroutine(Run());
}

// The steps take 3 s for 60 and 3.95 s for 79; the two settling waits add another second before
// the payout.
engine::Routine SlideSpinManager::Run() {
    auto* list = Ctx().world->FindObjectOfType<cellbreak::ScrollSnap>();
    for (int i = 0; i < tempNo; ++i) {
        Ctx().log->Info("Iteration: " + std::to_string(i));
        if (list) list->NextScreen();
        co_await engine::WaitForSeconds{kStepTime};
    }
    co_await engine::WaitForSeconds{kSettleTime};
    ReadResult();
    co_await engine::WaitForSeconds{kSettleTime};
    PayOut();
}

void SlideSpinManager::ReadResult() {
    // Cleared first, so a run that finds no readable panel pays 0 instead of the previous win.
    SlideSpincoins = 0;
    for (engine::GameObject* panel : scrollbuttons) {
        if (!panel) continue;
        auto* image = panel->GetComponent<engine::Image>();
        if (!image || SameColor(image->color, engine::Color{0, 0, 0, 1})) continue;
        auto* amount = AmountText(*panel);
        const std::string text = amount ? amount->text : std::string();
        Ctx().log->Info("coins appeared" + text);
        int value = 0;
        const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
        // The whole text must be a number: "250" is accepted, "250 coins" and an empty text are
        // not.
        if (r.ec == std::errc() && r.ptr == text.data() + text.size())
            SlideSpincoins = value;
        else
            // A panel whose amount is not a number pays nothing rather than stopping the run.
            Ctx().log->Warning("SlideSpinManager: panel amount is not a number: " + text);
    }
}

void SlideSpinManager::PayOut() {
    SetInteractable(_cross, true);
    SavedProgress::AddCoins(*Ctx().prefs, SlideSpincoins);
    cellbreak::SetVisible(reward_dialog, true);
    if (coinstext) coinstext->text = std::to_string(SlideSpincoins) + " COINS HAVE REWARDED";
    Invoke("Hide_RewardedDialog", kDialogTime, [this] {
        Hide_RewardedDialog();
        SetInteractable(start, true);
        SetInteractable(_cross, true);
    });
}

void SlideSpinManager::Hide_RewardedDialog() { cellbreak::SetVisible(reward_dialog, false); }

void SlideSpinManager::OnDisable() {
    if (MainMenuManager::instance && MainMenuManager::instance->PlayerCoinsTxt)
        MainMenuManager::instance->PlayerCoinsTxt->text =
            std::to_string(SavedProgress::PlayerCoins(*Ctx().prefs));
}
