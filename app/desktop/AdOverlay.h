#pragma once
// What the simulated ad networks put on the screen, in window pixels: banners and MRECs as
// labelled boxes at their positions and sizes, the full-screen ad on screen (network, format,
// unit, and for rewarded ads the countdown before the reward is earned), and the MAX
// mediation debugger's list of units. Sizes are in density-independent pixels on a phone held
// in landscape, 360 dp tall, so a banner covers the share of the window it covers on a phone.

#include "app/desktop/CanvasLayout.h"
#include "platform/max/MaxClient.h"

#include <string>
#include <vector>

namespace platform::gma {
class GmaSimulation;
}
namespace platform::max {
class MaxSimulation;
}

namespace cellbreak::desktop {

struct AdBox {
    PixelRect rect;
    std::string network;  // "AdMob" or "AppLovin MAX"
    std::string format;   // "banner", "adaptive banner" or "mrec"
    std::string unit;
};

struct ShownAd {
    bool up = false;
    std::string network;
    std::string format;
    std::string unit;
    bool rewarded = false;
    double seconds = 0;       // real time it has been up
    double rewardLeft = 0;    // seconds before the reward is earned; 0 once earned
    bool rewardEarned = false;
};

class AdOverlay {
public:
    // Seconds a rewarded ad plays before its reward is earned.
    static constexpr double kRewardSeconds = 5;
    // Phone height in dp the window stands for.
    static constexpr float kScreenHeightDp = 360;
    // How often the banner and debugger lists are read again (they are copied out of the
    // simulations, so not every frame).
    static constexpr double kRefreshSeconds = 0.1;

    // Reads the simulations at real time `now` for a window of that size. A rewarded ad up for
    // kRewardSeconds earns its reward here.
    void Update(platform::gma::GmaSimulation& gma, platform::max::MaxSimulation& max, double now,
                float windowWidth, float windowHeight);

    const std::vector<AdBox>& Boxes() const { return boxes_; }
    const ShownAd& Shown() const { return shown_; }
    bool DebuggerOpen() const { return debuggerOpen_; }
    const std::vector<platform::max::UnitState>& DebuggerUnits() const { return units_; }

    // The overlay's close button (full-screen ad, or the debugger when no ad is up).
    static PixelRect CloseButton(float windowWidth, float windowHeight);
    // The close button was pressed: closes the ad on screen, else the debugger. Returns
    // whether anything closed.
    bool Close(platform::gma::GmaSimulation& gma, platform::max::MaxSimulation& max);

    // Window rectangle of an ad of w x h dp at a 3 x 3 grid place (column 0 to 2 from the left,
    // row 0 to 2 from the top).
    static PixelRect Place(float widthDp, float heightDp, int column, int row, float windowWidth,
                           float windowHeight);

private:
    void ReadBoxes(platform::gma::GmaSimulation& gma, platform::max::MaxSimulation& max, float w, float h);

    std::vector<AdBox> boxes_;
    ShownAd shown_;
    double shownSince_ = -1;
    bool debuggerOpen_ = false;
    std::vector<platform::max::UnitState> units_;
    double lastRefresh_ = -1e9;
    float lastW_ = 0, lastH_ = 0;
};

}  // namespace cellbreak::desktop
