/*
 * Gives a wheel spin in return for a rewarded ad and pays what the wheel lands on. The spin button
 * leads to RequestSpin, the earned reward to Spin, and the wheel's end callback to OnSpinEnd,
 * which stores and announces the prize. Both buttons are off from Spin until OnSpinEnd, so the
 * wheel cannot be restarted or closed with them while it turns.
 */
#include "frontend/Demo.h"

#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "frontend/FrontendServices.h"
#include "frontend/MainMenuManager.h"
#include "frontend/widgets/PickerWheel.h"
#include "game/level/SavedProgress.h"

#include <string>

void Demo::Start() {
    if (uiSpinButton) uiSpinButton->onClick.AddListener([this] { RequestSpin(); });
}

void Demo::RequestSpin() {
    engine::Ref<Demo> self(this);
    cellbreak::RequestRewarded(Ctx(), [self] {
        if (auto* demo = self.Get()) demo->Spin();
    });
}

void Demo::Spin() {
    if (!pickerWheel) return;
    if (uiSpinButton) uiSpinButton->interactable = false;
    if (uiCrossButton) uiCrossButton->interactable = false;
    // The callback is handed over before the spin starts, so the end of the spin finds it in
    // place.
    pickerWheel->OnSpinEnd([this](const cellbreak::WheelPiece& piece) { OnSpinEnd(piece); });
    pickerWheel->Spin();
    if (!pickerWheel->IsSpinning()) {
        // A wheel that cannot spin (no piece can win) must not leave the screen without buttons.
        if (uiSpinButton) uiSpinButton->interactable = true;
        if (uiCrossButton) uiCrossButton->interactable = true;
    }
}

void Demo::OnSpinEnd(const cellbreak::WheelPiece& piece) {
    auto& prefs = *Ctx().prefs;
    // Keeps the last prize under its own key, apart from the balance that AddCoins raises.
    prefs.SetInt(SavedProgress::kSpinReward, piece.Amount);
    SavedProgress::AddCoins(prefs, piece.Amount);
    cellbreak::SetVisible(RewardedPanel, true);
    if (RewardedPanelText) RewardedPanelText->text = std::to_string(piece.Amount) + " COINS HAVE REWARDED";
    Invoke("Hide_RewardedDialog", kPanelTime, [this] { Hide_RewardedDialog(); });
    if (uiSpinButton) uiSpinButton->interactable = true;
    if (uiCrossButton) uiCrossButton->interactable = true;
}

void Demo::Hide_RewardedDialog() { cellbreak::SetVisible(RewardedPanel, false); }

// OnSpinEnd changes the stored balance but not the main menu's label, so the label is brought up
// to date when this component is disabled.
void Demo::OnDisable() {
    if (MainMenuManager::instance && MainMenuManager::instance->PlayerCoinsTxt)
        MainMenuManager::instance->PlayerCoinsTxt->text =
            std::to_string(SavedProgress::PlayerCoins(*Ctx().prefs));
}
