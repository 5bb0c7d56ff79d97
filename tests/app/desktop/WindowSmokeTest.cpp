// Opens the real window once, under a virtual X server, and checks that a picture comes out.
// Skipped where the build has no window or the machine has no xvfb-run.

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

namespace {

[[maybe_unused]] bool Have(const char* program) {
    const std::string probe = std::string("command -v ") + program + " >/dev/null 2>&1";
    return std::system(probe.c_str()) == 0;
}

TEST(WindowSmoke, TheShowcaseSceneIsPicturedUnderXvfb) {
#if !defined(CELLBREAK_EXE) || !defined(CELLBREAK_EXE_HAS_WINDOW)
    GTEST_SKIP() << "this build has no desktop window";
#else
    if (!Have("xvfb-run") || !Have("Xvfb")) GTEST_SKIP() << "xvfb-run is not installed";
    struct Case {
        const char* what;
        const char* environment;
    };
    // GL through GLX, SDL's default on X11, and through EGL when the player asks SDL for it.
    const Case cases[] = {{"as it starts", ""}, {"through EGL", "SDL_VIDEO_X11_FORCE_EGL=1 "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto png = std::filesystem::temp_directory_path() /
                         ("cellbreak_smoke_" + std::to_string(::getpid()) + ".png");
        // -noreset: an X server that resets when the game leaves signals xvfb-run, which can then
        // fail its own clean-up and exit 5.
        // Mesa's software renderer keeps allocations the leak checker would report at exit.
        const std::string command =
            std::string(c.environment) +
            "ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 640x360x24 -noreset' '" + CELLBREAK_EXE +
            "' --scene DesktopShowcase --width 640 --height 360 --frames 5" + " --screenshot '" +
            png.string() + "' >/dev/null 2>&1";
        const int status = std::system(command.c_str());
        // Once the first picture came out, the display works: a later missing one is a failure.
        if (&c == &cases[0] && status != 0 && !std::filesystem::exists(png))
            GTEST_SKIP() << "no virtual display could be started (status " << status << ")";
        ASSERT_EQ(status, 0);
        std::ifstream in(png, std::ios::binary);
        char header[24] = {};
        in.read(header, sizeof header);
        EXPECT_EQ(std::string(header + 1, 3), "PNG");
        // Width and height, big-endian, in the header chunk.
        auto word = [&](int at) {
            return (static_cast<unsigned char>(header[at]) << 24) |
                   (static_cast<unsigned char>(header[at + 1]) << 16) |
                   (static_cast<unsigned char>(header[at + 2]) << 8) |
                   static_cast<unsigned char>(header[at + 3]);
        };
        EXPECT_EQ(word(16), 640);
        EXPECT_EQ(word(20), 360);
        std::filesystem::remove(png);
    }
#endif
}

// Level 1 in play for a second and a half, its guards walking: the level's solids go into the
// shadow map once, and the figures' shadows are drawn over a copy of it frame by frame; without
// shadows the map is never drawn.
TEST(WindowSmoke, TheLevelsShadowMapIsDrawnOnceWhileTheFiguresMove) {
#if !defined(CELLBREAK_EXE) || !defined(CELLBREAK_EXE_HAS_WINDOW)
    GTEST_SKIP() << "this build has no desktop window";
#else
    if (!Have("xvfb-run") || !Have("Xvfb")) GTEST_SKIP() << "xvfb-run is not installed";
    const auto data =
        std::filesystem::temp_directory_path() / ("cellbreak_shadows_" + std::to_string(::getpid()));
    // Without --quality the virtual display's software rasterizer plays at a level without it.
    for (const auto& [quality, expected] : {std::pair{3, "drawn 1 times; graphics quality 3"},
                                            std::pair{0, "drawn 0 times; graphics quality 0"},
                                            std::pair{-1, "drawn 0 times; graphics quality 1"}}) {
        const auto out = data.string() + ".txt";
        const std::string command =
            std::string("XDG_DATA_HOME='") + data.string() +
            "' ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 320x180x24 -noreset' '" + CELLBREAK_EXE +
            "' --level 1 --width 320 --height 180" +
            (quality >= 0 ? " --quality " + std::to_string(quality) : std::string()) +
            " --press Canvas/ObjectiveDialog/OKButton@30 --frames 90 >'" + out + "' 2>&1";
        const int status = std::system(command.c_str());
        std::ifstream in(out);
        const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::filesystem::remove(out);
        if (status != 0 && log.find("frames at") == std::string::npos)
            GTEST_SKIP() << "no virtual display could be started (status " << status << ")";
        EXPECT_NE(log.find(std::string("the level's shadow map ") + expected), std::string::npos)
            << "quality " << quality << ":\n"
            << log;
    }
    std::filesystem::remove_all(data);
#endif
}

}  // namespace
