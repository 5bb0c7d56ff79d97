/*
 * Builds small UI trees in a real engine world and checks the flat, back-to-front list of items
 * that UiScene makes of them. The fixture's helpers create canvases, rectangles and buttons;
 * Collect then turns their canvas units into window pixels and drops what need not be painted.
 * Pointer tests go on to hit-test the collected scene, so they collect again after adding a
 * canvas. ClickControlNamed, DescribeUi and the free SetPointerState take the world itself, with
 * no UiScene passed to them.
 */
#include "app/desktop/UiScene.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UISprite.h"

#include <gtest/gtest.h>

#include <cmath>

namespace cellbreak::desktop {
namespace {

// A 1920 x 1080 canvas drawn in a 1280 x 720 window: two thirds of a pixel per unit.
class UiSceneTest : public ::testing::Test {
protected:
    // Makes a canvas at the root of the world. A higher sortingOrder is drawn later, so it lies on
    // top and gets the pointer first.
    engine::GameObject& Canvas(const char* name, int sortingOrder = 0) {
        auto& g = world.CreateGameObject(name);
        g.AddComponent<engine::Canvas>().sortingOrder = sortingOrder;
        g.AddComponent<engine::RectTransform>();
        return g;
    }
    // Both anchors sit on one point of the parent, so size is the rectangle's own size, not an
    // addition to a stretched one, and pos is measured from that point with y upward. Anchor {0,
    // 0}, pos {150, 75} and size {300, 150} cover 0..300 by 0..150, as the pivot is in the middle.
    engine::GameObject& Rect(const char* name, engine::GameObject& parent, engine::Vec2 anchor,
                             engine::Vec2 pos, engine::Vec2 size) {
        auto& g = world.CreateGameObject(name, &parent);
        auto& r = g.AddComponent<engine::RectTransform>();
        r.anchorMin = r.anchorMax = anchor;
        r.anchoredPosition = pos;
        r.sizeDelta = size;
        return g;
    }
    // The listener keeps the clicks pointer, so the counter must outlive any click on the button.
    // The image set as targetGraphic gives the button a box to draw and to tint. It is placed from
    // the parent's bottom-left corner.
    engine::Button& ButtonAt(const char* name, engine::GameObject& parent, engine::Vec2 pos, int* clicks) {
        auto& g = Rect(name, parent, {0, 0}, pos, {300, 150});
        auto& image = g.AddComponent<engine::Image>();
        auto& b = g.AddComponent<engine::Button>();
        b.targetGraphic = &image;
        b.onClick.AddListener([clicks] { ++*clicks; });
        return b;
    }
    void Collect() { scene.Collect(world, 1280, 720); }

