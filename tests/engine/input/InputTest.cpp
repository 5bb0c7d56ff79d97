// Input as components read it: sampled once per frame in the input phase, so a press is
// "down" for exactly one frame and every read within a frame agrees.

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "tests/engine/anim/AllocationCounter.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Exercises input by injecting keys, buttons, pointer movement, touches and axis values, then
// reading them back through the polling calls. Injected events sit in a queue of pending changes
// until a frame samples them, so most tests inject, call engine.Tick() and only then check. The
// fixture gives each test its own Engine, which means held keys and axes cannot leak from one test
// to the next. The fixed-step test stands apart from the fixture because it has to build an engine
// per frame rate.
class InputTest : public ::testing::Test {
protected:
    Engine engine;
    // Members initialise in declaration order, so engine has to stay above the two references
    // bound into it.
    Context& ctx = engine.Ctx();
    Input& input = *ctx.input;
    // One whole frame has already run when a test body starts, so the first Tick in a test is not
    // the engine's first sample.
    void SetUp() override { engine.Tick(); }
};

}  // namespace

TEST_F(InputTest, KeyDownLastsOneFrameAndUpFollowsTheRelease) {
    input.PressKey(KeyCode::C);
    EXPECT_FALSE(input.GetKeyDown(KeyCode::C)) << "injection waits for the next sample";
    engine.Tick();
    EXPECT_TRUE(input.GetKeyDown(KeyCode::C));
    EXPECT_TRUE(input.GetKey("c"));
    EXPECT_TRUE(input.AnyKeyDown());
    // The key is not touched between these two samples, so the down edge must expire on its own
    // while the held state stays.
    engine.Tick();
    EXPECT_FALSE(input.GetKeyDown(KeyCode::C));
    EXPECT_TRUE(input.GetKey(KeyCode::C)) << "still held";
    input.ReleaseKey(KeyCode::C);
    engine.Tick();
    EXPECT_TRUE(input.GetKeyUp(KeyCode::C));
    EXPECT_FALSE(input.GetKey(KeyCode::C));
    engine.Tick();
    EXPECT_FALSE(input.GetKeyUp(KeyCode::C));
    EXPECT_FALSE(input.AnyKey());

    // A tap between two samples is still seen: down and up in one frame, never held.
    input.TapKey("Space");
    // A single sample has to deliver both edges of the tap. If only the final state were compared
    // with the previous one, up against up, the tap would vanish.
    engine.Tick();
    EXPECT_TRUE(input.GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(input.GetKeyUp(KeyCode::Space));
    EXPECT_FALSE(input.GetKey(KeyCode::Space));
    engine.Tick();
    EXPECT_FALSE(input.GetKeyDown(KeyCode::Space));
}

TEST_F(InputTest, ReadsWithinAFrameAgreeWhateverIsInjectedDuringIt) {
    // One component presses in Update; another reads in LateUpdate of the same frame.
    class Presser : public Component {
    public:
        void Update() override { Ctx().input->PressKey(KeyCode::E); }
    };
    class Reader : public Component {
    public:
        int downs = 0;
        bool sawInUpdate = false;
        void Update() override { sawInUpdate = Ctx().input->GetKeyDown(KeyCode::E); }
        // The comparison binds tighter than the conditional, so a frame adds 100 when its two
        // reads differ and 0 when they agree. A single disagreement therefore leaves the total
        // above zero.
        void LateUpdate() override { downs += Ctx().input->GetKeyDown(KeyCode::E) != sawInUpdate ? 100 : 0; }
    };
    auto& go = ctx.world->CreateGameObject("Player");
    go.AddComponent<Presser>();
    auto& reader = go.AddComponent<Reader>();
    // One frame would prove little: a press made in Update is not sampled until the next frame, so
    // the first frame just compares false with false.
    engine.RunFrames(3);
    EXPECT_EQ(reader.downs, 0);
}

TEST_F(InputTest, KeyNamesParseCaseInsensitivelyAndUnknownNamesInjectNothing) {
    struct Case {
        const char* name;
        KeyCode key;
    };
    const Case cases[] = {{"C", KeyCode::C},
                          {"c", KeyCode::C},
                          {"space", KeyCode::Space},
                          {"Left Shift", KeyCode::LeftShift},
                          {"LeftShift", KeyCode::LeftShift},
                          {"esc", KeyCode::Escape},
                          {"up", KeyCode::UpArrow},
                          {"1", KeyCode::Alpha1},
                          {"Alpha1", KeyCode::Alpha1},
                          {"F12", KeyCode::F12},
                          {"enter", KeyCode::Return}};
    for (const auto& c : cases) {
        // KeyFromName returns an optional, and an empty one equals no key, so a name that fails to
        // parse fails here too.
        EXPECT_EQ(KeyFromName(c.name), c.key) << c.name;
        // Several spellings share a key, so the round trip compares keys and not text: "esc" gives
        // Escape, and whatever KeyName calls it must parse back to Escape.
        EXPECT_EQ(KeyFromName(KeyName(c.key)), c.key) << KeyName(c.key);
    }
    CaptureSink sink;
    ctx.log->AddSink(&sink);
    EXPECT_FALSE(KeyFromName("hyper").has_value());
    EXPECT_FALSE(input.PressKey("hyper"));
    EXPECT_FALSE(input.GetKey("hyper"));
    // The same bad name has now been looked up three times through different calls, yet a script
    // polling it each frame must not flood the log.
    EXPECT_EQ(sink.Count("unknown key \"hyper\""), 1) << "warned once";
    // The log was given the address of a local and the engine outlives this body, so the sink must
    // come off before returning. The checks above are EXPECTs, which carry on after a failure, so
    // this line is still reached.
    ctx.log->RemoveSink(&sink);
}

TEST_F(InputTest, MovementAxesFollowKeysSmoothlyOrInjectedValuesAtOnce) {
    input.PressKey(KeyCode::D);
    engine.Tick();
    EXPECT_EQ(input.GetAxisRaw("Horizontal"), 1.0f);
    // One frame of 1/60 s at 3 units per second gives 0.05, while the raw axis is already at 1.
    EXPECT_NEAR(input.GetAxis("Horizontal"), 3.0f / 60.0f, 1e-4f) << "rises at 3 units per second";
    // With the first frame that makes 21 steps of 0.05, or 1.05, so the exact 1 below also shows
    // that the ramp stops at its limit.
    engine.RunFrames(20);
    EXPECT_EQ(input.GetAxis("Horizontal"), 1.0f);
    // Reversing snaps through zero.
    input.ReleaseKey(KeyCode::D);
    input.PressKey(KeyCode::LeftArrow);
    engine.Tick();
    EXPECT_EQ(input.GetAxisRaw("Horizontal"), -1.0f);
    // Without the snap, one step back from 1 would read 0.95. Starting again from zero gives
    // -0.05.
    EXPECT_NEAR(input.GetAxis("Horizontal"), -3.0f / 60.0f, 1e-4f);
    input.ReleaseKey(KeyCode::LeftArrow);
    // Only 0.05 is left to lose, so 30 frames are ample. The exact comparison demands that the
    // axis lands on zero and does not hover around it.
    engine.RunFrames(30);
    EXPECT_EQ(input.GetAxis("Horizontal"), 0.0f);

    // A scenario or a touch stick holds an axis until it lets go.
    input.SetAxis("Vertical", 2.0f);
    engine.Tick();
    EXPECT_EQ(input.GetAxis("Vertical"), 1.0f) << "clamped to the stick range";
    EXPECT_EQ(input.GetAxisRaw("Vertical"), 1.0f);
    // Nothing sets the axis again during these frames, so the injected value has to persist across
    // samples, unlike a mouse delta.
    engine.RunFrames(5);
    EXPECT_EQ(input.GetAxis("Vertical"), 1.0f);
    // Letting go hands the axis back to the keys. None is held, so the raw value drops to 0 at the
    // next sample.
    input.ClearAxis("Vertical");
    engine.Tick();
    EXPECT_EQ(input.GetAxisRaw("Vertical"), 0.0f);
}

TEST_F(InputTest, MouseAxesAreThisFramesPointerMovement) {
    input.AddMouseDelta({10, -4});
    input.AddMouseDelta({10, 0});
    engine.Tick();
    // Deltas injected between samples add up, here to (20, -4), and are scaled by 0.1, giving 2.0
    // and -0.4.
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 2.0f);
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse Y"), -0.4f);
    engine.Tick();
    EXPECT_EQ(input.GetAxis("Mouse X"), 0.0f) << "movement counts for one frame";
    input.SetAxis("Mouse X", 1.5f);
    engine.Tick();
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 1.5f) << "look axes are not clamped";

    CaptureSink sink;
    ctx.log->AddSink(&sink);
    EXPECT_EQ(input.GetAxis("Jump"), 0.0f);
    EXPECT_EQ(input.GetAxis("Jump"), 0.0f);
    EXPECT_EQ(sink.Count("unknown axis \"Jump\""), 1);
    ctx.log->RemoveSink(&sink);
}

