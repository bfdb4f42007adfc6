#include "radio_box.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace eventui::sendpack {

QGroupBox* MakeRadioBox(QWidget& page, const char* title, std::span<const RadioChoice> choices,
                        QButtonGroup*& group, bool stretch) {
    auto* box = new QGroupBox(title, &page);
    auto* column = new QVBoxLayout(box);
    group = new QButtonGroup(&page);
    for (const RadioChoice& choice : choices) {
        auto* button = new QRadioButton(choice.text, box);
        button->setObjectName(QString::number(choice.control));
        group->addButton(button, choice.value);
        column->addWidget(button);
    }
    if (stretch)
        column->addStretch(1);
    group->button(choices.front().value)->setChecked(true);
    return box;
}

}  // namespace eventui::sendpack
