// The painter's draw list without a window: an ImGui context with its default font, painted
// into and read back vertex by vertex.

#include "app/desktop/window/UiPainter.h"
#include "app/desktop/window/UiRenderer.h"

#include "app/desktop/UiScene.h"
#include "app/scenario/ScenarioRunner.h"
#include "content/GameSession.h"
#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/Ui.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

namespace cellbreak::desktop {
namespace {

class UiPainterTest : public ::testing::Test {
protected:
    UiPainterTest() {
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = {1280, 720};
        io.DeltaTime = 1.0f / 60;
        font = io.Fonts->AddFontDefault();
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
        // As the renderer names the atlas: any id but the untextured one.
        io.Fonts->SetTexID(kAtlas);
    }
    ~UiPainterTest() override { ImGui::DestroyContext(); }

    // Paints the items into a fresh frame's list.
    ImDrawList& Paint(const std::vector<UiItem>& items) {
        if (framed) ImGui::EndFrame();
        ImGui::NewFrame();
        framed = true;
        ImDrawList& draw = *ImGui::GetForegroundDrawList();
        if (!painter) painter = std::make_unique<UiPainter>(font);
        painter->PaintUi(draw, items);
        return draw;
    }

    inline static const ImTextureID kAtlas = reinterpret_cast<ImTextureID>(std::uintptr_t{7});
    ImFont* font = nullptr;
    std::unique_ptr<UiPainter> painter;
    bool framed = false;
};

TEST_F(UiPainterTest, ABoxTurnedAQuarterStandsOnItsSideAboutItsCentre) {
    UiItem box;
    box.rect = {100, 100, 200, 100};
    box.color = {1, 0, 0, 1};
    box.angle = engine::kPi / 2;
    ImDrawList& draw = Paint({box});
    ASSERT_EQ(draw.VtxBuffer.Size, 4);
    // Counter-clockwise as seen: the upper-left corner goes to the lower left, and so on.
    const ImVec2 expected[4] = {{150, 250}, {150, 50}, {250, 50}, {250, 250}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(draw.VtxBuffer[i].pos.x, expected[i].x, 1e-3f) << i;
        EXPECT_NEAR(draw.VtxBuffer[i].pos.y, expected[i].y, 1e-3f) << i;
    }
}

TEST_F(UiPainterTest, TurnedTextAndSpritesTurnAllTheirVerticesAndUnturnedOnesStay) {
    UiItem text;
    text.kind = UiItem::Kind::Text;
    text.rect = {400, 300, 400, 60};
    text.text = "1000";
    text.fontPixels = 40;
    text.alignment = 4;
    text.color = {1, 1, 1, 1};
    UiItem coin;
    coin.rect = {100, 500, 80, 80};
    coin.sprite = UiItem::Sprite::Coin;
    coin.color = {1, 0.8f, 0.2f, 1};
    ImDrawList& upright = Paint({text, coin});
    const std::vector<ImDrawVert> before(upright.VtxBuffer.begin(), upright.VtxBuffer.end());
    ASSERT_GT(before.size(), 8u);
    text.angle = coin.angle = 0.5f;
    ImDrawList& turned = Paint({text, coin});
    ASSERT_EQ(static_cast<std::size_t>(turned.VtxBuffer.Size), before.size());
    const float c = std::cos(0.5f), s = std::sin(0.5f);
    int moved = 0;
    for (std::size_t i = 0; i < before.size(); ++i) {
        // Each vertex turned about the centre of its own item's rectangle.
        const bool isText = before[i].pos.y < 450;
        const ImVec2 centre = isText ? ImVec2{600, 330} : ImVec2{140, 540};
        const float dx = before[i].pos.x - centre.x, dy = before[i].pos.y - centre.y;
        EXPECT_NEAR(turned.VtxBuffer[i].pos.x, centre.x + dx * c + dy * s, 1e-2f) << i;
        EXPECT_NEAR(turned.VtxBuffer[i].pos.y, centre.y - dx * s + dy * c, 1e-2f) << i;
        moved += std::abs(turned.VtxBuffer[i].pos.x - before[i].pos.x) > 1;
    }
    EXPECT_GT(moved, static_cast<int>(before.size()) / 2);
}

TEST_F(UiPainterTest, ADiscIsFilledWithATriangleAcrossItsMiddleNotSliversFromItsRim) {
    // The touch stick's ring: a disc of 40 points with an outline.
    UiItem ring;
    ring.rect = {67, 440, 213, 213};
    ring.sprite = UiItem::Sprite::Ring;
    ring.color = {1, 1, 1, 0.15f};
    ImDrawList& draw = Paint({ring});
    constexpr int kPoints = 40;
    ASSERT_GE(draw.IdxBuffer.Size, (kPoints - 2) * 3);
    const auto at = [&](int i) { return draw.VtxBuffer[draw.IdxBuffer[i]].pos; };
    const auto area = [](ImVec2 a, ImVec2 b, ImVec2 c) {
        return 0.5f * std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
    };
    float sum = 0, largest = 0;
    for (int t = 0; t < kPoints - 2; ++t) {
        const float a = area(at(3 * t), at(3 * t + 1), at(3 * t + 2));
        EXPECT_GT(a, 0) << "triangle " << t;
        sum += a;
        largest = std::max(largest, a);
    }
    // The fill's triangles tile the disc once (a regular 40-gon of the ring's radius, less
    // ImGui's half-pixel inset for the fringe) ...
    const float r = 213 * 0.5f - 0.5f;
    const float polygon = 0.5f * kPoints * r * r * std::sin(2 * engine::kPi / kPoints);
    EXPECT_NEAR(sum, polygon, polygon * 0.01f);
    // ... with one across the middle (a fan from the rim has none above a twentieth).
    EXPECT_GT(largest, 0.3f * polygon);
}

TEST_F(UiPainterTest, OpaqueSquareBoxesAreClearedInPaintingOrderAndTheRestDrawn) {
    UiItem panel;  // a panel on a 720-pixel-high window, 100 pixels from its top
    panel.rect = {200.4f, 100, 600, 300};
    panel.color = {0.2f, 0.3f, 0.4f, 0.98f};
    UiItem shade = panel;  // see-through: drawn over what lies beneath
    shade.color.a = 0.5f;
    UiItem turned = panel;  // a clear cannot turn
    turned.angle = 0.3f;
    UiItem button = panel;  // rounded corners
    button.control = true;
    UiItem top = panel;
    top.rect = {0, 0, 1280, 40};
    top.color = {1, 0, 0, 1};
    ImDrawList& draw = Paint({panel, shade, turned, button, top});
    const auto& clears = painter->Clears();
    ASSERT_EQ(clears.size(), 2u);
    // Whole pixels from the lower left: the panel's rows 320 to 620 from the bottom.
    EXPECT_EQ(clears[0].x, 200);
    EXPECT_EQ(clears[0].y, 320);
    EXPECT_EQ(clears[0].w, 600);
    EXPECT_EQ(clears[0].h, 300);
    EXPECT_FLOAT_EQ(clears[0].b, 0.4f);
    EXPECT_EQ(clears[1].y, 680);
    EXPECT_EQ(clears[1].h, 40);
    // The callbacks run in painting order: the panel's before anything is drawn, the top bar's
    // after the three boxes drawn over the panel.
    std::vector<int> order;  // -1 for a clear, else the vertex count of a batch
    for (const ImDrawCmd& cmd : draw.CmdBuffer)
        if (cmd.UserCallback)
            order.push_back(-1);
        else if (cmd.ElemCount > 0)
            order.push_back(static_cast<int>(cmd.ElemCount));
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0], -1);
    EXPECT_GT(order[1], 0);
    EXPECT_EQ(order[2], -1);
}

