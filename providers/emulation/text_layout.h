// Word wrapping as the system lays out text: where each line of a static
// control's text (DrawText with DT_WORDBREAK) and of a multi-line edit
// control's text ends, from the advance widths of the dialog font.
//
// Measured on USER32 under Wine, which draws the dialogs with the raster
// "MS Sans Serif" (text_font.h). A static control:
// - keeps a text that fits whole on one line, trailing blanks and all;
// - else ends a line at the last break (text_breaks.h) whose line, with the
//   blanks before the break, fits; such a line keeps those blanks;
// - when no break fits, runs the line on from what fits to the next blank
//   (a word too wide for the line stays whole) and drops that one blank;
// - finds the breaks of each line in what is left, as if it were the text;
// - breaks at every CR LF, LF CR, lone CR or lone LF;
// - with mnemonics, shows "&&" as "&" and hides a single "&" (no width).
// A multi-line edit control wraps prose the same way (the About box's notice
// comes out line for line as in Tobrel.EXE), and a line end that closes its
// text opens one more, empty line. Wine's edit control strays from that in
// places this program never meets: it may end the next-to-last line of a
// paragraph a word early, and it cuts words wider than the line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "providers/emulation/text_font.h"

namespace emulation {

// A line of laid-out text: a run of the text it came from. Line ends and the
// blank dropped at a break belong to no line.
struct TextLine {
    std::size_t start = 0;
    std::size_t length = 0;
    bool operator==(const TextLine&) const = default;
};

// `text` in Windows-1252, `width` in pixels. An empty text is one empty line.
std::vector<TextLine> WrapStaticText(std::string_view text, int width, const TextFont& font,
                                     bool mnemonics);
std::vector<TextLine> WrapEditText(std::string_view text, int width, const TextFont& font);

// The same for UTF-16 text (the runs count UTF-16 units); characters outside
// Windows-1252 are measured as the byte they convert to.
std::vector<TextLine> WrapStaticText(std::u16string_view text, int width, const TextFont& font,
                                     bool mnemonics);
std::vector<TextLine> WrapEditText(std::u16string_view text, int width, const TextFont& font);

// The width a line takes, with mnemonics as a static control shows them.
int LineWidth(std::string_view line, const TextFont& font, bool mnemonics);

// The lines' texts, for tests and for drivers that draw strings.
template <typename Char>
std::vector<std::basic_string<Char>> LineTexts(std::basic_string_view<Char> text,
                                               const std::vector<TextLine>& lines) {
    std::vector<std::basic_string<Char>> texts;
    for (const TextLine& line : lines) texts.emplace_back(text.substr(line.start, line.length));
    return texts;
}

}  // namespace emulation
