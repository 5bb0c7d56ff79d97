#pragma once
// Counts heap allocations made through operator new in this test executable, so tests can pin
// that a per-frame path allocates nothing in steady state:
//   const auto before = engine_test::AllocationCount();  ...  EXPECT_EQ(AllocationCount(), before);
// AllocationCounter.cpp, compiled once into every test executable, replaces the global
// allocation functions to count.

#include <cstdint>

namespace engine_test {
std::uint64_t AllocationCount();
}  // namespace engine_test
