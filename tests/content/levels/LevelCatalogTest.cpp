// The fifteen levels: their records, their content registered as "Level/<name>", and that
// together they rise in difficulty and use every mechanic of the game.

#include "content/levels/LevelCatalog.h"

#include "engine/core/Context.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "game/level/EnemyManager.h"
#include "game/security/CCTV_Camera.h"
#include "game/security/DoorManager.h"
#include "game/security/Enemy.h"
#include "game/security/EnemyDomain.h"
#include "game/security/PoliceCar.h"
#include "game/security/WaypointMover.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

namespace {

namespace fs = std::filesystem;
using cellbreak::LevelRecordData;

TEST(LevelRecords, FifteenRecordsInOrderWithFairValues) {
    const auto& records = cellbreak::LevelCatalogRecords();
    // Later lines use front() and back(), so a wrong count must end the test here; the loader's
    // first error is printed as the likely reason.
    ASSERT_EQ(records.size(), 15u) << (cellbreak::LevelCatalogErrors().empty()
                                           ? ""
                                           : cellbreak::LevelCatalogErrors()[0]);
    for (std::size_t i = 0; i < records.size(); ++i) {
        const LevelRecordData& r = records[i];
        // Names are padded to two digits: index 8 gives "L0" and "9", index 9 gives "L" and "10".
        EXPECT_EQ(r.name, (i < 9 ? "L0" : "L") + std::to_string(i + 1));
        EXPECT_FALSE(r.objective.empty()) << r.name;
        EXPECT_GE(r.timeLimit, 120) << r.name << ": time enough to play";
        // The first record has no predecessor. Equal limits are accepted, so levels may share one,
        // but with the floor of 120 a later level can only keep or shorten the time.
        if (i > 0) {
            EXPECT_LE(r.timeLimit, records[i - 1].timeLimit) << r.name << ": time never grows";
        }
        EXPECT_GT(r.mapMarkScale.x, 0) << r.name;
    }
    EXPECT_FALSE(records.front().alarmLose) << "the first level forgives an alarm";
    EXPECT_TRUE(records.back().alarmLose) << "the last one does not";
}

// Gives each test a scratch content folder with the layout ReadLevelRecords expects,
// records/levels.json, and deletes it afterwards.
class RecordFiles : public ::testing::Test {
protected:
    // The process id separates test runs that overlap, and the test's name separates the tests
    // within one run, so none reads or deletes another's file. GoogleTest has already set the
    // current test when it constructs the fixture.
    fs::path dir = fs::temp_directory_path() /
                   ("cellbreak_records_" + std::to_string(::getpid()) + "_" +
                    std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    RecordFiles() { fs::create_directories(dir / "records"); }
    ~RecordFiles() override { fs::remove_all(dir); }
    // For bad input only: it expects the read to fail and to yield no records, so callers need to
    // check just the messages. Each call overwrites the file, which lets one test try several
    // texts.
    std::vector<std::string> Read(const std::string& text) {
        std::ofstream(dir / "records" / "levels.json") << text;
        std::vector<LevelRecordData> records;
        std::vector<std::string> errors;
        EXPECT_FALSE(cellbreak::ReadLevelRecords(dir.string(), records, errors));
        EXPECT_TRUE(records.empty()) << "a bad file gives no records";
        return errors;
    }
};

TEST_F(RecordFiles, EveryProblemIsNamedWithItsPlace) {
    // The three records break different rules at once, which shows that reading goes on after the
    // first problem. Places count from 0, so the record with two start numbers, the unknown field
    // and the repeated name is /levels/1.
    const auto errors = Read(R"({"levels": [
        {"name": "L01", "_timeLimit": 0, "start": [0, 0, -6]},
        {"name": "L01", "_timeLimit": 90, "start": [0, 0], "_alarmLose": "yes", "colour": 1},
        {"_timeLimit": 90, "start": [0, 0, 0]}]})");
    const std::vector<std::string> expected = {
        "/levels: expected 15 level records (there are 3)",
        "/levels/0/_timeLimit: expected a time limit of at least 1 second",
        "/levels/1/colour: expected no such field",
        "/levels/1/start: expected an array of 3 numbers",
        "/levels/1/_alarmLose: expected true or false",
        "/levels/1/name: expected a name of its own ('L01' is another record's)",
        "/levels/2/name: expected the level's content name",
    };
    // Each expected text may turn up anywhere in the list and inside a longer message, so neither
    // order nor extra errors matter. The file's name must stand in the same message as the place.
    for (const auto& e : expected)
        EXPECT_TRUE(std::any_of(errors.begin(), errors.end(), [&](const std::string& s) {
            return s.find(e) != std::string::npos && s.find("levels.json") != std::string::npos;
        })) << e;
}

