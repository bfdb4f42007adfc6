#pragma once

#include <QIcon>

namespace tw::aliasdlg {

// The icons of the add (135) and take-back (138) buttons.
constexpr int kAddIcon = 135;
constexpr int kTakeBackIcon = 138;

// Drawn in code: an arrow from the input fields down into the table, or back up.
QIcon AliasPageIcon(int id);

}  // namespace tw::aliasdlg
