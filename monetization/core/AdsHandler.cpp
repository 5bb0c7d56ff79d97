#include "monetization/core/AdsHandler.h"

namespace KalvorSdk {

void AdsHandler::Awake() { Instance = this; }

void AdsHandler::ShowSmartBanner(int /*adIndex*/) {}

void AdsHandler::ShowAdaptiveBanner(int /*adIndex*/) {}

}  // namespace KalvorSdk
