#include "row_controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

#include "eventui/eventdlg/value_spin.h"
#include "filterui/controls/digit_edit.h"
#include "ui/dialog_item.h"

namespace tw::eventdlg {
namespace {

QComboBox* MakeList(QWidget& parent, int control, const std::array<const char*, 2>& choices) {
    auto* list = new QComboBox(&parent);
    ui::SetControlId(*list, control);
    for (const char* choice : choices)
        list->addItem(QString::fromLatin1(choice));
    return list;
}

QWidget* MakeValueField(QWidget& parent, const RowIds& ids, RowControls& controls) {
    auto* field = new QWidget(&parent);
    auto* layout = new QHBoxLayout(field);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    controls.edit = new CDigitEdit(field);
    ui::SetControlId(*controls.edit, ids.edit);
    controls.edit->SetHexFlag(0);
    controls.edit->setMaxLength(kValueEditChars);
    controls.edit->setFixedWidth(
        controls.edit->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 8);
    controls.spin = new CValueSpin(field);
    ui::SetControlId(*controls.spin, ids.spin);
    controls.spin->SetRange(static_cast<int>(kMinConditionValue),
                            static_cast<int>(kMaxConditionValue));
    controls.spin->SetBase(10);
    controls.spin->SetBuddy(controls.edit);
    layout->addWidget(controls.edit);
    layout->addWidget(controls.spin);
    return field;
}

void Select(QComboBox* list, int entry) {
    if (list)
        list->setCurrentIndex(entry);
}

int Selected(const QComboBox* list, int absent) {
    return list ? list->currentIndex() : absent;
}

}  // namespace

RowControls MakeRow(QWidget& parent, QGridLayout& grid, int line, const RowIds& ids) {
    RowControls controls;
    int column = 0;
    controls.check = new QCheckBox(QString::fromLatin1(ids.text), &parent);
    ui::SetControlId(*controls.check, ids.check);
    grid.addWidget(controls.check, line, column++);
    if (ids.indication) {
        controls.indication = MakeList(parent, ids.indication, kIndicationChoices);
        grid.addWidget(controls.indication, line, column++);
    }
    grid.addWidget(MakeValueField(parent, ids, controls), line, column++);
    if (ids.counter) {
        controls.counter = MakeList(parent, ids.counter, kCounterChoices);
        grid.addWidget(controls.counter, line, column++);
    }
    if (ids.base) {
        controls.base = MakeList(parent, ids.base, kBaseChoices);
        grid.addWidget(controls.base, line, column++);
    }
    return controls;
}

RowIds RowIdsOf(const CounterRowIds& ids, const char* text) {
    return {ids.check, text, ids.edit, ids.spin, ids.indication, ids.counter, 0};
}

RowIds RowIdsOf(const BaseRowIds& ids, const char* text) {
    return {ids.check, text, ids.edit, ids.spin, 0, 0, ids.base};
}

void AddHeadings(QWidget& parent, QGridLayout& grid, const QStringList& headings) {
    for (int column = 0; column < headings.size(); ++column) {
        if (!headings[column].isEmpty())
            grid.addWidget(new QLabel(headings[column], &parent), 0, column);
    }
}

void ShowRow(const RowControls& controls, const ConditionRow& row) {
    controls.check->setChecked(row.ticked);
    Select(controls.indication, row.indication);
    Select(controls.counter, row.counter);
    Select(controls.base, row.base);
    controls.edit->setText(QString::fromStdString(row.value));
}

ConditionRow ReadRow(const RowControls& controls) {
    ConditionRow row;
    row.ticked = controls.check->isChecked();
    row.indication = Selected(controls.indication, kNoSelection);
    row.counter = Selected(controls.counter, 0);
    row.base = Selected(controls.base, 0);
    row.value = controls.edit->text().toStdString();
    return row;
}

}  // namespace tw::eventdlg
