/*
 * Builds the splash screen, the main menu with its prize windows and the reward prompt entirely in
 * code. A Builder creates and places objects; each Build function then adds components, fills
 * their pointers from the objects just made and records the useful ones in a result struct.
 * BuildMainMenuUi calls the window builders in a fixed order, because later steps read what
 * earlier ones stored in that struct, then settles the draw order and the back key's list once
 * every window exists. Click handlers capture references to these objects and components, so they
 * are valid only while those live.
 */
#include "frontend/FrontendScenes.h"

#include "engine/audio/Audio.h"
#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "frontend/CountdownTimer.h"
#include "frontend/DailyRewardsManager.h"
#include "frontend/Demo.h"
#include "frontend/Device_Spec.h"
#include "frontend/ImageFiller.h"
#include "frontend/LerpTowardsUi.h"
#include "frontend/LevelData.h"
#include "frontend/LevelSelectionManager.h"
#include "frontend/Loading.h"
#include "frontend/MainMenuManager.h"
#include "frontend/MenuStyle.h"
#include "frontend/RewardSlider.h"
#include "frontend/ShowCoins.h"
#include "frontend/SimpleRotator.h"
#include "frontend/SlideSpinManager.h"
#include "frontend/Splash.h"
#include "frontend/WheelManager.h"
#include "frontend/adtimer.h"
#include "frontend/dailyReward.h"
#include "frontend/widgets/DailyRewards.h"
#include "frontend/widgets/PickerWheel.h"
#include "frontend/widgets/ScrollSnap.h"
#include "game/level/SavedProgress.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace cellbreak {

namespace {

using engine::Color;
using engine::Vec2;

// The menus' colours.
using namespace style;
// Anchors are fractions of the parent, from {0, 0} at the lower left to {1, 1} at the upper right,
// with y growing upwards. This default makes a position an offset from the parent's middle.
const Vec2 kCentre{0.5f, 0.5f};

// Holds nothing but a reference to the context's world, so a Builder can be a short-lived local:
// what it makes stays in the world. The methods that only arrange something already made are
// static and return a reference, so calls can be nested.
class Builder {
public:
    explicit Builder(engine::Context& ctx) : world(*ctx.world) {}

    // Gives the object a RectTransform straight away, because At and Stretch dereference it
    // without a check. A null parent makes a root object, as the windows with a canvas of their
    // own need. Pass active = false for what a handler or component shows later.
    engine::GameObject& Object(const std::string& name, engine::GameObject* parent, bool active = true) {
        auto& o = world.CreateGameObject(name, parent);
        o.AddComponent<engine::RectTransform>();
        o.SetActive(active);
        return o;
    }
    // Sets no rectangle, font size or press handling. Caption adds those for ordinary text;
    // callers that use Label directly place it themselves.
    engine::Text& Label(const std::string& name, engine::GameObject* parent, const std::string& text) {
        auto& t = Object(name, parent).AddComponent<engine::Text>();
        t.text = text;
        t.alignment = engine::Text::Alignment::MiddleCenter;
        return t;
    }
    // The caption is a child that must be called "Label", since Look finds it by that name. It
    // ignores presses so that they land on the button's own image. An empty label makes no child,
    // which lets the level tiles add a caption of their own, and an empty click adds no listener,
    // for buttons that are handed to a component through a pointer.
    engine::Button& ButtonObject(const std::string& name, engine::GameObject* parent,
                                 const std::string& label, std::function<void()> click = {}) {
        auto& o = Object(name, parent);
        auto& image = o.AddComponent<engine::Image>();
        auto& b = o.AddComponent<engine::Button>();
        b.targetGraphic = &image;
        if (click) b.onClick.AddListener(std::move(click));
        if (!label.empty()) Label("Label", &o, label).raycastTarget = false;
        return b;
    }
    // Starts empty and fills sideways. BuildRewardPrompt turns one into a countdown ring by
    // changing fillMethod and filling it to 1.
    engine::Image& FilledBar(const std::string& name, engine::GameObject* parent) {
        auto& image = Object(name, parent).AddComponent<engine::Image>();
        image.type = engine::Image::Type::Filled;
        image.fillMethod = engine::Image::FillMethod::Horizontal;
        image.SetFillAmount(0);
        return image;
    }

