#include "providers/qt/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLineEdit>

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

}  // namespace qtwin
