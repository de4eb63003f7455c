/*
 * Computes a message box's geometry from font metrics and frame thickness alone, creating no
 * window. The text is wrapped and measured first, then the buttons are sized from their labels;
 * the client area follows from both, and the outer frame from the client area. The buttons are
 * placed late because their row is centred by the outer width.
 */
#include "providers/emulation/message_box_layout.h"

#include <algorithm>

namespace emulation {

namespace {

constexpr LONG kTextWidth = 264;  // where the text wraps
constexpr LONG kMargin = 12;      // left and right, and between icon and text
constexpr LONG kGap = 8;          // top, below the text or icon, bottom
constexpr LONG kIcon = 32;

}  // namespace

MessageBoxLayout LayOutMessageBox(std::string_view text, bool icon,
                                  const std::vector<std::string_view>& labels, const TextFont& font,
                                  const FrameExtents& frame, const RECT& workArea) {
    MessageBoxLayout box;
    const LONG line = font.height;

    // An empty text takes no room at all.
    if (!text.empty()) box.lines = WrapStaticText(text, kTextWidth, font, false);
    // Stays 0 when there are no lines, as does textHeight, so an empty text adds only margins.
    LONG textWidth = 0;
    for (const TextLine& l : box.lines)
        textWidth =
            std::max<LONG>(textWidth, LineWidth(text.substr(l.start, l.length), font, false));
    const LONG textHeight = static_cast<LONG>(box.lines.size()) * line;
    const LONG iconSize = icon ? kIcon : 0;
    const LONG textLeft = kMargin + (icon ? kIcon + kMargin : 0);

    LONG widest = 0;
    for (std::string_view label : labels)
        widest = std::max<LONG>(widest, LineWidth(label, font, true));
    // With a 13-pixel line and labels no wider than 26 this gives 2 * 26 = 52, and a gap of 17.
    const LONG buttonWidth = 2 * std::max(widest, 2 * line);
    const LONG buttonHeight = 2 * line;
    const LONG between = buttonWidth / 3;
    const auto count = static_cast<LONG>(labels.size());
    const LONG row = (buttonWidth + between) * count + between;  // with a gap at either end

    box.client.cx = std::max(textLeft + textWidth, row) + kMargin;
    const LONG body = std::max(iconSize, textHeight);
    const LONG buttonsTop = kGap + body + kGap;
    box.client.cy = buttonsTop + buttonHeight + kGap;

    // The taller of text and icon gets no shift: beside the icon, one 13-pixel line starts at 8 +
    // (32 - 13) / 2 = 17, the icon at 8.
    const LONG textTop = kGap + (body - textHeight) / 2;
    box.text = {textLeft, textTop, box.client.cx - kMargin, textTop + textHeight};
    if (icon) {
        const LONG iconTop = kGap + (body - iconSize) / 2;
        box.icon = {kMargin, iconTop, kMargin + kIcon, iconTop + kIcon};
    }

    const LONG outerWidth = box.client.cx + frame.left + frame.right;
    const LONG outerHeight = box.client.cy + frame.top + frame.bottom;
    // The row less its two end gaps is the span of the buttons themselves: for one 52-pixel
    // button, 86 - 34 = 52.
    LONG x = (outerWidth - (row - 2 * between)) / 2;
    for (LONG i = 0; i < count; ++i, x += buttonWidth + between)
        box.buttons.push_back({x, buttonsTop, x + buttonWidth, buttonsTop + buttonHeight});

    // Centred, truncating toward zero, and not moved into the work area.
    const LONG left = workArea.left + (workArea.right - workArea.left - outerWidth) / 2;
    const LONG top = workArea.top + (workArea.bottom - workArea.top - outerHeight) / 2;
    box.frame = {left, top, left + outerWidth, top + outerHeight};
    return box;
}

}  // namespace emulation
