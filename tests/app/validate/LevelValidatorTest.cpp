// The level validator: the shipped levels pass, and small broken levels fail naming the level and
// the object at fault.

#include "app/validate/LevelValidator.h"
#include "content/levels/LevelCatalog.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using cellbreak::LevelToValidate;
using cellbreak::ValidateLevel;

// A 20 x 20 yard with its floor; tests add walls, guards and the rest.
std::string Level(const std::string& objects, int target = 1, const std::string& manager = "") {
    // The floor's top is at y = 0 and it reaches from -10 to 10 on both axes. The objects go
    // between the floor and the manager with the commas supplied here, so they must not be empty
    // or bring a comma at either end. The manager text is added behind the last field of the
    // component and so has to start with a comma.
    return R"({"objects": [
      {"name": "Floor", "tag": "Ground", "position": [0, -0.5, 0],
       "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]},
      )" + objects +
           R"(,
      {"name": "EnemyManager", "components": [{"type": "EnemyManager", "_enemiesToKill": )" +
           std::to_string(target) + R"(, "_displayNotification": true, "_notificationMessage": "Done")" +
           manager + R"(}]}]})";
}

// A closed 4 x 4 cell around (6, 6): on the mesh inside, but no way in.
constexpr const char* kCell = R"(
      {"name": "Cell", "children": [
        {"name": "N", "position": [6, 1.5, 8], "components": [{"type": "BoxCollider", "size": [4.4, 3, 0.4]}]},
        {"name": "S", "position": [6, 1.5, 4], "components": [{"type": "BoxCollider", "size": [4.4, 3, 0.4]}]},
        {"name": "E", "position": [8, 1.5, 6], "components": [{"type": "BoxCollider", "size": [0.4, 3, 4.4]}]},
        {"name": "W", "position": [4, 1.5, 6], "components": [{"type": "BoxCollider", "size": [0.4, 3, 4.4]}]}]})";

// The name is also the id, which lets a zone refer to the guard as #Guard 1. The values are the
// inside of a JSON object, without its braces, and replace fields of the prefab's Enemy component.
std::string Guard(const std::string& name, float x, float z, const std::string& values) {
    return R"({"id": ")" + name + R"(", "name": ")" + name + R"(", "prefab": "Guard", "position": [)" +
           std::to_string(x) + ", 0, " + std::to_string(z) +
           R"(], "components": [{"type": "PrefabValues", "component": "Enemy", "values": {)" + values +
           "}}]}";
}

// A zone over the whole yard for the guard with that id.
std::string Zone(const std::string& guard) {
    // The id after # must belong to a guard in the same level. A guard left without such a zone is
    // a failure of its own, so a level meant to pass needs one for each guard.
    return R"({"name": "Zone )" + guard + R"(", "position": [0, 1.5, 0], "components": [
        {"type": "BoxCollider", "isTrigger": true, "size": [20, 3, 20]}, {"type": "EnemyDomain", "_enemy": "#)" +
           guard + R"("}]})";
}

// A bare object with nothing but a place; patrols and deployment lists refer to it by # and its
// id.
std::string Point(const std::string& id, float x, float z) {
    return R"({"id": ")" + id + R"(", "name": ")" + id + R"(", "position": [)" + std::to_string(x) + ", 0, " +
           std::to_string(z) + "]}";
}

