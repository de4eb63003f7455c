/*
 * Gives assistive tools a role for the custom widgets and a name for each edit field.
 * InstallAccessibility registers InterfaceFor with Qt, which then calls it as interfaces are
 * needed. NameEditsAfterLabels copies the accessible names of static texts, so those must be set
 * before it runs.
 */
#include "ui/qtwin/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include "ui/qtwin/widgets.h"
#include "ui/qtwin/win32_styles.h"
#include "ui/qtwin/window_objects.h"

namespace qtwin {

namespace {
QAccessibleInterface* InterfaceFor(const QString&, QObject* object) {
    // Asked once per class of the object's hierarchy; the first answer counts.
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr) return nullptr;
    if (dynamic_cast<StaticTextWidget*>(widget))
        return new QAccessibleWidget(widget, QAccessible::StaticText);
    if (dynamic_cast<GroupBoxWidget*>(widget))
        return new QAccessibleWidget(widget, QAccessible::Grouping);
    if (dynamic_cast<PictureWidget*>(widget))
        return new QAccessibleWidget(widget, QAccessible::Graphic);
    if (dynamic_cast<DialogWidget*>(widget))
        return new QAccessibleWidget(widget, QAccessible::Dialog);
    // Null leaves the object to Qt's other factories and its built-in handling.
    return nullptr;
}
}  // namespace

void InstallAccessibility() {
    // The static's initializer runs once, so repeated calls do not install the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(&InterfaceFor);
        return true;
    }();
    (void)installed;
}

QString WithoutMnemonic(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // "&Copy" becomes "Copy" and "A && B" becomes "A & B"; a lone "&" at the very end is kept.
        if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;  // "&&" keeps one
        out += text[i];
    }
    return out;
}

void NameEditsAfterLabels(const Dialog& dialog) {
    const auto& controls = dialog.Controls();
    constexpr DWORD kGroupTabStop = win::kWsGroup | win::kWsTabStop;
    for (std::size_t i = 0; i < controls.size(); ++i) {
        if (controls[i]->Kind() != ControlKind::Edit) continue;
        QString name;
        // Walks back from the control just before the edit; testing j before the decrement keeps
        // the unsigned index from wrapping, and for i = 0 the body does not run.
        for (std::size_t j = i; j-- > 0;) {
            const Control& before = *controls[j];
            if (before.Kind() == ControlKind::StaticText) {
                name = before.Widget()->accessibleName();
                break;
            }
            // A control with both styles ends the search, so an edit beyond it does not borrow a
            // label from further back. With one style or neither, the search goes on.
            if ((before.Style() & kGroupTabStop) == kGroupTabStop) break;
        }
        // When no label was found, this sets an empty name.
        controls[i]->Widget()->setAccessibleName(name);
    }
}

}  // namespace qtwin
