/*
 * Sets up what a level test needs: types and actions go into a registry, the loader is built on
 * that registry, and Load passes level text to it under a file name. Loading only registers a
 * resource; a test then instantiates it through ctx.resources and looks at the objects in world.
 * Log lines are captured in logSink, so a test can also check what was reported.
 */
#pragma once
// A headless engine with a component registry holding the engine's types and a small
// door-like component of the kind game layers register, and helpers to load level text.

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/EngineComponents.h"
#include "engine/data/LevelLoader.h"
#include "engine/ui/Text.h"
#include "engine/ui/TweenPosition.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

// Stands in for a game component: scalars, references of every kind, names and records.
struct Threshold {
    int count = 0;
    std::string note;
};

class TestDoor : public engine::Component {
public:
    enum class Kind { Classic = 0, Digital = 1 };

    float timeLimit = 30;
    Kind kind = Kind::Classic;
    engine::TweenPosition* doorTween = nullptr;
    engine::Transform* anchor = nullptr;
    std::vector<engine::GameObject*> toActivate;
    engine::Ref<engine::Text> label;
    engine::LayerMask mask;
    std::string openClip;
    std::string spawn;
    std::vector<Threshold> thresholds;

    int awakeCount = 0;
    // What the references pointed at when Awake ran (every field is set before it).
    bool tweenSetAtAwake = false;
    void Awake() override {
        ++awakeCount;
        // Keeps what Awake saw, because a check made after the build could not tell a reference
        // set in time from one set late.
        tweenSetAtAwake = doorTween != nullptr;
    }
    void Open() { opened++; }
    int opened = 0;
};

class LevelFixture : public ::testing::Test {
protected:
    static engine::FieldTable<Threshold> ThresholdFields() {
        using Self = Threshold;
        // A record without count is an error, while note may be left out and keeps its default.
        return engine::FieldTable<Self>().Required(CB_FIELD(count)) CB_FIELDS(note);
    }
    static engine::FieldTable<TestDoor> DoorFields() {
        using Self = TestDoor;
        return engine::FieldTable<Self>() CB_FIELDS(timeLimit)
            .Enum(CB_FIELD(kind),
                  {{"Classic", TestDoor::Kind::Classic}, {"Digital", TestDoor::Kind::Digital}})
                CB_FIELDS(doorTween, anchor, toActivate, label, mask)
            .Name(CB_FIELD(openClip), "clip")
            .Name(CB_FIELD(spawn), "prefab")
            .Records(CB_FIELD(thresholds), ThresholdFields());
    }

    // Member order matters: ctx and world refer into engine, so engine is built first and
    // destroyed last.
    engine::Engine engine;
    engine::Context& ctx = engine.Ctx();
    engine::World& world = *ctx.world;
    engine::CaptureSink logSink;
    std::shared_ptr<engine::ComponentRegistry> registry = std::make_shared<engine::ComponentRegistry>();
    std::set<std::string> clips{"door_open", "beep"};
    std::unique_ptr<engine::LevelLoader> loader;

    LevelFixture() {
        ctx.log->AddSink(&logSink);
        engine::RegisterEngineComponents(*registry);
        // The set is read at the time of the check, so a name added to clips before a load counts
        // as known.
        registry->RegisterNameKind(
            "clip", [this](engine::Context&, const std::string& n) { return clips.count(n) > 0; });
        registry->Register<TestDoor>("TestDoor", DoorFields());
        registry->RegisterAction<TestDoor>("Open", [](TestDoor& d) { d.Open(); });
        loader = std::make_unique<engine::LevelLoader>(ctx, registry);
    }
    // The engine and its log outlive logSink, which is destroyed before them, so the log must let
    // go of the sink here.
    ~LevelFixture() override { ctx.log->RemoveSink(&logSink); }

    // The default file name matters: without a "resource" entry the text is registered as
    // Level/03, the name the tests instantiate.
    engine::LevelLoadResult Load(const std::string& text, const std::string& file = "levels/03.json") {
        return loader->LoadLevelText(text, file);
    }
};
