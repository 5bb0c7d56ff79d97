#include "frontend/DailyRewardsManager.h"

#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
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
    if (rewards && rewards->onClaimPrize.HasListeners() && handlerId_)
        rewards->onClaimPrize.RemoveListener(handlerId_);
    handlerId_ = 0;
}

void DailyRewardsManager::OnClaimPrizeDailyRewards(int day) {
    myday = day;
    Ctx().prefs->Save();
}

void DailyRewardsManager::SkipDoubleReward() {
    if (dailyRewardsInterface) cellbreak::SetVisible(dailyRewardsInterface->panelDoubleReward, false);
    Pay(1);
}

void DailyRewardsManager::DoubleReward() {
    engine::Ref<DailyRewardsManager> self(this);
    cellbreak::RequestRewarded(Ctx(), [self] {
        if (auto* manager = self.Get()) manager->OnDoubleRewardGranted();
    });
}

void DailyRewardsManager::OnDoubleRewardGranted() {
    Pay(2);
    if (dailyRewardsInterface) cellbreak::SetVisible(dailyRewardsInterface->panelDoubleReward, false);
}

void DailyRewardsManager::Pay(int multiplier) {
    auto* rewards = DailyRewards::Instance(Ctx());
    const cellbreak::DailyReward reward = rewards ? rewards->GetReward(myday) : cellbreak::DailyReward{0, {}};
    enableCoinsAnimation(myday);
    Ctx().log->Info(reward.unit + " " + std::to_string(reward.reward));
    auto& prefs = *Ctx().prefs;
    SavedProgress::AddCoins(prefs,
                            SavedProgress::SaturatingAdd(reward.reward, multiplier == 2 ? reward.reward : 0));
    if (MainMenuManager::instance && MainMenuManager::instance->PlayerCoinsTxt)
        MainMenuManager::instance->PlayerCoinsTxt->text = std::to_string(SavedProgress::PlayerCoins(prefs));
    Invoke("closeDailyRewardCanvasAfter2Sec", kCloseDelay, [this] { closeDailyRewardCanvasAfter2Sec(); });
}

void DailyRewardsManager::enableCoinsAnimation(int day) {
    if (!dailyRewardsInterface || !dailyRewardsInterface->dailyRewardsGroup) return;
    auto& group = dailyRewardsInterface->dailyRewardsGroup->GetTransform();
    if (day < 0 || day >= group.ChildCount()) return;
    auto* element = group.GetChild(day)->GetGameObject().GetComponent<cellbreak::DailyRewardDay>();
    if (!element || !element->coinsAnimation) return;
    engine::GameObject* coins = element->coinsAnimation;
    // Each day's coins fly once; the element lets go of them.
    element->coinsAnimation = nullptr;
    // Out from under the group, so hiding the group does not hide the flight.
    coins->GetTransform().SetParent(group.Parent());
    coins->SetActive(true);
    engine::Ref<engine::GameObject> flying(coins);
    Invoke("DestroyCoins", kCoinsAnimationLife, [this, flying] {
        if (auto* object = flying.Get()) Ctx().world->Destroy(object);
    });
}

void DailyRewardsManager::closeDailyRewardCanvasAfter2Sec() {
    Ctx().time->SetTimeScale(1);
    if (dailyRewardsInterface) cellbreak::SetVisible(dailyRewardsInterface->canvas, false);
}
