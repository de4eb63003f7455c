#include "providers/qt/edit_control.h"

#include <QApplication>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTextCursor>

#include "providers/emulation/ansi.h"
#include "providers/emulation/win32_styles.h"
#include "providers/qt/ansi.h"
#include "providers/qt/dialog.h"
#include "providers/qt/dialog_font.h"
#include "providers/qt/line_edit.h"

namespace qtwin {

namespace win = emulation::win;

namespace {
// The system's palette with every colour given, one object for every widget
// that takes it: such a palette is not derived again from the parent's, so
// its key stays the same and the style's cached pictures of the widget (a
// scroll bar's arrows) are drawn once, not for every new window.
const QPalette& SystemPaletteForGood() {
    static const QPalette palette = [] {
        QPalette p = QApplication::palette();
        for (int group = 0; group < QPalette::NColorGroups; ++group)
            for (int role = 0; role < QPalette::NColorRoles; ++role) {
                const auto g = static_cast<QPalette::ColorGroup>(group);
                const auto r = static_cast<QPalette::ColorRole>(role);
                p.setBrush(g, r, p.brush(g, r));
            }
        return p;
    }();
    return palette;
}

// An edit shows its selection only while it has the focus, as a Win32 edit
// without ES_NOHIDESEL does; the selection itself stays.
class SelectionShownWhenFocused final : public QObject {
  public:
    explicit SelectionShownWhenFocused(QWidget* edit) : m_focused(edit->palette()) {
        m_unfocused = m_focused;
        for (auto group : {QPalette::Active, QPalette::Inactive}) {
            m_unfocused.setColor(group, QPalette::Highlight,
                                 m_focused.color(group, QPalette::Base));
            m_unfocused.setColor(group, QPalette::HighlightedText,
                                 m_focused.color(group, QPalette::Text));
        }
        edit->setPalette(m_unfocused);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
            static_cast<QWidget*>(watched)->setPalette(
                event->type() == QEvent::FocusIn ? m_focused : m_unfocused);
        return false;
    }