// The shipped main menu in a 1280 x 720 window.
class MenuPaintTest : public UiPainterTest {
protected:
    MenuPaintTest() : session(SelfClosingAdsProfile(nlohmann::json::object(), 1)) {}
    engine::Context& Ctx() { return session.Ctx(); }
    void Collect() { ui.Collect(*Ctx().world, 1280, 720); }
    void Press(const char* path) { ASSERT_EQ(engine::Ui::ClickButton(*Ctx().world, path), "") << path; }

    cellbreak::GameSession session;
    UiScene ui;
};

TEST_F(MenuPaintTest, OnlyTheGlyphsAreDrawnFromTheFontAtlasSoTheShapesNeedNoTextureFetch) {
    session.Start("MainMenu");
    session.Engine().RunFor(1.0);
    Press("DailyRewards/DailyRewardsCanvas/CloseButton");
    session.Engine().RunFor(0.5);
    Collect();
    ImDrawList& draw = Paint(ui.Items());
    const ImVec2 white = ImGui::GetFontTexUvWhitePixel();
    int untextured = 0, glyphs = 0;
    for (const ImDrawCmd& cmd : draw.CmdBuffer) {
        if (cmd.UserCallback) continue;
        ASSERT_TRUE(cmd.TextureId == kUntextured || cmd.TextureId == kAtlas);
        for (unsigned i = cmd.IdxOffset; i < cmd.IdxOffset + cmd.ElemCount; ++i) {
            const ImVec2 uv = draw.VtxBuffer[draw.IdxBuffer[static_cast<int>(i)] + cmd.VtxOffset].uv;
            const bool plain = uv.x == white.x && uv.y == white.y;
            if (cmd.TextureId == kUntextured) {
                // Filled shapes and outlines (lines as geometry, not the atlas's baked lines)
                // read only the white texel, which drawing without a texture reproduces.
                ASSERT_TRUE(plain) << "untextured command at index " << i;
                ++untextured;
            } else {
                glyphs += plain ? 0 : 1;
            }
        }
    }
    EXPECT_GT(untextured, 0);
    EXPECT_GT(glyphs, 0);
}

