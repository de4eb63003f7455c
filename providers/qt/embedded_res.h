// The executable's compiled resources (.res), embedded at build time.
#pragma once

#include <cstdint>
#include <span>

namespace qtwin {

std::span<const std::uint8_t> EmbeddedResources();

}  // namespace qtwin
