// The animator as game code drives it: triggers, bools, ints and floats move layers between
// states; exit times bring them back; events, curves, state hooks and the IK pass run in the
// animation phase of engine frames.

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "tests/engine/anim/AllocationCounter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

// One frame's length in seconds. It has to equal the step that Tick and RunFrames take, because
// expected values are worked out from it. Frame counts in the tests follow the same rate: 30
// frames are 0.5 s, the whole length of the Attack state.
constexpr float kDt = 1.0f / 60.0f;

// Shared record that LoggingHook instances append to in call order, so tests can check the first
// and last entries as well as the totals.
struct HookLog {
    std::vector<std::string> entries;
    // Matches whole entries only. A call logged as "Reload.enter(wrong state)" is therefore not
    // counted as "Reload.enter".
    int Count(const std::string& e) const {
        return static_cast<int>(std::count(entries.begin(), entries.end(), e));
    }
};

// Logs enter, update and exit with the name the state info matches.
class LoggingHook : public StateMachineBehaviour {
public:
    LoggingHook(HookLog* log, std::string name) : log_(log), name_(std::move(name)) {}
    void OnStateEnter(Animator&, const AnimatorStateInfo& info, int layer) override {
        Note("enter", info, layer);
    }
    void OnStateUpdate(Animator&, const AnimatorStateInfo& info, int layer) override {
        Note("update", info, layer);
    }
    void OnStateExit(Animator&, const AnimatorStateInfo& info, int layer) override {
        Note("exit", info, layer);
    }

private:
    void Note(const char* what, const AnimatorStateInfo& info, int layer) {
        // The info must answer to both the short name and the path with its layer. The path is
        // fixed to "Base Layer.", so this hook fits states of layer 0 only. On a Combat state it
        // would mark its entries with both "(wrong state)" and "(wrong layer)".
        const bool named = info.IsName(name_) && info.IsName("Base Layer." + name_);
        log_->entries.push_back(name_ + "." + what + (named ? "" : "(wrong state)") +
                                (layer == 0 ? "" : "(wrong layer)"));
    }
    // Not owned. The log must live until the last hook call, including an exit call made while an
    // animator is switched off or torn down.
    HookLog* log_;
    std::string name_;
};

// Holds a bool while its state runs, the way a reload hook does.
class HoldsBoolInState : public StateMachineBehaviour {
public:
    // Hashes the name once here, so enter and exit pass the stored hash instead of a string.
    explicit HoldsBoolInState(std::string parameter) : hash_(Animator::StringToHash(parameter)) {}
    void OnStateEnter(Animator& a, const AnimatorStateInfo&, int) override { a.SetBool(hash_, true); }
    void OnStateExit(Animator& a, const AnimatorStateInfo&, int) override { a.SetBool(hash_, false); }

private:
    std::uint32_t hash_;
};

// Counts animation events by function name (without allocating, for the allocation test).
class EventCounter : public Component {
public:
    // lastInt starts at -1 so that a test can tell "no event yet" from an event whose integer is
    // 0.
    int hits = 0, swings = 0, steps = 0, lastInt = -1;
    void OnAnimationEvent(std::string_view function) override {
        if (function == "Hit") ++hits;
        if (function == "Swing") ++swings;
        if (function == "Step") ++steps;
        // The event's arguments can be read only while the call runs, so the integer is copied out
        // here. An event of any name overwrites it: after a full Attack it holds the 3 of "Hit",
        // which comes after "Swing".
        if (auto* e = GetComponent<Animator>()->CurrentAnimationEvent()) lastInt = e->intParameter;
    }
};

// Places the left hand on a point with the curve-driven weight and looks at a target.
class HandPlacer : public Component {
public:
    // Arbitrary points. The IK test compares them with the stored goal and look-at positions, so
    // any distinct values would do.
    Vec3 hand{1, 2, 3};
    Vec3 look{0, 1, 5};
    std::vector<int> layers;
    void OnAnimatorIK(int layer) override {
        // Records which layers had an IK pass, one entry per call. The vector grows every frame,
        // which is why the allocation test reserves room in advance.
        layers.push_back(layer);
        auto* a = GetComponent<Animator>();
        a->SetIKPosition(AvatarIKGoal::LeftHand, hand);
        a->SetIKRotation(AvatarIKGoal::LeftHand, AngleAxis(90, Vectors::Up()));
        // The weight comes from the parameter that Attack's curve writes, so the hand takes hold
        // and lets go with the animation. Goals do not last beyond their pass, so everything here
        // is set again on each call.
        a->SetIKPositionWeight(AvatarIKGoal::LeftHand, a->GetFloat("IKWeightLeftHand"));
        a->SetIKRotationWeight(AvatarIKGoal::LeftHand, a->GetFloat("IKWeightLeftHand"));
        a->SetLookAtWeight(1, 0.8f, 1, 1, 1);
        a->SetLookAtPosition(look);
    }
};

