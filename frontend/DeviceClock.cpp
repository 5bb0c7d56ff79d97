/*
 * Supplies the local date and time as seconds counted from 1970-01-01 in local time, either from
 * the system or from a set start that runs on with the engine's realtime. SetText and Set fix the
 * start, NowSeconds computes the current value, and FromSeconds and ToSeconds convert between
 * seconds and calendar fields. Game code asks through CurrentLocalSeconds or CurrentDateTime,
 * while console commands and ApplyClockStep change the clock.
 */
#include "frontend/DeviceClock.h"

#include "engine/core/Commands.h"
#include "engine/core/Context.h"
#include "engine/core/Time.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace cellbreak {

namespace {

double Realtime(const engine::Context& ctx) { return ctx.time ? ctx.time->RealtimeExact() : 0.0; }

// Rounds towards minus infinity, where C++ division truncates towards zero: -1 by 86400 gives -1,
// not 0.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

}  // namespace

// Days since 1970-01-01, negative before it. The fields must form a real date, which SetText
// checks before it gets here.
std::int64_t LocalDateTime::DayNumber() const {
    using namespace std::chrono;
    const year_month_day ymd{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                             std::chrono::day{static_cast<unsigned>(day)}};
    return sys_days{ymd}.time_since_epoch().count();
}

std::string LocalDateTime::DateText() const {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
    return text;
}

LocalDateTime DeviceClock::FromSeconds(std::int64_t localSeconds) {
    using namespace std::chrono;
    // Flooring keeps rest within 0 to 86399 for times before 1970 as well: -1 gives day -1 and
    // rest 86399, which is 1969-12-31 23:59:59.
    const std::int64_t days = FloorDiv(localSeconds, 86400);
    const std::int64_t rest = localSeconds - days * 86400;
    const year_month_day ymd{sys_days{std::chrono::days{days}}};
    LocalDateTime t;
    t.year = static_cast<int>(ymd.year());
    t.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
    t.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
    t.hour = static_cast<int>(rest / 3600);
    t.minute = static_cast<int>(rest % 3600 / 60);
    t.second = static_cast<int>(rest % 60);
    return t;
}

std::int64_t DeviceClock::ToSeconds(const LocalDateTime& time) {
    return time.DayNumber() * 86400 + time.hour * 3600 + time.minute * 60 + time.second;
}

bool DeviceClock::SetText(std::string_view text, double realtimeNow) {
    LocalDateTime t;
    char tail = 0;
    const std::string s(text);
    int fields = std::sscanf(s.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &t.year, &t.month, &t.day, &t.hour,
                             &t.minute, &t.second, &tail);
    // The count tells which form matched: 3 is a date, 5 adds hours and minutes, 6 adds seconds. A
    // count of 4 is an hour without minutes, and 7 means text followed the seconds.
    if (fields == 7 || (fields != 3 && fields != 5 && fields != 6)) return false;
    // sscanf also returns 3 when other text follows the day, so 2024-05-01X, at 11 characters, is
    // turned down by its length.
    if (fields == 3 && s.size() != 10) return false;
    using namespace std::chrono;
    const year_month_day ymd{std::chrono::year{t.year}, std::chrono::month{static_cast<unsigned>(t.month)},
                             std::chrono::day{static_cast<unsigned>(t.day)}};
    // ok() knows month lengths and leap years, so February 30 fails. Nothing has been changed yet,
    // so a rejected text leaves the clock as it was.
    if (t.month < 1 || t.month > 12 || t.day < 1 || !ymd.ok()) return false;
    if (t.hour < 0 || t.hour > 23 || t.minute < 0 || t.minute > 59 || t.second < 0 || t.second > 59)
        return false;
    Set(ToSeconds(t), realtimeNow);
    return true;
}

// Leaves system time for good measure of a fixed start, and drops any offset so that the new time
// is exact.
void DeviceClock::Set(std::int64_t localSeconds, double realtimeNow) {
    system_ = false;
    base_ = localSeconds;
    setAt_ = realtimeNow;
    offset_ = 0;
}

std::int64_t DeviceClock::NowSeconds(double realtimeNow) const {
    if (system_) return SystemLocalSeconds() + offset_;
    // A realtime earlier than the moment of setting counts as no time passed, so the clock does
    // not fall behind its start.
    const double elapsed = realtimeNow > setAt_ ? realtimeNow - setAt_ : 0.0;
    // Whole seconds only: set to 1000 at realtime 5.0 and read at 7.9, it gives 1002 before the
    // offset.
    return base_ + static_cast<std::int64_t>(std::floor(elapsed)) + offset_;
}

