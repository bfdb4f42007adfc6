#pragma once

#include <QGridLayout>
#include <QGroupBox>
#include <QString>
#include <QStringList>
#include <array>
#include <cstddef>

#include "eventrules/eventdlg/condition_rules.h"
#include "eventui/eventdlg/condition_dialog.h"

class CDigitEdit;
class QCheckBox;
class QComboBox;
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

RowIds RowIdsOf(const CounterRowIds& ids, const char* text);
RowIds RowIdsOf(const BaseRowIds& ids, const char* text);

// A group of rows under their headings: one row for each set of control numbers, with the text
// of the same place.
template <typename Ids, std::size_t N>
QGroupBox* MakeRowGroup(QWidget& dialog, const QString& title, const QStringList& headings,
                        const std::array<Ids, N>& ids, const std::array<const char*, N>& texts,
                        std::array<RowControls, N>& rows) {
    auto* group = new QGroupBox(title, &dialog);
    auto* grid = new QGridLayout(group);
    AddHeadings(*group, *grid, headings);
    for (std::size_t i = 0; i < N; ++i)
        rows[i] = MakeRow(*group, *grid, static_cast<int>(i) + 1, RowIdsOf(ids[i], texts[i]));
    return group;
}

template <std::size_t N>
void ShowRows(const std::array<RowControls, N>& controls, const std::array<ConditionRow, N>& rows) {
    for (std::size_t i = 0; i < N; ++i)
        ShowRow(controls[i], rows[i]);
}

template <std::size_t N>
std::array<ConditionRow, N> ReadRows(const std::array<RowControls, N>& controls) {
    std::array<ConditionRow, N> rows;
    for (std::size_t i = 0; i < N; ++i)
        rows[i] = ReadRow(controls[i]);
    return rows;
}

}  // namespace tw::eventdlg
