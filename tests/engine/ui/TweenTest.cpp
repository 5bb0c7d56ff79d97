// The toolkit's tweens, driven through engine frames: Once reaches its end after its
// duration and stops, PingPong bounces, Loop wraps, delays and time scale are honoured,
// and playing, reversing, rewinding and disabling behave as lock screens rely on.

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/TweenPosition.h"
#include "engine/ui/TweenRotation.h"
#include "engine/ui/Ui.h"
#include "tests/engine/anim/AllocationCounter.h"
#include "tests/engine/ui/UiTestFixture.h"

using namespace engine;

namespace {

// Steps tweens through engine frames of 1/60 s and checks where the transform ends up. Slide makes
// the usual tween, from 0 to 10 along x, so with a linear one X divided by ten is its progress.
// Tweens run as soon as they are made, with no call to play them; tests that need one waiting
// disable it first. Two tests feed touches to Ui instead, and the last calls Ui::Update directly
// so that it can count allocations.
class TweenTest : public UiFixture {
protected:
    // The fields are set before any frame has run, so the tween starts with all of them in place.
    // Each call makes a new object, so one test can hold several slides.
    TweenPosition& Slide(UITweener::Style style, float duration = 1) {
        auto& t = Make<TweenPosition>("Pick");
        t.from = {0, 0, 0};
        t.to = {10, 0, 0};
        t.duration = duration;
        t.style = style;
        return t;
    }
    float X(const TweenPosition& t) const { return t.GetTransform().LocalPosition().x; }
    // Frames of 1/60 s each.
    void Seconds(double s) { engine.RunFrames(static_cast<int>(s * 60 + 0.5)); }
};

}  // namespace

TEST_F(TweenTest, OnceReachesTargetAfterDurationThenStopsAndFinishesOnce) {
    auto& t = Slide(UITweener::Style::Once);
    int finished = 0;
    t.onFinished.AddListener([&] { ++finished; });
    Seconds(0.5);
    EXPECT_NEAR(X(t), 5, 0.01);
    EXPECT_EQ(finished, 0);
    Seconds(0.5);
    // Compared as an exact end value: 60 summed frame steps must land on the target, not just near
    // it.
    EXPECT_FLOAT_EQ(X(t), 10);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(t.Enabled());
    // A further second shows that the finished tween neither moves nor reports again. It has also
    // left the registry, hence the count of 0.
    Seconds(1);
    EXPECT_FLOAT_EQ(X(t), 10);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(ctx.ui->TweenerCount(), 0);
}

TEST_F(TweenTest, PingPongBouncesBetweenTheEnds) {
    auto& t = Slide(UITweener::Style::PingPong);
    struct Mark {
        double seconds;
        float x;
    };
    // Cumulative times: out to the end at 1 s, back to the start at 2 s, out again.
    double elapsed = 0;
    for (const Mark m : {Mark{0.5, 5}, Mark{1.0, 10}, Mark{1.5, 5}, Mark{2.0, 0}, Mark{2.25, 2.5}}) {
        // The marks are cumulative, so only the difference is run: from 2.0 to 2.25 s that is 15
        // frames, a quarter of the way out again.
        Seconds(m.seconds - elapsed);
        elapsed = m.seconds;
        EXPECT_NEAR(X(t), m.x, 0.02) << "at " << m.seconds << " s";
    }
    EXPECT_TRUE(t.Enabled());
}

TEST_F(TweenTest, PingPongCaughtOnItsWayBackRewindsToItsStart) {
    auto& t = Slide(UITweener::Style::PingPong);
    // Half a second past the far end, so the tween is at x 5 and heading back.
    Seconds(1.5);
    ASSERT_FALSE(t.MovingForward());
    t.SetEnabled(false);
    // The beginning is the from end even while the tween moves backward; taking it from the
    // direction of travel would jump to x 10. PlayForward then also enables the tween again.
    t.ResetToBeginning();
    EXPECT_FLOAT_EQ(X(t), 0);
    t.PlayForward();
    Seconds(0.5);
    EXPECT_NEAR(X(t), 5, 0.02);
    EXPECT_TRUE(t.MovingForward());
}