LocalDateTime DeviceClock::Now(double realtimeNow) const { return FromSeconds(NowSeconds(realtimeNow)); }

std::int64_t DeviceClock::SystemLocalSeconds() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    LocalDateTime t;
    // tm counts years from 1900 and months from 0. The wall time is packed as if all days had
    // 86400 seconds, so a daylight-saving change shifts the result by an hour.
    t.year = local.tm_year + 1900;
    t.month = local.tm_mon + 1;
    t.day = local.tm_mday;
    t.hour = local.tm_hour;
    t.minute = local.tm_min;
    t.second = local.tm_sec;
    return ToSeconds(t);
}

LocalDateTime CurrentDateTime(const engine::Context& ctx) {
    return DeviceClock::FromSeconds(CurrentLocalSeconds(ctx));
}

std::int64_t CurrentLocalSeconds(const engine::Context& ctx) {
    if (const auto* clock = ctx.Get<DeviceClock>()) return clock->NowSeconds(Realtime(ctx));
    // With no clock provided, time runs from a fixed start and the system date is not consulted.
    return DeviceClock::kDefaultStart + static_cast<std::int64_t>(std::floor(Realtime(ctx)));
}

// Both handlers keep references, so the clock, and the context for DeviceClock.Set, must outlive
// the registered commands. Without commands the clock is still provided.
void ProvideDeviceClock(engine::Context& ctx, engine::Commands* commands, DeviceClock& clock) {
    ctx.Provide<DeviceClock>(&clock);
    if (!commands) return;
    commands->Register("DeviceClock.Set", 1, [&ctx, &clock](const nlohmann::json& args) {
        if (!args.is_array() || args.size() != 1 || !args[0].is_string())
            return engine::Commands::Result::Fail("DeviceClock.Set: expected a date text");
        if (!clock.SetText(args[0].get<std::string>(), Realtime(ctx)))
            return engine::Commands::Result::Fail("DeviceClock.Set: expected YYYY-MM-DD[THH:MM[:SS]], got " +
                                                  args[0].get<std::string>());
        return engine::Commands::Result::Ok();
    });
    commands->Register("DeviceClock.Advance", 1, [&clock](const nlohmann::json& args) {
        if (!args.is_array() || args.size() != 1 || !args[0].is_number_integer())
            return engine::Commands::Result::Fail("DeviceClock.Advance: expected whole seconds");
        clock.Advance(args[0].get<std::int64_t>());
        return engine::Commands::Result::Ok();
    });
}

// Returns an empty string on success and a message otherwise; a failed step leaves the clock
// unchanged.
std::string ApplyClockStep(DeviceClock& clock, const engine::Context& ctx, const nlohmann::json& step) {
    const char* usage =
        "clock: expected {\"set\": \"YYYY-MM-DD[THH:MM[:SS]]\"} or {\"advance_s\": whole seconds}";
    // Exactly one key is accepted, so a step cannot both set and advance.
    if (!step.is_object() || step.size() != 1) return usage;
    if (step.contains("set")) {
        const auto& text = step["set"];
        if (!text.is_string()) return usage;
        if (!clock.SetText(text.get<std::string>(), Realtime(ctx)))
            return "clock.set: expected YYYY-MM-DD[THH:MM[:SS]], got " + text.get<std::string>();
        return {};
    }
    if (step.contains("advance_s")) {
        const auto& seconds = step["advance_s"];
        // Ten thousand years either way is more than any test needs and keeps the sums in range.
        constexpr std::int64_t kLimit = 10000LL * 366 * 86400;
        // Unsigned values are compared first, because one above the signed 64-bit range would turn
        // negative in get<std::int64_t>() and could pass as a small number.
        if (!seconds.is_number_integer() ||
            (seconds.is_number_unsigned() &&
             seconds.get<std::uint64_t>() > static_cast<std::uint64_t>(kLimit)) ||
            seconds.get<std::int64_t>() < -kLimit || seconds.get<std::int64_t>() > kLimit)
            return "clock.advance_s: expected whole seconds";
        clock.Advance(seconds.get<std::int64_t>());
        return {};
    }
    return usage;
}

}  // namespace cellbreak
