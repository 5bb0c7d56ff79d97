#pragma once
// Value types of the AppLovin MAX client: ad and error information, rewards, ad-view
// positions and colours, the ad formats, and the notification lists the client raises its
// events through.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace platform::max {

// The ad formats the client serves. The trace and the profiles use their keys.
enum class Format { Interstitial, Rewarded, AppOpen, Banner, MRec };
// "interstitial", "rewarded", "app_open", "banner", "mrec".
const char* FormatKey(Format format);
// The ad format as the ad information reports it: "INTER", "REWARDED", "APPOPEN", "BANNER", "MREC".
const char* FormatLabel(Format format);
inline constexpr Format kAllFormats[] = {Format::Interstitial, Format::Rewarded, Format::AppOpen,
                                         Format::Banner, Format::MRec};

// Error codes the client reports for failed loads and shows.
enum class ErrorCode : int {
    Unspecified = -1,
    NoFill = 204,
    AdLoadFailed = -5001,
    AdDisplayFailed = -4205,
    NetworkError = -1000,
    NetworkTimeout = -1001,
    NoNetwork = -1009,
    FullscreenAdAlreadyShowing = -23,
    FullscreenAdNotReady = -24,
};
// The enumerator's name ("NoFill"); a code outside the list reads as its decimal text.
std::string ErrorCodeName(ErrorCode code);

struct ErrorInfo {
    ErrorCode Code = ErrorCode::Unspecified;
    std::string Message;
};

// What the client tells about a served ad. Revenue is in currency units (USD by default).
struct AdInfo {
    std::string AdUnitIdentifier;
    std::string AdFormat;
    std::string NetworkName;
    std::string Placement;
    double Revenue = 0;
    std::string Currency = "USD";
};

struct Reward {
    std::string Label;
    int Amount = 0;
};

struct SdkConfiguration {
    bool IsSuccessfullyInitialized = true;
};

// Banner positions.
enum class BannerPosition {
    TopLeft,
    TopCenter,
    TopRight,
    Centered,
    CenterLeft,
    CenterRight,
    BottomLeft,
    BottomCenter,
    BottomRight
};
// Ad-view positions (MRECs); the same places as banner positions.
enum class AdViewPosition {
    TopLeft,
    TopCenter,
    TopRight,
    Centered,
    CenterLeft,
    CenterRight,
    BottomLeft,
    BottomCenter,
    BottomRight
};
const char* PositionName(BannerPosition position);
const char* PositionName(AdViewPosition position);

// Red, green, blue and alpha from 0 to 1.
struct Color {
    float r = 0, g = 0, b = 0, a = 1;
    bool operator==(const Color&) const = default;
};

// A multicast notification: handlers run in the order added. A handler added while the
// notification runs waits for the next raise, so a handler may subscribe others safely.
template <class... Args>
class Notification {
public:
    void Add(std::function<void(Args...)> handler) { handlers_.push_back(std::move(handler)); }
    void Clear() { handlers_.clear(); }
    int Count() const { return static_cast<int>(handlers_.size()); }
    void Raise(const Args&... args) const {
        const std::size_t n = handlers_.size();
        for (std::size_t i = 0; i < n && i < handlers_.size(); ++i) {
            auto handler = handlers_[i];  // a handler may add handlers and grow the list
            if (handler) handler(args...);
        }
    }

private:
    std::vector<std::function<void(Args...)>> handlers_;
};

// The notifications of one full-screen format. The reward notification is raised for
// rewarded ads only.
struct FullScreenNotifications {
    Notification<std::string, AdInfo> OnAdLoadedEvent;
    Notification<std::string, ErrorInfo> OnAdLoadFailedEvent;
    Notification<std::string, AdInfo> OnAdDisplayedEvent;
    Notification<std::string, ErrorInfo, AdInfo> OnAdDisplayFailedEvent;
    Notification<std::string, AdInfo> OnAdHiddenEvent;
    Notification<std::string, AdInfo> OnAdRevenuePaidEvent;
    Notification<std::string, Reward, AdInfo> OnAdReceivedRewardEvent;
};

// The notifications of one ad-view format (banners, MRECs).
struct AdViewNotifications {
    Notification<std::string, AdInfo> OnAdLoadedEvent;
    Notification<std::string, ErrorInfo> OnAdLoadFailedEvent;
    Notification<std::string, AdInfo> OnAdRevenuePaidEvent;
};

}  // namespace platform::max
