#pragma once
// The attribution client as the SDK uses it. Reached through
// engine::Context::Get<platform::appsflyer::AppsFlyerClient>(). Everything runs on the main
// thread. The developer key is a secret: implementations never write it to a log or a sink.

#include <functional>
#include <map>
#include <string>

namespace platform::appsflyer {

// Consent for a user under the GDPR (with its two flags), or for a user outside it.
struct ConsentData {
    bool isUserSubjectToGDPR = false;
    bool hasConsentForDataUsage = false;
    bool hasConsentForAdsPersonalization = false;
    static ConsentData ForGDPRUser(bool dataUsage, bool adsPersonalization) {
        return {true, dataUsage, adsPersonalization};
    }
    static ConsentData ForNonGDPRUser() { return {false, false, false}; }
    bool operator==(const ConsentData&) const = default;
};

// The client's codes for the mediation networks the game reports revenue from (the
// client's own numbers, so records stay comparable with its other codes).
enum class MediationNetwork : int {
    GoogleAdMob = 1,
    ApplovinMax = 3,
};

struct AdRevenueData {
    std::string monetizationNetwork;
    MediationNetwork mediationNetwork = MediationNetwork::GoogleAdMob;
    std::string currencyIso4217Code;
    double eventRevenue = 0;  // in currency units
};

class AppsFlyerClient {
public:
    virtual ~AppsFlyerClient() = default;
    virtual void SetConsentData(const ConsentData& consent) = 0;
    // Handlers receive the status code of the client's requests (main thread).
    virtual void AddRequestResponseHandler(std::function<void(int statusCode)> handler) = 0;
    virtual void AddInAppResponseHandler(std::function<void(int statusCode)> handler) = 0;
    // The client's own log.
    virtual void Log(const std::string& tag, const std::string& text) = 0;
    virtual void SetIsDebug(bool debug) = 0;
    // Initialises with the developer key and no conversion-data receiver.
    virtual void InitSDK(const std::string& devKey) = 0;
    virtual void StartSDK() = 0;
    virtual void LogAdRevenue(const AdRevenueData& revenue,
                              const std::map<std::string, std::string>& extra) = 0;
};

}  // namespace platform::appsflyer
