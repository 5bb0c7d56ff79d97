#pragma once
// The ads client and its consent platform, simulated on the engine clock. Loads take the
// profile's latency (real time) and fill with its probability; shows may fail; a shown ad stays
// up until the control API closes it or `auto_close_s` passes; paid events carry the profile's
// revenue. As on a phone, a full-screen ad pauses the application while it is on screen, an
// offline device gets network errors instead of fills, and a banner earns only once seen. Every request,
// show, open, close, failure, reward and paid event is written to the trace as an "ad" record (network
// "admob", format, action, unit).
//
// Ad events and load completions are raised on the main thread through the dispatcher once
// SetRaiseAdEventsOnMainThread(true) was called, otherwise on a client thread. Consent
// callbacks always arrive on a thread other than the main thread. Off-main-thread deliveries
// run on a short-lived thread that the simulation joins, so a run stays repeatable.
//
// It advances once a frame in the routine phase: from its own engine routine, or, built with
// pumpItself = false, from the Platform it is added to. It must not outlive the engine whose
// context it was built with.

#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "platform/Simulation.h"
#include "platform/gma/AdsClient.h"
#include "platform/gma/ConsentPlatform.h"
#include "platform/gma/GmaProfile.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Context;
}

namespace platform::gma {

class GmaSimulation : public AdsClient, public ConsentPlatform, public platform::Simulation {
public:
    GmaSimulation(engine::Context& ctx, GmaProfile profile = {}, std::uint64_t seed = 1,
                  bool pumpItself = true);
    GmaSimulation(const GmaSimulation&) = delete;
    GmaSimulation& operator=(const GmaSimulation&) = delete;
    ~GmaSimulation() override;

    // Registers this simulation as the run's AdsClient and ConsentPlatform.
    void ProvideTo(engine::Context& ctx);
    // Runs the steps that became due by `realNow`.
    void Pump(double realNow) override;

    // Profile; changes apply to loads, shows and consent steps that start afterwards.
    const GmaProfile& Profile() const { return profile_; }
    GmaProfile& MutableProfile() { return profile_; }
    void SetProfile(GmaProfile profile) { profile_ = std::move(profile); }

    // AdsClient.
    void Initialize(std::function<void(const InitializationStatus&)> onInitComplete) override;
    bool IsInitialized() const override { return initialized_; }
    void SetRaiseAdEventsOnMainThread(bool raise) override { raiseOnMainThread_ = raise; }
    bool RaisesAdEventsOnMainThread() const { return raiseOnMainThread_; }
    engine::Dispatcher& MainThreadDispatcher() override;
    void LoadInterstitialAd(const std::string& adUnitId, const AdRequest& request,
                            FullScreenLoadCallback onLoaded) override;
    void LoadRewardedAd(const std::string& adUnitId, const AdRequest& request,
                        FullScreenLoadCallback onLoaded) override;
    void LoadRewardedInterstitialAd(const std::string& adUnitId, const AdRequest& request,
                                    FullScreenLoadCallback onLoaded) override;
    void LoadAppOpenAd(const std::string& adUnitId, const AdRequest& request,
                       FullScreenLoadCallback onLoaded) override;
    std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size,
                                                 AdPosition position) override;
    AdSize GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(int width) const override;
    int ScreenWidth() const override { return screenWidth_; }
    void SetScreenWidth(int width) { screenWidth_ = width > 0 ? width : screenWidth_; }

    // ConsentPlatform.
    void Update(const ConsentRequestParameters& parameters,
                std::function<void(std::optional<FormError>)> onConsentInfoUpdated) override;
    ConsentStatus GetConsentStatus() const override;
    bool IsConsentFormAvailable() const override { return profile_.consent.form_available; }
    void LoadForm(
        std::function<void(std::shared_ptr<ConsentForm>, std::optional<FormError>)> onLoaded) override;

    // Control API for tests and scenarios.
    // The next load (of any format, banners included) fills or fails whatever the profile says;
    // calls queue up, one outcome per load. A forced failure may come without an error object.
    void ForceNextLoadSucceed();
    void ForceNextLoadFail(bool withErrorObject = true);
    // While held, a shown ad ignores auto_close_s and stays up until closed.
    void HoldShownAd(bool hold) { hold_ = hold; }
    // The full-screen ad now on screen (opened and not closed).
    bool HasShownAd() const;
    AdFormat ShownAdFormat() const;
    std::string ShownAdUnit() const;
    // Each acts on the ad on screen and returns false when there is none.
    bool CloseShownAd();
    bool EarnShownAdReward();  // grants the reward as the profile allows; the ad stays up
    bool FailShownAd();        // the ad fails while showing: failed-to-show, no close
    // The consent form on screen, if any; dismissing it now instead of after form_dismiss_s.
    bool ConsentFormShowing() const;
    bool DismissConsentForm();
    // The banner views created and not destroyed, oldest first.
    std::vector<std::shared_ptr<BannerView>> Banners() const;
    // The request of the most recent load of any kind.
    const AdRequest& LastRequest() const { return lastRequest_; }
    int LoadsPending() const;

    // Internal: used by the simulated ad objects.
    struct Timer {
        double due;
        std::uint64_t order;
        std::function<void()> run;
    };
    void After(double seconds, std::function<void()> run);
    void Deliver(std::function<void()> event);
    void RunOffMainThread(const std::function<void()>& work);
    void TraceAd(AdFormat format, bool mrec, const std::string& action, const std::string& unit,
                 nlohmann::json extra = {});
    bool Draw(double probability);
    // Decides a load's outcome: forced first, else the fill probability.
    struct LoadOutcome {
        bool fill;
        bool errorObject;
    };
    LoadOutcome NextLoadOutcome(double fill);
    double Now() const;
    // The device answers requests (no device: always).
    bool Online() const;
    // Pauses or resumes the application, as a full-screen ad opening or closing does on a phone.
    void RaiseAppPause(bool paused);
    engine::Context& Ctx() const { return ctx_; }
    std::uint64_t NextResponseId() { return ++responses_; }
    class SimFullScreenAd;
    class SimBannerView;
    class SimConsentForm;
    std::weak_ptr<SimFullScreenAd> onScreen_;
    std::weak_ptr<SimConsentForm> formOnScreen_;
    std::vector<std::weak_ptr<SimBannerView>> banners_;
    bool hold_ = false;
    const std::shared_ptr<int>& Life() const { return life_; }

private:
    void Load(AdFormat format, const std::string& adUnitId, const AdRequest& request,
              FullScreenLoadCallback onLoaded);
    engine::Routine PumpLoop();
    void RunDue(double now);

    engine::Context& ctx_;
    GmaProfile profile_;
    engine::Random random_;
    std::vector<Timer> timers_;
    std::vector<Timer> due_;
    std::uint64_t nextOrder_ = 0;
    std::deque<LoadOutcome> forced_;
    engine::RoutineHandle pump_;
    bool raiseOnMainThread_ = false;
    bool initialized_ = false;
    int screenWidth_ = 360;
    int pendingLoads_ = 0;
    std::uint64_t responses_ = 0;
    AdRequest lastRequest_;
    std::optional<ConsentStatus> consentStatus_;  // set once the user has answered the form
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

}  // namespace platform::gma