// Drives "Forward" toward a target with damping every frame, as locomotion code does.
class DampedDriver : public Component {
public:
    float target = 1;
    float damp = 0.1f;
    void Update() override {
        GetComponent<Animator>()->SetFloat(Animator::StringToHash("Forward"), target, damp,
                                           Ctx().time->DeltaTime());
    }
};

// Builds the controller the fixture's tests share. The base layer covers each kind of condition
// except the integer one, which has its own layer. The hook on Reload writes to the given log,
// which must outlive every animator using this controller.
std::shared_ptr<AnimatorController> MakeController(HookLog* log) {
    using P = AnimatorControllerParameterType;
    using M = AnimatorConditionMode;
    auto c = std::make_shared<AnimatorController>("Prisoner");
    c->AddParameter("Attack", P::Trigger);
    c->AddParameter("Forward", P::Float);
    c->AddParameter("Crouching", P::Bool);
    c->AddParameter("Combo", P::Int);
    c->AddParameter("Reload", P::Trigger);
    c->AddParameter("Reloading", P::Bool);
    c->AddParameter("IKWeightLeftHand", P::Float);

    // The last argument turns on the IK pass. Combat is added without it, so OnAnimatorIK is
    // called for layer 0 alone.
    auto& base = c->AddLayer("Base Layer", 1, true);
    auto& idle = base.AddState("Idle", 1.0f, true);
    auto& attack = base.AddState("Attack", 0.5f);
    auto& walk = base.AddState("Walk", 0.8f, true);
    auto& crouch = base.AddState("Crouch", 1.0f, true);
    auto& reload = base.AddState("Reload", 0.6f);
    idle.AddTransition("Attack").AddCondition(M::If, "Attack");
    // Walk starts above 0.1 and ends below 0.1. Both tests are strict, so a Forward of exactly 0.1
    // moves neither state.
    idle.AddTransition("Walk").AddCondition(M::Greater, "Forward", 0.1f);
    idle.AddTransition("Crouch").AddCondition(M::If, "Crouching");
    idle.AddTransition("Reload").AddCondition(M::If, "Reload");
    // With only an exit time and no condition, the state plays its length once and returns by
    // itself.
    attack.AddTransition("Idle").hasExitTime = true;
    attack.AddEvent(0, "Swing");
    attack.AddEvent(0.5f, "Hit").intParameter = 3;
    // Keys are pairs of normalized time and value: the weight is 0 at the start, 1 at 0.25 s into
    // the 0.5 s state, and 0 again at the end.
    attack.AddCurve("IKWeightLeftHand", {{0, 0}, {0.5f, 1}, {1, 0}});
    walk.AddTransition("Idle").AddCondition(M::Less, "Forward", 0.1f);
    walk.AddEvent(0.25f, "Step");
    auto& stand = crouch.AddTransition("Idle").AddCondition(M::IfNot, "Crouching");
    stand.hasExitTime = true;
    stand.exitTime = 0.5f;  // stands up only half-way through a crouch loop
    reload.AddTransition("Idle").hasExitTime = true;
    reload.AddBehaviour<HoldsBoolInState>(std::string("Reloading"));
    reload.AddBehaviour<LoggingHook>(log, std::string("Reload"));

    auto& combat = c->AddLayer("Combat");
    // This transition names state "1" before that state is added, so destinations cannot be
    // resolved until Build runs. An integer is not used up like a trigger: while Combo stays 1,
    // Idle leads to "1" again after each return.
    combat.AddState("Idle", 1.0f, true).AddTransition("1").AddCondition(M::Equals, "Combo", 1);
    combat.AddState("1", 0.4f).AddTransition("Idle").hasExitTime = true;

    std::string error;
    // An EXPECT, because the ASSERT macros can only be used in functions that return void. A
    // failed build shows its message here and the controller is still returned.
    EXPECT_TRUE(c->Build(error)) << error;
    return c;
}

// Gives each test its own engine, world and controller. Members are built in the order written:
// ctx and world are taken from the engine, and the controller needs the address of hooks, so
// reordering them would break the setup.
class AnimatorTest : public ::testing::Test {
protected:
    HookLog hooks;  // outlives the engine, whose teardown may still call hooks
    Engine engine;
    Context& ctx = engine.Ctx();
    World& world = *ctx.world;
    std::shared_ptr<AnimatorController> controller = MakeController(&hooks);

    // The animator has its controller on return, so parameters can be set before the first Tick.
    // Every animator made here uses the same controller, and so their Reload hooks all write to
    // the same log.
    Animator& MakeAnimator(const std::string& name = "Prisoner") {
        auto& go = world.CreateGameObject(name);
        auto& a = go.AddComponent<Animator>();
        a.SetController(controller);
        return a;
    }
    void SetUp() override { engine.Tick(); }  // the first frame has no elapsed time

    // The name of the state a layer is in, or "" when none matches.
    std::string Current(const Animator& a, int layer = 0) const {
        return NameOf(a.GetCurrentAnimatorStateInfo(layer), layer);
    }
    // Finds the name by asking the info about each state of that layer in turn, since the info can
    // only be matched against names. The layer matters because both layers have an "Idle". It must
    // be an existing index, as it is used directly on the controller's list.
    std::string NameOf(const AnimatorStateInfo& info, int layer) const {
        for (const auto& s : controller->Layers()[layer].states)
            if (info.IsName(s.name)) return s.name;
        return "";
    }
};

}  // namespace

