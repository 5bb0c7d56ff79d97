#pragma once
// Application services: quit, web links, screen sleep, graphics quality, global audio pause,
// build and device facts.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Log;

class App {
public:
    explicit App(Log& log) : log_(log) {}

    void Quit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }

    // Opens an http or https address in the user's browser, never through a shell. Any other
    // scheme, or an address with control characters, is refused with a warning. Headless the
    // address is only recorded. Returns whether it was accepted.
    bool OpenURL(std::string_view url);
    const std::vector<std::string>& OpenedUrls() const { return openedUrls_; }
    void SetLaunchBrowser(bool launch) { launchBrowser_ = launch; }
    static bool IsWebAddress(std::string_view url);

    // Screen sleep time-out in seconds; -1 means never sleep.
    void SetSleepTimeout(int seconds) { sleepTimeout_ = seconds; }
    int SleepTimeout() const { return sleepTimeout_; }

    // Graphics quality levels, lowest first.
    const std::vector<std::string>& QualityNames() const { return qualityNames_; }
    int QualityLevel() const { return qualityLevel_; }
    void SetQualityLevel(int level);

    // Global audio pause (every audio source falls silent while set).
    void SetAudioPaused(bool paused) { audioPaused_ = paused; }
    bool AudioPaused() const { return audioPaused_; }

    // Build and device facts; the device layer sets them from its profile.
    bool IsDebugBuild() const { return debugBuild_; }
    void SetDebugBuild(bool debug) { debugBuild_ = debug; }
    int SystemMemoryMB() const { return systemMemoryMB_; }
    void SetSystemMemoryMB(int mb) { systemMemoryMB_ = mb; }
    bool IsPaused() const { return paused_; }
    // The platform's report that the application leaves the foreground or returns to it (a
    // full-screen ad covering the game pauses it): the engine runs the pause hooks. Main
    // thread only.
    void SetApplicationPaused(bool paused) {
        if (pauseHandler_) pauseHandler_(paused);
    }

private:
    friend class Engine;
    Log& log_;
    bool quitRequested_ = false;
    bool launchBrowser_ = false;
    std::vector<std::string> openedUrls_;
    int sleepTimeout_ = -2;  // the platform default
    std::vector<std::string> qualityNames_{"Very Low", "Low", "Medium", "High", "Very High", "Ultra"};
    int qualityLevel_ = 3;
    bool audioPaused_ = false;
    bool debugBuild_ = false;
    int systemMemoryMB_ = 4096;
    bool paused_ = false;
    std::function<void(bool)> pauseHandler_;  // set by the engine
};

}  // namespace engine
