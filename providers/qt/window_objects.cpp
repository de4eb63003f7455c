/*
 * Builds dialogs and controls from templates as Qt widgets, runs the modal loop and turns Qt's
 * signals into window messages. A control reports through Notify to Dialog::Command, which sends
 * WM_COMMAND to the program's procedure by way of Dialog::Send; what the procedure leaves
 * unhandled goes to DefaultProc. Keys for a control pass its dialog's manager first, through an
 * event filter. RunModal blocks until End is called, and g_activeDialog points to the innermost
 * running dialog. Handles are checked against the set of live windows before use.
 */
#include "providers/qt/window_objects.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QWindow>
#include <unordered_set>

#include "providers/qt/accessibility.h"
#include "providers/qt/ansi.h"
#include "providers/qt/disabled_owner.h"
#include "providers/qt/frame_extents.h"
#include "providers/qt/images.h"
#include "providers/qt/module.h"
#include "providers/qt/paint_context.h"
#include "providers/qt/system_menu.h"
#include "providers/qt/text_transfer.h"
#include "providers/qt/widgets.h"
#include "providers/qt/win32_styles.h"

namespace qtwin {

namespace {
// Holds the address of each window from its constructor to its destructor. Made on first use, so
// it exists before the first window enters.
std::unordered_set<Window*>& LiveWindows() {
    static std::unordered_set<Window*> live;
    return live;
}

// RunModal sets this when its loop starts and puts the previous dialog back afterwards.
Dialog* g_activeDialog = nullptr;

// Keys for a control go to its dialog's manager before the control sees them.
class DialogKeyFilter final : public QObject {
  public:
    explicit DialogKeyFilter(Control& control) : m_control(control) {}

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // A true result swallows the key, so the control does not see what the manager has
        // handled.
        if (event->type() == QEvent::KeyPress)
            return m_control.TopDialog().HandleKey(&m_control, static_cast<QKeyEvent*>(event));
        // Qt offers a key this way before it matches shortcuts. Accepting it makes the key come
        // back as a KeyPress, which is when HandleKey acts on it; this step must only ask, or the
        // key would act twice.
        if (event->type() == QEvent::ShortcutOverride &&
            m_control.TopDialog().IsDialogKey(&m_control, static_cast<QKeyEvent*>(event))) {
            event->accept();
            return true;
        }
        return false;
    }

  private:
    Control& m_control;
};

// An edit shows its selection only while it has the focus, as a Win32 edit
// without ES_NOHIDESEL does; the selection itself stays.
class SelectionShownWhenFocused final : public QObject {
  public:
    // Prepares two palettes. In the unfocused one, selected text has the colours of ordinary text,
    // so the selection cannot be seen although it is still there. The edit starts with that one,
    // as it has no focus when it is made.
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
        // The event is only watched: the edit still handles the focus change itself.
        return false;
    }

  private:
    QPalette m_focused;
    QPalette m_unfocused;
};
}  // namespace

Window::Window(DWORD style) : m_style(style) { LiveWindows().insert(this); }

Window::~Window() { LiveWindows().erase(this); }

// Works through the virtual Text() and SetText(), so an edit answers with its present content.
// `result` is set only when the answer is true.
bool Window::AnswerTextMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
        case WM_SETTEXT:
            SetText(FromAnsi(reinterpret_cast<const char*>(lParam)));
            result = TRUE;
            return true;
        case WM_GETTEXT:
            result = CopyTextOut(Text(), wParam, lParam);
            return true;
        case WM_GETTEXTLENGTH:
            // In ANSI bytes, so a buffer of this length plus one holds the whole text.
            result = static_cast<LRESULT>(ToAnsi(Text()).size());
            return true;
        default:
            return false;
    }
}

Window* Window::FromHandle(HWND hWnd) {
    auto* w = reinterpret_cast<Window*>(hWnd);
    // The address is looked up, not dereferenced, so a handle whose window is gone gives null
    // instead of a read of freed memory.
    return w != nullptr && LiveWindows().count(w) != 0 ? w : nullptr;
}

