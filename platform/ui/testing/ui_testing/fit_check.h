#pragma once

#include <QStringList>
#include <ostream>

class QWidget;

// Finds the controls of a window that show less than their text, so that a layout fault is
// found by a test and not by a person reading the screen.
namespace ui_testing {

// Every visible label, edit, combo box, button, group box and list header inside `root` (root
// included) that is smaller than its text needs; one line per fault, naming the control, its
// text and the sizes. A header section narrower than its text passes only when the header ends
// such texts with "…".
QStringList CutTexts(const QWidget& root);

// The controls inside `root` that the Tab key reaches, in the order it reaches them.
QList<QWidget*> TabChain(const QWidget& root);

// Where the Tab key goes back to the left within a row of controls: one line per step.
QStringList TabOrderFaults(const QWidget& root);

}  // namespace ui_testing

// Test failures list the faults one a line.
inline void PrintTo(const QStringList& lines, std::ostream* out) {
    for (const QString& line : lines)
        *out << "\n  " << line.toStdString();
}
