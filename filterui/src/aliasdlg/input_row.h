#pragma once

#include <QBoxLayout>
#include <QLabel>
#include <QString>
#include <QVBoxLayout>
#include <QWidget>

#include "aliasdlg/ansi_field.h"
#include "ui/code_page.h"

namespace tw::aliasdlg {

// Longest alias or protocol name, in bytes.
constexpr int kAliasLength = 24;

// A control with its caption above it, in the page's row of inputs.
inline void AddLabeled(QBoxLayout& row, const QString& caption, QWidget& control, int stretch = 0) {
    auto* column = new QVBoxLayout;
    auto* label = new QLabel(caption, control.parentWidget());
    label->setBuddy(&control);
    column->addWidget(label);
    column->addWidget(&control);
    row.addLayout(column, stretch);
}

inline QString Shown(std::string_view bytes) {
    return ui::FromAnsi(bytes);
}

}  // namespace tw::aliasdlg
