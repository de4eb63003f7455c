/*
 * Picks the control class for a dialog template item and supplies what those classes share. Create
 * chooses by window class; the subclass's constructor makes its widget and hands it to Attach,
 * which places it and connects its keys to the dialog. Until Attach has run there is no widget,
 * and the methods that use it must not be called.
 */
#include "providers/qt/control.h"

#include <QWidget>

#include "providers/emulation/win32_styles.h"
#include "providers/qt/ansi.h"
#include "providers/qt/button.h"
#include "providers/qt/dialog.h"
#include "providers/qt/dialog_font.h"
#include "providers/qt/edit_control.h"
#include "providers/qt/static_control.h"
#include "providers/qt/widgets.h"

namespace qtwin {

namespace win = emulation::win;
using emulation::ItemKind;

namespace {
// A class the provider does not draw: an empty area that keeps its text.
class BlankControl final : public Control {
  public:
    BlankControl(Dialog& dialog, const emulation::DialogItemTemplate& item)
        : Control(dialog, item, ItemKind::Other) {
        auto* widget = new QWidget(dialog.Widget());
        // Mouse events pass through to whatever lies beneath the empty area.
        widget->setAttribute(Qt::WA_TransparentForMouseEvents);
        Attach(widget, DluRect(item.x, item.y, item.cx, item.cy, dialog.Units()));
    }
};
}  // namespace

std::unique_ptr<Control> Control::Create(Dialog& dialog, const emulation::DialogItemTemplate& item,
                                         const emulation::ResourceFile& resources) {
    switch (emulation::ClassAtom(item)) {
        case emulation::atom::kButton:
            return std::make_unique<Button>(dialog, item);
        case emulation::atom::kEdit:
            return std::make_unique<EditControl>(dialog, item);
        case emulation::atom::kStatic:
            // A static whose style is not drawn leaves the switch and becomes a BlankControl, like
            // an unknown class.
            if (StaticControl::Draws(item.style))
                return std::make_unique<StaticControl>(dialog, item, resources);
            break;
        default:
            break;
    }
    return std::make_unique<BlankControl>(dialog, item);
}

Control::Control(Dialog& dialog, const emulation::DialogItemTemplate& item, ItemKind kind)
    : Window(item.style), m_dialog(dialog), m_id(static_cast<int>(item.id)), m_kind(kind) {
    // An ordinal names a resource rather than a caption, so m_text then stays empty.
    if (!item.text.IsOrdinal()) m_text = FromUtf16(item.text.name);
}

Control::~Control() = default;  // the widget goes with the dialog's widget

void Control::Attach(QWidget* widget, const QRect& geometry) {
    m_widget = widget;
    m_widget->setGeometry(geometry);
    m_widget->setEnabled(!(Style() & win::kWsDisabled));
    // Showing a child of a hidden dialog only marks it; it appears together with the dialog.
    m_widget->setVisible(Style() & win::kWsVisible);
    RouteKeysToDialog(*this, m_widget);
}

LRESULT Control::Send(UINT message, WPARAM wParam, LPARAM lParam) {
    // Text messages come first and WM_PAINT second, so a subclass's ClassMessage sees neither.
    if (LRESULT result = 0; AnswerTextMessage(message, wParam, lParam, result)) return result;
    if (message == WM_PAINT) {
        // repaint draws before returning, where update would only queue the drawing.
        m_widget->repaint();
        return 0;
    }
    return ClassMessage(message, wParam, lParam);
}

// The default for classes with no messages of their own: everything is answered with 0.
LRESULT Control::ClassMessage(UINT, WPARAM, LPARAM) { return 0; }

void Control::Notify(WORD code) { m_dialog.Command(m_id, code, Handle()); }

// Asks relative to the dialog, so the answer is already right while the dialog itself is hidden.
bool Control::ItemVisible() const { return m_widget->isVisibleTo(m_dialog.Widget()); }

bool Control::ItemEnabled() const { return m_widget->isEnabled(); }

std::u16string_view Control::Caption() const { return Utf16Of(m_text); }

void Control::TakeFocus(Qt::FocusReason reason) { m_widget->setFocus(reason); }

}  // namespace qtwin
