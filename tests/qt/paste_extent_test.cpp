// What of a clipboard text the X reader keeps for a paste: the first line
// through its LF or NUL, and no more than the edit's limit and one
// character, however the owner splits the text into parts.
#include "providers/qt/paste_extent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "providers/emulation/edit_limit.h"

namespace {

using qtwin::PasteExtent;
using namespace std::string_literals;

// The long inputs in the table below rely on this staying under 39,999: 40,000 characters must go
// past the limit and one, or nothing would be cut.
constexpr std::size_t kLimit = emulation::kEditTextLimit;

std::string Repeat(const std::string& piece, std::size_t times) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i) text += piece;
    return text;
}

struct Case {
    const char* what;
    PasteExtent::Encoding encoding;
    std::vector<std::string> parts;
    // The bytes kept after the last part, with the LF or NUL that ended the line still on them.
    std::string kept;
    bool wanted;  // whether the reader would go on reading
};

TEST(PasteExtent, KeepsTheFirstLineUpToOneCharacterPastTheLimit) {
    using E = PasteExtent::Encoding;
    const std::string many = Repeat("7", 40000);
    // The bound counts characters, not bytes: 40,000 two-byte characters keep kLimit + 1 of them,
    // twice as many bytes. Bytes of 0x80 only continue a character and so never add to that count;
    // for them the byte bound of 4 * (kLimit + 1) has to stop the reading.
    const Case cases[] = {
        {"a short text", E::Utf8, {"-3"}, "-3", true},
        {"CR LF ends the line, kept for the paste's rule", E::Utf8, {"-1\r\n-5"}, "-1\r\n", false},
        {"a lone CR does not", E::Utf8, {"-2\r-4"}, "-2\r-4", true},
        {"a NUL ends the text", E::Utf8, {"-3\0-5"s}, "-3\0"s, false},
        {"a leading LF", E::Utf8, {"\n-3"}, "\n", false},
        {"the line end in a later part", E::Utf8, {"-1", "2", "\n", "9"}, "-12\n", false},
        {"40,000 characters", E::Utf8, {many}, many.substr(0, kLimit + 1), false},
        {"the limit and one reached in parts",
         E::Utf8,
         {many.substr(0, kLimit), "7", "\n"},
         many.substr(0, kLimit + 1),
         false},
        {"exactly the limit and one: reading goes on for what follows",
         E::Utf8,
         {many.substr(0, kLimit + 1)},
         many.substr(0, kLimit + 1),
         true},
        {"two-byte characters count once",
         E::Utf8,
         {Repeat("\xC3\xA9", 40000)},
         Repeat("\xC3\xA9", kLimit + 1),
         false},
        {"a four-byte character split across parts",
         E::Utf8,
         {"-3\xF0\x9F", "\x98\x80", "\n"},
         "-3\xF0\x9F\x98\x80\n",
         false},
        {"bytes that start no character are bounded too",
         E::Utf8,
         {Repeat("\x80", 200000)},
         Repeat("\x80", 4 * (kLimit + 1)),
         false},
        {"Latin-1: every byte a character",
         E::Latin1,
         {Repeat("\xE9", 40000)},
         Repeat("\xE9", kLimit + 1),
         false},
        {"an empty part changes nothing", E::Utf8, {"", "-3", ""}, "-3", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PasteExtent extent(c.encoding);
        for (const std::string& part : c.parts) {
            // The bounds are checked after every part, not just at the end, since a reader sizes
            // its next read by what is kept so far.
            extent.Take(part);
            EXPECT_LE(extent.Bytes().size(), 4 * (kLimit + 1));
            // What is kept and what may still come together stay within four bytes, UTF-8's
            // longest character, for each of kLimit + 1 characters.
            EXPECT_LE(extent.Room(), 4 * (kLimit + 1) - extent.Bytes().size());
        }
        EXPECT_EQ(extent.Bytes(), c.kept);
        EXPECT_EQ(extent.Wanted(), c.wanted);
        // Room is zero once nothing more is wanted. Where reading would go on, only its upper
        // bound is checked.
        if (!c.wanted) {
            EXPECT_EQ(extent.Room(), 0u);
        }
    }
}

// Take answers false already for the part that brings the line end, and a later part leaves the
// kept bytes as they are: "-6" is not added after "-4\n".
TEST(PasteExtent, NothingIsKeptOnceItHasAll) {
    PasteExtent extent(PasteExtent::Encoding::Utf8);
    EXPECT_FALSE(extent.Take("-4\n-5"));
    EXPECT_FALSE(extent.Take("-6"));
    EXPECT_EQ(extent.Bytes(), "-4\n");
}

}  // namespace
