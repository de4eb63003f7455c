// The version record (RT_VERSION, VS_VERSIONINFO) read from its binary form.
//
// The record is a tree of blocks, each a length, a value length, a type, a
// UTF-16 key and the value, padded to four bytes, then its child blocks. The
// root's value is the fixed part (VS_FIXEDFILEINFO); StringFileInfo holds one
// table per language with the named strings.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace emulation {

struct FixedVersion {
    std::uint32_t fileVersionMS = 0, fileVersionLS = 0;
    std::uint32_t productVersionMS = 0, productVersionLS = 0;
    std::uint32_t flagsMask = 0, flags = 0, os = 0, fileType = 0;
};

std::optional<FixedVersion> ReadFixedVersion(std::span<const std::uint8_t> record);
// The string `key` from the first string table that holds it.
std::optional<std::u16string> ReadVersionString(std::span<const std::uint8_t> record,
                                                const std::u16string& key);

}  // namespace emulation
