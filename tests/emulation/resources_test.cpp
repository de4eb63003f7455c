// The .res image, string tables and pictures, on small images built here.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "providers/emulation/dialog_template.h"
#include "providers/emulation/pictures.h"
#include "providers/emulation/resource_file.h"

namespace {

using emulation::ResourceId;
using Bytes = std::vector<std::uint8_t>;

// Writes the low byte first, as .res images, templates and bitmaps store numbers. Bits above 15
// are dropped, so callers may pass a wider value as long as it fits in 16 bits.
void Put16(Bytes& b, std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(Bytes& b, std::uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
// Reads little-endian; the four bytes from `at` must lie inside the vector. The top byte is
// widened to unsigned first, because a byte promotes to int and 0x80 or more shifted by 24 would
// not fit in one.
std::uint32_t Get32(const Bytes& b, std::size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t{b[at + 3]} << 24);
}
// An ordinal takes four bytes, 0xFFFF and the number. A name takes its UTF-16 units and a closing
// zero, so "MAIN" is ten bytes and can leave the header off a four-byte boundary.
void PutId(Bytes& b, const ResourceId& id) {
    if (id.IsOrdinal()) {
        Put16(b, 0xFFFF);
        Put16(b, id.ordinal);
        return;
    }
    for (const char16_t c : id.name) Put16(b, c);
    Put16(b, 0);
}

// A .res image as windres writes one: the empty 32-bit marker entry, then
// each entry's header and data, every one on a four-byte boundary.
class ResImage {
  public:
    // The marker has two ordinal ids and no data: 8 bytes of sizes, 8 of ids and 16 of fixed
    // fields. The first real entry therefore starts at offset 32.
    ResImage() { Add(ResourceId::Ordinal(0), ResourceId::Ordinal(0), {}); }
    ResImage& Add(const ResourceId& type, const ResourceId& name, const Bytes& data) {
        // The header is built apart because its length has to be written before it. Padding comes
        // after both ids, not after each: an ordinal type with the name "MAIN" is 14 bytes, padded
        // to 16.
        Bytes header;
        PutId(header, type);
        PutId(header, name);
        while (header.size() % 4 != 0) header.push_back(0);
        Put32(header, 0);       // data version
        Put16(header, 0x1030);  // memory flags
        Put16(header, 0x0409);  // language
        Put32(header, 0);       // version
        Put32(header, 0);       // characteristics
        // The data size leaves out the padding added after the data, while the header size counts
        // both size fields, hence the 8.
        Put32(m_bytes, static_cast<std::uint32_t>(data.size()));
        Put32(m_bytes, static_cast<std::uint32_t>(header.size() + 8));
        m_bytes.insert(m_bytes.end(), header.begin(), header.end());
        m_bytes.insert(m_bytes.end(), data.begin(), data.end());
        while (m_bytes.size() % 4 != 0) m_bytes.push_back(0);
        return *this;
    }
    const Bytes& Bytes_() const { return m_bytes; }

  private:
    Bytes m_bytes;
};

// String block `block` with the given strings at their places, the rest empty.
Bytes StringBlock(const std::vector<std::pair<int, std::u16string>>& strings) {
    // Sixteen strings in a row, each a length and its characters with no closing zero. A place not
    // given still takes its zero length, or the later strings would move to other ids.
    Bytes b;
    for (int i = 0; i < 16; ++i) {
        std::u16string s;
        for (const auto& [at, text] : strings)
            if (at == i) s = text;
        Put16(b, static_cast<std::uint32_t>(s.size()));
        for (const char16_t c : s) Put16(b, c);
    }
    return b;
}

// A 40-byte BITMAPINFOHEADER.
Bytes DibHeader(int width, int height, int bits, std::uint32_t used = 0) {
    Bytes b;
    Put32(b, 40);
    Put32(b, static_cast<std::uint32_t>(width));
    Put32(b, static_cast<std::uint32_t>(height));
    Put16(b, 1);
    Put16(b, static_cast<std::uint32_t>(bits));
    Put32(b, 0);  // no compression
    // Image size and the two resolutions, all left at zero.
    for (int i = 0; i < 3; ++i) Put32(b, 0);
    // Zero means the full palette for the depth, such as 16 colours at 4 bits.
    Put32(b, used);
    Put32(b, 0);
    return b;
}

// The sizes end up in one byte each, so 256 has to be given as 0.
struct GroupEntry {
    int width, height, colors, bits;
    std::uint16_t id;
};
Bytes IconGroup(const std::vector<GroupEntry>& entries) {
    // A six-byte head, whose second word 1 marks icons, then 14 bytes for each entry.
    Bytes b;
    Put16(b, 0);
    Put16(b, 1);
    Put16(b, static_cast<std::uint32_t>(entries.size()));
    for (const GroupEntry& e : entries) {
        b.push_back(static_cast<std::uint8_t>(e.width));
        b.push_back(static_cast<std::uint8_t>(e.height));
        b.push_back(static_cast<std::uint8_t>(e.colors));
        b.push_back(0);
        Put16(b, 1);
        Put16(b, static_cast<std::uint32_t>(e.bits));
        // No image built here has this size, so a test can tell a size copied from the group from
        // one measured on the image.
        Put32(b, 1000 + e.id);  // bytes in the image, as the group claims
        Put16(b, e.id);
    }
    return b;
}

TEST(ResourceFile, EntriesAreFoundByOrdinalOrByNameInAnyCase) {
    ResImage image;
    image.Add(ResourceId::Ordinal(5), ResourceId::Ordinal(100), {1, 2, 3})
        .Add(ResourceId::Ordinal(5), ResourceId{0, u"MAIN"}, {4, 5});
    emulation::ResourceFile res;
    ASSERT_TRUE(res.Load(image.Bytes_()));
    EXPECT_EQ(res.Entries().size(), 2u) << "the marker entry is no resource";
    const auto type = ResourceId::Ordinal(5);
    const emulation::ResourceEntry* byOrdinal = res.Find(type, ResourceId::Ordinal(100));
    ASSERT_NE(byOrdinal, nullptr);
    // The pad byte that follows the three bytes in the image must not show up in the data.
    EXPECT_EQ(Bytes(byOrdinal->data.begin(), byOrdinal->data.end()), (Bytes{1, 2, 3}));
    EXPECT_EQ(byOrdinal->language, 0x0409);
    const auto named = ResourceId::FromArgument("main");
    ASSERT_TRUE(named.has_value());
    ASSERT_NE(res.Find(type, *named), nullptr);
    EXPECT_EQ(res.Find(type, *named)->data.size(), 2u);
    EXPECT_EQ(ResourceId::FromArgument("#100"), ResourceId::Ordinal(100));
    // A pointer value below 0x10000 is the ordinal itself, as MAKEINTRESOURCE passes it, and must
    // not be read as a string.
    EXPECT_EQ(ResourceId::FromArgument(reinterpret_cast<const char*>(100)),
              ResourceId::Ordinal(100));
    // No digits, a stray character after them, a number above 65535, and an empty name.
    for (const char* bad : {"#", "#12x", "#70000", ""})
        EXPECT_FALSE(ResourceId::FromArgument(bad).has_value()) << bad;
    EXPECT_EQ(res.Find(ResourceId::Ordinal(6), ResourceId::Ordinal(100)), nullptr);
}

// The smallest classic dialog template: no menu, the default class, no
// title, no font and no items.
Bytes EmptyTemplate(std::uint16_t cx, std::uint16_t cy) {
    // 24 bytes in all. The style lacks DS_SETFONT, so no font fields follow the title.
    Bytes b;
    Put32(b, 0x80C80000);  // WS_POPUP | WS_CAPTION | WS_SYSMENU
    Put32(b, 0);           // extended style
    Put16(b, 0);           // items
    for (const std::uint16_t v : {std::uint16_t{0}, std::uint16_t{0}, cx, cy}) Put16(b, v);
    for (int i = 0; i < 3; ++i) Put16(b, 0);  // menu, class, title
    return b;
}

TEST(ResourceFile, ADialogTemplateIsFoundByItsNameAndRead) {
    const Bytes tpl = EmptyTemplate(120, 40);
    const auto dialog = ResourceId::Ordinal(emulation::rt::kDialog);
    ResImage image;
    // Entry 101 stops right after the item count, before the position and size. Entry 102 is a
    // whole template but filed under another type.
    image.Add(dialog, ResourceId::Ordinal(100), tpl)
        .Add(dialog, ResourceId::Ordinal(101), Bytes(tpl.begin(), tpl.begin() + 10))
        .Add(ResourceId::Ordinal(6), ResourceId::Ordinal(102), tpl);
    emulation::ResourceFile res;
    // The image itself is well formed, so loading succeeds and the short template shows only when
    // it is read.
    ASSERT_TRUE(res.Load(image.Bytes_()));
    const auto found = emulation::FindDialogTemplate(res, ResourceId::Ordinal(100));
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->cx, 120);
    EXPECT_EQ(found->cy, 40);
    EXPECT_FALSE(emulation::FindDialogTemplate(res, ResourceId::Ordinal(101))) << "cut short";
    EXPECT_FALSE(emulation::FindDialogTemplate(res, ResourceId::Ordinal(102))) << "no dialog";
    EXPECT_FALSE(emulation::FindDialogTemplate(res, ResourceId::Ordinal(103))) << "none";
}

TEST(ResourceFile, AnImageCutShortOrWithAnOversizedEntryIsRefused) {
    ResImage image;
    image.Add(ResourceId::Ordinal(5), ResourceId::Ordinal(1), Bytes(10, 7));
    emulation::ResourceFile res;
    const Bytes whole = image.Bytes_();
    // Ten data bytes are padded to twelve, so dropping four bytes takes two of data as well;
    // dropping two would only lose padding.
    const Bytes cut(whole.begin(), whole.end() - 4);
    EXPECT_FALSE(res.Load(cut));
    EXPECT_TRUE(res.Entries().empty());
    Bytes oversized = image.Bytes_();
    // The marker fills offsets 0 to 31, so this is the low byte of the size: 200 is claimed where
    // 12 bytes are left.
    oversized[32] = 200;  // the second entry's data size
    EXPECT_FALSE(res.Load(oversized));
}

TEST(ResourceFile, StringsComeFromTheirBlockOfSixteen) {
    ResImage image;
    // Block 2 holds ids 16..31; block 8 holds 112..127.
    image
        .Add(ResourceId::Ordinal(6), ResourceId::Ordinal(2),
             StringBlock({{0, u"sixteen"}, {3, u"19"}}))
        .Add(ResourceId::Ordinal(6), ResourceId::Ordinal(8), StringBlock({{15, u"\u00e9nd"}}));
    emulation::ResourceFile res;
    ASSERT_TRUE(res.Load(image.Bytes_()));
    EXPECT_EQ(res.String(16), u"sixteen");
    EXPECT_EQ(res.String(19), u"19");
    EXPECT_EQ(res.String(127), u"\u00e9nd");
    EXPECT_FALSE(res.String(17).has_value()) << "empty";
    EXPECT_FALSE(res.String(5).has_value()) << "no block";
    // Cut to 16 bits this would be 16, and "sixteen" would be found.
    EXPECT_FALSE(res.String(0x10010).has_value()) << "beyond 16 bits";
}

TEST(Pictures, TheClosestImageWinsAndMoreColoursBreakATie) {
    const Bytes group = IconGroup({{16, 16, 16, 4, 1},
                                   {32, 32, 16, 4, 2},
                                   {32, 32, 0, 8, 3},
                                   {0, 0, 0, 32, 4},  // 256 x 256
                                   {48, 48, 0, 0, 5}});
    struct Case {
        int size;
        std::uint16_t id;
    };
    // Size 20 is 4 away from 16 and 12 from 32. Size 40 is 8 away from both 32 and 48, and the
    // 8-bit image wins. Size 200 goes to entry 4 only if its zeros are read as 256.
    for (const Case c : {Case{16, 1}, Case{20, 1}, Case{32, 3}, Case{40, 3}, Case{48, 5},
                         Case{256, 4}, Case{200, 4}})
        EXPECT_EQ(emulation::ChooseIconImage(group, c.size, c.size), c.id) << c.size;
    Bytes cursors = group;
    cursors[2] = 2;
    EXPECT_FALSE(emulation::ChooseIconImage(cursors, 32, 32).has_value()) << "a cursor group";
    EXPECT_FALSE(emulation::ChooseIconImage(Bytes(group.begin(), group.end() - 3), 32, 32))
        << "cut short";
}

TEST(Pictures, ABitmapBecomesABmpFileWithItsPixelsFound) {
    struct Case {
        int bits;
        std::uint32_t used, offset;
    };
    // The pixels follow the 14-byte file header, the 40-byte bitmap header and four bytes per
    // palette colour. A used count of 5 replaces the 16 of 4 bits, and 24 bits have no palette.
    for (const Case c : {Case{4, 0, 14 + 40 + 64}, Case{4, 5, 14 + 40 + 20},
                         Case{8, 0, 14 + 40 + 1024}, Case{24, 0, 14 + 40}}) {
        Bytes dib = DibHeader(3, 2, c.bits, c.used);
        dib.resize(dib.size() + 40, 0x5A);
        const Bytes file = emulation::BitmapFile(dib);
        ASSERT_EQ(file.size(), dib.size() + 14) << c.bits;
        EXPECT_EQ(file[0], 'B');
        EXPECT_EQ(file[1], 'M');
        EXPECT_EQ(Get32(file, 2), file.size());
        EXPECT_EQ(Get32(file, 10), c.offset) << c.bits << " bits, " << c.used << " colours";
        EXPECT_TRUE(std::equal(dib.begin(), dib.end(), file.begin() + 14));
    }
    // The braces make a vector of two bytes, 12 and 0, not twelve zeros.
    EXPECT_TRUE(emulation::BitmapFile(Bytes{12, 0}).empty()) << "header cut short";
}

TEST(Pictures, AnIconImageBecomesAnIcoFileOfOneImage) {
    // An icon's header gives twice the height, because the mask rows are counted along with the
    // colour rows.
    Bytes small = DibHeader(16, 32, 4);
    // Palette 64, colour rows 128 and mask 64 bytes.
    small.resize(small.size() + 64 + 16 * 8 / 2 * 2 + 64, 1);
    Bytes large = DibHeader(32, 64, 4);
    large.resize(large.size() + 300, 2);
    ResImage image;
    // The group, type 14, names its images by the ids of the type 3 entries, so the two ids must
    // match.
    image.Add(ResourceId::Ordinal(3), ResourceId::Ordinal(1), small)
        .Add(ResourceId::Ordinal(3), ResourceId::Ordinal(2), large)
        .Add(ResourceId::Ordinal(14), ResourceId::Ordinal(128),
             IconGroup({{16, 16, 16, 4, 1}, {32, 32, 16, 4, 2}}));
    emulation::ResourceFile res;
    ASSERT_TRUE(res.Load(image.Bytes_()));
    const Bytes file = emulation::IconFile(res, ResourceId::Ordinal(128), 32, 32);
    ASSERT_EQ(file.size(), 6 + 16 + large.size());
    EXPECT_EQ(file[2] | (file[3] << 8), 1) << "an icon, not a cursor";
    EXPECT_EQ(file[4] | (file[5] << 8), 1) << "one image";
    EXPECT_EQ(file[6], 32);
    EXPECT_EQ(file[7], 32);
    EXPECT_EQ(file[8], 16) << "colours";
    EXPECT_EQ(file[12] | (file[13] << 8), 4) << "bits";
    EXPECT_EQ(Get32(file, 14), large.size()) << "the image's real size, not the group's";
    // The image starts right after the 6-byte head and the single 16-byte directory entry.
    EXPECT_EQ(Get32(file, 18), 22u);
    EXPECT_TRUE(std::equal(large.begin(), large.end(), file.begin() + 22));
    EXPECT_EQ(emulation::IconFile(res, ResourceId::Ordinal(128), 16, 16).size(), 22 + small.size());
    EXPECT_TRUE(emulation::IconFile(res, ResourceId::Ordinal(129), 32, 32).empty());
}

}  // namespace