// Writes each level text to a folder of its own, runs the validator on that file and offers
// helpers for searching and printing the failure lines.
class LevelValidatorTest : public ::testing::Test {
protected:
    // Per process too, so runs from two build trees at once never share a folder.
    fs::path dir = fs::temp_directory_path() /
                   ("cellbreak_validate_" + std::to_string(::getpid()) + "_" +
                    std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // The name of a parameterised test contains a slash, so the path can be more than one folder
    // deep; create_directories makes the whole chain.
    LevelValidatorTest() { fs::create_directories(dir); }
    // Runs after a failed assertion too, so the level files do not pile up.
    ~LevelValidatorTest() override { fs::remove_all(dir); }

    // The defaults describe a level without a count-down whose alarm does not lose it, with the
    // player starting near the southern edge of the yard.
    std::vector<std::string> Validate(const std::string& text, engine::Vec3 start = {0, 0, -8},
                                      float timeLimit = 0, bool alarmLose = false) {
        // The file is named after the level id, as the resource name is checked against Level/L07.
        const fs::path file = dir / "L07.json";
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before the validator opens the file.
        std::ofstream(file) << text;
        return ValidateLevel(LevelToValidate{"L07", file.string(), start, timeLimit, alarmLose});
    }
    static std::string Joined(const std::vector<std::string>& lines) {
        std::string out;
        for (const auto& l : lines) out += l + "\n";
        return out;
    }
    // Looks for part of a line and ignores the other failures. Many of the broken levels also lack
    // a zone and so report more than the fault they are about.
    static bool Has(const std::vector<std::string>& failures, const std::string& text) {
        for (const auto& f : failures)
            if (f.find(text) != std::string::npos) return true;
        return false;
    }
};

TEST_F(LevelValidatorTest, EveryShippedLevelPassesAndTheCommandSaysSo) {
    // An unnamed temporary file, gone once it is closed, takes the command's output in place of
    // the terminal.
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    const int status = cellbreak::RunValidateLevels(cellbreak::DefaultLevelFolder(), out);
    // The stream was just written to; C requires a reposition before it is read.
    std::rewind(out);
    std::string text;
    // A line longer than the buffer arrives in pieces, which the loop joins again.
    char line[256] = {};
    while (std::fgets(line, sizeof line, out)) text += line;
    std::fclose(out);
    EXPECT_EQ(status, 0);
    // Compared in full, so any extra line fails, and the count has to change when a level is added
    // or removed.
    EXPECT_EQ(text, "cellbreak: validate-levels: all 15 levels pass\n");
}

TEST_F(LevelValidatorTest, ASoundSmallLevelPasses) {
    // The smallest complete level: two patrol points, a guard who starts on the first of them, and
    // his zone. The broken cases each depart from a level like this.
    const auto failures = Validate(Level(Point("p0", -5, 0) + ", " + Point("p1", 5, 0) + ", " +
                                         Guard("Guard 1", -5, 0, R"("_patrollingPoints": ["#p0", "#p1"])") +
                                         ", " + Zone("Guard 1")));
    EXPECT_TRUE(failures.empty()) << Joined(failures);
}

struct BrokenCase {
    const char* name;
    std::string level;
    const char* expected;    // part of the failure line, after "L07: "
    float timeLimit = 0;     // the level record's count-down (0: unchecked)
    bool alarmLose = false;  // the level record's alarm loss
};
// Found by GoogleTest through the argument's namespace; it prints the case's name where the
// default would dump the bytes of the struct.
void PrintTo(const BrokenCase& c, std::ostream* out) { *out << c.name; }

// A wall across the yard at z = 0 with a gap two units wide at x = `gap`.
std::string WallWithGap(float gap) {
    // These are half lengths. For a gap at 0 both are 4.5, so the western piece is centred at -5.5
    // and 9 long, covering -10 to -1, and the eastern one covers 1 to 10. The gap has to stay
    // between -9 and 9, or one piece has no length left.
    const float west = (gap - 1 + 10) / 2, east = (10 - gap - 1) / 2;
    return R"({"name": "Wall", "children": [
        {"name": "W", "position": [)" +
           std::to_string(-10 + west) + R"(, 1.5, 0], "components": [{"type": "BoxCollider", "size": [)" +
           std::to_string(2 * west) + R"(, 3, 0.4]}]},
        {"name": "E", "position": [)" +
           std::to_string(10 - east) + R"(, 1.5, 0], "components": [{"type": "BoxCollider", "size": [)" +
           std::to_string(2 * east) + R"(, 3, 0.4]}]}]})";
}

// A camera at (x, z) looking along `yaw`, held still (no sweep), whose sighting loses.
std::string Camera(float x, float z, float yaw) {
    // Turning the Head from zero to zero keeps it still, so the ground it covers does not depend
    // on time. A yaw of 180 looks towards negative z, which is where the player starts.
    return R"({"name": "Camera", "prefab": "CCTV_Camera", "position": [)" + std::to_string(x) + ", 0, " +
           std::to_string(z) + R"(], "rotation": [0, )" + std::to_string(yaw) + R"(, 0], "components": [
        {"type": "PrefabValues", "object": "Head", "component": "TweenRotation", "values": {"from": [0, 0, 0], "to": [0, 0, 0]}}]})";
}

// The guard beyond the wall, in its zone: the level is won by getting to it.
const std::string kGuardBeyond =
    Guard("Guard 1", 3, 7, R"("_enemyMovementType": "Idle")") + ", " + Zone("Guard 1");

// Takes its folder and helpers from the fixture and one row of the table below as its parameter.
class BrokenLevels : public LevelValidatorTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenLevels, FailNamingTheLevelAndTheObject) {
    // The start is the same for all cases; only the time limit and the alarm loss come from the
    // row.
    const auto failures = Validate(GetParam().level, {0, 0, -8}, GetParam().timeLimit, GetParam().alarmLose);
    // The level id and the expected text must follow each other directly, so the right message
    // under another object's name does not count.
    EXPECT_TRUE(Has(failures, std::string("L07: ") + GetParam().expected)) << Joined(failures);
}

