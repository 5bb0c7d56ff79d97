// The frame-parts summary: means over all counted frames and over the slowest 1 %.

#include "app/desktop/window/FrameParts.h"

#include <gtest/gtest.h>

namespace cellbreak::desktop {
namespace {

// Feeds made-up frame timings to FrameParts and looks for the resulting means in its text. The
// whole is the sum of the parts, here simulate plus finish, while the CPU time follows simulate
// alone, so a slow simulation raises both and a slow finish only the first.
FrameParts::Row Frame(double simulate, double finish, int saves = 0) {
    FrameParts::Row row;
    row.ms[FrameParts::Simulate] = simulate;
    row.ms[FrameParts::WorldFinish] = finish;
    row.saves = saves;
    row.fixedSteps = 1;
    row.cpuMs = simulate + 1;
    return row;
}

TEST(FrameParts, TheSlowestOnePercentShowsThePartThatGrewAndWhatRanThen) {
    FrameParts parts;
    // One percent of 200 rows is two, exactly the slow frames: the mean is (198 * 8 + 2 * 12) /
    // 200 = 8.04, the slowest mean 12.
    parts.Enable(200);
    for (int i = 0; i < 198; ++i) parts.Add(Frame(0.5, 7.5));
    // Two slow frames of 200: a save in the simulation.
    parts.Add(Frame(4.5, 7.5, 1));
    parts.Add(Frame(4.5, 7.5, 1));
    const std::string text = parts.Describe();
    EXPECT_NE(text.find("whole 8.04 (12.00)"), std::string::npos) << text;
    EXPECT_NE(text.find("simulate 0.54 (4.50)"), std::string::npos) << text;
    EXPECT_NE(text.find("3D finish 7.50 (7.50)"), std::string::npos) << text;
    EXPECT_NE(text.find("main thread CPU 1.54 (5.50)"), std::string::npos) << text;
    EXPECT_NE(text.find("saves 0.010 (1.00)"), std::string::npos) << text;
    EXPECT_NE(text.find("fixed steps 1.00 (1.00)"), std::string::npos) << text;
    EXPECT_EQ(text.find("swap"), std::string::npos) << "a part never lapped is listed: " << text;
}

TEST(FrameParts, RowsBeyondTheRoomMadeUpFrontAreDroppedAndNoRowsSayNothing) {
    FrameParts parts;
    EXPECT_EQ(parts.Describe(), "");
    parts.Enable(2);
    EXPECT_EQ(parts.Describe(), "");
    parts.Add(Frame(1, 1));
    parts.Add(Frame(1, 1));
    // If this row were kept, the mean would be 204 / 3 = 68 instead of 2.
    parts.Add(Frame(100, 100));
    const std::string text = parts.Describe();
    EXPECT_NE(text.find("whole 2.00 (2.00)"), std::string::npos) << text;
}

}  // namespace
}  // namespace cellbreak::desktop
