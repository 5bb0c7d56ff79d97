// The window refuses a start scene nobody registered instead of showing a black window.
// Skipped where the build has no window or the machine has no xvfb-run.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>

namespace {

TEST(StartScene, AnUnknownSceneIsAnErrorNotABlackWindow) {
#if !defined(CELLBREAK_EXE) || !defined(CELLBREAK_EXE_HAS_WINDOW)
    GTEST_SKIP() << "this build has no desktop window";
#else
    if (std::system("command -v xvfb-run >/dev/null 2>&1 && command -v Xvfb >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run is not installed";
    // -noreset: an X server that resets when the game leaves signals xvfb-run, which can then
    // fail its own clean-up and exit 5.
    const std::string run =
        std::string("ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 320x240x24 -noreset' '") +
        CELLBREAK_EXE + "' --width 320 --height 240 --frames 3 --scene ";
    const int known = std::system((run + "DesktopShowcase >/dev/null 2>&1").c_str());
    if (known != 0) GTEST_SKIP() << "no virtual display could be started (status " << known << ")";
    const int unknown = std::system((run + "NoSuchScene >/dev/null 2>&1").c_str());
    ASSERT_TRUE(WIFEXITED(unknown));
    EXPECT_EQ(WEXITSTATUS(unknown), 2);
#endif
}

}  // namespace
