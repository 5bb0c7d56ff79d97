// Level files build whole object trees with their components, scene values and references,
// and a file that cannot load names the file, the JSON path and what was expected, and
// creates nothing.

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Ui.h"
#include "tests/engine/data/LevelFixture.h"

#include <unistd.h>
#include <filesystem>
#include <fstream>

using namespace engine;

namespace {

// The door comes first and refers by id and by path to objects further down, so references can
// only be resolved once the whole tree is known. Between them the entries cover an id, a path, a
// path object, an inactive target and a reference to the door's own object.
const char* kValidLevel = R"({
  "components": [{"type": "Canvas", "sortingOrder": 2}],
  "objects": [
    {"id": "door", "name": "Door", "tag": "Door", "layer": 9, "position": [1, 2, 3], "rotation": [0, 90, 0],
     "components": [
       {"type": "TweenPosition", "to": [0, 4, 0], "duration": 0.5, "enabled": false},
       {"type": "TestDoor", "timeLimit": 45, "kind": "Digital", "doorTween": "#door",
        "anchor": "Props/Anchor", "toActivate": ["#hidden", {"path": "Props"}], "label": "#label",
        "mask": [0, 8], "openClip": "door_open",
        "thresholds": [{"count": 2, "note": "first"}, {"count": 5}]}
     ]},
    {"name": "Props", "children": [
      {"name": "Anchor", "scale": [2, 2, 2]},
      {"id": "hidden", "name": "Secret", "active": false, "components": [{"type": "MeshShape", "shape": "Cone"}]}
    ]},
    {"name": "Hud", "children": [
      {"id": "label", "name": "Timer", "components": [{"type": "Text", "text": "045", "color": "#FF000080"}]},
      {"name": "Open", "components": [
        {"type": "Image", "fillAmount": 0.25, "imageType": "Filled"},
        {"type": "Button", "onClick": [{"target": "#door", "call": "Open"}, {"target": "#door", "call": "PlayForward"}]}
      ]},
      {"name": "Needle", "components": [{"type": "Slider", "minValue": 1, "maxValue": 9, "value": 20}]}
    ]}
  ]
})";

}  // namespace

