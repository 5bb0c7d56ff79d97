#pragma once
// The seven-day congratulation panel. COLLECT, once per calendar day of the device clock, shows
// the picture of the day stored in "Reward Day", pays that day's coins and moves the key on by
// one (6 wraps to 0), all in one saved change. The panel shows the days collected in this
// cycle and, once today's is taken, today's picture. It also records the login minute three
// seconds after it starts.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

#include <vector>

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

class dailyReward : public engine::Component {
public:
    static inline engine::Ref<dailyReward> instance;

    // Scene values.
    engine::GameObject* rewardMainPanel = nullptr;
    engine::GameObject* congrats_panel = nullptr;
    std::vector<engine::Image*> congrats_image;      // 7: day i's picture
    std::vector<engine::Image*> reward_backgrounds;  // 7: day i's background; 2nd child its mark
    std::vector<int> rewardCoins;                    // 7: day i's coins
    engine::Button* collectButton = nullptr;         // live while today's reward waits
    engine::Text* statusText = nullptr;

    // State.
    int dailyRewar = 0;  // the day last shown
    bool isRewardActive = false;
    float DT_H_C = 0;  // clock at the login record
    float DT_M_C = 0;
    float DT_S_C = 0;

    static constexpr float kLoginDelay = 3;
    // Calendar day (days since 1970) of the last collection.
    static constexpr const char* kLastCollectDay = "SevenDayRewards.LastCollectDay";
    // The day of the cycle (0 to 6) that collection paid; -1 when the stored day was unusable.
    static constexpr const char* kLastCollectIndex = "SevenDayRewards.LastCollectIndex";

    // Engine hooks.
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Buttons.
    void rewardActivation();
    void GetDailyReward();
    void DailyRewardsContainers();
    void RewardCase00(int day);
    // The close button.
    void CloseRewardPanel();

    bool CollectedToday() const;
    // Redraws the marks, today's picture and the button from the saved state.
    void Refresh();

private:
    engine::Routine RecordLogin();
};