    // Layout: a rectangle of `size` whose centre sits `pos` from the anchor point in the parent.
    static engine::GameObject& At(engine::GameObject& o, Vec2 pos, Vec2 size, Vec2 anchor = kCentre) {
        auto& r = *o.GetComponent<engine::RectTransform>();
        // With both anchors on one point, sizeDelta is the rectangle's own size. In Stretch the
        // anchors lie at opposite corners, so there sizeDelta is the difference from the parent's
        // size.
        r.anchorMin = r.anchorMax = anchor;
        r.anchoredPosition = pos;
        r.sizeDelta = size;
        return o;
    }
    // The parent's whole rectangle less `top` and `bottom` bands.
    static engine::GameObject& Stretch(engine::GameObject& o, float top = 0, float bottom = 0) {
        auto& r = *o.GetComponent<engine::RectTransform>();
        r.anchorMin = {0, 0};
        r.anchorMax = {1, 1};
        // With top 110 and bottom 0 the height shrinks by 110 and the centre moves down by 55, so
        // the upper edge drops 110 and the lower edge stays on the parent's.
        r.sizeDelta = {0, -(top + bottom)};
        r.anchoredPosition = {0, (bottom - top) * 0.5f};
        return o;
    }
    // A plain coloured backing that lets presses through to the controls it holds.
    static engine::Image& Paint(engine::GameObject& o, const Color& color) {
        auto& image = o.AddComponent<engine::Image>();
        image.color = color;
        image.raycastTarget = false;
        return image;
    }
    // A full-screen shade that keeps presses from what lies under a window.
    static engine::Image& Shade(engine::GameObject& o, const Color& color = kShade) {
        auto& image = o.AddComponent<engine::Image>();
        image.color = color;
        return image;
    }
    static engine::Text& Style(engine::Text& t, int fontSize, const Color& color = kWhite) {
        t.fontSize = fontSize;
        t.color = color;
        return t;
    }
    engine::Text& Caption(const std::string& name, engine::GameObject* parent, const std::string& text,
                          Vec2 pos, Vec2 size, int fontSize, const Color& color = kWhite) {
        auto& t = Label(name, parent, text);
        t.raycastTarget = false;
        At(t.GetGameObject(), pos, size);
        return Style(t, fontSize, color);
    }
    // A button's colour, caption size and rectangle; its caption fills it.
    static engine::Button& Look(engine::Button& b, const Color& color, int fontSize, Vec2 pos, Vec2 size,
                                Vec2 anchor = kCentre) {
        At(b.GetGameObject(), pos, size, anchor);
        if (auto* image = b.GetGameObject().GetComponent<engine::Image>()) image->color = color;
        // Buttons made without a caption skip this. For the others the caption is stretched over
        // the whole button, so centred text stays in the middle whatever the button's size.
        if (auto* label = b.GetTransform().Find("Label")) {
            Stretch(label->GetGameObject());
            if (auto* t = label->GetGameObject().GetComponent<engine::Text>()) Style(*t, fontSize);
        }
        return b;
    }
    // A close button in the upper-right corner of its parent.
    static engine::Button& CloseLook(engine::Button& b) {
        // The centre lies 75 in from both edges and half the button is 55, which leaves a margin
        // of 20. Callers whose window is smaller than the button's parent have to place it again
        // with At.
        return Look(b, kClose, 48, {-75, -75}, {110, 110}, {1, 1});
    }
    // A wheel of `count` labelled sectors under `parent`, clockwise from the top. Each sector is a
    // pie from the top: later, smaller pies cover the earlier ones, leaving one sector of each.
    void Sectors(engine::GameObject& parent, int count, float diameter,
                 const std::function<std::string(int)>& label) {
        const Color colours[4] = {{0.85f, 0.25f, 0.25f, 1},
                                  {0.95f, 0.62f, 0.15f, 1},
                                  {0.25f, 0.55f, 0.85f, 1},
                                  {0.3f, 0.7f, 0.4f, 1}};
        // Creation order is draw order, so the largest pie must come first. With count 6, k = 0
        // makes piece 5 as an almost full disc, k = 1 makes piece 4 at 5/6, and k = 5 makes piece
        // 0 at 1/6, which leaves piece 0 as the first 60 degrees from the top.
        for (int k = 0; k < count; ++k) {
            const int piece = count - 1 - k;
            auto& sector =
                At(Object("Sector" + std::to_string(piece + 1), &parent), {0, 0}, {diameter, diameter});
            // Six sectors use three colours (0 1 2 0 1 2) and eight use four, twice over, so
            // neighbours differ, also where the last piece meets the first. A count of 5 would
            // give pieces 4 and 0 the same colour, so check the join when adding another count.
            auto& image = Paint(sector, colours[piece % (count % 4 == 2 ? 3 : 4)]);
            image.type = engine::Image::Type::Filled;
            image.fillMethod = engine::Image::FillMethod::Radial360;
            // A whole pie would read as a full rectangle.
            image.SetFillAmount(std::min(0.9999f, static_cast<float>(count - k) / static_cast<float>(count)));
        }
        // The captions get a loop of their own so that they come after every pie; made in the
        // first loop, they would be covered by the pies that follow.
        for (int piece = 0; piece < count; ++piece) {
            const float angle =
                2 * engine::kPi * (static_cast<float>(piece) + 0.5f) / static_cast<float>(count);
            // The half step puts the caption in the middle of its sector, and sine for x with
            // cosine for y counts clockwise from the top. With 8 pieces and diameter 680, piece 0
            // lies at 22.5 degrees and radius 224.4, about {86, 207}.
            const float r = diameter * 0.33f;
            Caption("Piece" + std::to_string(piece + 1), &parent, label(piece),
                    {r * std::sin(angle), r * std::cos(angle)}, {180, 70}, 40);
        }
    }

