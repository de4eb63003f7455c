// A compiled .res image: the resources of an executable, as the emulation reads them.
//
// A .res file is a run of entries, each a header (data size, header size,
// type, name, language and flags) and then the data, every entry starting on
// a four-byte boundary. Types and names are either a 16-bit ordinal or a
// UTF-16 name. This reads the entries and finds them by type and name; what
// the data means (dialogs, icons, the version record) is read elsewhere;
// string tables are read here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace emulation {

// A resource type or name: an ordinal, or an upper-case UTF-16 name.
struct ResourceId {
    std::uint16_t ordinal = 0;
    std::u16string name;  // empty for an ordinal

    bool IsOrdinal() const { return name.empty(); }
    friend bool operator==(const ResourceId&, const ResourceId&) = default;

    static ResourceId Ordinal(std::uint16_t id) { return {id, {}}; }
    // A Win32 name argument: MAKEINTRESOURCE ordinal, "#123", or a name
    // compared without regard to case. As on Windows, a value below 0x10000
    // is an ordinal, so no string may live in the first 64 KiB of memory.
    static std::optional<ResourceId> FromArgument(const char* argument);
};

struct ResourceEntry {
    ResourceId type;
    ResourceId name;
    std::uint16_t language = 0;
    std::span<const std::uint8_t> data;
};

namespace rt {
constexpr std::uint16_t kBitmap = 2;
constexpr std::uint16_t kIcon = 3;
constexpr std::uint16_t kDialog = 5;
constexpr std::uint16_t kString = 6;
constexpr std::uint16_t kGroupIcon = 14;
constexpr std::uint16_t kVersion = 16;
}  // namespace rt

class ResourceFile {
  public:
    // Reads a whole .res image, which must outlive this object. False, and no
    // entries, when the image is not a well-formed .res file.
    bool Load(std::span<const std::uint8_t> image);

    const ResourceEntry* Find(const ResourceId& type, const ResourceId& name) const;
    const std::vector<ResourceEntry>& Entries() const { return m_entries; }

    // String `id` of the string table, as UTF-16; nullopt when it is missing
    // or empty (the table cannot tell the two apart).
    std::optional<std::u16string> String(unsigned id) const;

  private:
    std::vector<ResourceEntry> m_entries;
};

}  // namespace emulation
