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
#include "providers/emulation/resource_file.h"
#include "providers/emulation/version_record.h"
#include "providers/qt/ansi.h"
#include "providers/qt/dialog_font.h"
#include "providers/qt/embedded_res.h"
#include "providers/qt/images.h"
#include "providers/qt/qtwin.h"
#include "providers/qt/qtwin_testing.h"
#include "res/resource.h"
#include "tests/qt/pixel_maps.h"
#include "win32/win32.h"

namespace {

using emulation::ResourceId;

const emulation::ResourceFile& Resources() {
    static const emulation::ResourceFile module = [] {
        emulation::ResourceFile m;
        EXPECT_TRUE(m.Load(qtwin::EmbeddedResources()));
        return m;
    }();
    return module;
}

emulation::DialogTemplate Template(int id) {
    const emulation::ResourceEntry* entry =
        Resources().Find(ResourceId::Ordinal(emulation::rt::kDialog),
                         ResourceId::Ordinal(static_cast<std::uint16_t>(id)));
    EXPECT_NE(entry, nullptr);
    if (entry == nullptr) return {};
    const auto tpl = emulation::ParseDialogTemplate(entry->data);
    EXPECT_TRUE(tpl.has_value());
    return tpl.value_or(emulation::DialogTemplate{});
}

std::string Utf8(const std::u16string& s) { return qtwin::FromUtf16(s).toStdString(); }

// Equal pixels; every fully transparent pixel counts as one colour.
void ExpectSamePixels(const QImage& actual, const QImage& expected, const char* what) {
    ASSERT_FALSE(expected.isNull()) << what << ": the pixel map does not read";
    ASSERT_EQ(actual.size(), expected.size()) << what;
    int differing = 0;
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x) {
            QRgb a = actual.pixel(x, y), e = expected.pixel(x, y);
            if (qAlpha(a) == 0) a = 0;
            if (qAlpha(e) == 0) e = 0;
            if (a != e && differing++ < 3)
                ADD_FAILURE() << what << " differs at " << x << "," << y << ": " << std::hex << a
                              << " instead of " << e;
        }
    EXPECT_EQ(differing, 0) << what;
}

}  // namespace