TEST_F(TweenTest, LoopWrapsToTheStart) {
    auto& t = Slide(UITweener::Style::Loop, 2);
    // The loop lasts 2 s, so 0.5 s of the second round has passed: a quarter of 10 is 2.5.
    Seconds(2.5);
    EXPECT_NEAR(X(t), 2.5f, 0.02);
}

TEST_F(TweenTest, DelayHoldsTheStart) {
    auto& t = Slide(UITweener::Style::Once);
    t.delay = 0.5f;
    Seconds(0.5);
    EXPECT_NEAR(X(t), 0, 1e-3);
    // The first 0.5 s went to the delay, so this is only the first half of the 1 s slide.
    Seconds(0.5);
    EXPECT_NEAR(X(t), 5, 0.02);
}

TEST_F(TweenTest, TimeScaleStopsOnlyTweensThatFollowIt) {
    auto& ui = Slide(UITweener::Style::Once);
    auto& game = Make<TweenPosition>("Door");
    game.to = {0, 4, 0};
    // Slide leaves this flag alone, and its tween still moves at time scale 0, so ignoring the
    // scale is the default and the door has to opt in.
    game.ignoreTimeScale = false;
    ctx.time->SetTimeScale(0);
    Seconds(0.5);
    EXPECT_NEAR(X(ui), 5, 0.02);
    EXPECT_FLOAT_EQ(game.GetTransform().LocalPosition().y, 0);
    ctx.time->SetTimeScale(1);
    Seconds(0.5);
    EXPECT_NEAR(game.GetTransform().LocalPosition().y, 2, 0.02);
}

TEST_F(TweenTest, DisabledTweenHoldsAndResumesWhereItWas) {
    auto& t = Slide(UITweener::Style::Once);
    Seconds(0.25);
    t.SetEnabled(false);
    // The disabled second must not count: 0.25 s before it and 0.25 s after it add up to x 5.
    Seconds(1);
    EXPECT_NEAR(X(t), 2.5f, 0.02);
    t.SetEnabled(true);
    Seconds(0.25);
    EXPECT_NEAR(X(t), 5, 0.02);
}

TEST_F(TweenTest, PlayReverseReturnsAndRewindResetsToStart) {
    auto& t = Slide(UITweener::Style::Once);
    Seconds(1);
    ASSERT_FLOAT_EQ(X(t), 10);
    // Starts from a finished, disabled tween: it is enabled again, runs back over the same
    // duration and disables itself at the start.
    t.PlayReverse();
    EXPECT_TRUE(t.Enabled());
    Seconds(0.5);
    EXPECT_NEAR(X(t), 5, 0.02);
    Seconds(0.5);
    EXPECT_FLOAT_EQ(X(t), 0);
    EXPECT_FALSE(t.Enabled());

    t.PlayForward();
    Seconds(0.5);
    t.SetEnabled(false);
    // Takes effect at once on the disabled tween, with no frame in between: both the position and
    // the factor return to 0.
    t.ResetToBeginning();
    EXPECT_FLOAT_EQ(X(t), 0);
    EXPECT_FLOAT_EQ(t.TweenFactor(), 0);
}

TEST_F(TweenTest, FinishedHandlerCanStartTheNextTween) {
    auto& first = Slide(UITweener::Style::Once, 0.5f);
    auto& second = Make<TweenPosition>("Lock");
    second.to = {0, 0, 6};
    second.duration = 0.5f;
    // Kept waiting, so that only the handler of the first tween can start it.
    second.SetEnabled(false);
    first.onFinished.AddListener([&] { second.PlayForward(); });
    Seconds(0.5);
    EXPECT_TRUE(second.Enabled());
    // The second tween's full 0.5 s fits into these 30 frames, so the handover costs no extra
    // frame.
    Seconds(0.5);
    EXPECT_FLOAT_EQ(second.GetTransform().LocalPosition().z, 6);
}

TEST_F(TweenTest, EasedTweenStartsSlowAndEndsExactly) {
    auto& t = Slide(UITweener::Style::Once);
    t.method = UITweener::Method::EaseIn;
    Seconds(0.5);
    // A linear tween would be at 5 here.
    EXPECT_LT(X(t), 4);
    Seconds(0.5);
    EXPECT_FLOAT_EQ(X(t), 10);
}