  private:
    QPalette m_focused;
    QPalette m_unfocused;
};
}  // namespace

EditControl::EditControl(Dialog& dialog, const emulation::DialogItemTemplate& item)
    : Control(dialog, item, emulation::ItemKind::Edit) {
    const bool readOnly = item.style & win::kEsReadOnly;
    const bool border = (item.style & win::kWsBorder) || (item.exStyle & win::kWsExClientEdge);
    QWidget* widget = (item.style & win::kEsMultiLine) ? CreateMultiLine(border, readOnly)
                                                       : CreateSingleLine(border, readOnly);
    // An edit is created with its text and tells nobody.
    m_settingText = true;
    if (m_line) m_line->SetTextEmptyingUndo(m_text);
    if (m_multiLine) m_multiLine->setPlainText(m_text);
    m_settingText = false;
    m_text.clear();  // the widget holds it from now on

    widget->setFocusPolicy(Qt::StrongFocus);
    if (readOnly) {
        // Read-only edits are drawn on the dialog's colour.
        QPalette palette = widget->palette();
        for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            palette.setColor(group, QPalette::Base, palette.color(group, QPalette::Window));
        widget->setPalette(palette);
    }
    auto* selection = new SelectionShownWhenFocused(widget);
    selection->setParent(widget);
    widget->installEventFilter(selection);
    Attach(widget, DluRect(item.x, item.y, item.cx, item.cy, dialog.Units()));
}

QWidget* EditControl::CreateSingleLine(bool border, bool readOnly) {
    m_line = new LineEdit(m_dialog.Widget());
    m_line->setFrame(border);
    m_line->setReadOnly(readOnly);
    QObject::connect(m_line, &QLineEdit::textChanged, [this] { Typed(); });
    return m_line;
}

QWidget* EditControl::CreateMultiLine(bool border, bool readOnly) {
    const DWORD style = Style();
    m_multiLine = new QPlainTextEdit(m_dialog.Widget());
    m_multiLine->setReadOnly(readOnly);
    if (readOnly)
        m_multiLine->setTextInteractionFlags(Qt::TextSelectableByMouse |
                                             Qt::TextSelectableByKeyboard);
    const bool wrap = !(style & (win::kWsHScroll | win::kEsAutoHScroll));
    m_multiLine->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    m_multiLine->setVerticalScrollBarPolicy((style & win::kWsVScroll) ? Qt::ScrollBarAlwaysOn
                                                                      : Qt::ScrollBarAlwaysOff);
    m_multiLine->setHorizontalScrollBarPolicy((style & win::kWsHScroll) ? Qt::ScrollBarAlwaysOn
                                                                        : Qt::ScrollBarAlwaysOff);
    m_multiLine->setFrameShape(border ? QFrame::StyledPanel : QFrame::NoFrame);
    m_multiLine->setTabChangesFocus(true);
    // The scroll bars keep the system's colours for good, whatever the edit's own.
    m_multiLine->verticalScrollBar()->setPalette(SystemPaletteForGood());
    m_multiLine->horizontalScrollBar()->setPalette(SystemPaletteForGood());
    RouteKeysToDialog(*this, m_multiLine->viewport());
    QObject::connect(m_multiLine, &QPlainTextEdit::textChanged, [this] { Typed(); });
    return m_multiLine;
}

void EditControl::Typed() {
    if (m_settingText) return;
    Notify(EN_UPDATE);
    Notify(EN_CHANGE);
}

namespace {
QPointer<QWidget> g_announcing;  // the control whose description tells the last change

// A screen reader voices changes of the control that has the focus only, so
// a new text the program puts in another edit (a result following what the
// user types) is told through the focused control's description: "Actual
// antenna SWR: 4.97". Only the latest such description stays.
void AnnounceThroughFocus(const QLineEdit& edit) {
    QWidget* focus = edit.window()->focusWidget();
    if (focus == nullptr || focus == &edit || edit.accessibleName().isEmpty()) return;
    if (g_announcing && g_announcing != focus) g_announcing->setAccessibleDescription(QString());
    g_announcing = focus;
    focus->setAccessibleDescription(edit.accessibleName() + u' ' + edit.text());
}
}  // namespace

QString EditControl::Text() const {
    if (m_line) return m_line->text();
    return m_multiLine->toPlainText().replace(QLatin1Char('\n'), QLatin1String("\r\n"));
}

void EditControl::SetText(const QString& text) {
    if (m_line) {
        // The edit sends its change notifications when the text differs, as
        // after any change; either way the caret goes to the start.
        const bool differs = m_line->text() != text;
        m_line->SetTextEmptyingUndo(text);
        m_line->setCursorPosition(0);
        if (differs) AnnounceThroughFocus(*m_line);
        return;
    }
    QString plain = text;
    plain.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    const bool differs = m_multiLine->toPlainText() != plain;
    // A multi-line edit set by WM_SETTEXT sends EN_UPDATE but no EN_CHANGE.
    m_settingText = true;
    m_multiLine->setPlainText(plain);
    m_settingText = false;
    if (differs) Notify(EN_UPDATE);
}

LRESULT EditControl::ClassMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case EM_SETSEL:
            SetSelection(static_cast<int>(static_cast<std::int32_t>(wParam)),
                         static_cast<int>(static_cast<std::int32_t>(lParam)));
            return 0;
        case WM_COPY:
            if (m_line) m_line->copy();
            if (m_multiLine) m_multiLine->copy();
            return 0;
        default:
            return 0;
    }
}

void EditControl::SetSelection(int start, int end) {
    if (start == -1) {  // drop the selection, keep the caret
        if (m_line) m_line->deselect();
        if (m_multiLine) {
            QTextCursor cursor = m_multiLine->textCursor();
            cursor.clearSelection();
            m_multiLine->setTextCursor(cursor);
        }
        return;
    }
    // Positions count bytes of the text as WM_GETTEXT gives it, CR LF included.
    const int length = static_cast<int>(ToAnsi(Text()).size());
    if (start < 0) start = 0;
    if (end < 0 || end > length) end = length;
    if (start > length) start = length;
    const QString widgetText = m_line ? m_line->text() : m_multiLine->toPlainText();
    const auto toWidget = [&](int index) {
        return static_cast<int>(
            emulation::CrLfAnsiToUtf16Index(Utf16Of(widgetText), static_cast<std::size_t>(index)));
    };
    const int qStart = toWidget(start), qEnd = toWidget(end);
    // The caret ends at `end`, which may come before `start`.
    if (m_line) {
        m_line->setSelection(qStart, qEnd - qStart);
    } else {
        QTextCursor cursor = m_multiLine->textCursor();
        cursor.setPosition(qStart);
        cursor.setPosition(qEnd, QTextCursor::KeepAnchor);
        m_multiLine->setTextCursor(cursor);
    }
}

void EditControl::TakeFocus(Qt::FocusReason reason) {
    Control::TakeFocus(reason);
    if (m_line) m_line->selectAll();
    if (m_multiLine) m_multiLine->selectAll();
}

}  // namespace qtwin
