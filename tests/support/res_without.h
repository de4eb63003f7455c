// A compiled .res image with one dialog template taken out, for the tests
// of a program whose window cannot be made.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace resimage {

std::vector<std::uint8_t> WithoutDialog(std::span<const std::uint8_t> res, std::uint16_t id);

}  // namespace resimage
