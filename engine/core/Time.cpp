#include "engine/core/Time.h"

#include <chrono>

namespace engine {

namespace {
std::int64_t SteadyNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}  // namespace

// The steady clock never jumps with the system clock, so real-time waits stay correct.
WallClock::WallClock() : startNs_(SteadyNanoseconds()) {}

double WallClock::Now() { return static_cast<double>(SteadyNanoseconds() - startNs_) * 1e-9; }

}  // namespace engine
