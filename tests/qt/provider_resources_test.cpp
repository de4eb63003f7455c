// The provider's reading of the program's compiled resources, of text across
// the seam, and of dialog units, checked against what the resource script
// and its pixel maps say.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFontInfo>
#include <QImage>
#include <cstring>
#include <string>

#include "providers/emulation/dialog_template.h"
#include "providers/emulation/embedded_res.h"
#include "providers/emulation/resource_file.h"
#include "providers/emulation/version_record.h"
#include "providers/qt/ansi.h"
#include "providers/qt/dialog_font.h"
#include "providers/qt/images.h"
#include "providers/qt/qtwin.h"
#include "providers/qt/qtwin_testing.h"
#include "res/resource.h"
#include "tests/qt/pixel_maps.h"
#include "tests/support/dialog_layout.h"
#include "win32/win32.h"

namespace {

using emulation::ResourceId;

// The static is filled on the first call and kept, so the references and entry pointers the tests
// take from it stay good for the whole run. A failed load is reported in the test that calls
// first.
const emulation::ResourceFile& Resources() {
    static const emulation::ResourceFile module = [] {
        emulation::ResourceFile m;
        EXPECT_TRUE(m.Load(emulation::EmbeddedResources()));
        return m;
    }();
    return module;
}

// A missing template marks the test as failed but still returns a default one, so callers must
// check the item count before they index.
emulation::DialogTemplate Template(int id) {
    const auto tpl = emulation::FindDialogTemplate(
        Resources(), ResourceId::Ordinal(static_cast<std::uint16_t>(id)));
    EXPECT_TRUE(tpl.has_value()) << "template " << id;
    return tpl.value_or(emulation::DialogTemplate{});
}

std::string Utf8(const std::u16string& s) { return qtwin::FromUtf16(s).toStdString(); }

// Equal pixels; every fully transparent pixel counts as one colour.
void ExpectSamePixels(const QImage& actual, const QImage& expected, const char* what) {
    // These assertions leave only this helper; the calling test goes on to its next picture. The
    // size check must come first, since the loops read both images by the expected picture's
    // bounds.
    ASSERT_FALSE(expected.isNull()) << what << ": the pixel map does not read";
    ASSERT_EQ(actual.size(), expected.size()) << what;
    int differing = 0;
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x) {
            QRgb a = actual.pixel(x, y), e = expected.pixel(x, y);
            // The colour bits under zero alpha can't be seen, so 0x00FFFFFF and 0x00000000 have to
            // compare equal.
            if (qAlpha(a) == 0) a = 0;
            if (qAlpha(e) == 0) e = 0;
            // The count goes up for each mismatch, but only the first three are printed, so a
            // wholly wrong picture doesn't flood the log; the total shows in the check below.
            if (a != e && differing++ < 3)
                ADD_FAILURE() << what << " differs at " << x << "," << y << ": " << std::hex << a
                              << " instead of " << e;
        }
    EXPECT_EQ(differing, 0) << what;
}

}  // namespace