    engine::Engine engine;
    // Bound from engine when the fixture is constructed, so engine has to be declared before it.
    engine::World& world = *engine.Ctx().world;
    UiScene scene;
};

TEST_F(UiSceneTest, ItemsLandWhereTheirAnchorsPutThemInWindowPixels) {
    auto& hud = Canvas("HUD");
    // The centre lies 300 left of the corner and 150 below it, half the panel's size, so the panel
    // touches both window edges.
    auto& panel = Rect("Panel", hud, {1, 1}, {-300, -150}, {600, 300});  // top-right corner
    panel.AddComponent<engine::Image>().color = {0, 0, 1, 1};
    auto& label = Rect("Label", panel, {0.5f, 0.5f}, {0, 0}, {400, 100}).AddComponent<engine::Text>();
    label.text = "02:45";
    label.fontSize = 60;
    Collect();
    ASSERT_EQ(scene.Items().size(), 2u);
    const UiItem& box = scene.Items()[0];
    // The left edge is at canvas x 1920 - 600 = 1320, which is 880 pixels. The top edge, canvas y
    // 1080, becomes window y 0 because window y runs downward.
    EXPECT_NEAR(box.rect.x, 1280 - 400, 1e-3);
    EXPECT_NEAR(box.rect.y, 0, 1e-3);
    EXPECT_NEAR(box.rect.w, 400, 1e-3);
    const UiItem& text = scene.Items()[1];
    EXPECT_EQ(text.kind, UiItem::Kind::Text);
    EXPECT_EQ(text.text, "02:45");
    // The font scales with the canvas: 60 * 2/3 = 40.
    EXPECT_NEAR(text.fontPixels, 40, 1e-3);
    EXPECT_NEAR(text.rect.x + text.rect.w / 2, 1280 - 200, 1e-3);  // centred in its panel
}

TEST_F(UiSceneTest, InactiveObjectsAndDisabledGraphicsAreNotDrawnAndLaterCanvasesAreOnTop) {
    // Made first but sorted higher, so drawing in order of creation would put it at the wrong end
    // of the list.
    auto& top = Canvas("Dialogs", 5);
    auto& bottom = Canvas("HUD", 0);
    Rect("Shown", bottom, {0.5f, 0.5f}, {0, 0}, {10, 10}).AddComponent<engine::Image>();
    auto& hidden = Rect("Hidden", bottom, {0.5f, 0.5f}, {0, 0}, {10, 10});
    hidden.AddComponent<engine::Image>();
    hidden.SetActive(false);
    Rect("Off", bottom, {0.5f, 0.5f}, {0, 0}, {10, 10}).AddComponent<engine::Image>().SetEnabled(false);
    Rect("Dialog", top, {0.5f, 0.5f}, {0, 0}, {10, 10}).AddComponent<engine::Image>().color = {1, 0, 0, 1};
    Collect();
    // Of four images, the one on an inactive object and the disabled one are left out.
    ASSERT_EQ(scene.Items().size(), 2u);
    EXPECT_EQ(scene.Items()[1].color.r, 1);  // the dialog canvas, sorted higher, comes last
    ASSERT_EQ(scene.Canvases().size(), 2u);
    EXPECT_EQ(&scene.Canvases()[1].canvas->GetGameObject(), &top);
}

TEST_F(UiSceneTest, FillsAndButtonTintsReachTheItems) {
    auto& hud = Canvas("HUD");
    auto& bar = Rect("Health", hud, {0, 0}, {200, 50}, {400, 40}).AddComponent<engine::Image>();
    bar.type = engine::Image::Type::Filled;
    bar.fillMethod = engine::Image::FillMethod::Horizontal;
    bar.SetFillAmount(0.25f);
    auto& meter = Rect("Noise", hud, {0, 0}, {200, 100}, {400, 40}).AddComponent<engine::UISprite>();
    meter.SetFillAmount(0.5f);
    int clicks = 0;
    auto& button = ButtonAt("Punch", hud, {1000, 500}, &clicks);
    button.interactable = false;
    auto& crouch = Rect("Crouch", hud, {0, 0}, {500, 500}, {100, 100});
    crouch.AddComponent<engine::UISprite>();
    crouch.AddComponent<engine::UIButton>().defaultColor = {0, 1, 0, 1};
    Collect();
    // Within one canvas the items follow the order of creation: bar, meter, button, crouch.
    ASSERT_EQ(scene.Items().size(), 4u);
    EXPECT_FLOAT_EQ(scene.Items()[0].fill, 0.25f);
    // The item holds the fill method as a number; the horizontal one arrives as 0.
    EXPECT_EQ(scene.Items()[0].fillMethod, 0);
    EXPECT_FLOAT_EQ(scene.Items()[1].fill, 0.5f);
    EXPECT_FLOAT_EQ(scene.Items()[2].color.a, button.colors.disabledColor.a);  // greyed out
    EXPECT_TRUE(scene.Items()[2].control);
    EXPECT_EQ(scene.Items()[3].color.r, 0);  // the crouch button's state colour
    EXPECT_EQ(scene.Items()[3].color.g, 1);
}

TEST_F(UiSceneTest, AControlWithoutAGraphicShowsAFrameUnlessItIsAScreenWideTapArea) {
    auto& hud = Canvas("HUD");
    // Neither object has a graphic, so an item can come only from the control. The second one
    // spans the whole 1920 x 1080 canvas and adds none; a frame there would run round the entire
    // window.
    Rect("Key", hud, {0.5f, 0.5f}, {0, 0}, {200, 100}).AddComponent<engine::UIButton>();
    Rect("TapArea", hud, {0.5f, 0.5f}, {0, 0}, {1920, 1080}).AddComponent<engine::UIButton>();
    Collect();
    ASSERT_EQ(scene.Items().size(), 1u);
    EXPECT_TRUE(scene.Items()[0].control);
    EXPECT_NEAR(scene.Items()[0].rect.w, 200 * 2.0f / 3, 1e-3);
}

TEST_F(UiSceneTest, APointerClickPressesTheButtonUnderItOnTheTopCanvas) {
    auto& hud = Canvas("HUD", 0);
    int hudClicks = 0, dialogClicks = 0;
    ButtonAt("Pause", hud, {150, 75}, &hudClicks);  // canvas (0..300, 0..150): window bottom left
    Collect();
    // The button covers window x 0..200 and y 620..720, so this point is inside it.
    EXPECT_TRUE(scene.ClickAt(50, 700));
    EXPECT_EQ(hudClicks, 1);
    EXPECT_FALSE(scene.ClickAt(640, 360));  // nothing there

    auto& dialogs = Canvas("Dialogs", 3);
    // Same place and size as Pause, so only the sorting order can decide which of the two gets the
    // click.
    ButtonAt("Ok", dialogs, {150, 75}, &dialogClicks);
    Collect();
    EXPECT_EQ(scene.ControlAt(50, 700)->Name(), "Ok");
    EXPECT_TRUE(scene.ClickAt(50, 700));
    EXPECT_EQ(dialogClicks, 1);
    // The click stops at the upper button and is not passed on to the one beneath.
    EXPECT_EQ(hudClicks, 1);
}

TEST_F(UiSceneTest, ActionKeysFindButtonsByNameIgnoringCaseAndOnlyWhenClickable) {
    auto& hud = Canvas("HUD");
    int clicks = 0;
    auto& punch = ButtonAt("PunchButton", hud, {0, 0}, &clicks);
    // The name is matched without regard to case, and the world is searched directly, so no
    // Collect comes first.
    EXPECT_TRUE(ClickControlNamed(world, {"punchbutton"}));
    EXPECT_EQ(clicks, 1);
    punch.interactable = false;
    EXPECT_FALSE(ClickControlNamed(world, {"PunchButton"}));
    // Made clickable again first, so that the next refusal can come only from the inactive object.
    punch.interactable = true;
    punch.GetGameObject().SetActive(false);
    EXPECT_FALSE(ClickControlNamed(world, {"PunchButton"}));
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiSceneTest, TheListAndThePointerFollowWhatIsMadeDestroyedAndMovedBetweenFrames) {
    // What the scene found in the world is found again when it changes: a text given to a
    // panel already drawn, a canvas made later, a panel moved under another canvas, a button
    // made after the pointer was first set, and a panel destroyed.
    auto& hud = Canvas("HUD");
    auto& panel = Rect("Panel", hud, {0.5f, 0.5f}, {0, 0}, {600, 300});
    panel.AddComponent<engine::Image>();
    int clicks = 0;
    auto& a = ButtonAt("A", hud, {0, 0}, &clicks);
    Collect();
    scene.SetPointerState(world, nullptr, false);
    ASSERT_EQ(scene.Items().size(), 2u);
    auto& text = panel.AddComponent<engine::Text>();
    text.text = "GO";
    Collect();
    ASSERT_EQ(scene.Items().size(), 3u);
    // An object's text follows its own image and comes before the next sibling: panel box, "GO",
    // then button A.
    EXPECT_EQ(scene.Items()[1].text, "GO");
    auto& dialogs = Canvas("Dialogs", 5);
    Collect();
    EXPECT_EQ(scene.Canvases().size(), 2u);
    panel.GetTransform().SetParent(&dialogs.GetTransform(), false);
    Collect();
    ASSERT_EQ(scene.Items().size(), 3u);
    // The order is now A, panel box, "GO", since the panel's canvas is sorted above the HUD.
    EXPECT_EQ(scene.Items()[2].text, "GO") << "the panel is drawn with the top canvas now";
    auto& b = ButtonAt("B", hud, {600, 0}, &clicks);
    // B was made after the last Collect, yet its flags must be set by this call.
    scene.SetPointerState(world, &b.GetGameObject(), true);
    EXPECT_TRUE(b.hovered && b.pressed);
    EXPECT_FALSE(a.hovered || a.pressed);
    world.Destroy(&panel);
    engine.RunFrames(1);
    Collect();
    // The panel took its box and text with it; the boxes of A and B remain.
    EXPECT_EQ(scene.Items().size(), 2u);
}

TEST_F(UiSceneTest, PointerStateHighlightsOnlyTheHoveredControl) {
    auto& hud = Canvas("HUD");
    int clicks = 0;
    auto& a = ButtonAt("A", hud, {0, 0}, &clicks);
    auto& b = ButtonAt("B", hud, {600, 0}, &clicks);
    SetPointerState(world, &a.GetGameObject(), true);
    EXPECT_TRUE(a.hovered && a.pressed);
    EXPECT_FALSE(b.hovered || b.pressed);
    // A null control clears the flags the former call set, so no button stays lit once the pointer
    // has left.
    SetPointerState(world, nullptr, false);
    EXPECT_FALSE(a.hovered || a.pressed);
}

}  // namespace
}  // namespace cellbreak::desktop

