#pragma once
// The seam through which the ad networks' interstitial units restart the level's time-based
// interstitial countdown. The monetization library never links the game library, so the level
// manager implements this interface and registers itself here; the units only see the seam.
//
//   Level manager, on creation:     KalvorSdk::Monetization::GameplayAdTimer::Register(this, LifeToken());
//   Interstitial unit, on close:    if (auto* timer = GameplayAdTimer::Current();
//                                       timer && timer->TimedInterstitialRequested()) {
//                                       timer->ResumeTimedInterstitial(); ... }
//
// The registration is held weakly (through the component's life token), so a destroyed level
// manager reads as absent without having to unregister.

#include "engine/core/Ref.h"

#include <memory>

namespace KalvorSdk::Monetization {

class GameplayAdTimer {
public:
    virtual ~GameplayAdTimer() = default;

    // The level's timed interstitial has been requested in this scene (`timebaseadstopper`).
    virtual bool TimedInterstitialRequested() const = 0;
    // Lets the countdown to the next timed interstitial run again (`isTimerRunning` = true).
    virtual void ResumeTimedInterstitial() = 0;

    // The one registration point: the live level manager, or none.
    static void Register(GameplayAdTimer* timer, const std::shared_ptr<engine::Life>& life) {
        current_ = timer;
        life_ = life;
    }
    // Clears the registration if `timer` is the registered one.
    static void Unregister(const GameplayAdTimer* timer) {
        if (current_ != timer) return;
        current_ = nullptr;
        life_.reset();
    }
    // The registered timer while its owner is alive; null otherwise.
    static GameplayAdTimer* Current() {
        auto life = life_.lock();
        return life && life->alive ? current_ : nullptr;
    }

private:
    static inline GameplayAdTimer* current_ = nullptr;
    static inline std::weak_ptr<engine::Life> life_;
};

}  // namespace KalvorSdk::Monetization