TEST_F(RecordFiles, NumbersOutOfRangeAndDeepNestingAreErrorsNotCrashes) {
    // Five thousand arrays inside one another, far past the limit of 64: a reader that recursed
    // without a limit could exhaust the stack.
    const std::string deep = std::string(5000, '[') + std::string(5000, ']');
    // The numbers fail at different stages. 1e400 does not fit a double, so parsing itself stops.
    // 1e300 fits a double but not a float, and 1e39 is just beyond the largest float, about
    // 3.4e38; both parse and must be caught by the range check, which also gives their place.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"levels": [{"name": "L01", "_timeLimit": 1e400, "start": [0, 0, 0]}]})", "number overflow"},
        {R"({"levels": [{"name": "L01", "_timeLimit": 1e300, "start": [0, 0, 0]}]})",
         "/levels/0/_timeLimit: expected a number from -10000 to 10000"},
        {R"({"levels": [{"name": "L01", "_timeLimit": 90, "start": [1e39, 0, 0]}]})",
         "/levels/0/start/0: expected a number from -10000 to 10000"},
        {R"({"levels": )" + deep + "}", "nested deeper than 64 levels"},
    };
    // A new read for each case keeps one text's errors from satisfying the next one's check.
    for (const auto& c : cases) {
        const std::string& part = c.second;
        const auto errors = Read(c.first);
        EXPECT_TRUE(std::any_of(errors.begin(), errors.end(),
                                [&](const std::string& e) {
                                    return e.find(part) != std::string::npos &&
                                           e.find("levels.json") != std::string::npos;
                                }))
            << part << (errors.empty() ? "" : " / first: " + errors.front());
    }
}

TEST_F(RecordFiles, AMissingOrMalformedFileIsNamed) {
    EXPECT_NE(Read("{not json").at(0).find("levels.json: expected valid JSON"), std::string::npos);
    // Read left its broken file behind, so it is removed to get the missing-file case. The reader
    // is then called directly, because Read would write the file again.
    fs::remove(dir / "records" / "levels.json");
    std::vector<LevelRecordData> records;
    std::vector<std::string> errors;
    EXPECT_FALSE(cellbreak::ReadLevelRecords(dir.string(), records, errors));
    EXPECT_NE(errors.at(0).find("expected a readable file"), std::string::npos);
}

// Every level built once in one headless engine.
class BuiltLevels : public ::testing::Test {
protected:
    // Runs once before the suite's first test, since building every level is the costly part. The
    // tests share these objects, so a test that changed a level would change it for those after
    // it. If registering fails, no root is built, which is why each test asserts the result before
    // it asks for a root.
    static void SetUpTestSuite() {
        engine_ = new engine::Engine();
        auto& ctx = engine_->Ctx();
        result_ = new engine::LevelLoadResult(cellbreak::RegisterLevelCatalog(ctx));
        if (!*result_) return;
        for (const auto& r : cellbreak::LevelCatalogRecords())
            roots_[r.name] = ctx.resources->Instantiate("Level/" + r.name);
    }
    // The engine and the result are owned here. The roots are plain pointers to objects made in
    // that engine, so they are forgotten once it is gone.
    static void TearDownTestSuite() {
        delete result_;
        delete engine_;
        roots_.clear();
    }
    // Throws for an unknown name instead of adding an empty entry, as operator[] would.
    static engine::GameObject* Root(const std::string& name) { return roots_.at(name); }