    // Public because BuildSplashLoadingBar creates its root directly in the world, without a
    // RectTransform.
    engine::World& world;
};

// A coin turning on a loading screen.
void Spinner(Builder& b, engine::GameObject& parent, Vec2 pos) {
    auto& coin = b.At(b.Object("Spinner", &parent), pos, {80, 80});
    b.Paint(coin, kGold).sprite = "coin";
    auto& spin = coin.AddComponent<SimpleRotator>();
    spin.direction = {0, 0, -1};
    spin.rotationSpeed = 180;
}

// Has to run before BuildLevelSelection, which passes on the ui.loadingBar set here. The
// ImageFiller sits on the screen object itself, which is also its CanvasObj, so the bar and the
// screen it belongs to are switched as one.
void BuildLoadingScreen(Builder& b, engine::GameObject& parent, MainMenuUi& ui) {
    auto& screen = b.Stretch(b.Object("LoadingScreen", &parent, false));
    b.Shade(screen, kBackdrop);
    b.Caption("Title", &screen, "LOADING", {0, 120}, {1200, 140}, 96, kGold);
    // The track is 20 larger than the bar each way, which shows as a rim of 10 all round, and it
    // is made first so that the bar is drawn over it.
    b.Paint(b.At(b.Object("BarBack", &screen), {0, -120}, {1220, 70}), kTrack);
    auto& bar = b.FilledBar("Bar", &screen);
    b.At(bar.GetGameObject(), {0, -120}, {1200, 50});
    bar.color = kPrimary;
    bar.raycastTarget = false;
    auto& percent = b.Label("Percentage", &screen, "0%");
    b.At(percent.GetGameObject(), {0, -220}, {400, 80});
    b.Style(percent, 48);
    Spinner(b, screen, {0, -330});
    auto& filler = screen.AddComponent<ImageFiller>();
    filler.fillImage = &bar;
    filler.percentageText = &percent;
    filler.fillTime = 5;
    filler.adShowWait = 0.4f;
    filler.canShowAd = true;
    filler.isonlyLoading = false;
    filler.CanvasObj = &screen;
    // "AD in 2, 1, Go!": the ad step comes at 40 % of the five seconds.
    auto& countdown = b.Caption("AdCountdown", &screen, "", {700, 120}, {400, 160}, 48, kMuted);
    auto& label = countdown.GetGameObject().AddComponent<adtimer>();
    // Tied to the filler's values: 5 s times 0.4 is 2 s. If fillTime or adShowWait changes,
    // startTime has to change with it, or the countdown ends before or after the ad step.
    label.startTime = 2;
    label.countdownText = &countdown;
    filler.adCountdown = &countdown.GetGameObject();
    ui.loadingBar = &filler;
}

// Needs ui.loadingBar to be set already. Fills manager.levels and ui.levelButtons with the same
// tiles in the same order, so entry i of either is the level with levelNumber i.
void BuildLevelSelection(Builder& b, engine::GameObject& parent, MainMenuUi& ui) {
    // Below the top bar, so the coins stay in sight.
    auto& panel = b.Stretch(b.Object("LevelSelection", &parent, false), 110);
    b.Shade(panel, kBackdrop);
    auto& manager = panel.AddComponent<LevelSelectionManager>();
    // Five columns by three rows; each button shows its state as a band across its foot.
    struct Mark {
        const char* text;
        Color color;
    };
    // The order is fixed by the kind argument of the mark calls below: 0 locked, 1 watch an ad, 2
    // playable, 3 complete.
    const Mark marks[4] = {
        {"LOCKED", {0.35f, 0.37f, 0.42f, 1}}, {"WATCH AD", kSecondary}, {"PLAY", kPrimary}, {"DONE", kGood}};
    // Makes one state band, hidden at first, and returns its object for a LevelData pointer. All
    // four bands of a tile share one rectangle, so they would cover each other if more than one
    // were active.
    auto mark = [&b, &marks](engine::GameObject& button, const char* name, int kind) {
        auto& o = b.At(b.Object(name, &button, false), {0, -60}, {280, 60});
        b.Paint(o, marks[kind].color);
        auto& t = o.AddComponent<engine::Text>();
        t.text = marks[kind].text;
        t.alignment = engine::Text::Alignment::MiddleCenter;
        t.raycastTarget = false;
        b.Style(t, 34);
        return &o;
    };
    for (int i = 0; i < SavedProgress::kLevelCount; ++i) {
        auto& button = b.ButtonObject("Level" + std::to_string(i + 1), &panel, "");
        // Columns are 340 apart and rows 230, which leaves gaps of 40 around the 300 by 190 tiles.
        // Tile i = 7 has column 2 and row 1 and lands at {0, -20}. A sixteenth tile would start a
        // fourth row at y = -480.
        b.Look(button, kTile, 40,
               {-680.0f + 340.0f * static_cast<float>(i % 5), 210.0f - 230.0f * static_cast<float>(i / 5)},
               {300, 190});
        auto& level = button.GetGameObject().AddComponent<LevelData>();
        // Counted from zero, while the object's name counts from one: "Level1" holds levelNumber
        // 0.
        level.levelNumber = i;
        level.levelButtonComponent = &button;
        // Added after Look on purpose. Look stretches any child called "Label" over the whole
        // button, which would lay this text across the state band at the foot.
        level.levelText = &b.Caption("Label", &button.GetGameObject(), "", {0, 35}, {280, 90}, 44);
        level.lockIcon = mark(button.GetGameObject(), "Lock", 0);
        level.watchAdButton = mark(button.GetGameObject(), "WatchAd", 1);
        level.highlight = mark(button.GetGameObject(), "Highlight", 2);
        level.completeCheckmark = mark(button.GetGameObject(), "Complete", 3);
        manager.levels.push_back(&level);
        ui.levelButtons.push_back(&level);
    }
    b.Look(b.ButtonObject("BackButton", &panel, "BACK", [&panel] { panel.SetActive(false); }), kSecondary, 44,
           {170, 80}, {260, 100}, {0, 0});
    // Caption can only place text from the parent's centre, so it gets an empty rectangle here and
    // At then pins the title to the top edge.
    b.At(b.Caption("Title", &panel, "SELECT LEVEL", {}, {}, 72, kGold).GetGameObject(), {0, -70}, {1000, 110},
         {0.5f, 1});
    manager.loadingCanvas = ui.loadingBar;
    ui.levelSelection = &manager;
}

// The three components sit on a holder that stays active, and only the canvas below it is switched
// on and off, so they remain live while the window is hidden. The holder is a root object, so the
// window does not depend on the menu's own canvas.
void BuildDailyRewards(Builder& b, MainMenuUi& ui) {
    auto& holder = b.Object("DailyRewards", nullptr);
    auto& face = holder.AddComponent<DailyRewardsInterface>();
    auto& rewards = holder.AddComponent<DailyRewards>();
    auto& manager = holder.AddComponent<DailyRewardsManager>();
    auto& canvas = b.Object("DailyRewardsCanvas", &holder, false);
    canvas.AddComponent<engine::Canvas>().sortingOrder = 10;
    b.Shade(canvas);
    auto& window = b.At(b.Object("Window", &canvas), {0, 0}, {1640, 820});
    b.Paint(window, kPanel);
    b.Caption("Title", &window, "DAILY REWARDS", {0, 330}, {1000, 110}, 72, kGold);
    // The coins fly to the counter of the top bar: the coin icon at the top right.
    auto& target = b.At(b.Object("CoinsTarget", &canvas), {-380, -55}, {64, 64}, {1, 1});
    auto& group = b.At(b.Object("Days", &canvas), {0, 60}, {1560, 300});
    for (int i = 0; i < 7; ++i) {
        // One reward entry and one day object are made per pass, so entry i and the child "Day" i
        // + 1 describe the same day.
        rewards.rewards.push_back({kDailyRewardAmounts[i], "Coins"});
        auto& dayObject = b.Object("Day" + std::to_string(i + 1), &group);
        dayObject.GetTransform().SetLocalPosition({-600.0f + 200.0f * static_cast<float>(i), 0, 0});
        // Seven boxes of 200 at steps of 220 run from -660 to 660 with day 4 at 0. Their outer
        // edges at 760 stay within the row's half width of 780.
        b.At(dayObject, {-660.0f + 220.0f * static_cast<float>(i), 0}, {200, 280});
        b.Paint(dayObject, kTile);
        auto& day = dayObject.AddComponent<DailyRewardDay>();
        day.dayText = &b.Caption("Day", &dayObject, "", {0, 95}, {200, 60}, 36, kMuted);
        day.rewardText = &b.Caption("Amount", &dayObject, "", {0, 10}, {200, 90}, 56, kGold);
        // The marks are bands across the day's foot: claimed days in green, today's in orange.
        auto band = [&b, &dayObject](const char* name, const char* text, const Color& color) {
            auto& o = b.At(b.Object(name, &dayObject, false), {0, -95}, {200, 70});
            b.Paint(o, color);
            auto& t = o.AddComponent<engine::Text>();
            t.text = text;
            t.alignment = engine::Text::Alignment::MiddleCenter;
            t.raycastTarget = false;
            b.Style(t, 30);
            return &o;
        };
        day.claimedMark = band("Claimed", "CLAIMED", kGood);
        day.availableMark = band("Available", "TODAY", kPrimary);
        auto& coins = b.Object("CoinsAnimation", &dayObject, false);
        for (int c = 0; c < 5; ++c) {
            auto& coin = b.Object("Coin" + std::to_string(c), &coins);
            coin.GetTransform().SetLocalPosition({20.0f * static_cast<float>(c), 0, 0});
            b.At(coin, {-40.0f + 20.0f * static_cast<float>(c), 10}, {44, 44});
            b.Paint(coin, kGold).sprite = "coin";
            // Fast enough to reach the counter before the canvas closes, 2.5 s after the pay-out.
            coin.AddComponent<LerpTowardsUi>().speed = 900;
        }
        day.coinsAnimation = &coins;
    }
    face.canvas = &canvas;
    face.dailyRewardsGroup = &group;
    // No listener is added here: the button is handed to the interface through claimButton.
    face.claimButton =
        &b.Look(b.ButtonObject("ClaimButton", &canvas, "CLAIM"), kPrimary, 52, {0, -260}, {420, 120});
    face.statusText = &b.Caption("Status", &canvas, "", {0, -140}, {1000, 80}, 44, kMuted);
    // Made after the claim button and the status text, so its shade lies over them and takes their
    // presses while the offer is open.
    auto& offer = b.Stretch(b.Object("DoubleRewardPanel", &canvas, false));
    b.Shade(offer);
    face.panelDoubleReward = &offer;
    b.Look(b.ButtonObject("DoubleButton", &offer, "x2 WATCH AD", [&manager] { manager.DoubleReward(); }),
           kPrimary, 48, {-250, -60}, {440, 130});
    b.Look(b.ButtonObject("SkipButton", &offer, "NO THANKS", [&manager] { manager.SkipDoubleReward(); }),
           kSecondary, 48, {250, -60}, {440, 130});
    b.Caption("Question", &offer, "DOUBLE YOUR REWARD?", {0, 140}, {1200, 110}, 68, kGold);
    // The button is a child of the full-screen canvas, so the corner that CloseLook picks would be
    // the screen's. At moves it to the corner of the 1640 by 820 window instead: {750, 340} is 70
    // in from its edges at 820 and 410. It is made after the offer panel and so stays above that
    // panel's shade.
    b.At(b.CloseLook(b.ButtonObject("CloseButton", &canvas, "X", [&canvas] { canvas.SetActive(false); }))
             .GetGameObject(),
         {750, 340}, {110, 110});
    rewards.dailyRewardsInterface = &face;
    manager.dailyRewardsInterface = &face;
    manager.dailyRewAnimTargetPos = &target.GetTransform();
    ui.dailyRewards = &rewards;
    ui.dailyRewardsManager = &manager;
}

// The component and the canvas are on the active holder and only RewardMainPanel is hidden, so the
// dailyReward stays live while its window is closed.
void BuildSevenDayRewards(Builder& b, MainMenuUi& ui) {
    auto& holder = b.Object("SevenDayRewards", nullptr);
    holder.AddComponent<engine::Canvas>().sortingOrder = 11;
    auto& seven = holder.AddComponent<dailyReward>();
    seven.rewardMainPanel = &b.Stretch(b.Object("RewardMainPanel", &holder, false));
    b.Shade(*seven.rewardMainPanel, {0.05f, 0.07f, 0.1f, 0.96f});
    b.Caption("Title", seven.rewardMainPanel, "7 DAY REWARDS", {0, 460}, {1000, 110}, 72, kGold);
    // The day's picture above the row of seven days.
    seven.congrats_panel =
        &b.At(b.Object("CongratsPanel", seven.rewardMainPanel, false), {0, 260}, {900, 230});
    // congrats_image, reward_backgrounds and rewardCoins each grow by one per pass and have to
    // stay the same length, with index i standing for day i + 1 in all three.
    for (int i = 0; i < 7; ++i) {
        auto& picture = b.Stretch(b.Object("Congrats" + std::to_string(i + 1), seven.congrats_panel, false));
        seven.congrats_image.push_back(&b.Paint(picture, kGood));
        auto& text = picture.AddComponent<engine::Text>();
        text.text = "DAY " + std::to_string(i + 1) + " REWARD!\n+" + std::to_string(kDailyRewardAmounts[i]) +
                    " COINS";
        text.alignment = engine::Text::Alignment::MiddleCenter;
        text.raycastTarget = false;
        b.Style(text, 60);
        auto& background = b.At(b.Object("Background" + std::to_string(i + 1), seven.rewardMainPanel),
                                {-690.0f + 230.0f * static_cast<float>(i), -20}, {210, 240});
        seven.reward_backgrounds.push_back(&b.Paint(background, kTile));
        b.Caption("Day", &background, "DAY " + std::to_string(i + 1), {0, 40}, {200, 80}, 44);
        auto& claimed = b.At(b.Object("Claimed", &background, false), {0, -88}, {210, 60});
        b.Paint(claimed, kPrimary);
        auto& mark = claimed.AddComponent<engine::Text>();
        mark.text = "COLLECTED";
        mark.alignment = engine::Text::Alignment::MiddleCenter;
        mark.raycastTarget = false;
        b.Style(mark, 30);
        b.Caption("Amount", &background, std::to_string(kDailyRewardAmounts[i]), {0, -20}, {200, 70}, 44,
                  kGold);
        seven.rewardCoins.push_back(kDailyRewardAmounts[i]);
    }
    seven.collectButton = &b.Look(b.ButtonObject("CollectButton", seven.rewardMainPanel, "COLLECT",
                                                 [&seven] {
                                                     // Both calls belong to one press and run in this
                                                     // order, so keep them together if the button is
                                                     // changed.
                                                     seven.DailyRewardsContainers();
                                                     seven.GetDailyReward();
                                                 }),
                                  kPrimary, 52, {0, -300}, {440, 130});
    seven.statusText = &b.Caption("Status", seven.rewardMainPanel, "", {0, -190}, {1000, 70}, 40, kMuted);
    b.CloseLook(
        b.ButtonObject("CloseButton", seven.rewardMainPanel, "X", [&seven] { seven.CloseRewardPanel(); }));
    ui.sevenDayRewards = &seven;
}

// Unlike the daily windows, this one hides the whole root, component and all, until the menu
// activates it. Its sortingOrder of 12, shared with the other prize windows, puts it over the
// daily canvases at 10 and 11 and under the quit dialog at 30.
void BuildSlideSpin(Builder& b, MainMenuUi& ui) {
    auto& panel = b.Object("SlideSpin", nullptr, false);
    panel.AddComponent<engine::Canvas>().sortingOrder = 12;
    b.Shade(panel, kBackdrop);
    b.Caption("Title", &panel, "SLIDE SPIN", {0, 380}, {1000, 120}, 80, kGold);
    auto& manager = panel.AddComponent<SlideSpinManager>();
    auto& list = panel.AddComponent<ScrollSnap>();
    // The list moves its panels along x; the centred one is the prize.
    auto& content = b.At(b.Object("Content", &panel), {0, 60}, {1920, 300});
    list.content = &content;
    // With panels 230 wide, a spacing of 260 leaves gaps of 30.
    list.panelSpacing = 260;
    for (int i = 0; i < 8; ++i) {
        // All panels start on the same spot, because spreading them along x is left to the
        // ScrollSnap.
        auto& coinPanel = b.At(b.Object("Panel" + std::to_string(i + 1), &content), {0, 0}, {230, 230});
        coinPanel.AddComponent<engine::Image>().raycastTarget = false;
        auto& frame = b.Stretch(b.Object("Frame", &coinPanel));
        // Gold reads on the centred (white) panel and on the others (black) alike.
        b.Style(b.Label("Amount", &frame, std::to_string(kSlideSpinAmounts[i])), 64, kPrimary).raycastTarget =
            false;
        b.Stretch(frame.GetTransform().Find("Amount")->GetGameObject());
        // Entry i has to stay the panel that shows kSlideSpinAmounts[i], since the list carries
        // the objects and not their amounts.
        manager.scrollbuttons.push_back(&coinPanel);
    }
    b.Paint(b.At(b.Object("Marker", &panel), {0, 220}, {40, 40}), kGold);
    manager.start =
        &b.Look(b.ButtonObject("StartButton", &panel, "SPIN", [&manager] { manager.startSpin(); }), kPrimary,
                60, {0, -250}, {440, 140});
    manager._cross =
        &b.CloseLook(b.ButtonObject("CrossButton", &panel, "X", [&panel] { panel.SetActive(false); }));
    // Made last, so its shade covers the SPIN and cross buttons while a prize is on show.
    manager.reward_dialog = &b.Stretch(b.Object("RewardDialog", &panel, false));
    b.Shade(*manager.reward_dialog);
    manager.coinstext = &b.Caption("Coins", manager.reward_dialog, "", {0, 80}, {1200, 140}, 80, kGold);
    b.Look(b.ButtonObject("OkButton", manager.reward_dialog, "OK",
                          [&manager] { manager.Hide_RewardedDialog(); }),
           kPrimary, 56, {0, -120}, {360, 130});
    ui.slideSpin = &manager;
    ui.slideList = &list;
}

// The wheel has two levels: the Wheel object carries the PickerWheel and the pointer, and the
// Circle below it carries the sectors and is the part handed over as wheelCircle. The pointer is
// therefore not a child of the circle and does not move with it.
void BuildPrizeWheel(Builder& b, MainMenuUi& ui) {
    auto& panel = b.Object("PrizeWheel", nullptr, false);
    panel.AddComponent<engine::Canvas>().sortingOrder = 12;
    b.Shade(panel, kBackdrop);
    b.Caption("Title", &panel, "PRIZE WHEEL", {0, 470}, {1000, 110}, 72, kGold);
    auto& demo = panel.AddComponent<Demo>();
    auto& wheelObject = b.At(b.Object("Wheel", &panel), {-220, -20}, {680, 680});
    auto& wheel = wheelObject.AddComponent<PickerWheel>();
    for (int i = 0; i < 6; ++i)
        wheel.wheelPieces.push_back(
            {std::to_string(kPrizeWheelAmounts[i]), kPrizeWheelAmounts[i], kPrizeWheelChances[i]});
    auto& circle = b.Stretch(b.Object("Circle", &wheelObject));
    wheel.wheelCircle = &circle.GetTransform();
    // Has to follow the loop that fills wheelPieces: the label function reads each caption from
    // that list while Sectors runs, so sector i always shows the text of piece i.
    b.Sectors(circle, 6, 680,
              [&wheel](int i) { return wheel.wheelPieces[static_cast<std::size_t>(i)].Label; });
    b.Paint(b.At(b.Object("Pointer", &wheelObject), {0, 350}, {40, 70}), kWhite);
    wheel.spinDuration = 6;
    demo.pickerWheel = &wheel;
    // The spin button gets no listener here, only a place in Demo's uiSpinButton; the cross button
    // below gets both a pointer and a handler that closes the window.
    demo.uiSpinButton =
        &b.Look(b.ButtonObject("SpinButton", &panel, "SPIN"), kPrimary, 60, {500, -20}, {400, 150});
    demo.uiCrossButton =
        &b.CloseLook(b.ButtonObject("CrossButton", &panel, "X", [&panel] { panel.SetActive(false); }));
    demo.RewardedPanel = &b.Stretch(b.Object("RewardedPanel", &panel, false));
    b.Shade(*demo.RewardedPanel);
    demo.RewardedPanelText = &b.Caption("Text", demo.RewardedPanel, "", {0, 0}, {1400, 200}, 80, kGold);
    ui.prizeWheel = &demo;
    ui.pickerWheel = &wheel;
}

// The WheelManager sits on the wheel object and not on the window, so whoever wants to open or
// close the window has to go to its transform's parent, as BuildMainMenuUi does.
void BuildFreeWheel(Builder& b, MainMenuUi& ui) {
    auto& panel = b.Object("FreeWheel", nullptr, false);
    panel.AddComponent<engine::Canvas>().sortingOrder = 12;
    b.Shade(panel, kBackdrop);
    b.Caption("Title", &panel, "FREE SPIN", {0, 470}, {1000, 110}, 72, kGold);
    auto& wheelObject = b.At(b.Object("Wheel", &panel), {-220, -20}, {680, 680});
    auto& manager = wheelObject.AddComponent<WheelManager>();
    b.Sectors(wheelObject, 8, 680,
              [](int i) { return std::to_string(WheelManager::kPrizes[static_cast<std::size_t>(i)]); });
    // The wheel object itself turns: the pointer stands beside it, over its top.
    b.Paint(b.At(b.Object("Pointer", &panel), {-220, 330}, {40, 70}), kWhite);
    b.Caption("MoneyCaption", &panel, "WON SO FAR", {500, 280}, {500, 70}, 40, kMuted);
    manager.text = &b.Caption("Money", &panel, "0", {500, 200}, {500, 110}, 64, kGold);
    manager.totalcashStr = "TotalWheelCash";
    // The pointer above is at y = 330 on the panel, 350 above the wheel's centre at -20, which is
    // the same distance as on the prize wheel. Moving the wheel means moving the pointer too,
    // since it is not a child of the wheel.
    manager.spin = &b.Look(b.ButtonObject("SpinButton", &panel, "SPIN", [&manager] { manager.Spin(); }),
                           kPrimary, 60, {500, -20}, {400, 150});
    manager.win = &b.Stretch(b.Object("WinPopUp", &panel, false));
    b.Shade(*manager.win);
    manager.winT = &b.Caption("Amount", manager.win, "", {0, 80}, {1200, 140}, 80, kGold);
    b.Look(b.ButtonObject("OkButton", manager.win, "OK", [&manager] { manager.OkWin(); }), kPrimary, 56,
           {0, -120}, {360, 130});
    b.CloseLook(b.ButtonObject("CrossButton", &panel, "X", [&panel] { panel.SetActive(false); }));
    ui.freeWheel = &manager;
}

// The slider object is the moving needle and the RewardSlider on the panel holds a pointer to it.
// The coloured bands are decoration that has to line up with the slider's range.
void BuildRewardSlider(Builder& b, MainMenuUi& ui) {
    auto& panel = b.Object("RewardSlider", nullptr, false);
    panel.AddComponent<engine::Canvas>().sortingOrder = 12;
    b.Shade(panel, kBackdrop);
    b.Caption("Title", &panel, "BONUS", {0, 400}, {1000, 120}, 80, kGold);
    auto& sliderObject = b.At(b.Object("Needle", &panel), {0, 40}, {1200, 80});
    auto& slider = sliderObject.AddComponent<engine::Slider>();
    // The player cannot drag the needle; it is there to be read, not set by hand.
    slider.interactable = false;
    // The multiplier bands are laid out around 5: 2, 3, 4, 5, 4, 3, 2 from end to end.
    slider.SetMaxValue(8);
    // The maximum is raised before the minimum so that the range is not upside down in between, as
    // it would be if 2 were set as minimum while the maximum was still lower.
    slider.SetMinValue(2);
    // Puts the needle at the left end without calling the slider's change listeners.
    slider.SetValueWithoutNotify(2);
    auto& reward = panel.AddComponent<RewardSlider>();
    reward.rewardSlider = &slider;
    reward.rewardText = &b.Caption("Reward", &panel, "", {0, -110}, {1000, 110}, 72, kGold);
    b.Look(b.ButtonObject("ClaimButton", &panel, "CLAIM x", [&reward] { reward.GrantReward(); }), kPrimary,
           52, {-260, -290}, {440, 130});
    b.Look(b.ButtonObject("NoThanksButton", &panel, "NO THANKS",
                          [&reward, &panel] {
                              // The reward call comes first and the window is hidden after it, so
                              // the component is still active while it runs.
                              reward.giverewardwithoutad();
                              panel.SetActive(false);
                          }),
           kSecondary, 48, {260, -290}, {440, 130});
    // The multiplier bands over the track, as wide as their stretch of the slider's 2 to 8.
    const struct {
        float from, to;
        int multiplier;
    } bands[] = {{2, 3, 2},       {3, 4, 3},       {4, 4.5f, 4}, {4.5f, 5.5f, 5},
                 {5.5f, 6.5f, 4}, {6.5f, 7.5f, 3}, {7.5f, 8, 2}};
    const Color shades[4] = {
        {0.3f, 0.5f, 0.8f, 1}, {0.3f, 0.7f, 0.4f, 1}, {0.95f, 0.62f, 0.15f, 1}, {0.85f, 0.25f, 0.25f, 1}};
    auto& row = b.At(b.Object("Bands", &panel), {0, 150}, {1200, 100});
    for (const auto& band : bands) {
        // The range 2 to 8 covers 1200, so one unit is 200 wide, and subtracting 1000 puts the
        // middle value 5 at x = 0. The band from 3 to 4 is 200 wide around -300, the one from 4 to
        // 4.5 is 100 wide around -150. A change to the slider's range or width changes both
        // constants.
        const float width = (band.to - band.from) * 200;
        const float centre = (band.from + band.to) * 0.5f * 200 - 1000;
        // The 6 taken off the width leaves a gap between neighbours. The names x2, x3 and x4 occur
        // twice, so a search by name cannot tell the left band from the right one.
        auto& o = b.At(b.Object("x" + std::to_string(band.multiplier), &row), {centre, 0}, {width - 6, 100});
        // Multipliers run from 2 to 5, which gives shades 0 to 3; a multiplier outside that range
        // would read past the array.
        b.Paint(o, shades[band.multiplier - 2]);
        auto& t = o.AddComponent<engine::Text>();
        t.text = "x" + std::to_string(band.multiplier);
        t.alignment = engine::Text::Alignment::MiddleCenter;
        t.raycastTarget = false;
        b.Style(t, 48);
    }
    ui.rewardSlider = &reward;
}

}  // namespace

