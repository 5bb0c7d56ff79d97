/*
 * Renders errors and response details as JSON text without line breaks, and enum values as fixed
 * names. The text is built with ordered_json, which keeps keys in the order they are assigned
 * instead of sorting them. dump() throws on a string that is not valid UTF-8, so messages must be
 * UTF-8 before they get here.
 */
#include "platform/gma/GmaTypes.h"

#include "platform/gma/ConsentPlatform.h"

#include <nlohmann/json.hpp>

namespace platform::gma {

std::string AdError::ToString() const {
    nlohmann::ordered_json text;
    text["Code"] = Code;
    text["Message"] = Message;
    text["Domain"] = Domain;
    return text.dump();
}

std::string ResponseInfo::ToString() const {
    nlohmann::ordered_json text;
    text["Response ID"] = ResponseId;
    text["Mediation Adapter Class Name"] = MediationAdapterClassName;
    text["Ad Source Name"] = AdSourceName;
    return text.dump();
}

const char* AdFormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Interstitial:
            return "interstitial";
        case AdFormat::Rewarded:
            return "rewarded";
        case AdFormat::RewardedInterstitial:
            return "rewarded_interstitial";
        case AdFormat::AppOpen:
            return "app_open";
        case AdFormat::Banner:
            return "banner";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer, since
    // every listed format returns from the switch.
    return "unknown";
}

const char* ConsentStatusName(ConsentStatus status) {
    switch (status) {
        case ConsentStatus::Unknown:
            return "Unknown";
        case ConsentStatus::NotRequired:
            return "NotRequired";
        case ConsentStatus::Required:
            return "Required";
        case ConsentStatus::Obtained:
            return "Obtained";
    }
    return "Unknown";
}

std::string FormError::ToString() const {
    nlohmann::ordered_json text;
    text["Code"] = ErrorCode;
    text["Message"] = Message;
    return text.dump();
}

}  // namespace platform::gma
