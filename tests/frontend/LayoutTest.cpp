// The menus' screen layout: every control a player can press on an open screen lies on the
// canvas, has a size of its own, and a press at its centre reaches it (nothing drawn above it
// takes the press), and no two of them overlap.

#include "tests/frontend/FrontendFixture.h"

#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Ui.h"
#include "frontend/FrontendScenes.h"
#include "frontend/MainMenuManager.h"
#include "frontend/widgets/DailyRewards.h"
#include "game/level/SavedProgress.h"

#include <string>
#include <vector>

namespace fronttest {
namespace {

class LayoutTest : public FrontendFixture {
protected:
    void Open() {
        prefs().SetInt(SavedProgress::kFirstSession, 1);
        Boot();
        Scene("MainMenu", [this](engine::Context& c) { ui = cellbreak::BuildMainMenuUi(c); });
        ui.dailyRewards->dailyRewardsInterface->canvas->SetActive(false);
        Frames(2);
    }
    engine::GameObject& Find(const std::string& path) {
        engine::GameObject* g = ctx().world->Find(path);
        EXPECT_NE(g, nullptr) << path;
        return *g;
    }
    // The nearest canvas at or above an object.
    static const engine::Canvas* CanvasOf(const engine::GameObject& g) {
        for (const engine::Transform* t = &g.GetTransform(); t; t = t->Parent())
            if (const auto* canvas = t->GetGameObject().GetComponent<engine::Canvas>()) return canvas;
        return nullptr;
    }
    // Checks every pressable button under `screen`; returns how many there were.
    int CheckControls(engine::GameObject& screen) {
        const engine::Canvas* canvas = CanvasOf(screen);
        EXPECT_NE(canvas, nullptr) << screen.Name();
        if (!canvas) return 0;
        const engine::Vec2 size{canvas->referenceWidth, canvas->referenceHeight};
        std::vector<std::pair<std::string, engine::Vec4>> rects;
        for (engine::Button* b : screen.GetComponentsInChildren<engine::Button>(false)) {
            if (!b->CanClick()) continue;
            const std::string name = b->GetGameObject().Name();
            const engine::Vec4 r = b->GetComponent<engine::RectTransform>()->CanvasRect(size);
            EXPECT_GE(r.x, 0) << name;
            EXPECT_GE(r.y, 0) << name;
            EXPECT_LE(r.x + r.z, size.x) << name;
            EXPECT_LE(r.y + r.w, size.y) << name;
            EXPECT_FALSE(r.z == 100 && r.w == 100) << name << " keeps the default rectangle";
            EXPECT_EQ(engine::Ui::ButtonAt(*canvas, {r.x + r.z / 2, r.y + r.w / 2}), &b->GetGameObject())
                << name << " is covered at its centre";
            for (const auto& [other, o] : rects)
                EXPECT_FALSE(r.x < o.x + o.z && o.x < r.x + r.z && r.y < o.y + o.w && o.y < r.y + r.w)
                    << name << " overlaps " << other;
            rects.emplace_back(name, r);
        }
        return static_cast<int>(rects.size());
    }

    cellbreak::MainMenuUi ui;
};

TEST_F(LayoutTest, EveryOpenScreenCanBePressedWhereItIsDrawn) {
    Open();
    // The main panel: PLAY, seven prize buttons, three links, one sound button and EXIT.
    EXPECT_EQ(CheckControls(Find("MainMenu/MainPanel")), 13);

    const struct {
        const char* open;    // the button that opens the screen
        const char* screen;  // the screen's object
        int controls;
    } screens[] = {
        {"MainMenu/MainPanel/PrizeWheelButton", "PrizeWheel", 2},
        {"MainMenu/MainPanel/FreeWheelButton", "FreeWheel", 2},
        {"MainMenu/MainPanel/SlideSpinButton", "SlideSpin", 2},
        {"MainMenu/MainPanel/RewardSliderButton", "RewardSlider", 2},
        {"MainMenu/MainPanel/SevenDaysButton", "SevenDayRewards", 2},  // COLLECT and X
        {"MainMenu/MainPanel/DailyRewardsButton", "DailyRewards/DailyRewardsCanvas", 2},
        // The time of day, then the levels open over the main panel, which stays active.
        {"MainMenu/MainPanel/PlayButton", "MainMenu/TimeSelection", 3},      // DAY, NIGHT, BACK
        {"MainMenu/TimeSelection/DayButton", "MainMenu/LevelSelection", 3},  // levels 1, 2 and BACK
        {"MainMenu/LevelSelection/BackButton", "MainMenu/MainPanel", 13},
        {"MainMenu/MainPanel/BackButton", "QuitDialog/QuitWindow", 2},
    };
    for (const auto& s : screens) {
        SCOPED_TRACE(s.screen);
        ASSERT_EQ(engine::Ui::ClickButton(*ctx().world, s.open), "");
        Frames(2);
        engine::GameObject& screen = Find(s.screen);
        ASSERT_TRUE(screen.ActiveInHierarchy());
        EXPECT_EQ(CheckControls(screen), s.controls);
        // The screen's own close button, when it has one, leaves the main panel pressable again.
        if (auto* cross = screen.GetTransform().Find("CrossButton")) {
            ASSERT_TRUE(cross->GetGameObject().GetComponent<engine::Button>()->Click());
            Frames(2);
        }
    }
}

}  // namespace
}  // namespace fronttest
