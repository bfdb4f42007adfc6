#pragma once

#include <QAbstractSlider>
#include <QLabel>
#include <QString>
#include <QWidget>

#include "core/charts/history_view.h"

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

// A scroll bar's action as the scroll code of the rules; -1 for the actions they ignore.
inline int ScrollCodeOfAction(int action) {
    switch (action) {
        case QAbstractSlider::SliderSingleStepSub:
            return core::charts::SB_LINEUP;
        case QAbstractSlider::SliderSingleStepAdd:
            return core::charts::SB_LINEDOWN;
        case QAbstractSlider::SliderPageStepSub:
            return core::charts::SB_PAGEUP;
        case QAbstractSlider::SliderPageStepAdd:
            return core::charts::SB_PAGEDOWN;
        case QAbstractSlider::SliderMove:
            return core::charts::SB_THUMBTRACK;
        default:
            return -1;
    }
}

}  // namespace monitorsui