TEST(DialogTemplates, BothFormsReadControlByControl) {
    for (const layout::Dialog& want : layout::kDialogs) {
        SCOPED_TRACE(want.caption);
        const emulation::DialogTemplate t = Template(want.id);
        EXPECT_EQ(t.extended, want.extended);
        EXPECT_EQ(Utf8(t.title), want.caption);
        EXPECT_EQ(t.cx, want.cx);
        EXPECT_EQ(t.cy, want.cy);
        EXPECT_TRUE(t.hasFont);
        EXPECT_EQ(t.pointSize, layout::kFontPoints);
        EXPECT_EQ(Utf8(t.typeface), layout::kFontFace);
        // Has to stop the test on a mismatch, because the loop indexes both lists with one
        // counter.
        ASSERT_EQ(t.items.size(), want.controls.size());
        for (std::size_t i = 0; i < want.controls.size(); ++i) {
            SCOPED_TRACE("control " + std::to_string(i + 1));
            const layout::Control& control = want.controls[i];
            const emulation::DialogItemTemplate& got = t.items[i];
            EXPECT_EQ(emulation::ClassAtom(got), static_cast<std::uint16_t>(control.cls));
            // The classic form keeps 16-bit identifiers, the extended one 32-bit.
            const int id =
                t.extended ? static_cast<int>(got.id) : static_cast<std::int16_t>(got.id);
            // Sign matters here: a classic 0xFFFF and an extended 0xFFFFFFFF both come out as -1.
            EXPECT_EQ(id, control.id);
            // A null text in the layout leaves the control's text unchecked; an empty string would
            // still be compared.
            if (control.text != nullptr) {
                EXPECT_EQ(Utf8(got.text.name), control.text);
            }
            // A picture control carries a resource number where others carry their caption, so the
            // same field is compared as an ordinal.
            if (control.picture != 0) {
                EXPECT_EQ(got.text,
                          ResourceId::Ordinal(static_cast<std::uint16_t>(control.picture)));
            }
            EXPECT_EQ(got.x, control.x);
            EXPECT_EQ(got.y, control.y);
            EXPECT_EQ(got.cx, control.cx);
            EXPECT_EQ(got.cy, control.cy);
        }
    }
}

TEST(DialogTemplates, CutShortDataIsRefused) {
    const emulation::ResourceEntry* entry = Resources().Find(
        ResourceId::Ordinal(emulation::rt::kDialog), ResourceId::Ordinal(IDD_MAIN));
    // The cuts below are taken from this entry's size. Three bytes are fewer than the fixed header
    // of either form, while the cuts near the end leave all but the tail intact.
    ASSERT_NE(entry, nullptr);
    // Every cut inside the last control's text is caught, and none reads past the end.
    for (std::size_t cut :
         {entry->data.size() - 1, entry->data.size() - 8, std::size_t{30}, std::size_t{3}})
        EXPECT_FALSE(emulation::ParseDialogTemplate(entry->data.first(cut)).has_value()) << cut;
}

TEST(Resources, FoundByOrdinalOrNumberName) {
    const HMODULE exe = GetModuleHandleA(nullptr);
    EXPECT_NE(FindResourceA(exe, MAKEINTRESOURCEA(IDI_MAIN), RT_GROUP_ICON), nullptr);
    // A name of "#" and decimal digits stands for the number, so both spellings must give the same
    // handle.
    EXPECT_EQ(FindResourceA(exe, "#128", RT_GROUP_ICON),
              FindResourceA(exe, MAKEINTRESOURCEA(128), RT_GROUP_ICON));
    // A null module means the program itself, and the type may be spelled as a number too: 2 is
    // RT_BITMAP.
    EXPECT_NE(FindResourceA(nullptr, "#129", "#2"), nullptr);           // the bitmap
    EXPECT_EQ(FindResourceA(exe, "IDI_MAIN", RT_GROUP_ICON), nullptr);  // numbered, not named
    EXPECT_EQ(FindResourceA(exe, MAKEINTRESOURCEA(999), RT_GROUP_ICON), nullptr);
    // The digits must run to the end of the name; "#12x" is not read as 12.
    EXPECT_EQ(FindResourceA(exe, "#12x", RT_GROUP_ICON), nullptr);
}

