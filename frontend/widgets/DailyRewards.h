#pragma once
// The daily-rewards component: a cycle of day rewards, one claim per calendar day of the device
// clock. A claim on the day after the last one takes the next day of the cycle; a longer gap
// starts the cycle again when `resetPrize` is set. Its state lives under keys of its own
// ("<keyPrefix>.LastClaimDay", "<keyPrefix>.LastClaimIndex"). A claim fires `onClaimPrize` with
// the claimed day's index, then brings up the double-reward offer panel.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace cellbreak {

// The reward of one day.
struct DailyReward {
    int reward = 0;
    std::string unit = "Coins";
};

// An event with the claimed day's index; handlers are removed by the id AddListener returned.
class PrizeClaimedEvent {
public:
    int AddListener(std::function<void(int)> handler);
    void RemoveListener(int id);
    bool HasListeners() const { return !handlers_.empty(); }
    void Invoke(int day) const;

private:
    std::vector<std::pair<int, std::function<void(int)>>> handlers_;
    int nextId_ = 1;
};

// One day element of the grid.
class DailyRewardDay : public engine::Component {
public:
    // Scene values.
    engine::GameObject* coinsAnimation = nullptr;  // flown out when the day is paid
    engine::Text* dayText = nullptr;
    engine::Text* rewardText = nullptr;
    engine::GameObject* claimedMark = nullptr;
    engine::GameObject* availableMark = nullptr;
};

// The screen the component draws on.
class DailyRewardsInterface : public engine::Component {
public:
    // Scene values.
    engine::GameObject* canvas = nullptr;             // the rewards canvas
    engine::GameObject* panelDoubleReward = nullptr;  // the double-reward offer
    engine::GameObject* dailyRewardsGroup = nullptr;  // child i: DailyRewardDay of day i
    engine::Button* claimButton = nullptr;
    engine::Text* statusText = nullptr;
};

class DailyRewards : public engine::Component {
public:
    // Scene values.
    std::vector<DailyReward> rewards;  // one per day of the cycle
    bool resetPrize = true;            // a missed day starts the cycle again
    bool openWhenClaimable = true;     // shows the canvas at start when a prize waits
    std::string keyPrefix = "DailyRewards";
    DailyRewardsInterface* dailyRewardsInterface = nullptr;

    PrizeClaimedEvent onClaimPrize;

    // The single shared instance: the live one, else the first in the scene.
    static DailyRewards* Instance(engine::Context& ctx);

    // Engine hooks.
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Queries.
    bool CanClaim() const;
    // The day a claim now would pay (the last claimed day when today's prize is taken).
    int AvailableDay() const;
    // The reward of a day; an index outside the cycle reads as no reward.
    DailyReward GetReward(int day) const;
    int DayCount() const { return static_cast<int>(rewards.size()); }

    // Claims today's prize; does nothing (with a log line) when it was taken already.
    void ClaimPrize();
    void Open();
    // Redraws the day grid and the claim button.
    void Refresh();

private:
    std::string Key(const char* name) const { return keyPrefix + "." + name; }
    int Today() const;
    int LastClaimDay() const;
    int LastClaimIndex() const;

    static inline engine::Ref<DailyRewards> instance_;
};

}  // namespace cellbreak
