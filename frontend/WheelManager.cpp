/*
 * Runs a wheel from the press to the confirmed win. The press locks the button and starts a run,
 * the handler registered in Start pays and saves the prize as soon as the sector is known, and the
 * win window follows after a delay. The button stays locked until that window is confirmed or the
 * panel closes.
 */
#include "frontend/WheelManager.h"

#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "frontend/FrontendServices.h"
#include "game/level/SavedProgress.h"

void WheelManager::Start() {
    money = 0;
    UpdateText();
    wheel.SetWheelObject(GetGameObject());
    wheel.AddResultHandler([this](int sector) { OnResult(sector); });
}

void WheelManager::OnDisable() {
    // Still active in the hierarchy means only the component was disabled, so the run is left
    // alone.
    if (GetGameObject().ActiveInHierarchy()) return;
    // The panel closed: a turning run is dropped unpaid, a win already paid keeps its coins, and
    // the wheel is ready to spin when the panel opens again.
    wheel.RunDropped();
    // Drops a window still waiting out its 0.7 s.
    CancelInvoke("ShowWin");
    cellbreak::SetVisible(win, false);
    if (spin) spin->interactable = true;
}

// Sectors count from 1 and the table from 0: sector 2 reads entry 1, 500. Any other sector gives
// 0, which OnResult does not pay.
int WheelManager::PrizeOf(int sector) {
    return sector >= 1 && sector <= 8 ? kPrizes[static_cast<std::size_t>(sector - 1)] : 0;
}

void WheelManager::Spin() {
    if (spin) spin->interactable = false;
    StartCoroutine(wheel.NewRun());
    UpdateText();
}

void WheelManager::OnResult(int sector) {
    const int prize = PrizeOf(sector);
    if (prize > 0) {
        money = SavedProgress::SaturatingAdd(money, prize);
        if (winT) winT->text = std::to_string(prize);
        auto& prefs = *Ctx().prefs;
        SavedProgress::AddCoins(prefs, prize);
        if (!totalcashStr.empty())
            prefs.SetInt(totalcashStr, SavedProgress::SaturatingAdd(prefs.GetInt(totalcashStr), prize));
        prefs.Save();
    }
    Invoke("ShowWin", kPopUpDelay, [this] {
        CancelInvoke("ShowWin");
        cellbreak::SetVisible(win, true);
    });
    UpdateText();
}

void WheelManager::OkWin() {
    cellbreak::SetVisible(win, false);
    if (spin) spin->interactable = true;
}

void WheelManager::UpdateText() {
    if (text) text->text = std::to_string(money);
}
