// Text to the ANSI code page with the system's best fit: rows of the
// system's table that matter to a calculator, and what they make of inputs
// pasted from typeset text.
#include "providers/emulation/best_fit.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "calc/swr.h"
#include "providers/emulation/ansi.h"

namespace {

std::string Result(std::u16string_view attenuation, const char* swr) {
    const std::string ansi = emulation::ToAnsi(attenuation);
    return std::string(ComputeAntennaSwr(ansi.c_str(), swr).m_strResult.View());
}

}  // namespace

TEST(BestFit, RowsOfTheSystemsTable) {
    struct Row {
        char32_t character;
        int byte;
    };
    const Row rows[] = {
        {U'\u2212', '-'},
        {U'\uFF0D', '-'},
        {U'\u2010', '-'},
        {U'\u2011', '-'},
        {U'\uFF0B', '+'},
        {U'\uFF0E', '.'},
        {U'\uFF10', '0'},
        {U'\uFF19', '9'},
        {U'\u2080', '0'},
        {U'\u2089', '9'},
        {U'\u2074', '4'},
        {U'\u2070', 0xB0},
        {U'\u2000', ' '},
        {U'\u2002', ' '},
        {U'\u2006', ' '},
        {U'\u3000', ' '},
        {U'\uFF21', 'A'},
        {U'\uFF5A', 'z'},
        {U'\uFF01', '!'},
        {U'\uFF5E', '~'},
        {U'\u0100', 'A'},
        {U'\u0110', 0xD0},
        {U'\u0191', 0x83},
        {U'\u221E', '8'},
        {U'\u2264', '='},
        {U'\u30FB', 0xB7},
        {U'\u03BC', 0xB5},
        {U'\u2044', '/'},
        // None in the table: these stay '?'.
        {U'\u2007', -1},
        {U'\u2009', -1},
        {U'\u202F', -1},
        {U'\u2012', -1},
        {U'\u2015', -1},
        {U'\uFE63', -1},
        {U'\uFF00', -1},
        {U'\uFF5F', -1},
        {U'\u4E2D', -1},
        {U'\u0132', -1},
        {U'\U0001D7CE', -1},
    };
    for (const Row& r : rows)
        EXPECT_EQ(emulation::BestFitByte(r.character), r.byte)
            << "U+" << std::hex << static_cast<unsigned>(r.character);
}

TEST(BestFit, ConversionPrefersTheCodePagesOwnByte) {
    // A no-break space and the dashes of the code page keep their own bytes.
    EXPECT_EQ(emulation::ToAnsi(u"\u00A0\u2013\u2014\u00B2"), "\xA0\x96\x97\xB2");
    EXPECT_EQ(emulation::ToAnsi(u"\u2212\uFF13\uFF0E\uFF15 dB\u2009"), "-3.5 dB?");
}

TEST(BestFit, TypesetInputsReadAsOnWindows) {
    struct Case {
        const char16_t* attenuation;
        const char* result;  // with input SWR 2
    };
    const Case cases[] = {
        {u"\u22123", "4.97"},              // typographic minus
        {u"\uFF0D\uFF13", "4.97"},         // full-width minus and digit
        {u"\u2010\uFF13\uFF0E0", "4.97"},  // hyphen, full-width digit and point
        {u"\u2002-3", "4.97"},             // an en space is skipped as a blank
        {u"\u3000\u22123 dB", "4.97"},     // so is an ideographic space
        {u"-\u2083", "4.97"},              // a subscript three
        {u"\u00A0-3", "2.00"},             // a no-break space is no blank: 0 dB
        {u"\u2009-3", "2.00"},             // a thin space has no fit: "?" reads as 0
        {u"\u2012"
         u"3",
         "2.00"},  // nor has a figure dash
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Result(c.attenuation, "2"), c.result) << emulation::ToAnsi(c.attenuation);
    }
}
