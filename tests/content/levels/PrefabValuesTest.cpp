// Prefab instances in level files take their own scene values: read into the prefab's own
// components, checked as strictly as plain objects, and refused with their place when wrong.

#include "content/levels/LevelCatalog.h"
#include "content/levels/PrefabValues.h"

#include "engine/core/Context.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/data/LevelLoader.h"
#include "game/security/DoorManager.h"
#include "game/security/Enemy.h"

#include <gtest/gtest.h>

namespace {

// Feeds small level texts to a LevelLoader and checks either the objects built from them or the
// error given. Load wraps a list of objects into a whole level file, and Instantiate then builds
// it under the name Level/T1. Mistakes visible in the text itself make Load fail, while those that
// depend on what a prefab instance contains appear at Instantiate, as a root marked for
// destruction and a logged message. The log sink is attached before anything is registered or
// loaded, so messages from those steps are captured too.
class PrefabValuesTest : public ::testing::Test {
protected:
    // Declared before the engine, so it is destroyed after it: members are destroyed in reverse
    // order.
    engine::CaptureSink sink;
    engine::Engine engine;
    engine::Context& ctx = engine.Ctx();
    std::unique_ptr<engine::LevelLoader> loader;

    PrefabValuesTest() {
        ctx.log->AddSink(&sink);
        cellbreak::RegisterLevelPrerequisites(ctx);
        loader = std::make_unique<engine::LevelLoader>(ctx, cellbreak::MakeLevelComponentRegistry());
    }
    // The log was given a pointer to the sink, so it is detached here, while both still exist; the
    // members are destroyed after this body has run.
    ~PrefabValuesTest() override { ctx.log->RemoveSink(&sink); }

    engine::LevelLoadResult Load(const std::string& objects) {
        // The path does two jobs: its stem gives the resource name Level/T1, and the whole of it
        // opens the error messages.
        return loader->LoadLevelText(R"({"objects": [)" + objects + "]}", "levels/T1.json");
    }
};

TEST_F(PrefabValuesTest, ValuesGoIntoThePrefabsOwnComponentsBeforeTheyWake) {
    // Strings such as "#p1" refer to the "id" of another object in the same text, not to its name.
    // An entry without "object" addresses the instance itself, while "LockZone" and "ViewCone"
    // name objects inside it.
    const auto result = Load(R"(
        {"id": "p0", "name": "P0", "position": [0, 0, 4]}, {"id": "p1", "name": "P1", "position": [4, 0, 4]},
        {"id": "g2", "name": "Guard 2", "prefab": "Guard"},
        {"name": "Guard 1", "prefab": "Guard", "components": [
          {"type": "PrefabValues", "component": "Enemy", "values": {
            "_enemyAttackType": "Danda", "_patrollingPoints": ["#p0", "#p1"], "_fellowsToAlert": ["#g2"],
            "_enemyHealth": 150}},
          {"type": "PrefabValues", "object": "ViewCone", "active": false}]},
        {"name": "Door 1", "prefab": "Door", "components": [
          {"type": "PrefabValues", "object": "LockZone", "component": "DoorManager",
           "values": {"_lockType": "Digital", "_timeLimit": 22, "_sendGameWinMessage": true}}]})");
    ASSERT_TRUE(result) << result.error;
    engine::GameObject* root = ctx.resources->Instantiate("Level/T1");
    ASSERT_NE(root, nullptr);
    // A failed build also returns a root, so a non-null result alone doesn't show success.
    ASSERT_FALSE(root->DestroyPending());

    engine::GameObject& g1 = root->GetTransform().Find("Guard 1")->GetGameObject();
    ASSERT_EQ(g1.GetComponents<Enemy>().size(), 1u) << "no second Enemy is added";
    const Enemy& e = *g1.GetComponent<Enemy>();
    EXPECT_EQ(e._enemyAttackType, EnemyAttackType::Danda);
    EXPECT_EQ(e._enemyHealth, 150);
    ASSERT_EQ(e._patrollingPoints.size(), 2u);
    EXPECT_EQ(e._patrollingPoints[1]->GetGameObject().Name(), "P1");
    ASSERT_EQ(e._fellowsToAlert.size(), 1u);
    // Compares addresses, not names, so the reference must have resolved to the Guard 2 of this
    // very instance.
    EXPECT_EQ(&e._fellowsToAlert[0]->GetGameObject(), &root->GetTransform().Find("Guard 2")->GetGameObject());
    EXPECT_EQ(e._punchDemage, 25) << "values not given keep the prefab's";
    // This entry gave "active" without a component, which is enough by itself to switch off an
    // object inside the prefab.
    EXPECT_FALSE(g1.GetTransform().Find("ViewCone")->GetGameObject().ActiveSelf());

    const DoorManager* door =
        root->GetTransform().Find("Door 1/LockZone")->GetGameObject().GetComponent<DoorManager>();
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->_lockType, LockType::Digital);
    EXPECT_EQ(door->_timeLimit, 22);
    EXPECT_TRUE(door->_sendGameWinMessage);
    EXPECT_NE(door->_doorTweenReference, nullptr) << "the prefab's own wiring stays";
}

