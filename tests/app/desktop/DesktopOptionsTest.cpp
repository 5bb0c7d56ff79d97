/*
 * Hands command lines to ParseOptions and checks the values and the error text that come back.
 * Paths and addresses are compared as text only. A good command line leaves the error empty, while
 * a bad one must name the option at fault, so the tests search the error for that name. Numbers
 * that were not given keep -1 where the tests ask, as for frames and quality.
 */
#include "app/Options.h"

#include <gtest/gtest.h>

#include <vector>

namespace cellbreak {
namespace {

// Takes the list by value because it puts a program name in front, as main receives it. The
// arguments under test therefore start at index 1.
ParsedOptions Parse(std::vector<const char*> args) {
    args.insert(args.begin(), "cellbreak");
    return ParseOptions(static_cast<int>(args.size()), args.data());
}

TEST(DesktopOptions, WindowInputLevelAndFilesAreRead) {
    // Mixes the two ways of giving a value, "--width 1600" and "--height=900", since both must be
    // read alike.
    const ParsedOptions p =
        Parse({"--width", "1600", "--height=900", "--fullscreen", "--input", "mobile", "--level", "15",
               "--networks", "n.json", "--remote-config", "https://example.com/rc", "--probe-url",
               "https://example.com/", "--scene", "MainMenu"});
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(p.options.width, 1600);
    EXPECT_EQ(p.options.height, 900);
    EXPECT_TRUE(p.options.fullscreen);
    EXPECT_EQ(p.options.input, "mobile");
    // 15 is the highest level accepted; 0 and 16 are refused in the last test.
    EXPECT_EQ(p.options.level, 15);
    EXPECT_EQ(p.options.networksPath, "n.json");
    EXPECT_EQ(p.options.remoteConfig, "https://example.com/rc");
    EXPECT_EQ(p.options.probeUrl, "https://example.com/");
    EXPECT_EQ(p.options.scene, "MainMenu");
}

TEST(DesktopOptions, PressesNameAPathAndAFrame) {
    const ParsedOptions p = Parse({"--press", "MainMenu/MainPanel/PlayButton@300", "--press=Canvas/A@B@7"});
    ASSERT_EQ(p.error, "");
    ASSERT_EQ(p.options.presses.size(), 2u);
    EXPECT_EQ(p.options.presses[0].path, "MainMenu/MainPanel/PlayButton");
    EXPECT_EQ(p.options.presses[0].frame, 300);
    EXPECT_EQ(p.options.presses[1].path, "Canvas/A@B");  // the last @ separates the frame
    // In turn: no separator, no frame, no path, a negative frame and a frame that is not a number.
    for (const char* bad : {"Play", "Play@", "@12", "Play@-1", "Play@x"})
        EXPECT_NE(Parse({"--press", bad}).error.find("--press"), std::string::npos) << bad;
}

TEST(DesktopOptions, CallsHoldsAndTheQualityLevelAreReadForScriptedPictures) {
    // A call is a name, optional arguments after a space, and a frame after the @. The arguments
    // stay unparsed text and may hold spaces themselves, as "Guard 2" does.
    const ParsedOptions p = Parse({"--call", "Enemy.alert [\"Guard 2\"]@180", "--call=Gamemanager.OnPause@5",
                                   "--hold", "W@40-60", "--hold=Left Shift@1-1", "--quality", "0"});
    ASSERT_EQ(p.error, "");
    ASSERT_EQ(p.options.calls.size(), 2u);
    EXPECT_EQ(p.options.calls[0].name, "Enemy.alert");
    EXPECT_EQ(p.options.calls[0].args, "[\"Guard 2\"]");
    EXPECT_EQ(p.options.calls[0].frame, 180);
    EXPECT_EQ(p.options.calls[1].name, "Gamemanager.OnPause");
    EXPECT_EQ(p.options.calls[1].args, "");
    ASSERT_EQ(p.options.holds.size(), 2u);
    EXPECT_EQ(p.options.holds[0].key, "W");
    // A hold gives its first and last frame. Both may be the same, as in 1-1, but 9-3 runs
    // backwards and is refused below.
    EXPECT_EQ(p.options.holds[0].from, 40);
    EXPECT_EQ(p.options.holds[0].to, 60);
    EXPECT_EQ(p.options.holds[1].key, "Left Shift");
    EXPECT_EQ(p.options.quality, 0);
    EXPECT_EQ(Parse({}).options.quality, -1) << "the device's level unless asked";
    // Each row starts with the option's name, so bad[0] is also the text the error must contain.
    // Quality -1 is refused when typed, although it is the value that stands for "not asked".
    for (const std::vector<const char*>& bad : {std::vector<const char*>{"--call", "Enemy.alert"},
                                                {"--call", "@4"},
                                                {"--hold", "W@5"},
                                                {"--hold", "W@9-3"},
                                                {"--hold", "@1-2"},
                                                {"--quality", "6"},
                                                {"--quality", "-1"}})
        EXPECT_NE(Parse(bad).error.find(bad[0]), std::string::npos) << bad[0] << " " << bad[1];
}

TEST(DesktopOptions, FramePartsAreAskedForWithTheWindowOnly) {
    EXPECT_TRUE(Parse({"--frames", "600", "--frame-parts"}).options.frameParts);
    EXPECT_FALSE(Parse({"--frames", "600"}).options.frameParts);
    // Headless runs refuse the option, and as a plain flag it takes no value either.
    EXPECT_NE(Parse({"--headless", "--frame-parts"}).error.find("--frame-parts"), std::string::npos);
    EXPECT_NE(Parse({"--frame-parts=1"}).error, "");
}

TEST(DesktopOptions, AScreenshotWithoutFramesWaitsASecondOfFrames) {
    // The 60 frames only fill in for a missing --frames; a given count wins, and without a
    // screenshot the value stays -1.
    EXPECT_EQ(Parse({"--screenshot", "a.png"}).options.frames, 60);
    EXPECT_EQ(Parse({"--screenshot", "a.png", "--frames", "5"}).options.frames, 5);
    EXPECT_EQ(Parse({}).options.frames, -1);
}

TEST(DesktopOptions, BadValuesAreRejectedNamingTheOption) {
    // The rows cover a number out of range, text for a number, an unknown word, a missing value,
    // an empty value, and a value given to a flag.
    const struct {
        std::vector<const char*> args;
        const char* option;
    } cases[] = {
        {{"--width", "10"}, "--width"},    {{"--height", "tall"}, "--height"},
        {{"--input", "touch"}, "--input"}, {{"--level", "0"}, "--level"},
        {{"--level", "16"}, "--level"},    {{"--screenshot"}, "--screenshot"},
        {{"--networks="}, "--networks"},   {{"--fullscreen=yes"}, "--fullscreen"},
    };
    for (const auto& c : cases) {
        const ParsedOptions p = Parse(c.args);
        EXPECT_NE(p.error.find(c.option), std::string::npos) << c.option << ": " << p.error;
    }
}

}  // namespace
}  // namespace cellbreak
