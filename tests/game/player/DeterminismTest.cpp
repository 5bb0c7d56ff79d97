// The same inputs give the same run, to the bit.

#include "PlayerFixture.h"

#include "engine/core/GameObject.h"
#include "game/player/Camera_Follow.h"
#include "game/player/InputHandler.h"
#include "game/player/Joystick.h"
#include "game/player/TouchField.h"

#include <cstring>

namespace playertest {
namespace {

// Uses the fixture as a plain object, so that one test can build and drop two complete scenes. The
// empty TestBody is there only to make the class concrete; gtest never runs it.
class Session : public PlayerFixture {
public:
    void TestBody() override {}
    struct End {
        engine::Vec3 position;
        engine::Quat rotation;
        float look;
        float noise;
    };
    End Play() {
        Guard({1, 0, 4});
        BuildRig({0, 0, 0}, InputMode::Mobile);
        Joystick::_joyStickOutput = {0.6f, 0.8f};
        TouchField::_touchOutputVector = {0.3f, -0.2f};
        Run(2.0);
        Joystick::_joyStickOutput = {-1, 0};
        Run(1.0);
        // Both outputs are statics that outlive the session, so they go back to zero before the
        // next one starts.
        Joystick::_joyStickOutput = {0, 0};
        TouchField::_touchOutputVector = {0, 0};
        Run(0.5);
        return {rig.player->GetTransform().Position(), rig.player->GetTransform().Rotation(),
                rig.follow->lookAngle, rig.input->_walkingSound};
    }
};

TEST(PlayerRun, TheSameInputsGiveTheSameRunToTheBit) {
    Session::End a{}, b{};
    {
        // The scope destroys the first engine before the second is created, so both runs start
        // from a new world.
        Session s;
        a = s.Play();
    }
    {
        Session s;
        b = s.Play();
    }
    EXPECT_EQ(std::memcmp(&a.position, &b.position, sizeof a.position), 0);
    EXPECT_EQ(std::memcmp(&a.rotation, &b.rotation, sizeof a.rotation), 0);
    EXPECT_EQ(a.look, b.look);
    EXPECT_EQ(a.noise, b.noise);
    // Guards against a hollow pass: two runs in which the player never moved would match as well.
    EXPECT_GT(engine::Magnitude(a.position), 1.0f);
}

}  // namespace
}  // namespace playertest
