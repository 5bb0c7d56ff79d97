#pragma once
// The seven-day congratulation panel: shows the picture and the claimed mark of the day stored
// in "Reward Day" and moves that key on by one (6 wraps to 0); it pays nothing. It also records
// the login minute three seconds after it starts.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

#include <vector>

namespace engine {
class GameObject;
class Image;
}  // namespace engine

class dailyReward : public engine::Component {
public:
    static inline engine::Ref<dailyReward> instance;

    // Scene values.
    engine::GameObject* rewardMainPanel = nullptr;
    engine::GameObject* congrats_panel = nullptr;
    std::vector<engine::Image*> congrats_image;      // 7: day i's picture
    std::vector<engine::Image*> reward_backgrounds;  // 7: day i's background; 2nd child its mark

    // State.
    int dailyRewar = 0;  // the day last shown
    bool isRewardActive = false;
    float DT_H_C = 0;  // clock at the login record
    float DT_M_C = 0;
    float DT_S_C = 0;

    static constexpr float kLoginDelay = 3;

    // Engine hooks.
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Buttons.
    void rewardActivation();
    void GetDailyReward();
    void DailyRewardsContainers();
    void RewardCase00(int day);

private:
    engine::Routine RecordLogin();
};
