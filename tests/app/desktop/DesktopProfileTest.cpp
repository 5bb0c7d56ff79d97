/*
 * Builds desktop profiles from options and files and checks the resulting JSON, start scene, error
 * and warning. Trouble with reading a file ends up in the profile's own error, while a wrong key
 * in a readable file is found later, by the GameSession made from that profile.
 * ProfileErrorWithFile then ties the session's message back to the file. The fixture gives each
 * test a directory for the files it writes.
 */
#include "app/desktop/DesktopProfile.h"

#include "app/Options.h"
#include "content/GameSession.h"
#include "engine/prefs/Prefs.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>

namespace cellbreak::desktop {
namespace {

class DesktopProfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep tests that run at the same time out of each
        // other's files.
        dir = std::filesystem::temp_directory_path() /
              ("cellbreak_desktop_" + std::to_string(::getpid()) + "_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string Write(const char* name, const std::string& text) {
        const auto path = (dir / name).string();
        // The stream is a temporary, so it is flushed and closed at the end of this statement. The
        // file is complete before its path is handed out.
        std::ofstream(path) << text;
        return path;
    }
    std::filesystem::path dir;
};

TEST_F(DesktopProfileTest, TheShippedDefaultsMakeASessionWithoutProfileErrors) {
    const DesktopProfile p = BuildDesktopProfile(Options{}, CELLBREAK_CONTENT_DIR);
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(p.startScene, "Splash");
    EXPECT_EQ(p.profile["remote"]["values"]["allads"], "true");
    GameSession session(p.profile);
    // Turns each session error into a failure of its own, so one run shows them all.
    for (const auto& e : session.Errors()) ADD_FAILURE() << e;
}

TEST_F(DesktopProfileTest, AProfileErrorNamesTheFileItCameFrom) {
    Options o;
    // This is valid JSON with an unknown key, so building the profile succeeds and the session is
    // the one to complain.
    o.networksPath = Write("n.json", R"({"admob": {"fil": 1}})");
    const DesktopProfile p = BuildDesktopProfile(o, CELLBREAK_CONTENT_DIR);
    ASSERT_EQ(p.error, "");
    GameSession session(p.profile);
    ASSERT_FALSE(session.Errors().empty());
    const std::string line = ProfileErrorWithFile(p, session.Errors().front());
    // rfind from position 0 matches only at the start, so the line must begin with the file's path
    // followed by the key's full path.
    EXPECT_EQ(line.rfind(o.networksPath + ": networks.admob.fil", 0), 0u) << line;
}

TEST_F(DesktopProfileTest, StartingALevelSelectsItAndLoadsTheGameplayScene) {
    Options o;
    o.level = 4;
    const DesktopProfile p = BuildDesktopProfile(o, CELLBREAK_CONTENT_DIR);
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(p.startScene, "01");
    GameSession session(p.profile);
    // Level 4 on the command line is stored as 3. The fallback of -1 would show that nothing was
    // stored.
    EXPECT_EQ(session.Ctx().prefs->GetInt("SelectedLevel", -1), 3);  // levels are 0-based in the store
}

TEST_F(DesktopProfileTest, FilesOnTheCommandLineReplaceTheDefaults) {
    Options o;
    o.networksPath = Write("n.json", R"({"admob": {"fill": 0.25}})");
    o.remoteConfig = Write("r.json", R"({"allads": false, "AdTimer": 45, "SplashAd": "true"})");
    const DesktopProfile p = BuildDesktopProfile(o, CELLBREAK_CONTENT_DIR);
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(p.profile["networks"]["admob"]["fill"], 0.25);
    // A file of plain values is taken as fetched values, as texts.
    EXPECT_EQ(p.profile["remote"]["fetch"], "success");
    // The boolean false and the number 45 in the file both arrive as strings.
    EXPECT_EQ(p.profile["remote"]["values"]["allads"], "false");
    EXPECT_EQ(p.profile["remote"]["values"]["AdTimer"], "45");
}

TEST_F(DesktopProfileTest, UnreadableOrWrongFilesStopWithTheFileAndTheReason) {
    // One row each for a file that is absent, text that is not JSON, JSON of the wrong kind, and
    // an array where a single value belongs.
    const struct {
        const char* what;
        std::string networks, remote, expected;
    } cases[] = {
        {"missing networks file", (dir / "none.json").string(), "", "cannot be read"},
        {"networks not JSON", Write("bad.json", "{admob"), "", "not valid JSON"},
        {"networks not an object", Write("list.json", "[1, 2]"), "", "expected a JSON object"},
        {"remote value of a wrong kind", "", Write("r.json", R"({"allads": [true]})"), "allads: expected"},
    };
    for (const auto& c : cases) {
        Options o;
        o.networksPath = c.networks;
        o.remoteConfig = c.remote;
        const DesktopProfile p = BuildDesktopProfile(o, CELLBREAK_CONTENT_DIR);
        EXPECT_NE(p.error.find(c.expected), std::string::npos) << c.what << ": " << p.error;
        // The files of all rows end in .json, so finding that ending shows that the message names
        // the file.
        EXPECT_NE(p.error.find(".json"), std::string::npos) << c.what << ": names the file";
    }
}

TEST_F(DesktopProfileTest, AnUnreachableRemoteAddressPlaysWithDefaultsAndSaysSo) {
    Options o;
    o.remoteConfig = "http://127.0.0.1:9/remote.json";  // the discard port: refused at once
    const DesktopProfile p = BuildDesktopProfile(o, CELLBREAK_CONTENT_DIR);
    // An address that cannot be reached is not an error, unlike a missing local file: the game
    // still starts, the fetch is marked as failed, and the warning names the host.
    EXPECT_EQ(p.error, "");
    EXPECT_EQ(p.profile["remote"]["fetch"], "failure");
    EXPECT_NE(p.warning.find("127.0.0.1"), std::string::npos);
}

TEST_F(DesktopProfileTest, TheFallbackScenarioPrefersTheDemoThenTheFirstByName) {
    // The steps build on each other, as the directory fills up between the checks. It starts out
    // empty, which gives no scenario.
    EXPECT_EQ(FallbackScenario(dir.string()), "");
    Write("b.json", "{}");
    Write("a.json", "{}");
    Write("notes.txt", "");
    // b.json was written first, so a.json wins by its name and not by its age.
    EXPECT_EQ(FallbackScenario(dir.string()), (dir / "a.json").string());
    Write("desktop_demo.json", "{}");
    EXPECT_EQ(FallbackScenario(dir.string()), (dir / "desktop_demo.json").string());
    // A directory that does not exist gives the same empty answer as an empty one.
    EXPECT_EQ(FallbackScenario((dir / "missing").string()), "");
}

}  // namespace
}  // namespace cellbreak::desktop
