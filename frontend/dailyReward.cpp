#include "frontend/dailyReward.h"

#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Image.h"
#include "frontend/DeviceClock.h"
#include "frontend/FrontendServices.h"
#include "game/level/SavedProgress.h"

#include <string>

using cellbreak::SetVisible;

void dailyReward::Awake() { instance = this; }

void dailyReward::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void dailyReward::Start() { StartCoroutine(RecordLogin()); }

engine::Routine dailyReward::RecordLogin() {
    co_await engine::WaitForSeconds{kLoginDelay};
    const cellbreak::LocalDateTime now = cellbreak::CurrentDateTime(Ctx());
    DT_S_C = static_cast<float>(now.second);
    DT_M_C = static_cast<float>(now.minute);
    DT_H_C = static_cast<float>(now.hour);
    Ctx().prefs->SetInt(SavedProgress::kLastLogIn, now.minute);
}

void dailyReward::rewardActivation() { SetVisible(rewardMainPanel, true); }

void dailyReward::GetDailyReward() { isRewardActive = false; }

void dailyReward::DailyRewardsContainers() {
    dailyRewar = SavedProgress::RewardDay(*Ctx().prefs);
    if (dailyRewar >= 0 && dailyRewar <= 6) RewardCase00(dailyRewar);
    Ctx().prefs->SetInt(SavedProgress::kRewardDay, SavedProgress::NextRewardDay(dailyRewar));
}

void dailyReward::RewardCase00(int day) {
    SetVisible(congrats_panel, true);
    // A day outside the scene's tables (a button bound with a wrong day) shows only the panel.
    if (day < 0) return;
    const auto i = static_cast<std::size_t>(day);
    if (i < congrats_image.size() && congrats_image[i]) congrats_image[i]->GetGameObject().SetActive(true);
    if (i < reward_backgrounds.size() && reward_backgrounds[i]) {
        auto& background = reward_backgrounds[i]->GetTransform();
        if (background.ChildCount() > 1) background.GetChild(1)->GetGameObject().SetActive(true);
    }
}
