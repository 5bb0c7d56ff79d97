#pragma once
// Counts heap allocations made through operator new in this test executable, so a test can pin
// that the player's per-frame and fixed-step work allocates nothing in steady state.

#include <cstdint>

namespace playertest {
std::uint64_t AllocationCount();
}  // namespace playertest