TEST_F(AnimatorTest, TriggerPlaysStateOnceAndReturnsAfterItsLength) {
    Animator& a = MakeAnimator();
    engine.Tick();
    ASSERT_EQ(Current(a), "Idle");

    a.SetTrigger("Attack");
    engine.Tick();
    EXPECT_EQ(Current(a), "Attack");
    // A trigger can be read like a bool: true while pending, false once a transition has taken it.
    EXPECT_FALSE(a.GetBool("Attack")) << "the transition consumes its trigger";
    EXPECT_FLOAT_EQ(a.GetCurrentAnimatorStateInfo(0).length, 0.5f);

    // 0.5 s is 30 frames; allow a frame either side for rounding of the frame time.
    engine.RunFrames(29);
    // 29 frames are 0.483 s, or 0.967 of the state's length, so Attack must still be running. Two
    // more make 0.517 s, which is past the end.
    EXPECT_EQ(Current(a), "Attack");
    EXPECT_GT(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.9f);
    engine.RunFrames(2);
    EXPECT_EQ(Current(a), "Idle");
    engine.RunFrames(60);
    EXPECT_EQ(Current(a), "Idle") << "the trigger was used up, so the attack does not repeat";
}

TEST_F(AnimatorTest, ConditionsOfEachParameterKindSelectTheirState) {
    struct Case {
        const char* what;
        std::function<void(Animator&)> set;
        int layer;
        const char* expected;
    };
    // Each row names the layer to look at, because "Combo" drives Combat while the other
    // parameters drive the base layer. The last row shows that a trigger withdrawn before the next
    // frame starts nothing.
    const Case cases[] = {
        {"float above its threshold", [](Animator& a) { a.SetFloat("Forward", 0.5f); }, 0, "Walk"},
        {"float below its threshold", [](Animator& a) { a.SetFloat("Forward", 0.05f); }, 0, "Idle"},
        {"bool set", [](Animator& a) { a.SetBool("Crouching", true); }, 0, "Crouch"},
        {"int equal", [](Animator& a) { a.SetInteger("Combo", 1); }, 1, "1"},
        {"int not equal", [](Animator& a) { a.SetInteger("Combo", 2); }, 1, "Idle"},
        {"trigger set then reset",
         [](Animator& a) {
             a.SetTrigger("Attack");
             a.ResetTrigger("Attack");
         },
         0, "Idle"},
    };
    int n = 0;
    for (const auto& c : cases) {
        // A new animator for every row, so no parameter or state carries over from the row before.
        // The Tick that follows puts it in Idle before the row's change is made.
        Animator& a = MakeAnimator("Case" + std::to_string(n++));
        engine.Tick();
        c.set(a);
        engine.Tick();
        EXPECT_EQ(Current(a, c.layer), c.expected) << c.what;
    }
}

TEST_F(AnimatorTest, LoopingExitTimeWaitsForItsPointInTheLoop) {
    Animator& a = MakeAnimator();
    a.SetBool("Crouching", true);
    engine.Tick();
    ASSERT_EQ(Current(a), "Crouch");
    // The condition is met at 0.7, after this loop's exit point. A plain "past 0.5" test would
    // leave at once. The exit point counts once per loop, so the next chance is at 1.5.
    engine.RunFrames(42);  // 0.7 s into the first loop: the exit point 0.5 has passed
    a.SetBool("Crouching", false);
    engine.RunFrames(40);  // 1.37 s
    EXPECT_EQ(Current(a), "Crouch") << "the condition alone does not leave before the exit point";
    engine.RunFrames(10);  // 1.53 s: past 1.5
    EXPECT_EQ(Current(a), "Idle");
}

TEST_F(AnimatorTest, EventsFireOncePerPassWithTheirArguments) {
    Animator& a = MakeAnimator();
    auto& events = a.GetGameObject().AddComponent<EventCounter>();
    engine.Tick();

    a.SetTrigger("Attack");
    engine.RunFrames(90);  // the attack, then 1 s of idle
    EXPECT_EQ(events.swings, 1) << "an event at time 0 fires when the state starts";
    EXPECT_EQ(events.hits, 1);
    EXPECT_EQ(events.lastInt, 3);
    EXPECT_EQ(a.CurrentAnimationEvent(), nullptr) << "only readable during the call";

    a.SetFloat("Forward", 1);
    engine.Tick();
    ASSERT_EQ(Current(a), "Walk");
    // The passes cross the event at 0.2 s, 1.0 s and 1.8 s, and the next would be at 2.6 s. The
    // run ends well clear of both neighbours, so rounding of the frame time cannot change the
    // count.
    engine.RunFrames(144);  // 2.4 s = three passes of 0.8 s, each crossing 0.25 once
    EXPECT_EQ(events.steps, 3);

    // A step longer than several loops still fires once per pass.
    a.speed = 96;  // 1.6 s of animation per frame: two passes
    events.steps = 0;
    // Ten frames of two passes each give 20 steps. The counter was cleared first so that the three
    // steps from normal speed are not included.
    engine.RunFrames(10);
    EXPECT_EQ(events.steps, 20);
}

