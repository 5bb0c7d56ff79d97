/*
 * Offers one prize per calendar day and tells listeners which day was claimed; paying is left to
 * them. The saved state is two integers, the calendar day of the last claim and its index in the
 * reward list, and whether a claim is open, which day is on offer and which marks show are worked
 * out from them on each call. A claim writes both, runs the listeners, saves and redraws.
 */
#include "frontend/widgets/DailyRewards.h"

#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "frontend/DeviceClock.h"
#include "frontend/FrontendServices.h"

#include <algorithm>
#include <string>

namespace cellbreak {

int PrizeClaimedEvent::AddListener(std::function<void(int)> handler) {
    handlers_.emplace_back(nextId_, std::move(handler));
    // Returns the id just stored and then advances, so ids are not reused and a stale one removes
    // nothing.
    return nextId_++;
}

void PrizeClaimedEvent::RemoveListener(int id) {
    handlers_.erase(
        std::remove_if(handlers_.begin(), handlers_.end(), [id](const auto& h) { return h.first == id; }),
        handlers_.end());
}

void PrizeClaimedEvent::Invoke(int day) const {
    // A handler may remove itself or others; run on a copy.
    const auto handlers = handlers_;
    // Because the loop runs on the copy, a handler removed during this call is still called this
    // time.
    for (const auto& h : handlers)
        if (h.second) h.second(day);
}

DailyRewards* DailyRewards::Instance(engine::Context& ctx) {
    // Looks the object up on demand, so callers need not wait for its Awake; the result is nullptr
    // if the world has none.
    if (!instance_ && ctx.world) instance_ = ctx.world->FindObjectOfType<DailyRewards>(true);
    return instance_.Get();
}

void DailyRewards::Awake() {
    if (!instance_) instance_ = this;
}

void DailyRewards::OnDestroy() {
    if (instance_ == this) instance_ = nullptr;
}

void DailyRewards::Start() {
    if (dailyRewardsInterface && dailyRewardsInterface->claimButton)
        dailyRewardsInterface->claimButton->onClick.AddListener([this] { ClaimPrize(); });
    Refresh();
    if (openWhenClaimable && CanClaim()) Open();
}

int DailyRewards::Today() const { return static_cast<int>(CurrentDateTime(Ctx()).DayNumber()); }
// The default of -1 stands for no claim yet; CanClaim and AvailableDay test for a negative value.
int DailyRewards::LastClaimDay() const { return Ctx().prefs->GetInt(Key("LastClaimDay"), -1); }
int DailyRewards::LastClaimIndex() const { return Ctx().prefs->GetInt(Key("LastClaimIndex"), -1); }

bool DailyRewards::CanClaim() const {
    if (rewards.empty()) return false;
    const int last = LastClaimDay();
    // A clock set back before the last claim waits until that day has passed again.
    return last < 0 || Today() > last;
}

// With seven rewards and index 2 claimed on day 100, day 100 still gives 2 and day 101 gives 3.
// Day 102 has skipped a day, so it gives 0 with resetPrize and 3 without. Index 6 wraps to 0. The
// clamp covers a reward list that is now shorter than the saved index.
int DailyRewards::AvailableDay() const {
    const int count = DayCount();
    const int last = LastClaimDay();
    const int index = LastClaimIndex();
    if (count == 0 || last < 0 || index < 0) return 0;
    const int today = Today();
    if (today <= last) return std::min(index, count - 1);
    if (today > last + 1 && resetPrize) return 0;
    return (index + 1) % count;
}

DailyReward DailyRewards::GetReward(int day) const {
    if (day < 0 || day >= DayCount()) return {0, {}};
    return rewards[static_cast<std::size_t>(day)];
}

void DailyRewards::ClaimPrize() {
    if (!CanClaim()) {
        Ctx().log->Info("DailyRewards: today's prize was already claimed");
        return;
    }
    // Must be read before the writes below: once LastClaimDay is today, AvailableDay returns the
    // stored index instead of the next one.
    const int day = AvailableDay();
    Ctx().prefs->SetInt(Key("LastClaimDay"), Today());
    Ctx().prefs->SetInt(Key("LastClaimIndex"), day);
    // Runs after both keys are set, so a listener that asks CanClaim already gets false.
    onClaimPrize.Invoke(day);
    // The claim (and whatever its handlers paid with it) is one durable change.
    Ctx().prefs->Save();
    if (dailyRewardsInterface) SetVisible(dailyRewardsInterface->panelDoubleReward, true);
    Refresh();
}

void DailyRewards::Open() {
    Refresh();
    if (dailyRewardsInterface) SetVisible(dailyRewardsInterface->canvas, true);
}

void DailyRewards::Refresh() {
    if (!dailyRewardsInterface) return;
    auto* ui = dailyRewardsInterface;
    const bool claimable = CanClaim();
    const int available = AvailableDay();
    // Days before the one on offer are taken in this cycle; today's is taken once claimed.
    const int takenUpTo = claimable ? available : available + 1;
    if (ui->dailyRewardsGroup) {
        auto& group = ui->dailyRewardsGroup->GetTransform();
        for (int i = 0; i < group.ChildCount(); ++i) {
            auto* element = group.GetChild(i)->GetGameObject().GetComponent<DailyRewardDay>();
            if (!element) continue;
            // Child order decides the day; children beyond the reward list show 0.
            const DailyReward reward = GetReward(i);
            if (element->dayText) element->dayText->text = "DAY " + std::to_string(i + 1);
            if (element->rewardText) element->rewardText->text = std::to_string(reward.reward);
            // With day 3 on offer, 0 to 2 show as claimed and 3 as available; after the claim 0 to
            // 3 are claimed and none is available.
            SetVisible(element->claimedMark, i < takenUpTo);
            SetVisible(element->availableMark, claimable && i == available);
        }
    }
    if (ui->claimButton) ui->claimButton->interactable = claimable;
    if (ui->statusText) ui->statusText->text = claimable ? "CLAIM YOUR PRIZE" : "COME BACK TOMORROW";
}

}  // namespace cellbreak