// Follows one file the whole way: load, instantiate, check the values and references, then run
// frames to see that the wired button really drives the door.
TEST_F(LevelFixture, ValidFileBuildsTheTreeWithComponentsAndResolvedReferences) {
    const LevelLoadResult result = Load(kValidLevel);
    ASSERT_TRUE(result) << result.error;
    // The file has no "resource" entry, so the name comes from the file: levels/03.json becomes
    // Level/03.
    EXPECT_EQ(result.resources, std::vector<std::string>{"Level/03"});
    ASSERT_TRUE(ctx.resources->Has("Level/03"));
    EXPECT_EQ(world.ObjectCount(), 0);  // loading registers; nothing is built yet

    GameObject* root = ctx.resources->Instantiate("Level/03");
    ASSERT_NE(root, nullptr);
    // The root takes the last part of the resource name, which is why the paths below start with
    // 03.
    EXPECT_EQ(root->Name(), "03");
    EXPECT_NE(root->GetComponent<Canvas>(), nullptr);

    GameObject* door = world.Find("03/Door");
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->Tag(), "Door");
    EXPECT_EQ(door->Layer(), 9);
    EXPECT_EQ(door->GetTransform().LocalPosition(), Vec3(1, 2, 3));
    EXPECT_NEAR(door->GetTransform().LocalEulerAngles().y, 90, 1e-3);

    auto* d = door->GetComponent<TestDoor>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->awakeCount, 1);
    // "#door" is the object that holds this component. Its tween must therefore exist and be
    // assigned before Awake runs on the door.
    EXPECT_TRUE(d->tweenSetAtAwake);
    EXPECT_FLOAT_EQ(d->timeLimit, 45);
    EXPECT_EQ(d->kind, TestDoor::Kind::Digital);
    // The id names only an object; the type of the field decides which of its components the
    // pointer gets.
    EXPECT_EQ(d->doorTween, door->GetComponent<TweenPosition>());
    EXPECT_FALSE(d->doorTween->Enabled());
    ASSERT_NE(d->anchor, nullptr);
    EXPECT_EQ(d->anchor->LocalScale(), Vec3(2, 2, 2));
    ASSERT_EQ(d->toActivate.size(), 2u);
    // The target is inactive, which hides it from world.Find but must not stop the loader from
    // resolving it.
    EXPECT_EQ(d->toActivate[0]->Name(), "Secret");
    EXPECT_FALSE(d->toActivate[0]->ActiveSelf());
    EXPECT_EQ(d->toActivate[1]->Name(), "Props");
    ASSERT_TRUE(d->label);
    EXPECT_EQ(d->label->text, "045");
    EXPECT_FLOAT_EQ(d->label->color.r, 1);
    // The last two digits of #FF000080 are the alpha: hex 80 is 128, and 128 / 255 is about 0.502.
    EXPECT_NEAR(d->label->color.a, 128 / 255.0f, 1e-6);
    // The mask lists layers, not a bit value: [0, 8] holds layers 0 and 8, so the neighbouring 9
    // must be absent.
    EXPECT_TRUE(d->mask.Contains(8));
    EXPECT_FALSE(d->mask.Contains(9));
    EXPECT_EQ(d->openClip, "door_open");
    ASSERT_EQ(d->thresholds.size(), 2u);
    EXPECT_EQ(d->thresholds[1].count, 5);
    EXPECT_EQ(d->thresholds[0].note, "first");

    GameObject* open = world.Find("03/Hud/Open");
    ASSERT_NE(open, nullptr);
    EXPECT_FLOAT_EQ(open->GetComponent<Image>()->FillAmount(), 0.25f);
    EXPECT_EQ(open->GetComponent<Image>()->type, Image::Type::Filled);
    // The file asks for 20 with a range of 1 to 9, so the slider holds its maximum.
    EXPECT_FLOAT_EQ(world.Find("03/Hud/Needle")->GetComponent<Slider>()->Value(), 9);

    // The file's click wiring drives the door through ordinary frames.
    engine.Tick();
    // ClickButton answers with text, and an empty text is the expected result for a click that
    // went through.
    EXPECT_EQ(Ui::ClickButton(world, "03/Hud/Open"), "");
    EXPECT_EQ(d->opened, 1);
    // The tween was loaded disabled, so it is the second onClick entry, PlayForward, that turned
    // it on. Both entries of the list must run.
    EXPECT_TRUE(d->doorTween->Enabled());
    // Half a second is the tween's whole duration, so the door ends at the y of its "to" value, 4.
    engine.RunFor(0.5);
    EXPECT_FLOAT_EQ(door->GetTransform().LocalPosition().y, 4);
}

// Two trees built from one resource must not share components: references have to be resolved anew
// for each instance, not once at load.
TEST_F(LevelFixture, EachInstanceGetsItsOwnTree) {
    ASSERT_TRUE(Load(kValidLevel));
    GameObject* a = ctx.resources->Instantiate("Level/03");
    GameObject* b = ctx.resources->Instantiate("Level/03", {10, 0, 0});
    // Both roots are named 03, so a search through the world could not tell them apart. Searching
    // from each root can.
    auto* da = a->GetTransform().Find("Door")->GetGameObject().GetComponent<TestDoor>();
    auto* db = b->GetTransform().Find("Door")->GetGameObject().GetComponent<TestDoor>();
    EXPECT_NE(da->doorTween, db->doorTween);
    // The pointers being different is not enough; the second door must point at the tween on its
    // own object.
    EXPECT_EQ(db->doorTween, db->GetComponent<TweenPosition>());
    EXPECT_EQ(b->GetTransform().Position(), Vec3(10, 0, 0));
}

