// Word wrapping and the dialog font's widths, against what USER32 under Wine
// draws (tests/win/text_probe.cpp measured every expectation here).
#include "providers/emulation/text_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "providers/emulation/dialog_units.h"
#include "providers/emulation/text_breaks.h"
#include "providers/emulation/text_font.h"

namespace {

using emulation::DialogTextFont;

// The lines as a static control shows them: mnemonics hidden, "&&" as "&".
std::string Shown(std::string_view text, const std::vector<emulation::TextLine>& lines,
                  bool mnemonics) {
    // The runs are offsets into the text that was wrapped, so both must belong together; runs from
    // another text would cut in the wrong places. A newline goes between runs only, so a line end
    // that closes a text leaves no trace here unless the wrapping returned an empty last run for
    // it.
    std::string all;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i) all += '\n';
        const std::string_view line = text.substr(lines[i].start, lines[i].length);
        for (std::size_t k = 0; k < line.size(); ++k) {
            if (mnemonics && line[k] == '&') {
                // The second "&" is copied and stepped over in one go, so "a&&b" gives "a&b" and
                // that second "&" is not taken as the mark of the next character. A lone "&" is
                // dropped, also at the end of a run, where the length check keeps the look-ahead
                // inside the run.
                if (k + 1 < line.size() && line[k + 1] == '&') all += line[++k];
                continue;
            }
            all += line[k];
        }
    }
    return all;
}

