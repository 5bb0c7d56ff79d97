// The frame contract every component relies on: phase order, Start before the first update,
// time scale, routines, delayed calls, scene loads and deferred destruction.

#include "engine/core/App.h"
#include "engine/core/Component.h"
#include "engine/core/Dispatcher.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Scenes.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Records every hook it receives into a shared journal.
struct Journal {
    std::vector<std::string> entries;
    void Add(std::string e) { entries.push_back(std::move(e)); }
    int Count(const std::string& e) const {
        return static_cast<int>(std::count(entries.begin(), entries.end(), e));
    }
    // Gives the position of the first match, or -1 when the entry was never recorded. As -1 is
    // less than any real position, check for >= 0 before comparing two results, otherwise a
    // missing entry looks like an early one.
    int IndexOf(const std::string& e) const {
        auto it = std::find(entries.begin(), entries.end(), e);
        return it == entries.end() ? -1 : static_cast<int>(it - entries.begin());
    }
};

// Turns lifecycle calls into text: with the tag "victim", OnDestroy adds "victim.OnDestroy". A
// subclass that overrides a hook replaces its entry unless it calls the base method, which is why
// Phased leaves no ".Start" and Enabler calls Recorder::Update itself.
class Recorder : public Component {
public:
    Journal* journal = nullptr;
    std::string tag = "r";
    void Note(const char* hook) {
        // Hooks can run before a journal is attached, because AddComponent outside a build calls
        // Awake and OnEnable at once. Those calls are dropped instead of dereferencing null.
        if (journal) journal->Add(tag + hook);
    }
    void Awake() override { Note(".Awake"); }
    void OnEnable() override { Note(".OnEnable"); }
    void Start() override { Note(".Start"); }
    void FixedUpdate() override { Note(".FixedUpdate"); }
    void Update() override { Note(".Update"); }
    void LateUpdate() override { Note(".LateUpdate"); }
    void OnDisable() override { Note(".OnDisable"); }
    void OnDestroy() override { Note(".OnDestroy"); }
};

class FrameTest : public ::testing::Test {
protected:
    Journal journal;  // declared first: it outlives the engine's final OnDestroy calls
    Engine engine;
    Context& ctx = engine.Ctx();
    World& world = *ctx.world;

    // Builds an object with a Recorder that is already wired up when its first hook runs. The
    // BeginBuild/EndBuild pair holds back Awake until journal and tag are set; without it the
    // ".Awake" and ".OnEnable" entries would be lost.
    Recorder& Make(const std::string& tag, GameObject* parent = nullptr) {
        auto& go = world.CreateGameObject(tag, parent);
        world.BeginBuild();
        auto& r = go.AddComponent<Recorder>();
        r.journal = &journal;
        r.tag = tag;
        world.EndBuild();
        return r;
    }
};

}  // namespace

// Pins the order inside one frame. The tag is left at "r", and the routine is started from Start
// so that it is already parked on NextFrame when the measured frame begins.
TEST_F(FrameTest, PhasesRunFixedThenUpdateThenRoutinesThenLateUpdate) {
    class Phased : public Recorder {
    public:
        void Start() override { StartCoroutine(Loop()); }
        Routine Loop() {
            for (;;) {
                co_await NextFrame{};
                journal->Add("routine");
            }
        }
    };
    auto& go = world.CreateGameObject("p");
    world.BeginBuild();
    auto& p = go.AddComponent<Phased>();
    p.journal = &journal;
    world.EndBuild();
    engine.RunFrames(3);
    journal.entries.clear();
    // After three frames 0.05 s have passed and two 0.02 s steps have run; this fourth frame
    // reaches about 0.067 s and with it the third step.
    engine.Tick();
    // One frame of 1/60 s holds no whole 0.02 s step every frame; run until one does.
    while (journal.Count("r.FixedUpdate") == 0) {
        journal.entries.clear();
        engine.Tick();
    }
    const std::vector<std::string> expected{"r.FixedUpdate", "r.Update", "routine", "r.LateUpdate"};
    EXPECT_EQ(journal.entries, expected);
}