namespace {

// One row is one test case. The name becomes part of the test's name, so it must be unique and use
// only letters, digits and underscores.
struct BadFile {
    const char* name;
    const char* json;
    const char* path;      // the JSON path the message must name
    const char* expected;  // part of what was expected
};

const BadFile kBadFiles[] = {
    {"syntax", "{\"objects\": [\n  {\"name\": \"A\",}\n]}", "line 2, column 16",
     "valid JSON (syntax error while parsing object key"},
    {"top_level_array", "[1, 2]", "/", "a JSON object at the top level"},
    {"wrong_value_kind",
     R"({"objects": [{}, {}, {}, {"components": [{"type": "Canvas"}, {"type": "TestDoor", "timeLimit": "long"}]}]})",
     "/objects/3/components/1/timeLimit", "a number"},
    {"unknown_component_type", R"({"objects": [{"components": [{"type": "Teleporter"}]}]})",
     "/objects/0/components/0/type", "'Teleporter' is not registered"},
    {"unknown_field", R"({"objects": [{"components": [{"type": "TestDoor", "timeLimt": 3}]}]})",
     "/objects/0/components/0/timeLimt", "`timeLimt`: unknown field of TestDoor; did you mean `timeLimit`?"},
    {"unknown_field_case", R"({"objects": [{"components": [{"type": "TestDoor", "TimeLimit": 3}]}]})",
     "/objects/0/components/0/TimeLimit", "unknown field of TestDoor; did you mean `timeLimit`?"},
    {"field_of_another_component", R"({"objects": [{"components": [{"type": "BoxCollider", "radius": 1}]}]})",
     "/objects/0/components/0/radius", "`radius`: unknown field of BoxCollider"},
    {"unknown_field_in_record",
     R"({"objects": [{"components": [{"type": "TestDoor", "thresholds": [{"count": 1, "nots": "x"}]}]}]})",
     "/objects/0/components/0/thresholds/0/nots", "unknown field of TestDoor; did you mean `note`?"},
    {"wrong_enum_name", R"({"objects": [{"components": [{"type": "MeshShape", "shape": "Cube"}]}]})",
     "/objects/0/components/0/shape", "one of Box, Capsule, Cone, Sphere, Cylinder, Plane"},
    {"field_out_of_range", R"({"objects": [{"components": [{"type": "CapsuleCollider", "direction": -1}]}]})",
     "/objects/0/components/0/direction", "an axis: 0 (X), 1 (Y) or 2 (Z)"},
    {"missing_required_record_field",
     R"({"objects": [{"components": [{"type": "TestDoor", "thresholds": [{"note": "x"}]}]}]})",
     "/objects/0/components/0/thresholds/0/count", "a value (the field is required)"},
    {"unknown_object_field", R"({"objects": [{"nmae": "Door"}]})", "/objects/0/nmae", "no such field"},
    {"missing_reference", R"({"objects": [{"components": [{"type": "TestDoor", "doorTween": "#nope"}]}]})",
     "/objects/0/components/0/doorTween", "no object has the id 'nope'"},
    {"reference_of_wrong_type",
     R"({"objects": [{"id": "a", "components": [{"type": "TestDoor", "doorTween": "#a"}]}]})",
     "/objects/0/components/0/doorTween", "with a TweenPosition component"},
    {"missing_path", R"({"objects": [{"components": [{"type": "TestDoor", "anchor": "Props/Nothing"}]}]})",
     "/objects/0/components/0/anchor", "no object at 'Props/Nothing'"},
    {"bad_layer", R"({"objects": [{"layer": 40}]})", "/objects/0/layer", "a layer from 0 to 31"},
    {"duplicate_id", R"({"objects": [{"id": "x"}, {"children": [{"id": "x"}]}]})", "/objects/1/children/0/id",
     "'x' is already used at /objects/0"},
    {"slash_in_name", R"({"objects": [{"name": "a/b"}]})", "/objects/0/name", "without '/'"},
    {"short_vector", R"({"objects": [{"position": [1, 2]}]})", "/objects/0/position",
     "an array of 3 numbers"},
    {"colour_out_of_range", R"({"objects": [{"components": [{"type": "Text", "color": [1, 2, 0]}]}]})",
     "/objects/0/components/0/color/1", "from 0 to 1"},
    {"bad_enum", R"({"objects": [{"components": [{"type": "TestDoor", "kind": "Laser"}]}]})",
     "/objects/0/components/0/kind", "one of Classic, Digital"},
    {"unregistered_prefab", R"({"objects": [{"prefab": "Ghost"}]})", "/objects/0/prefab",
     "'Ghost' is not registered"},
    {"unknown_clip", R"({"objects": [{"components": [{"type": "TestDoor", "openClip": "boom"}]}]})",
     "/objects/0/components/0/openClip", "'boom' is unknown"},
    {"nested_record",
     R"({"objects": [{"components": [{"type": "TestDoor", "thresholds": [{"count": 1}, {"note": "x"}]}]}]})",
     "/objects/0/components/0/thresholds/1/count", "the field is required"},
    {"integer_with_fraction", R"({"objects": [{"components": [{"type": "Text", "fontSize": 12.5}]}]})",
     "/objects/0/components/0/fontSize", "a 32-bit integer"},
    {"event_unknown_action",
     R"({"objects": [{"id": "d", "components": [{"type": "Button", "onClick": [{"target": "#d", "call": "Fly"}]}]}]})",
     "/objects/0/components/0/onClick/0/call", "'Fly' is not registered"},
    {"event_target_without_action",
     R"({"objects": [{"id": "d", "components": [{"type": "Button", "onClick": [{"target": "#d", "call": "Open"}]}]}]})",
     "/objects/0/components/0/onClick/0/target", "has the action 'Open'"},
};

// Adds the table row to the fixture, so each row runs with its own engine, registry and captured
// log.
class MalformedLevel : public LevelFixture, public ::testing::WithParamInterface<BadFile> {};

}  // namespace

