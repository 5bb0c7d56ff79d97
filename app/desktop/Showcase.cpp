/*
 * Builds demonstration scenes in code: a walled yard with guards and a HUD, the same yard with
 * ads, one level's content seen from above, and the two lock screens. RegisterShowcaseScenes ties
 * each scene name to a builder, which fills the world of the context it is handed and sets up its
 * own camera. Small helpers create shapes and rectangles for the yard, while the lock screens are
 * built elsewhere and then given their layout here by looking widgets up by name. The builders use
 * the context's world, and the level view its resources and prefs, without testing them for null.
 */
#include "app/desktop/Showcase.h"

#include "content/levels/LevelCatalog.h"
#include "engine/core/Context.h"
#include "engine/core/Resources.h"
#include "engine/prefs/Prefs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scenes.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshShape.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "game/security/ClassLockPicking.h"
#include "game/security/DigitalLock.h"
#include "game/security/Enemy.h"
#include "game/security/SecurityPrefabs.h"
#include "platform/gma/AdsClient.h"
#include "platform/max/MaxClient.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string_view>

namespace cellbreak::desktop {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

// Creates one coloured solid centred on `at`. For something standing on the ground, the y of `at`
// is therefore half its height, as with the 1.2 high crate at 0.6. An empty tag leaves the
// object's tag as it was created.
GameObject& Shape(engine::World& world, const char* name, engine::MeshShape::Shape shape, const Vec3& at,
                  const Vec3& size, const Color& color, const char* tag = "") {
    GameObject& g = world.CreateGameObject(name);
    g.GetTransform().SetPosition(at);
    if (*tag) g.SetTag(tag);
    auto& s = g.AddComponent<engine::MeshShape>();
    s.shape = shape;
    s.size = size;
    s.color = color;
    return g;
}

// Creates a child rectangle. Both anchors are the same point, so `pos` counts from that point of
// the parent and `size` does not stretch with the parent; y grows upwards, which is why items hung
// from the top have a negative y.
GameObject& Rect(engine::World& world, const char* name, GameObject& parent, const Vec2& anchor, const Vec2& pos,
                 const Vec2& size) {
    GameObject& g = world.CreateGameObject(name, &parent);
    auto& r = g.AddComponent<engine::RectTransform>();
    r.anchorMin = r.anchorMax = anchor;
    r.anchoredPosition = pos;
    r.sizeDelta = size;
    return g;
}

engine::Text& Label(engine::World& world, const char* name, GameObject& parent, const Vec2& anchor, const Vec2& pos,
                    const Vec2& size, const char* text, int fontSize, const Color& color) {
    auto& t = Rect(world, name, parent, anchor, pos, size).AddComponent<engine::Text>();
    t.text = text;
    t.fontSize = fontSize;
    t.color = color;
    t.alignment = engine::Text::Alignment::MiddleCenter;
    return t;
}

// The anchor is the lower right corner, so a negative x moves the button into the screen. The
// object name matters: the desktop action keys find their buttons by it, so "PunchButton" answers
// to Space and "TakeDownButton" to E.
void ActionButton(engine::World& world, GameObject& canvas, const char* name, const char* text, const Vec2& pos) {
    GameObject& g = Rect(world, name, canvas, {1, 0}, pos, {190, 190});
    auto& image = g.AddComponent<engine::Image>();
    image.color = {0.15f, 0.17f, 0.22f, 0.8f};
    auto& button = g.AddComponent<engine::Button>();
    // The button refers to the image on its own object, so the image has to be added first.
    button.targetGraphic = &image;
    Label(world, "Text", g, {0.5f, 0.5f}, {0, 0}, {180, 80}, text, 34, {1, 1, 1, 1});
}

void BuildYard(engine::Context& ctx) {
    engine::World& world = *ctx.world;
    using S = engine::MeshShape::Shape;
    GameObject& cameraObject = world.CreateGameObject("Main Camera");
    cameraObject.SetTag(engine::Camera::kMainCameraTag);
    cameraObject.GetTransform().SetPosition({0, 9, -13});
    // The position is set before this call, because the direction to the target depends on where
    // the camera stands.
    cameraObject.GetTransform().LookAt(Vec3{0, 0, 1});
    cameraObject.AddComponent<engine::Camera>().backgroundColor = {0.1f, 0.12f, 0.18f, 1};

    GameObject& sun = world.CreateGameObject("Directional Light");
    sun.GetTransform().SetEulerAngles({50, 30, 0});
    auto& sunLight = sun.AddComponent<engine::Light>();
    sunLight.type = engine::Light::Type::Directional;
    sunLight.intensity = 1.1f;
    GameObject& alarm = world.CreateGameObject("AlarmLight");
    auto& alarmLight = alarm.AddComponent<engine::Light>();
    alarmLight.color = {1, 0.1f, 0.1f, 1};
    alarmLight.intensity = 1.5f;

    Shape(world, "Ground", S::Plane, {0, 0, 0}, {24, 1, 24}, {0.42f, 0.44f, 0.4f, 1}, "Ground");
    // Takes the values -1 and 1, giving a pair of walls on each axis. They stand at 12 either way,
    // the edges of the 24 wide ground, and their centre at 1.5 puts the 3 high boxes on the floor.
    for (int side = -1; side <= 1; side += 2) {
        Shape(world, "Wall", S::Box, {side * 12.0f, 1.5f, 0}, {0.5f, 3, 24}, {0.62f, 0.6f, 0.56f, 1}, "Metal");
        Shape(world, "Wall", S::Box, {0, 1.5f, side * 12.0f}, {24, 3, 0.5f}, {0.62f, 0.6f, 0.56f, 1}, "Metal");
    }
    Shape(world, "Crate", S::Box, {-4, 0.6f, 3}, {1.2f, 1.2f, 1.2f}, {0.6f, 0.42f, 0.22f, 1}, "Wood");
    Shape(world, "Crate", S::Box, {-2.6f, 0.5f, 3.4f}, {1, 1, 1}, {0.6f, 0.42f, 0.22f, 1}, "Wood");
    Shape(world, "Barrel", S::Cylinder, {5, 0.6f, -2}, {0.9f, 1.2f, 0.9f}, {0.25f, 0.4f, 0.6f, 1}, "Metal");
    Shape(world, "MapMark", S::Cone, {6, 2.6f, 6}, {0.6f, 0.8f, 0.6f}, {1, 0.85f, 0.1f, 1});
    Shape(world, "Player", S::Capsule, {0, 0.9f, -4}, {0.8f, 1.8f, 0.8f}, {0.9f, 0.55f, 0.15f, 1}, "Player");

    // Guards: one on patrol, one that has seen the player.
    const Vec3 guardAt[] = {{-3, 0.9f, 5}, {4, 0.9f, 2}};
    for (int i = 0; i < 2; ++i) {
        GameObject& guard = Shape(world, "Guard", S::Capsule, guardAt[i], {0.8f, 1.8f, 0.8f},
                                  {0.2f, 0.3f, 0.75f, 1}, "Enemy");
        guard.GetTransform().LookAt(Vec3{0, 0.9f, -4});
        // Replaces the rotation just set by LookAt, so the first guard faces elsewhere while the
        // second keeps looking at the player's position.
        if (i == 0) guard.GetTransform().SetEulerAngles({0, 150, 0});
        auto& enemy = guard.AddComponent<Enemy>();
        enemy.SetEnabled(false);  // a picture of a guard: no AI
        // Index 1 is the guard that has seen the player. The flag is set directly because the
        // disabled component will not work it out for itself.
        enemy._localAlertStatus = i == 1;
    }
    // A surveillance camera's cone on the floor.
    GameObject& cctv = world.CreateGameObject("CCTV Cone");
    cctv.GetTransform().SetPosition({8, 0, 8});
    cctv.GetTransform().SetEulerAngles({0, 225, 0});
    auto& cone = cctv.AddComponent<engine::SpriteRenderer>();
    cone.size = {3, 6};
    cone.color = {1, 1, 0, 0.35f};

    // The HUD.
    GameObject& canvasObject = world.CreateGameObject("HUD");
    auto& canvas = canvasObject.AddComponent<engine::Canvas>();
    canvasObject.AddComponent<engine::RectTransform>();
    (void)canvas;
    Label(world, "Countdown", canvasObject, {0.5f, 1}, {0, -60}, {400, 90}, "02:45", 64, {1, 1, 1, 1});
    Label(world, "Kills", canvasObject, {0, 1}, {190, -60}, {340, 80}, "Guards 1 / 3", 40, {1, 0.9f, 0.6f, 1});
    // The bar is two rectangles of the same size: this dark back and, as its child, the red fill.
    // At a fill of 0.7 the red covers 280 of the 400 units and the back shows in the other 120.
    GameObject& healthBack = Rect(world, "HealthBack", canvasObject, {0, 1}, {230, -130}, {400, 34});
    healthBack.AddComponent<engine::Image>().color = {0.1f, 0.1f, 0.1f, 0.7f};
    auto& health = Rect(world, "Health", healthBack, {0.5f, 0.5f}, {0, 0}, {400, 34}).AddComponent<engine::Image>();
    health.color = {0.85f, 0.15f, 0.15f, 1};
    health.type = engine::Image::Type::Filled;
    health.fillMethod = engine::Image::FillMethod::Horizontal;
    health.SetFillAmount(0.7f);
    // This meter is a UISprite where the health bar is an Image, so the HUD has both kinds of
    // filled graphic on it.
    auto& noise = Rect(world, "NoiseMeter", canvasObject, {0, 1}, {230, -180}, {400, 24}).AddComponent<engine::UISprite>();
    noise.color = {0.3f, 0.9f, 0.4f, 1};
    noise.SetFillAmount(0.35f);
    ActionButton(world, canvasObject, "PunchButton", "Punch", {-140, 140});
    ActionButton(world, canvasObject, "TakeDownButton", "Take\ndown", {-360, 140});
    ActionButton(world, canvasObject, "CrouchButton", "Crouch", {-140, 360});
}

// Puts a banner, an MREC and a rewarded ad on screen once the networks have them.
class ShowcaseAds : public engine::Component {
public:
    // Either client may be absent from the context. The MAX part comes first because a missing ads
    // client ends the method.
    void Start() override {
        auto* ads = Ctx().Get<platform::gma::AdsClient>();
        auto* max = Ctx().Get<platform::max::MaxClient>();
        if (max) {
            max->InitializeSdk();
            max->CreateMRec("showcase-mrec", platform::max::AdViewPosition::CenterLeft);
            max->ShowMRec("showcase-mrec");
        }
        if (!ads) return;
        banner_ = ads->CreateBannerView("ca-app-pub-3940256099942544/6300978111", platform::gma::AdSize::Banner(),
                                        platform::gma::AdPosition::Bottom);
        banner_->LoadAd({});
        banner_->Show();
        // The ad arrives through the callback, possibly after Start has returned, so it is kept in
        // rewarded_ and Update shows it when it is ready.
        ads->LoadRewardedAd("ca-app-pub-3940256099942544/5224354917", {},
                            [this](std::shared_ptr<platform::gma::FullScreenAd> ad, auto) { rewarded_ = std::move(ad); });
    }
    void Update() override {
        // Asked again on each update, since nothing else here signals readiness. The null test
        // covers the time before the ad has arrived.
        if (rewarded_ && rewarded_->CanShowAd() && !shown_) {
            // Set before Show, so the ad is shown at most once even if it still reports that it
            // can be.
            shown_ = true;
            rewarded_->Show();
        }
    }

private:
    std::shared_ptr<platform::gma::BannerView> banner_;
    std::shared_ptr<platform::gma::FullScreenAd> rewarded_;
    bool shown_ = false;
};

// A level's content file as it is, seen from above its middle: the geometry, props, guards
// and their cones, without the gameplay scene around it.
void BuildLevelView(engine::Context& ctx) {
    // Comes before the level is instantiated, since the content may rely on what this registers.
    RegisterLevelPrerequisites(ctx);
    const auto& records = LevelCatalogRecords();
    // With no levels the scene stays empty, without even a camera. The return also protects the
    // clamp below, whose upper bound would be -1, under its lower one.
    if (records.empty()) return;
    // The first record stands for the whole catalogue: if its resource is there, the catalogue was
    // registered earlier, and opening this scene again does not repeat it.
    if (!ctx.resources->Has("Level/" + records.front().name)) RegisterLevelCatalog(ctx);
    // The stored choice may not fit the catalogue. With 5 records, 9 becomes 4 and -2 becomes 0;
    // with nothing stored, the first level is used.
    const int index = std::clamp(ctx.prefs->GetInt("SelectedLevel", 0), 0, static_cast<int>(records.size()) - 1);
    ctx.resources->Instantiate("Level/" + records[static_cast<std::size_t>(index)].name);
    engine::World& world = *ctx.world;
    GameObject& cameraObject = world.CreateGameObject("Main Camera");
    cameraObject.SetTag(engine::Camera::kMainCameraTag);
    cameraObject.GetTransform().SetPosition({0, 14, -12});
    cameraObject.GetTransform().LookAt(Vec3{0, 0, 0});
    cameraObject.AddComponent<engine::Camera>().backgroundColor = {0.1f, 0.12f, 0.18f, 1};
    GameObject& sun = world.CreateGameObject("Directional Light");
    sun.GetTransform().SetEulerAngles({50, 30, 0});
    auto& light = sun.AddComponent<engine::Light>();
    light.type = engine::Light::Type::Directional;
}

// Rectangles for a lock screen's widgets, which the prefab leaves to the scene: the keypad as
// a 3 x 4 grid under the entry field, the codes on the left, tries and time on top; the
// classic lock's tap area over the whole screen.
void Place(GameObject* g, const Vec2& anchor, const Vec2& pos, const Vec2& size) {
    // Callers pass the result of Below straight in, so a widget that was not found is skipped
    // without a check of their own.
    if (!g) return;
    auto* r = g->GetComponent<engine::RectTransform>();
    // Objects that come without a rectangle get one here; an existing one is reused and
    // overwritten.
    if (!r) r = &g->AddComponent<engine::RectTransform>();
    r->anchorMin = r->anchorMax = anchor;
    r->anchoredPosition = pos;
    r->sizeDelta = size;
}

// A descendant by a path of names below `root`, active or not.
GameObject* Below(GameObject& root, std::string_view path) {
    GameObject* at = &root;
    while (at && !path.empty()) {
        const auto slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        GameObject* next = nullptr;
        // The loop does not stop at a match, so among children of the same name the last one wins.
        for (engine::Transform* child : at->GetTransform().Children())
            if (child->GetGameObject().Name() == name) next = &child->GetGameObject();
        at = next;
        // Without a slash this was the last name, and the emptied path ends the loop.
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return at;
}

void LayOutDigitalLock(engine::World& world, GameObject& root) {
    Place(&root, {0.5f, 0.5f}, {0, 0}, {1920, 1080});
    root.AddComponent<engine::Image>().color = {0.08f, 0.1f, 0.14f, 0.96f};
    // Places a named widget around the centre of the screen and sets its font size. A missing
    // widget, or one without a UILabel, is passed over.
    auto label = [&](const char* name, const Vec2& pos, const Vec2& size, int fontSize) {
        GameObject* g = Below(root, name);
        Place(g, {0.5f, 0.5f}, pos, size);
        if (auto* l = g ? g->GetComponent<engine::UILabel>() : nullptr) l->fontSize = fontSize;
    };
    label("PasswordField", {0, 330}, {700, 110}, 64);
    label("Tries", {-600, 440}, {300, 70}, 40);
    label("Time", {600, 440}, {300, 70}, 40);
    // The codes run down the left side at y 120, 10 and -100.
    for (int i = 0; i < 3; ++i)
        label(("Combination" + std::to_string(i)).c_str(), {-700, 120.0f - 110.0f * i}, {300, 90}, 48);
    // These are the names of the key objects and the array below holds what is drawn on them. Both
    // are indexed by i, so they must stay in the same order.
    const char* keys[12] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "BackSpace", "0", "Return"};
    const char* captions[12] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "<", "0", "OK"};
    for (int i = 0; i < 12; ++i) {
        GameObject* key = Below(root, std::string("Keypad/") + keys[i]);
        if (!key) continue;
        // The column is i % 3 and the row i / 3. "5" (i = 4) lands at (0, 10) and "Return" (i =
        // 11) at (190, -290), relative to the keypad's centre. Steps of 190 and 150 leave gaps of
        // 20 between keys of 170 x 130.
        Place(key, {0.5f, 0.5f}, {-190.0f + 190.0f * static_cast<float>(i % 3), 160.0f - 150.0f * static_cast<float>(i / 3)},
              {170, 130});
        auto& sprite = key->AddComponent<engine::UISprite>();
        sprite.color = {0.25f, 0.3f, 0.4f, 1};
        // The caption is a child with the key's full size, centred on it, so it moves with the
        // key.
        auto& caption = world.CreateGameObject("Caption", key);
        Place(&caption, {0.5f, 0.5f}, {0, 0}, {170, 130});
        auto& text = caption.AddComponent<engine::UILabel>();
        text.text = captions[i];
        text.fontSize = 56;
    }
    // Moves the whole grid down by 140, since the keys are placed relative to this object: the top
    // row ends up at y 20, clear of the entry field at 330.
    Place(Below(root, "Keypad"), {0.5f, 0.5f}, {0, -140}, {1920, 1080});
}