// ---- Controls ------------------------------------------------------------

Control::Control(Dialog& dialog, const DialogItemTemplate& item, const ResourceModule& module)
    : Window(item.style), m_dialog(dialog), m_id(static_cast<int>(item.id)) {
    QWidget* parent = dialog.Widget();
    // An ordinal names a resource and is no text to show; the picture case below uses item.text
    // itself.
    const QString text = item.text.IsOrdinal() ? QString() : FromUtf16(item.text.name);
    QRect geometry = DluRect(item.x, item.y, item.cx, item.cy, dialog.Units());
    switch (ClassAtom(item)) {
        case atom::kButton:
            m_text = text;
            // The type is a number in the style's type bits, so it is compared whole. Any type
            // other than a group box becomes a push button.
            if ((item.style & win::kBsTypeMask) == win::kBsGroupBox) {
                m_kind = ControlKind::GroupBox;
                m_widget = new GroupBoxWidget(parent, text);
            } else {
                m_kind = ControlKind::PushButton;
                auto* button = new QPushButton(text, parent);
                // Qt could otherwise make a focused button the default by itself; here the
                // template's style decides.
                button->setAutoDefault(false);
                // m_kind must be set before this, because IsDefaultButton() tests it and would
                // answer false.
                button->setDefault(IsDefaultButton());
                button->setFocusPolicy(Qt::StrongFocus);
                QObject::connect(button, &QPushButton::clicked, [this] { Notify(BN_CLICKED); });
                m_widget = button;
            }
            break;
        case atom::kEdit:
            // An edit is created with its text and tells nobody.
            CreateEdit(item);
            // Silences the textChanged handlers that CreateEdit has connected. Without it the
            // program would get EN_UPDATE and EN_CHANGE while the dialog is still being built,
            // before WM_INITDIALOG.
            m_settingText = true;
            if (m_line) m_line->setText(text);
            if (m_multiLine) m_multiLine->setPlainText(text);
            m_settingText = false;
            break;
        case atom::kStatic: {
            const DWORD type = item.style & win::kSsTypeMask;
            if (type == win::kSsIcon || type == win::kSsBitmap) {
                // A picture sizes itself to its image, whatever the template says.
                m_kind = ControlKind::Picture;
                QImage image;
                if (type == win::kSsIcon) {
                    if (const Icon* icon = IconFromHandle(LoadGroupIcon(module, item.text)))
                        image = icon->image;
                } else if (const ResourceEntry* bitmap =
                               module.Find(ResourceId::Ordinal(rt::kBitmap), item.text)) {
                    image = DecodeBitmap(bitmap->data);
                }
                // Without an image the control keeps the template's size, so it still takes up its
                // place.
                if (!image.isNull()) geometry.setSize(image.size());
                m_widget = new PictureWidget(parent, image);
            } else if (type == win::kSsLeft || type == win::kSsCenter || type == win::kSsRight ||
                       type == win::kSsSimple || type == win::kSsLeftNoWordWrap) {
                m_kind = ControlKind::StaticText;
                m_text = text;
                const int align = type == win::kSsCenter  ? Qt::AlignHCenter
                                  : type == win::kSsRight ? Qt::AlignRight
                                                          : Qt::AlignLeft;
                // SS_SIMPLE and SS_LEFTNOWORDWRAP fall under the left alignment above but do not
                // wrap.
                const bool wrap =
                    type == win::kSsLeft || type == win::kSsCenter || type == win::kSsRight;
                m_widget = new StaticTextWidget(parent, text, align, wrap,
                                                !(item.style & win::kSsNoPrefix));
            }
            // Any other static type leaves m_widget null and becomes the empty area below.
            break;
        }
        default:
            break;
    }
    if (m_widget == nullptr) {  // a class this provider does not draw: an empty area
        m_widget = new QWidget(parent);
        m_widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    NameAfterText();
    m_widget->setGeometry(geometry);
    m_widget->setEnabled(!(item.style & win::kWsDisabled));
    // A control without WS_VISIBLE is hidden explicitly, so that showing the dialog does not bring
    // it up with the rest.
    m_widget->setVisible(item.style & win::kWsVisible);
    // The widget owns the filter. Qt calls the filter installed last first, so on an edit this one
    // runs before the filter for the selection.
    auto* filter = new DialogKeyFilter(*this);
    filter->setParent(m_widget);
    m_widget->installEventFilter(filter);
}

Control::~Control() = default;  // the widget goes with the dialog's widget

// Creates the edit without its text, which the constructor sets afterwards. Exactly one of m_line
// and m_multiLine is set here; both stay null for every other kind of control, and the methods
// below test them to tell the cases apart.
void Control::CreateEdit(const DialogItemTemplate& item) {
    m_kind = ControlKind::Edit;
    QWidget* parent = m_dialog.Widget();
    const DWORD style = item.style;
    const bool readOnly = style & win::kEsReadOnly;
    // Either the plain border or the sunken edge gives the edit a frame.
    const bool border = (style & win::kWsBorder) || (item.exStyle & win::kWsExClientEdge);
    if (style & win::kEsMultiLine) {
        auto* edit = new QPlainTextEdit(parent);
        edit->setReadOnly(readOnly);
        // Comes after setReadOnly, which sets interaction flags of its own. Keyboard selection is
        // asked for by name, so that the text can be selected and copied without a mouse.
        if (readOnly)
            edit->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        // An edit that scrolls sideways does not wrap; either of the two styles is enough to turn
        // wrapping off.
        const bool wrap = !(style & (win::kWsHScroll | win::kEsAutoHScroll));
        edit->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
        // The bars follow the style and not the content: they are always there or never, whatever
        // the length of the text.
        edit->setVerticalScrollBarPolicy((style & win::kWsVScroll) ? Qt::ScrollBarAlwaysOn
                                                                   : Qt::ScrollBarAlwaysOff);
        edit->setHorizontalScrollBarPolicy((style & win::kWsHScroll) ? Qt::ScrollBarAlwaysOn
                                                                     : Qt::ScrollBarAlwaysOff);
        edit->setFrameShape(border ? QFrame::StyledPanel : QFrame::NoFrame);
        // Tab moves to the next control instead of entering a tab character.
        edit->setTabChangesFocus(true);
        // The viewport is a widget of its own inside the text edit and gets its own events, so it
        // needs a second filter; the one from the constructor covers the edit itself.
        auto* viewportFilter = new DialogKeyFilter(*this);
        viewportFilter->setParent(edit);
        edit->viewport()->installEventFilter(viewportFilter);
        QObject::connect(edit, &QPlainTextEdit::textChanged, [this] {
            // Set while the constructor or SetText changes the text; SetText then sends what is
            // due itself.
            if (m_settingText) return;
            Notify(EN_UPDATE);
            Notify(EN_CHANGE);
        });
        m_multiLine = edit;
    } else {
        auto* edit = new QLineEdit(parent);
        edit->setFrame(border);
        edit->setReadOnly(readOnly);
        if (style & win::kEsPassword) edit->setEchoMode(QLineEdit::Password);
        // ES_RIGHT wins when both bits are set.
        edit->setAlignment((style & win::kEsRight)    ? Qt::AlignRight
                           : (style & win::kEsCenter) ? Qt::AlignHCenter
                                                      : Qt::AlignLeft);
        QObject::connect(edit, &QLineEdit::textChanged, [this] {
            if (m_settingText) return;
            Notify(EN_UPDATE);
            Notify(EN_CHANGE);
        });
        m_line = edit;
    }
    QWidget* widget = m_line ? static_cast<QWidget*>(m_line) : m_multiLine;
    widget->setFocusPolicy(Qt::StrongFocus);
    if (readOnly) {
        // Read-only edits are drawn on the dialog's colour.
        QPalette palette = widget->palette();
        for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            palette.setColor(group, QPalette::Base, palette.color(group, QPalette::Window));
        widget->setPalette(palette);
    }
    // Must follow the change of colours for read-only edits: the filter copies the palette now and
    // puts that copy back at each focus change, so a later change would be lost.
    auto* selection = new SelectionShownWhenFocused(widget);
    selection->setParent(widget);
    widget->installEventFilter(selection);
    m_widget = widget;
}

QString Control::Text() const {
    if (m_line) return m_line->text();
    // Win32 text ends its lines with CR LF, where the widget has LF alone: "a\nb" in the widget is
    // read as "a\r\nb". SetText converts the other way.
    if (m_multiLine)
        return m_multiLine->toPlainText().replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return m_text;
}

void Control::SetText(const QString& text) {
    if (m_line) {
        // The edit sends its change notifications when the text differs, as
        // after any change; either way the caret goes to the start.
        m_line->setText(text);
        m_line->setCursorPosition(0);
        return;
    }
    if (m_multiLine) {
        QString plain = text;
        // Brought to the widget's line ends first, so that like is compared with like and setting
        // the text already shown counts as no change.
        plain.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        // Asked before the text is replaced, since afterwards the two would be equal.
        const bool differs = m_multiLine->toPlainText() != plain;
        // A multi-line edit set by WM_SETTEXT sends EN_UPDATE but no EN_CHANGE.
        m_settingText = true;
        m_multiLine->setPlainText(plain);
        m_settingText = false;
        if (differs) Notify(EN_UPDATE);
        return;
    }
    // Only controls that are not edits come this far. A picture or an empty area keeps the text
    // but shows nothing of it.
    m_text = text;
    switch (m_kind) {
        case ControlKind::PushButton:
            static_cast<QPushButton*>(m_widget)->setText(text);
            break;
        case ControlKind::GroupBox:
            static_cast<GroupBoxWidget*>(m_widget)->SetText(text);
            NameAfterText();
            break;
        case ControlKind::StaticText:
            static_cast<StaticTextWidget*>(m_widget)->SetText(text);
            NameAfterText();
            NameEditsAfterLabels(m_dialog);  // a label names the edit after it
            break;
        default:
            break;
    }
}

// Group boxes and labels paint themselves and need a name set for assistive technology, while a
// push button is named by its own text in Qt. With SS_NOPREFIX an "&" is an ordinary character and
// stays in the name.
void Control::NameAfterText() {
    if (m_kind == ControlKind::GroupBox)
        m_widget->setAccessibleName(WithoutMnemonic(m_text));
    else if (m_kind == ControlKind::StaticText)
        m_widget->setAccessibleName((Style() & win::kSsNoPrefix) ? m_text
                                                                 : WithoutMnemonic(m_text));
}

LRESULT Control::Send(UINT message, WPARAM wParam, LPARAM lParam) {
    if (LRESULT result = 0; AnswerTextMessage(message, wParam, lParam, result)) return result;
    switch (message) {
        case EM_SETSEL:
            // The casts keep -1 what it is: it may come in a 64-bit parameter as 0xFFFFFFFF or
            // with all bits set, and cutting it to 32 signed bits gives -1 in both cases.
            SetSelection(static_cast<int>(static_cast<std::int32_t>(wParam)),
                         static_cast<int>(static_cast<std::int32_t>(lParam)));
            return 0;
        case WM_COPY:
            Copy();
            return 0;
        case WM_PAINT:
            m_widget->repaint();
            return 0;
        default:
            return 0;
    }
}

// Positions count ANSI bytes. They are clamped to the text's length in bytes first and only then
// turned into Qt's indexes. A `start` of -1 removes the selection, while an `end` of -1 means the
// end of the text.
void Control::SetSelection(int start, int end) {
    const QString text = m_line        ? m_line->text()
                         : m_multiLine ? m_multiLine->toPlainText()
                                       : QString();
    if (!m_line && !m_multiLine) return;
    const int length = QtToAnsiIndex(text, static_cast<int>(text.size()));
    if (start == -1) {  // drop the selection, keep the caret
        if (m_line) m_line->deselect();
        if (m_multiLine) {
            QTextCursor cursor = m_multiLine->textCursor();
            cursor.clearSelection();
            m_multiLine->setTextCursor(cursor);
        }
        return;
    }
    // With a length of 10, (0, -1) selects 0 to 10 and (4, 20) selects 4 to 10. (15, 3) becomes 10
    // and 3, which selects the same range as 3 to 10 but with the caret at 3.
    if (start < 0) start = 0;
    if (end < 0 || end > length) end = length;
    if (start > length) start = length;
    const int qStart = AnsiToQtIndex(text, start), qEnd = AnsiToQtIndex(text, end);
    // The caret ends at `end`, which may come before `start`.
    if (m_line) {
        m_line->setSelection(qStart, qEnd - qStart);
    } else {
        QTextCursor cursor = m_multiLine->textCursor();
        cursor.setPosition(qStart);
        // The first call moves anchor and caret together; this one moves the caret alone, and the
        // selection lies between them.
        cursor.setPosition(qEnd, QTextCursor::KeepAnchor);
        m_multiLine->setTextCursor(cursor);
    }
}

void Control::Copy() {
    // A password edit has another echo mode, so its text does not get to the clipboard.
    if (m_line && m_line->echoMode() == QLineEdit::Normal) m_line->copy();
    if (m_multiLine) m_multiLine->copy();
}

// Runs the program's procedure before it returns, so the dialog may have been ended or the texts
// changed by then.
void Control::Notify(WORD code) { m_dialog.Command(m_id, code, Handle()); }

bool Control::IsTabStop() const { return Style() & win::kWsTabStop; }

// ES_WANTRETURN counts only on a multi-line edit; on a single-line one it is ignored.
bool Control::WantsReturn() const { return m_multiLine && (Style() & win::kEsWantReturn); }

bool Control::IsDefaultButton() const {
    return m_kind == ControlKind::PushButton &&
           (Style() & win::kBsTypeMask) == win::kBsDefPushButton;
}

// Looks at visibility and enabling up to the dialog only, not at the dialog's own state, so the
// answer also holds before the window is shown.
bool Control::CanTakeFocus() const {
    if (m_kind != ControlKind::PushButton && m_kind != ControlKind::Edit) return false;
    const QWidget* dialog = m_dialog.Widget();
    return m_widget->isVisibleTo(dialog) && m_widget->isEnabledTo(dialog);
}

QChar Control::Mnemonic() const {
    if (m_kind == ControlKind::StaticText && (Style() & win::kSsNoPrefix)) return {};
    if (m_kind != ControlKind::StaticText && m_kind != ControlKind::GroupBox &&
        m_kind != ControlKind::PushButton)
        return {};
    // Stops one short of the end, so a lone "&" in last place marks nothing. In "Save && E&xit"
    // the doubled sign is skipped and the answer is 'x'. Lower case, so that callers can compare
    // without regard to case.
    for (qsizetype i = 0; i + 1 < m_text.size(); ++i) {
        if (m_text[i] != QLatin1Char('&')) continue;
        if (m_text[i + 1] == QLatin1Char('&')) {
            ++i;  // "&&" is a literal ampersand
            continue;
        }
        return m_text[i + 1].toLower();
    }
    return {};
}

// An edit gets its whole text selected, so that typing replaces it, as when the Win32 dialog
// manager moves to an edit.
void Control::TakeFocus(Qt::FocusReason reason) {
    m_widget->setFocus(reason);
    if (m_line) m_line->selectAll();
    if (m_multiLine) m_multiLine->selectAll();
}

// ---- Dialogs -------------------------------------------------------------

namespace {
Qt::WindowFlags DialogFlags(const DialogTemplate& tpl, bool owned) {
    // An owned dialog is a transient dialog window; one of its own (no owner,
    // or WS_EX_APPWINDOW) is an ordinary window with its own taskbar entry.
    Qt::WindowFlags flags =
        (owned && !(tpl.exStyle & win::kWsExAppWindow)) ? Qt::Dialog : Qt::Window;
    // Switches off Qt's default title bar and buttons, so that only the hints added below count.
    flags |= Qt::CustomizeWindowHint;
    // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME, so both must be there; a test for
    // nonzero would take a mere border for a title bar.
    if ((tpl.style & win::kWsCaption) == win::kWsCaption)
        flags |= Qt::WindowTitleHint;
    else
        flags |= Qt::FramelessWindowHint;
    if (tpl.style & win::kWsSysMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (tpl.style & win::kWsMinimizeBox) flags |= Qt::WindowMinimizeButtonHint;
    if (tpl.style & win::kWsMaximizeBox) flags |= Qt::WindowMaximizeButtonHint;
    return flags;
}
}  // namespace

Dialog::Dialog(const DialogTemplate& tpl, Dialog* owner, DLGPROC proc, const ResourceModule& module)
    : Window(tpl.style), m_proc(proc), m_owner(owner) {
    QGuiApplication::setQuitOnLastWindowClosed(false);  // the program decides when it ends
    InstallAccessibility();
    m_widget = std::make_unique<DialogWidget>(*this, DialogFlags(tpl, owner != nullptr));
    const QFont font = tpl.hasFont ? DialogFont(tpl.typeface, tpl.pointSize, tpl.weight, tpl.italic)
                                   : DialogFont(u"", 8, 0, false);
    // Comes before any size or position: the window and, through Units(), each control are
    // measured in units of this font.
    m_units = MeasureBaseUnits(font);
    m_widget->setFont(font);
    m_widget->setWindowTitle(FromUtf16(tpl.title));
    const QSize size(DluToPixelsX(tpl.cx, m_units), DluToPixelsY(tpl.cy, m_units));
    // Only a thick frame lets the user resize the window. A fixed size sets equal minimum and
    // maximum, by which SetWindowPos recognises it.
    if (tpl.style & win::kWsThickFrame)
        m_widget->resize(size);
    else
        m_widget->setFixedSize(size);
    // The template's position counts from the owner's client area.
    const QPoint origin = owner ? owner->Widget()->mapToGlobal(QPoint(0, 0)) : QPoint(0, 0);
    m_widget->move(origin + QPoint(DluToPixelsX(tpl.x, m_units), DluToPixelsY(tpl.y, m_units)));
    for (const DialogItemTemplate& item : tpl.items)
        m_controls.push_back(std::make_unique<Control>(*this, item, module));
    // Waits until all controls exist, since a label names an edit that follows it.
    NameEditsAfterLabels(*this);
    m_widget->winId();  // the platform window, so that it can have a transient parent
    if (owner && m_widget->windowHandle() && owner->Widget()->windowHandle())
        m_widget->windowHandle()->setTransientParent(owner->Widget()->windowHandle());
    // Known now, so that the window can be placed frame and all before it is shown.
    m_frame = RequestFrameExtents(m_widget->windowHandle());
}

Dialog::~Dialog() {
    // The controls go first, while the widgets they point to still exist, and their handles die
    // with them. The widgets are children of m_widget and go with it.
    m_controls.clear();
    m_widget.reset();
}

QWidget* Dialog::Widget() const { return m_widget.get(); }

QString Dialog::Text() const { return m_widget->windowTitle(); }

void Dialog::SetText(const QString& text) { m_widget->setWindowTitle(text); }

// When an id occurs twice, the first control in template order is found.
Control* Dialog::ControlById(int id) const {
    for (const auto& c : m_controls)
        if (c->Id() == id) return c.get();
    return nullptr;
}

LRESULT Dialog::Send(UINT message, WPARAM wParam, LPARAM lParam) {
    // WM_PAINT from outside asks for a repaint; the procedure then gets it
    // inside the paint event, where painting is possible.
    if (message == WM_PAINT && !InPaint()) {
        m_widget->repaint();
        return 0;
    }
    // Without a procedure the message counts as unhandled.
    const INT_PTR result = m_proc ? m_proc(Handle(), message, wParam, lParam) : FALSE;
    // The few messages whose result is what the procedure returns.
    if (message == WM_INITDIALOG || message == WM_QUERYDRAGICON) return result;
    // Nonzero means that the procedure dealt with the message: default processing is skipped, and
    // the sender gets 0, not the procedure's value.
    if (result) return 0;
    return DefaultProc(message, wParam, lParam);
}

LRESULT Dialog::DefaultProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (LRESULT result = 0; AnswerTextMessage(message, wParam, lParam, result)) return result;
    switch (message) {
        case WM_SETICON:
            return reinterpret_cast<LRESULT>(SetIcon(wParam, reinterpret_cast<HICON>(lParam)));
        case WM_CLOSE: {
            // A dialog closes as its Cancel command, unless that button is disabled.
            Control* cancel = ControlById(IDCANCEL);
            if (cancel && !cancel->Widget()->isEnabled()) return 0;
            // Sent also when the template has no Cancel button, with a null control, so the
            // program can still close on IDCANCEL.
            Command(IDCANCEL, BN_CLICKED, cancel ? cancel->Handle() : nullptr);
            return 0;
        }
        case WM_SYSCOMMAND:
            // Windows keeps the low four bits for itself, so they are masked off: 0xF063 counts as
            // SC_CLOSE, 0xF060.
            switch (wParam & 0xFFF0) {
                case SC_CLOSE:
                    // Goes through Send again, so that the procedure sees WM_CLOSE before the
                    // default turns it into a Cancel command.
                    Send(WM_CLOSE, 0, 0);
                    break;
                case win::kScMove:
                    if (QWindow* window = m_widget->windowHandle()) window->startSystemMove();
                    break;
                case win::kScMinimize:
                    m_widget->showMinimized();
                    break;
                case win::kScRestore:
                    m_widget->showNormal();
                    break;
                default:
                    break;
            }
            return 0;
        case WM_ICONERASEBKGND:
            // Under a minimized window's icon: the window's own colour.
            if (QPainter* painter = PainterFromHandle(reinterpret_cast<HDC>(wParam))) {
                painter->fillRect(m_widget->rect(), m_widget->palette().color(QPalette::Window));
                return TRUE;
            }
            return 0;
        default:
            return 0;
    }
}

void Dialog::Command(int id, WORD code, HWND control) {
    // The id goes into the low word and the code into the high word: id 1001 with EN_CHANGE
    // (0x0300) gives 0x030003E9.
    Send(WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(control));
}

// Sends WM_INITDIALOG while the window is still hidden, then shows it and runs a nested event loop
// until End. When the procedure ends the dialog during WM_INITDIALOG, the window is never shown
// and the result comes back at once.
INT_PTR Dialog::RunModal(LPARAM initParam) {
    Control* first = NextTabStop(nullptr, true);
    const LRESULT focusDefault =
        Send(WM_INITDIALOG, reinterpret_cast<WPARAM>(first ? first->Handle() : nullptr), initParam);
    // A nonzero answer to WM_INITDIALOG asks for the default focus; zero means that the procedure
    // has placed the focus itself.
    if (focusDefault && first && !m_ended) first->TakeFocus(Qt::TabFocusReason);
    if (!m_ended) {
        // Lives to the end of this block, so it is released before the window is hidden below.
        DisabledOwner disabled(m_owner ? m_owner->Widget() : nullptr, m_widget.get());
        // Tell the window manager too, so that it keeps the box in front of
        // its owner and gives it the keyboard when the owner is clicked.
        if (m_owner) m_widget->setWindowModality(Qt::WindowModal);
        m_widget->show();
        m_widget->raise();
        m_widget->activateWindow();
        QEventLoop loop;
        m_loop = &loop;
        // A dialog can open another from its procedure, so the one running until now is remembered
        // and put back when this loop ends.
        m_outer = g_activeDialog;
        g_activeDialog = this;
        // Showing and activating the window can already run code that calls End. At that point
        // there was no loop to quit, and entering it now would leave nothing to stop it.
        if (!m_ended) loop.exec(QEventLoop::DialogExec);
        g_activeDialog = m_outer;
        // The loop object dies with this block, and a later End must not reach it.
        m_loop = nullptr;
    }
    m_widget->hide();
    return m_result;
}

// Can come before the loop, during it or after it; when called more than once before RunModal
// returns, the last result counts. The window stays up until RunModal regains control and hides
// it.
bool Dialog::End(INT_PTR result) {
    m_result = result;
    m_ended = true;
    if (m_loop) m_loop->quit();
    return true;
}

Dialog* Dialog::Active() { return g_activeDialog; }

void Dialog::Paint(QPaintEvent* event) {
    // Set for the length of the WM_PAINT call only, since the event is not valid once the paint is
    // over.
    m_paintEvent = event;
    Send(WM_PAINT, 0, 0);
    EndPaintOf(this);  // a procedure that began painting and did not end it
    m_paintEvent = nullptr;
}

QMargins Dialog::FrameMargins() const {
    // Qt knows the frame of a shown window, and on some platforms of any
    // window; until then, what the window manager said.
    const QRect frame = m_widget->frameGeometry(), client = m_widget->geometry();
    // Equal rectangles mean that Qt reports no frame. For a hidden window that says only that the
    // frame is not known yet; for a visible one it is the answer, and the margins come out as 0.
    if (frame == client && !m_widget->isVisible()) return m_frame;
    // A frame at (100, 100) of 302 by 331 round a client at (101, 130) of 300 by 300 gives 1 left,
    // 30 top, 1 right and 1 bottom.
    return QMargins(client.left() - frame.left(), client.top() - frame.top(),
                    frame.right() - client.right(), frame.bottom() - client.bottom());
}

QRect Dialog::FrameGeometry() const { return m_widget->geometry().marginsAdded(FrameMargins()); }

void Dialog::MoveFrameTo(const QPoint& topLeft) {
    // A shown window moves by its frame; one not yet shown is placed by its client.
    if (m_widget->isVisible()) {
        m_widget->move(topLeft);
        return;
    }
    const QMargins frame = FrameMargins();
    // setGeometry places the client, so the frame's left and top are added: with margins of 1 and
    // 30, a frame wanted at (100, 100) puts the client at (101, 130).
    m_widget->setGeometry(
        QRect(topLeft + QPoint(frame.left(), frame.top()), m_widget->geometry().size()));
}

bool Dialog::IsIconic() const { return m_iconicForTesting || m_widget->isMinimized(); }

void Dialog::SetIconicForTesting(bool iconic) {
    // A minimized window shows none of its controls.
    m_iconicForTesting = iconic;
    // Restoring goes by WS_VISIBLE in the control's style, so one created hidden stays hidden.
    for (const auto& c : m_controls)
        c->Widget()->setVisible(!iconic && (c->Style() & win::kWsVisible));
}

HICON Dialog::SetIcon(WPARAM which, HICON icon) {
    // Anything but ICON_BIG goes to the small slot. The handle that was there is returned, as
    // WM_SETICON promises.
    const int slot = which == ICON_BIG ? 1 : 0;
    HICON previous = m_icons[slot];
    m_icons[slot] = icon;
    // Built anew from both slots each time, so that nothing of a replaced icon stays behind. A
    // slot without an icon adds no picture.
    QIcon windowIcon;
    if (const Icon* big = IconFromHandle(m_icons[1]))
        windowIcon.addPixmap(QPixmap::fromImage(big->image));
    // The small icon is the handle's image at the small size.
    if (const Icon* small = IconFromHandle(m_icons[0]))
        windowIcon.addPixmap(QPixmap::fromImage(
            small->image.scaled(16, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    m_widget->setWindowIcon(windowIcon);
    return previous;
}

// Takes the long way, as Win32 does: the procedure sees WM_SYSCOMMAND, then WM_CLOSE, then
// WM_COMMAND with IDCANCEL, and by handling either of the first two it can keep the next from
// coming.
void Dialog::CloseRequested() { Send(WM_SYSCOMMAND, SC_CLOSE, 0); }

}  // namespace qtwin
