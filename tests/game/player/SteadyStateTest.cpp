// The player's frame and fixed-step work allocate nothing once play has settled.

#include "AllocationCounter.h"
#include "PlayerFixture.h"

#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Ui.h"
#include "game/player/InputHandler.h"
#include "game/player/Joystick.h"
#include "game/player/StateManager.h"
#include "game/player/TouchField.h"

#include <memory>

namespace playertest {
namespace {

TEST_F(PlayerFixture, MovingLookingAndStandingBehindAGuardAllocateNothingPerFrame) {
    Guard({0, 0, 3});
    StandInManager();
    BuildRig({0, 0, 0}, InputMode::Mobile);
    ctx().audio->SetRecording(false);  // the play log is a test aid, not part of play
    Joystick::_joyStickOutput = {0.3f, 1};
    TouchField::_touchOutputVector = {0.5f, 0.1f};
    Run(3.0);  // walk up behind the guard, turn, settle the lists
    const auto before = engine_test::AllocationCount();
    Frames(120);
    EXPECT_EQ(engine_test::AllocationCount(), before);
    EXPECT_GT(rig.input->_walkingSound, 0.9f);
    // The counter does see allocations.
    auto probe = std::make_unique<int>(1);
    EXPECT_GT(engine_test::AllocationCount(), before);
    Joystick::_joyStickOutput = {0, 0};
    TouchField::_touchOutputVector = {0, 0};
}

}  // namespace
}  // namespace playertest
