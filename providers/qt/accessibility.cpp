/*
 * Carries the model's accessible records to Qt in two halves joined by dynamic properties.
 * SetAccessibleRecord writes role, shortcut and default state on the widget as properties, and
 * name and description through Qt's own setters. InterfaceFor, once installed as a factory, gives
 * the provider's widgets an interface that reads those properties back at each query, so a later
 * record shows without a new interface.
 */
#include "providers/qt/accessibility.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QLineEdit>

#include "providers/qt/line_edit_accessible.h"
#include "providers/qt/widgets.h"

namespace qtwin {

namespace {
using emulation::AccessibleRole;

// Property names shared by SetAccessibleRecord and the readers below; a mismatch would go
// unnoticed, since an unset property just reads as invalid.
constexpr char kRole[] = "tobrelAccessibleRole";
constexpr char kShortcut[] = "tobrelAccessibleShortcut";
constexpr char kDefault[] = "tobrelAccessibleDefault";

QAccessible::Role QtRole(AccessibleRole role) {
    switch (role) {
        case AccessibleRole::Dialog:
            return QAccessible::Dialog;
        case AccessibleRole::Alert:
            return QAccessible::AlertMessage;
        case AccessibleRole::Label:
            return QAccessible::StaticText;
        case AccessibleRole::Group:
            return QAccessible::Grouping;
        case AccessibleRole::Edit:
            return QAccessible::EditableText;
        case AccessibleRole::PushButton:
            return QAccessible::PushButton;
        case AccessibleRole::Picture:
            return QAccessible::Graphic;
        case AccessibleRole::Other:
            break;
    }
    // Reached by Other and by any number outside the enumeration, which the cast in role() could
    // let through.
    return QAccessible::Client;
}

// A window as its record tells it: role, shortcut and default state; a
// label also tells which edit it labels (the edit learns its label from
// Qt, which looks for the QLabel whose buddy it is); a push button is
// pressed through its action.
class RecordedAccessible final : public QAccessibleWidget {
  public:
    explicit RecordedAccessible(QWidget* widget) : QAccessibleWidget(widget) {}

    QAccessible::Role role() const override {
        const QVariant role = widget()->property(kRole);
        // A widget that has not been given a record yet keeps the role Qt would tell.
        return role.isValid() ? QtRole(static_cast<AccessibleRole>(role.toInt()))
                              : QAccessibleWidget::role();
    }
    QString text(QAccessible::Text which) const override {
        // Only the shortcut comes from the record's property; name and description go to the base
        // class, which reads what the widget's setters stored.
        if (which == QAccessible::Accelerator) return AccessibleShortcut(widget());
        return QAccessibleWidget::text(which);
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        // Reads as false when no record has been set.
        state.defaultButton = widget()->property(kDefault).toBool();
        return state;
    }
    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        // Put first, so that pressing comes before the general actions Qt lists for a widget.
        if (Button() != nullptr) names.prepend(pressAction());
        return names;
    }
    void doAction(const QString& action) override {
        // click() emits the same signals as a click by the user, so the usual handlers run. A
        // disabled button falls through to the base class.
        if (action == pressAction() && Button() != nullptr && widget()->isEnabled()) {
            Button()->click();
            return;
        }
        QAccessibleWidget::doAction(action);
    }
    QStringList keyBindingsForAction(const QString& action) const override {
        if (action == pressAction() && !AccessibleShortcut(widget()).isEmpty())
            return {AccessibleShortcut(widget())};
        return QAccessibleWidget::keyBindingsForAction(action);
    }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
        QAccessible::Relation match) const override {
        // `match` is a mask of the relations wanted, so the edit is added only when Labelled is
        // among them. The pair says that the edit is labelled by this widget.
        auto found = QAccessibleWidget::relations(match);
        const auto* label = qobject_cast<const QLabel*>(widget());
        QWidget* buddy = label ? label->buddy() : nullptr;
        if ((match & QAccessible::Labelled) && buddy != nullptr)
            if (QAccessibleInterface* edit = QAccessible::queryAccessibleInterface(buddy))
                found.append({edit, QAccessible::Labelled});
        return found;
    }

  private:
    // Null for a widget that is no button, which is how the action methods tell them apart.
    QAbstractButton* Button() const { return qobject_cast<QAbstractButton*>(widget()); }
};

QAccessibleInterface* InterfaceFor(const QString&, QObject* object) {
    // Asked once per class of the object's hierarchy; the first answer counts.
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr) return nullptr;
    // Edits get an interface of their own, which keeps the text functions RecordedAccessible
    // lacks. Qt takes ownership of the interface returned.
    if (auto* line = qobject_cast<QLineEdit*>(widget)) return new LineEditAccessible(line);
    if (dynamic_cast<StaticTextWidget*>(widget) || dynamic_cast<GroupBoxWidget*>(widget) ||
        dynamic_cast<PictureWidget*>(widget) || dynamic_cast<DialogWidget*>(widget) ||
        qobject_cast<QAbstractButton*>(widget))
        return new RecordedAccessible(widget);
    // Null lets Qt go on to the next class name or to another factory.
    return nullptr;
}
}  // namespace

void InstallAccessibility() {
    // The static's initializer runs once, so repeated calls do not register the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(&InterfaceFor);
        return true;
    }();
    (void)installed;
}

void SetAccessibleRecord(QWidget* widget, const emulation::AccessibleRecord& record,
                         QWidget* label) {
    widget->setProperty(kRole, static_cast<int>(record.role));
    // 'a' is stored as "Alt+A"; no shortcut stores an empty string, which also clears one left by
    // an earlier record.
    widget->setProperty(kShortcut, record.shortcut
                                       ? QStringLiteral("Alt+") + QChar(record.shortcut).toUpper()
                                       : QString());
    widget->setProperty(kDefault, record.defaultButton);
    widget->setAccessibleName(QString::fromStdU16String(record.name));
    widget->setAccessibleDescription(QString::fromStdU16String(record.description));
    // The buddy is what relations() and Qt's search for an edit's label go by. A null `label`, or
    // one that is no QLabel, fails the cast and sets nothing.
    if (auto* text = qobject_cast<QLabel*>(label)) text->setBuddy(widget);
}

QString AccessibleShortcut(const QWidget* widget) { return widget->property(kShortcut).toString(); }

}  // namespace qtwin