TEST_F(FrameTest, StartRunsBeforeTheFirstUpdateOfAnObjectCreatedDuringAFrame) {
    class Spawner : public Component {
    public:
        Journal* journal = nullptr;
        bool done = false;
        void Update() override {
            if (done) return;
            done = true;
            auto& go = GetGameObject().GetWorld().CreateGameObject("late");
            auto& r = go.AddComponent<Recorder>();
            (void)r;
        }
    };
    // A component added outside a build awakes at once, so set its journal through a subclass.
    class LateRecorder : public Recorder {};
    auto& spawnerObject = world.CreateGameObject("spawner");
    auto& spawner = spawnerObject.AddComponent<Spawner>();
    spawner.journal = &journal;
    engine.Tick();
    auto* late = world.FindObjectOfType<Recorder>();
    ASSERT_NE(late, nullptr);
    // Journal and tag are attached between the two frames, so a Start that had already run in the
    // first frame would have left no entry. The count of one below therefore places Start in the
    // second frame.
    late->journal = &journal;
    late->tag = "late";
    EXPECT_EQ(journal.Count("late.Update"), 0) << "created during Update: no update in the same frame";
    engine.Tick();
    ASSERT_GE(journal.IndexOf("late.Start"), 0);
    EXPECT_LT(journal.IndexOf("late.Start"), journal.IndexOf("late.Update"));
    EXPECT_EQ(journal.Count("late.Start"), 1);
    engine.RunFrames(3);
    EXPECT_EQ(journal.Count("late.Start"), 1);
}

TEST_F(FrameTest, BuildDefersAwakeUntilEveryFieldIsSet) {
    class Reader : public Component {
    public:
        int value = 0;
        // Starts at -1 so that a failure tells two causes apart: -1 means Awake never ran, 0 means
        // it ran before value was set.
        int seenInAwake = -1;
        void Awake() override { seenInAwake = value; }
    };
    world.BeginBuild();
    auto& r = world.CreateGameObject("reader").AddComponent<Reader>();
    r.value = 42;
    world.EndBuild();
    EXPECT_EQ(r.seenInAwake, 42);
}

// Puts both ways of stopping the game through the same sequence: two stopped seconds, then 0.6 s
// of normal play. The Waiter is started during the stopped stretch, so Start and real-time waits
// still progress while game time stands still.
TEST_F(FrameTest, TimeScaleZeroOrAPausedAppStopsFixedStepsScaledWaitsAndDelayedCallsButNotRealtimeWaits) {
    class Waiter : public Component {
    public:
        int fixedSteps = 0, scaledDone = 0, realtimeDone = 0, invoked = 0;
        void Start() override {
            StartCoroutine(Scaled());
            StartCoroutine(Realtime());
            Invoke("Call", 0.5f, [this] { ++invoked; });
        }
        void FixedUpdate() override { ++fixedSteps; }
        Routine Scaled() {
            co_await WaitForSeconds{0.5f};
            ++scaledDone;
        }
        Routine Realtime() {
            co_await WaitForSecondsRealtime{0.5f};
            ++realtimeDone;
        }
    };
    // A time scale of 0, and an application paused by the platform (in the background, or under
    // a full-screen ad: the platform reports it through App), stop the game the same way.
    const struct {
        const char* name;
        std::function<void(bool)> stop;
    } stoppers[] = {
        {"time scale 0", [&](bool stop) { ctx.time->SetTimeScale(stop ? 0.0f : 1.0f); }},
        {"application paused", [&](bool stop) { ctx.app->SetApplicationPaused(stop); }},
    };
    for (const auto& stopper : stoppers) {
        SCOPED_TRACE(stopper.name);
        auto& w = world.CreateGameObject("w").AddComponent<Waiter>();
        const float gameTime = ctx.time->GameTime();
        stopper.stop(true);
        engine.RunFor(2.0);
        EXPECT_EQ(w.fixedSteps, 0);
        EXPECT_EQ(w.scaledDone, 0);
        EXPECT_EQ(w.invoked, 0);
        EXPECT_EQ(w.realtimeDone, 1);
        EXPECT_FLOAT_EQ(ctx.time->GameTime(), gameTime);
        stopper.stop(false);
        // 0.6 s leaves 0.1 s of slack for the scaled 0.5 s waits, which still have their full
        // duration ahead of them. It holds 0.6 / 0.02 = 30 fixed steps; the tolerance of one
        // allows for a fraction of a step carried over from earlier frames.
        engine.RunFor(0.6);
        EXPECT_EQ(w.scaledDone, 1);
        EXPECT_EQ(w.invoked, 1);
        EXPECT_NEAR(w.fixedSteps, 30, 1);
        // Destruction is deferred, so one more frame is needed to remove this Waiter before the
        // next stopper creates its own with zeroed counters.
        world.Destroy(&w.GetGameObject());
        engine.RunFrames(1);
    }
}

