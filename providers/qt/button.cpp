/*
 * Puts one of two Qt widgets behind a BUTTON item. The constructor picks the kind from the style
 * and creates that widget alone, leaving the other pointer null; SetText tells by these pointers
 * which one to update.
 */
#include "providers/qt/button.h"

#include <QPushButton>

#include "providers/emulation/win32_styles.h"
#include "providers/qt/accessibility.h"
#include "providers/qt/dialog.h"
#include "providers/qt/dialog_font.h"
#include "providers/qt/widgets.h"

namespace qtwin {

namespace win = emulation::win;

namespace {
emulation::ItemKind KindOf(DWORD style) {
    // The type is a number within the masked bits, not a flag, so it is masked and compared whole.
    // Types other than a group box become push buttons.
    return (style & win::kBsTypeMask) == win::kBsGroupBox ? emulation::ItemKind::GroupBox
                                                          : emulation::ItemKind::PushButton;
}
}  // namespace

Button::Button(Dialog& dialog, const emulation::DialogItemTemplate& item)
    : Control(dialog, item, KindOf(item.style)) {
    QWidget* widget = nullptr;
    if (Kind() == emulation::ItemKind::GroupBox) {
        m_group = new GroupBoxWidget(dialog.Widget(), m_text);
        m_group->setAccessibleName(WithoutMnemonic(m_text));
        widget = m_group;
    } else {
        m_push = new QPushButton(m_text, dialog.Widget());
        // Auto-default would let Qt pass the default mark to whichever button has the focus.
        m_push->setAutoDefault(false);
        m_push->setDefault((item.style & win::kBsTypeMask) == win::kBsDefPushButton);
        m_push->setFocusPolicy(Qt::StrongFocus);
        QObject::connect(m_push, &QPushButton::clicked, [this] { Notify(BN_CLICKED); });
        widget = m_push;
    }
    Attach(widget, DluRect(item.x, item.y, item.cx, item.cy, dialog.Units()));
}

void Button::SetText(const QString& text) {
    m_text = text;
    if (m_push) m_push->setText(text);
    if (m_group) {
        m_group->SetText(text);
        // The accessible name is set apart from the caption, so it has to be renewed with it.
        m_group->setAccessibleName(WithoutMnemonic(text));
    }
}

}  // namespace qtwin