TEST_F(AnimatorTest, StateHooksSeeEnterUpdatesAndExit) {
    Animator& a = MakeAnimator();
    engine.Tick();
    a.SetTrigger("Reload");
    engine.Tick();
    ASSERT_EQ(Current(a), "Reload");
    // Enter has to come before any update. The matching check on the last entry below shows that
    // no update follows the exit.
    EXPECT_EQ(hooks.entries.front(), "Reload.enter");
    EXPECT_TRUE(a.GetBool("Reloading")) << "a hook can set parameters on enter";

    engine.RunFrames(40);  // 0.6 s state
    EXPECT_EQ(Current(a), "Idle");
    EXPECT_FALSE(a.GetBool("Reloading"));
    EXPECT_EQ(hooks.Count("Reload.enter"), 1);
    EXPECT_EQ(hooks.Count("Reload.exit"), 1);
    // 0.6 s is 36 frames. The bound is two lower, to leave room for the frames in which the state
    // is entered and left.
    EXPECT_GE(hooks.Count("Reload.update"), 34);
    EXPECT_EQ(hooks.entries.back(), "Reload.exit");
    // LoggingHook marks an entry when the info or layer it was given does not fit its state, so
    // one search covers every call.
    for (const auto& e : hooks.entries) EXPECT_EQ(e.find("wrong"), std::string::npos) << e;
}

TEST_F(AnimatorTest, SceneMadeHooksSurviveDisableAndEnable) {
    Animator& a = MakeAnimator();
    HookLog sceneLog;
    // Adds a hook to this one animator instead of the shared controller. The animator takes
    // ownership of the hook, but the hook only points to the local log.
    a.AddStateBehaviour(0, "Attack", std::make_unique<LoggingHook>(&sceneLog, "Attack"));
    EXPECT_EQ(a.GetBehaviours<LoggingHook>().size(), 2u) << "the controller's Reload hook and this one";
    a.GetGameObject().SetActive(false);
    a.GetGameObject().SetActive(true);
    // Set after switching back on, because enabling puts parameters back to their defaults and an
    // earlier trigger would be lost. A count of 1 then shows the hook was neither dropped nor
    // doubled.
    a.SetTrigger("Attack");
    engine.Tick();
    EXPECT_EQ(sceneLog.Count("Attack.enter"), 1);
    a.GetGameObject().SetActive(false);  // the log dies before the engine
}

TEST_F(AnimatorTest, DampedFloatConvergesWithoutOvershoot) {
    Animator& a = MakeAnimator();
    a.GetGameObject().AddComponent<DampedDriver>();
    float last = 0;
    // 60 frames are 1 s, against a damping time of 0.1 s. Each value must be at least the last one
    // and no more than 1, so both a dip and an overshoot fail.
    for (int i = 0; i < 60; ++i) {
        engine.Tick();
        const float v = a.GetFloat("Forward");
        EXPECT_GE(v, last);
        EXPECT_LE(v, 1.0f);
        last = v;
    }
    EXPECT_NEAR(last, 1.0f, 0.01f) << "ten damping times bring it home";

    // Without damping time the value is set at once.
    a.GetGameObject().GetComponent<DampedDriver>()->SetEnabled(false);
    a.SetFloat(Animator::StringToHash("Forward"), 0.25f, 0, kDt);
    EXPECT_FLOAT_EQ(a.GetFloat("Forward"), 0.25f);
}

TEST(AnimatorHash, IsStableAndDistinctForTheGameParameters) {
    // Pinned values: saved data and controllers may carry hashes.
    static_assert(Animator::StringToHash("") == 2166136261u);
    // Checked while compiling, so StringToHash must stay constexpr, and a change to its result
    // stops the build before any test runs.
    static_assert(Animator::StringToHash("a") == 0xE40C292Cu);
    // Literals and std::string must hash alike: HoldsBoolInState hashes a string and DampedDriver
    // a literal, and both have to reach the parameter declared under that name.
    EXPECT_EQ(Animator::StringToHash("Forward"), Animator::StringToHash(std::string("Forward")));
    const char* names[] = {
        "Aim",      "Forward",   "Sideways",    "Reloading", "Reload",           "LeftHandIKWeightOverride",
        "Shoot",    "Bat Combo", "Punch Combo", "Crouching", "IKWeightLeftHand", "IKWeightRightHand",
        "TakeDown", "Hit",       "Speed",       "Death"};
    std::vector<std::uint32_t> hashes;
    for (const char* n : names) hashes.push_back(Animator::StringToHash(n));
    // Sorting puts equal hashes side by side, so adjacent_find reaches the end only when all of
    // them differ. Two names with one hash could not be told apart by calls that take a hash.
    std::sort(hashes.begin(), hashes.end());
    EXPECT_EQ(std::adjacent_find(hashes.begin(), hashes.end()), hashes.end());
}

