/*
 * Turns Firebase statuses, fetch times and remote-config texts into the forms that callers and log
 * lines use. The three conversions of ConfigValue share Trimmed and report no error: text that
 * does not convert as a whole gives false or zero.
 */
#include "platform/firebase/FirebaseClient.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <ctime>
#include <string_view>

namespace platform::firebase {

std::string DependencyStatusName(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available:
            return "Available";
        case DependencyStatus::UnavailableDisabled:
            return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid:
            return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing:
            return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission:
            return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdaterequired:
            return "UnavailableUpdaterequired";
        case DependencyStatus::UnavailableUpdating:
            return "UnavailableUpdating";
        case DependencyStatus::UnavailableOther:
            return "UnavailableOther";
    }
    return std::to_string(static_cast<int>(status));
}

const char* TaskStatusName(TaskStatus status) {
    switch (status) {
        case TaskStatus::Created:
            return "Created";
        case TaskStatus::WaitingForActivation:
            return "WaitingForActivation";
        case TaskStatus::WaitingToRun:
            return "WaitingToRun";
        case TaskStatus::Running:
            return "Running";
        case TaskStatus::RanToCompletion:
            return "RanToCompletion";
        case TaskStatus::Canceled:
            return "Canceled";
        case TaskStatus::Faulted:
            return "Faulted";
    }
    return "Unknown";
}

std::string FormatFetchTime(std::int64_t fetchTimeMs) {
    // Whole seconds only: 1999 ms becomes 1 and prints as 1970-01-01 00:00:01.
    const std::time_t seconds = static_cast<std::time_t>(fetchTimeMs / 1000);
    std::tm utc{};
    // The result goes into the local struct, where gmtime would use a buffer shared between
    // threads.
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &utc);
    return text;
}

namespace {

// Returns a view into the caller's text, which must outlive it. The casts matter because isspace
// is undefined for negative char values.
std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

}  // namespace

bool ConfigValue::BooleanValue() const {
    std::string lower(Trimmed(text));
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower == "1" || lower == "true" || lower == "t" || lower == "yes" || lower == "y" || lower == "on";
}

std::int64_t ConfigValue::LongValue() const {
    const auto s = Trimmed(text);
    std::int64_t out = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    // Parsing stops at the first unusable character, so "12abc" leaves 12 in out with the pointer
    // short of the end, and the result is 0. A number too large for 64 bits fails through the
    // error code, and "12.5" gives 0 as well.
    return (r.ec == std::errc() && r.ptr == s.data() + s.size() && !s.empty()) ? out : 0;
}

double ConfigValue::DoubleValue() const {
    const auto s = Trimmed(text);
    double out = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    // The same whole-text rule applies: "1e3" gives 1000, while "0.5x" gives 0.0 although 0.5 was
    // parsed.
    return (r.ec == std::errc() && r.ptr == s.data() + s.size() && !s.empty()) ? out : 0.0;
}

}  // namespace platform::firebase