// Splash and Device_Spec sit on the root, while the ImageFiller sits on the canvas it is given as
// CanvasObj. The returned struct holds plain pointers into the world, with nothing to release.
SplashUi BuildSplashLoadingBar(engine::Context& ctx) {
    Builder b(ctx);
    SplashUi ui;
    auto& root = b.world.CreateGameObject("Splash");
    ui.splash = &root.AddComponent<Splash>();
    auto& canvas = b.Object("LoadingCanvas", &root);
    canvas.AddComponent<engine::Canvas>();
    b.Shade(canvas, kBackdrop);
    ui.canvas = &canvas;
    b.Caption("Title", &canvas, "CELLBREAK", {0, 160}, {1400, 200}, 140, kGold);
    b.Paint(b.At(b.Object("BarBack", &canvas), {0, -200}, {1220, 70}), kTrack);
    ui.bar = &b.FilledBar("Bar", &canvas);
    b.At(ui.bar->GetGameObject(), {0, -200}, {1200, 50});
    ui.bar->color = kPrimary;
    ui.bar->raycastTarget = false;
    ui.percentage = &b.Caption("Percentage", &canvas, "0%", {0, -300}, {400, 80}, 48);
    Spinner(b, canvas, {0, -400});
    // The graphics quality follows the device's Android version from the first frame on.
    ui.deviceSpec = &root.AddComponent<Device_Spec>();
    // Set up like the menu's loading bar, but with no countdown text, so adCountdown is left alone
    // here.
    auto& filler = canvas.AddComponent<ImageFiller>();
    filler.fillImage = ui.bar;
    filler.percentageText = ui.percentage;
    filler.fillTime = 5;
    filler.adShowWait = 0.4f;
    filler.canShowAd = true;
    filler.isonlyLoading = false;
    filler.CanvasObj = &canvas;
    ui.loadingBar = &filler;
    return ui;
}

