// The controls of a level as a player meets them: the desktop's attack key swings the weapon
// in hand, the view starts at its normal width on the player, and the camera's tremble follows
// the run's seed.

#include "tests/content/playtest/Playthrough.h"

#include "app/desktop/InputRouter.h"
#include "engine/anim/Animator.h"
#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "game/player/Camera_Follow.h"
#include "game/player/PlayerWeaponManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace playtest {
namespace {

float Flat(const engine::Vec3& a, const engine::Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

bool Swinging(Playthrough& play) {
    auto* animator = play.Player().GetComponent<engine::Animator>();
    for (int layer : {2, 3})
        if (layer < animator->LayerCount() && !animator->GetCurrentAnimatorStateInfo(layer).IsName("Idle"))
            return true;
    return false;
}

TEST(Controls, SpaceSwingsTheStartingBat) {
    Playthrough play(0);
    ASSERT_EQ(PlayerWeaponManager::_instance.Get()->_playerWeaponType, WeaponType::Bat);
    ASSERT_TRUE(play.Shown("Canvas/GameplayButtons/BatButton"));
    // The desktop's key path: the window's key goes through the router.
    cellbreak::desktop::InputRouter router(cellbreak::desktop::PointerMode::Desktop);
    engine::Input& input = *play.Ctx().input;
    EXPECT_TRUE(router.KeyDown(input, engine::KeyCode::Space, false, play.Ctx().world))
        << "a button is pressed";
    router.KeyUp(input, engine::KeyCode::Space);
    EXPECT_TRUE(play.WaitUntil([&] { return Swinging(play); }, 0.5)) << "the bat swings";
}

TEST(Controls, TheViewStartsOnThePlayerAtItsNormalWidth) {
    Playthrough play(6, nlohmann::json::object(), {.acknowledge = false});
    Camera_Follow& rig = *Camera_Follow::getInstance();
    engine::Camera& camera = *engine::Camera::Main(*play.Ctx().world);
    const engine::Transform& player = play.Player().GetTransform();
    // Under the objective.
    EXPECT_LT(Flat(rig.GetTransform().Position(), player.Position()), 0.05f) << "the rig is on the player";
    EXPECT_FLOAT_EQ(camera.fieldOfView, 60);
    // The first second of play: no zoom punch and no swoop.
    play.Acknowledge();
    float narrowest = camera.fieldOfView, farthest = 0;
    play.WaitUntil(
        [&] {
            narrowest = std::min(narrowest, camera.fieldOfView);
            farthest = std::max(farthest, Flat(rig.GetTransform().Position(), player.Position()));
            return false;
        },
        1.0);
    EXPECT_GT(narrowest, 59.0f);
    EXPECT_LT(farthest, 0.05f);
}

// Where the camera trembles to over a short walk.
std::vector<engine::Vec3> Tremble(int seed) {
    Playthrough play(0, nlohmann::json::object(), {.seed = seed});
    const engine::Transform& camera = engine::Camera::Main(*play.Ctx().world)->GetTransform();
    std::vector<engine::Vec3> out;
    play.Steer({0, 0, 1});
    for (int i = 0; i < 10; ++i) {
        play.Wait(0.1);
        out.push_back(camera.LocalPosition());
    }
    return out;
}

TEST(Controls, TheTrembleFollowsTheRunsSeed) {
    const auto a = Tremble(3);
    EXPECT_EQ(Tremble(3), a) << "the same seed shakes alike";
    EXPECT_NE(Tremble(4), a) << "another seed shakes otherwise";
}

}  // namespace
}  // namespace playtest