TEST_F(InputTest, TouchesGoThroughTheirPhasesWithFrameDeltas) {
    input.AddTouch(7, {100, 100});
    engine.Tick();
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).fingerId, 7);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(input.GetTouch(0).deltaPosition, Vec2(0, 0));
    engine.Tick();
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Stationary);
    input.MoveTouch(7, {110, 95});
    input.AddTouch(8, {300, 50});
    engine.Tick();
    ASSERT_EQ(input.TouchCount(), 2);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Moved);
    // The delta is measured from the position at the previous sample: (110, 95) minus (100, 100)
    // is (10, -5). Touch 8 arrived later and so takes index 1.
    EXPECT_EQ(input.GetTouch(0).deltaPosition, Vec2(10, -5));
    EXPECT_EQ(input.GetTouch(0).position, Vec2(110, 95));
    EXPECT_EQ(input.GetTouch(1).phase, TouchPhase::Began);
    engine.Tick();
    EXPECT_EQ(input.GetTouch(0).deltaPosition, Vec2(0, 0)) << "the delta is per frame";
    input.EndTouch(7);
    input.CancelTouch(8);
    engine.Tick();
    // Finished touches stay listed for one frame so that readers can see how they ended. They are
    // gone after the next Tick.
    ASSERT_EQ(input.TouchCount(), 2);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(input.GetTouch(1).phase, TouchPhase::Canceled);
    engine.Tick();
    EXPECT_EQ(input.TouchCount(), 0);
    EXPECT_EQ(input.GetTouch(0).fingerId, -1) << "out of range reads an empty touch";

    // A tap shorter than a frame is Began, then Ended.
    input.AddTouch(1, {5, 5});
    input.EndTouch(1);
    engine.Tick();
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
    // Nothing is injected here: the end that arrived along with the start was held back a frame,
    // so that no reader misses Began.
    engine.Tick();
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
    engine.Tick();
    EXPECT_EQ(input.TouchCount(), 0);
}

