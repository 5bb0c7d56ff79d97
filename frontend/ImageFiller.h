#pragma once
// The loading bar of the splash and of the level-loading screen. It fills over `fillTime`
// seconds of game time, runs its ad step once the fill reaches `adShowWait`, and when full
// hides its canvas; in the splash it then loads the main menu. It never waits for an ad.

#include "engine/core/Component.h"

#include <string>

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

class ImageFiller : public engine::Component {
public:
    // Scene values.
    engine::Image* fillImage = nullptr;
    engine::Text* percentageText = nullptr;
    float fillTime = 5;
    bool canShowAd = false;
    float adShowWait = 0.4f;  // fraction of the bar
    bool isonlyLoading = false;
    engine::GameObject* CanvasObj = nullptr;
    // Outside the splash: the "AD in" label counting down to the ad step, shown only on a run
    // whose ad step asks for an interstitial.
    engine::GameObject* adCountdown = nullptr;

    // State of the current run.
    float timer = 0;
    bool adShown = false;
    std::string activeScene;  // captured when enabled

    // Engine hooks.
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // Calls from other screens and buttons.
    // Re-arms the bar for another run with the ad step allowed or not.
    void ShowadBool(bool show);
    void SetWeather(int weather);
    void SetDay(int day);

    // The text shown for a fill fraction: whole percent, halves to even ("12%" for 0.125).
    static std::string PercentText(float fraction);

private:
    bool InSplash() const { return activeScene == "Splash"; }
    // Whether this run's ad step will ask for an interstitial (outside the splash).
    bool WillAskForAd() const;
    void AdStep(float fraction);
    void ShowLoadingBanners();
};
