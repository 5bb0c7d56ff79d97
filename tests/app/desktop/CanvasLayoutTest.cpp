#include "app/desktop/CanvasLayout.h"

#include <gtest/gtest.h>

namespace cellbreak::desktop {
namespace {

TEST(CanvasLayout, ScalesTheReferenceSizeToFitAndCentres) {
    struct Case {
        const char* what;
        float winW, winH;
        float scale, left, top;
    } cases[] = {
        {"same shape, smaller", 1280, 720, 1280.0f / 1920, 0, 0},
        {"wider window: bands left and right", 1920, 720, 720.0f / 1080, (1920 - 1280) / 2.0f, 0},
        {"taller window: bands top and bottom", 1280, 1280, 1280.0f / 1920, 0, (1280 - 720) / 2.0f},
    };
    for (const Case& c : cases) {
        const CanvasLayout layout(1920, 1080, c.winW, c.winH);
        EXPECT_FLOAT_EQ(layout.Scale(), c.scale) << c.what;
        const PixelRect whole = layout.ToWindow({0, 0, 1920, 1080});
        EXPECT_NEAR(whole.x, c.left, 1e-3) << c.what;
        EXPECT_NEAR(whole.y, c.top, 1e-3) << c.what;
        EXPECT_NEAR(whole.w, 1920 * c.scale, 1e-3) << c.what;
    }
}

TEST(CanvasLayout, CanvasUpIsWindowDownAndPointsRoundTrip) {
    const CanvasLayout layout(1920, 1080, 1280, 720);
    // A 100 x 100 box at the canvas's lower-left corner sits at the window's bottom.
    const PixelRect box = layout.ToWindow({0, 0, 100, 100});
    EXPECT_NEAR(box.y + box.h, 720, 1e-3);
    const engine::Vec2 p = layout.ToCanvas(640, 180);
    EXPECT_NEAR(p.x, 960, 1e-3);
    EXPECT_NEAR(p.y, 810, 1e-3);  // a quarter down the window is three quarters up the canvas
    EXPECT_TRUE(layout.OnCanvas(640, 180));
    const CanvasLayout wide(1920, 1080, 1920, 720);
    EXPECT_FALSE(wide.OnCanvas(10, 360));  // in the left band
}

}  // namespace
}  // namespace cellbreak::desktop