TEST_F(TweenTest, RotationTurnsThroughTheGivenAngles) {
    auto& t = Make<TweenRotation>("Cylinder");
    t.to = {0, 0, 90};
    t.duration = 1;
    Seconds(0.5);
    EXPECT_NEAR(t.GetTransform().LocalEulerAngles().z, 45, 0.5);
    Seconds(0.5);
    EXPECT_NEAR(t.GetTransform().LocalEulerAngles().z, 90, 0.01);
}

TEST_F(TweenTest, InactiveObjectTweenDoesNotAdvance) {
    auto& t = Slide(UITweener::Style::Once);
    t.GetGameObject().SetActive(false);
    Seconds(1);
    EXPECT_FLOAT_EQ(X(t), 0);
    // Time spent inactive is not caught up: the half second after this gives x 5, as for a new
    // tween.
    t.GetGameObject().SetActive(true);
    Seconds(0.5);
    EXPECT_NEAR(X(t), 5, 0.02);
}

TEST_F(UiFixture, FedTouchReportsFrameDeltaAndBecomesCurrent) {
    Ui& ui = *ctx.ui;
    EXPECT_EQ(ui.CurrentTouch(), nullptr);
    ui.FeedTouch(0, {100, 100}, true);
    UITouch* held = ui.CurrentTouch();
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->id, 0);
    EXPECT_EQ(held->delta, Vec2(0, 0));  // a press has no movement yet
    ui.FeedTouch(0, {110, 95}, true);
    EXPECT_EQ(held->delta, Vec2(10, -5));
    // Feeding the same position again clears the delta, which covers one feed only, while
    // totalDelta keeps the sum since the press.
    ui.FeedTouch(0, {110, 95}, true);
    EXPECT_EQ(held->delta, Vec2(0, 0));
    EXPECT_EQ(held->totalDelta, Vec2(10, -5));
    ui.FeedTouch(0, {120, 95}, false);
    EXPECT_FALSE(held->pressed);
    EXPECT_EQ(ui.Touch(0), held);  // the record is stable across presses
    // There is no record for id 10, yet the negative id -1 has one, so callers must be ready for
    // null.
    EXPECT_EQ(ui.Touch(10), nullptr);
    EXPECT_NE(ui.Touch(-1), nullptr);
}

TEST_F(UiFixture, TouchesFollowTheInputServiceWhenSynced) {
    Ui& ui = *ctx.ui;
    Input& input = *ctx.input;
    input.AddTouch(3, {50, 50});
    engine.Tick();
    // Each change goes through the same order: tell the input service, run a frame, then sync. The
    // delta is measured between syncs, here from (50, 50) to (58, 44).
    ui.SyncTouches(input);
    UITouch* finger = ui.CurrentTouch();
    ASSERT_NE(finger, nullptr);
    EXPECT_EQ(finger->id, 3);
    EXPECT_TRUE(finger->pressed);
    input.MoveTouch(3, {58, 44});
    engine.Tick();
    ui.SyncTouches(input);
    EXPECT_EQ(finger->delta, Vec2(8, -6));
    EXPECT_EQ(finger->pos, Vec2(58, 44));
    input.EndTouch(3);
    engine.Tick();
    ui.SyncTouches(input);
    EXPECT_FALSE(finger->pressed);
}

TEST_F(TweenTest, AdvancingTweensAllocatesNothingInSteadyState) {
    auto& slide = Slide(UITweener::Style::PingPong);
    auto& once = Slide(UITweener::Style::Once, 0.2f);
    auto& turn = Make<TweenRotation>("Wheel");
    turn.style = UITweener::Style::Loop;
    turn.to = {0, 0, 360};
    int finished = 0;
    once.onFinished.AddListener([&] { ++finished; });
    // Six frames let first-use allocations happen before the count is taken. The 0.2 s tween needs
    // twelve, so it finishes inside the measured loop.
    Seconds(0.1);
    const auto before = engine_test::AllocationCount();
    // Ten seconds of updates, called directly so that the rest of an engine frame cannot add
    // allocations of its own.
    for (int i = 0; i < 600; ++i) ctx.ui->Update(1 / 60.0f, 1 / 60.0f);
    EXPECT_EQ(engine_test::AllocationCount(), before);
    EXPECT_EQ(finished, 1);  // a tween finishing (and leaving the registry) is covered too
    EXPECT_TRUE(slide.Enabled());
}