TEST(DialogTemplates, BothFormsReadControlByControl) {
    struct Item {
        std::uint16_t atom;
        int id;
        const char* text;  // null: the text is the ordinal `resource`
        int resource, x, y, cx, cy;
    };
    struct Case {
        int dialog;
        bool extended;
        const char* caption;
        int cx, cy;
        std::vector<Item> items;
    };
    constexpr std::uint16_t B = emulation::atom::kButton, E = emulation::atom::kEdit,
                            S = emulation::atom::kStatic;
    const Case cases[] = {
        {IDD_MAIN,
         true,
         "Tobrel",
         214,
         149,
         {{B, -1, "Input", 0, 7, 7, 130, 60},
          {S, -1, "Cable &Attenuation (actual value in dB):", 0, 12, 22, 63, 18},
          {E, IDC_ATTENUATION, "", 0, 77, 22, 55, 14},
          {S, -1, "Checked &SWR at input of cable:", 0, 12, 47, 60, 16},
          {E, IDC_INPUT_SWR, "", 0, 77, 47, 55, 14},
          {B, -1, "Result", 0, 7, 72, 130, 35},
          {S, -1, "Actual antenna SWR:", 0, 12, 87, 64, 15},
          {E, IDC_RESULT, "", 0, 77, 87, 55, 14},
          {S, -1, nullptr, -1, 7, 112, 200, 34},
          {B, IDC_ABOUT, "About", 0, 157, 7, 50, 14},
          {B, IDCANCEL, "Exit", 0, 157, 23, 50, 14},
          {S, -1, nullptr, IDB_PICTURE, 178, 79, 23, 26}}},
        {IDD_ABOUT,
         false,
         "About Tobrel",
         185,
         174,
         {{S, -1, "Tobrel ver.1.0", 0, 29, 7, 150, 8},
          {S, -1, nullptr, -1, 29, 22, 80, 10},
          {B, IDOK, "OK", 0, 63, 152, 50, 14},
          {E, IDC_NOTICE, "", 0, 7, 100, 170, 45},
          {S, -1, "WARNINGS:", 0, 7, 90, 40, 8},
          {S, -1, nullptr, -1, 29, 32, 150, 8},
          {S, -1, "For more information on this topic, visit Ulvanter's homepage at this address:",
           0, 7, 42, 170, 20},
          {E, IDC_ADDRESS, "", 0, 7, 62, 135, 14},
          {B, IDC_COPY, "Copy", 0, 142, 62, 35, 14},
          {S, -1, nullptr, IDI_MAIN, 7, 12, 16, 16}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        const emulation::DialogTemplate t = Template(c.dialog);
        EXPECT_EQ(t.extended, c.extended);
        EXPECT_EQ(Utf8(t.title), c.caption);
        EXPECT_EQ(t.cx, c.cx);
        EXPECT_EQ(t.cy, c.cy);
        EXPECT_TRUE(t.hasFont);
        EXPECT_EQ(t.pointSize, 8);
        EXPECT_EQ(Utf8(t.typeface), "MS Sans Serif");
        ASSERT_EQ(t.items.size(), c.items.size());
        for (std::size_t i = 0; i < c.items.size(); ++i) {
            SCOPED_TRACE("control " + std::to_string(i + 1));
            const Item& want = c.items[i];
            const emulation::DialogItemTemplate& got = t.items[i];
            EXPECT_EQ(emulation::ClassAtom(got), want.atom);
            // The classic form keeps 16-bit identifiers, the extended one 32-bit.
            const int id =
                t.extended ? static_cast<int>(got.id) : static_cast<std::int16_t>(got.id);
            EXPECT_EQ(id, want.id);
            if (want.text != nullptr) {
                EXPECT_EQ(Utf8(got.text.name), want.text);
            }
            if (want.resource > 0) {
                EXPECT_EQ(got.text, ResourceId::Ordinal(static_cast<std::uint16_t>(want.resource)));
            }
            EXPECT_EQ(got.x, want.x);
            EXPECT_EQ(got.y, want.y);
            EXPECT_EQ(got.cx, want.cx);
            EXPECT_EQ(got.cy, want.cy);
        }
    }
}

TEST(DialogTemplates, CutShortDataIsRefused) {
    const emulation::ResourceEntry* entry = Resources().Find(
        ResourceId::Ordinal(emulation::rt::kDialog), ResourceId::Ordinal(IDD_MAIN));
    ASSERT_NE(entry, nullptr);
    // Every cut inside the last control's text is caught, and none reads past the end.
    for (std::size_t cut :
         {entry->data.size() - 1, entry->data.size() - 8, std::size_t{30}, std::size_t{3}})
        EXPECT_FALSE(emulation::ParseDialogTemplate(entry->data.first(cut)).has_value()) << cut;
}

TEST(Resources, FoundByOrdinalOrNumberName) {
    const HMODULE exe = GetModuleHandleA(nullptr);
    EXPECT_NE(FindResourceA(exe, MAKEINTRESOURCEA(IDI_MAIN), RT_GROUP_ICON), nullptr);
    EXPECT_EQ(FindResourceA(exe, "#128", RT_GROUP_ICON),
              FindResourceA(exe, MAKEINTRESOURCEA(128), RT_GROUP_ICON));
    EXPECT_NE(FindResourceA(nullptr, "#129", "#2"), nullptr);           // the bitmap
    EXPECT_EQ(FindResourceA(exe, "IDI_MAIN", RT_GROUP_ICON), nullptr);  // numbered, not named
    EXPECT_EQ(FindResourceA(exe, MAKEINTRESOURCEA(999), RT_GROUP_ICON), nullptr);
    EXPECT_EQ(FindResourceA(exe, "#12x", RT_GROUP_ICON), nullptr);
}

TEST(Resources, StringTableLoadsWhatFitsAndNothingForMissingIds) {
    const HINSTANCE exe = GetModuleHandleA(nullptr);
    struct Case {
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
    ExpectSamePixels(qtwin::LoadIconImage(Resources(), ResourceId::Ordinal(IDI_MAIN), 16, 16),
                     ReadPixelMap("abstract16.txt"), "16 x 16 icon");
    const emulation::ResourceEntry* bitmap = Resources().Find(
        ResourceId::Ordinal(emulation::rt::kBitmap), ResourceId::Ordinal(IDB_PICTURE));
    ASSERT_NE(bitmap, nullptr);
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
    const auto image = qtwin::EmbeddedResources();
    EXPECT_FALSE(m.Load(image.first(image.size() - 5))) << "last entry cut short";
    EXPECT_TRUE(m.Entries().empty());
}

TEST(Module, FileNameIsTheExecutablesRealPath) {
    const std::string expected = QCoreApplication::applicationFilePath().toStdString();
    char path[4096];
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    EXPECT_EQ(std::string(path, length), expected);
    // Cut short: the whole size comes back, with a terminating zero in it.
    char small[5];
    EXPECT_EQ(GetModuleFileNameA(GetModuleHandleA(nullptr), small, sizeof small), sizeof small);
    EXPECT_EQ(std::string(small), expected.substr(0, 4));
    EXPECT_EQ(GetModuleHandleA("tobrel_qtwin_tests"), GetModuleHandleA(nullptr));
    EXPECT_EQ(GetModuleHandleA("kernel32.dll"), nullptr);
}

TEST(AnsiText, EveryByteSurvivesTheRoundTrip) {
    std::string all;
    for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
    EXPECT_EQ(qtwin::ToAnsi(qtwin::FromAnsi(all)), all);
    EXPECT_EQ(qtwin::FromAnsi("\x80\x96\xe9"), QStringLiteral(u"\u20ac\u2013\u00e9"));
}

TEST(AnsiText, CharactersWithoutAByteBecomeOneQuestionMark) {
    const QString text = QStringLiteral(u"a\u4e2db\U0001F600c");
    EXPECT_EQ(qtwin::ToAnsi(text), "a?b?c");
    // The emoji is two UTF-16 units but one byte: positions map across it.
    EXPECT_EQ(qtwin::AnsiToQtIndex(text, 4), 5);
    EXPECT_EQ(qtwin::QtToAnsiIndex(text, 6), 5);
}

TEST(DialogUnits, MulDivRoundsHalvesAwayFromZero) {
    struct Case {
        int a, b, c, result;
    };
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
    EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("Liberation Sans"))
        << "install fonts-liberation";
    const emulation::BaseUnits units = qtwin::MeasureBaseUnits(font);
    EXPECT_EQ(units.cx, 6);
    EXPECT_EQ(units.cy, 13);
}
