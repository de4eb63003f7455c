// The static control's part of the model: what of its lines is drawn.
#include "providers/emulation/ansi.h"
#include "providers/emulation/text_font.h"
#include "providers/emulation/win32_styles.h"
#include "providers/emulation/window_model.h"

namespace emulation {

std::vector<TextLine> Control::DrawnLines() const {
    std::vector<TextLine> lines = TextLines();
    const DWORD type = Style() & win::kSsTypeMask;
    const bool fromLeft =
        type == win::kSsLeft || type == win::kSsSimple || type == win::kSsLeftNoWordWrap;
    if (m_kind != ItemKind::StaticText || !fromLeft) return lines;
    // USER32 clips a line at the control's edge: what passes it in the
    // dialog font (a word too long to break) is not drawn.
    const bool mnemonics = !(Style() & win::kSsNoPrefix);
    const TextFont& font = DialogTextFont();
    const auto width = [&](const TextLine& line, std::size_t length) {
        return LineWidth(ToAnsi(std::u16string_view(m_text).substr(line.start, length)), font,
                         mnemonics);
    };
    for (TextLine& line : lines)
        while (line.length > 0 && width(line, line.length) > m_layoutWidth) --line.length;
    return lines;
}

}  // namespace emulation
