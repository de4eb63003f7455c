// The executable's resources as the provider reads them: a compiled .res image.
//
// A .res file is a run of entries, each a header (data size, header size,
// type, name, language and flags) and then the data, every entry starting on
// a four-byte boundary. Types and names are either a 16-bit ordinal or a
// UTF-16 name. This reads the entries and finds them by type and name; what
// the data means (dialogs, strings, icons) is read elsewhere. No Qt here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace qtwin {

// A resource type or name: an ordinal, or an upper-case UTF-16 name.
struct ResourceId {
    std::uint16_t ordinal = 0;
    std::u16string name;  // empty for an ordinal

    bool IsOrdinal() const { return name.empty(); }
    friend bool operator==(const ResourceId&, const ResourceId&) = default;

    static ResourceId Ordinal(std::uint16_t id) { return {id, {}}; }
    // A Win32 name argument: MAKEINTRESOURCE ordinal, "#123", or a name
    // compared without regard to case.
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

class ResourceModule {
  public:
    // Reads a whole .res image, which must outlive the module. False, and no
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

// Little-endian reading with bounds checks, shared by the resource readers.
class ByteReader {
  public:
    explicit ByteReader(std::span<const std::uint8_t> data, std::size_t offset = 0)
        : m_data(data), m_pos(offset) {}

    bool Ok() const { return m_ok; }
    std::size_t Pos() const { return m_pos; }
    std::size_t Remaining() const {
        return m_ok && m_pos <= m_data.size() ? m_data.size() - m_pos : 0;
    }
    // Moving past the end is allowed; the next read then fails.
    void Seek(std::size_t pos) { m_pos = pos; }
    void AlignTo(std::size_t n) { m_pos = (m_pos + n - 1) / n * n; }
    void Skip(std::size_t n) { m_pos += n; }

    std::uint8_t U8();
    std::uint16_t U16();
    std::uint32_t U32();
    std::int16_t I16() { return static_cast<std::int16_t>(U16()); }
    std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
    // A zero-terminated UTF-16 string.
    std::u16string Sz();
    // Either 0x0000 (empty), 0xFFFF and an ordinal, or a zero-terminated string.
    ResourceId SzOrOrd();

  private:
    bool Need(std::size_t n);

    std::span<const std::uint8_t> m_data;
    std::size_t m_pos;
    bool m_ok = true;
};

}  // namespace qtwin
