#include "tests/support/res_without.h"

#include <algorithm>

namespace resimage {

namespace {

constexpr std::uint16_t kRtDialog = 5;

std::uint32_t Read32(std::span<const std::uint8_t> b, std::size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t{b[at + 3]} << 24);
}
std::uint16_t Read16(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

}  // namespace

// Each entry is its data size, its header size, the header (the type first,
// then the name, each an ordinal as 0xFFFF and the number, or a string) and
// the data, every one on a four-byte boundary.
std::vector<std::uint8_t> WithoutDialog(std::span<const std::uint8_t> res, std::uint16_t id) {
    std::vector<std::uint8_t> kept;
    for (std::size_t at = 0; at + 16 <= res.size();) {
        const std::size_t size = Read32(res, at) + Read32(res, at + 4);
        const bool dialog = Read16(res, at + 8) == 0xFFFF && Read16(res, at + 10) == kRtDialog;
        const bool named = dialog && Read16(res, at + 12) == 0xFFFF && Read16(res, at + 14) == id;
        const std::size_t next = std::min((at + size + 3) & ~std::size_t{3}, res.size());
        if (!named) kept.insert(kept.end(), res.begin() + at, res.begin() + next);
        at = next;
    }
    return kept;
}

}  // namespace resimage