TEST_F(FrameTest, ScaledWaitResumesAfterItsDurationAndNeverInTheFrameItBegan) {
    class Timed : public Component {
    public:
        float resumedAt = -1;
        int zeroWaitFrame = -1;
        long long startFrame = 0;
        void Start() override {
            startFrame = Ctx().time->FrameCount();
            StartCoroutine(Wait());
            StartCoroutine(Zero());
        }
        Routine Wait() {
            co_await WaitForSeconds{1.0f};
            resumedAt = Ctx().time->GameTime();
        }
        Routine Zero() {
            co_await WaitForSeconds{0.0f};
            zeroWaitFrame = static_cast<int>(Ctx().time->FrameCount() - startFrame);
        }
    };
    auto& t = world.CreateGameObject("t").AddComponent<Timed>();
    engine.RunFor(2.0);
    // Start runs in the first frame, at a game time of one delta, so a one-second wait ends near 1
    // + 1/60 s. The tolerance of one delta accepts 1.0 to about 1.033 s, and the next check rules
    // out an early resume.
    EXPECT_NEAR(t.resumedAt, 1.0f + ctx.time->DeltaTime(), ctx.time->DeltaTime() + 1e-4f);
    EXPECT_GE(t.resumedAt, 1.0f - 1e-4f);
    // A zero wait still yields: it resumes one frame after the one it began in, not inside Start.
    EXPECT_EQ(t.zeroWaitFrame, 1);
}

TEST_F(FrameTest, RoutineWaitingOnAnotherResumesWhenThatOneEnds) {
    class Chain : public Component {
    public:
        std::vector<std::string> log;
        void Start() override { StartCoroutine(Outer()); }
        Routine Inner() {
            log.push_back("inner start");
            co_await WaitForSeconds{0.25f};
            log.push_back("inner end");
        }
        Routine Outer() {
            log.push_back("outer start");
            // StartCoroutine runs Inner up to its wait before Outer suspends, which gives "outer
            // start", "inner start" in the first stretch. Awaiting the returned handle then parks
            // Outer until Inner's body ends.
            co_await StartCoroutine(Inner());
            log.push_back("outer resumed");
        }
    };
    auto& c = world.CreateGameObject("c").AddComponent<Chain>();
    engine.RunFor(0.2);
    EXPECT_EQ(c.log, (std::vector<std::string>{"outer start", "inner start"}));
    engine.RunFor(0.2);
    EXPECT_EQ(c.log, (std::vector<std::string>{"outer start", "inner start", "inner end", "outer resumed"}));
}

TEST_F(FrameTest, StartingARoutineRunsItAtOnceUpToItsFirstWait) {
    class Eager : public Component {
    public:
        int steps = 0;
        Routine Body() {
            ++steps;
            co_await NextFrame{};
            ++steps;
        }
    };
    auto& e = world.CreateGameObject("e").AddComponent<Eager>();
    e.StartCoroutine(e.Body());
    EXPECT_EQ(e.steps, 1);
    engine.Tick();
    EXPECT_EQ(e.steps, 2);
}

TEST_F(FrameTest, CancelInvokeStopsARepeatingCall) {
    class Repeater : public Component {
    public:
        int calls = 0;
        void Start() override {
            InvokeRepeating("Tick", 0.1f, 0.1f, [this] { ++calls; });
        }
    };
    auto& r = world.CreateGameObject("r").AddComponent<Repeater>();
    // The first call comes 0.1 s after Start and the others at 0.1 s intervals. With Start in the
    // first frame, the fifth falls near 0.52 s and a sixth would fall near 0.62 s, so 0.55 s sits
    // clear of both.
    engine.RunFor(0.55);
    EXPECT_EQ(r.calls, 5);
    EXPECT_TRUE(r.IsInvoking("Tick"));
    r.CancelInvoke("Tick");
    EXPECT_FALSE(r.IsInvoking("Tick"));
    engine.RunFor(1.0);
    EXPECT_EQ(r.calls, 5);
}