// Runs once per row. It checks the message and also that a refused file leaves no trace: no
// resource name in the result, no registered resource and no object in the world.
TEST_P(MalformedLevel, NamesFileAndPathAndCreatesNothing) {
    const BadFile& bad = GetParam();
    // A valid object ahead of the fault must not be created either.
    const LevelLoadResult result = Load(bad.json, "levels/07.json");
    EXPECT_FALSE(result);
    const std::string& e = result.error;
    // Searching backwards from position 0 can match only at the start, so this tests that the
    // message begins with the file name.
    EXPECT_EQ(e.rfind("levels/07.json: ", 0), 0u) << e;
    // The path and the expectation are looked for separately, so the wording between them may
    // change without breaking the rows.
    EXPECT_NE(e.find(bad.path), std::string::npos) << e;
    EXPECT_NE(e.find(bad.expected), std::string::npos) << e;
    EXPECT_FALSE(ctx.resources->Has("Level/07"));
    EXPECT_TRUE(result.resources.empty());
    EXPECT_EQ(world.ObjectCount(), 0);
    // The failure must reach the log as well, for callers that do not look at the result.
    EXPECT_TRUE(logSink.Contains(result.errors.front()));
}

// The last argument names each case after its row, so a failure shows the row's name instead of an
// index.
INSTANTIATE_TEST_SUITE_P(Files, MalformedLevel, ::testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return std::string(info.param.name); });

// Reading goes on after a fault, even inside the same component: one error comes from the first
// object and two from the Text of the second.
TEST_F(LevelFixture, EveryProblemOfAFileIsReported) {
    const LevelLoadResult result = Load(
        R"({"objects": [{"layer": -1}, {"components": [{"type": "Text", "fontSize": "big", "colour": [1, 1, 1]}]}]})");
    ASSERT_FALSE(result);
    ASSERT_EQ(result.errors.size(), 3u) << result.error;
    // The order is checked too: the objects in file order, and within the Text the bad value
    // before the unknown field.
    EXPECT_NE(result.errors[0].find("/objects/0/layer"), std::string::npos);
    EXPECT_NE(result.errors[1].find("/objects/1/components/0/fontSize"), std::string::npos);
    EXPECT_NE(result.errors[2].find("/objects/1/components/0/colour"), std::string::npos);
}