TEST_F(AnimatorTest, IKPassPlacesGoalsReadableAfterTheFrame) {
    Animator& a = MakeAnimator();
    auto& placer = a.GetGameObject().AddComponent<HandPlacer>();
    engine.Tick();
    EXPECT_EQ(placer.layers, std::vector<int>{0}) << "only the layer with its IK pass enabled";
    EXPECT_EQ(a.IKPassCount(), 1);

    a.SetTrigger("Attack");
    // One frame enters Attack and the other 15 are 0.25 s, half of its 0.5 s length.
    engine.RunFrames(16);  // half-way: the curve peaks at 1
    EXPECT_NEAR(a.GetFloat("IKWeightLeftHand"), 1.0f, 0.05f);
    const IKGoalState& hand = a.IKGoal(AvatarIKGoal::LeftHand);
    EXPECT_EQ(hand.position, placer.hand);
    EXPECT_NEAR(hand.positionWeight, 1.0f, 0.05f);
    EXPECT_NEAR(Angle(hand.rotation, AngleAxis(90, Vectors::Up())), 0.0f, 0.1f);
    EXPECT_EQ(a.IKGoal(AvatarIKGoal::RightHand).positionWeight, 0.0f);
    EXPECT_EQ(a.LookAt().weight, 1.0f);
    EXPECT_FLOAT_EQ(a.LookAt().bodyWeight, 0.8f);
    EXPECT_EQ(a.LookAt().position, placer.look);

    // Once nothing sets the goals, they let go at the next pass.
    placer.SetEnabled(false);
    engine.Tick();
    EXPECT_EQ(a.GetIKPositionWeight(AvatarIKGoal::LeftHand), 0.0f);
    EXPECT_EQ(a.LookAt().weight, 0.0f);
}

TEST_F(AnimatorTest, PlayAndCrossFadeTakeEffectAtTheNextAdvance) {
    Animator& a = MakeAnimator();
    engine.Tick();
    a.Play("Attack", 0, 0.5f);
    EXPECT_EQ(Current(a), "Idle") << "a play request waits for the animation phase";
    engine.Tick();
    EXPECT_EQ(Current(a), "Attack");
    // The frame that starts the state also advances it: 0.5 plus one frame, (1/60) / 0.5 = 0.033,
    // gives 0.533. The remaining 0.233 s take 14 frames, so the 16 run below go past the end.
    EXPECT_NEAR(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f + kDt / 0.5f, 1e-4f);
    engine.RunFrames(16);  // the remaining quarter second
    EXPECT_EQ(Current(a), "Idle");

    // The blend length is in seconds: 0.2 s is 12 frames. Until it ends, Idle stays the current
    // state and Reload is reported as the next one. Reload itself lasts 36 frames, so it is still
    // playing when the blend is done.
    a.CrossFadeInFixedTime("Reload", 0.2f);
    engine.Tick();
    EXPECT_TRUE(a.IsInTransition(0));
    EXPECT_EQ(Current(a), "Idle");
    EXPECT_EQ(NameOf(a.GetNextAnimatorStateInfo(0), 0), "Reload");
    EXPECT_EQ(hooks.Count("Reload.enter"), 1) << "the destination starts with the blend";
    engine.RunFrames(12);
    EXPECT_FALSE(a.IsInTransition(0));
    EXPECT_EQ(Current(a), "Reload");
    EXPECT_EQ(NameOf(a.GetNextAnimatorStateInfo(0), 0), "");
}

TEST_F(AnimatorTest, UnknownParametersAndStatesWarnOnceAndChangeNothing) {
    CaptureSink sink;
    ctx.log->AddSink(&sink);
    Animator& a = MakeAnimator();
    // Three identical calls must give one warning in total, so a mistake repeated every frame does
    // not fill the log.
    for (int i = 0; i < 3; ++i) a.SetFloat("Nope", 1);
    a.SetFloat("Crouching", 1);  // a bool
    a.Play("Nowhere");
    engine.Tick();
    EXPECT_EQ(a.GetFloat("Nope"), 0.0f);
    EXPECT_FALSE(a.GetBool("Crouching"));
    EXPECT_EQ(Current(a), "Idle");
    EXPECT_EQ(sink.Count("does not exist"), 1);
    EXPECT_EQ(sink.Count("is a bool, not a float"), 1);
    EXPECT_EQ(sink.Count("not found"), 1);
    // Asks the info directly, because Current would use 7 as an index into the controller's
    // layers.
    EXPECT_EQ(a.GetCurrentAnimatorStateInfo(7).IsName("Idle"), false) << "a missing layer matches no name";
    // The sink is a local and the log outlives it, so it must be taken out before the test
    // returns. The checks above are all EXPECTs, so a failing one cannot skip this line.
    ctx.log->RemoveSink(&sink);
}

