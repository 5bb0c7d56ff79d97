#pragma once
// A small scene for player tests: an engine on the virtual clock with the player's animator
// controllers loaded, a floor, and the player rig (player, camera rig, pools) built by the
// prefab builder. Guards, walls and a stand-in level manager are one call each.

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "game/player/PlayerPrefabs.h"

#include <gtest/gtest.h>

namespace engine {
class GameObject;
class Input;
}  // namespace engine

class Enemy;
class Gamemanager;

namespace playertest {

// The player's fixed step, 50 per second.
inline constexpr int kStepsPerSecond = 50;

class PlayerFixture : public ::testing::Test {
protected:
    PlayerFixture();
    ~PlayerFixture() override;

    engine::Context& ctx() { return engine_.Ctx(); }
    engine::Input& input();

    // Builds the rig at `position` and runs one frame so every component has started.
    void BuildRig(const engine::Vec3& position = {0, 0, 0}, InputMode mode = InputMode::Desktop);
    // A static box; `tag` marks surfaces ("Wood", "Metal", "Ground").
    engine::GameObject& Box(const engine::Vec3& position, const engine::Vec3& size,
                            const char* tag = "Untagged", int layer = 0);
    // A guard standing at `position` facing along `forward`: a capsule and a reach trigger.
    Enemy& Guard(const engine::Vec3& position, const engine::Vec3& forward = {0, 0, 1});
    // A level manager that never woke, published as the instance, with a take-down button.
    Gamemanager& StandInManager();

    // Runs frames for `seconds` of game time.
    void Run(double seconds) { engine_.RunFor(seconds); }
    void Frames(int frames) { engine_.RunFrames(frames); }

    engine::Engine engine_;
    PlayerRig rig;
    engine::GameObject* takeDownButton = nullptr;
};

}  // namespace playertest