// A prefab is an ordinary file registered under its own name. An instance in a level may override
// values such as the name and position, and keeps the prefab's others.
TEST_F(LevelFixture, PrefabInstancesAreBuiltFromRegisteredResources) {
    // "resource" replaces the name taken from the file. Guard has to be registered before the
    // level loads, since an unknown prefab name is a load error.
    ASSERT_TRUE(Load(R"({"resource": "Guard", "tag": "Enemy",
                         "objects": [{"name": "Head", "components": [{"type": "MeshShape", "shape": "Sphere"}]}]})",
                     "prefabs/guard.json"));
    const LevelLoadResult level = Load(R"({"objects": [
        {"id": "g1", "prefab": "Guard", "name": "Guard 1", "position": [3, 0, 8]},
        {"prefab": "Guard"},
        {"name": "Door", "components": [{"type": "TestDoor", "anchor": "Guard 1/Head", "spawn": "Guard"}]}]})");
    ASSERT_TRUE(level) << level.error;
    GameObject* root = ctx.resources->Instantiate("Level/03");
    ASSERT_NE(root, nullptr);
    GameObject* g1 = world.Find("03/Guard 1");
    ASSERT_NE(g1, nullptr);
    // The level gives this instance no tag, so Enemy can only come from the prefab file.
    EXPECT_EQ(g1->Tag(), "Enemy");
    EXPECT_EQ(g1->GetTransform().LocalPosition(), Vec3(3, 0, 8));
    // The second instance has no name of its own and gets the prefab's, Guard.
    EXPECT_NE(world.Find("03/Guard"), nullptr);
    auto* door = world.Find("03/Door")->GetComponent<TestDoor>();
    ASSERT_NE(door->anchor, nullptr);
    // "Guard 1/Head" leads through the instance's new name to a child that exists only in the
    // prefab, so it is resolved after the prefab has been built.
    EXPECT_EQ(door->anchor, g1->GetTransform().Find("Head"));
    // spawn holds a name, not a reference: the prefab is checked to exist, and the field keeps the
    // plain text.
    EXPECT_EQ(door->spawn, "Guard");
}

// A path into a prefab instance is not settled while loading, so both loads succeed and the
// missing Hand only shows when the level is built.
TEST_F(LevelFixture, ReferenceIntoAPrefabThatIsNotThereDiscardsTheWholeBuild) {
    ASSERT_TRUE(Load(R"({"resource": "Guard", "objects": [{"name": "Head"}]})", "prefabs/guard.json"));
    ASSERT_TRUE(Load(R"({"objects": [
        {"name": "Door", "components": [{"type": "TestDoor", "anchor": "Guard/Hand"}]},
        {"prefab": "Guard"}]})"));
    GameObject* root = ctx.resources->Instantiate("Level/03");
    // A failed build still returns a root, already marked for destruction. A caller that tests
    // only for null would take it for a usable level.
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(root->DestroyPending());
    // The rest of the tree is discarded with the root, so even the object that was built without
    // trouble cannot be found.
    EXPECT_EQ(world.Find("03/Door"), nullptr);
    // The message appears at build time but still names the file and JSON path, so the registered
    // resource has to keep both.
    EXPECT_TRUE(
        logSink.Contains("levels/03.json: /objects/0/components/0/anchor: expected an object inside the "
                         "prefab instance 'Guard' (no 'Hand' in it)"));
    // Objects waiting for destruction are removed during the frame, so the count is read only
    // after a tick.
    engine.Tick();
    EXPECT_EQ(world.ObjectCount(), 0);
}

// Loading accepts the file because the name Loop is known by then. The build has to notice the
// repetition itself, or it would never end. As with a broken reference, it returns a root and
// leaves nothing after the next tick.
TEST_F(LevelFixture, PrefabThatContainsItselfStops) {
    ASSERT_TRUE(Load(R"({"resource": "Loop", "objects": [{"prefab": "Loop"}]})", "prefabs/loop.json"));
    EXPECT_NE(ctx.resources->Instantiate("Loop"), nullptr);
    EXPECT_TRUE(logSink.Contains("prefabs/loop.json: /: expected prefabs that do not contain themselves"));
    engine.Tick();
    EXPECT_EQ(world.ObjectCount(), 0);
}

namespace {

// Works with real files, for the loader's folder call. Each test has a folder of its own.
class LevelFolder : public LevelFixture {
protected:
    // The process id and the test's name keep tests that run at the same time in separate
    // processes out of each other's folders.
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("cellbreak_levels_" + std::to_string(::getpid()) + "_" +
                                 std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    LevelFolder() { std::filesystem::create_directories(dir); }
    // Runs even when an ASSERT ends the test early, so the folder does not stay behind.
    ~LevelFolder() override { std::filesystem::remove_all(dir); }
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the loader reads it.
    void Write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }
};

}  // namespace