namespace cellbreak::desktop {
namespace {

TEST_F(UiSceneTest, TheTreeDescriptionNamesActiveObjectsWithTheirRectanglesAndTexts) {
    auto& hud = Canvas("HUD", 2);
    auto& panel = Rect("Panel", hud, {0, 0}, {50, 50}, {100, 100});
    panel.AddComponent<engine::Text>().text = "Hello";
    Rect("Hidden", hud, {0, 0}, {0, 0}, {1, 1}).SetActive(false);
    const std::string text = DescribeUi(world);
    EXPECT_NE(text.find("canvas (sorting order 2)"), std::string::npos);
    // The numbers are left, bottom, width and height in canvas units: a centre of 50 less half of
    // 100 gives 0.
    EXPECT_NE(text.find("Panel [0 0 100 x 100] text \"Hello\""), std::string::npos) << text;
    EXPECT_EQ(text.find("Hidden"), std::string::npos);
}

}  // namespace
}  // namespace cellbreak::desktop

namespace cellbreak::desktop {
namespace {

TEST_F(UiSceneTest, WhatAnOpaquePanelCoversIsLeftOutAndAFullWindowBackgroundIsTheClearColour) {
    auto& menu = Canvas("Menu", 0);
    auto& background = Rect("Background", menu, {0.5f, 0.5f}, {0, 0}, {1920, 1080});
    background.AddComponent<engine::Image>().color = {0.1f, 0.2f, 0.3f, 1};
    int clicks = 0;
    // Covers x 150..450 and y 225..375. The panel spans x 150..1150 and y 100..900, so the box is
    // wholly under it even though their left edges meet.
    ButtonAt("Play", menu, {300, 300}, &clicks);   // under the panel
    ButtonAt("Exit", menu, {1700, 100}, &clicks);  // beside it
    auto& popup = Canvas("Popup", 5);
    auto& panel = Rect("Panel", popup, {0, 0}, {650, 500}, {1000, 800});  // covers x 150..1150
    // An alpha of 0.98 still counts as opaque, as the last check shows.
    panel.AddComponent<engine::Image>().color = {0.2f, 0.2f, 0.25f, 0.98f};
    Collect();
    // The background is no item of its own: it is reported through CoversWindow and CoverColor.
    EXPECT_TRUE(scene.CoversWindow());
    EXPECT_FLOAT_EQ(scene.CoverColor().b, 0.3f);
    // Left: Exit's box, then the panel; Play's box is hidden.
    ASSERT_EQ(scene.Items().size(), 2u);
    EXPECT_TRUE(scene.Items()[0].control);
    // Exit starts at canvas x 1700 - 150 = 1550, about 1033 pixels.
    EXPECT_GT(scene.Items()[0].rect.x, 1000);
    EXPECT_TRUE(IsOpaqueBox(scene.Items()[1]));
}

TEST_F(UiSceneTest, AShadeOverTheWholeWindowIsFoldedIntoTheColoursBeneathIt) {
    auto& menu = Canvas("Menu", 0);
    Rect("Background", menu, {0.5f, 0.5f}, {0, 0}, {1920, 1080}).AddComponent<engine::Image>().color = {1, 1,
                                                                                                        1, 1};
    auto& label = Rect("Title", menu, {0.5f, 0.5f}, {0, 300}, {600, 100}).AddComponent<engine::Text>();
    label.text = "CELLBREAK";
    label.color = {1, 0, 0, 1};
    auto& popup = Canvas("Popup", 5);
    Rect("Shade", popup, {0.5f, 0.5f}, {0, 0}, {1920, 1080}).AddComponent<engine::Image>().color = {0, 0, 0,
                                                                                                    0.75f};
    auto& over = Rect("Message", popup, {0.5f, 0.5f}, {0, 0}, {600, 100}).AddComponent<engine::Text>();
    over.text = "DAILY REWARDS";
    over.color = {1, 1, 1, 1};
    Collect();
    ASSERT_TRUE(scene.CoversWindow());
    EXPECT_NEAR(scene.CoverColor().r, 0.25f, 1e-5f);  // white under a 75 % black shade
    ASSERT_EQ(scene.Items().size(), 2u) << "the shade itself is not painted";
    // The title's red is darkened like the background: 1 * (1 - 0.75) = 0.25.
    EXPECT_NEAR(scene.Items()[0].color.r, 0.25f, 1e-5f);
    EXPECT_EQ(scene.Items()[0].color.a, 1) << "the title keeps its own opacity";
    EXPECT_EQ(scene.Items()[1].color.r, 1) << "what lies above the shade is untouched";

    // Over the 3D view (no background box) nothing can be folded: the shade is painted.
    menu.GetTransform().Find("Background")->GetGameObject().SetActive(false);
    Collect();
    EXPECT_FALSE(scene.CoversWindow());
    // Title, shade and message: the shade is an item again.
    EXPECT_EQ(scene.Items().size(), 3u);
}

}  // namespace
}  // namespace cellbreak::desktop

