#pragma once
// Value types of the Google Mobile Ads client: requests, errors, paid values, rewards, response
// information, adapter states, banner sizes and positions, and the multicast signal the ad
// objects raise their events through.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace platform::gma {

// An ad request; the extras are sent with it as a string map ("collapsible" = "bottom").
struct AdRequest {
    std::map<std::string, std::string> Extras;
};

// Error codes of load errors.
inline constexpr int kErrorCodeInternalError = 0;
inline constexpr int kErrorCodeInvalidRequest = 1;
inline constexpr int kErrorCodeNetworkError = 2;
inline constexpr int kErrorCodeNoFill = 3;

// A load or show error as the client reports it.
struct AdError {
    int Code = 0;
    std::string Message;
    std::string Domain = "com.google.android.gms.ads";
    const std::string& GetMessage() const { return Message; }
    // Text form used in diagnostics: code, domain and message.
    std::string ToString() const;
};

// A paid event's value: an amount in micro-units of the currency.
struct AdValue {
    enum class PrecisionType { Unknown = 0, Estimated = 1, PublisherProvided = 2, Precise = 3 };
    std::int64_t Value = 0;
    std::string CurrencyCode = "USD";
    PrecisionType Precision = PrecisionType::Precise;
};

// The reward a rewarded ad grants when the user earns it.
struct Reward {
    std::string Type = "coins";
    double Amount = 1.0;
};

// Who served an ad, for revenue reports and diagnostics.
struct ResponseInfo {
    std::string ResponseId;
    std::string MediationAdapterClassName;
    std::string AdSourceName;  // the network that served the ad
    const std::string& GetMediationAdapterClassName() const { return MediationAdapterClassName; }
    std::string ToString() const;
};

// Initialization state of one mediation adapter.
enum class AdapterState { NotReady = 0, Ready = 1 };

struct AdapterStatus {
    AdapterState InitializationState = AdapterState::Ready;
    std::string Description;
};

// Adapter class name to its status, in the client's (name) order.
using InitializationStatus = std::map<std::string, AdapterStatus>;

// Full-screen formats and banners, as the simulation and the trace name them.
enum class AdFormat { Interstitial, Rewarded, RewardedInterstitial, AppOpen, Banner };
const char* AdFormatName(AdFormat format);

// Banner positions: the client's codes.
enum class AdPosition {
    Top = 0,
    Bottom = 1,
    TopLeft = 2,
    TopRight = 3,
    BottomLeft = 4,
    BottomRight = 5,
    Center = 6
};

// A banner size in density-independent pixels.
struct AdSize {
    enum class Kind { Standard, AnchoredAdaptive, MediumRectangle };
    Kind Type = Kind::Standard;
    int Width = 320;
    int Height = 50;
    bool operator==(const AdSize&) const = default;

    static AdSize Banner() { return {Kind::Standard, 320, 50}; }
    static AdSize MediumRectangle() { return {Kind::MediumRectangle, 300, 250}; }
};

// A multicast event of an ad object: handlers are added by the code that uses the ad and run
// in the order added. A handler added while the signal runs waits for the next raise.
template <class... Args>
class Signal {
public:
    void Add(std::function<void(Args...)> handler) { handlers_.push_back(std::move(handler)); }
    void Clear() { handlers_.clear(); }
    int Count() const { return static_cast<int>(handlers_.size()); }
    void Raise(const Args&... args) const {
        const auto n = handlers_.size();
        for (std::size_t i = 0; i < n && i < handlers_.size(); ++i) {
            auto handler = handlers_[i];
            if (handler) handler(args...);
        }
    }

private:
    std::vector<std::function<void(Args...)>> handlers_;
};

}  // namespace platform::gma
