#pragma once
// The simulated MAX network, on the engine clock. Loads take `load_latency_s` of real time and
// fill with probability `fill`; shows fail with probability `show_fail`; a shown full-screen ad
// stays up until the control API closes it or `auto_close_s` passes; every paid event carries
// `revenue`. As on a phone, a full-screen ad pauses the application while it is on screen, an
// offline device gets network errors instead of fills, and an ad view pays only once it has
// been visible for a second. Outcomes are drawn from a generator of its own, seeded, so the ads never disturb
// the game's random sequence and a run repeats exactly.
//
// Every notification is delivered through the engine's main-thread dispatcher, at the earliest
// in the frame after the call that caused it, never inside the call. Every request, show,
// close, failure and paid event is written to the trace as an "ad" record with "network":
// "max", "format", "action" and "unit".
//
// The simulation drives itself with an engine routine, so the engine must outlive it.

#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "platform/Simulation.h"
#include "platform/max/MaxClient.h"
#include "platform/max/MaxProfile.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Context;
}

namespace platform::max {

class MaxSimulation : public MaxClient, public Simulation {
public:
    // An ad view (banner or MREC) as the simulation holds it.
    struct AdView {
        bool created = false;
        bool loading = false;
        bool loaded = false;
        bool visible = false;
        bool autoRefresh = false;
        int position = 0;  // a BannerPosition or AdViewPosition value
        Color background;
        float widthDp = 0;  // 0: the client's default width
        std::map<std::string, std::string> extras;
        int creations = 0;  // how often it was created
    };

    MaxSimulation(engine::Context& ctx, MaxProfile profile = {}, std::uint64_t seed = 1);
    MaxSimulation(const MaxSimulation&) = delete;
    MaxSimulation& operator=(const MaxSimulation&) = delete;
    ~MaxSimulation() override;

    // MaxClient.
    void InitializeSdk() override;
    bool IsInitialized() const override { return initialized_; }
    void LoadInterstitial(const std::string& adUnitId) override {
        LoadFullScreen(Format::Interstitial, adUnitId);
    }
    bool IsInterstitialReady(const std::string& adUnitId) const override {
        return IsReady(Format::Interstitial, adUnitId);
    }
    void ShowInterstitial(const std::string& adUnitId, const std::string& = "",
                          const std::string& = "") override {
        ShowFullScreen(Format::Interstitial, adUnitId);
    }
    void LoadRewardedAd(const std::string& adUnitId) override { LoadFullScreen(Format::Rewarded, adUnitId); }
    bool IsRewardedAdReady(const std::string& adUnitId) const override {
        return IsReady(Format::Rewarded, adUnitId);
    }
    void ShowRewardedAd(const std::string& adUnitId, const std::string& = "",
                        const std::string& = "") override {
        ShowFullScreen(Format::Rewarded, adUnitId);
    }
    void LoadAppOpenAd(const std::string& adUnitId) override { LoadFullScreen(Format::AppOpen, adUnitId); }
    bool IsAppOpenAdReady(const std::string& adUnitId) const override {
        return IsReady(Format::AppOpen, adUnitId);
    }
    void ShowAppOpenAd(const std::string& adUnitId, const std::string& = "",
                       const std::string& = "") override {
        ShowFullScreen(Format::AppOpen, adUnitId);
    }

    void CreateBanner(const std::string& adUnitId, BannerPosition position) override {
        CreateView(Format::Banner, adUnitId, static_cast<int>(position));
    }
    void SetBannerExtraParameter(const std::string& adUnitId, const std::string& key,
                                 const std::string& value) override;
    void SetBannerWidth(const std::string& adUnitId, float widthDp) override;
    void SetBannerBackgroundColor(const std::string& adUnitId, Color color) override;
    void ShowBanner(const std::string& adUnitId) override { SetVisible(Format::Banner, adUnitId, true); }
    void HideBanner(const std::string& adUnitId) override { SetVisible(Format::Banner, adUnitId, false); }
    void UpdateBannerPosition(const std::string& adUnitId, BannerPosition position) override {
        Move(Format::Banner, adUnitId, static_cast<int>(position));
    }
    void StartBannerAutoRefresh(const std::string& adUnitId) override {
        StartAutoRefresh(Format::Banner, adUnitId);
    }
    void DestroyBanner(const std::string& adUnitId) override { DestroyView(Format::Banner, adUnitId); }

    void CreateMRec(const std::string& adUnitId, AdViewPosition position) override {
        CreateView(Format::MRec, adUnitId, static_cast<int>(position));
    }
    void ShowMRec(const std::string& adUnitId) override { SetVisible(Format::MRec, adUnitId, true); }
    void HideMRec(const std::string& adUnitId) override { SetVisible(Format::MRec, adUnitId, false); }
    void UpdateMRecPosition(const std::string& adUnitId, AdViewPosition position) override {
        Move(Format::MRec, adUnitId, static_cast<int>(position));
    }
    void StartMRecAutoRefresh(const std::string& adUnitId) override {
        StartAutoRefresh(Format::MRec, adUnitId);
    }
    void DestroyMRec(const std::string& adUnitId) override { DestroyView(Format::MRec, adUnitId); }

