/*
 * Converts text between single Windows-1252 bytes and UTF-16, and translates positions between the
 * two forms. FromAnsi and ToByte read the same kHigh table in opposite directions. ToAnsi and the
 * index functions step through the text with UnitsAt, so positions count characters the way ToAnsi
 * writes bytes. No state is kept between calls.
 */
#include "providers/emulation/ansi.h"

#include <cstring>

#include "providers/emulation/best_fit.h"

namespace emulation {

namespace {
// Windows-1252 bytes 0x80..0x9F; the rest is Latin-1.
constexpr char16_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Equal values come first, then the table, then the best fit: 0x20AC sits at index 0 of kHigh and
// gives byte 0x80.
char ToByte(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == c) return static_cast<char>(0x80 + i);
    const int fit = BestFitByte(c);
    return fit >= 0 ? static_cast<char>(fit) : '?';
}

bool IsHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// UTF-16 units of the character at `q`: a surrogate pair is one character.
std::size_t UnitsAt(std::u16string_view text, std::size_t q) {
    // The length test guards the read of the next unit, so a high surrogate at the end counts as
    // one unit.
    return IsHigh(text[q]) && q + 1 < text.size() && IsLow(text[q + 1]) ? 2 : 1;
}
}  // namespace

std::u16string FromAnsi(std::string_view text) {
    std::u16string s;
    s.reserve(text.size());
    for (const char ch : text) {
        // Plain char may be signed; without the cast, byte 0x80 would turn negative and miss the
        // table.
        const auto b = static_cast<unsigned char>(ch);
        s.push_back(b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : char16_t{b});
    }
    return s;
}

std::string ToAnsi(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t q = 0; q < text.size();) {
        const std::size_t units = UnitsAt(text, q);
        // A lone surrogate is no character either.
        out.push_back(units == 2 || IsHigh(text[q]) || IsLow(text[q]) ? '?' : ToByte(text[q]));
        q += units;
    }
    return out;
}

std::size_t AnsiToUtf16Index(std::u16string_view text, std::size_t ansiIndex) {
    std::size_t q = 0;
    for (std::size_t a = 0; a < ansiIndex && q < text.size(); ++a) q += UnitsAt(text, q);
    return q;
}

std::size_t Utf16ToAnsiIndex(std::u16string_view text, std::size_t utf16Index) {
    std::size_t a = 0;
    // An index inside a surrogate pair counts the whole pair: index 1 gives 1 byte, as index 2
    // does.
    for (std::size_t q = 0; q < utf16Index && q < text.size(); ++a) q += UnitsAt(text, q);
    return a;
}

std::size_t CrLfAnsiToUtf16Index(std::u16string_view text, std::size_t index) {
    std::size_t q = 0;
    for (std::size_t a = 0; q < text.size();) {
        const std::size_t width = text[q] == u'\n' ? 2 : 1;  // LF stands for CR LF
        // For "a\nb", index 2 stops at the LF (1 + 2 > 2) and gives 1; index 3 gives 2.
        if (a + width > index) break;
        a += width;
        q += UnitsAt(text, q);
    }
    return q;
}

char16_t AnsiLower(char16_t c) {
    // 0xD7 is the multiplication sign; adding 0x20 would turn it into the division sign.
    if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return static_cast<char16_t>(c + 0x20);
    switch (c) {
        case 0x0160:  // S with caron
        case 0x0152:  // OE
        case 0x017D:  // Z with caron
            return static_cast<char16_t>(c + 1);
        case 0x0178:  // Y with diaeresis
            return 0x00FF;
        default:
            return c;
    }
}

std::size_t CopyTextOut(std::string_view text, char* buffer, std::size_t size) {
    if (buffer == nullptr || size == 0) return 0;
    // Size 0 has returned above, so size - 1 cannot wrap. Size 4 with "abcde" copies 3 bytes.
    const std::size_t n = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return n;
}

}  // namespace emulation
