#pragma once

#include <QString>
#include <QWidget>
#include <concepts>
#include <type_traits>

// A dialog's controls carry their control id as their object name, so that a dialog (and a test)
// finds a control by its id the way a dialog resource would. Ids are the named enumerators of
// each dialog.
namespace ui {

template <typename Id>
concept ControlId = std::is_enum_v<Id> || std::integral<Id>;

template <ControlId Id>
QString ControlName(Id control) {
    return QString::number(static_cast<int>(control));
}

template <ControlId Id>
void SetControlId(QWidget& widget, Id control) {
    widget.setObjectName(ControlName(control));
}

// The control with this id inside `dialog` as a `Widget`, or nullptr when there is none (or it
// is of another kind).
template <typename Widget = QWidget, ControlId Id>
Widget* DlgItem(const QWidget& dialog, Id control) {
    return dynamic_cast<Widget*>(dialog.findChild<QWidget*>(ControlName(control)));
}

}  // namespace ui
