// The widgets of the predefined classes as the program's templates use them.
//
// BUTTON: push buttons (the default one drawn as such; Enter is the dialog
// manager's, so no button presses itself on it) and group boxes. EDIT: one
// line (LineEdit) or several (QTextEdit, in the lines the model breaks its
// text into: edit_lines_layout.h); the selection shows only
// while the edit has the focus (no ES_NOHIDESEL) and a read-only edit is
// drawn on the dialog's colour. STATIC: text (left, centred or right, wrapped
// or not, with or without mnemonics) and pictures (an icon or a bitmap from
// the resources at its own size). A class not drawn here is an empty area.
#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTextEdit>

#include "providers/emulation/message_box.h"
#include "providers/emulation/resource_file.h"
#include "providers/emulation/win32_styles.h"
#include "providers/qt/ansi.h"
#include "providers/qt/edit_lines_layout.h"
#include "providers/qt/executable_module.h"
#include "providers/qt/images.h"
#include "providers/qt/line_edit.h"
#include "providers/qt/qt_driver.h"
#include "providers/qt/widgets.h"

namespace qtwin {

namespace win = emulation::win;
using emulation::ItemKind;
using emulation::ResourceId;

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

QImage PictureOf(DWORD type, const ResourceId& name, const emulation::ResourceFile& resources) {
    // The system's warning sign (IDI_WARNING), the message box's.
    if (type == win::kSsIcon && name == ResourceId::Ordinal(emulation::kIdiWarning))
        return QApplication::style()
            ->standardIcon(QStyle::SP_MessageBoxWarning)
            .pixmap(32, 32)
            .toImage();
    if (type == win::kSsIcon) {
        const Icon* icon = IconFromHandle(LoadGroupIcon(resources, name));
        return icon ? icon->image : QImage();
    }
    const emulation::ResourceEntry* bitmap =
        resources.Find(ResourceId::Ordinal(emulation::rt::kBitmap), name);
    return bitmap ? DecodeBitmap(bitmap->data) : QImage();
}

// Reports the user's changes of an edit's text to the model.
void ReportEdits(emulation::Control& control, NativeControl& native) {
    const auto edited = [&control, &native] {
        if (native.settingText) return;
        const QString text = native.line ? native.line->text() : native.multiLine->toPlainText();
        control.OnEdited(Utf16Of(text));
    };
    if (native.line) QObject::connect(native.line, &QLineEdit::textChanged, edited);
    if (native.multiLine) QObject::connect(native.multiLine, &QTextEdit::textChanged, edited);
}

QWidget* MakeEdit(emulation::Control& control, NativeControl& native, QWidget* parent,
                  const emulation::DialogItemTemplate& item) {
    const DWORD style = item.style;
    const bool readOnly = style & win::kEsReadOnly;
    const bool border = (style & win::kWsBorder) || (item.exStyle & win::kWsExClientEdge);
    const QString text = FromUtf16(control.ShownText());
    QWidget* widget = nullptr;
    native.settingText = true;  // an edit is created with its text and tells nobody
    if (style & win::kEsMultiLine) {
        auto* edit = new QTextEdit(parent);
        native.multiLine = edit;
        // The model decides the lines; the document keeps the whole text.
        auto* document = new QTextDocument(edit);
        document->setDefaultFont(edit->font());
        document->setDocumentLayout(new EditLinesLayout(
            document, [&control](std::u16string_view shown) { return control.EditLines(shown); },
            control.TopDialog().Units().cy));
        edit->setDocument(document);
        edit->setAcceptRichText(false);
        edit->setLineWrapMode(QTextEdit::NoWrap);
        edit->setReadOnly(readOnly);
        if (readOnly)
            edit->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        edit->setVerticalScrollBarPolicy((style & win::kWsVScroll) ? Qt::ScrollBarAlwaysOn
                                                                   : Qt::ScrollBarAlwaysOff);
        edit->setHorizontalScrollBarPolicy((style & win::kWsHScroll) ? Qt::ScrollBarAlwaysOn
                                                                     : Qt::ScrollBarAlwaysOff);
        edit->setFrameShape(border ? QFrame::StyledPanel : QFrame::NoFrame);
        edit->setTabChangesFocus(true);
        // The scroll bars keep the system's colours for good, whatever the edit's own.
        edit->verticalScrollBar()->setPalette(SystemPaletteForGood());
        edit->horizontalScrollBar()->setPalette(SystemPaletteForGood());
        RouteKeysToDialog(control, edit->viewport());
        edit->setPlainText(text);
        widget = edit;
    } else {
        native.line = new LineEdit(control, parent);
        native.line->setFrame(border);
        native.line->setReadOnly(readOnly);
        native.line->SetTextEmptyingUndo(text);
        widget = native.line;
    }
    native.settingText = false;
    ReportEdits(control, native);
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
    return widget;
}

QWidget* MakeStatic(emulation::Control& control, NativeControl& native, QWidget* parent,
                    const emulation::DialogItemTemplate& item,
                    const emulation::ResourceFile& resources,
                    std::optional<emulation::Size>& pictureSize) {
    const DWORD type = item.style & win::kSsTypeMask;
    if (control.Kind() == ItemKind::Picture) {
        const QImage image = PictureOf(type, item.text, resources);
        if (!image.isNull()) pictureSize = emulation::Size{image.width(), image.height()};
        return new PictureWidget(parent, image);
    }
    const int align = type == win::kSsCenter  ? Qt::AlignHCenter
                      : type == win::kSsRight ? Qt::AlignRight
                                              : Qt::AlignLeft;
    native.label =
        new StaticTextWidget(parent, FromUtf16(control.ShownText()), LinesOf(control), align,
                             !(item.style & win::kSsNoPrefix), control.TopDialog().Units().cy);
    return native.label;
}

}  // namespace

