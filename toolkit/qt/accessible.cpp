#include "toolkit/qt/accessible.h"

#include <QAccessibleWidget>
#include <QLabel>
#include <QVariant>
#include <QWidget>

namespace toolkit::detail {

namespace {

// The widget's property that holds the role the toolkit gave it.
const char* const kRoleProperty = "toolkitAccessibleRole";

// A widget in the role the toolkit gave it.
class AccessibleControl final : public QAccessibleWidget {
public:
    AccessibleControl(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    [[nodiscard]] QString text(QAccessible::Text kind) const override
    {
        const auto* label = qobject_cast<const QLabel*>(widget());
        if (kind == QAccessible::Name && label != nullptr && label->accessibleName().isEmpty()) {
            return label->text();
        }
        return QAccessibleWidget::text(kind);
    }
};

// Qt asks every factory, the last one installed first, for the interface of an object it has
// none for yet; this one answers for the widgets the toolkit gave a role.
QAccessibleInterface* interfaceInItsRole(const QString& /*className*/, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr) {
        return nullptr;
    }
    const QVariant role = widget->property(kRoleProperty);
    if (!role.isValid()) {
        return nullptr;
    }
    return new AccessibleControl(widget, static_cast<QAccessible::Role>(role.toInt()));
}

void installFactoryOnce()
{
    static const bool installed = [] {
        QAccessible::installFactory(interfaceInItsRole);
        return true;
    }();
    (void)installed;
}

}  // namespace

void presentAs(QWidget& widget, QAccessible::Role role)
{
    installFactoryOnce();
    widget.setProperty(kRoleProperty, static_cast<int>(role));
    // Qt may have made the widget's interface already, when the widget told of its text as it
    // was made: that one goes, and the factory makes the next.
    QAccessibleInterface* made = QAccessible::queryAccessibleInterface(&widget);
    if (made != nullptr && dynamic_cast<AccessibleControl*>(made) == nullptr) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
    }
}

void announceShown(QWidget& widget)
{
    QAccessibleEvent shown(&widget, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

}  // namespace toolkit::detail
