/*
 * Turns the enum values of the ad client into text: ad formats through two switches, error codes
 * by enumerator name, and positions through one table that both position enums share. Values
 * outside the enums still give readable text, so callers need no check of their own.
 */
#include "platform/max/MaxTypes.h"

namespace platform::max {

const char* FormatKey(Format format) {
    switch (format) {
        case Format::Interstitial:
            return "interstitial";
        case Format::Rewarded:
            return "rewarded";
        case Format::AppOpen:
            return "app_open";
        case Format::Banner:
            return "banner";
        case Format::MRec:
            return "mrec";
    }
    // Reached only by a value cast from outside the enum, since each enumerator returns above.
    return "unknown";
}

const char* FormatLabel(Format format) {
    switch (format) {
        case Format::Interstitial:
            return "INTER";
        case Format::Rewarded:
            return "REWARDED";
        case Format::AppOpen:
            return "APPOPEN";
        case Format::Banner:
            return "BANNER";
        case Format::MRec:
            return "MREC";
    }
    return "UNKNOWN";
}

std::string ErrorCodeName(ErrorCode code) {
    switch (code) {
        case ErrorCode::Unspecified:
            return "Unspecified";
        case ErrorCode::NoFill:
            return "NoFill";
        case ErrorCode::AdLoadFailed:
            return "AdLoadFailed";
        case ErrorCode::AdDisplayFailed:
            return "AdDisplayFailed";
        case ErrorCode::NetworkError:
            return "NetworkError";
        case ErrorCode::NetworkTimeout:
            return "NetworkTimeout";
        case ErrorCode::NoNetwork:
            return "NoNetwork";
        case ErrorCode::FullscreenAdAlreadyShowing:
            return "FullscreenAdAlreadyShowing";
        case ErrorCode::FullscreenAdNotReady:
            return "FullscreenAdNotReady";
    }
    // An unlisted code keeps its number: a cast 500 reads "500".
    return std::to_string(static_cast<int>(code));
}

namespace {
// Indexed by enumerator value, so the order must match both position enums; BottomCenter is 7 in
// each and picks the eighth name.
const char* const kPositionNames[] = {"TopLeft",     "TopCenter",  "TopRight",     "Centered",   "CenterLeft",
                                      "CenterRight", "BottomLeft", "BottomCenter", "BottomRight"};
// The 9 must follow the table's length; -1 or 9 gives "Unknown" instead of reading outside it.
const char* Name(int i) { return i >= 0 && i < 9 ? kPositionNames[i] : "Unknown"; }
}  // namespace

const char* PositionName(BannerPosition position) { return Name(static_cast<int>(position)); }
const char* PositionName(AdViewPosition position) { return Name(static_cast<int>(position)); }

}  // namespace platform::max