namespace cellbreak::desktop {
namespace {

TEST_F(UiSceneTest, ATurnedObjectTurnsItsItemAndCarriesItsChildrenRoundItsPivot) {
    auto& hud = Canvas("HUD");
    auto& wheel = Rect("Wheel", hud, {0.5f, 0.5f}, {0, 0}, {600, 600});
    wheel.AddComponent<engine::Image>().color = {1, 0, 0, 1};
    // A label 200 units above the wheel's centre, and a mark on the label turned once more.
    auto& label = Rect("Label", wheel, {0.5f, 0.5f}, {0, 200}, {120, 60});
    label.AddComponent<engine::Text>().text = "50";
    auto& mark = Rect("Mark", label, {0.5f, 0.5f}, {0, 0}, {20, 20});
    mark.AddComponent<engine::Image>();
    mark.GetTransform().SetLocalEulerAngles({0, 0, 45});
    wheel.GetTransform().SetLocalEulerAngles({0, 0, 90});  // a quarter turn counter-clockwise
    Collect();
    ASSERT_EQ(scene.Items().size(), 3u);
    const UiItem& disc = scene.Items()[0];
    EXPECT_NEAR(disc.angle, engine::kPi / 2, 1e-5f);
    EXPECT_NEAR(disc.rect.x + disc.rect.w / 2, 640, 1e-3f) << "turned about its own centre";
    EXPECT_NEAR(disc.rect.y + disc.rect.h / 2, 360, 1e-3f);
    // The label went from above the centre to its left (200 units, 133 pixels), turned too.
    const UiItem& text = scene.Items()[1];
    EXPECT_NEAR(text.angle, engine::kPi / 2, 1e-5f);
    EXPECT_NEAR(text.rect.x + text.rect.w / 2, 640 - 200 * 2.0f / 3, 1e-3f);
    EXPECT_NEAR(text.rect.y + text.rect.h / 2, 360, 1e-3f);
    EXPECT_NEAR(text.rect.w, 80, 1e-3f) << "the rectangle keeps its own size; the turn is the angle";
    const UiItem& child = scene.Items()[2];
    // Turns add up down the tree: 90 + 45 = 135 degrees.
    EXPECT_NEAR(child.angle, engine::kPi * 0.75f, 1e-5f);
    EXPECT_NEAR(child.rect.x + child.rect.w / 2, text.rect.x + text.rect.w / 2, 1e-3f);
    // Its bounds are those of the turned rectangle.
    const PixelRect b = Bounds(text);
    // The label is 80 x 40 pixels unturned; a quarter turn swaps the two sides in its bounds.
    EXPECT_NEAR(b.w, 40, 1e-3f);
    EXPECT_NEAR(b.h, 80, 1e-3f);
    // The description gives the rectangle as it is before the turn, 960 - 300 = 660 and 540 - 300
    // = 240, with the angle after it.
    EXPECT_NE(DescribeUi(world).find("Wheel [660 240 600 x 600] turned 90"), std::string::npos)
        << DescribeUi(world);
}

TEST_F(UiSceneTest, ATurnedOpaqueBoxHidesNothingAndWhatATurnMovesOutOfAPanelShows) {
    auto& hud = Canvas("HUD");
    // A label inside a square's rectangle, at a corner the square turned 45 degrees leaves bare.
    auto& under = Rect("Under", hud, {0.5f, 0.5f}, {700, 400}, {40, 20}).AddComponent<engine::Text>();
    under.text = "seen";
    auto& turned = Rect("Turned", hud, {0.5f, 0.5f}, {300, 0}, {900, 900});
    turned.AddComponent<engine::Image>().color = {0, 0, 0, 1};
    turned.GetTransform().SetLocalEulerAngles({0, 0, 45});
    // An arm inside a panel's rectangle until its hub turns it half round, out past the top.
    auto& hub = Rect("Hub", hud, {0.5f, 0.5f}, {-400, 300}, {10, 10});
    // Unturned, the arm is 100 above the canvas centre, inside the panel's -400..400. The half
    // turn carries it from 200 below the hub to 200 above, at 500.
    Rect("Arm", hub, {0.5f, 0.5f}, {0, -200}, {100, 40}).AddComponent<engine::Image>().color = {1, 1, 0, 1};
    hub.GetTransform().SetLocalEulerAngles({0, 0, 180});
    auto& popup = Canvas("Popup", 5);
    Rect("Panel", popup, {0.5f, 0.5f}, {-400, 0}, {800, 800}).AddComponent<engine::Image>().color = {0, 0, 1,
                                                                                                     1};
    Collect();
    ASSERT_EQ(scene.Items().size(), 4u);
    EXPECT_EQ(scene.Items()[0].kind, UiItem::Kind::Text) << "a turned box hides only what it covers";
    const UiItem& arm = scene.Items()[2];
    EXPECT_EQ(arm.color.g, 1) << "the arm, turned out of the panel, is drawn";
    EXPECT_NEAR(arm.rect.y + arm.rect.h / 2, 360 - 500 * 2.0f / 3, 1e-3f);
    // A half turn may be given as plus or minus pi, so the sign is left out.
    EXPECT_NEAR(std::abs(arm.angle), engine::kPi, 1e-5f);

    // Back square, the panel hides the arm again.
    hub.GetTransform().SetLocalEulerAngles({0, 0, 0});
    Collect();
    // The label, the turned square and the panel are left.
    EXPECT_EQ(scene.Items().size(), 3u);
}

}  // namespace
}  // namespace cellbreak::desktop
