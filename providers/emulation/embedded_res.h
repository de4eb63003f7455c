// The executable's compiled resources (.res), embedded at build time.
#pragma once

#include <cstdint>
#include <span>

namespace emulation {

std::span<const std::uint8_t> EmbeddedResources();

}  // namespace emulation
