#include "providers/qt/ansi.h"

namespace qtwin {

namespace {
// Windows-1252 bytes 0x80..0x9F; the rest is Latin-1.
constexpr char16_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char ToByte(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == c) return static_cast<char>(0x80 + i);
    return '?';
}
}  // namespace

QString FromAnsi(std::string_view text) {
    QString s;
    s.reserve(static_cast<qsizetype>(text.size()));
    for (const char ch : text) {
        const auto b = static_cast<unsigned char>(ch);
        s.append(QChar(b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : char16_t{b}));
    }
    return s;
}

QString FromAnsi(const char* text) { return text ? FromAnsi(std::string_view(text)) : QString(); }

std::string ToAnsi(const QString& text) {
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    for (const char32_t c : text.toUcs4()) out.push_back(ToByte(c));
    return out;
}

QString FromUtf16(const std::u16string& text) {
    return QString(reinterpret_cast<const QChar*>(text.data()),
                   static_cast<qsizetype>(text.size()));
}

namespace {
// UTF-16 units of the character at `q`: a surrogate pair is one character.
int UnitsAt(const QString& text, int q) {
    return text.at(q).isHighSurrogate() && q + 1 < text.size() && text.at(q + 1).isLowSurrogate()
               ? 2
               : 1;
}
}  // namespace

int AnsiToQtIndex(const QString& text, int ansiIndex) {
    int q = 0;
    for (int a = 0; a < ansiIndex && q < text.size(); ++a) q += UnitsAt(text, q);
    return q;
}

int QtToAnsiIndex(const QString& text, int qtIndex) {
    int a = 0;
    for (int q = 0; q < qtIndex && q < text.size(); ++a) q += UnitsAt(text, q);
    return a;
}

}  // namespace qtwin
