// The autoplay tools as QA uses them: the command line, the run report and its exit rule, the
// map picture's file, and the bot playing level 1 of the real game through its controls.

#include "app/Options.h"
#include "app/autoplay/Autoplay.h"
#include "app/autoplay/PngWriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace cellbreak::autoplay {
namespace {

// Puts the program name in front, so the tests list only the arguments after it.
ParsedOptions Parse(std::vector<const char*> args) {
    args.insert(args.begin(), "cellbreak");
    return ParseOptions(static_cast<int>(args.size()), args.data());
}

// The first half checks that each option lands in its own field, the second that incomplete or
// out-of-range commands are refused. Level 15 is accepted and 16 is not, which pins the upper end
// of the range.
TEST(AutoplayOptions, CommandsTakeTheirOptionsAndRefuseIncompleteOnes) {
    const auto all = Parse({"autoplay", "--all", "--runs", "5", "--seed", "3", "--report", "r.json"});
    ASSERT_EQ(all.error, "");
    EXPECT_EQ(all.options.command, "autoplay");
    EXPECT_TRUE(all.options.allLevels);
    EXPECT_EQ(all.options.runs, 5);
    EXPECT_EQ(all.options.seed, 3u);
    EXPECT_EQ(all.options.reportPath, "r.json");
    const auto map = Parse({"map", "--level", "15", "--out", "l15.png", "--trace", "t.jsonl"});
    ASSERT_EQ(map.error, "");
    EXPECT_EQ(map.options.level, 15);
    EXPECT_EQ(map.options.outPath, "l15.png");

    struct Case {
        std::vector<const char*> args;
        const char* error;
    };
    // The two map cases leave out one required option each and must both get the message naming
    // the pair. The last looks for just the start of that text.
    for (const Case& c :
         std::vector<Case>{{{"autoplay"}, "autoplay needs --level N or --all"},
                           {{"autoplay", "--all", "--runs", "0"}, "--runs"},
                           {{"autoplay", "--level", "16"}, "--level"},
                           {{"map", "--level", "3"}, "map needs --level N and --out FILE.png"},
                           {{"map", "--out", "x.png"}, "map needs"}}) {
        const auto parsed = Parse(c.args);
        EXPECT_NE(parsed.error.find(c.error), std::string::npos) << parsed.error;
    }
}

// Builds a finished run without playing one. A win takes 42.5 s, a number the table test searches
// for; a loss leaves 0, which the JSON report must show as null and not as a time.
RunReport Played(int level, std::uint64_t seed, bool won, const char* why = "") {
    RunReport r;
    r.level = level;
    r.seed = seed;
    r.outcome.decided = true;
    r.outcome.won = won;
    r.outcome.why = why;
    r.outcome.timeToWin = won ? 42.5 : 0;
    return r;
}

TEST(AutoplayReport, ALevelCountsAsWonWhenOneOfItsRunsWon) {
    // Level 2 loses with seed 1 and wins with seed 2, so it counts as won. In the next check both
    // of its runs lose, and that one level makes the whole answer false.
    EXPECT_TRUE(EveryLevelWon({Played(1, 1, true), Played(2, 1, false, "beaten"), Played(2, 2, true)}));
    EXPECT_FALSE(
        EveryLevelWon({Played(1, 1, true), Played(2, 1, false, "beaten"), Played(2, 2, false, "time out")}));
    EXPECT_FALSE(EveryLevelWon({})) << "nothing played proves nothing";
}

// Level 7 wins one of its two runs and level 8 loses its only one. That gives 1/2 and 0/1 per
// level, 1 of 2 levels won, and 1 of 3 runs won: the summary counts levels and runs separately.
TEST(AutoplayReport, TableAndJsonShowEachRunTheWinRateAndWhyALossHappened) {
    const std::vector<RunReport> runs = {Played(7, 1, true), Played(7, 2, false, "seen by a camera"),
                                         Played(8, 1, false, "beaten")};
    const std::string table = ReportTable(runs, 1.5);
    EXPECT_NE(table.find("lost: seen by a camera"), std::string::npos) << table;
    EXPECT_NE(table.find("42.5"), std::string::npos);
    EXPECT_NE(table.find("win rate per level: 7: 1/2, 8: 0/1"), std::string::npos) << table;
    EXPECT_NE(table.find("autoplay: 1 of 2 levels won (1 of 3 runs)"), std::string::npos) << table;

    const nlohmann::json json = ReportJson(runs);
    ASSERT_EQ(json["runs"].size(), 3u);
    EXPECT_EQ(json["runs"][1]["why"], "seen by a camera");
    EXPECT_TRUE(json["runs"][1]["time_to_win_s"].is_null());
    // Levels are grouped from the runs, with level 7 first: one win in two runs is 0.5, which a
    // double holds exactly, so plain equality works.
    EXPECT_EQ(json["levels"][0]["win_rate"], 0.5);
    EXPECT_EQ(json["levels_won"], 1);
    EXPECT_FALSE(json["every_level_won"].get<bool>());
}

// The reason a loss is reported with comes from what the screen showed at the loss. The police
// car sounds the siren too, so the siren alone is no camera's sighting: a level that ran out of
// time with the car's siren on was lost to the time.
TEST(AutoplayReport, ALossIsPutDownToWhatTheScreenShowed) {
    // The two camera flags are independent, and a loss is put down to a camera only when one and
    // the same camera has both. `calm` could lose the level but saw nothing; `alertedHarmless` saw
    // the player but can't lose the level.
    CameraView calm, alerted;
    calm.losesLevel = alerted.losesLevel = true;
    alerted.alerted = true;
    CameraView alertedHarmless = alerted;
    alertedHarmless.losesLevel = false;
    struct Case {
        const char* what;
        float health;
        const char* countdown;
        bool alarm;
        std::vector<CameraView> cameras;
        bool keypadFailed, lockOpen;
        const char* why;
    };
    // The first case also fixes the order of the reasons: with no health left the answer is
    // "beaten", even though an alerted camera and the siren would fit as well. The countdown is
    // text as on the screen, and "000" means the time is used up. The last two cases have time
    // left and no siren, so only their own flag can explain the loss.
    const std::vector<Case> cases = {
        {"no health left", 0.0f, "012", true, {alerted}, false, false, "beaten"},
        {"a camera that loses the level saw the player",
         0.4f,
         "061",
         true,
         {calm, alerted},
         false,
         false,
         "seen by a camera"},
        {"the car's siren on when time ran out", 0.4f, "000", true, {calm}, false, false, "time out"},
        {"the car's siren on, a harmless camera alerted",
         0.4f,
         "000",
         true,
         {alertedHarmless},
         false,
         false,
         "time out"},
        {"time ran out with no siren", 0.4f, "000", false, {calm}, false, false, "time out"},
        {"three wrong codes", 0.9f, "050", false, {}, true, false, "wrong codes"},
        {"a lock screen still open", 0.9f, "050", false, {}, false, true, "lock timed out"},
    };
    for (const Case& c : cases) {
        LevelView v;
        v.health = c.health;
        v.countdown = c.countdown;
        v.alarm = c.alarm;
        v.cameras = c.cameras;
        EXPECT_EQ(WhyLevelLost(v, true, c.keypadFailed, c.lockOpen), c.why) << c.what;
    }
}

// Draws a red block and a green line on a plain background, then reads back one pixel of each
// before anything is written to disk.
TEST(LevelMapPicture, APngHasItsSignatureSizeAndPixels) {
    Picture p(40, 20, {10, 20, 30});
    p.FillRect(0, 0, 9, 9, {255, 0, 0});
    p.Line(0, 19, 39, 19, {0, 255, 0});
    EXPECT_EQ(p.At(5, 5).r, 255);
    EXPECT_EQ(p.At(20, 19).g, 255);
    EXPECT_EQ(p.At(30, 5).b, 30);
    const std::string path = (std::filesystem::temp_directory_path() / "cellbreak_map_test.png").string();
    std::string error;
    ASSERT_TRUE(p.WritePng(path, error)) << error;
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
    // 40 by 20 pixels at 3 bytes each are 2400 bytes. A picture this plain would shrink far below
    // that if compressed, so the check holds only while the pixel data is stored at full size.
    ASSERT_GT(bytes.size(), 40 * 20 * 3u);
    EXPECT_EQ(std::vector<unsigned char>(bytes.begin(), bytes.begin() + 8),
              (std::vector<unsigned char>{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}));
    // IHDR: width and height, big-endian.
    EXPECT_EQ(bytes[19], 40);
    // The 8-byte signature, a 4-byte length and a 4-byte chunk type come first, so width fills
    // bytes 16 to 19 and height 20 to 23. Both values are below 256, so the last byte of each is
    // enough.
    EXPECT_EQ(bytes[23], 20);
    std::filesystem::remove(path);
    // A folder that does not exist must give false and an error naming the path, not an exception.
    EXPECT_FALSE(p.WritePng("/nonexistent-folder/x.png", error));
    EXPECT_NE(error.find("/nonexistent-folder/x.png"), std::string::npos);
}

// The first level of the real game, played by the bot through the axes and the on-screen
// buttons: it sneaks up crouched, takes the guard down from behind unseen, and the same seed
// plays the same run.
TEST(AutoplayRun, TheBotWinsLevelOneUnseenAndTheSameSeedPlaysTheSameRun) {
    std::vector<nlohmann::json> first, second;
    // Keeps only records whose kind starts with "bot". The callback runs during play, so the list
    // must outlive the call.
    const RunReport a = PlayOneRun(1, 4, 0, [&](const nlohmann::json& r) {
        if (r.value("kind", "").rfind("bot", 0) == 0) first.push_back(r);
    });
    // Stops here on a loss and prints the reason, since the figures below describe a won run.
    ASSERT_TRUE(a.outcome.won) << a.outcome.why;
    // The one guard taken down is counted both as a takedown and as a kill.
    EXPECT_EQ(a.outcome.takedowns, 1);
    EXPECT_EQ(a.outcome.kills, 1);
    EXPECT_EQ(a.outcome.timesSeen, 0);
    // Health is out of 100 here, while the LevelView cases above use fractions such as 0.4.
    EXPECT_FLOAT_EQ(a.outcome.healthLeft, 100);
    EXPECT_GT(a.outcome.timeToWin, 0);
    const RunReport b = PlayOneRun(1, 4, 0, [&](const nlohmann::json& r) {
        if (r.value("kind", "").rfind("bot", 0) == 0) second.push_back(r);
    });
    // Compared without tolerance on purpose: the second run gets the same arguments, so it must
    // match to the last bit. A dependence on real time or on unseeded chance in the game or the
    // bot would show up here or in the record lists.
    EXPECT_EQ(b.outcome.timeToWin, a.outcome.timeToWin);
    EXPECT_EQ(first, second);
}

}  // namespace
}  // namespace cellbreak::autoplay
