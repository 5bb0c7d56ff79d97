#pragma once
// The device's local date and time, which the daily rewards and the login record read. The device
// layer has no calendar, so the front end keeps this small source. On the desktop it reads the
// machine's local time at every call (a game left open over midnight sees the new day). Headless
// it is a local date-time set by a test or a scenario step (2026-01-01 00:00:00 until then) that
// runs on with the engine's real time, so a run stays repeatable. Either can be moved on by whole
// seconds. Runs provide one through Context::Provide<DeviceClock>(); readers call
// CurrentDateTime(ctx).

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {
class Context;
class Commands;
}  // namespace engine

namespace cellbreak {

struct LocalDateTime {
    int year = 2026;
    int month = 1;  // 1 to 12
    int day = 1;    // 1 to 31
    int hour = 0;
    int minute = 0;
    int second = 0;

    // Days since 1970-01-01 of the date; consecutive calendar days differ by one.
    std::int64_t DayNumber() const;
    // "YYYY-MM-DD".
    std::string DateText() const;
};

class DeviceClock {
public:
    // Local seconds since 1970-01-01 00:00:00 of the default date.
    static constexpr std::int64_t kDefaultStart = 1767225600;

    // Follows the machine's local time from now on (the desktop).
    void UseSystemTime() { system_ = true; }
    bool UsesSystemTime() const { return system_; }

    // Sets the clock to `localSeconds` at the engine's real time `realtimeNow`; from then on it
    // runs with the engine's real time, also after UseSystemTime.
    void Set(std::int64_t localSeconds, double realtimeNow);
    // Parses "YYYY-MM-DD" or "YYYY-MM-DDTHH:MM[:SS]"; false (clock unchanged) on anything else.
    bool SetText(std::string_view text, double realtimeNow);
    // Moves the clock on (or back, when negative) by whole seconds.
    void Advance(std::int64_t seconds) { offset_ += seconds; }
    // Local time now: the machine's, or counting on from the set point with real time.
    LocalDateTime Now(double realtimeNow) const;
    std::int64_t NowSeconds(double realtimeNow) const;

    // The machine's local time now, for the desktop.
    static std::int64_t SystemLocalSeconds();
    static LocalDateTime FromSeconds(std::int64_t localSeconds);
    static std::int64_t ToSeconds(const LocalDateTime& time);

private:
    bool system_ = false;
    std::int64_t base_ = kDefaultStart;
    double setAt_ = 0;
    std::int64_t offset_ = 0;
};

// Local time of the run: the provided clock, else the default date running from start-up.
LocalDateTime CurrentDateTime(const engine::Context& ctx);
// The same as local seconds since 1970-01-01 00:00:00, for spans of time (an ad's age).
std::int64_t CurrentLocalSeconds(const engine::Context& ctx);

// Makes `clock` (owned by whoever assembles the run) the run's clock and, with a registry, adds the
// commands "DeviceClock.Set" ["2026-12-24T09:30:00"] and "DeviceClock.Advance" [86400] for
// scenarios and the console.
void ProvideDeviceClock(engine::Context& ctx, engine::Commands* commands, DeviceClock& clock);

// The scenario step's body: {"set": "2027-01-02T10:00:00"} or {"advance_s": 86400} (whole
// seconds, negative sets it back). Returns why it could not run, or an empty string.
std::string ApplyClockStep(DeviceClock& clock, const engine::Context& ctx, const nlohmann::json& step);

}  // namespace cellbreak
