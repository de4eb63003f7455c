#include "providers/qt/images.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace qtwin {

namespace {

QImage DecodeDib(std::span<const std::uint8_t> data, bool icon) {
    ByteReader r(data);
    const std::uint32_t headerSize = r.U32();
    std::int32_t width = 0, height = 0;
    std::uint16_t bitCount = 0;
    std::uint32_t compression = 0, colorsUsed = 0;
    std::size_t paletteEntry = 4;
    if (headerSize == 12) {  // BITMAPCOREHEADER
        width = r.U16();
        height = r.I16();
        r.U16();
        bitCount = r.U16();
        paletteEntry = 3;
    } else if (headerSize >= 40) {
        width = r.I32();
        height = r.I32();
        r.U16();  // planes
        bitCount = r.U16();
        compression = r.U32();
        r.Skip(12);  // image size, resolution
        colorsUsed = r.U32();
    } else {
        return {};
    }
    if (!r.Ok() || compression != 0 || width <= 0 || height == 0) return {};
    bool bottomUp = height > 0;
    std::int32_t rows = std::abs(height);
    if (icon) {
        rows /= 2;  // colour rows, then the mask rows
        bottomUp = true;
    }
    if (width > 4096 || rows > 4096 || rows == 0) return {};
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32)
        return {};

    std::vector<QRgb> palette;
    if (bitCount <= 8) {
        const std::uint32_t n = colorsUsed != 0 ? colorsUsed : (1u << bitCount);
        if (n > 256) return {};
        r.Seek(headerSize);
        for (std::uint32_t i = 0; i < n; ++i) {
            const std::uint8_t b = r.U8(), g = r.U8(), rd = r.U8();
            if (paletteEntry == 4) r.U8();
            palette.push_back(qRgb(rd, g, b));
        }
        palette.resize(1u << bitCount, qRgb(0, 0, 0));
    } else {
        r.Seek(headerSize);
    }
    const std::size_t pixels = r.Pos();
    const std::size_t stride = (std::size_t(width) * bitCount + 31) / 32 * 4;
    const std::size_t maskStride = (std::size_t(width) + 31) / 32 * 4;
    const std::size_t mask = pixels + stride * std::size_t(rows);
    if (!r.Ok() || data.size() < mask + (icon ? maskStride * std::size_t(rows) : 0)) return {};

    QImage image(width, rows, QImage::Format_ARGB32);
    bool anyAlpha = false;
    for (int y = 0; y < rows; ++y) {
        const int srcRow = bottomUp ? rows - 1 - y : y;
        const std::uint8_t* row = data.data() + pixels + stride * std::size_t(srcRow);
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            switch (bitCount) {
                case 1:
                    out[x] = palette[(row[x / 8] >> (7 - x % 8)) & 1];
                    break;
                case 4:
                    out[x] = palette[(row[x / 2] >> (x % 2 ? 0 : 4)) & 15];
                    break;
                case 8:
                    out[x] = palette[row[x]];
                    break;
                case 24:
                    out[x] = qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
                    break;
                default: {
                    const std::uint8_t a = row[4 * x + 3];
                    anyAlpha = anyAlpha || a != 0;
                    out[x] = qRgba(row[4 * x + 2], row[4 * x + 1], row[4 * x], icon ? a : 255);
                }
            }
        }
    }
    // 32-bit icons carry their own alpha; the rest take it from the mask.
    if (icon && !(bitCount == 32 && anyAlpha)) {
        for (int y = 0; y < rows; ++y) {
            const std::uint8_t* row = data.data() + mask + maskStride * std::size_t(rows - 1 - y);
            auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < width; ++x) {
                const bool transparent = (row[x / 8] >> (7 - x % 8)) & 1;
                out[x] = transparent ? qRgba(0, 0, 0, 0) : (out[x] | 0xFF000000u);
            }
        }
    }
    return image;
}

}  // namespace

QImage DecodeBitmap(std::span<const std::uint8_t> dib) { return DecodeDib(dib, false); }

QImage DecodeIconImage(std::span<const std::uint8_t> data) {
    static constexpr std::uint8_t kPng[] = {0x89, 'P', 'N', 'G'};
    if (data.size() >= 4 && std::equal(kPng, kPng + 4, data.begin()))
        return QImage::fromData(data.data(), static_cast<int>(data.size()), "PNG")
            .convertToFormat(QImage::Format_ARGB32);
    return DecodeDib(data, true);
}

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
        if (!r.Ok()) return std::nullopt;
        if (bits == 0) bits = colors == 0 ? 8 : colors <= 2 ? 1 : colors <= 16 ? 4 : 8;
        const int distance = std::abs(w - width) + std::abs(h - height);
        if (!best || distance < bestDistance || (distance == bestDistance && bits > bestBits)) {
            best = id;
            bestDistance = distance;
            bestBits = bits;
        }
    }
    return best;
}

QImage LoadIconImage(const ResourceModule& module, const ResourceId& group, int width, int height) {
    const ResourceEntry* dir = module.Find(ResourceId::Ordinal(rt::kGroupIcon), group);
    if (dir == nullptr) return {};
    const auto id = ChooseIconImage(dir->data, width, height);
    if (!id) return {};
    const ResourceEntry* image =
        module.Find(ResourceId::Ordinal(rt::kIcon), ResourceId::Ordinal(*id));
    return image ? DecodeIconImage(image->data) : QImage();
}

}  // namespace qtwin