TEST_F(InputTest, MouseButtonsPointerAndMouseAsTouch) {
    input.simulateTouchWithMouse = true;
    input.SetPointerPosition({40, 60});
    input.PressMouseButton(0);
    engine.Tick();
    EXPECT_TRUE(input.GetMouseButtonDown(0));
    EXPECT_EQ(input.MousePosition(), Vec2(40, 60));
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
    input.SetPointerPosition({50, 60});
    engine.Tick();
    EXPECT_TRUE(input.GetMouseButton(0));
    EXPECT_FALSE(input.GetMouseButtonDown(0));
    // The simulated touch follows the pointer while button 0 is held, from (40, 60) to (50, 60).
    EXPECT_EQ(input.GetTouch(0).deltaPosition, Vec2(10, 0));
    input.ReleaseMouseButton(0);
    engine.Tick();
    EXPECT_TRUE(input.GetMouseButtonUp(0));
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_FALSE(input.GetMouseButton(7));

    // Losing focus lets go of everything held.
    input.PressKey(KeyCode::W);
    input.PressMouseButton(1);
    engine.Tick();
    // The releases go through the next sample like any other, so components get ordinary up edges
    // and not a silent reset.
    input.ReleaseAll();
    engine.Tick();
    EXPECT_TRUE(input.GetKeyUp(KeyCode::W));
    EXPECT_TRUE(input.GetMouseButtonUp(1));
    EXPECT_FALSE(input.AnyKey());
}

TEST_F(InputTest, CursorStateIsKeptForTheWindow) {
    EXPECT_TRUE(input.CursorVisible());
    EXPECT_EQ(input.CursorLockState(), CursorLockMode::None);
    input.SetCursorVisible(false);
    input.SetCursorLockState(CursorLockMode::Locked);
    // No Tick comes between setting and reading: cursor state takes effect at once and is not
    // sampled.
    EXPECT_FALSE(input.CursorVisible());
    EXPECT_EQ(input.CursorLockState(), CursorLockMode::Locked);
}

TEST_F(InputTest, SamplingAllocatesNothing) {
    input.PressKey(KeyCode::W);
    input.SetAxis("Horizontal", 0.5f);
    input.AddTouch(0, {1, 1});
    // The key, axis and touch are all in place and sampled once before the baseline is taken, so
    // first-time setup is not counted against the loop.
    engine.Tick();
    const auto before = engine_test::AllocationCount();
    for (int i = 0; i < 100; ++i) {
        input.MoveTouch(0, {static_cast<float>(i), 1});
        input.AddMouseDelta({1, 1});
        // Sampling is called directly, without Tick, so allocations made by the rest of a frame
        // cannot affect the count.
        input.BeginFrame();
        (void)input.GetAxis("Vertical");
        (void)input.GetKey("w");
    }
    EXPECT_EQ(engine_test::AllocationCount(), before);
}

