#pragma once
// What the MAX ad-unit components share: the callback type, the retry back-off, the revenue
// report of a paid impression and the restart of the level's timed interstitial.

#include <functional>
#include <string>

namespace engine {
class Context;
}

namespace platform::max {
class MaxClient;
struct AdInfo;
struct ErrorInfo;
}  // namespace platform::max

namespace KalvorSdk::AppLovin {

// A parameterless callback; any may be absent.
using Callback = std::function<void()>;

// One callback that runs `a`, if present, then `b`, if present.
Callback Chain(Callback a, Callback b);
// Runs a copy, so a callback that replaces the stored one (a new show from a close callback)
// never destroys itself while it runs.
inline void Run(Callback callback) {
    if (callback) callback();
}

// Seconds before the retry after the n-th consecutive failed load (n from 0): 2, 4 ... 64.
int RetryDelay(int attempt);

// The MAX client of the run; null when none is provided.
platform::max::MaxClient* MaxClientOf(const engine::Context& ctx);

// The error code's name, as diagnostic lines write it.
std::string ErrorCodeText(const platform::max::ErrorInfo& error);

// A paid impression: revenue to attribution, then "ad_impression" straight to analytics
// (never through the offline queue) with its six parameters in their fixed order.
void ReportRevenue(engine::Context& ctx, const platform::max::AdInfo& info);

// An interstitial closed or failed to load: when the level has asked for its timed
// interstitial, the countdown runs again from the remote "AdTimer" value, which is also
// stored in the preference "AdTimer".
void RestartAdTimer(engine::Context& ctx);

void LogInfo(const engine::Context& ctx, const std::string& text);
void LogWarning(const engine::Context& ctx, const std::string& text);

}  // namespace KalvorSdk::AppLovin
