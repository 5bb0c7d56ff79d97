// Cameras and the police car played for real: a camera whose sighting loses the level does so
// 2 s after it spots the player, a camera of a level without the alarm loss only raises it, and
// the police car stops, raises the alarm and drops its crew near the player.

#include "tests/content/playtest/Playthrough.h"

#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Light.h"
#include "engine/ui/Text.h"
#include "game/level/Gamemanager.h"
#include "game/player/StateManager.h"
#include "game/security/CCTV_Camera.h"
#include "game/security/Enemy.h"
#include "game/security/PoliceCar.h"
#include "game/security/WaypointMover.h"

#include <gtest/gtest.h>

namespace playtest {
namespace {

TEST(Watchers, ACameraSightingInLevelSevenLosesTheLevelTwoSecondsLater) {
    Playthrough play(6);
    CCTV_Camera& camera = *play.Find("Camera 1/Head/Cone")->GetComponent<CCTV_Camera>();
    Enemy& listed = play.Guard("Guard 1");
    // Straight up the middle, into the camera's sweep.
    play.Steer({0, 0, 1});
    ASSERT_TRUE(play.WaitUntil([&] { return camera._playerSighted; }, 6.0)) << "the camera spots the player";
    play.Stop();
    const double spotted = play.Ctx().time->GameTimeExact();
    EXPECT_TRUE(Gamemanager::_alarmStatus);
    EXPECT_TRUE(listed._localAlertStatus) << "the camera alerts its guards";
    ASSERT_TRUE(play.WaitUntil([&] { return play.Manager()._gameDecision; }, 3.0));
    EXPECT_NEAR(play.Ctx().time->GameTimeExact() - spotted, 2.0, 0.05);
    EXPECT_TRUE(play.Logged("Lose Level_6"));
    EXPECT_TRUE(play.Shown("Canvas/LoseDialog"));
}

TEST(Watchers, ACameraInLevelSixRaisesTheAlarmButTheLevelPlaysOn) {
    Playthrough play(5);
    CCTV_Camera& camera = *play.Find("Camera 2/Head/Cone")->GetComponent<CCTV_Camera>();
    const engine::Vec3 cone = camera.GetTransform().Position();
    // Set-up: the player is brought to the edge of the camera's corner.
    play.Place({cone.x + 3.5f, 0, cone.z - 3.5f});
    ASSERT_TRUE(play.WalkTo({cone.x, 0, cone.z}, 0.3f, 6.0, [&] { return camera._playerSighted; }));
    ASSERT_TRUE(camera._playerSighted);
    play.Stop();
    EXPECT_TRUE(Gamemanager::_alarmStatus);
    EXPECT_TRUE(play.Guard("Guard 3")._localAlertStatus);
    play.Wait(3.0);
    EXPECT_FALSE(play.Manager()._gameDecision) << "this level has no alarm loss";
    EXPECT_GT(play.Manager()._prisonLight->intensity, 0.0f);
}

TEST(Watchers, ThePoliceCarStopsAtTheSightingAndDropsItsCrewNearThePlayer) {
    Playthrough play(7);
    PoliceCar& car = *play.Find("Police Car 1")->GetComponent<PoliceCar>();
    WaypointMover& mover = *car.GetComponent<WaypointMover>();
    ASSERT_EQ(car._enemyReference.size(), 2u);
    for (engine::GameObject* crew : car._enemyReference) EXPECT_FALSE(crew->ActiveSelf());
    // The player steps onto the car's road ahead of it and waits.
    ASSERT_TRUE(play.WalkTo({2, 0, -9}, 0.4f, 6.0, [&] { return car._localEnemySighted; }));
    ASSERT_TRUE(play.WaitUntil([&] { return car._localEnemySighted; }, 8.0)) << "the car sees the player";
    EXPECT_TRUE(mover.Stopped());
    EXPECT_TRUE(Gamemanager::_alarmStatus);
    const engine::Vec3 stoppedAt = car.GetTransform().Position();
    // Nearest deployment point to the player: the one south of the road.
    const engine::Vec3 deployed{0, 0, -11.5f};
    for (engine::GameObject* crew : car._enemyReference) {
        EXPECT_TRUE(crew->ActiveSelf());
        Enemy& guard = *crew->GetComponent<Enemy>();
        EXPECT_TRUE(guard._localAlertStatus);
        EXPECT_LT(engine::Distance(crew->GetTransform().Position(), deployed), 1.5f);
    }
    // The crew runs at the player; the car stays put, and the alarm alone does not lose.
    Enemy& crew = *car._enemyReference[0]->GetComponent<Enemy>();
    ASSERT_TRUE(play.WaitUntil(
        [&] {
            return engine::Distance(crew.GetTransform().Position(), play.Player().GetTransform().Position()) <
                   crew._fightingDistance + 0.2f;
        },
        5.0));
    EXPECT_LT(engine::Distance(car.GetTransform().Position(), stoppedAt), 0.01f);
    EXPECT_FALSE(play.Manager()._gameDecision);
}

TEST(Watchers, TheCountdownLosesTheLevelAtZero) {
    Playthrough play(0);
    // Set-up: most of the level's time already spent.
    play.Manager()._timer = 3.5f;
    play.Wait(1.0);
    EXPECT_EQ(play.Label("Canvas/GUI/Countdown"), "002");
    EXPECT_FALSE(play.Manager()._gameDecision);
    ASSERT_TRUE(play.WaitUntil([&] { return play.Manager()._gameDecision; }, 2.0));
    EXPECT_EQ(play.Manager()._countDownTimerCount->text, "000");
    EXPECT_TRUE(play.Logged("Lose Level_0"));
    EXPECT_TRUE(play.Shown("Canvas/LoseDialog"));
}

}  // namespace
}  // namespace playtest
