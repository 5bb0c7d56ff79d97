#pragma once
// Counts heap allocations made through operator new in this test executable, so a test can pin
// that a per-step path allocates nothing in steady state.

#include <cstdint>

namespace securitytest {
std::uint64_t AllocationCount();
}  // namespace securitytest
