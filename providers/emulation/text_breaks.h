// Where a line of text may break, as the system's text drawing decides it.
//
// USER32 under Wine breaks word-wrapped text by the Unicode line-breaking
// classes (UAX #14): after a run of blanks, after a hyphen before a letter,
// before and after an em dash, never before closing punctuation, and so on.
// Its pair rules differ from the standard's in places (it breaks between a
// letter and "$" or "+", and between "/" and a letter); the tables here are
// the ones measured on it, for every pair of Windows-1252 characters, with and
// without a blank between them.
#pragma once

#include <cstddef>
#include <string_view>

namespace emulation {

enum class BreakClass : unsigned char {
    kAlphabetic,    // letters and most symbols
    kExclamation,   // ! ?
    kQuotation,     // quotation marks, both ways
    kAffix,         // prefix and postfix signs of numbers: $ % + \ and currencies
    kOpening,       // ( [ { and the low and inverted marks
    kClosingParen,  // ) ]
    kInfixSep,      // , . : ;
    kHyphen,        // -
    kSlash,         // /
    kNumeric,       // 0-9
    kClosing,       // }
    kCombining,     // controls (tabs too: tab stops are not laid out)
    kInseparable,   // the ellipsis
    kBreakAfter,    // en dash, soft hyphen, vertical line
    kBreakBoth,     // em dash
    kGlue,          // no-break space
    kBreakBefore,   // acute accent
    kSpace,
    kLineFeed,  // CR and LF
};

// The class of one Windows-1252 byte.
BreakClass BreakClassOf(unsigned char byte);

// Whether a line may break between text[at - 1] and text[at] (0 < at <
// text.size()): after a run of blanks by the class before the blanks and the
// one after them, or between two characters by their pair. A line never
// breaks before a blank or a line end; blanks that open the text break as if
// a letter came before them.
bool MayBreakBefore(std::string_view text, std::size_t at);

}  // namespace emulation
