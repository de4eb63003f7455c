#include "providers/qt/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLineEdit>
#include <QRect>

#include "providers/emulation/dialog_manager.h"
#include "providers/qt/dialog.h"
#include "providers/qt/line_edit_accessible.h"
#include "providers/qt/widgets.h"

namespace qtwin {

namespace {
// A label tells which edit it labels; the edit learns its label from Qt,
// which looks for the QLabel whose buddy it is.
class StaticTextAccessible final : public QAccessibleWidget {
  public:
    explicit StaticTextAccessible(StaticTextWidget* label)
        : QAccessibleWidget(label, QAccessible::StaticText) {}

    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
        QAccessible::Relation match) const override {
        auto found = QAccessibleWidget::relations(match);
        QWidget* buddy = static_cast<const QLabel*>(widget())->buddy();
        if ((match & QAccessible::Labelled) && buddy != nullptr)
            if (QAccessibleInterface* edit = QAccessible::queryAccessibleInterface(buddy))
                found.append({edit, QAccessible::Labelled});
        return found;
    }
};

QAccessibleInterface* InterfaceFor(const QString&, QObject* object) {
    // Asked once per class of the object's hierarchy; the first answer counts.
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr) return nullptr;
    if (auto* line = qobject_cast<QLineEdit*>(widget)) return new LineEditAccessible(line);
    if (auto* label = dynamic_cast<StaticTextWidget*>(widget))
        return new StaticTextAccessible(label);
    if (dynamic_cast<GroupBoxWidget*>(widget))
        return new QAccessibleWidget(widget, QAccessible::Grouping);
    if (dynamic_cast<PictureWidget*>(widget))
        return new QAccessibleWidget(widget, QAccessible::Graphic);
    if (dynamic_cast<DialogWidget*>(widget))
        return new QAccessibleWidget(widget, QAccessible::Dialog);
    return nullptr;
}
}  // namespace

void InstallAccessibility() {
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
        if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;  // "&&" keeps one
        out += text[i];
    }
    return out;
}

namespace {
// A field whose label comes after it in template order (the About box's
// notice under "WARNINGS:") takes the static text just above it, overlapping
// it sideways, no further up than the field is high.
const Control* LabelAbove(const Dialog& dialog, const Control& edit) {
    const QRect field = edit.Widget()->geometry();
    const Control* found = nullptr;
    int nearest = field.height() + 1;
    for (const auto& control : dialog.Controls()) {
        if (control->Kind() != emulation::ItemKind::StaticText) continue;
        const QRect label = control->Widget()->geometry();
        const int gap = field.top() - (label.top() + label.height());
        const bool besideEachOther = label.left() < field.right() && field.left() < label.right();
        if (gap >= 0 && gap < nearest && besideEachOther) {
            nearest = gap;
            found = control.get();
        }
    }
    return found;
}
}  // namespace

void NameEditsAfterLabels(const Dialog& dialog) {
    for (const auto& control : dialog.Controls()) {
        if (control->Kind() != emulation::ItemKind::Edit) continue;
        const auto* label =
            static_cast<const Control*>(emulation::LabelBefore(dialog.Items(), *control));
        if (label == nullptr || label->Widget()->accessibleName().isEmpty())
            label = LabelAbove(dialog, *control);
        control->Widget()->setAccessibleName(label ? label->Widget()->accessibleName() : QString());
        if (auto* text = label ? dynamic_cast<StaticTextWidget*>(label->Widget()) : nullptr)
            text->setBuddy(control->Widget());
    }
}

}  // namespace qtwin
