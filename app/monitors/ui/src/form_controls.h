#pragma once

#include <QLabel>
#include <QString>
#include <QWidget>

// Controls of the monitor forms are found by their dialog id, kept as the object name.
namespace monitorsui {

inline void SetControlId(QWidget& widget, int control) {
    widget.setObjectName(QString::number(control));
}

template <typename Widget>
Widget* FindControl(const QWidget& form, int control) {
    return form.findChild<Widget*>(QString::number(control));
}

inline QLabel* MakeText(QWidget& parent, int control, const char* text) {
    auto* label = new QLabel(QString::fromLatin1(text), &parent);
    SetControlId(*label, control);
    return label;
}

}  // namespace monitorsui