    static inline engine::Engine* engine_ = nullptr;
    // Kept after setup so that each test can print its error text.
    static inline engine::LevelLoadResult* result_ = nullptr;
    static inline std::map<std::string, engine::GameObject*> roots_;
};

TEST_F(BuiltLevels, EveryRecordHasItsContentRegisteredAndBuilt) {
    ASSERT_TRUE(*result_) << result_->error;
    ASSERT_EQ(result_->resources.size(), 15u);
    for (const auto& r : cellbreak::LevelCatalogRecords()) {
        EXPECT_TRUE(engine_->Ctx().resources->Has("Level/" + r.name));
        engine::GameObject* root = Root(r.name);
        ASSERT_NE(root, nullptr) << r.name;
        // An object can still be reachable while it is marked for destruction, so a non-null root
        // alone does not show that the level survived being built.
        EXPECT_FALSE(root->DestroyPending()) << r.name;
        EXPECT_NE(root->GetComponentInChildren<EnemyManager>(true), nullptr) << r.name;
        // Every guard has its zone, and the prefab's one Enemy carries the level's values.
        for (Enemy* g : root->GetComponentsInChildren<Enemy>(true)) {
            // A level that added a second Enemy, instead of setting values on the prefab's own,
            // would give a count of 2.
            EXPECT_EQ(g->GetGameObject().GetComponents<Enemy>().size(), 1u);
            bool zoned = false;
            // Zones point at their guard, not the other way round, so every zone of the level is
            // searched for this one.
            for (EnemyDomain* d : root->GetComponentsInChildren<EnemyDomain>(true))
                zoned = zoned || d->_enemy == g;
            // A guard whose direct parent is named "Crew" is excused from having a zone; the test
            // depends on that exact name.
            const bool carried = g->GetGameObject().GetTransform().Parent() &&
                                 g->GetGameObject().GetTransform().Parent()->GetGameObject().Name() == "Crew";
            EXPECT_TRUE(zoned || carried) << r.name << ": " << g->GetGameObject().Name() << " has no zone";
        }
    }
}

TEST_F(BuiltLevels, TheFirstLevelIsATakeDownFromBehind) {
    ASSERT_TRUE(*result_) << result_->error;
    const auto guards = Root("L01")->GetComponentsInChildren<Enemy>(true);
    ASSERT_EQ(guards.size(), 1u);
    const engine::Vec3 start = cellbreak::LevelCatalogRecords().front().start;
    const engine::Transform& t = guards[0]->GetTransform();
    EXPECT_EQ(guards[0]->_enemyMovementType, EnemyMovement::Idle);
    // The vector runs from the start to the guard, so a positive product means that he looks
    // onward, away from the player. With the start at z -6 and a guard at z 0, facing +z gives 6
    // and facing -z gives -6.
    EXPECT_GT(glm::dot(t.Forward(), t.Position() - start), 0)
        << "the guard stands with his back to the start";
}

TEST_F(BuiltLevels, NoGuardCanNoticeThePlayerAtTheStart) {
    ASSERT_TRUE(*result_) << result_->error;
    for (const auto& r : cellbreak::LevelCatalogRecords()) {
        for (EnemyDomain* zone : Root(r.name)->GetComponentsInChildren<EnemyDomain>(true)) {
            const auto* box = zone->GetComponent<engine::BoxCollider>();
            ASSERT_NE(box, nullptr);
            // The centre is the zone's position plus the collider's offset, with no turn or scale
            // applied, so the sums hold for zones that have neither.
            const engine::Vec3 c = zone->GetTransform().Position() + box->center;
            // Half the size is the reach from the centre to each side, plus 1 on the ground axes.
            // A zone 6 wide reaches 3, or 4 with the margin, so a start 3.5 from the centre along
            // both axes would count as inside.
            const engine::Vec3 half = box->size * 0.5f + engine::Vec3(1, 0, 1);  // a step's margin
            // Height is left out, and both ground axes must be within reach: being clear along one
            // of them is enough.
            const bool inside = std::abs(r.start.x - c.x) < half.x && std::abs(r.start.z - c.z) < half.z;
            EXPECT_FALSE(inside) << r.name << ": the start lies in " << zone->GetGameObject().Name();
        }
    }
}

