/*
 * Pays the coins of a claimed day and runs the offer to double them. The prize event leads to
 * OnClaimPrizeDailyRewards, which pays, saves and opens an offer under a new claim number in
 * doubleOffered. That number ties an ad's reward to its claim. Skipping or earning the double sets
 * it back to 0 and goes through CloseOffer, which hides the offer panel, starts the coin flight
 * and schedules the closing of the canvas.
 */
#include "frontend/DailyRewardsManager.h"

#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "frontend/FrontendServices.h"
#include "frontend/MainMenuManager.h"
#include "frontend/widgets/DailyRewards.h"
#include "game/level/SavedProgress.h"

#include <string>

using cellbreak::DailyRewards;

void DailyRewardsManager::OnEnable() {
    if (auto* rewards = DailyRewards::Instance(Ctx()))
        handlerId_ = rewards->onClaimPrize.AddListener([this](int day) { OnClaimPrizeDailyRewards(day); });
}

void DailyRewardsManager::OnDisable() {
    auto* rewards = DailyRewards::Instance(Ctx());
    // A handlerId_ of 0 means nothing was registered, for instance because no DailyRewards existed
    // at enable time.
    if (rewards && rewards->onClaimPrize.HasListeners() && handlerId_)
        rewards->onClaimPrize.RemoveListener(handlerId_);
    handlerId_ = 0;
}

void DailyRewardsManager::OnClaimPrizeDailyRewards(int day) {
    myday = day;
    auto* rewards = DailyRewards::Instance(Ctx());
    // Without a DailyRewards instance the reward is zero coins, and the rest of the claim still
    // runs.
    const cellbreak::DailyReward reward = rewards ? rewards->GetReward(myday) : cellbreak::DailyReward{0, {}};
    Ctx().log->Info(reward.unit + " " + std::to_string(reward.reward));
    // The claim's keys are written by now: the coins join them in the same save.
    SavedProgress::AddCoins(*Ctx().prefs, reward.reward);
    Ctx().prefs->Save();
    // Numbers start at 1, which leaves 0 free to mean that no offer is open.
    doubleOffered = ++claims_;
    CoinsPaid();
}

void DailyRewardsManager::SkipDoubleReward() {
    if (!doubleOffered) return;
    // The coins came with the claim; the offer only closes.
    doubleOffered = 0;
    CloseOffer();
}

void DailyRewardsManager::DoubleReward() {
    if (!doubleOffered) return;
    engine::Ref<DailyRewardsManager> self(this);
    // Copied now, because doubleOffered may belong to another claim by the time the ad answers. If
    // claim 1's ad is rewarded after claim 2 was made, 1 differs from 2 and nothing is paid.
    const int claim = doubleOffered;
    cellbreak::RequestRewarded(Ctx(), [self, claim] {
        if (auto* manager = self.Get()) manager->OnDoubleRewardGranted(claim);
    });
}

void DailyRewardsManager::OnDoubleRewardGranted(int claim) {
    // The first answer settles the claim: a reward after NO THANKS, a second reward or one for
    // an earlier claim pays nothing.
    if (claim == 0 || claim != doubleOffered) return;
    // Closed before paying, so a repeated callback with the same number returns above.
    doubleOffered = 0;
    auto* rewards = DailyRewards::Instance(Ctx());
    const cellbreak::DailyReward reward = rewards ? rewards->GetReward(myday) : cellbreak::DailyReward{0, {}};
    Ctx().log->Info(reward.unit + " " + std::to_string(reward.reward));
    SavedProgress::AddCoins(*Ctx().prefs, reward.reward);
    Ctx().prefs->Save();
    CoinsPaid();
    CloseOffer();
}

// Copies the stored balance into the main menu's label; call it after AddCoins, or the label shows
// the old amount.
void DailyRewardsManager::CoinsPaid() {
    if (MainMenuManager::instance && MainMenuManager::instance->PlayerCoinsTxt)
        MainMenuManager::instance->PlayerCoinsTxt->text =
            std::to_string(SavedProgress::PlayerCoins(*Ctx().prefs));
}

void DailyRewardsManager::CloseOffer() {
    if (dailyRewardsInterface) cellbreak::SetVisible(dailyRewardsInterface->panelDoubleReward, false);
    enableCoinsAnimation(myday);
    Invoke("closeDailyRewardCanvasAfter2Sec", kCloseDelay, [this] { closeDailyRewardCanvasAfter2Sec(); });
}

void DailyRewardsManager::enableCoinsAnimation(int day) {
    // The flight is optional: without the group, a child for the day or a coins object left to
    // use, the offer closes without it.
    if (!dailyRewardsInterface || !dailyRewardsInterface->dailyRewardsGroup) return;
    auto& group = dailyRewardsInterface->dailyRewardsGroup->GetTransform();
    if (day < 0 || day >= group.ChildCount()) return;
    auto* element = group.GetChild(day)->GetGameObject().GetComponent<cellbreak::DailyRewardDay>();
    if (!element || !element->coinsAnimation) return;
    engine::GameObject* coins = element->coinsAnimation;
    // Each day's coins fly once; the element lets go of them.
    element->coinsAnimation = nullptr;
    // Out from under the group, so hiding the group does not hide the flight; on a canvas the
    // coins stay where they were drawn.
    auto* rect = coins->GetComponent<engine::RectTransform>();
    engine::Vec2 canvasSize{1920, 1080};
    // Walks up from the group to the nearest canvas for its reference size; 1920x1080 stands in
    // when there is none.
    for (const engine::Transform* t = &group; t; t = t->Parent())
        if (const auto* canvas = t->GetGameObject().GetComponent<engine::Canvas>()) {
            canvasSize = {canvas->referenceWidth, canvas->referenceHeight};
            break;
        }
    // Measured before the parent changes, as the same anchors give another rectangle under the new
    // parent. If x was 300 and becomes 260, anchoredPosition.x grows by 40 and the coins do not
    // jump.
    const engine::Vec4 before = rect ? rect->CanvasRect(canvasSize) : engine::Vec4{};
    coins->GetTransform().SetParent(group.Parent());
    if (rect) {
        const engine::Vec4 after = rect->CanvasRect(canvasSize);
        rect->anchoredPosition += engine::Vec2{before.x - after.x, before.y - after.y};
    }
    coins->SetActive(true);
    // Held through a Ref, since the coins may be gone before the timer runs.
    engine::Ref<engine::GameObject> flying(coins);
    Invoke("DestroyCoins", kCoinsAnimationLife, [this, flying] {
        if (auto* object = flying.Get()) Ctx().world->Destroy(object);
    });
}

void DailyRewardsManager::closeDailyRewardCanvasAfter2Sec() {
    // Game time goes back to normal speed here, even when there is no interface to hide.
    Ctx().time->SetTimeScale(1);
    if (dailyRewardsInterface) cellbreak::SetVisible(dailyRewardsInterface->canvas, false);
}