// The case name becomes part of the test's name, so it must be unique and made of letters, digits
// and underscores. Counts in the messages follow from the level: a door that waits for 2 kills
// fails with a single guard, since only 1 kill can be made. The two camera cases set the alarm
// loss, without which a sighting is no defeat. In the time limit case the guard at (3, 7) is over
// 15 units from the start in a straight line, too far for 3 seconds.
INSTANTIATE_TEST_SUITE_P(
    Validator, BrokenLevels,
    ::testing::Values(
        BrokenCase{
            "unreachable_post",
            Level(std::string(kCell) + ", " + Guard("Guard 1", 6, 6, R"("_enemyMovementType": "Idle")")),
            "Guard 1: post at (6.00, 0.00, 6.00) cannot be reached from the start"},
        BrokenCase{"post_off_the_mesh", Level(Guard("Guard 1", 30, 0, R"("_enemyMovementType": "Idle")")),
                   "Guard 1: post at (30.00, 0.00, 0.00) is not on the navigation mesh"},
        BrokenCase{
            "one_point_patrol",
            Level(Point("p0", 3, 3) + ", " + Guard("Guard 1", 3, 3, R"("_patrollingPoints": ["#p0"])")),
            "Guard 1: a patrolling guard needs two or more patrol points (it has 1)"},
        BrokenCase{"unreachable_patrol_point",
                   Level(std::string(kCell) + ", " + Point("p0", -5, 0) + ", " + Point("p1", 6, 6) + ", " +
                         Guard("Guard 1", -5, 0, R"("_patrollingPoints": ["#p0", "#p1"])")),
                   "Guard 1: patrol point 1 'p1' at (6.00, 0.00, 6.00) cannot be reached from the start"},
        BrokenCase{
            "kill_target_above_the_reporting_guards",
            Level(Guard("Guard 1", 2, 2, R"("_enemyMovementType": "Idle")") + ", " +
                      Guard("Guard 2", -2, 2, R"("_enemyMovementType": "Idle", "_sendDeathMessage": false)"),
                  2),
            "EnemyManager: the kill target 2 is above the 1 guards that report their death"},
        BrokenCase{
            "kill_target_behind_walls",
            Level(std::string(kCell) + ", " + Guard("Guard 1", 2, 2, R"("_enemyMovementType": "Idle")") +
                      ", " + Guard("Guard 2", 6, 6, R"("_enemyMovementType": "Idle")"),
                  2),
            "EnemyManager: the kill target 2 cannot be reached: only 1 of the 2 guards"},
        BrokenCase{"door_kill_count_without_door_keys",
                   Level(Guard("Guard 1", 2, 2, R"("_enemyMovementType": "Idle")") + R"(,
                         {"name": "Door 1", "prefab": "Door", "position": [0, 0, 5], "components": [
                           {"type": "PrefabValues", "object": "LockZone", "active": false}]})",
                         1, R"(, "_doortoActivate": ["Door 1/LockZone"], "_killCountToActivateDoor": [1])"),
                   "Guard 1: reports its death without door keys"},
        BrokenCase{"door_kill_count_never_reached",
                   Level(Guard("Guard 1", 2, 2, R"("_enemyMovementType": "Idle", "_doorKeys": true)") + R"(,
                         {"name": "Door 1", "prefab": "Door", "position": [0, 0, 5], "components": [
                           {"type": "PrefabValues", "object": "LockZone", "active": false}]})",
                         1, R"(, "_doortoActivate": ["Door 1/LockZone"], "_killCountToActivateDoor": [2])"),
                   "EnemyManager: the door kill count 2 is never reached (1 kills can be made)"},
        BrokenCase{
            "unreachable_door",
            Level(std::string(kCell) + ", " + Guard("Guard 1", 2, 2, R"("_enemyMovementType": "Idle")") + R"(,
                         {"name": "Door 1", "prefab": "Door", "position": [6, 0, 7]})"),
            "Door 1/LockZone: door at"},
        BrokenCase{
            "unreachable_deployment_point",
            Level(std::string(kCell) + ", " + Guard("Guard 1", 2, 2, R"("_enemyMovementType": "Idle")") +
                  ", " + Point("r0", -8, 8) + ", " + Point("r1", 8, 8) + ", " + Point("d0", 6, 6) + R"(,
                         {"name": "Car", "prefab": "PoliceCar", "position": [-8, 0, 8], "components": [
                           {"type": "PrefabValues", "component": "WaypointMover", "values": {"waypoints": ["#r0", "#r1"]}},
                           {"type": "PrefabValues", "component": "PoliceCar", "values": {"_instantiationPoints": ["#d0"]}},
                           {"type": "PrefabValues", "object": "Crew/Guard0", "component": "Enemy",
                            "values": {"_enemyMovementType": "Idle"}},
                           {"type": "PrefabValues", "object": "Crew/Guard1", "component": "Enemy",
                            "values": {"_enemyMovementType": "Idle"}}]})"),
            "Car: deployment point 0 'd0' at (6.00, 0.00, 6.00) cannot be reached from the start"},
        BrokenCase{"guard_without_zone", Level(Guard("Guard 1", 2, 2, R"("_enemyMovementType": "Idle")")),
                   "Guard 1: has no EnemyDomain zone, so it never notices the player"},
        BrokenCase{"no_way_to_win",
                   Level(Guard("Guard 1", 2, 2, R"("_enemyMovementType": "Idle")"), 1,
                         R"(, "_sendWinMessage": false)"),
                   "level: cannot be won"},
        BrokenCase{"unknown_scene_value",
                   Level(Guard("Guard 1", 2, 2, R"("_enemyMovementType": "Idle", "_enemyHelth": 3)")),
                   "file: "},
        BrokenCase{
            "camera_covers_the_start",
            Level(Camera(0, -4, 180) + ", " + Guard("Guard 1", 2, 2, R"("_enemyMovementType": "Idle")") +
                  ", " + Zone("Guard 1")),
            "Camera/Head/Cone: covers the player start (0.00, 0.00, -8.00) and its sighting loses the level",
            0, true},
        BrokenCase{"camera_seals_the_only_way",
                   Level(WallWithGap(0) + ", " + Camera(0, 3, 180) + ", " + kGuardBeyond),
                   "Camera/Head/Cone: seals the way to Guard 1: it sees", 0, true},
        BrokenCase{
            "lock_time_limit_below_what_the_lock_needs",
            Level(Guard("Guard 1", 2, 2, R"("_enemyMovementType": "Idle")") + ", " + Zone("Guard 1") + R"(,
                         {"name": "Door 1", "prefab": "Door", "position": [0, 0, 5], "components": [
                           {"type": "PrefabValues", "object": "LockZone", "component": "DoorManager",
                            "values": {"_timeLimit": 0.5}}]})"),
            "Door 1/LockZone: the lock's time limit 0.50 s is below the 6.80 s its classic lock needs"},
        BrokenCase{
            "keypad_time_limit_below_what_it_needs",
            Level(Guard("Guard 1", 2, 2, R"("_enemyMovementType": "Idle")") + ", " + Zone("Guard 1") + R"(,
                         {"name": "Door 1", "prefab": "Door", "position": [0, 0, 5], "components": [
                           {"type": "PrefabValues", "object": "LockZone", "component": "DoorManager",
                            "values": {"_lockType": "Digital", "_timeLimit": 3.5}}]})"),
            "Door 1/LockZone: the lock's time limit 3.50 s is below the 4.00 s its keypad needs"},
        BrokenCase{"level_time_limit_without_room_for_the_route", Level(WallWithGap(0) + ", " + kGuardBeyond),
                   "level: the time limit 3.00 s leaves no room for the route", 3},
        BrokenCase{"no_enemy_manager",
                   R"({"objects": [{"name": "Floor", "position": [0, -0.5, 0],
                       "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]}]})",
                   "level: expected one EnemyManager (there are 0)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelValidatorTest, AFileUnderAnotherResourceNameIsNamed) {
    std::string level =
        Level(Guard("Guard 1", 2, 2, R"("_enemyMovementType": "Idle")") + ", " + Zone("Guard 1"));
    // Position 1 is just behind the opening brace, so the entry becomes the first key of the
    // document; its own comma separates it from the objects.
    level.insert(1, R"("resource": "Level/L08", )");
    // The text is still saved as L07.json, so the file and the resource it registers disagree.
    const auto failures = Validate(level);
    EXPECT_TRUE(Has(failures, "L07: file: registers the resource 'Level/L08', not 'Level/L07'"))
        << Joined(failures);
}

// The checks of cameras and time stand only where they decide the level.
TEST_F(LevelValidatorTest, CamerasAndTimeThatLeaveAWayPass) {
    // A second gap in the wall: the player goes round the camera's ground.
    const std::string twoGaps = Level(R"({"name": "Wall", "children": [
        {"name": "W", "position": [-7, 1.5, 0], "components": [{"type": "BoxCollider", "size": [6, 3, 0.4]}]},
        {"name": "M", "position": [1.5, 1.5, 0], "components": [{"type": "BoxCollider", "size": [5, 3, 0.4]}]},
        {"name": "E", "position": [7.5, 1.5, 0], "components": [{"type": "BoxCollider", "size": [5, 3, 0.4]}]}]}, )" +
                                      Camera(0, 3, 180) + ", " + kGuardBeyond);
    // The wall leaves x from -4 to -1 and from 4 to 5 open, while its middle piece stands in front
    // of the camera. The alarm loss is on, so a pass means that a way outside the camera's sight
    // was found.
    auto failures = Validate(twoGaps, {0, 0, -8}, 0, true);
    EXPECT_TRUE(failures.empty()) << Joined(failures);
    // The sealing camera of a level without the alarm loss only raises the alarm.
    failures = Validate(Level(WallWithGap(0) + ", " + Camera(0, 3, 180) + ", " + kGuardBeyond), {0, 0, -8}, 0,
                        false);
    // The same level as in camera_seals_the_only_way; only the alarm loss differs, so the flag
    // alone decides between failure and pass.
    EXPECT_TRUE(failures.empty()) << Joined(failures);
    // Enough time for the route.
    failures = Validate(Level(WallWithGap(0) + ", " + kGuardBeyond), {0, 0, -8}, 60);
    // The counterpart of the case with 3 seconds: the same level passes with 60.
    EXPECT_TRUE(failures.empty()) << Joined(failures);
}

TEST_F(LevelValidatorTest, AStartOffTheMeshIsNamed) {
    // The floor ends at z = -10, so this start lies 20 units beyond it.
    const auto failures =
        Validate(Level(Guard("Guard 1", 2, 2, R"("_enemyMovementType": "Idle")")), {0, 0, -30});
    EXPECT_TRUE(
        Has(failures, "L07: start: the player start (0.00, 0.00, -30.00) is not on the navigation mesh"))
        << Joined(failures);
}

// Reachability has to be worked out in rounds. Guard 1 at z = -4 is on the start's side, and
// killing him makes the count 1, which shows the lock in the gap from -1 to 1. Through that door
// Guard 2 at z = 7 can be reached, and the second kill meets the target of 2.
TEST_F(LevelValidatorTest, ALevelOpenedStepByStepPasses) {
    // The second room lies behind a door whose lock appears at one kill; its guard is counted
    // only once that door is open, and the kill target needs both.
    const std::string level =
        Level(R"(
      {"name": "Wall", "children": [
        {"name": "A", "position": [-5.5, 1.5, 2], "components": [{"type": "BoxCollider", "size": [9, 3, 0.4]}]},
        {"name": "B", "position": [5.5, 1.5, 2], "components": [{"type": "BoxCollider", "size": [9, 3, 0.4]}]}]},
      {"name": "Door 1", "prefab": "Door", "position": [0, 0, 2], "components": [
        {"type": "PrefabValues", "object": "LockZone", "active": false}]},
      )" + Guard("Guard 1", 3, -4, R"("_enemyMovementType": "Idle", "_doorKeys": true)") +
                  ", " + Guard("Guard 2", 3, 7, R"("_enemyMovementType": "Idle", "_doorKeys": true)") + ", " +
                  Zone("Guard 1") + ", " + Zone("Guard 2"),
              2, R"(, "_doortoActivate": ["Door 1/LockZone"], "_killCountToActivateDoor": [1])");
    const auto failures = Validate(level);
    EXPECT_TRUE(failures.empty()) << Joined(failures);

    // Without the threshold the door never shows its lock, and the room stays shut.
    std::string shut = level;
    // 31 is the length of the text searched for, so both must change together. If the text were
    // not found, replace would throw instead of leaving the level as it was.
    shut.replace(shut.find("\"_killCountToActivateDoor\": [1]"), 31, "\"_killCountToActivateDoor\": [5]");
    const auto shutFailures = Validate(shut);
    // One cause, two failures: with a single kill in reach the threshold of 5 is not met, so the
    // guard behind the door is cut off.
    EXPECT_TRUE(Has(shutFailures, "L07: Guard 2: post at (3.00, 0.00, 7.00) cannot be reached"))
        << Joined(shutFailures);
    // The target counts the guards that can be reached, which is now one instead of two.
    EXPECT_TRUE(Has(shutFailures, "L07: EnemyManager: the kill target 2 cannot be reached"))
        << Joined(shutFailures);
}