TEST_F(FrameTest, DelayedCallsKeepRunningWhileTheComponentIsDisabledAndDieWithTheObject) {
    class Delayed : public Component {
    public:
        // The counter lives in the test, not in the component, because it is read after the
        // component has been destroyed.
        int* calls = nullptr;
        void Start() override {
            InvokeRepeating("Tick", 0.1f, 0.1f, [this] { ++*calls; });
        }
    };
    int calls = 0;
    auto& go = world.CreateGameObject("d");
    auto& d = go.AddComponent<Delayed>();
    d.calls = &calls;
    // This frame runs Start, which schedules the repeating call. The component must still be
    // enabled here, because a disabled one is not started.
    engine.Tick();
    d.SetEnabled(false);
    engine.RunFor(0.35);
    EXPECT_EQ(calls, 3);
    world.Destroy(&go);
    engine.RunFor(0.5);
    EXPECT_EQ(calls, 3);
}

TEST_F(FrameTest, DeactivatingStopsRoutinesAndCascadesToChildrenWhileDisablingAComponentDoesNot) {
    class Counter : public Component {
    public:
        int ticks = 0;
        void OnEnable() override { StartCoroutine(Count()); }
        Routine Count() {
            for (;;) {
                co_await NextFrame{};
                ++ticks;
            }
        }
    };
    auto& parent = world.CreateGameObject("parent");
    auto& child = world.CreateGameObject("child", &parent);
    // Both recorders are wired before EndBuild so that their first OnEnable is recorded; the count
    // of 2 for the child further down depends on it.
    world.BeginBuild();
    auto& pr = parent.AddComponent<Recorder>();
    pr.journal = &journal;
    pr.tag = "parent";
    auto& cr = child.AddComponent<Recorder>();
    cr.journal = &journal;
    cr.tag = "child";
    world.EndBuild();
    auto& counter = child.AddComponent<Counter>();
    engine.RunFrames(3);
    EXPECT_EQ(counter.ticks, 3);

    counter.SetEnabled(false);
    engine.RunFrames(2);
    EXPECT_EQ(counter.ticks, 5) << "disabling a component leaves its routines running";

    counter.SetEnabled(true);  // starts a second counting routine
    parent.SetActive(false);
    EXPECT_EQ(journal.Count("parent.OnDisable"), 1);
    EXPECT_EQ(journal.Count("child.OnDisable"), 1);
    EXPECT_FALSE(child.ActiveInHierarchy());
    engine.RunFrames(3);
    EXPECT_EQ(counter.ticks, 5) << "deactivation stops every routine of the object";
    EXPECT_EQ(journal.Count("child.Update"), 5);

    parent.SetActive(true);
    EXPECT_EQ(journal.Count("child.OnEnable"), 2);
    engine.Tick();
    EXPECT_EQ(journal.Count("child.Update"), 6);
    EXPECT_EQ(journal.Count("child.Start"), 1);
}