    void ShowMediationDebugger() override;
    bool IsMediationDebuggerOpen() const override { return debuggerOpen_; }
    void CloseMediationDebugger() override { debuggerOpen_ = false; }
    std::vector<UnitState> UnitStates() const override;

    // Profile.
    const MaxProfile& Profile() const { return profile_; }
    void SetProfile(MaxProfile profile) { profile_ = std::move(profile); }

    // Control API for tests, scenarios and the desktop overlay.
    // The next load of `format` fills (true) or fails (false), whatever the fill knob says.
    void ForceNextLoad(Format format, bool fill);
    // The next show of `format` fails, whatever the show_fail knob says.
    void ForceNextShowFail(Format format);
    // The full-screen ad now on screen, if any: its format and unit.
    bool HasAdOnScreen() const { return screen_.has_value(); }
    std::optional<UnitState> AdOnScreen() const;
    // Seconds of real time the ad on screen has been up (0 without one), for the desktop
    // overlay's countdown; with auto_close_s, the time left is that minus this.
    double AdOnScreenSeconds() const;
    // Each acts on the ad now on screen and returns false when there is none (or, for a
    // reward, when the ad grants none or has granted it already).
    bool HoldOpen();    // it stays up until closed, whatever auto_close_s says
    bool CloseAd();     // the user closes it: hidden
    bool EarnReward();  // the user earns the reward of a rewarded ad (it stays up)
    bool FailShow();    // the show fails: display failed, and no hidden
    // The automatic refresh of an ad view comes due: it loads again (when it refreshes).
    void RefreshAdView(Format format, const std::string& adUnitId);
    // Ad views by identifier; null when the client never saw it.
    const AdView* FindAdView(Format format, const std::string& adUnitId) const;

    // Delivers what came due by `realNow`. The simulation's own routine calls it every frame;
    // a Platform that also pumps it changes nothing, since each item is delivered once.
    void Pump(double realNow) override;

private:
    struct Unit {
        Format format;
        std::string id;
        bool loading = false;
        bool ready = false;
        bool showing = false;
        std::uint64_t generation = 0;  // bumped by destroy and create; older completions are dropped
        AdView view;
        // Ad views: loads started, spans of visibility ended, and whether this load has paid.
        std::uint64_t viewLoads = 0;
        std::uint64_t visibleSpan = 0;
        std::uint64_t armedLoad = 0;
        std::uint64_t armedSpan = ~0ull;
        bool viewPaid = false;
    };
    struct OnScreen {
        std::size_t unit = 0;
        std::uint64_t showId = 0;
        bool held = false;
        bool rewardEarned = false;
        double shownAt = 0;
    };
    struct Pending {
        double due;
        std::uint64_t seq;
        std::function<void()> work;
    };

    void LoadFullScreen(Format format, const std::string& id);
    bool IsReady(Format format, const std::string& id) const;
    void ShowFullScreen(Format format, const std::string& id);
    void DisplayFailed(std::size_t unit, ErrorCode code);
    void AutoClose(std::uint64_t showId);
    void DeliverReward(std::size_t unit);

    void CreateView(Format format, const std::string& id, int position);
    void StartViewLoad(std::size_t unit);
    void ArmViewImpression(std::size_t unit);
    void ArmViewRefresh(std::size_t unit);
    void SetVisible(Format format, const std::string& id, bool visible);
    void Move(Format format, const std::string& id, int position);
    void StartAutoRefresh(Format format, const std::string& id);
    void DestroyView(Format format, const std::string& id);
    Unit* FindCreatedView(Format format, const std::string& id);

    std::size_t UnitIndex(Format format, const std::string& id);
    const Unit* Find(Format format, const std::string& id) const;
    FullScreenNotifications& FullScreen(Format format);
    AdViewNotifications& Views(Format format);
    AdInfo Info(const Unit& unit) const;
    bool Roll(double probability);
    bool RollFill(Format format);
    bool RollShowFail(Format format);

    // Runs `work` on the main thread once `delaySeconds` of real time have passed.
    void Schedule(double delaySeconds, std::function<void()> work);
    void Record(const char* format, const char* action, const std::string& unit,
                nlohmann::json extra = nlohmann::json::object());
    double Now() const;
    bool Online() const;
    ErrorInfo OfflineError() const;
    // As a full-screen ad opening or closing does on a phone (main thread).
    void SetAppPaused(bool paused);
    engine::Routine PumpLoop();

    engine::Context& ctx_;
    MaxProfile profile_;
    engine::Random random_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    engine::RoutineHandle pumpRoutine_;
    std::vector<Unit> units_;
    std::vector<Pending> pending_;  // ordered by due time, then by the order scheduled
    std::uint64_t nextSeq_ = 1;
    std::uint64_t nextShowId_ = 1;
    std::optional<OnScreen> screen_;
    std::map<Format, bool> forcedLoads_;
    std::map<Format, bool> forcedShowFails_;
    bool initialized_ = false;
    bool debuggerOpen_ = false;
};

}  // namespace platform::max