TEST(Resources, StringTableLoadsWhatFitsAndNothingForMissingIds) {
    const HINSTANCE exe = GetModuleHandleA(nullptr);
    struct Case {
        // The copied count leaves out the terminating zero. The text has 16 characters, so a
        // buffer of 17 takes it whole, 16 keeps 15 of them, and 1 has room for the zero alone.
        UINT id;
        int bufferMax;
        int copied;
        const char* text;
    };
    const Case cases[] = {
        {IDS_ABOUT_MENU, 64, 16, "&About Tobrel..."},
        {IDS_ABOUT_MENU, 17, 16, "&About Tobrel..."},
        {IDS_ABOUT_MENU, 16, 15, "&About Tobrel.."},
        {IDS_ABOUT_MENU, 1, 0, ""},
        {IDS_ABOUT_MENU - 1, 64, 0, ""},  // same block of sixteen, no string
        {IDS_ABOUT_MENU + 1, 64, 0, ""},
        {4000, 64, 0, ""},  // no such block
    };
    for (const Case& c : cases) {
        char buffer[64];
        // Filled so that a call which writes nothing, or leaves out the terminator, can't pass as
        // an empty string. No row may give a bufferMax above 64, the real size.
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(LoadStringA(exe, c.id, buffer, c.bufferMax), c.copied)
            << c.id << "/" << c.bufferMax;
        EXPECT_STREQ(buffer, c.text) << c.id << "/" << c.bufferMax;
    }
}

TEST(Resources, IconImagesAndBitmapDecodeToTheirPixelMaps) {
    const HICON icon = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDI_MAIN));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDI_MAIN)), icon)
        << "loaded once";
    EXPECT_EQ(LoadIconA(nullptr, MAKEINTRESOURCEA(IDI_MAIN)), nullptr) << "no system icons";
    ExpectSamePixels(qtwin::testing::IconImage(icon), ReadPixelMap("antenna32.txt"),
                     "32 x 32 icon");
    // The handle above yields the 32 x 32 image, so the small one is asked for by size straight
    // from the resources.
    ExpectSamePixels(qtwin::LoadIconImage(Resources(), ResourceId::Ordinal(IDI_MAIN), 16, 16),
                     ReadPixelMap("antenna16.txt"), "16 x 16 icon");
    const emulation::ResourceEntry* bitmap = Resources().Find(
        ResourceId::Ordinal(emulation::rt::kBitmap), ResourceId::Ordinal(IDB_PICTURE));
    ASSERT_NE(bitmap, nullptr);
    // Bitmap resource data begins at the info header, without the file header that a .bmp file
    // has.
    ExpectSamePixels(qtwin::DecodeBitmap(bitmap->data), ReadPixelMap("picture.txt"), "bitmap");
}

TEST(Resources, VersionRecordFixedPartAndStrings) {
    const emulation::ResourceEntry* record =
        Resources().Find(ResourceId::Ordinal(emulation::rt::kVersion), ResourceId::Ordinal(1));
    ASSERT_NE(record, nullptr);
    const auto fixed = emulation::ReadFixedVersion(record->data);
    ASSERT_TRUE(fixed.has_value());
    EXPECT_EQ(fixed->fileVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->fileVersionLS, 0x00000001u);
    EXPECT_EQ(fixed->productVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->productVersionLS, 0x00000001u);
    EXPECT_EQ(fixed->flagsMask, 0x3Fu);
    EXPECT_EQ(fixed->flags, 0u);
    EXPECT_EQ(fixed->fileType, 1u);  // an application
    EXPECT_EQ(qtwin::ExecutableFileVersion(), "1.0.0.1");
    // An empty value is still a present one: CompanyName must be found and read as "", whereas
    // Comments, checked last, must not be found.
    const std::pair<std::u16string, const char*> strings[] = {
        {u"CompanyName", ""},
        {u"FileDescription", "Tobrel MFC Application"},
        {u"FileVersion", "1, 0, 0, 1"},
        {u"InternalName", "Tobrel"},
        {u"LegalTrademarks", ""},
        {u"OriginalFilename", "Tobrel.EXE"},
        {u"ProductName", "Tobrel Application"},
        {u"ProductVersion", "1, 0, 0, 1"}};
    for (const auto& [key, value] : strings) {
        const auto got = emulation::ReadVersionString(record->data, key);
        ASSERT_TRUE(got.has_value()) << Utf8(key);
        EXPECT_EQ(Utf8(*got), value) << Utf8(key);
    }
    EXPECT_FALSE(emulation::ReadVersionString(record->data, u"Comments").has_value());
}

