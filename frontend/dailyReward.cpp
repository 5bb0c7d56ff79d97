/*
 * Pays one reward per calendar day from a cycle of seven and draws the panel from saved state.
 * Preferences hold the day to pay next, the calendar day of the last collection and the index it
 * paid. Collecting reads the first, writes all three and saves once; Refresh then redraws from
 * them, as it does when the panel opens. A coroutine begun in Start separately records the clock.
 */
#include "frontend/dailyReward.h"

#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "frontend/DeviceClock.h"
#include "frontend/FrontendServices.h"
#include "frontend/MainMenuManager.h"
#include "game/level/SavedProgress.h"

#include <string>

using cellbreak::SetVisible;

void dailyReward::Awake() { instance = this; }

void dailyReward::OnDestroy() {
    // Clears the shared reference only if it still points here, so destroying an older panel does
    // not drop a newer one.
    if (instance == this) instance = nullptr;
}

void dailyReward::Start() { StartCoroutine(RecordLogin()); }

engine::Routine dailyReward::RecordLogin() {
    co_await engine::WaitForSeconds{kLoginDelay};
    // One reading fills all three fields, so they cannot come from two sides of a minute change.
    const cellbreak::LocalDateTime now = cellbreak::CurrentDateTime(Ctx());
    DT_S_C = static_cast<float>(now.second);
    DT_M_C = static_cast<float>(now.minute);
    DT_H_C = static_cast<float>(now.hour);
    Ctx().prefs->SetInt(SavedProgress::kLastLogIn, now.minute);
}

void dailyReward::rewardActivation() {
    SetVisible(rewardMainPanel, true);
    Refresh();
}

void dailyReward::CloseRewardPanel() { SetVisible(rewardMainPanel, false); }

void dailyReward::GetDailyReward() { isRewardActive = false; }

bool dailyReward::CollectedToday() const {
    const auto today = static_cast<int>(cellbreak::CurrentDateTime(Ctx()).DayNumber());
    // With >=, a clock set back still counts as collected: stored day 100 and today 99 gives true.
    // HasKey lets a profile without any collection through.
    return Ctx().prefs->HasKey(kLastCollectDay) && Ctx().prefs->GetInt(kLastCollectDay) >= today;
}

void dailyReward::DailyRewardsContainers() {
    // One collection per day: the button is a second way in, and must not pay again.
    if (CollectedToday()) {
        Ctx().log->Info("dailyReward: today's reward was already collected");
        Refresh();
        return;
    }
    auto& prefs = *Ctx().prefs;
    dailyRewar = SavedProgress::RewardDay(prefs);
    const bool known = dailyRewar >= 0 && dailyRewar <= 6;
    if (known) {
        const auto i = static_cast<std::size_t>(dailyRewar);
        // A table shorter than seven pays nothing for its absent days, yet the collection is still
        // recorded and the cycle moves on.
        if (i < rewardCoins.size()) SavedProgress::AddCoins(prefs, rewardCoins[i]);
    }
    prefs.SetInt(kLastCollectIndex, known ? dailyRewar : -1);
    prefs.SetInt(SavedProgress::kRewardDay, SavedProgress::NextRewardDay(dailyRewar));
    prefs.SetInt(kLastCollectDay, static_cast<int>(cellbreak::CurrentDateTime(Ctx()).DayNumber()));
    prefs.Save();
    if (MainMenuManager::instance && MainMenuManager::instance->PlayerCoinsTxt)
        MainMenuManager::instance->PlayerCoinsTxt->text = std::to_string(SavedProgress::PlayerCoins(prefs));
    Refresh();
}

void dailyReward::Refresh() {
    const bool collected = CollectedToday();
    const int next = SavedProgress::RewardDay(*Ctx().prefs);
    // Collected today: today's picture, and the marks up to it; else the days before the next.
    const int shown = collected ? Ctx().prefs->GetInt(kLastCollectIndex, -1) : -1;
    // With day 3 next and nothing collected today, days 0 to 2 are marked; once day 3 is
    // collected, 0 to 3 are. The saved index is needed after day 6: the next day is then already
    // 0, and next - 1 would clear every mark.
    const int markedUpTo = collected ? shown : next - 1;
    // Everything is hidden before RewardCase00 runs below, because that call only switches things
    // on and would leave an earlier day's picture showing.
    for (auto* image : congrats_image)
        if (image) image->GetGameObject().SetActive(false);
    SetVisible(congrats_panel, false);
    for (std::size_t i = 0; i < reward_backgrounds.size(); ++i) {
        if (!reward_backgrounds[i]) continue;
        auto& background = reward_backgrounds[i]->GetTransform();
        if (background.ChildCount() > 1)
            background.GetChild(1)->GetGameObject().SetActive(static_cast<int>(i) <= markedUpTo);
    }
    if (shown >= 0) RewardCase00(shown);
    if (collectButton) collectButton->interactable = !collected;
    if (statusText) statusText->text = collected ? "COME BACK TOMORROW" : "COLLECT TODAY'S REWARD";
}

// Only draws: it pays nothing and saves nothing, so calling it again for the same day changes
// nothing.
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