TEST_F(FrameTest, DestroyIsDeferredToTheEndOfTheFrame) {
    class Killer : public Component {
    public:
        GameObject* target = nullptr;
        void Update() override {
            if (target) GetGameObject().GetWorld().Destroy(target);
            // Cleared so that later frames do not ask for the same destruction again through a
            // pointer to an object that is gone.
            target = nullptr;
        }
    };
    // The victim is made first, so its Update runs ahead of the killer's in the same frame; that
    // is the single "victim.Update" counted at the end.
    auto& victim = Make("victim");
    Ref<Recorder> ref(&victim);
    auto& killerObject = world.CreateGameObject("killer");
    auto& killer = killerObject.AddComponent<Killer>();
    killer.target = &victim.GetGameObject();
    engine.Tick();
    EXPECT_EQ(journal.Count("victim.OnDestroy"), 1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(world.Find("victim"), nullptr);
    engine.Tick();
    EXPECT_EQ(journal.Count("victim.Update"), 1);
}

TEST_F(FrameTest, PersistentObjectsSurviveASceneLoadWhileOthersAreDestroyed) {
    // The setup functions run when a scene is loaded, not on registration. Registration order also
    // gives the index: A is 0 and B is 1, which LoadScene(1) uses below.
    ctx.scenes->Register("A", [this](Context&) { Make("sceneA"); });
    ctx.scenes->Register("B", [this](Context&) { Make("sceneB"); });
    ctx.scenes->LoadScene("A");
    engine.Tick();
    auto& keeper = Make("keeper");
    keeper.DontDestroyOnLoad();
    Ref<Recorder> keep(&keeper);
    Ref<Recorder> local(world.Find("sceneA")->GetComponent<Recorder>());
    EXPECT_EQ(ctx.scenes->ActiveSceneName(), "A");

    ctx.scenes->LoadScene(1);
    EXPECT_EQ(ctx.scenes->ActiveSceneName(), "A") << "an immediate load waits for the next frame";
    engine.Tick();
    EXPECT_EQ(ctx.scenes->ActiveSceneName(), "B");
    EXPECT_TRUE(keep);
    EXPECT_FALSE(local);
    EXPECT_EQ(journal.Count("sceneA.OnDestroy"), 1);
    EXPECT_EQ(journal.Count("keeper.OnDestroy"), 0);
    EXPECT_NE(world.Find("sceneB"), nullptr);
}

TEST_F(FrameTest, BackgroundLoadFinishesOnALaterFrame) {
    ctx.scenes->Register("A", {});
    ctx.scenes->Register("B", [this](Context&) { Make("b"); });
    auto op = ctx.scenes->LoadSceneAsync("B");
    ASSERT_TRUE(op);
    engine.Tick();
    EXPECT_FALSE(op->IsDone());
    EXPECT_NE(ctx.scenes->ActiveSceneName(), "B");
    // RunUntil reports whether the condition held within the given 1.0 s, so a load that never
    // finishes fails here instead of hanging.
    EXPECT_TRUE(engine.RunUntil([&] { return op->IsDone(); }, 1.0));
    EXPECT_GT(ctx.time->FrameCount(), 1);
    EXPECT_EQ(ctx.scenes->ActiveSceneName(), "B");
    EXPECT_FLOAT_EQ(op->Progress(), 1.0f);
}

TEST_F(FrameTest, UnknownSceneLogsAnErrorAndLoadsNothing) {
    CaptureSink capture;
    ctx.log->AddSink(&capture);
    ctx.scenes->LoadScene("Nowhere");
    EXPECT_EQ(ctx.scenes->LoadSceneAsync("Nowhere"), nullptr);
    engine.Tick();
    EXPECT_TRUE(ctx.scenes->ActiveSceneName().empty());
    EXPECT_EQ(capture.Lines().size(), 2u);
    // The log keeps a pointer to the sink, and the fixture's engine outlives this local, so it has
    // to be removed before the test returns.
    ctx.log->RemoveSink(&capture);
}

TEST_F(FrameTest, DispatcherRunsWorkQueuedBeforeTheFrameNotWorkQueuedDuringIt) {
    class Queuer : public Component {
    public:
        std::vector<long long> ranAt;
        bool queued = false;
        void Update() override {
            if (queued) return;
            queued = true;
            // Update runs after the frame has taken its batch, so this callback belongs to the
            // next one: queued in frame 1, run in frame 2.
            Ctx().dispatcher->Enqueue([this] { ranAt.push_back(Ctx().time->FrameCount()); });
        }
    };
    auto& q = world.CreateGameObject("q").AddComponent<Queuer>();
    engine.Tick();
    EXPECT_TRUE(q.ranAt.empty());
    engine.Tick();
    ASSERT_EQ(q.ranAt.size(), 1u);
    EXPECT_EQ(q.ranAt[0], 2);
}

TEST_F(FrameTest, AFrameStallCountsAtMostAThirdOfASecond) {
    Engine slow(EngineSettings{.headless = true, .frameSeconds = 2.0});
    int steps = 0;
    class Stepper : public Component {
    public:
        int* steps = nullptr;
        void FixedUpdate() override { ++*steps; }
    };
    slow.Ctx().world->CreateGameObject("s").AddComponent<Stepper>().steps = &steps;
    slow.Tick();
    // The 2 s frame is cut to 1/3 s of game time, which holds 16 whole 0.02 s steps (16 x 0.02 =
    // 0.32). Realtime below still advances by the full 2 s.
    EXPECT_NEAR(slow.Ctx().time->DeltaTime(), 1.0f / 3.0f, 1e-6);
    EXPECT_EQ(steps, 16);
    EXPECT_EQ(slow.Ctx().time->FixedStepsThisFrame(), 16) << "the frame says how many steps it caught up";
    EXPECT_NEAR(slow.Ctx().time->RealtimeSinceStartup(), 2.0f, 1e-6);
    slow.Ctx().time->SetTimeScale(0);
    slow.Tick();
    EXPECT_EQ(slow.Ctx().time->FixedStepsThisFrame(), 0);
}

TEST(Determinism, TwoRunsWithTheSameSeedGiveTheSameLog) {
    auto run = [](std::uint64_t seed) {
        Engine e(EngineSettings{.seed = seed});
        CaptureSink capture;
        e.Ctx().log->AddSink(&capture);
        class Roller : public Component {
        public:
            void Update() override {
                Ctx().log->Info(std::to_string(Ctx().random->Range(0, 1000)) + " " +
                                std::to_string(Ctx().random->Range(0.0f, 1.0f)));
            }
        };
        e.Ctx().world->CreateGameObject("roller").AddComponent<Roller>();
        e.RunFrames(50);
        // capture is destroyed before e, so the log must let go of it first.
        e.Ctx().log->RemoveSink(&capture);
        return capture.Texts();
    };
    EXPECT_EQ(run(7), run(7));
    EXPECT_NE(run(7), run(8));
}

TEST_F(FrameTest, ANamedConditionWaitWithOwningCapturesResumesOnceItHolds) {
    class Named : public Component {
    public:
        bool flag = false;
        int resumed = 0;
        Routine Body() {
            const std::string label(64, 'x');  // heap-owned capture
            // The condition object is a named local instead of a temporary, and its label is too
            // long for typical small-string storage. The size check ties the result to the
            // capture: if the string had been emptied on the way, the routine would never resume.
            WaitUntil ready{[this, label] { return flag && label.size() == 64; }};
            co_await ready;
            ++resumed;
        }
    };
    auto& n = world.CreateGameObject("n").AddComponent<Named>();
    n.StartCoroutine(n.Body());
    engine.RunFrames(3);
    EXPECT_EQ(n.resumed, 0);
    n.flag = true;
    engine.RunFrames(2);
    EXPECT_EQ(n.resumed, 1);
}

// Whether an object counts as active follows its own flag and every ancestor's, through
// switching, reparenting and destruction of the parent.
TEST_F(FrameTest, ActiveInHierarchyFollowsEveryAncestorThroughSwitchingAndReparenting) {
    GameObject& root = world.CreateGameObject("Root");
    GameObject& mid = world.CreateGameObject("Mid", &root);
    GameObject& leaf = world.CreateGameObject("Leaf", &mid);
    GameObject& other = world.CreateGameObject("Other");
    auto expect = [&](bool r, bool m, bool l, const char* when) {
        EXPECT_EQ(root.ActiveInHierarchy(), r) << when;
        EXPECT_EQ(mid.ActiveInHierarchy(), m) << when;
        EXPECT_EQ(leaf.ActiveInHierarchy(), l) << when;
    };
    expect(true, true, true, "created");
    root.SetActive(false);
    expect(false, false, false, "root off");
    // leaf gets its own flag turned off while root already hides it; turning root back on must not
    // revive it.
    leaf.SetActive(false);
    root.SetActive(true);
    expect(true, true, false, "root on, leaf still off");
    leaf.SetActive(true);
    mid.SetActive(false);
    expect(true, false, false, "mid off");
    leaf.GetTransform().SetParent(&other.GetTransform());
    expect(true, false, true, "leaf moved under an active object");
    other.SetActive(false);
    EXPECT_FALSE(leaf.ActiveInHierarchy()) << "its new parent switched off";
    // late has its own flag on and is inactive through mid alone, so detaching it below is enough
    // to make it active.
    GameObject& late = world.CreateGameObject("Late", &mid);
    EXPECT_FALSE(late.ActiveInHierarchy()) << "created under an inactive parent";
    late.GetTransform().SetParent(nullptr);
    EXPECT_TRUE(late.ActiveInHierarchy()) << "made a root";
}

namespace {

// A hook overridden by an intermediate class counts for the classes below it.
class StepsBase : public Component {
public:
    int steps = 0;
    void FixedUpdate() override { ++steps; }
};
class StepsLeaf : public StepsBase {
public:
    int updates = 0;
    void Update() override { ++updates; }
};
// Overrides no hook, so its mask is 0 and the passes have nothing to call on it; it must still be
// started.
class Quiet : public Component {};
// Only Start, so no pass lists it by its hooks.
class StartsOnly : public Component {
public:
    Journal* journal = nullptr;
    std::string tag;
    void Start() override { journal->Add(tag + ".Start"); }
};
// In its first Update, enables components of its choice.
class Enabler : public Recorder {
public:
    std::vector<Component*> enable;
    void Update() override {
        Recorder::Update();
        for (Component* c : enable) c->SetEnabled(true);
        enable.clear();
    }
};

// Checked at compile time: the mask comes from the type, with one bit per overridden hook.
// StepsLeaf must carry the FixedUpdate bit it inherits, or the fixed pass would skip it.
static_assert(ComponentHooks<Quiet>() == 0);
static_assert(ComponentHooks<StepsBase>() == kHookFixedUpdate);
static_assert(ComponentHooks<StepsLeaf>() == (kHookFixedUpdate | kHookUpdate));

}  // namespace

// The passes skip components whose type lacks the hook, but still start every one of them, at
// the same moment as before.
TEST_F(FrameTest, PassesReachEveryComponentThatOverridesTheirHook) {
    GameObject& go = world.CreateGameObject("Stepper");
    auto& leaf = go.AddComponent<StepsLeaf>();
    auto& quiet = go.AddComponent<Quiet>();
    engine.RunFrames(6);  // 0.1 s: five fixed steps
    EXPECT_EQ(leaf.steps, 5);
    EXPECT_EQ(leaf.updates, 6);
    EXPECT_TRUE(quiet.Started());
    EXPECT_EQ(leaf.Hooks(), kHookFixedUpdate | kHookUpdate);
}

// A component enabled during a pass is started by the first pass that reaches its place in the
// order components were added: later in this pass when it comes after the one that enabled it,
// the next pass when it comes before.
TEST_F(FrameTest, AComponentEnabledDuringAPassStartsWhereTheOrderOfAddingPutsIt) {
    GameObject& go = world.CreateGameObject("Order");
    auto& a = go.AddComponent<Recorder>();
    auto& before = go.AddComponent<StartsOnly>();
    auto& c = go.AddComponent<Enabler>();
    auto& after = go.AddComponent<StartsOnly>();
    a.journal = c.journal = before.journal = after.journal = &journal;
    a.tag = "A";
    c.tag = "C";
    before.tag = "Before";
    after.tag = "After";
    before.SetEnabled(false);
    after.SetEnabled(false);
    engine.RunFrames(1);
    journal.entries.clear();
    // The list names after first, but position decides: the order of adding is a, before, c,
    // after. The Update pass stands at c when both are enabled, so it goes on to after and starts
    // it. before already lies behind, so the LateUpdate pass starts it on its way from a to c.
    c.enable = {&after, &before};
    engine.RunFrames(2);
    // Covers two whole frames, each with one fixed step: at 1/60 s a frame, the step totals after
    // frames 1, 2 and 3 are 0, 1 and 2. StartsOnly shows up through Start alone.
    const std::vector<std::string> expected = {
        "A.FixedUpdate", "C.FixedUpdate", "A.Update",     "C.Update",      "After.Start",
        "A.LateUpdate",  "Before.Start",  "C.LateUpdate", "A.FixedUpdate", "C.FixedUpdate",
        "A.Update",      "C.Update",      "A.LateUpdate", "C.LateUpdate"};
    EXPECT_EQ(journal.entries, expected);
}