TEST_F(LevelValidatorTest, TheCommandPrintsEachFailureAndExitsOne) {
    char line[256] = {};
    // A copy of the shipped folder with one level broken.
    const fs::path copy = dir / "levels";
    // The whole folder is copied, as the command also needs the level records in it and not just
    // the level files.
    fs::copy(cellbreak::DefaultLevelFolder(), copy, fs::copy_options::recursive);
    // Opening the stream empties the copied file first, and it is closed before the command runs.
    // The shipped folder is left untouched.
    std::ofstream(copy / "L04.json") << Level(Point("p0", 3, 3) + ", " +
                                              Guard("Guard 1", 3, 3, R"("_patrollingPoints": ["#p0"])"));
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    // The exit status is 1 however many failures are printed.
    EXPECT_EQ(cellbreak::RunValidateLevels(copy.string(), out), 1);
    std::rewind(out);
    std::string text;
    while (std::fgets(line, sizeof line, out)) text += line;
    std::fclose(out);
    // The line break is part of the text, so the message must end its line.
    EXPECT_NE(text.find("L04: Guard 1: a patrolling guard needs two or more patrol points (it has 1)\n"),
              std::string::npos)
        << text;
    // The number of failures is left open, because the broken level lacks a zone as well. The 15
    // shows that the other levels are still checked after one has failed.
    EXPECT_NE(text.find("failures in 15 levels checked"), std::string::npos) << text;
}

TEST_F(LevelValidatorTest, AMissingRecordsFileFails) {
    std::FILE* out = std::tmpfile();
    // The folder none is not created, so there are no records to read. That must count as a
    // failure, not as a run in which no level was at fault.
    EXPECT_EQ(cellbreak::RunValidateLevels((dir / "none").string(), out), 1);
    std::fclose(out);
}

}  // namespace