// One row of the table below: the test's name suffix, the objects text handed to Load, and a piece
// of the error it must produce. Names must be unique and free of spaces, as gtest requires of
// parameter names.
struct BadCase {
    const char* name;
    const char* objects;
    const char* expected;
};

// Joins the fixture with gtest's parameter interface, so the test body has both Load and GetParam.
class BadPrefabValues : public PrefabValuesTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadPrefabValues, AreRefusedWhenTheFileIsChecked) {
    const auto result = Load(GetParam().objects);
    EXPECT_FALSE(result);
    // A substring search, so a row may leave out the file name; the first row includes it and
    // thereby covers the prefix.
    EXPECT_NE(result.error.find(GetParam().expected), std::string::npos) << result.error;
    // A refused file must leave no resource behind that could be instantiated later.
    EXPECT_FALSE(ctx.resources->Has("Level/T1"));
}

// The expected places are paths into the JSON with indices from zero. In the dangling reference
// row, /objects/0/components/0/values/_patrollingPoints/0 leads to the first object, its first
// component entry, and the first item of that list, "#nowhere".
INSTANTIATE_TEST_SUITE_P(
    Level, BadPrefabValues,
    ::testing::Values(
        BadCase{"unknown_value",
                R"({"prefab": "Guard", "components": [{"type": "PrefabValues", "component": "Enemy",
                    "values": {"_enemyHelth": 3}}]})",
                "levels/T1.json: /objects/0/components/0/values/_enemyHelth"},
        BadCase{"wrong_kind",
                R"({"prefab": "Guard", "components": [{"type": "PrefabValues", "component": "Enemy",
                    "values": {"_enemyMovementType": "Running"}}]})",
                "/objects/0/components/0/values/_enemyMovementType: expected one of Patrolling, Idle"},
        BadCase{"dangling_reference",
                R"({"prefab": "Guard", "components": [{"type": "PrefabValues", "component": "Enemy",
                    "values": {"_patrollingPoints": ["#nowhere"]}}]})",
                "/objects/0/components/0/values/_patrollingPoints/0"},
        BadCase{"unknown_component",
                R"({"prefab": "Guard", "components": [{"type": "PrefabValues", "component": "Enmy",
                    "values": {}}]})",
                "/objects/0/components/0/component: expected the name of a registered component type"},
        BadCase{"values_without_component",
                R"({"prefab": "Guard", "components": [{"type": "PrefabValues", "values": {}}]})",
                "/objects/0/components/0/values: expected a \"component\""},
        BadCase{"nothing_to_do",
                R"({"prefab": "Guard", "components": [{"type": "PrefabValues", "object": "Danda"}]})",
                "/objects/0/components/0: expected a \"component\" with \"values\", or \"active\""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrefabValuesTest, APathOrComponentTheInstanceLacksDiscardsTheBuildWithItsPlace) {
    // Loading succeeds here: both entries are well formed, and DoorManager is a registered type
    // with a _timeLimit value. Whether a guard has a Hat or a DoorManager is found out when the
    // instance is built.
    ASSERT_TRUE(Load(R"({"name": "Guard 1", "prefab": "Guard", "components": [
        {"type": "PrefabValues", "object": "Hat", "active": false}]},
        {"name": "Guard 2", "prefab": "Guard", "components": [
        {"type": "PrefabValues", "component": "DoorManager", "values": {"_timeLimit": 3}}]})"));
    engine::GameObject* root = ctx.resources->Instantiate("Level/T1");
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(root->DestroyPending()) << "nothing of a failed build comes alive";
    EXPECT_TRUE(
        sink.Contains("levels/T1.json: /objects/0/components/0/object: expected an object inside the "
                      "prefab instance 'Guard 1' (no 'Hat' in it)"));
    // Comes from the same Instantiate call as the message above, so the build must go on past the
    // first object's mistake and report the second one's as well.
    EXPECT_TRUE(
        sink.Contains("/objects/1/components/0/component: expected a DoorManager component on 'Guard 2'"));
}

}  // namespace
