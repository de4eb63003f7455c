/*
 * Turns a .res image into a list of entries and looks them up by linear search. Load builds its
 * list aside and stores it only when the whole image parses, so Find and String work on a complete
 * file or on nothing. Entry data are views into the caller's buffer, not copies. String asks Find
 * for a string-table block and walks it to the wanted string.
 */
#include "providers/emulation/resource_file.h"

#include <cstdlib>

#include "providers/emulation/byte_reader.h"

namespace emulation {

namespace {
char16_t Upper(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }
}  // namespace

std::optional<ResourceId> ResourceId::FromArgument(const char* argument) {
    const auto bits = reinterpret_cast<std::uintptr_t>(argument);
    // Tested before anything reads through the pointer, because an ordinal is no address; a null
    // argument becomes ordinal 0.
    if ((bits >> 16) == 0) return Ordinal(static_cast<std::uint16_t>(bits));
    if (argument[0] == '#') {
        char* end = nullptr;
        const unsigned long id = std::strtoul(argument + 1, &end, 10);
        // Refuses "#" without digits, trailing characters as in "#12x", and values past 16 bits
        // such as "#70000".
        if (end == argument + 1 || *end != '\0' || id > 0xFFFF) return std::nullopt;
        return Ordinal(static_cast<std::uint16_t>(id));
    }
    ResourceId id;
    // Names are ASCII in practice; other bytes pass through as Latin-1.
    for (const char* p = argument; *p != '\0'; ++p)
        id.name.push_back(Upper(static_cast<char16_t>(static_cast<unsigned char>(*p))));
    if (id.name.empty()) return std::nullopt;
    return id;
}

bool ResourceFile::Load(std::span<const std::uint8_t> image) {
    m_entries.clear();
    std::vector<ResourceEntry> entries;
    ByteReader r(image);
    // Stray padding shorter than a header ends the file.
    while (image.size() - r.Pos() >= 16) {
        const std::size_t start = r.Pos();
        const std::uint32_t dataSize = r.U32();
        const std::uint32_t headerSize = r.U32();
        ResourceEntry e;
        e.type = r.SzOrOrd();
        e.name = r.SzOrOrd();
        r.AlignTo(4);
        r.U32();  // data version
        r.U16();  // memory flags
        e.language = r.U16();
        r.U32();  // version
        r.U32();  // characteristics
        // The order matters: each test keeps the next unsigned subtraction from wrapping, so
        // dataSize is compared only once the header is known to fit.
        if (!r.Ok() || headerSize < r.Pos() - start || headerSize > image.size() - start ||
            dataSize > image.size() - start - headerSize)
            return false;
        e.data = image.subspan(start + headerSize, dataSize);
        // The file opens with an empty entry that only marks it as 32-bit.
        if (!(dataSize == 0 && e.type.IsOrdinal() && e.type.ordinal == 0)) entries.push_back(e);
        // Seeks by the declared sizes, so header bytes beyond the fields read above are skipped.
        r.Seek(start + headerSize + dataSize);
        r.AlignTo(4);
    }
    m_entries = std::move(entries);
    return true;
}

const ResourceEntry* ResourceFile::Find(const ResourceId& type, const ResourceId& name) const {
    for (const ResourceEntry& e : m_entries)
        if (e.type == type && e.name == name) return &e;
    return nullptr;
}

std::optional<std::u16string> ResourceFile::String(unsigned id) const {
    if (id > 0xFFFF) return std::nullopt;
    // Id 100 is in block (100 >> 4) + 1 = 7, at index 100 & 15 = 4.
    const ResourceEntry* block =
        Find(ResourceId::Ordinal(rt::kString),
             ResourceId::Ordinal(static_cast<std::uint16_t>((id >> 4) + 1)));
    if (block == nullptr) return std::nullopt;
    // Sixteen counted strings, the block's first holding ids 16 * (n - 1).
    ByteReader r(block->data);
    for (unsigned i = 0; i < (id & 15); ++i) r.Skip(2 * std::size_t{r.U16()});
    const std::uint16_t length = r.U16();
    std::u16string s;
    for (unsigned i = 0; i < length; ++i) s.push_back(r.U16());
    if (!r.Ok() || s.empty()) return std::nullopt;
    return s;
}

}  // namespace emulation