TEST(InputFixedStep, FixedStepCodeSeesEachPressOnceWhateverTheFrameRate) {
    // Crouch-toggle style code: flips on every key-down it sees in a fixed step.
    class Toggler : public Component {
    public:
        int downs = 0, ups = 0;
        void FixedUpdate() override {
            // The bool adds 0 or 1 per fixed step, so a press seen by two steps counts twice and
            // one that falls between steps counts zero.
            downs += Ctx().input->GetKeyDown(KeyCode::C);
            ups += Ctx().input->GetKeyUp(KeyCode::C);
        }
    };
    struct Case {
        const char* what;
        double frameSeconds;
        double fixedSeconds;
    };
    // At 60 fps a 16.7 ms frame is shorter than the 20 ms step, so some frames have no step and
    // could lose an edge. At 20 fps a 50 ms frame holds 2.5 steps on average and could repeat one.
    const Case cases[] = {
        {"60 fps, some frames without a fixed step", 1.0 / 60.0, 0.02},
        {"20 fps, two or three fixed steps a frame", 1.0 / 20.0, 0.02},
        {"a fixed step only every sixth frame", 1.0 / 60.0, 0.1},
    };
    for (const auto& c : cases) {
        EngineSettings settings;
        settings.frameSeconds = c.frameSeconds;
        Engine engine(settings);
        engine.Ctx().time->SetFixedDeltaTime(c.fixedSeconds);
        auto& t = engine.Ctx().world->CreateGameObject("Player").AddComponent<Toggler>();
        engine.Tick();
        for (int press = 0; press < 12; ++press) {
            engine.Ctx().input->TapKey(KeyCode::C);
            // The wait cycles through 1, 2, 3 and 4 frames, which shifts each tap against the
            // fixed steps.
            engine.RunFrames(press % 4 + 1);  // presses land on every phase of the fixed rhythm
            // Taps end up 9 to 12 frames apart. The slowest case steps every 6 frames, so at least
            // one fixed step runs between taps and two of them cannot merge into one.
            engine.RunFrames(8);
        }
        EXPECT_EQ(t.downs, 12) << c.what;
        EXPECT_EQ(t.ups, 12) << c.what;
    }
}

TEST_F(InputTest, ScenarioStepsInjectAllOrNothing) {
    std::string error;
    ASSERT_TRUE(
        input.ApplyScenarioInput(nlohmann::json::parse(R"({"axes": [0, 1], "keys": ["C"], "hold": ["w"],
        "mouse": [5, 0], "pointer": [10, 20]})"),
                                 error))
        << error;
    engine.Tick();
    EXPECT_EQ(input.GetAxis("Vertical"), 1.0f);
    EXPECT_EQ(input.GetAxis("Horizontal"), 0.0f);
    EXPECT_TRUE(input.GetKeyDown(KeyCode::C));
    EXPECT_TRUE(input.GetKey(KeyCode::W));
    // The step's mouse movement takes the same 0.1 scale as an injected delta: 5 becomes 0.5.
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 0.5f);
    EXPECT_EQ(input.MousePosition(), Vec2(10, 20));

    struct Case {
        const char* json;
        const char* expected;
    };
    // The second case mixes valid parts, a known key and good axes, with one bad key. Its error
    // names the offending entry by index.
    const Case cases[] = {
        {R"({"axes": [1]})", "input.axes: expected [x, y] numbers"},
        {R"({"keys": ["C", "hyper"], "axes": [1, 1]})", "input.keys[1]: unknown key \"hyper\""},
        {R"({"jump": true})", "input.jump: unknown field"},
        {R"([1, 2])", "input: expected an object"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(input.ApplyScenarioInput(nlohmann::json::parse(c.json), error));
        EXPECT_EQ(error, c.expected);
    }
    engine.Tick();
    EXPECT_FALSE(input.GetKeyDown(KeyCode::C)) << "a refused step injects nothing";
    // The first step left Horizontal at 0, so a 1 here would mean that the good axes of a refused
    // step had slipped in.
    EXPECT_EQ(input.GetAxis("Horizontal"), 0.0f);
}
