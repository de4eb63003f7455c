#include "providers/emulation/text_layout.h"

#include <algorithm>

#include "providers/emulation/ansi.h"
#include "providers/emulation/text_breaks.h"

namespace emulation {

namespace {

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// The text as shown, with where each shown character starts in the source
// (a hidden "&" belongs to the character after it) and the source's end.
struct Shown {
    std::string text;
    std::vector<std::size_t> source;
};

Shown ShownText(std::string_view text, bool mnemonics) {
    Shown shown;
    std::size_t unit = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (mnemonics && text[i] == '&') {
            if (i + 1 < text.size() && text[i + 1] == '&') {
                shown.text += '&';
                shown.source.push_back(unit);
                unit = ++i + 1;
            }
            continue;
        }
        shown.text += text[i];
        shown.source.push_back(unit);
        unit = i + 1;
    }
    shown.source.push_back(text.size());
    return shown;
}

class Wrapper {
  public:
    Wrapper(const Shown& shown, int width, const TextFont& font)
        : m_shown(shown), m_width(width), m_x(shown.text.size() + 1, 0) {
        for (std::size_t i = 0; i < shown.text.size(); ++i)
            m_x[i + 1] = m_x[i] + font.Advance(static_cast<unsigned char>(shown.text[i]));
    }

    // Lays out the paragraph [start, end) of the shown text.
    void Paragraph(std::size_t start, std::size_t end) {
        if (start == end) return Emit(start, end);
        while (start < end) {
            if (Fits(start, end)) return Emit(start, end);
            std::size_t fit = start;
            while (fit < end && Fits(start, fit + 1)) ++fit;
            // Breaks are found in what is left, as if it were the whole text.
            const std::string_view rest = std::string_view(m_shown.text).substr(start, end - start);
            std::size_t last = 0;
            for (std::size_t p = start + 1; p <= fit && p < end; ++p)
                if (MayBreakBefore(rest, p - start)) last = p;

            if (last != 0) {
                Emit(start, last);
                start = last;
                continue;
            }
            // No break fits: the line runs on from what fits to the next blank,
            // whatever breaks it passes.
            std::size_t stop = fit;
            while (stop < end && m_shown.text[stop] != ' ') ++stop;
            Emit(start, stop);
            start = stop;
            if (start < end && m_shown.text[start] == ' ') ++start;
        }
    }

    std::vector<TextLine> Lines() && { return std::move(m_lines); }

  private:
    bool Fits(std::size_t from, std::size_t to) const { return m_x[to] - m_x[from] <= m_width; }

    void Emit(std::size_t from, std::size_t to) {
        const std::size_t start = m_shown.source[from];
        m_lines.push_back({start, m_shown.source[to] - start});
    }

    const Shown& m_shown;
    int m_width;
    std::vector<int> m_x;  // m_x[i]: where shown character i starts
    std::vector<TextLine> m_lines;
};

std::vector<TextLine> Wrap(std::string_view text, int width, const TextFont& font, bool mnemonics,
                           bool lastLineEndOpensLine) {
    const Shown shown = ShownText(text, mnemonics);
    Wrapper wrapper(shown, width, font);
    const std::string& s = shown.text;
    std::size_t start = 0;
    for (std::size_t i = 0;; ++i) {
        if (i == s.size()) {
            if (start < s.size() || lastLineEndOpensLine || s.empty()) wrapper.Paragraph(start, i);
            break;
        }
        if (!IsLineEnd(s[i])) continue;
        wrapper.Paragraph(start, i);
        // CR LF and LF CR are one line end.
        if (i + 1 < s.size() && IsLineEnd(s[i + 1]) && s[i + 1] != s[i]) ++i;
        start = i + 1;
    }
    return std::move(wrapper).Lines();
}

// UTF-16 runs from the runs of its Windows-1252 form.
std::vector<TextLine> ToUtf16(std::u16string_view text, std::vector<TextLine> lines) {
    for (TextLine& line : lines) {
        const std::size_t start = AnsiToUtf16Index(text, line.start);
        line.length = AnsiToUtf16Index(text, line.start + line.length) - start;
        line.start = start;
    }
    return lines;
}

}  // namespace

std::vector<TextLine> WrapStaticText(std::string_view text, int width, const TextFont& font,
                                     bool mnemonics) {
    return Wrap(text, width, font, mnemonics, false);
}

std::vector<TextLine> WrapEditText(std::string_view text, int width, const TextFont& font) {
    return Wrap(text, width, font, false, true);
}

std::vector<TextLine> WrapStaticText(std::u16string_view text, int width, const TextFont& font,
                                     bool mnemonics) {
    return ToUtf16(text, WrapStaticText(ToAnsi(text), width, font, mnemonics));
}

std::vector<TextLine> WrapEditText(std::u16string_view text, int width, const TextFont& font) {
    return ToUtf16(text, WrapEditText(ToAnsi(text), width, font));
}

int LineWidth(std::string_view line, const TextFont& font, bool mnemonics) {
    return font.Width(ShownText(line, mnemonics).text);
}

}  // namespace emulation