// 01.json uses Guard but sorts before guard.json, so the loader must know the names a folder
// defines before it judges a prefab name.
TEST_F(LevelFolder, FilesMayUsePrefabsOfTheSameFolder) {
    Write("01.json", R"({"objects": [{"prefab": "Guard"}]})");
    Write("guard.json",
          R"({"resource": "Guard", "components": [{"type": "MeshShape", "shape": "Capsule"}]})");
    // This is not valid JSON. The load succeeds only because files without the .json ending are
    // passed over.
    Write("notes.txt", "not a level");
    const LevelLoadResult result = loader->LoadLevelFolder(dir.string());
    ASSERT_TRUE(result) << result.error;
    // The resources are listed in the order of the file names, whatever order the file system
    // gives.
    EXPECT_EQ(result.resources, (std::vector<std::string>{"Level/01", "Guard"}));
    ASSERT_NE(ctx.resources->Instantiate("Level/01"), nullptr);
    EXPECT_NE(world.Find("01/Guard"), nullptr);
}

// A folder loads as a whole or not at all: 01.json has no fault, yet it must not be registered
// beside two broken files.
TEST_F(LevelFolder, OneBadFileRegistersNoneAndEveryFileIsNamed) {
    Write("01.json", R"({"objects": [{"name": "Fine"}]})");
    Write("02.json", R"({"objects": [{"active": "yes"}]})");
    Write("03.json", R"({"objects": [{"position": "here"}]})");
    const LevelLoadResult result = loader->LoadLevelFolder(dir.string());
    EXPECT_FALSE(result);
    ASSERT_EQ(result.errors.size(), 2u) << result.error;
    // The search starts at the bare file name because the message begins with the temporary
    // folder's path, which differs between runs.
    EXPECT_NE(result.errors[0].find("02.json: /objects/0/active: expected true or false"), std::string::npos);
    EXPECT_NE(result.errors[1].find("03.json: /objects/0/position: expected an array of 3 numbers"),
              std::string::npos);
    EXPECT_FALSE(ctx.resources->Has("Level/01"));
}

// For a single file the whole message is fixed; for a folder only its path has to appear in it.
TEST_F(LevelFixture, MissingFileAndFolderAreReported) {
    const LevelLoadResult file = loader->LoadLevelFile("/nonexistent/levels/09.json");
    EXPECT_FALSE(file);
    EXPECT_EQ(file.error, "/nonexistent/levels/09.json: expected a readable file");
    const LevelLoadResult folder = loader->LoadLevelFolder("/nonexistent/levels");
    EXPECT_FALSE(folder);
    EXPECT_NE(folder.error.find("/nonexistent/levels"), std::string::npos);
}

TEST_F(LevelFixture, AudioClipsAndControllersAreFoundByName) {
    // The clip must be registered before the level loads, because names are checked at load time.
    // AudioSource looks in this library, not in the fixture's clips set, which serves TestDoor.
    AudioClip* siren = ctx.audio->Clips().Register("Siren", 2.0f);
    ASSERT_TRUE(Load(R"({"objects": [{"name": "Alarm",
        "components": [{"type": "AudioSource", "clip": "Siren", "loop": true, "playOnAwake": false, "volume": 0.5}]}]})"));
    ctx.resources->Instantiate("Level/03");
    auto* source = world.Find("03/Alarm")->GetComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    // The field holds the registered clip itself, found by its name, not a copy.
    EXPECT_EQ(source->clip, siren);
    EXPECT_TRUE(source->loop);
    EXPECT_FLOAT_EQ(source->volume, 0.5f);

    // Two letters are swapped. The name is refused while loading, so no source with a missing clip
    // is ever built.
    const LevelLoadResult clip = Load(
        R"({"objects": [{"components": [{"type": "AudioSource", "clip": "Sirne"}]}]})", "levels/04.json");
    EXPECT_NE(
        clip.error.find("levels/04.json: /objects/0/components/0/clip: expected the name of a registered "
                        "audio clip ('Sirne' is unknown)"),
        std::string::npos)
        << clip.error;
    // No controller was registered here. Guard as a prefab name in other tests has no bearing on
    // it, since each kind of name is looked up separately.
    const LevelLoadResult controller = Load(
        R"({"objects": [{"components": [{"type": "Animator", "controller": "Guard"}]}]})", "levels/05.json");
    EXPECT_NE(controller.error.find("/objects/0/components/0/controller: expected the name of a registered "
                                    "animator controller ('Guard' is unknown)"),
              std::string::npos)
        << controller.error;
}

