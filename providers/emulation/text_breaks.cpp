#include "providers/emulation/text_breaks.h"

#include <array>

namespace emulation {

namespace {

constexpr std::size_t kPairClasses = 17;  // all but the blank and the line ends
using PairTable = std::array<std::string_view, kPairClasses>;

// kDirect[before][after] is '/' where a line breaks between two characters
// with nothing between them; kAfterBlanks the same with blanks between them
// (the break falls after the blanks). Rows and columns in BreakClass order:
// AL EX QU AF OP CP IS HY SY NU CL CM IN BA B2 GL BB.
// clang-format off
constexpr PairTable kDirect = {
    ".../.........././",  // AL
    "/..//..../../././",  // EX
    ".................",  // QU
    ".../.......//././",  // AF
    ".................",  // OP
    "..../......./././",  // CP
    "...//......./././",  // IS
    "/..//......././//",  // HY
    "/..//......./././",  // SY
    ".............././",  // NU
    "/.../..../../././",  // CL
    ".../.........././",  // CM
    "/..//..../...././",  // IN
    "/..//..../.././//",  // BA
    "/..//..../../.../",  // B2
    ".................",  // GL
    ".................",  // BB
};
constexpr PairTable kAfterBlanks = {
    "/.///../././/////",  // AL
    "/.///../././/////",  // EX
    "/.//.../././/////",  // QU
    "/.///../././/////",  // AF
    ".................",  // OP
    "/.///../././/////",  // CP
    "/.///../././/////",  // IS
    "/.///../././/////",  // HY
    "/.///../././/////",  // SY
    "/.///../././/////",  // NU
    "/.///../././/////",  // CL
    "/.///../././/////",  // CM
    "/.///../././/////",  // IN
    "/.///../././/////",  // BA
    "/.///../././//.//",  // B2
    "/.///../././/////",  // GL
    "/.///../././/////",  // BB
};
// clang-format on

bool Breaks(const PairTable& table, BreakClass before, BreakClass after) {
    const auto row = static_cast<std::size_t>(before);
    const auto column = static_cast<std::size_t>(after);
    if (row >= kPairClasses || column >= kPairClasses) return false;
    return table[row][column] == '/';
}

}  // namespace

namespace {

// The class text[at] breaks with before what follows: a control takes the
// class of the character it follows.
BreakClass ClassBefore(std::string_view text, std::size_t at) {
    BreakClass c = BreakClassOf(static_cast<unsigned char>(text[at]));
    while (c == BreakClass::kCombining && at > 0) {
        const BreakClass base = BreakClassOf(static_cast<unsigned char>(text[at - 1]));
        if (base == BreakClass::kSpace || base == BreakClass::kLineFeed) break;
        c = base;
        --at;
    }
    return c;
}

}  // namespace

BreakClass BreakClassOf(unsigned char byte) {
    switch (byte) {
        case ' ':
            return BreakClass::kSpace;
        case '\r':
        case '\n':
            return BreakClass::kLineFeed;
        case '|':
        case 0x96:  // en dash
        case 0xAD:  // soft hyphen
            return BreakClass::kBreakAfter;
        case '!':
        case '?':
            return BreakClass::kExclamation;
        case '"':
        case '\'':
        case 0x8B:
        case 0x91:
        case 0x92:
        case 0x93:
        case 0x94:
        case 0x9B:
        case 0xAB:
        case 0xBB:
            return BreakClass::kQuotation;
        case '$':
        case '%':
        case '+':
        case '\\':
        case 0x80:  // euro
        case 0x89:  // per mille
        case 0xA2:
        case 0xA3:
        case 0xA4:
        case 0xA5:
        case 0xB0:  // degree
        case 0xB1:  // plus-minus
            return BreakClass::kAffix;
        case '(':
        case '[':
        case '{':
        case 0x82:  // low single quotation mark
        case 0x84:  // low double quotation mark
        case 0xA1:  // inverted exclamation mark
        case 0xBF:  // inverted question mark
            return BreakClass::kOpening;
        case ')':
        case ']':
            return BreakClass::kClosingParen;
        case '}':
            return BreakClass::kClosing;
        case ',':
        case '.':
        case ':':
        case ';':
            return BreakClass::kInfixSep;
        case '-':
            return BreakClass::kHyphen;
        case '/':
            return BreakClass::kSlash;
        case 0x85:
            return BreakClass::kInseparable;
        case 0x97:
            return BreakClass::kBreakBoth;
        case 0xA0:
            return BreakClass::kGlue;
        case 0xB4:
            return BreakClass::kBreakBefore;
        case 0x7F:
        case 0x81:
        case 0x8D:
        case 0x8F:
        case 0x90:
        case 0x9D:
            return BreakClass::kCombining;
        default:
            break;
    }
    if (byte >= '0' && byte <= '9') return BreakClass::kNumeric;
    if (byte < 0x20) return BreakClass::kCombining;
    return BreakClass::kAlphabetic;
}

bool MayBreakBefore(std::string_view text, std::size_t at) {
    if (at == 0 || at >= text.size()) return false;
    const BreakClass after = BreakClassOf(static_cast<unsigned char>(text[at]));
    if (after == BreakClass::kSpace || after == BreakClass::kLineFeed) return false;
    std::size_t before = at - 1;
    if (text[before] != ' ') return Breaks(kDirect, ClassBefore(text, before), after);
    while (before > 0 && text[before] == ' ') --before;
    // Blanks that open the text break as after a letter.
    if (text[before] == ' ') return Breaks(kAfterBlanks, BreakClass::kAlphabetic, after);
    return Breaks(kAfterBlanks, ClassBefore(text, before), after);
}

}  // namespace emulation
