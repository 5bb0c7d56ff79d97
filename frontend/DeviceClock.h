#pragma once
// The device's local date and time, which the daily rewards and the login record read. The device
// layer has no calendar, so the front end keeps this small settable source: a local date-time set
// once (from the system clock on the desktop, from a test or a scenario step headless) that then
// runs on with the engine's real time. Runs provide one through Context::Provide<DeviceClock>();
// without one, readers get a fixed date (2026-01-01 00:00:00) running on from start-up, so a
// headless run stays repeatable.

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

    // Sets the clock to `localSeconds` at the engine's real time `realtimeNow`.
    void Set(std::int64_t localSeconds, double realtimeNow);
    // Parses "YYYY-MM-DD" or "YYYY-MM-DDTHH:MM[:SS]"; false (clock unchanged) on anything else.
    bool SetText(std::string_view text, double realtimeNow);
    // Local time now, counting on from the set point with real time.
    LocalDateTime Now(double realtimeNow) const;

    // The machine's local time now, for the desktop.
    static std::int64_t SystemLocalSeconds();
    static LocalDateTime FromSeconds(std::int64_t localSeconds);
    static std::int64_t ToSeconds(const LocalDateTime& time);

private:
    std::int64_t base_ = kDefaultStart;
    double setAt_ = 0;
};

// Local time of the run: the provided clock, else the default date running from start-up.
LocalDateTime CurrentDateTime(const engine::Context& ctx);

// Makes `clock` (owned by whoever assembles the run) the run's clock and, with a registry, adds the
// command "DeviceClock.Set" ["2026-12-24T09:30:00"] for scenarios and the console.
void ProvideDeviceClock(engine::Context& ctx, engine::Commands* commands, DeviceClock& clock);

}  // namespace cellbreak