// The text is well-formed JSON with 80 nested objects, so depth is its only fault. As 80 lies well
// above the limit of 64, this does not pin the exact edge.
TEST_F(LevelFixture, OverlyDeepTreeIsRefused) {
    std::string text = R"({"objects": [)";
    for (int i = 0; i < 80; ++i) text += R"({"children": [)";
    for (int i = 0; i < 80; ++i) text += "]}";
    text += "]}";
    const LevelLoadResult result = Load(text);
    EXPECT_FALSE(result);
    EXPECT_NE(result.error.find("expected an object tree at most 64 levels deep"), std::string::npos)
        << result.error;
}

TEST_F(LevelFixture, CollidersAndBodiesTakeTheirSceneValues) {
    // Nested and listed values are covered here: a material object inside a collider, and
    // constraint names that are combined into one set of flags.
    const LevelLoadResult result = Load(R"({"objects": [
        {"name": "Wall", "components": [{"type": "BoxCollider"}, {"type": "NavMeshObstacle"}]},
        {"name": "Door", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 3, 1],
                                         "material": {"dynamicFriction": 0, "staticFriction": 0, "frictionCombine": "Minimum"}}]},
        {"name": "Guard", "components": [{"type": "CapsuleCollider", "radius": 0.3, "height": 1.8},
                                          {"type": "Rigidbody", "mass": 70, "isKinematic": true,
                                           "constraints": ["FreezeRotation", "FreezePositionY"]}]}]})");
    ASSERT_TRUE(result) << result.error;
    ctx.resources->Instantiate("Level/03");
    // InWorld is asked only after a frame has run on the new objects.
    engine.Tick();
    auto* box = world.Find("03/Door")->GetComponent<BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isTrigger);
    EXPECT_EQ(box->size, Vec3(2, 3, 1));
    EXPECT_FLOAT_EQ(box->material.dynamicFriction, 0);
    EXPECT_EQ(box->material.frictionCombine, PhysicMaterialCombine::Minimum);
    EXPECT_TRUE(box->InWorld());
    EXPECT_NE(world.Find("03/Wall")->GetComponent<NavMeshObstacle>(), nullptr);
    auto* body = world.Find("03/Guard")->GetComponent<Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->isKinematic);
    EXPECT_TRUE(HasConstraint(body->constraints, RigidbodyConstraints::FreezeRotation));
    EXPECT_TRUE(HasConstraint(body->constraints, RigidbodyConstraints::FreezePositionY));
    // FreezePositionY must set its own axis alone. A name mapped to the whole position group would
    // pass the two checks above and fail here.
    EXPECT_FALSE(HasConstraint(body->constraints, RigidbodyConstraints::FreezePositionX));

    // One fault in each of three components, so the three errors come in component order. The
    // direction 3 is the first value past the valid 0 to 2; the table above tests -1 on the other
    // side.
    const LevelLoadResult bad = Load(R"({"objects": [{"components": [
        {"type": "CapsuleCollider", "direction": 3},
        {"type": "Rigidbody", "constraints": ["FreezeTime"]},
        {"type": "SphereCollider", "material": {"friction": 1}}]}]})",
                                     "levels/06.json");
    ASSERT_EQ(bad.errors.size(), 3u) << bad.error;
    EXPECT_NE(bad.errors[0].find("levels/06.json: /objects/0/components/0/direction: expected an axis"),
              std::string::npos);
    // The path goes on into the list, so the faulty name is found by its index, 0.
    EXPECT_NE(bad.errors[1].find("/objects/0/components/1/constraints/0: expected a constraint name"),
              std::string::npos);
    // The path leads into the material, but the message names the component, SphereCollider. The
    // suggestion comes from the material's own fields.
    EXPECT_NE(bad.errors[2].find("/objects/0/components/2/material/friction: `friction`: unknown field of "
                                 "SphereCollider; did you mean `dynamicFriction`?"),
              std::string::npos)
        << bad.errors[2];
}