TEST_F(AnimatorTest, TimeScaleStopsNormalAnimatorsButNotUnscaledOnes) {
    Animator& normal = MakeAnimator("Normal");
    Animator& unscaled = MakeAnimator("Unscaled");
    unscaled.updateMode = AnimatorUpdateMode::UnscaledTime;
    engine.Tick();
    ctx.time->SetTimeScale(0);
    const float n0 = normal.GetCurrentAnimatorStateInfo(0).normalizedTime;
    const float u0 = unscaled.GetCurrentAnimatorStateInfo(0).normalizedTime;
    engine.RunFrames(30);
    EXPECT_EQ(normal.GetCurrentAnimatorStateInfo(0).normalizedTime, n0);
    // 30 frames are 0.5 s of real time, half of Idle's 1 s length. The normal animator must not
    // move at all, so its time is compared exactly.
    EXPECT_NEAR(unscaled.GetCurrentAnimatorStateInfo(0).normalizedTime - u0, 0.5f, 1e-3f);
}

TEST_F(AnimatorTest, DisabledAnimatorsStandStillAndRestartWhenEnabled) {
    Animator& a = MakeAnimator();
    engine.Tick();
    EXPECT_EQ(ctx.animation->AnimatorCount(), 1);
    a.SetBool("Crouching", true);
    engine.Tick();
    ASSERT_EQ(Current(a), "Crouch");
    a.SetEnabled(false);
    EXPECT_EQ(ctx.animation->AnimatorCount(), 0);
    const float t = a.GetCurrentAnimatorStateInfo(0).normalizedTime;
    engine.RunFrames(10);
    EXPECT_EQ(a.GetCurrentAnimatorStateInfo(0).normalizedTime, t);
    a.SetEnabled(true);
    // Checked without a Tick in between: the return to the default state has already happened when
    // the animator is enabled.
    EXPECT_EQ(Current(a), "Idle");
    EXPECT_FALSE(a.GetBool("Crouching")) << "parameters are back to their defaults";

    // Kept state is an opt-in.
    a.keepStateOnDisable = true;
    a.SetBool("Crouching", true);
    engine.Tick();
    a.SetEnabled(false);
    a.SetEnabled(true);
    EXPECT_EQ(Current(a), "Crouch");
}

TEST_F(AnimatorTest, AnimatorsAdvanceInEnableOrderEvenWhenOneDisablesAnother) {
    // An event handler on the first animator deactivates the second mid-step.
    class Switcher : public Component {
    public:
        GameObject* victim = nullptr;
        void OnAnimationEvent(std::string_view f) override {
            if (f == "Swing" && victim) victim->SetActive(false);
        }
    };
    // Created first, so it is enabled first and steps first. Its event therefore removes the
    // second animator from the system while the system is still going through its animators, which
    // must not upset the step.
    Animator& first = MakeAnimator("First");
    Animator& second = MakeAnimator("Second");
    first.GetGameObject().AddComponent<Switcher>().victim = &second.GetGameObject();
    engine.Tick();
    first.SetTrigger("Attack");
    second.SetTrigger("Attack");
    engine.Tick();  // first enters Attack; second steps too, then goes
    engine.Tick();  // the Swing event fires and switches the second off
    EXPECT_FALSE(second.GetGameObject().ActiveSelf());
    EXPECT_EQ(ctx.animation->AnimatorCount(), 1);
    // About 7 of Attack's 30 frames have passed by the end, so the first animator must still be in
    // it.
    engine.RunFrames(5);
    EXPECT_EQ(Current(first), "Attack");
}

TEST_F(AnimatorTest, AdvanceAllocatesNothingInSteadyState) {
    Animator& a = MakeAnimator();
    a.GetGameObject().AddComponent<EventCounter>();
    // HandPlacer adds an entry per pass, about 610 in this test. Without room reserved, the
    // vector's own growth would be counted against the animator.
    a.GetGameObject().AddComponent<HandPlacer>().layers.reserve(4096);
    a.SetFloat("Forward", 1);
    // Reaches Walk and gets first-time allocations over with before the count is taken.
    engine.RunFrames(10);
    ASSERT_EQ(Current(a), "Walk");
    const auto before = engine_test::AllocationCount();
    for (int i = 0; i < 600; ++i) {
        a.SetFloat(Animator::StringToHash("Forward"), 1, 0.1f, kDt);
        (void)a.GetCurrentAnimatorStateInfo(0).IsName("Walk");
        // Calls the animation phase directly instead of Tick, so allocations elsewhere in an
        // engine frame do not count.
        ctx.animation->Advance(kDt);
    }
    EXPECT_EQ(engine_test::AllocationCount(), before);
    // Shows that the measured loop did real work. Its 10 s cover about 12 passes of Walk, each
    // with one "Step" event.
    EXPECT_GT(a.GetGameObject().GetComponent<EventCounter>()->steps, 5);
}

// Loading from JSON.