QStringList LinesOf(const emulation::Control& control) {
    const std::u16string_view text = control.ShownText();
    QStringList lines;
    for (const emulation::TextLine& line : control.DrawnLines())
        lines.append(FromUtf16(text.substr(line.start, line.length)));
    return lines;
}

std::unique_ptr<NativeControl> CreateControlWidget(emulation::Control& control,
                                                   const emulation::DialogItemTemplate& item,
                                                   const emulation::ResourceFile& resources,
                                                   std::optional<emulation::Size>& pictureSize) {
    auto native = std::make_unique<NativeControl>();
    QWidget* parent = WidgetOf(control.TopDialog());
    QWidget* widget = nullptr;
    switch (control.Kind()) {
        case ItemKind::PushButton:
            native->push = new QPushButton(FromUtf16(control.ShownText()), parent);
            native->push->setAutoDefault(false);
            native->push->setDefault(control.IsDefaultButton());
            native->push->setFocusPolicy(Qt::StrongFocus);
            QObject::connect(native->push, &QPushButton::clicked,
                             [&control] { control.OnClicked(); });
            widget = native->push;
            break;
        case ItemKind::GroupBox:
            native->group = new GroupBoxWidget(parent, FromUtf16(control.ShownText()));
            widget = native->group;
            break;
        case ItemKind::Edit:
            widget = MakeEdit(control, *native, parent, item);
            break;
        case ItemKind::StaticText:
        case ItemKind::Picture:
            widget = MakeStatic(control, *native, parent, item, resources, pictureSize);
            break;
        case ItemKind::Other:
            widget = new QWidget(parent);
            widget->setAttribute(Qt::WA_TransparentForMouseEvents);
            break;
    }
    native->widget = widget;
    const RECT& r = control.Rect();
    widget->setGeometry(r.left, r.top, pictureSize ? pictureSize->cx : r.right - r.left,
                        pictureSize ? pictureSize->cy : r.bottom - r.top);
    widget->setEnabled(control.ItemEnabled());
    widget->setVisible(control.ItemVisible());
    RouteKeysToDialog(control, widget);
    return native;
}

}  // namespace qtwin
