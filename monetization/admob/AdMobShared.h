#pragma once
// Small pieces the AdMob units share: the unit text of their log lines, the double text of a
// reward amount, the revenue report of a paid event, and the restart of the level's
// time-based interstitial.

#include "platform/gma/GmaTypes.h"

#include <string>

namespace engine {
class Context;
}

namespace KalvorSdk::AdMob {

struct AdMobShared {
    // "<index> with ID : <adUnitId>".
    static std::string UnitText(int index, const std::string& adUnitId);
    // A double in its default text: the shortest form that reads back the same ("1", "0.5").
    static std::string DoubleText(double value);
    // AppsFlyer gets the micro-units unscaled, then Firebase logs "ad_impression"; `adType` is
    // also the placement.
    static void ReportRevenue(engine::Context& ctx, const std::string& adUnit, const std::string& adType,
                              const platform::gma::AdValue& value, const std::string& mediation);
    // When a level manager is registered and its timed interstitial was requested: lets its
    // countdown run again, logs "ADVAL000_" + the remote "AdTimer", stores that value as a float
    // in the preference "AdTimer" and saves the store.
    static void RestartGameplayAdTimer(engine::Context& ctx);
};

}  // namespace KalvorSdk::AdMob
