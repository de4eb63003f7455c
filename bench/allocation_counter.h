// Counts heap allocations made through the global operator new in this
// binary, so a benchmark can report allocations per call. Not thread-safe
// beyond a relaxed atomic count; no tracking of sizes or frees.
#pragma once

#include <cstdint>

std::uint64_t AllocationCount();
