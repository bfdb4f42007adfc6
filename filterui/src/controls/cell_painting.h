#pragma once

#include <QFont>
#include <QFrame>
#include <QPainter>

// What the custom-drawn edit controls share: the look of an edit box, the cell font and the
// caret line.
namespace tw::controls {

struct CellFont {
    QFont font;
    int w = 8;  // average character width + 1
    int lineHeight = 14;
    int ascent = 11;
};

// "Courier New" at the given size, measured.
CellFont MakeCellFont(double points);

// Sunken edit-box frame, window colour, keyboard focus by click and Tab.
void SetUpEditFrame(QFrame& frame);

void FillWindow(QPainter& painter, const QFrame& frame);
// Draws `text` with its top left at (x, y) of the frame's client area.
void DrawTextAt(QPainter& painter, const CellFont& font, int x, int y, const QString& text);
void DrawCaret(QPainter& painter, const QFrame& frame, int x, int y, int height);

}  // namespace tw::controls
