/*
 * Builds the widget for a static item of a dialog template and keeps its text and accessible name
 * in step. The type bits of the style choose between a picture, decoded from the resources, and a
 * label. m_label is set only for a label, and the other methods test it to tell the two apart. A
 * text change reaches the label first, then its accessible name, then the edits that labels name.
 */
#include "providers/qt/static_control.h"

#include <QCoreApplication>
#include <QImage>

#include "providers/emulation/resource_file.h"
#include "providers/emulation/win32_styles.h"
#include "providers/qt/accessibility.h"
#include "providers/qt/dialog.h"
#include "providers/qt/dialog_font.h"
#include "providers/qt/executable_module.h"
#include "providers/qt/images.h"
#include "providers/qt/widgets.h"

namespace qtwin {

namespace win = emulation::win;
using emulation::ResourceId;

namespace {
bool IsPicture(DWORD type) { return type == win::kSsIcon || type == win::kSsBitmap; }
bool IsText(DWORD type) {
    return type == win::kSsLeft || type == win::kSsCenter || type == win::kSsRight ||
           type == win::kSsSimple || type == win::kSsLeftNoWordWrap;
}

// Gives a null image when the resource is not found; the constructor then keeps the template's
// size.
QImage PictureOf(DWORD type, const ResourceId& name, const emulation::ResourceFile& resources) {
    if (type == win::kSsIcon) {
        const Icon* icon = IconFromHandle(LoadGroupIcon(resources, name));
        return icon ? icon->image : QImage();
    }
    const emulation::ResourceEntry* bitmap =
        resources.Find(ResourceId::Ordinal(emulation::rt::kBitmap), name);
    return bitmap ? DecodeBitmap(bitmap->data) : QImage();
}
}  // namespace

bool StaticControl::Draws(DWORD style) {
    // The type is a number within the style, not a set of flags, so it is masked out and compared
    // whole.
    const DWORD type = style & win::kSsTypeMask;
    return IsPicture(type) || IsText(type);
}

StaticControl::StaticControl(Dialog& dialog, const emulation::DialogItemTemplate& item,
                             const emulation::ResourceFile& resources)
    : Control(dialog, item,
              IsPicture(item.style & win::kSsTypeMask) ? emulation::ItemKind::Picture
                                                       : emulation::ItemKind::StaticText) {
    const DWORD type = item.style & win::kSsTypeMask;
    QRect geometry = DluRect(item.x, item.y, item.cx, item.cy, dialog.Units());
    QWidget* widget = nullptr;
    if (IsPicture(type)) {
        // For a picture the item's text is the name of its resource, so it is not kept as text.
        m_text.clear();
        // A picture sizes itself to its image, whatever the template says.
        const QImage image = PictureOf(type, item.text, resources);
        if (!image.isNull()) geometry.setSize(image.size());
        widget = new PictureWidget(dialog.Widget(), image);
    } else {
        const int align = type == win::kSsCenter  ? Qt::AlignHCenter
                          : type == win::kSsRight ? Qt::AlignRight
                                                  : Qt::AlignLeft;
        // SS_SIMPLE and SS_LEFTNOWORDWRAP align left as SS_LEFT does, but do not wrap.
        const bool wrap = type == win::kSsLeft || type == win::kSsCenter || type == win::kSsRight;
        m_label = new StaticTextWidget(dialog.Widget(), m_text, align, wrap,
                                       !(item.style & win::kSsNoPrefix));
        widget = m_label;
    }
    // The base gets the widget before it is named, since a picture is named through Widget().
    Attach(widget, geometry);
    NameAfterText();
}

void StaticControl::SetText(const QString& text) {
    m_text = text;
    if (!m_label) return;
    m_label->SetText(text);
    NameAfterText();
    NameEditsAfterLabels(m_dialog);  // a label names the edit after it
}

void StaticControl::NameAfterText() {
    // With SS_NOPREFIX an "&" is part of the text and stays in the name.
    if (m_label)
        m_label->setAccessibleName((Style() & win::kSsNoPrefix) ? m_text : WithoutMnemonic(m_text));
    else  // a picture has no text: it is the program's picture
        Widget()->setAccessibleName(QCoreApplication::applicationName());
}

}  // namespace qtwin
