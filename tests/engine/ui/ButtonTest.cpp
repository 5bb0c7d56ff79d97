// Buttons press only when they can: active object, enabled component, interactable; and the
// scenario runner presses them by object path with a reason when it cannot.

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/Ui.h"
#include "tests/engine/ui/UiTestFixture.h"

using namespace engine;

namespace {

// Presses controls in three ways and checks that each respects the control's state: Click on the
// component, Ui::ClickButton by object path, and Ui::ClickAt by canvas point. Click and ClickAt
// answer a bool, while ClickButton answers an empty string for a press and a reason for a refusal.
// Rows of ClickCase feed one parameterised test that covers the conditions for pressing; the
// remaining tests cover refusal messages, listener changes during a press, tints and overlapping
// controls. Listeners mostly count into local variables, which shows whether a press really ran
// them.
struct ClickCase {
    const char* name;
    bool objectActive;
    bool parentActive;
    bool componentEnabled;
    bool interactable;
    bool expectClick;
};

// UiFixture supplies the engine, the world and Make; the parameter interface adds GetParam, which
// TEST_P needs.
class ButtonClick : public UiFixture, public ::testing::WithParamInterface<ClickCase> {};

}  // namespace

TEST_P(ButtonClick, RunsListenersOnlyWhenPressable) {
    const ClickCase& c = GetParam();
    auto& parent = world.CreateGameObject("Canvas");
    auto& button = Make<Button>("Play", &parent);
    auto& uiButton = Make<UIButton>("Crouch", &parent);
    int clicks = 0, uiClicks = 0;
    button.onClick.AddListener([&] { ++clicks; });
    uiButton.onClick.AddListener([&] { ++uiClicks; });
    button.interactable = c.interactable;
    // On a UIButton, isEnabled takes the place of interactable. It is separate from SetEnabled,
    // which switches the component itself, and the table varies the two independently.
    uiButton.isEnabled = c.interactable;
    button.SetEnabled(c.componentEnabled);
    uiButton.SetEnabled(c.componentEnabled);
    button.GetGameObject().SetActive(c.objectActive);
    uiButton.GetGameObject().SetActive(c.objectActive);
    parent.SetActive(c.parentActive);
    engine.Tick();

    EXPECT_EQ(button.Click(), c.expectClick);
    EXPECT_EQ(uiButton.Click(), c.expectClick);
    EXPECT_EQ(clicks, c.expectClick ? 1 : 0);
    EXPECT_EQ(uiClicks, c.expectClick ? 1 : 0);
    // This is a second real press, not a query, which is why the count below goes from 1 to 2. In
    // the refused cases the answer is a non-empty reason and the count stays 0.
    EXPECT_EQ(Ui::ClickButton(world, "Canvas/Play").empty(), c.expectClick);
    EXPECT_EQ(clicks, c.expectClick ? 2 : 0);
}

