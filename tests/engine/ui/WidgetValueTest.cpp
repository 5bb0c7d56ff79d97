// Values UI widgets keep in range: slider value within its bounds, fill amounts within 0-1.

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UISprite.h"
#include "tests/engine/ui/UiTestFixture.h"

#include <cmath>
#include <limits>
#include <vector>

using namespace engine;

TEST_F(UiFixture, SliderClampsToItsRangeAndNotifiesOnlyOnChange) {
    auto& slider = Make<Slider>("Needle");
    std::vector<float> seen;
    slider.onValueChanged.AddListener([&](float v) { seen.push_back(v); });
    slider.SetMinValue(1);  // value 0 is pulled up to the new minimum
    slider.SetMaxValue(9);
    EXPECT_FLOAT_EQ(slider.Value(), 1);

    struct Case {
        float in, out;
    };
    for (const Case c : {Case{5, 5}, Case{12, 9}, Case{-3, 1}, Case{8.7f, 8.7f}}) {
        slider.SetValue(c.in);
        EXPECT_FLOAT_EQ(slider.Value(), c.out) << c.in;
    }
    slider.SetValue(8.7f);  // unchanged: no notification
    slider.SetValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(slider.Value(), 1);
    EXPECT_EQ(seen, (std::vector<float>{1, 5, 9, 1, 8.7f, 1}));

    slider.SetMaxValue(4);  // shrinking the range moves the value inside it
    slider.SetValue(6);
    EXPECT_FLOAT_EQ(slider.Value(), 4);
    EXPECT_FLOAT_EQ(slider.NormalizedValue(), 1);

    slider.wholeNumbers = true;
    slider.SetValue(2.4f);
    EXPECT_FLOAT_EQ(slider.Value(), 2);

    slider.SetValueWithoutNotify(3);
    EXPECT_FLOAT_EQ(slider.Value(), 3);
    EXPECT_FLOAT_EQ(seen.back(), 2);
}

TEST_F(UiFixture, FillAmountStaysBetweenZeroAndOne) {
    auto& image = Make<Image>("Bar");
    auto& sprite = Make<UISprite>("Meter");
    EXPECT_FLOAT_EQ(image.FillAmount(), 1);
    struct Case {
        float in, out;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const Case c : {Case{0.4f, 0.4f}, Case{-0.5f, 0}, Case{1.7f, 1}, Case{nan, 0}, Case{0, 0}}) {
        image.SetFillAmount(c.in);
        sprite.SetFillAmount(c.in);
        EXPECT_FLOAT_EQ(image.FillAmount(), c.out) << c.in;
        EXPECT_FLOAT_EQ(sprite.FillAmount(), c.out) << c.in;
    }
}

TEST_F(UiFixture, RectanglesNestInsideTheirParentsOnTheCanvas) {
    auto& canvas = Make<Canvas>("HUD");
    auto& panel = Make<RectTransform>("Panel", &canvas.GetGameObject());
    // Stretched over the right half of the canvas.
    panel.anchorMin = {0.5f, 0};
    panel.anchorMax = {1, 1};
    panel.sizeDelta = {0, 0};
    auto& group = world.CreateGameObject("Group", &panel.GetGameObject());  // no rectangle of its own
    auto& button = Make<RectTransform>("Button", &group);
    // 100 x 50, its lower-left corner pinned 10 units in from the panel's lower-left corner.
    button.anchorMin = button.anchorMax = {0, 0};
    button.pivot = {0, 0};
    button.anchoredPosition = {10, 10};
    button.sizeDelta = {100, 50};

    const Vec2 screen{1920, 1080};
    EXPECT_EQ(panel.CanvasRect(screen), Vec4(960, 0, 960, 1080));
    EXPECT_EQ(button.CanvasRect(screen), Vec4(970, 10, 100, 50));
    EXPECT_TRUE(button.Contains({1000, 30}, screen));
    EXPECT_FALSE(button.Contains({960, 30}, screen));
}
