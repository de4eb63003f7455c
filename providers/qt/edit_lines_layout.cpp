/*
 * Line breaks computed by a callback become the lines of each block's QTextLayout, and painting
 * and hit testing work from those. A document change runs LayOut over the whole text, which fills
 * the block layouts and m_size. The drawing, hit test and rectangle methods only read these
 * results, so they depend on documentChanged having run first.
 */
#include "providers/qt/edit_lines_layout.h"

#include <QPainter>
#include <QTextBlock>
#include <QTextLayout>
#include <algorithm>

#include "providers/qt/ansi.h"

namespace qtwin {

EditLinesLayout::EditLinesLayout(QTextDocument* document, LinesOf linesOf, int lineHeight)
    : QAbstractTextDocumentLayout(document),
      m_linesOf(std::move(linesOf)),
      m_lineHeight(lineHeight) {}

// The changed range is ignored, because an edit can move the breaks of lines far from it. The
// layout comes before the signals so that their receivers read the new size.
void EditLinesLayout::documentChanged(int, int, int) {
    LayOut();
    emit documentSizeChanged(m_size);
    emit update();
}

// Each block (a paragraph of the text) gets the model's lines that start in
// it; a blank the model drops at a break ends the line before it.
void EditLinesLayout::LayOut() {
    QTextDocument* doc = document();
    // Each block separator becomes one LF here, so an index into this text is also a document
    // position and a line's start compares directly with block.position().
    const QString text = doc->toPlainText();
    const std::vector<emulation::TextLine> lines = m_linesOf(Utf16Of(text));
    const qreal margin = doc->documentMargin();
    qreal y = margin, widest = 0;
    std::size_t next = 0;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        const auto start = static_cast<std::size_t>(block.position());
        // A block's length counts its separator, so `end` is the index of that separator: "ab\ncd"
        // gives 0 to 2 and 3 to 5.
        const std::size_t end = start + static_cast<std::size_t>(block.length() - 1);
        QTextLayout* layout = block.layout();
        layout->setPosition(QPointF(margin, y));
        layout->beginLayout();
        int count = 0;
        while (next < lines.size() && lines[next].start < start) ++next;
        // A line starting at `end` is taken only as the block's first, which gives an empty
        // paragraph its line. In "ab\n\ncd" the middle block has start and end 3 and takes the
        // line at 3 with no columns.
        while (next < lines.size() && lines[next].start <= end &&
               (count == 0 || lines[next].start < end)) {
            const std::size_t lineEnd = next + 1 < lines.size() && lines[next + 1].start <= end
                                            ? lines[next + 1].start
                                            : end;
            QTextLine line = layout->createLine();
            if (!line.isValid()) break;
            // The width is set in characters, so Qt does no wrapping of its own. For "hello world"
            // with lines at 0 and 6, the first gets 6 columns, its blank included, and the second
            // 5.
            line.setNumColumns(static_cast<int>(lineEnd - lines[next].start));
            line.setPosition(QPointF(0, count * m_lineHeight));
            widest = std::max(widest, line.naturalTextWidth());
            ++count;
            ++next;
        }
        if (count == 0) {  // a paragraph the model gave no line: one empty line
            QTextLine line = layout->createLine();
            if (line.isValid()) line.setNumColumns(0);
            count = 1;
        }
        layout->endLayout();
        block.setLineCount(count);
        y += count * m_lineHeight;
    }
    // y already holds the top margin: with a margin of 4 and three lines of 15 it is 49, and the
    // height becomes 53.
    m_size = QSizeF(widest + 2 * margin, y + margin);
}

void EditLinesLayout::draw(QPainter* painter, const PaintContext& context) {
    painter->save();
    painter->setPen(context.palette.color(QPalette::Text));
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        QTextLayout* layout = block.layout();
        const int start = block.position(), length = block.length();
        QList<QTextLayout::FormatRange> ranges;
        for (const Selection& selection : context.selections) {
            // The selection is cut to this block and made relative to it. Positions 2 to 5 in
            // "ab\ncd" give offset 2, length 1 in the first block and offset 0, length 2 in the
            // second.
            const int from = std::max(selection.cursor.selectionStart(), start);
            const int to = std::min(selection.cursor.selectionEnd(), start + length);
            if (from < to) ranges.append({from - start, to - from, selection.format});
        }
        // The origin is zero because LayOut has put the margin and the block's y into the layout's
        // own position.
        layout->draw(painter, QPointF(0, 0), ranges, context.clip);
        if (context.cursorPosition >= start && context.cursorPosition < start + length)
            layout->drawCursor(painter, QPointF(0, 0), context.cursorPosition - start);
    }
    painter->restore();
}

int EditLinesLayout::hitTest(const QPointF& point, Qt::HitTestAccuracy accuracy) const {
    int last = 0;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            const qreal top = layout->position().y() + line.y();
            const qreal x = point.x() - layout->position().x();
            // Lines are tried from the top and only the lower edge is tested, so a point above the
            // text falls to the first line. Below the last line a fuzzy hit gives the end of the
            // text laid out.
            if (point.y() < top + m_lineHeight) {
                if (accuracy == Qt::ExactHit && (x < 0 || x > line.naturalTextWidth())) return -1;
                return block.position() + line.xToCursor(x);
            }
            last = block.position() + line.textStart() + line.textLength();
        }
    }
    return accuracy == Qt::ExactHit ? -1 : last;
}

QRectF EditLinesLayout::frameBoundingRect(QTextFrame*) const { return {QPointF(0, 0), m_size}; }

QRectF EditLinesLayout::blockBoundingRect(const QTextBlock& block) const {
    const QTextLayout* layout = block.layout();
    return {layout->position(),
            QSizeF(m_size.width(), std::max(layout->lineCount(), 1) * m_lineHeight)};
}

}  // namespace qtwin
