#pragma once

#include <span>

class QButtonGroup;
class QGroupBox;
class QWidget;

namespace eventui::sendpack {

// One radio button of a page: its control number, its id in the button group, its text.
struct RadioChoice {
    int control;
    int value;
    const char* text;
};

// A titled box of radio buttons, one above the other, in one button group of the page with the
// first choice checked. `stretch` keeps the buttons at the top of a taller box.
QGroupBox* MakeRadioBox(QWidget& page, const char* title, std::span<const RadioChoice> choices,
                        QButtonGroup*& group, bool stretch);

}  // namespace eventui::sendpack
