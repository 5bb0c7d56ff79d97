// The dialogs of a decided level played for real: the win notification cannot be turned into a
// loss, and nothing of the level moves behind the win or lose dialog while its reward prompt
// counts down.

#include "tests/content/playtest/Playthrough.h"

#include "app/desktop/UiScene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/Ui.h"
#include "game/level/Gamemanager.h"
#include "game/player/InputHandler.h"
#include "game/player/StateManager.h"
#include "game/security/Enemy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace playtest {
namespace {

float Flat(const engine::Vec3& a, const engine::Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Level 1's only guard taken down from behind: the win notification comes up.
void WinLevelOne(Playthrough& play) {
    Enemy& guard = play.Guard("Guard 1");
    play.Click("Canvas/GameplayButtons/CrouchButton");
    const engine::Transform& g = guard.GetTransform();
    ASSERT_TRUE(play.WalkTo(g.Position() - g.Forward() * 0.9f, 0.3f, 20, [&] {
        return play.States()._canTakeDown;
    }) || play.States()._canTakeDown);
    ASSERT_TRUE(play.WaitUntil([&] { return play.Shown("Canvas/GameplayButtons/TakeDownButton"); }, 1.0));
    play.Click("Canvas/GameplayButtons/TakeDownButton");
    ASSERT_TRUE(guard._enemyDeath);
    ASSERT_TRUE(play.WaitUntil([&] { return play.Shown("Canvas/NotificationDialog"); }, 8.0));
}

TEST(Dialogs, TheWinNotificationCannotBeTurnedIntoALoss) {
    Playthrough play(0);
    WinLevelOne(play);
    if (HasFatalFailure()) return;
    play.Manager()._timer = 2.5f;  // set-up: the countdown is nearly out
    EXPECT_FALSE(play.Shown("Canvas/GameplayButtons")) << "no pause button under the notification";
    // A player tries Pause and then Resume anyway.
    engine::World& world = *play.Ctx().world;
    if (engine::Ui::ClickButton(world, "Canvas/GameplayButtons/PauseButton").empty()) {
        play.Wait(1.5);  // the pause interstitial closes on its own
        engine::Ui::ClickButton(world, "Canvas/PauseDialog/ResumeButton");
    }
    play.Wait(5.0);
    EXPECT_FALSE(play.Manager()._gameDecision) << "nothing is decided behind the notification";
    EXPECT_EQ(play.Ctx().time->TimeScale(), 0);
    play.Click("Canvas/NotificationDialog/OKButton");
    play.Wait(0.5);
    EXPECT_TRUE(play.Logged("Win Level_0"));
    EXPECT_FALSE(play.Logged("Lose Level_0"));
    EXPECT_TRUE(play.Shown("Canvas/WinDialog"));
}

TEST(Dialogs, NothingMovesBehindTheLoseDialog) {
    Playthrough play(2);
    play.Manager()._timer = 1.2f;  // set-up: the countdown is about to run out
    ASSERT_TRUE(play.WaitUntil([&] { return play.Manager()._gameDecision; }, 1.5));
    ASSERT_TRUE(play.Shown("Canvas/LoseDialog"));
    ASSERT_TRUE(play.Shown("Canvas/LoseDialog/RewardPrompt"));
    const engine::Vec3 player = play.Player().GetTransform().Position();
    std::vector<engine::Vec3> guards;
    for (Enemy* g : play.Level()->GetComponentsInChildren<Enemy>())
        guards.push_back(g->GetTransform().Position());
    // The keys held, as a player would try behind the dialog, while the prompt counts down.
    play.Steer({0, 0, 1});
    play.Wait(2.0);
    EXPECT_EQ(play.Label("Canvas/LoseDialog/RewardPrompt/Countdown"), "1")
        << "the prompt counts on real time";
    play.Wait(0.7);  // the count still runs: its ad (and a revive) would reload the level
    play.Stop();
    EXPECT_EQ(play.Ctx().time->TimeScale(), 0);
    EXPECT_LT(Flat(play.Player().GetTransform().Position(), player), 0.01f) << "the player stays put";
    std::size_t i = 0;
    for (Enemy* g : play.Level()->GetComponentsInChildren<Enemy>())
        EXPECT_LT(Flat(g->GetTransform().Position(), guards[i++]), 0.01f) << g->GetGameObject().Name();
    EXPECT_FALSE(play.Manager()._pickingLock);
}

// Every dialog as a 1280 x 720 window shows it: its buttons lie on its panel, apart from one
// another, and a click at a button's centre presses that button.
TEST(Dialogs, EachDialogsButtonsLieApartOnItsPanelAndAClickAtOneReachesIt) {
    Playthrough play(0, nlohmann::json::object(), {.acknowledge = false});
    engine::World& world = *play.Ctx().world;
    const engine::Vec2 canvas{1920, 1080};
    auto rectOf = [&canvas](const engine::GameObject& g) {
        return g.GetComponent<engine::RectTransform>()->CanvasRect(canvas);
    };
    auto inside = [](const engine::Vec4& a, const engine::Vec4& b) {
        return a.x >= b.x && a.y >= b.y && a.x + a.z <= b.x + b.z && a.y + a.w <= b.y + b.w;
    };
    auto apart = [](const engine::Vec4& a, const engine::Vec4& b) {
        return a.x + a.z <= b.x || b.x + b.z <= a.x || a.y + a.w <= b.y || b.y + b.w <= a.y;
    };
    for (engine::GameObject* dialog : play.Manager()._dialogs) {
        for (engine::GameObject* other : play.Manager()._dialogs) other->SetActive(other == dialog);
        play.Wait(0.05);
        const engine::Transform* panel = dialog->GetTransform().Find("Panel");
        ASSERT_NE(panel, nullptr) << dialog->Name();
        const engine::Vec4 window = rectOf(panel->GetGameObject());
        cellbreak::desktop::UiScene ui;
        ui.Collect(world, 1280, 720);
        const cellbreak::desktop::CanvasLayout& layout = ui.Canvases().front().layout;
        std::vector<engine::Button*> buttons;
        for (engine::Button* b : dialog->GetComponentsInChildren<engine::Button>(false))
            if (b->CanClick()) buttons.push_back(b);
        EXPECT_FALSE(buttons.empty()) << dialog->Name();
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            const engine::GameObject& g = buttons[i]->GetGameObject();
            const engine::Vec4 r = rectOf(g);
            EXPECT_TRUE(inside(r, window)) << dialog->Name() << "/" << g.Name();
            for (std::size_t j = 0; j < i; ++j)
                EXPECT_TRUE(apart(r, rectOf(buttons[j]->GetGameObject())))
                    << dialog->Name() << ": " << g.Name() << " and " << buttons[j]->GetGameObject().Name();
            const cellbreak::desktop::PixelRect p = layout.ToWindow(r);
            EXPECT_EQ(ui.ControlAt(p.x + p.w / 2, p.y + p.h / 2), &g) << dialog->Name() << "/" << g.Name();
        }
    }
}

// The HUD's four readouts carry their icons; the lose dialog's reward countdown, a number of
// the same name, carries none.
TEST(Dialogs, OnlyTheHudsReadoutsCarryIcons) {
    Playthrough play(0);
    using cellbreak::desktop::UiItem;
    auto icons = [&play] {
        cellbreak::desktop::UiScene ui;
        ui.Collect(*play.Ctx().world, 1280, 720);
        std::vector<UiItem::Glyph> glyphs;
        for (const UiItem& item : ui.Items())
            if (item.kind == UiItem::Kind::Icon) glyphs.push_back(item.glyph);
        return glyphs;
    };
    EXPECT_EQ(icons(), (std::vector<UiItem::Glyph>{UiItem::Glyph::Clock, UiItem::Glyph::Target,
                                                   UiItem::Glyph::Heart, UiItem::Glyph::Noise}));
    play.Manager().OnGameDecision(GameStates::Lose);
    ASSERT_TRUE(play.WaitUntil([&] { return play.Shown("Canvas/LoseDialog/RewardPrompt/Countdown"); }, 5));
    const auto shown = icons();
    EXPECT_EQ(std::count(shown.begin(), shown.end(), UiItem::Glyph::Clock), 1) << "the HUD's alone";
}

}  // namespace
}  // namespace playtest
