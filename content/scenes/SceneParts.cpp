/*
 * Builds interface objects in layers, from a rectangle up to panels, labels, buttons and whole
 * dialogs, and wires ad events to the overlays made from them. The builders create objects in the
 * context's current world and return references, so callers can adjust a piece after it is built.
 * Ad listeners that may outlast a scene keep the context and search its world when they fire,
 * while the overlay's own buttons point straight at their component. Panels meant to appear later
 * are filled first and then deactivated.
 */
#include "content/scenes/SceneParts.h"

#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "frontend/MenuStyle.h"
#include "monetization/admob/AdManager.h"
#include "monetization/applovin/ApplovinManager.h"
#include "monetization/core/AdsHandler.h"
#include "monetization/core/AdsLoading.h"
#include "monetization/core/AdsManager.h"

namespace cellbreak {

namespace {

// Adds the component without looking for an existing one, so call it once per object.
engine::RectTransform& Rect(engine::GameObject& object, engine::Vec2 position, engine::Vec2 size) {
    auto& rect = object.AddComponent<engine::RectTransform>();
    rect.anchoredPosition = position;
    rect.sizeDelta = size;
    return rect;
}

}  // namespace

engine::GameObject& BuildCanvas(engine::Context& ctx, const char* name, int sortingOrder,
                                engine::GameObject* parent) {
    auto& object = ctx.world->CreateGameObject(name, parent);
    auto& canvas = object.AddComponent<engine::Canvas>();
    canvas.sortingOrder = sortingOrder;
    // The root rectangle takes the canvas's own reference size, so children placed from its centre
    // share that layout space.
    Rect(object, {0, 0}, {canvas.referenceWidth, canvas.referenceHeight});
    return object;
}

engine::GameObject& BuildPanel(engine::Context& ctx, const char* name, engine::GameObject* parent,
                               engine::Vec2 position, engine::Vec2 size) {
    auto& object = ctx.world->CreateGameObject(name, parent);
    Rect(object, position, size);
    return object;
}

engine::Text& BuildLabel(engine::Context& ctx, const char* name, engine::GameObject* parent,
                         const std::string& text, engine::Vec2 position, engine::Vec2 size) {
    auto& object = BuildPanel(ctx, name, parent, position, size);
    auto& label = object.AddComponent<engine::Text>();
    label.text = text;
    label.fontSize = 36;
    label.color = {1, 1, 1, 1};
    label.alignment = engine::Text::Alignment::MiddleCenter;
    label.raycastTarget = false;  // labels never swallow a press meant for a button beneath
    return label;
}

// The image is both the button's background and its target graphic. The caption is a child named
// "Text", the name StyleButton searches for, so renaming it would leave captions at their default
// size.
engine::Button& BuildButton(engine::Context& ctx, const char* name, engine::GameObject* parent,
                            const std::string& caption, std::function<void()> onClick, engine::Vec2 position,
                            engine::Vec2 size) {
    auto& object = BuildPanel(ctx, name, parent, position, size);
    auto& image = object.AddComponent<engine::Image>();
    image.color = {0.16f, 0.18f, 0.22f, 0.92f};
    auto& button = object.AddComponent<engine::Button>();
    button.targetGraphic = &image;
    // An empty function is not added, since invoking one would throw; the button then simply has
    // no listener.
    if (onClick) button.onClick.AddListener(std::move(onClick));
    BuildLabel(ctx, "Text", &object, caption, {0, 0}, size);
    return button;
}

engine::Button& StyleButton(engine::Button& button, const engine::Color& color, int fontSize) {
    // The image and the caption are each optional here: whichever is absent is skipped and the
    // other is still styled.
    if (auto* image = button.GetGameObject().GetComponent<engine::Image>()) image->color = color;
    if (auto* caption = button.GetTransform().Find("Text"))
        if (auto* text = caption->GetGameObject().GetComponent<engine::Text>()) text->fontSize = fontSize;
    return button;
}

engine::GameObject& BuildDialog(engine::Context& ctx, const char* name, engine::GameObject* parent,
                                const std::string& title, engine::Vec2 size) {
    auto& dialog = BuildPanel(ctx, name, parent);
    auto& shade = dialog.AddComponent<engine::Image>();
    shade.color = {0, 0, 0, 0.55f};
    shade.raycastTarget = false;
    BuildPanel(ctx, "Panel", &dialog, {0, 0}, size).AddComponent<engine::Image>().color = style::kPanel;
    if (!title.empty()) {
        // The bar's centre is lowered by half its height so that its top edge meets the window's.
        // With a window 760 high, that edge is at 380 above the centre, whatever the bar's height.
        auto& bar = BuildPanel(ctx, "TitleBar", &dialog, {0, (size.y - style::kTitleBarHeight) * 0.5f},
                               {size.x, style::kTitleBarHeight});
        auto& barImage = bar.AddComponent<engine::Image>();
        barImage.color = style::kTopBar;
        barImage.raycastTarget = false;
        // The title is a child of the dialog, not of the bar, so it repeats the bar's offset. Its
        // width leaves 40 units free on each side: 1020 in a window 1100 wide.
        auto& label = BuildLabel(ctx, "Title", &dialog, title, {0, (size.y - style::kTitleBarHeight) * 0.5f},
                                 {size.x - 80, style::kTitleBarHeight});
        label.fontSize = style::kBarTitleSize;
        label.color = style::kGold;
    }
    dialog.SetActive(false);
    return dialog;
}

engine::GameObject& BuildAdDriver(engine::Context& ctx, engine::GameObject* parent) {
    auto& object = ctx.world->CreateGameObject("AdsHandler", parent);
    object.AddComponent<KalvorSdk::AdsHandler>();
    return object;
}

void ConfigureFacade(engine::Context& ctx, engine::GameObject& facadeObject) {
    using KalvorSdk::Monetization::AD_TYPE;
    // An object without this component is left untouched and gets no overlay.
    auto* facade = facadeObject.GetComponent<KalvorSdk::Monetization::AdsManager>();
    if (!facade) return;
    // AdMob serves first everywhere; MAX takes over what AdMob cannot show.
    const KalvorSdk::Monetization::AD_Type pair{AD_TYPE::ADMOB, AD_TYPE::APPLOVIN};
    facade->Banner_Type = pair;
    facade->MRectBanner_Type = pair;
    facade->Appopen_Type = pair;
    facade->Interstitial_Type = pair;
    facade->RVD_Type = pair;
    facade->Interstitial_Type_Splash_GamePlay = pair;

    // Order 50 places this above the ad-loading overlay at 40. As a child of the facade's object
    // it shares that object's lifetime, so the pointer stored below does not depend on a scene.
    auto& overlay = BuildCanvas(ctx, "LoadingAd", 50, &facadeObject);
    auto& shade = BuildPanel(ctx, "Shade", &overlay);
    shade.AddComponent<engine::Image>().color = {0, 0, 0, 0.8f};
    auto& loadingText = BuildLabel(ctx, "Text", &overlay, "AD LOADING...", {0, 0}, {800, 120});
    loadingText.fontSize = style::kBarTitleSize;
    loadingText.color = style::kGold;
    overlay.SetActive(false);
    facade->loadingAd = &overlay;

    // A rewarded tap with no ad on either network shows the current scene's "no video ad" notice.
    engine::Context* context = &ctx;
    // The listener keeps only the context pointer, so the context must outlive the facade. If the
    // current world has no overlay, the event does nothing.
    facade->onRewardedNotAvailable.AddListener([context] {
        using KalvorSdk::AdMob::AdsLoading;
        if (auto* loading = context->world->FindObjectOfType<AdsLoading>(true)) loading->DisplayLoading();
    });
}

// Returns the canvas root, while the component sits on the child "Overlay". That child is left
// active here; the three panels beside it start inactive, and the component receives a pointer to
// each.
engine::GameObject& BuildAdsLoadingOverlay(engine::Context& ctx) {
    using KalvorSdk::AdMob::AdsLoading;
    // The panels sit beside the component's own object, not under it: the notice and the spinner
    // hide that object when they go, and the no-internet panel and the "Ads are loading.." copies
    // must still show after that.
    auto& root = BuildCanvas(ctx, "AdsLoading", 40);
    auto& holder = BuildPanel(ctx, "Overlay", &root);
    auto& loading = holder.AddComponent<AdsLoading>();
    loading._noRewardedDuration = 2.0f;

    auto& notice = BuildPanel(ctx, "NoRewarded", &root, {0, -380}, {900, 120});
    notice.AddComponent<engine::Image>().color = style::kShade;
    BuildLabel(ctx, "Text", &notice, "No video ad is ready yet. Try again in a moment.", {0, 0}, {900, 120});
    notice.SetActive(false);
    loading._noRewarded = &notice;

    auto& wait = BuildPanel(ctx, "Wait", &root, {0, 0}, {240, 240});
    wait.AddComponent<engine::Image>().sprite = "UI/Spinner";
    wait.SetActive(false);
    loading._wait = &wait;

    auto& offline = BuildPanel(ctx, "NoInternet", &root, {0, 0}, {1000, 620});
    offline.AddComponent<engine::Image>().color = style::kPanel;
    auto& offlineTitle = BuildLabel(ctx, "Text", &offline, "NO INTERNET CONNECTION", {0, 200}, {900, 100});
    offlineTitle.fontSize = style::kBarTitleSize - 8;
    offlineTitle.color = style::kGold;
    // A direct pointer is enough for these buttons, because they and the component belong to the
    // same canvas hierarchy.
    AdsLoading* overlay = &loading;
    // The argument selects the settings screen: true for Wi-Fi, false for mobile data. The two
    // buttons are 400 wide and centred at -230 and 230, which leaves a gap of 60 between them and
    // keeps both inside the 1000-wide panel.
    StyleButton(BuildButton(ctx, "WifiButton", &offline, "WI-FI SETTINGS",
                            [overlay] { overlay->OpenWifiSettingsScreen(true); }, {-230, -40}, {400, 110}),
                style::kSecondary, 40);
    StyleButton(BuildButton(ctx, "DataButton", &offline, "MOBILE DATA",
                            [overlay] { overlay->OpenWifiSettingsScreen(false); }, {230, -40}, {400, 110}),
                style::kSecondary, 40);
    // Uses the default button size and caption size; centred at -220, its lower edge is at -275,
    // above the panel's edge at -310.
    StyleButton(BuildButton(ctx, "CloseButton", &offline, "CLOSE", [overlay] { overlay->NotInternetClose(); },
                            {0, -220}),
                style::kClose);
    offline.SetActive(false);
    loading._noInternet = &offline;
    return root;
}

// Each call adds listeners and removes none, so bind a given pair of adapters once; a second call
// would make every event run its handler twice.
void BindAdEventsToOverlay(engine::Context& ctx, KalvorSdk::AdMob::AdManager& admob,
                           KalvorSdk::AppLovin::ApplovinManager& max) {
    using KalvorSdk::AdMob::AdsLoading;
    engine::Context* context = &ctx;
    // Found when the event fires, so the overlay of the current scene answers and a listener
    // never outlives the object it calls.
    auto onOverlay = [context](void (AdsLoading::*method)()) {
        // Turns an overlay method into a listener without arguments. An event that fires while no
        // overlay exists is dropped.
        return [context, method] {
            if (auto* overlay = context->world->FindObjectOfType<AdsLoading>(true)) (overlay->*method)();
        };
    };
    admob._onAdNotAvailable.AddListener(onOverlay(&AdsLoading::OnAdNotAvailable));
    admob._onInstantAdLoading.AddListener(onOverlay(&AdsLoading::DisplayWait));
    admob._onInstantAdFinished.AddListener(onOverlay(&AdsLoading::HideWait));
    // This adapter is bound for the missing-ad event alone; the wait spinner is driven here by the
    // AdMob events.
    max._onAdNotAvailable.AddListener(onOverlay(&AdsLoading::OnAdNotAvailable));
}

}  // namespace cellbreak