// Dialog units are quarters of the base width and eighths of the base height, so at 6 x 13 a
// control 40 units wide is 60 pixels wide. The same font thus sets both the room a label gets and
// the width of its text, and a change to its metrics moves both.
TEST(TextFont, TheDialogFontGivesTheDialogBaseUnits) {
    const emulation::TextFont& font = DialogTextFont();
    EXPECT_EQ(font.height, 13);
    // The average is taken from the summed width of the 52 letters, so the string needs each
    // letter once in both cases; leaving some out would change the sum but not what it is divided
    // by.
    EXPECT_EQ(emulation::AverageCharWidth(
                  font.Width("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")),
              6);
    EXPECT_EQ(emulation::BaseUnitsOf(font).cx, 6);
    EXPECT_EQ(emulation::BaseUnitsOf(font).cy, 13);
    EXPECT_EQ(emulation::BaseUnitsOf(emulation::MessageTextFont()).cx, 6);
    struct Case {
        const char* text;
        int width;
    };
    // Texts are bytes of the Windows code page, hence the escapes: \x96 and \x97 are the two
    // dashes and \xa0 is the no-break space, as wide as a plain blank. A tab adds no width, and an
    // empty text measures 0 rather than failing.
    const Case cases[] = {
        {"Actual antenna SWR:", 104},  // wider than its 96-pixel label
        {"W", 11},
        {"i", 2},
        {"m", 8},
        {" ", 3},
        {"\x96", 5},
        {"\x97", 6},
        {"\xa0", 3},
        {"\xe9", 6},
        {"\xff", 5},
        {"\t", 0},
        {"", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(font.Width(c.text), c.width) << c.text;
}

// Every text of both dialogs at its control's width, as Tobrel.EXE draws it.
TEST(TextLayout, TheDialogsTextsBreakAsInTobrelExe) {
    struct Case {
        const char* text;
        int width;
        const char* lines;
    };
    // Widths are in pixels. The blank before a break stays at the end of the upper line, so the
    // expected lines carry it, and a double blank inside a line is kept as it is.
    const Case cases[] = {
        {"Cable &Attenuation (actual value in dB):", 95,
         "Cable Attenuation \n(actual value in dB):"},
        {"Checked &SWR at input of cable:", 90, "Checked SWR at \ninput of cable:"},
        {"Actual antenna SWR:", 96, "Actual antenna \nSWR:"},
        {"Note: The cable attenuation (from 0 to -13 dB) and SWR at cable input (from 1.00 to "
         "10)  are actual values vs. actual frequency and all others influenced factors. Use "
         "real (measured) data only! Unreal input data gives imaginary result.",
         300,
         "Note: The cable attenuation (from 0 to -13 dB) and SWR at \ncable input (from 1.00 to "
         "10)  are actual values vs. actual \nfrequency and all others influenced factors. Use "
         "real \n(measured) data only! Unreal input data gives imaginary result."},
        {"Copyright (C) 2026", 120, "Copyright (C) 2026"},
        {"WARNINGS:", 60, "WARNINGS:"},
        {"Tobrel developers", 225, "Tobrel developers"},
        {"For more information on this topic, visit Ulvanter's homepage at this address:", 255,
         "For more information on this topic, visit Ulvanter's \nhomepage at this address:"},
    };
    // The mnemonic flag has to be the same for the wrapping and for Shown. The first leaves "&"
    // out of the width but inside the run, the second removes it from the output; with different
    // flags the lines would be measured as one text and compared as another.
    for (const Case& c : cases) {
        EXPECT_EQ(Shown(c.text,
                        emulation::WrapStaticText(std::string_view(c.text), c.width,
                                                  DialogTextFont(), true),
                        true),
                  c.lines)
            << c.text;
    }
    // SS_NOPREFIX: the "&" would show.
    EXPECT_EQ(Shown("Tobrel ver.1.0",
                    emulation::WrapStaticText(std::string_view("Tobrel ver.1.0"), 225,
                                              DialogTextFont(), false),
                    false),
              "Tobrel ver.1.0");
}

TEST(TextLayout, TheNoticeWrapsAsTheAboutBoxsEditControl) {
    constexpr std::string_view notice =
        "This program is free for educational and non-commercial use only. You may use it and "
        "pass it on to others freely, but not for profit, and you may not distribute it as part "
        "of any product, whether sold or given away. It comes as it is, with no warranties of "
        "any kind: check any results it gives against your own measurements.";
    // Edit text has no mnemonics, so WrapEditText takes no flag for them and Shown is told to keep
    // any "&". The first break falls inside "non-commercial", after the hyphen, and the hyphen
    // stays on the upper line.
    EXPECT_EQ(Shown(notice, emulation::WrapEditText(notice, 232, DialogTextFont()), false),
              "This program is free for educational and non-\ncommercial use only. You may use "
              "it and pass it \non to others freely, but not for profit, and you \nmay not "
              "distribute it as part of any product, \nwhether sold or given away. It comes as "
              "it is, \nwith no warranties of any kind: check any results \nit gives against "
              "your own measurements.");
}

// The rules one by one, each at the widths where it shows.
TEST(TextLayout, StaticTextBreaksWhereUser32Does) {
    struct Case {
        int width;
        const char* text;
        const char* lines;
    };
    // Neighbouring widths pin each limit to the pixel. "Actual antenna SWR:" is 104 wide and a
    // blank 3, so with one blank and more text after it the line needs 107, and with three blanks
    // 113; one pixel less sends "SWR:" down. "a_b" is 18 wide: at 20 none of its three blanks
    // fits, at 21 one does, at 24 two do, and each time the next blank vanishes at the break.
    const Case cases[] = {
        {104, "Actual antenna SWR:", "Actual antenna SWR:"},  // exactly as wide: fits
        {103, "Actual antenna SWR:", "Actual antenna \nSWR:"},
        // Inside a text the blanks after a word must fit too.
        {106, "Actual antenna SWR: x", "Actual antenna \nSWR: x"},
        {107, "Actual antenna SWR: x", "Actual antenna SWR: \nx"},
        {112, "Actual antenna SWR:   x", "Actual antenna \nSWR:   x"},
        {113, "Actual antenna SWR:   x", "Actual antenna SWR:   \nx"},
        // A first word too wide stays whole, with the blanks that fit, and
        // one more blank goes.
        {10, "Attenuation ab", "Attenuation\nab"},
        {20, "a_b   x", "a_b\n  x"},
        {21, "a_b   x", "a_b \n x"},
        {24, "a_b   x", "a_b  \nx"},
        {16, "-13  bb", "-13\n bb"},
        {14, "a=b ! W", "a=b\n! \nW"},                      // no break before "!"
        {21, "bb \xab (from 10)", "bb \n\xab (from\n10)"},  // nor after an opening quote
        // Hyphens break before a letter, not before a digit.
        {30, "from -13 to-13 a-b", "from \n-13 \nto-13 \na-b"},
        {40, "from -13 to-13 a-b", "from \n-13 \nto-13 a-\nb"},
        {15, "12-ab", "12-\nab"},
        // Breaks of this USER32 outside the standard rules: before "+" and
        // after "/".
        {60, "a=b 1.00 a+b a~b a=b x/y   a@b  Attenuation",
         "a=b 1.00 a\n+b a~b a=b \nx/y   a@b  \nAttenuation"},
        {43, "x-  50%  $5 it's x/y a;b", "x-  50%  \n$5 it's x/\ny a;b"},
        // Blanks that open a line break like a text's first blanks.
        {10, "\"q\"   (from 50%", "\"q\"\n  \n(from\n50%"},
        {42, "   &Attenuation a|b", "   \nAttenuation\na|b"},
        // Line ends: CR LF, LF CR, and lone ones.
        {200, "aa\r\nbb", "aa\nbb"},
        {200, "aa\n\rbb", "aa\nbb"},
        {200, "aa\r\r\nbb", "aa\n\nbb"},
        {200, "aa\n\nbb", "aa\n\nbb"},
        {200, "aa \r\nbb", "aa \nbb"},
        {200, "aa\r\n", "aa"},
        {200, "a&&b &c", "a&b c"},
        {200, "", ""},
    };
    // The same text occurs at several widths, so a failure prints the width as well as the text.
    for (const Case& c : cases) {
        EXPECT_EQ(Shown(c.text,
                        emulation::WrapStaticText(std::string_view(c.text), c.width,
                                                  DialogTextFont(), true),
                        true),
                  c.lines)
            << c.width << " " << c.text;
    }
}

// Six hundred texts of every kind of character, with the lines USER32 drew.
TEST(TextLayout, StaticTextBreaksAsUser32InEveryMeasuredCase) {
    struct Case {
        int width;
        const char* text;
        const char* lines;
    };
    // The included rows become the elements of this array, so each must give width, text and lines
    // in the order in which Case declares them; swapping the two strings would still compile. The
    // array is static, which keeps the large table off the stack.
    static const Case cases[] = {
#include "tests/emulation/static_wrap_cases.inc"
    };
    int wrong = 0;
    for (const Case& c : cases) {
        const std::string lines = Shown(
            c.text,
            emulation::WrapStaticText(std::string_view(c.text), c.width, DialogTextFont(), true),
            true);
        // A match goes straight to the next case. ADD_FAILURE does not end the test, so a mismatch
        // is reported with both results and the loop carries on.
        if (lines == c.lines) continue;
        ADD_FAILURE() << c.width << " [" << c.text << "]\n got [" << lines << "]\nwant [" << c.lines
                      << "]";
        // Ten mismatches are enough to show a pattern. Without this stop, one wrong rule could
        // print hundreds of texts.
        if (++wrong == 10) break;
    }
}

TEST(TextLayout, LinesAreRunsOfTheTextWithTheirMnemonics) {
    const std::string_view text = "Cable &Attenuation (actual value in dB):";
    const auto lines = emulation::WrapStaticText(text, 95, DialogTextFont(), true);
    // Fatal, since the next two checks index the vector.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], (emulation::TextLine{0, 19}));  // "Cable &Attenuation "
    // Starts and lengths count the hidden "&": "Cable " is 6 characters, "&Attenuation" 12 and the
    // blank 1, so the second run starts at 19, and its 21 characters reach the end of the text at
    // 40.
    EXPECT_EQ(lines[1], (emulation::TextLine{19, 21}));
    // A hidden "&" goes with the character it marks, onto its line.
    const std::string_view marked = "Actual antenna &SWR:";
    EXPECT_EQ(
        emulation::LineTexts(marked, emulation::WrapStaticText(marked, 96, DialogTextFont(), true)),
        (std::vector<std::string>{"Actual antenna ", "&SWR:"}));
    // The same five characters measure 29 with the mark hidden and 35 with it drawn, so "&" is 6
    // wide. In "a&&b" one "&" is drawn and counted once, which leaves 12 of the 18 for the two
    // letters.
    EXPECT_EQ(emulation::LineWidth("&SWR:", DialogTextFont(), true), 29);
    EXPECT_EQ(emulation::LineWidth("&SWR:", DialogTextFont(), false), 35);
    EXPECT_EQ(emulation::LineWidth("a&&b", DialogTextFont(), true), 18);
}

TEST(TextLayout, Utf16TextIsMeasuredInItsCodePageAndCountedInUnits) {
    // U+2013 (en dash) is byte 0x96; U+1F600 (two units) becomes "?".
    const std::u16string text = u"\U0001F600 aa\u2013bb c";
    // Measuring and counting differ here: the emoji is measured as a single "?", but its run must
    // span both of its UTF-16 units and the blank, three in all. Counting code page bytes instead
    // would shift the later runs by one unit and split the pair. The en dash allows a break after
    // it, so it ends the second line.
    const auto lines =
        emulation::WrapStaticText(std::u16string_view(text), 24, DialogTextFont(), false);
    EXPECT_EQ(emulation::LineTexts(std::u16string_view(text), lines),
              (std::vector<std::u16string>{u"\U0001F600 ", u"aa\u2013", u"bb c"}));
}

TEST(TextLayout, AnEditsClosingLineEndOpensAnEmptyLine) {
    const std::string_view text = "aa\r\n";
    // The empty run starts at 4, past the two letters and the CR LF, which is the end of the text;
    // this is where the caret would stand. Static text gives no run for a closing line end, so
    // code that handles both kinds must not count on one run per line end.
    EXPECT_EQ(emulation::WrapEditText(text, 100, DialogTextFont()),
              (std::vector<emulation::TextLine>{{0, 2}, {4, 0}}));
    EXPECT_EQ(emulation::WrapStaticText(text, 100, DialogTextFont(), true),
              (std::vector<emulation::TextLine>{{0, 2}}));
}

// These classes are what the wrapping rules work on. An "&" counts as a letter, a no-break space
// (0xA0) forbids breaks around it, and the long dash (0x97) allows one on either side.
TEST(TextBreaks, BreakClassesOfTheCodePage) {
    using emulation::BreakClass;
    struct Case {
        // Unsigned, so that values from 0x80 up keep their value; as a signed char 0xAB would be
        // negative.
        unsigned char byte;
        BreakClass cls;
    };
    const Case cases[] = {
        {'a', BreakClass::kAlphabetic},   {'&', BreakClass::kAlphabetic},
        {'!', BreakClass::kExclamation},  {0xAB, BreakClass::kQuotation},
        {0x80, BreakClass::kAffix},       {0xBF, BreakClass::kOpening},
        {')', BreakClass::kClosingParen}, {'}', BreakClass::kClosing},
        {';', BreakClass::kInfixSep},     {'-', BreakClass::kHyphen},
        {'/', BreakClass::kSlash},        {'7', BreakClass::kNumeric},
        {0x9D, BreakClass::kCombining},   {0x85, BreakClass::kInseparable},
        {0xAD, BreakClass::kBreakAfter},  {0x97, BreakClass::kBreakBoth},
        {0xA0, BreakClass::kGlue},        {0xB4, BreakClass::kBreakBefore},
        {' ', BreakClass::kSpace},        {'\n', BreakClass::kLineFeed},
    };
    // The cast prints the byte as a number, since many of these have no readable character.
    for (const Case& c : cases) EXPECT_EQ(emulation::BreakClassOf(c.byte), c.cls) << int(c.byte);
}

}  // namespace
