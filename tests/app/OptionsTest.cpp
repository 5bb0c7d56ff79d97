/*
 * Feeds argument lists to the command-line parser and checks either the options it fills in or the
 * error text it returns. The parser answers with a value holding both, so a test looks at `error`
 * before it relies on the options.
 */
#include "app/Options.h"

#include <gtest/gtest.h>

#include <vector>

namespace cellbreak {
namespace {

// The program name goes in first, as in a real argv, so each test lists only what a user would
// type after it.
ParsedOptions Parse(std::vector<const char*> args) {
    args.insert(args.begin(), "cellbreak");
    return ParseOptions(static_cast<int>(args.size()), args.data());
}

TEST(Options, NoArgumentsMeansTheDefaultRun) {
    const auto parsed = Parse({});
    EXPECT_TRUE(parsed.error.empty());
    EXPECT_FALSE(parsed.options.headless);
    EXPECT_FALSE(parsed.options.help);
    EXPECT_EQ(parsed.options.frames, -1);
    EXPECT_EQ(parsed.options.seed, 1u);
}

TEST(Options, HeadlessRunWithFramesAndSeedInEitherSpelling) {
    // The number is 2^64 - 1, the largest unsigned 64-bit value: reading the seed through a signed
    // or floating type would change or refuse it.
    for (const auto& args : std::vector<std::vector<const char*>>{
             {"--headless", "--frames", "120", "--seed", "18446744073709551615"},
             {"--seed=18446744073709551615", "--frames=120", "--headless"}}) {
        const auto parsed = Parse(args);
        ASSERT_TRUE(parsed.error.empty()) << parsed.error;
        EXPECT_TRUE(parsed.options.headless);
        EXPECT_EQ(parsed.options.frames, 120);
        EXPECT_EQ(parsed.options.seed, 18446744073709551615ull);
    }
}

TEST(Options, HelpIsRecognisedAndListsEveryOption) {
    EXPECT_TRUE(Parse({"--help"}).options.help);
    EXPECT_TRUE(Parse({"-h"}).options.help);
    for (const char* name : {"--help", "--headless", "--frames", "--seed"}) {
        EXPECT_NE(Usage().find(name), std::string::npos) << name;
    }
}

TEST(Options, BadCommandLinesAreErrorsNamingTheProblem) {
    struct Case {
        std::vector<const char*> args;
        const char* mentions;
    };
    // "12x" begins with a valid number, so the whole text has to be consumed. 99999999999999999999
    // is above 2^64 - 1 and must be refused, not clamped. The window options appear both before
    // and after --headless, so that check can't depend on the order of arguments.
    const std::vector<Case> cases{
        {{"--frames"}, "--frames"},
        {{"--frames", "ten"}, "--frames"},
        {{"--frames", "-5"}, "--frames"},
        {{"--frames", "12x"}, "--frames"},
        {{"--frames="}, "--frames"},
        {{"--seed", "-1"}, "--seed"},
        {{"--seed", "99999999999999999999"}, "--seed"},
        {{"--bogus"}, "--bogus"},
        {{"--headless=yes"}, "--headless"},
        // Window options have nothing to act on headless: refused, not ignored.
        {{"--headless", "--width", "800"}, "--width needs the window"},
        {{"--fullscreen", "--headless"}, "--fullscreen needs the window"},
        {{"--headless", "--input", "mobile"}, "--input needs the window"},
        {{"--headless", "--screenshot", "x.png"}, "--screenshot needs the window"},
        {{"scenario", "s.json", "--max-seconds", "0"}, "--max-seconds"},
        {{"scenario", "s.json", "--max-seconds", "inf"}, "--max-seconds"},
    };
    for (const auto& c : cases) {
        const auto parsed = Parse(c.args);
        EXPECT_NE(parsed.error.find(c.mentions), std::string::npos)
            << "args starting " << c.args[0] << " gave error '" << parsed.error << "'";
    }
}

}  // namespace
}  // namespace cellbreak
