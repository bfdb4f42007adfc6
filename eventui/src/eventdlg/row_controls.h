#pragma once

#include <QString>
#include <QStringList>

#include "eventui/eventdlg/condition_rules.h"

class CDigitEdit;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QWidget;

namespace tw::eventdlg {

class CValueSpin;

// The control numbers of one row; 0 for a list the row does not have.
struct RowIds {
    int check;
    const char* text;
    int edit;
    int spin;
    int indication = 0;
    int counter = 0;
    int base = 0;
};

struct RowControls {
    QCheckBox* check = nullptr;
    QComboBox* indication = nullptr;
    CDigitEdit* edit = nullptr;
    CValueSpin* spin = nullptr;
    QComboBox* counter = nullptr;
    QComboBox* base = nullptr;
};

// Makes the row's controls in `parent` and puts them on line `line` of the grid: check box, then
// indication list, number field with its spin, counter list or base list, as the row has them.
// The lists get their two choices here, once.
RowControls MakeRow(QWidget& parent, QGridLayout& grid, int line, const RowIds& ids);

// A line of column headings over the rows; an empty heading leaves its column blank.
void AddHeadings(QWidget& parent, QGridLayout& grid, const QStringList& headings);

void ShowRow(const RowControls& controls, const ConditionRow& row);
ConditionRow ReadRow(const RowControls& controls);

}  // namespace tw::eventdlg