// Hangs the prompt below an existing dialog and leaves that dialog's own state untouched.
// levelComplete picks the caption, "+500 COINS" or "REVIVE?", and is passed on to the
// CountdownTimer as ISlEVELcOMPLETE; the layout is the same for both.
RewardPromptUi BuildRewardPrompt(engine::Context& ctx, engine::GameObject& dialog, bool levelComplete) {
    Builder b(ctx);
    RewardPromptUi ui;
    auto& panel = b.At(b.Object("RewardPrompt", &dialog), {0, -60}, {760, 200});
    b.Paint(panel, kPanel);
    ui.panel = &panel;
    b.Caption("Offer", &panel, levelComplete ? "+500 COINS" : "REVIVE?", {-120, 50}, {460, 90}, 52, kGold);
    // The bar helper is reused as a ring: radial in place of horizontal, and full at the start
    // instead of empty.
    auto& ring = b.FilledBar("Ring", &panel);
    b.At(ring.GetGameObject(), {240, 50}, {110, 110});
    ring.color = kPrimary;
    ring.raycastTarget = false;
    ring.fillMethod = engine::Image::FillMethod::Radial360;
    ring.SetFillAmount(1);
    ui.count = &b.Caption("Countdown", &panel, "3", {240, 50}, {110, 110}, 56);
    // A child of the dialog and not of the panel, so it can still be shown after the panel has
    // been hidden.
    ui.afterReward = &b.At(b.Object("RewardPaid", &dialog, false), {0, -60}, {760, 120});
    b.Caption("Text", ui.afterReward, "+500 COINS", {0, 0}, {760, 120}, 64, kGold);
    auto& prompt = panel.AddComponent<CountdownTimer>();
    prompt.countdownText = ui.count;
    // The caption above starts as "3" to agree with this; change the two together.
    prompt.countdownDuration = 3;
    prompt.myPanel = &panel;
    prompt.fillImage = &ring;
    prompt.afterReward = ui.afterReward;
    prompt.ISlEVELcOMPLETE = levelComplete;
    ui.prompt = &prompt;
    b.Look(b.ButtonObject("NoThanksButton", &panel, "NO THANKS",
                          [&prompt, &panel] {
                              // The timer is told of the refusal before its own object is
                              // deactivated, so the call still reaches an active component.
                              prompt.MISSout();
                              panel.SetActive(false);
                          }),
           kSecondary, 40, {0, -55}, {300, 80});
    return ui;
}