// Each refused row switches off exactly one of the four conditions, so a failing case points at
// the condition that was ignored. The names become part of the test names, so they must be unique
// and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(States, ButtonClick,
                         ::testing::Values(ClickCase{"pressable", true, true, true, true, true},
                                           ClickCase{"not_interactable", true, true, true, false, false},
                                           ClickCase{"component_disabled", true, true, false, true, false},
                                           ClickCase{"object_inactive", false, true, true, true, false},
                                           ClickCase{"parent_inactive", true, false, true, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiFixture, ClickByPathNamesWhatIsMissing) {
    auto& canvas = world.CreateGameObject("MainMenu");
    Make<Button>("FreeCoinsButton", &canvas).interactable = false;
    world.CreateGameObject("Label", &canvas);
    auto& toggle = Make<Toggle>("Sound", &canvas);
    engine.Tick();

    const std::string missing = Ui::ClickButton(world, "MainMenu/NoSuchButton");
    EXPECT_NE(missing.find("MainMenu/NoSuchButton"), std::string::npos) << missing;
    const std::string locked = Ui::ClickButton(world, "MainMenu/FreeCoinsButton");
    EXPECT_NE(locked.find("not interactable"), std::string::npos) << locked;
    // The object exists but has no control on it, which gets a different reason from a path that
    // leads nowhere.
    const std::string plain = Ui::ClickButton(world, "MainMenu/Label");
    EXPECT_NE(plain.find("no button"), std::string::npos) << plain;

    bool last = false;
    toggle.onValueChanged.AddListener([&](bool on) { last = on; });
    // The same call presses a toggle too: it turns on, and its listener receives the new value.
    EXPECT_EQ(Ui::ClickButton(world, "MainMenu/Sound"), "");
    EXPECT_TRUE(toggle.IsOn());
    EXPECT_TRUE(last);
}

TEST_F(UiFixture, ListenerThatClearsListenersDuringClickIsSafe) {
    auto& button = Make<Button>("Level");
    int later = 0;
    // Empties the list while the list is being run. The second listener, though registered before
    // the press, must then not run, and Click still answers true because the button accepted the
    // press.
    button.onClick.AddListener([&] { button.onClick.RemoveAllListeners(); });
    button.onClick.AddListener([&] { ++later; });
    EXPECT_TRUE(button.Click());
    EXPECT_EQ(later, 0);
    EXPECT_FALSE(button.onClick.HasListeners());
}

TEST_F(UiFixture, ButtonTintFollowsState) {
    auto& button = Make<Button>("B");
    // With a multiplier of 1 the tint can be compared with the plain state colours.
    button.colors.colorMultiplier = 1;
    EXPECT_EQ(button.CurrentTint(), button.colors.normalColor);
    // Earlier flags are left set as the next one is added, so the checks also fix the precedence:
    // disabled beats pressed, pressed beats hovered, and hovered beats normal.
    button.hovered = true;
    EXPECT_EQ(button.CurrentTint(), button.colors.highlightedColor);
    button.pressed = true;
    EXPECT_EQ(button.CurrentTint(), button.colors.pressedColor);
    button.interactable = false;
    EXPECT_EQ(button.CurrentTint(), button.colors.disabledColor);

    auto& crouch = Make<UIButton>("Crouch");
    crouch.defaultColor = Color{1, 0, 0, 1};
    EXPECT_EQ(crouch.CurrentColor(), (Color{1, 0, 0, 1}));
    crouch.isEnabled = false;
    EXPECT_EQ(crouch.CurrentColor(), crouch.disabledColor);
}

TEST_F(UiFixture, PressAtAPointReachesTheTopMostControlUnderIt) {
    auto& canvas = Make<Canvas>("Menu");
    // An 800 x 600 canvas has its centre at (400, 300), so the button spans x 300 to 500 and y 250
    // to 350.
    canvas.referenceWidth = 800;
    canvas.referenceHeight = 600;
    GameObject& root = canvas.GetGameObject();
    // A 200 x 100 button centred on the canvas, with a label inside it that passes presses up.
    auto& play = Make<Button>("Play", &root);
    auto& playRect = play.GetGameObject().AddComponent<RectTransform>();
    playRect.sizeDelta = {200, 100};
    // The label covers the whole button, so a press on the button lands on the label first and has
    // to be passed up to the parent.
    auto& label = Make<Text>("Label", &play.GetGameObject());
    label.GetGameObject().AddComponent<RectTransform>().sizeDelta = {200, 100};
    // A dialog drawn over the right half of the button blocks it there.
    auto& dialog = Make<Image>("Dialog", &root);
    auto& dialogRect = dialog.GetGameObject().AddComponent<RectTransform>();
    // Moves the centre to x 500, so the dialog spans x 450 to 550. A press at x 460 is over both
    // dialog and button, while x 340 is over the button alone.
    dialogRect.anchoredPosition = {100, 0};
    dialogRect.sizeDelta = {100, 100};
    int clicks = 0;
    play.onClick.AddListener([&] { ++clicks; });

    // ButtonAt only looks up the control; ClickAt also presses it, so the count is 1 after both
    // calls.
    EXPECT_EQ(Ui::ButtonAt(canvas, {340, 300}), &play.GetGameObject());  // on the label
    EXPECT_TRUE(Ui::ClickAt(canvas, {340, 300}));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(Ui::ButtonAt(canvas, {460, 300}), nullptr);  // under the dialog
    EXPECT_EQ(Ui::ButtonAt(canvas, {100, 100}), nullptr);  // empty canvas
    // An image that is no raycast target lets the press through, so the point that gave null above
    // now finds the button.
    dialog.raycastTarget = false;
    EXPECT_EQ(Ui::ButtonAt(canvas, {460, 300}), &play.GetGameObject());
    // The button is still under the point, but it refuses the press and the count does not move.
    play.interactable = false;
    EXPECT_FALSE(Ui::ClickAt(canvas, {340, 300}));
    EXPECT_EQ(clicks, 1);
}
