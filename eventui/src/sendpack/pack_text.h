#pragma once

#include <QLineEdit>
#include <string>

#include "ui/code_page.h"

// Box texts cross to the rules as bytes of the display code page.
namespace eventui::sendpack {

inline std::string TextOf(const QLineEdit* edit) {
    return ui::ToAnsi(edit->text());
}

inline void SetText(QLineEdit* edit, const std::string& text) {
    edit->setText(ui::FromAnsi(text));
}

}  // namespace eventui::sendpack
