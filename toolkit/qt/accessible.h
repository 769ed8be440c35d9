#pragma once

// How assistive technology, such as a screen reader, sees the toolkit's controls. Only toolkit
// sources include this header.

#include <QAccessible>

class QWidget;

namespace toolkit::detail {

// Assistive technology sees the widget in this role from now on, named by its accessible name,
// or by its text when it is a label without one.
void presentAs(QWidget& widget, QAccessible::Role role);

// Tells assistive technology that the widget has come up. Qt tells it of every widget but a
// tooltip window.
void announceShown(QWidget& widget);

}  // namespace toolkit::detail
