/*
 * Reads a version record, a tree of length-prefixed blocks, into plain values. ReadBlock parses
 * the tree recursively, and both public readers run it anew on each call: one decodes the root's
 * binary value, the other searches the nested string tables for a key. Blocks hold views into the
 * record, while the results are copies.
 */
#include "providers/emulation/version_record.h"

#include <vector>

#include "providers/emulation/byte_reader.h"

namespace emulation {

namespace {

struct Block {
    std::u16string key;
    std::uint16_t type = 0;
    std::span<const std::uint8_t> value;
    std::vector<Block> children;
};

std::optional<Block> ReadBlock(std::span<const std::uint8_t> data, int depth) {
    ByteReader r(data);
    const std::uint16_t length = r.U16();
    const std::uint16_t valueLength = r.U16();
    Block b;
    b.type = r.U16();
    b.key = r.Sz();
    r.AlignTo(4);
    // The length counts the whole block, children included, so it must cover the header just read
    // and fit the data. The depth limit bounds recursion on nested input.
    if (!r.Ok() || length > data.size() || length < r.Pos() || depth > 8) return std::nullopt;
    // Text values count UTF-16 units, binary ones bytes.
    const std::size_t valueBytes = b.type == 1 ? 2 * std::size_t{valueLength} : valueLength;
    // A value that claims to run past its block is cut at the block's end.
    const std::size_t valueEnd = std::min<std::size_t>(r.Pos() + valueBytes, length);
    b.value = data.subspan(r.Pos(), valueEnd - r.Pos());
    r.Seek(valueEnd);
    r.AlignTo(4);
    while (r.Pos() + 6 <= length) {
        auto child = ReadBlock(data.subspan(r.Pos(), length - r.Pos()), depth + 1);
        // An unreadable child ends the list, but the siblings before it are kept.
        if (!child) break;
        // ReadBlock does not return the length, so it is read again, low byte first: 0x34 0x02
        // gives 0x0234.
        const std::size_t childLength = data[r.Pos()] | (data[r.Pos() + 1] << 8);
        if (childLength == 0) break;
        b.children.push_back(std::move(*child));
        r.Skip(childLength);
        r.AlignTo(4);
    }
    return b;
}

std::u16string Text(std::span<const std::uint8_t> value) {
    std::u16string s;
    for (std::size_t i = 0; i + 1 < value.size(); i += 2) {
        const auto c = static_cast<char16_t>(value[i] | (value[i + 1] << 8));
        if (c == 0) break;
        s.push_back(c);
    }
    return s;
}

}  // namespace

std::optional<FixedVersion> ReadFixedVersion(std::span<const std::uint8_t> record) {
    const auto root = ReadBlock(record, 0);
    // The ten 32-bit reads below take 40 bytes, so this size check covers them.
    if (!root || root->key != u"VS_VERSION_INFO" || root->value.size() < 52) return std::nullopt;
    ByteReader r(root->value);
    if (r.U32() != 0xFEEF04BD) return std::nullopt;
    r.U32();  // structure version
    FixedVersion v;
    v.fileVersionMS = r.U32();
    v.fileVersionLS = r.U32();
    v.productVersionMS = r.U32();
    v.productVersionLS = r.U32();
    v.flagsMask = r.U32();
    v.flags = r.U32();
    v.os = r.U32();
    v.fileType = r.U32();
    return v;
}

std::optional<std::u16string> ReadVersionString(std::span<const std::uint8_t> record,
                                                const std::u16string& key) {
    const auto root = ReadBlock(record, 0);
    if (!root) return std::nullopt;
    for (const Block& info : root->children) {
        if (info.key != u"StringFileInfo") continue;
        // Tables are searched in file order whatever their key, and the first match wins.
        for (const Block& table : info.children)
            for (const Block& entry : table.children)
                if (entry.key == key) return Text(entry.value);
    }
    return std::nullopt;
}

}  // namespace emulation