TEST(AnimatorControllerJson, LoadsAControllerWithEveryPart) {
    const auto json = nlohmann::json::parse(R"({
        "name": "Guard",
        "parameters": [{"name": "Speed", "type": "float", "default": 0.5},
                       {"name": "Hit", "type": "trigger"}, {"name": "Alert", "type": "bool", "default": true}],
        "layers": [{"name": "Base Layer", "ikPass": true, "defaultState": "Walk",
          "states": [
            {"name": "Idle", "length": 2, "loop": true},
            {"name": "Walk", "length": 1, "loop": true, "tag": "Move",
             "events": [{"time": 0.5, "function": "Footstep", "int": 2}],
             "curves": [{"parameter": "Speed", "keys": [[0, 0], [1, 1]]}],
             "behaviours": [{"type": "Sample", "params": {"x": 1}}],
             "transitions": [{"to": "Idle", "hasExitTime": true, "exitTime": 0.75, "duration": 0.1}]}],
          "anyStateTransitions": [{"to": "Idle", "conditions": [{"parameter": "Hit", "mode": "if"}]}]}]})");
    // Loading needs no engine, and the hook type "Sample" is registered nowhere in this test. The
    // controller keeps only the type name and parameters, from which hooks are made later.
    std::string error;
    auto c = AnimatorController::FromJson(json, "Guard.json", error);
    ASSERT_TRUE(c) << error;
    EXPECT_EQ(c->Name(), "Guard");
    ASSERT_EQ(c->Parameters().size(), 3u);
    EXPECT_FLOAT_EQ(c->Parameters()[0].defaultFloat, 0.5f);
    EXPECT_TRUE(c->Parameters()[2].defaultBool);
    const auto& layer = c->Layers()[0];
    EXPECT_TRUE(layer.ikPass);
    EXPECT_EQ(layer.defaultStateIndex, 1);
    const auto& walk = layer.states[1];
    EXPECT_EQ(walk.tagHash, Animator::StringToHash("Move"));
    EXPECT_EQ(walk.events[0].functionName, "Footstep");
    EXPECT_EQ(walk.events[0].intParameter, 2);
    EXPECT_EQ(walk.behaviours[0].type, "Sample");
    EXPECT_EQ(walk.behaviours[0].params["x"], 1);
    EXPECT_FLOAT_EQ(walk.transitions[0].exitTime, 0.75f);
    // Names in the file become indices on loading: "Idle" is state 0, and below, "Hit" is
    // parameter 1.
    EXPECT_EQ(walk.transitions[0].destinationIndex, 0);
    EXPECT_EQ(layer.anyStateTransitions[0].conditions[0].parameterIndex, 1);
}

TEST(AnimatorControllerJson, MalformedControllersNameTheFileAndThePlace) {
    const char* base =
        R"({"name": "C", "parameters": [{"name": "F", "type": "float"}, {"name": "T", "type": "trigger"}],
        "layers": [{"name": "L", "states": [{"name": "A", "length": 1}, {"name": "B", "length": 1}]}]})";
    struct Case {
        const char* patch;  // a JSON merge patch over `base`
        const char* expected;
    };
    // A merge patch replaces arrays whole, so each row that changes a layer or parameter spells
    // out the full list. A null removes the member, which is how the last row tests a missing
    // name.
    const Case cases[] = {
        {R"({"layers": [{"name": "L", "states": [{"name": "A", "length": 0}]}]})",
         "c.json: /layers/0/states/0/length: expected a number of seconds above 0"},
        {R"({"layers": [{"name": "L", "states": [{"name": "A", "length": "long"}]}]})",
         "c.json: /layers/0/states/0/length: expected a number"},
        {R"({"layers": [{"name": "L", "states": [{"name": "A", "transitions": [{"to": "Z", "hasExitTime": true}]}]}]})",
         "c.json: /layers/0/states/0/transitions/0: unknown destination state \"Z\""},
        {R"({"layers": [{"name": "L", "states": [{"name": "A", "transitions": [{"to": "A",
             "conditions": [{"parameter": "Q"}]}]}]}]})",
         "c.json: /layers/0/states/0/transitions/0/conditions/0: unknown parameter \"Q\""},
        {R"({"layers": [{"name": "L", "states": [{"name": "A", "transitions": [{"to": "A",
             "conditions": [{"parameter": "F", "mode": "if"}]}]}]}]})",
         "c.json: /layers/0/states/0/transitions/0/conditions/0: this mode cannot test the float parameter "
         "\"F\""},
        {R"({"layers": [{"name": "L", "states": [{"name": "A", "transitions": [{"to": "A"}]}]}]})",
         "c.json: /layers/0/states/0/transitions/0: a transition needs a condition or an exit time"},
        {R"({"parameters": [{"name": "F", "type": "double"}]})",
         "c.json: /parameters/0/type: expected float, int"},
        {R"({"parameters": [{"name": "F", "type": "float"}, {"name": "F", "type": "bool"}]})",
         "c.json: /parameters/1: duplicate parameter \"F\""},
        {R"({"layers": [{"name": "L", "defaultState": "Q", "states": [{"name": "A"}]}]})",
         "c.json: /layers/0/defaultState: unknown state \"Q\""},
        {R"({"layers": [{"name": "L", "states": [{"name": "A", "curves": [{"parameter": "T", "keys": [[0, 1]]}]}]}]})",
         "c.json: /layers/0/states/0/curves/0/parameter: \"T\" is not a float parameter"},
        {R"({"layers": [{"name": "L", "states": [{"name": "A", "events": [{"time": 2, "function": "X"}]}]}]})",
         "c.json: /layers/0/states/0/events/0: expected a time from 0 to 1"},
        {R"({"layers": 3})", "c.json: /layers: expected an array"},
        {R"({"layers": []})", "c.json: /layers: a controller needs at least one layer"},
        {R"({"name": null})", "c.json: /name: expected the controller's name"},
    };
    for (const auto& c : cases) {
        nlohmann::json json = nlohmann::json::parse(base);
        json.merge_patch(nlohmann::json::parse(c.patch));
        std::string error;
        EXPECT_EQ(AnimatorController::FromJson(json, "c.json", error), nullptr) << c.patch;
        // Tests for a prefix, so the expected text may stop short of the full message but must
        // include the file name and the path to the faulty place.
        EXPECT_EQ(error.rfind(c.expected, 0), 0u) << "got: " << error;
    }
    std::string error;
    // The unpatched base has to load, which shows that each failure above comes from its patch.
    EXPECT_TRUE(AnimatorController::FromJson(nlohmann::json::parse(base), "c.json", error)) << error;
    EXPECT_EQ(AnimatorController::LoadFile("/nonexistent/c.json", error), nullptr);
    EXPECT_EQ(error, "/nonexistent/c.json: cannot be read");
}