// Objects on the menu's own canvas are children of one root and stack in child order. The daily
// windows, the prize windows and the quit dialog are roots with canvases of their own, and their
// sortingOrder (10, 11, 12 and 30) places them above the menu whatever its child order is.
MainMenuUi BuildMainMenuUi(engine::Context& ctx) {
    Builder b(ctx);
    MainMenuUi ui;
    auto& root = b.Object("MainMenu", nullptr);
    root.AddComponent<engine::Canvas>();
    b.Paint(root, kBackdrop);
    ui.root = &root;
    auto& menu = root.AddComponent<MainMenuManager>();
    ui.menu = &menu;
    menu.isNewMainMenu = true;
    menu._rateusLink = "https://play.google.com/store/apps/details?id=com.kalvor.cellbreak";
    menu._QuorvaneLink = "https://play.google.com/store/apps/details?id=com.kalvor.quorvane";
    menu._buttonClick = ctx.audio->Clips().Register("ButtonClick", 0.1f);
    for (int i = 0; i < SavedProgress::kLevelCount; ++i) menu._levels.push_back({i});

    // A bar 110 high with its centre 55 below the top edge sits flush with it. The panels
    // stretched with a top of 110 leave exactly this band free, so the height has to change in
    // those places too.
    auto& topbar = b.At(b.Object("TopBar", &root), {0, -55}, {1920, 110}, {0.5f, 1});
    b.Paint(topbar, kTopBar);
    menu.topbar = &topbar;
    auto& coins = topbar.AddComponent<ShowCoins>();
    coins.CoinText = &b.Label("Coins", &topbar, "0");
    // The text spans 340 to 40 from the right edge and starts 8 beside the icon, whose near side
    // is at 348. It is aligned left so that the number keeps its place beside the icon as it
    // grows.
    b.At(coins.CoinText->GetGameObject(), {-190, 0}, {300, 90}, {1, 0.5f});
    b.Style(*coins.CoinText, 56, kGold).alignment = engine::Text::Alignment::MiddleLeft;
    b.Paint(b.At(b.Object("CoinIcon", &topbar), {-380, 0}, {64, 64}, {1, 0.5f}), kGold).sprite = "coin";
    b.At(b.Caption("GameTitle", &topbar, "CELLBREAK", {}, {}, 64, kWhite).GetGameObject(), {260, 0},
         {460, 100}, {0, 0.5f});
    menu.PlayerCoinsTxt = coins.CoinText;
    ui.coins = &coins;

    // Order matters here: this call sets ui.loadingBar, which the next one hands to the level
    // manager, and that one sets ui.levelSelection, which the line after it dereferences.
    BuildLoadingScreen(b, root, ui);
    BuildLevelSelection(b, root, ui);
    menu.LevelSelection = &ui.levelSelection->GetGameObject();
    BuildDailyRewards(b, ui);
    BuildSevenDayRewards(b, ui);
    BuildSlideSpin(b, ui);
    BuildPrizeWheel(b, ui);
    BuildFreeWheel(b, ui);
    BuildRewardSlider(b, ui);

    // The time of day is the level's look: the choice is stored, then the levels open.
    auto& time = b.Stretch(b.Object("TimeSelection", &root, false), 110);
    b.Shade(time, kBackdrop);
    b.Caption("Title", &time, "CHOOSE THE TIME OF DAY", {0, 300}, {1400, 120}, 72, kGold);
    menu.timeSelection = &time;
    // The handlers run long after this function has returned, so they copy these pointers instead
    // of capturing ui, a local that is gone by then. Capturing time by reference is fine, as it
    // names the object in the world and not a local copy.
    auto* filler = ui.loadingBar;
    auto* levels = menu.LevelSelection;
    b.Look(b.ButtonObject("DayButton", &time, "DAY",
                          [filler, levels, &time] {
                              // 0 stands for day and 1, in the other button, for night. The choice
                              // is set before the levels open, so it is in place when one of them
                              // is picked.
                              filler->SetDay(0);
                              time.SetActive(false);
                              levels->SetActive(true);
                          }),
           {0.86f, 0.52f, 0.12f, 1}, 80, {-300, -20}, {500, 320});
    b.Look(b.ButtonObject("NightButton", &time, "NIGHT",
                          [filler, levels, &time] {
                              filler->SetDay(1);
                              time.SetActive(false);
                              levels->SetActive(true);
                          }),
           {0.18f, 0.22f, 0.45f, 1}, 80, {300, -20}, {500, 320});
    b.Look(b.ButtonObject("BackButton", &time, "BACK", [&time] { time.SetActive(false); }), kSecondary, 44,
           {170, 80}, {260, 100}, {0, 0});

    auto& main = b.Stretch(b.Object("MainPanel", &root), 110);
    menu.mainmenu = &main;
    auto* m = &menu;
    b.Caption("Tagline", &main, "BREAK OUT. STAY UNSEEN.", {0, 360}, {1400, 90}, 48, kMuted);
    b.Look(b.ButtonObject("PlayButton", &main, "PLAY",
                          [m] {
                              m->OnPlay();
                              m->NextMode();
                          }),
           kPrimary, 96, {0, 170}, {560, 200});
    // The prizes in one row under PLAY, the links in a row under them.
    auto prize = [](int i) { return Vec2{-780.0f + 260.0f * static_cast<float>(i), -80}; };
    const Vec2 prizeSize{240, 130};
    // A press on FREE COINS answers at once: a short overlay while the ad comes up.
    auto& adLoading = b.Stretch(b.Object("AdLoading", &root, false));
    b.Shade(adLoading);
    b.Caption("Text", &adLoading, "LOADING AD...", {0, 0}, {1200, 140}, 72, kGold);
    adLoading.AddComponent<KalvorSdk::IronSource::Loading>()._duration = 1.0f;
    ui.adLoading = &adLoading;
    b.Look(b.ButtonObject("FreeCoinsButton", &main, "FREE COINS",
                          [m, &adLoading] {
                              adLoading.SetActive(true);
                              m->FreeCoins();
                          }),
           kSecondary, 36, prize(0), prizeSize);
    auto* rewards = ui.dailyRewards;
    b.Look(b.ButtonObject("DailyRewardsButton", &main, "DAILY",
                          [m, rewards] {
                              m->OnPlay();
                              rewards->Open();
                          }),
           kSecondary, 36, prize(1), prizeSize);
    auto* sevenDays = ui.sevenDayRewards;
    b.Look(b.ButtonObject("SevenDaysButton", &main, "7 DAYS", [sevenDays] { sevenDays->rewardActivation(); }),
           kSecondary, 36, prize(2), prizeSize);
    // Makes the click handler shared by the four prize windows. The inner lambda copies m and
    // panel, because the parameter of the outer one ends with its call. The window is activated
    // last, after both menu calls.
    auto open = [m](engine::GameObject* panel) {
        return [m, panel] {
            m->OnPlay();
            m->ShowAdCount();
            panel->SetActive(true);
        };
    };
    b.Look(b.ButtonObject("SlideSpinButton", &main, "SLOT", open(&ui.slideSpin->GetGameObject())), kSecondary,
           36, prize(3), prizeSize);
    b.Look(b.ButtonObject("PrizeWheelButton", &main, "WHEEL", open(&ui.prizeWheel->GetGameObject())),
           kSecondary, 36, prize(4), prizeSize);
    b.Look(b.ButtonObject("FreeWheelButton", &main, "FREE SPIN",
                          open(&ui.freeWheel->GetTransform().Parent()->GetGameObject())),
           kSecondary, 36, prize(5), prizeSize);
    b.Look(b.ButtonObject("RewardSliderButton", &main, "BONUS", open(&ui.rewardSlider->GetGameObject())),
           kSecondary, 36, prize(6), prizeSize);
    const Color& link = kLink;
    b.Look(b.ButtonObject("RateUsButton", &main, "RATE US", [m] { m->OnRateUs(); }), link, 34, {-330, -290},
           {300, 100});
    b.Look(b.ButtonObject("MoreGamesButton", &main, "MORE GAMES", [m] { m->QuorvaneOpen(); }), link, 34,
           {0, -290}, {300, 100});
    b.Look(b.ButtonObject("DebuggerButton", &main, "ADS DEBUG", [m] { m->ShowMediationDebugger(); }), link,
           34, {330, -290}, {300, 100});
    // One of the two sound buttons shows at a time, in the same place.
    menu.soundon = &b.Look(b.ButtonObject("SoundOnButton", &main, "SOUND ON", [m] { m->soundons(); }), link,
                           34, {170, 80}, {280, 100}, {0, 0})
                        .GetGameObject();
    // Has the same rectangle as the button above, so the two would overlap if both were active;
    // the menu gets both objects in order to switch between them.
    menu.soundoff = &b.Look(b.ButtonObject("SoundOffButton", &main, "SOUND OFF", [m] { m->soundoffs(); }),
                            link, 34, {170, 80}, {280, 100}, {0, 0})
                         .GetGameObject();
    b.Look(b.ButtonObject("BackButton", &main, "EXIT", [m] { m->OnBack(); }), kClose, 40, {-150, 80},
           {240, 100}, {1, 0});

    // Stretched without a top band, so it covers the coin bar as well, unlike the level and time
    // panels.
    menu.descriptoinpannel = &b.Stretch(b.Object("DescriptionPanel", &root, false));
    b.Shade(*menu.descriptoinpannel, kBackdrop);
    b.Caption("Loading", menu.descriptoinpannel, "GET READY", {0, 0}, {1400, 200}, 110, kGold);
    // The quit dialog is a canvas of its own, above every window of the menu.
    auto& quitDialog = b.Object("QuitDialog", nullptr);
    quitDialog.AddComponent<engine::Canvas>().sortingOrder = 30;
    auto& quit = b.Stretch(b.Object("QuitPanel", &quitDialog, false));
    b.Shade(quit);
    menu.quitpannel = &quit;
    // The back key opens the window without the panel, so the window is not inside it; it
    // brings its own shade.
    auto& window = b.Stretch(b.Object("QuitWindow", &quitDialog, false));
    b.Shade(window);
    menu._quitWindow = &window;
    auto& box = b.At(b.Object("Box", &window), {0, 0}, {900, 480});
    b.Paint(box, kPanel);
    b.Caption("Question", &box, "QUIT THE GAME?", {0, 110}, {800, 120}, 68);
    b.Look(b.ButtonObject("YesButton", &window, "YES", [m] { m->OnQuitYes(); }), kClose, 56, {-200, -100},
           {320, 130});
    b.Look(b.ButtonObject("NoButton", &window, "NO", [m] { m->OnQuitNo(); }), kGood, 56, {200, -100},
           {320, 130});

    // Drawn (and hit) in child order: the screens that open over the main panel come after it.
    for (engine::GameObject* over : {&ui.levelSelection->GetGameObject(), &time, menu.descriptoinpannel,
                                     &ui.loadingBar->GetGameObject(), &adLoading}) {
        // Detaching first makes the second call add the object at the end of the root's children.
        // The list above is therefore the final stacking order, with the level selection lowest
        // and the ad overlay on top.
        over->GetTransform().SetParent(nullptr, false);
        over->GetTransform().SetParent(&root.GetTransform(), false);
    }

    // The back key's windows, lowest drawn first; a window inside another comes after it.
    auto closer = [](engine::GameObject& window, const char* path) {
        // Looks the button up by the name it was given when built, so renaming a button there
        // breaks the link here. If nothing is found the target gets a null button, the same as the
        // entries written out by hand for windows without one.
        engine::Transform* t = window.GetTransform().Find(path);
        return BackTarget{&window, t ? t->GetGameObject().GetComponent<engine::Button>() : nullptr};
    };
    auto& daily = *ui.dailyRewards->dailyRewardsInterface;
    auto& seven = *ui.sevenDayRewards->rewardMainPanel;
    auto& slide = ui.slideSpin->GetGameObject();
    auto& prizeWheel = ui.prizeWheel->GetGameObject();
    auto& freeWheel = ui.freeWheel->GetTransform().Parent()->GetGameObject();
    auto& slider = ui.rewardSlider->GetGameObject();
    // The order follows what the player sees: overlays of the menu canvas in the order set above,
    // then the windows by sortingOrder, with each inner dialog right after the window that holds
    // it. A new window has to be inserted at the place where it is drawn. The quit window is not
    // listed, as the menu has it in _quitWindow.
    menu._backTargets = {
        closer(ui.levelSelection->GetGameObject(), "BackButton"),
        closer(time, "BackButton"),
        {menu.descriptoinpannel, nullptr},
        {&ui.loadingBar->GetGameObject(), nullptr},
        {&adLoading, nullptr},
        closer(*daily.canvas, "CloseButton"),
        closer(*daily.panelDoubleReward, "SkipButton"),
        closer(seven, "CloseButton"),
        closer(slide, "CrossButton"),
        closer(*ui.slideSpin->reward_dialog, "OkButton"),
        closer(prizeWheel, "CrossButton"),
        {ui.prizeWheel->RewardedPanel, nullptr},
        closer(freeWheel, "CrossButton"),
        closer(*ui.freeWheel->win, "OkButton"),
        closer(slider, "NoThanksButton"),
    };
    return ui;
}

}  // namespace cellbreak