// Guards are compared at three levels only, so the levels between may vary; the kill target is
// compared from each level to the next.
TEST_F(BuiltLevels, DifficultyRises) {
    ASSERT_TRUE(*result_) << result_->error;
    auto guards = [](const std::string& n) { return Root(n)->GetComponentsInChildren<Enemy>(true).size(); };
    auto target = [](const std::string& n) {
        return Root(n)->GetComponentInChildren<EnemyManager>(true)->_enemiesToKill;
    };
    const auto& records = cellbreak::LevelCatalogRecords();
    // A target may fall by one from a level to the next: 5 then 4 passes, 5 then 3 fails. Small
    // drops could still add up over fifteen levels, so the last check also sets the first level
    // against the last.
    for (std::size_t i = 1; i < records.size(); ++i)
        EXPECT_GE(target(records[i].name) + 1, target(records[i - 1].name)) << records[i].name;
    EXPECT_LT(guards("L01"), guards("L05"));
    EXPECT_LT(guards("L05"), guards("L15"));
    EXPECT_LT(target("L01"), target("L15"));
}

TEST_F(BuiltLevels, TogetherTheLevelsUseEveryMechanic) {
    ASSERT_TRUE(*result_) << result_->error;
    // Sets of level names, so a level with five patrols counts once and the sizes below are
    // numbers of levels, not of objects.
    std::map<std::string, std::set<std::string>> uses;  // mechanic -> levels
    for (const auto& r : cellbreak::LevelCatalogRecords()) {
        engine::GameObject* root = Root(r.name);
        for (Enemy* g : root->GetComponentsInChildren<Enemy>(true)) {
            // Each guard falls on one side of both choices: an attack other than Danda counts as a
            // fist guard, and a movement other than Idle as a patrol.
            uses[g->_enemyAttackType == EnemyAttackType::Danda ? "baton guard" : "fist guard"].insert(r.name);
            uses[g->_enemyMovementType == EnemyMovement::Idle ? "post" : "patrol"].insert(r.name);
            if (!g->_fellowsToAlert.empty()) uses["fellows"].insert(r.name);
            // Exactly 100 is not counted as tough.
            if (g->_enemyHealth > 100) uses["tough guard"].insert(r.name);
        }
        for (DoorManager* d : root->GetComponentsInChildren<DoorManager>(true)) {
            uses[d->_lockType == LockType::Classic ? "classic lock" : "keypad"].insert(r.name);
            if (d->_sendGameWinMessage) uses["winning door"].insert(r.name);
        }
        for (CCTV_Camera* c : root->GetComponentsInChildren<CCTV_Camera>(true)) {
            // A fatal check, because the flags below would classify a camera with nobody to alert
            // as if it worked.
            ASSERT_FALSE(c->_enemiesToAlert.empty()) << r.name << ": a camera alerts guards";
            // All three must hold: the camera raises the alarm by itself, being seen by it is set
            // to lose, and the level's record makes an alarm a loss. With any one missing it
            // counts as a camera that only alerts.
            if (c->_indenpendentTriggerAlarm && c->_camSightedLoseStatus && r.alarmLose)
                uses["camera that loses"].insert(r.name);
            else
                uses["camera that only alerts"].insert(r.name);
        }
        for (PoliceCar* car : root->GetComponentsInChildren<PoliceCar>(true)) {
            // One waypoint would give the car nowhere to drive to.
            EXPECT_GE(car->GetComponent<WaypointMover>()->waypoints.size(), 2u);
            EXPECT_FALSE(car->_instantiationPoints.empty());
            uses["police car"].insert(r.name);
        }
        EnemyManager* m = root->GetComponentInChildren<EnemyManager>(true);
        for (engine::GameObject* o : m->_doortoActivate) {
            ASSERT_NE(o, nullptr);
            // ActiveSelf reads the door's own switch, so a door that is off merely because a
            // parent is off does not pass.
            EXPECT_FALSE(o->ActiveSelf()) << r.name << ": a kill-count door waits switched off";
            EXPECT_NE(o->GetComponent<DoorManager>(), nullptr) << r.name;
            uses["door opened by kill count"].insert(r.name);
        }
        if (m->_displayNotification && m->_sendWinMessage) uses["win by kill target"].insert(r.name);
    }
    // A name that was never recorded gets an empty set from operator[] and fails, so a label
    // misspelt in one of the two places shows up here.
    for (const char* mechanic :
         {"baton guard", "fist guard", "post", "patrol", "fellows", "tough guard", "classic lock", "keypad",
          "winning door", "camera that loses", "camera that only alerts", "police car",
          "door opened by kill count", "win by kill target"})
        EXPECT_FALSE(uses[mechanic].empty()) << "no level has a " << mechanic;
    EXPECT_GE(uses["police car"].size(), 2u);
    EXPECT_GE(uses["camera that loses"].size(), 3u);
}