TEST(AnimationSystemLibrary, JsonHooksAreMadePerAnimatorByTheirFactory) {
    class Counting : public StateMachineBehaviour {
    public:
        explicit Counting(int* enters) : enters_(enters) {}
        void OnStateEnter(Animator&, const AnimatorStateInfo&, int) override { ++*enters_; }

    private:
        int* enters_;
    };
    // Both counters are declared before the engine and so are destroyed after it. The hooks and
    // the factory hold their addresses for as long as the engine lives.
    int enters = 0;
    int made = 0;
    Engine engine;
    auto& system = *engine.Ctx().animation;
    system.RegisterBehaviour("Counting", [&](Context&, const nlohmann::json& params) {
        // Adds the parameter instead of 1, so the total of 2 shows both that the factory ran once
        // per animator and that "params" reached it. Without the parameter it would add 0.
        made += params.value("weight", 0);
        return std::make_unique<Counting>(&enters);
    });
    std::string error;
    auto c = AnimatorController::FromJson(nlohmann::json::parse(R"({"name": "Dummy",
        "layers": [{"name": "Base", "states": [{"name": "Idle", "behaviours": [{"type": "Counting",
        "params": {"weight": 1}}]}]}]})"),
                                          "Dummy.json", error);
    ASSERT_TRUE(c) << error;
    // Registered under its own name, "Dummy", which is what lets the animators below ask for it by
    // string.
    system.RegisterController(c);
    auto& world = *engine.Ctx().world;
    for (const char* name : {"A", "B"}) {
        auto& a = world.CreateGameObject(name).AddComponent<Animator>();
        EXPECT_TRUE(a.SetController("Dummy"));
    }
    engine.Tick();
    EXPECT_EQ(made, 2) << "one instance per animator";
    EXPECT_EQ(enters, 2) << "each enters its default state in the first animation phase";
}

TEST_F(AnimatorTest, HumanBonesAreFoundByTheirMappedChildNames) {
    Animator& a = MakeAnimator();
    auto& hips = world.CreateGameObject("Hips", &a.GetGameObject());
    auto& spine = world.CreateGameObject("Spine", &hips);
    auto& hand = world.CreateGameObject("mixamorig:RightHand", &spine);
    EXPECT_EQ(a.GetBoneTransform(HumanBodyBones::Hips), &hips.GetTransform());
    // The bone exists, but under a name the default mapping does not look for. Changing the
    // mapping takes effect at the next call, even after this failed one.
    EXPECT_EQ(a.GetBoneTransform(HumanBodyBones::RightHand), nullptr);
    a.boneNames[static_cast<int>(HumanBodyBones::RightHand)] = "mixamorig:RightHand";
    EXPECT_EQ(a.GetBoneTransform(HumanBodyBones::RightHand), &hand.GetTransform()) << "found at any depth";
    // Count is one past the last bone, so it must give null and not read beyond the name table.
    EXPECT_EQ(a.GetBoneTransform(HumanBodyBones::Count), nullptr);
}

TEST_F(AnimatorTest, DestroyedAnimatorsLeaveTheSystem) {
    Animator& a = MakeAnimator("Doomed");
    Animator& b = MakeAnimator("Stays");
    engine.Tick();
    world.Destroy(&a.GetGameObject());
    engine.RunFrames(3);
    EXPECT_EQ(ctx.animation->AnimatorCount(), 1);
    // The animator left behind must still be stepped once the other has been removed from the
    // system.
    b.SetTrigger("Attack");
    engine.Tick();
    EXPECT_EQ(Current(b), "Attack");
}