TEST(Resources, NotAResFileIsRefused) {
    emulation::ResourceFile m;
    const std::uint8_t garbage[] = {0xFF, 0xFF, 0xFF, 0xFF, 0x20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_FALSE(m.Load(garbage));
    const auto image = emulation::EmbeddedResources();
    EXPECT_FALSE(m.Load(image.first(image.size() - 5))) << "last entry cut short";
    // A refused load leaves no entries behind, not even those that were whole before the cut.
    EXPECT_TRUE(m.Entries().empty());
}

TEST(Module, FileNameIsTheExecutablesRealPath) {
    const std::string expected = QCoreApplication::applicationFilePath().toStdString();
    char path[4096];
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    // The returned length leaves out the terminator when the path fits.
    EXPECT_EQ(std::string(path, length), expected);
    // Cut short: the whole size comes back, with a terminating zero in it.
    char small[5];
    // A result equal to the buffer size is how a caller learns of the cut: 5 bytes hold four
    // characters and the zero.
    EXPECT_EQ(GetModuleFileNameA(GetModuleHandleA(nullptr), small, sizeof small), sizeof small);
    EXPECT_EQ(std::string(small), expected.substr(0, 4));
    EXPECT_EQ(GetModuleHandleA("tobrel_qtwin_tests"), GetModuleHandleA(nullptr));
    EXPECT_EQ(GetModuleHandleA("kernel32.dll"), nullptr);
}

TEST(AnsiText, EveryByteSurvivesTheRoundTrip) {
    std::string all;
    for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
    EXPECT_EQ(qtwin::ToAnsi(qtwin::FromAnsi(all)), all);
    // These three tell code page 1252 from Latin-1, where 0x80 and 0x96 would be control
    // characters.
    EXPECT_EQ(qtwin::FromAnsi("\x80\x96\xe9"), QStringLiteral(u"\u20ac\u2013\u00e9"));
}

TEST(AnsiText, CharactersWithoutAByteBecomeOneQuestionMark) {
    // The second character is a surrogate pair, two UTF-16 units, yet must give one question mark.
    const QString text = QStringLiteral(u"a\u4e2db\U0001F600c");
    EXPECT_EQ(qtwin::ToAnsi(text), "a?b?c");
}

TEST(DialogUnits, MulDivRoundsHalvesAwayFromZero) {
    struct Case {
        int a, b, c, result;
    };
    // 185 * 6 / 4 is 277.5 and gives 278; -7.5 gives -8. Division by zero returns -1, and the last
    // row's product overflows 32 bits although its result fits.
    const Case cases[] = {{185, 6, 4, 278},
                          {149, 13, 8, 242},
                          {-5, 3, 2, -8},
                          {5, -3, 2, -8},
                          {7, 1, 0, -1},
                          {8, 96, 72, 11},
                          {2147483647, 2, 2, 2147483647}};
    for (const Case& c : cases)
        EXPECT_EQ(emulation::MulDiv(c.a, c.b, c.c), c.result) << c.a << "*" << c.b << "/" << c.c;
}

TEST(DialogUnits, TheDialogFaceMapsToLiberationSansWithWindowsBaseUnits) {
    const QFont font = qtwin::DialogFont(u"MS Sans Serif", 8, 0, false);
    // QFontInfo tells which font was really matched, not the one asked for, so this fails where
    // the face isn't installed.
    EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("Liberation Sans"))
        << "install fonts-liberation";
    const emulation::BaseUnits units = qtwin::MeasureBaseUnits(font);
    // Pixel sizes of dialogs follow from these: a width of 185 units becomes 185 * 6 / 4 pixels, a
    // height of 149 becomes 149 * 13 / 8.
    EXPECT_EQ(units.cx, 6);
    EXPECT_EQ(units.cy, 13);
}
