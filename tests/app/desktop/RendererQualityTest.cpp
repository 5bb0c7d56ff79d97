/*
 * Feeds a table of renderer names, as an OpenGL driver reports them, to QualityForRenderer and
 * checks the graphics level that comes back for each.
 */
#include "app/desktop/RendererQuality.h"

#include <gtest/gtest.h>

namespace cellbreak::desktop {
namespace {

TEST(RendererQuality, ASoftwareRasterizerPlaysWithoutTheShadowMapUnlessALevelWasChosen) {
    struct Case {
        const char* renderer;
        // In chosen, -1 stands for no choice, and the 3 in one row comes back unchanged. With -1,
        // softpipe drops from 5 to the software level, while a current 0 stays 0.
        int chosen, current, expected;
    } const cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", -1, 3, kSoftwareRasterizerQuality},
        {"softpipe", -1, 5, kSoftwareRasterizerQuality},
        {"Google SwiftShader", -1, 4, kSoftwareRasterizerQuality},
        {"Mesa X11 Software Rasterizer", -1, 3, kSoftwareRasterizerQuality},
        {"llvmpipe (LLVM 15.0.6, 256 bits)", 3, 3, 3},   // --quality 3 is kept
        {"llvmpipe (LLVM 15.0.6, 256 bits)", -1, 0, 0},  // a lower level is not raised
        {"AMD Radeon RX 7600 (radeonsi, navi33, LLVM 15.0.6)", -1, 3, 3},
        {"NVIDIA GeForce RTX 3060/PCIe/SSE2", -1, 3, 3},
        {"", -1, 3, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QualityForRenderer(c.renderer, c.chosen, c.current), c.expected)
            << c.renderer << ", chosen " << c.chosen << ", current " << c.current;
}

}  // namespace
}  // namespace cellbreak::desktop
