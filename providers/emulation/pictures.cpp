/*
 * Turns bitmap and icon resources into complete image files in memory by putting the missing
 * headers before the stored bytes, which are copied unchanged. BitmapFile needs PixelOffset to
 * tell where the pixels begin; IconFile lets ChooseIconImage pick an id from the group, then looks
 * up that image and the group entry describing it. A header that can't be read or a resource that
 * isn't found gives nullopt or an empty vector.
 */
#include "providers/emulation/pictures.h"

#include <cstdlib>

#include "providers/emulation/byte_reader.h"

namespace emulation {

namespace {

constexpr std::size_t kBitmapFileHeader = 14;
constexpr std::size_t kIconDir = 6;
constexpr std::size_t kIconDirEntry = 16;
constexpr std::size_t kGroupEntry = 14;  // an ICONDIRENTRY with a 2-byte id for the offset

void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// Where the pixels start: after the header and the colour table.
std::optional<std::size_t> PixelOffset(std::span<const std::uint8_t> dib) {
    ByteReader r(dib);
    const std::uint32_t headerSize = r.U32();
    if (headerSize == 12) {  // BITMAPCOREHEADER: three-byte colour entries
        r.Skip(6);
        const std::uint16_t bits = r.U16();
        // Only depths up to 8 bits have a colour table, which also bounds the shift: 8 bits give
        // 12 + 3 * 256 = 780, 24 bits give 12.
        return r.Ok() ? std::optional(12 + (bits <= 8 ? 3u << bits : 0)) : std::nullopt;
    }
    if (headerSize < 40) return std::nullopt;
    r.Skip(10);
    const std::uint16_t bits = r.U16();
    const std::uint32_t compression = r.U32();
    r.Skip(12);
    const std::uint32_t used = r.U32();
    if (!r.Ok() || used > 256) return std::nullopt;
    // A count of 0 means the full table for the depth: 256 entries at 8 bits, so a 40-byte header
    // puts the pixels at 40 + 1024 = 1064.
    const std::uint32_t colours = used != 0 ? used : bits <= 8 ? 1u << bits : 0;
    constexpr std::uint32_t kBitFields = 3;  // three masks follow a 40-byte header
    const std::uint32_t masks = compression == kBitFields && headerSize == 40 ? 12 : 0;
    return headerSize + masks + 4 * colours;
}

}  // namespace

std::optional<std::uint16_t> ChooseIconImage(std::span<const std::uint8_t> group, int width,
                                             int height) {
    ByteReader r(group);
    r.U16();                                // reserved
    if (r.U16() != 1) return std::nullopt;  // 1: icons, 2: cursors
    const std::uint16_t count = r.U16();
    std::optional<std::uint16_t> best;
    int bestDistance = 0, bestBits = 0;
    for (std::uint16_t i = 0; i < count; ++i) {
        const int w0 = r.U8();
        const int h0 = r.U8();
        const int w = w0 == 0 ? 256 : w0;  // 0 stands for 256
        const int h = h0 == 0 ? 256 : h0;
        const std::uint8_t colors = r.U8();
        r.U8();
        r.U16();  // planes
        int bits = r.U16();
        r.U32();  // bytes in the image
        const std::uint16_t id = r.U16();
        // A group shorter than its count is refused whole, even if an earlier entry already
        // fitted.
        if (!r.Ok()) return std::nullopt;
        // An entry with no depth gets one from its colour count, so that the tie-break below can
        // compare it: 16 colours give 4 bits, 0 gives 8.
        if (bits == 0) bits = colors == 0 ? 8 : colors <= 2 ? 1 : colors <= 16 ? 4 : 8;
        const int distance = std::abs(w - width) + std::abs(h - height);
        // For 32 x 32, square images of 16 and 48 are both at distance 32, so the deeper one wins;
        // at equal depth the earlier entry stays.
        if (!best || distance < bestDistance || (distance == bestDistance && bits > bestBits)) {
            best = id;
            bestDistance = distance;
            bestBits = bits;
        }
    }
    return best;
}

std::vector<std::uint8_t> BitmapFile(std::span<const std::uint8_t> dib) {
    const auto pixels = PixelOffset(dib);
    if (!pixels) return {};
    std::vector<std::uint8_t> file;
    file.reserve(kBitmapFileHeader + dib.size());
    file.push_back('B');
    file.push_back('M');
    Put32(file, static_cast<std::uint32_t>(kBitmapFileHeader + dib.size()));
    Put32(file, 0);  // reserved
    // Counted from the start of the file, hence the 14 added to the offset within the DIB.
    Put32(file, static_cast<std::uint32_t>(kBitmapFileHeader + *pixels));
    file.insert(file.end(), dib.begin(), dib.end());
    return file;
}

std::vector<std::uint8_t> IconFile(const ResourceFile& resources, const ResourceId& group,
                                   int width, int height) {
    const ResourceEntry* dir = resources.Find(ResourceId::Ordinal(rt::kGroupIcon), group);
    if (dir == nullptr) return {};
    const auto id = ChooseIconImage(dir->data, width, height);
    if (!id) return {};
    const ResourceEntry* image =
        resources.Find(ResourceId::Ordinal(rt::kIcon), ResourceId::Ordinal(*id));
    if (image == nullptr) return {};
    // The group's entry for the image: its first twelve bytes are the file's.
    ByteReader r(dir->data, kIconDir);
    std::span<const std::uint8_t> entry;
    for (std::size_t at = kIconDir; r.Ok() && at + kGroupEntry <= dir->data.size();
         at += kGroupEntry) {
        r.Seek(at + 12);
        if (r.U16() == *id) entry = dir->data.subspan(at, 12);
    }
    if (entry.empty()) return {};
    std::vector<std::uint8_t> file;
    file.reserve(kIconDir + kIconDirEntry + image->data.size());
    Put16(file, 0);  // reserved
    Put16(file, 1);  // an icon
    Put16(file, 1);  // one image
    // These eight bytes hold the size, colour count, planes and depth. The length comes from the
    // image itself, and the offset, 6 + 16 = 22, takes the place of the group's id.
    file.insert(file.end(), entry.begin(), entry.begin() + 8);
    Put32(file, static_cast<std::uint32_t>(image->data.size()));
    Put32(file, static_cast<std::uint32_t>(kIconDir + kIconDirEntry));
    file.insert(file.end(), image->data.begin(), image->data.end());
    return file;
}

}  // namespace emulation