// Registration is all or nothing: one bad file among the fifteen must leave no level behind,
// including those whose own files are good.
TEST(LevelCatalogFiles, ABadLevelFileRegistersNoLevelAndIsNamed) {
    struct Case {
        const char* what;
        const char* text;  // written over L06.json
        const char* error;
    };
    // The first error leads down to the single misspelt value; the second shows that a file may
    // not claim a resource name other than the one its record gives it.
    const Case cases[] = {
        {"a misspelt field", R"({"objects": [{"name": "Guard", "prefab": "Guard", "components": [
            {"type": "PrefabValues", "component": "Enemy", "values": {"_enemyHelth": 3}}]}]})",
         "L06.json: /objects/0/components/0/values/_enemyHelth"},
        {"another level's resource name", R"({"resource": "Level/Elsewhere", "objects": []})",
         "L06.json: /resource: expected the resource name 'Level/L06' or none ('Level/Elsewhere' is not the "
         "record's)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path dir =
            fs::temp_directory_path() / ("cellbreak_catalog_bad_" + std::to_string(::getpid()));
        // Both cases use the same folder, and a run that stopped early may have left one behind,
        // so it is cleared before the copy.
        fs::remove_all(dir);
        // Starting from the shipped files leaves L06.json as the only bad one, so the error can
        // come from nothing else.
        fs::copy(cellbreak::DefaultLevelFolder(), dir, fs::copy_options::recursive);
        std::ofstream(dir / "L06.json") << c.text;
        engine::Engine engine;
        // Declared after the engine, so it is destroyed first; it has to be taken off the log
        // while it still exists, or the log would keep a pointer to a dead object.
        engine::CaptureSink sink;
        engine.Ctx().log->AddSink(&sink);
        const auto result = cellbreak::RegisterLevelCatalog(engine.Ctx(), dir.string());
        engine.Ctx().log->RemoveSink(&sink);
        EXPECT_FALSE(result);
        EXPECT_NE(result.error.find(c.error), std::string::npos) << result.error;
        EXPECT_TRUE(result.resources.empty());
        // Picks levels on both sides of the bad one: L01 would remain if registration merely
        // stopped at the error, L07 and L15 if it skipped the file and went on.
        for (const char* level : {"Level/L01", "Level/L06", "Level/L07", "Level/L15"})
            EXPECT_FALSE(engine.Ctx().resources->Has(level)) << level;
        fs::remove_all(dir);
    }
}

}  // namespace
