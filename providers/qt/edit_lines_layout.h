// The layout of a multi-line edit's document in the lines the window model
// breaks its text into (Control::EditLines), not where Qt would wrap it: the
// document keeps the unbroken text, so that the selection's positions, a
// copy and the accessible text know no soft breaks, and only the drawing,
// the caret and the hit test follow the model's lines.
#pragma once

#include <QAbstractTextDocumentLayout>
#include <QTextDocument>
#include <functional>
#include <vector>

#include "providers/emulation/text_layout.h"

namespace qtwin {

class EditLinesLayout final : public QAbstractTextDocumentLayout {
  public:
    // `linesOf` breaks the document's plain text (LF line ends) into runs;
    // every line is `lineHeight` pixels below the last.
    using LinesOf = std::function<std::vector<emulation::TextLine>(std::u16string_view)>;
    EditLinesLayout(QTextDocument* document, LinesOf linesOf, int lineHeight);

    void draw(QPainter* painter, const PaintContext& context) override;
    int hitTest(const QPointF& point, Qt::HitTestAccuracy accuracy) const override;
    int pageCount() const override { return 1; }
    QSizeF documentSize() const override { return m_size; }
    QRectF frameBoundingRect(QTextFrame* frame) const override;
    QRectF blockBoundingRect(const QTextBlock& block) const override;

  protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override;

  private:
    void LayOut();

    LinesOf m_linesOf;
    int m_lineHeight;
    QSizeF m_size;
};

}  // namespace qtwin