void LayOutClassicLock(engine::World& world, GameObject& root) {
    Place(&root, {0.5f, 0.5f}, {0, 0}, {1920, 1080});
    root.AddComponent<engine::Image>().color = {0.1f, 0.08f, 0.06f, 0.96f};
    // As large as the root, so that a tap anywhere on the screen falls within it.
    Place(Below(root, "Container"), {0.5f, 0.5f}, {0, 0}, {1920, 1080});
    GameObject* countdown = Below(root, "CountDown");
    // Anchored to the middle of the top edge, 80 below it.
    Place(countdown, {0.5f, 1}, {0, -80}, {800, 90});
    if (auto* l = countdown ? countdown->GetComponent<engine::UILabel>() : nullptr) l->fontSize = 56;
    // The hint is created here and not looked up, so it must not be expected among the widgets of
    // the built lock screen.
    auto& hint = world.CreateGameObject("Hint", &root);
    Place(&hint, {0.5f, 0}, {0, 120}, {1400, 80});
    auto& text = hint.AddComponent<engine::UILabel>();
    text.text = "Tap when the pick is under a pin";
    text.fontSize = 44;
}

// A lock screen on its own, open with a minute on the clock and no door behind it.
void BuildLockView(engine::Context& ctx, bool digital) {
    engine::World& world = *ctx.world;
    GameObject& cameraObject = world.CreateGameObject("Main Camera");
    cameraObject.SetTag(engine::Camera::kMainCameraTag);
    cameraObject.AddComponent<engine::Camera>().backgroundColor = {0.05f, 0.06f, 0.08f, 1};
    GameObject& canvas = world.CreateGameObject("LockCanvas");
    canvas.AddComponent<engine::Canvas>().sortingOrder = 10;
    // The same 1920 x 1080 that both layouts give the lock's root, so the root covers the canvas
    // exactly.
    canvas.AddComponent<engine::RectTransform>().sizeDelta = {1920, 1080};
    if (digital) {
        // The order is build, lay out, init: the layout needs the widgets the build has created,
        // and the lock is opened once they are in place. The null argument is the absent door and
        // 60 the seconds on the clock.
        DigitalLock& lock = BuildDigitalLockScreen(ctx, &canvas);
        LayOutDigitalLock(world, lock.GetGameObject());
        lock.init(nullptr, 60);
    } else {
        ClassLockPicking& lock = BuildClassicLockScreen(ctx, &canvas);
        LayOutClassicLock(world, lock.GetGameObject());
        lock.init(nullptr, 60, 1);
    }
}

}  // namespace

// Needs ctx.scenes to be set. Registering builds nothing by itself: each builder works on the
// context passed to it as `c` and captures nothing from this call.
void RegisterShowcaseScenes(engine::Context& ctx) {
    ctx.scenes->Register("DesktopClassicLock", [](engine::Context& c) { BuildLockView(c, false); });
    ctx.scenes->Register("DesktopDigitalLock", [](engine::Context& c) { BuildLockView(c, true); });
    ctx.scenes->Register("DesktopLevel", [](engine::Context& c) { BuildLevelView(c); });
    ctx.scenes->Register("DesktopShowcase", [](engine::Context& c) { BuildYard(c); });
    ctx.scenes->Register("DesktopShowcaseAds", [](engine::Context& c) {
        BuildYard(c);
        // Added after the yard is complete; the ads start from the component's own Start, not from
        // this builder.
        c.world->CreateGameObject("ShowcaseAds").AddComponent<ShowcaseAds>();
    });
}

}  // namespace cellbreak::desktop
