// The ANSI code page and the positions in text across the seam.
#include "providers/emulation/ansi.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using emulation::FromAnsi;
using emulation::ToAnsi;

TEST(Ansi, EveryByteSurvivesTheRoundTripAndTheHighRowIsWindows1252) {
    std::string all;
    // Starts at 1, so the zero byte is not covered. Comparing the whole string also catches two
    // bytes that decode to the same character.
    for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
    EXPECT_EQ(ToAnsi(FromAnsi(all)), all);
    EXPECT_EQ(FromAnsi("\x80\x8a\x96\x9f\xe9"), u"\u20ac\u0160\u2013\u0178\u00e9");
    EXPECT_EQ(FromAnsi("\x81\x9d"), u"\u0081\u009d") << "undefined bytes are C1 controls";
}

TEST(Ansi, ACharacterWithoutAByteIsOneQuestionMark) {
    EXPECT_EQ(ToAnsi(u"a\u4e2db\U0001F600c"), "a?b?c") << "a surrogate pair is one character";
    EXPECT_EQ(ToAnsi(u"x\xd800y\xdc00"), "x?y?") << "lone surrogates";
}

TEST(Ansi, PositionsMapAcrossSurrogatePairs) {
    const std::u16string text = u"a\U0001F600bc";  // five units, four characters
    struct Case {
        std::size_t ansi, utf16;
    };
    // The pair takes one ANSI byte but two UTF-16 units, so byte 2, just after it, is unit 1 + 2 =
    // 3. Unit 2, inside the pair, is not tried.
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{2, 3}, Case{3, 4}, Case{4, 5}}) {
        EXPECT_EQ(emulation::AnsiToUtf16Index(text, c.ansi), c.utf16) << c.ansi;
        EXPECT_EQ(emulation::Utf16ToAnsiIndex(text, c.utf16), c.ansi) << c.utf16;
    }
    EXPECT_EQ(emulation::AnsiToUtf16Index(text, 99), 5u) << "past the end is the end";
}

TEST(Ansi, CrLfPositionsOfAMultiLineEditMapOntoItsLfText) {
    // "one\r\ntwo" as WM_GETTEXT gives it is "one\ntwo" in the widget.
    const std::u16string text = u"one\ntwo\n\U0001F600!";
    struct Case {
        std::size_t crlf, lf;
    };
    // Position 4 lies between CR and LF and maps to the LF itself, unit 3; position 5 is past
    // both, unit 4. From 10 to 11 the pair adds one byte but two units, 8 to 10. Position 50 is
    // held to the text's length, 11.
    const Case cases[] = {{0, 0}, {3, 3},  {4, 3},   {5, 4},   {8, 7},
                          {9, 7}, {10, 8}, {11, 10}, {12, 11}, {50, 11}};
    for (const Case& c : cases)
        EXPECT_EQ(emulation::CrLfAnsiToUtf16Index(text, c.crlf), c.lf) << c.crlf;
}

TEST(Ansi, LowerCaseAsTheCodePageKnowsIt) {
    // U+00D7, the multiplication sign, sits among the capitals but has no lower case, so a blanket
    // offset of 0x20 would fail here. The Greek capital alpha is outside the code page and stays
    // as it is.
    const std::pair<char16_t, char16_t> cases[] = {
        {u'A', u'a'},           {u'z', u'z'},           {u'7', u'7'},
        {u'\u00c4', u'\u00e4'}, {u'\u00d7', u'\u00d7'}, {u'\u00de', u'\u00fe'},
        {u'\u0160', u'\u0161'}, {u'\u0152', u'\u0153'}, {u'\u017d', u'\u017e'},
        {u'\u0178', u'\u00ff'}, {u'\u0391', u'\u0391'}};
    for (const auto& [upper, lower] : cases)
        EXPECT_EQ(emulation::AnsiLower(upper), lower) << static_cast<int>(upper);
}

TEST(Ansi, CopyOutTakesWhatFitsWithATerminatingZero) {
    char buffer[6];
    EXPECT_EQ(emulation::CopyTextOut("abcdefgh", buffer, sizeof buffer), 5u);
    EXPECT_STREQ(buffer, "abcde");
    // The buffer still holds "abcde", so the comparison after this passes only if a new zero is
    // written after "ab".
    EXPECT_EQ(emulation::CopyTextOut("ab", buffer, sizeof buffer), 2u);
    EXPECT_STREQ(buffer, "ab");
    buffer[0] = 'x';
    EXPECT_EQ(emulation::CopyTextOut("ab", buffer, 0), 0u);
    EXPECT_EQ(buffer[0], 'x') << "a zero-sized buffer is left alone";
    // Size 1 has room for the terminator alone: the count is 0 as with size 0, but this time the
    // buffer is written.
    EXPECT_EQ(emulation::CopyTextOut("ab", buffer, 1), 0u);
    EXPECT_EQ(buffer[0], '\0');
}

}  // namespace