// The direction (radians, counter-clockwise from +x with y up) of the mean of a run of painted
// vertices about a centre.
float MeanDirection(const ImDrawList& draw, int from, int to, ImVec2 centre) {
    float x = 0, y = 0;
    for (int i = from; i < to; ++i) {
        x += draw.VtxBuffer[i].pos.x - centre.x;
        y += centre.y - draw.VtxBuffer[i].pos.y;
    }
    return std::atan2(y, x);
}

TEST_F(MenuPaintTest, TheFreeWheelsSectorsAreDrawnTurningOverASpinUnderAPointerThatStaysPut) {
    session.Start("MainMenu");
    session.Engine().RunFor(1.0);
    Press("DailyRewards/DailyRewardsCanvas/CloseButton");
    Press("MainMenu/MainPanel/FreeWheelButton");
    session.Engine().RunFor(2.0);  // past the interstitial the menu may show
    Press("FreeWheel/SpinButton");
    const engine::Transform& wheel = Ctx().world->Find("FreeWheel/Wheel")->GetTransform();
    float previous = 0;
    for (int step = 0; step < 4; ++step) {
        session.Engine().RunFor(0.37);  // a whole turn takes 0.3 s at full speed
        Collect();
        // The last and smallest pie is the first sector: 45 degrees clockwise from the top.
        const UiItem* sector = nullptr;
        int sectors = 0, upright = 0;
        for (const UiItem& item : ui.Items()) {
            if (item.fillMethod == 4 && item.rect.w > 300) {
                ++sectors;
                if (std::abs(item.fill - 1.0f / 8) < 1e-3f) sector = &item;
            }
            // The pointer: a small white box over the wheel's top.
            if (item.kind == UiItem::Kind::Box && item.color == engine::Color{1, 1, 1, 1} && item.rect.w < 40)
                upright += item.angle == 0;
        }
        ASSERT_NE(sector, nullptr);
        EXPECT_EQ(sectors, 8);
        EXPECT_EQ(upright, 1) << "the pointer does not turn with the wheel";
        const float turn = wheel.LocalEulerAngles().z * engine::kDeg2Rad;
        EXPECT_NEAR(std::remainder(sector->angle - turn, 2 * engine::kPi), 0, 1e-4f);
        // Painted alone, its mean vertex lies on its middle, turned with the wheel.
        ImDrawList& draw = Paint({*sector});
        const PixelRect& r = sector->rect;
        const float painted = MeanDirection(draw, 0, draw.VtxBuffer.Size, {r.x + r.w / 2, r.y + r.h / 2});
        const float expected = engine::kPi / 2 - engine::kPi / 8 + turn;
        EXPECT_NEAR(std::remainder(painted - expected, 2 * engine::kPi), 0, 0.03f) << "step " << step;
        if (step > 0) {
            EXPECT_GT(std::abs(std::remainder(turn - previous, 2 * engine::kPi)), 0.1f);
        }
        previous = turn;
    }
}

TEST_F(MenuPaintTest, TheLoadingSpinnerTurnsFrameByFrame) {
    session.Start("Splash");
    session.Engine().RunFrames(3);
    auto spinnerAngle = [this] {
        Collect();
        for (const UiItem& item : ui.Items())
            if (item.sprite == UiItem::Sprite::Coin) return item.angle;
        ADD_FAILURE() << "no spinner drawn";
        return 0.0f;
    };
    const float first = spinnerAngle();
    session.Engine().RunFor(0.25);
    const float later = spinnerAngle();
    // 180 degrees a second, clockwise.
    EXPECT_NEAR(std::remainder(first - later, 2 * engine::kPi), engine::kPi / 4, 0.15f);
}

}  // namespace
}  // namespace cellbreak::desktop
