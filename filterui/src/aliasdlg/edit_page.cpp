#include "filterui/aliasdlg/edit_page.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <string>

#include "aliasdlg/page_icons.h"
#include "ui/code_page.h"
#include "ui/dialog_item.h"
#include "ui/fit_text.h"
#include "ui/fonts.h"
#include "ui/window_handle.h"
#include "win/ui.h"

namespace tw::aliasdlg {
namespace {

constexpr double kFontPoints = 9;
constexpr int kLastColumnMinimum = 24;  // in w
constexpr int kTableLines = 10;

QPushButton* MakeButton(QWidget& parent, int id, const QString& text) {
    auto* button = new QPushButton(text, &parent);
    ui::SetControlId(*button, id);
    return button;
}

}  // namespace

CAliasEditPage::CAliasEditPage(int templateId, const QString& caption, bool hasImport)
    : PropertyPage(templateId, caption), hasImport_(hasImport) {}

// The font is made with the page's window, as are the controls.
void CAliasEditPage::MakeControls() {
    font_ = ui::MakeFont(QStringLiteral("Courier New"), kFontPoints);
    w_ = QFontMetrics(font_).averageCharWidth() + 1;

    auto* inputs = new QHBoxLayout;
    MakeInputs(*inputs);

    add_ = MakeButton(*this, kAddButton, QString());
    add_->setIcon(AliasPageIcon(kAddIcon));
    add_->setToolTip(tr("Add"));
    takeBack_ = MakeButton(*this, kTakeBackButton, QString());
    takeBack_->setIcon(AliasPageIcon(kTakeBackIcon));
    takeBack_->setToolTip(tr("Take back"));
    // Import stands left of Reset, and the Tab key goes left to right.
    if (hasImport_)
        import_ = MakeButton(*this, kImportButton, QStringLiteral("&Import"));
    reset_ = MakeButton(*this, kResetButton, QStringLiteral("&Reset"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add_);
    buttons->addWidget(takeBack_);
    buttons->addStretch(1);
    if (import_)
        buttons->addWidget(import_);
    buttons->addWidget(reset_);

    const QStringList titles = ColumnTitles();
    table_ = new QTableWidget(0, static_cast<int>(titles.size()), this);
    ui::UseListHeader(*table_);
    table_->setFont(font_);
    table_->setHorizontalHeaderLabels(titles);
    table_->setShowGrid(true);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSortingEnabled(false);
    table_->verticalHeader()->hide();
    QHeaderView* header = table_->horizontalHeader();
    header->setSectionsClickable(true);
    header->setStretchLastSection(true);
    int fixedWidth = 0;
    const std::vector<int> widths = ColumnWidths();
    for (std::size_t c = 0; c < widths.size(); ++c) {
        table_->setColumnWidth(static_cast<int>(c), widths[c] * w_);
        fixedWidth += widths[c] * w_;
    }
    table_->setMinimumWidth(fixedWidth + kLastColumnMinimum * w_ + 2 * table_->frameWidth() +
                            table_->verticalScrollBar()->sizeHint().width());
    table_->setMinimumHeight(kTableLines * QFontMetrics(font_).height() * 3 / 2);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(inputs);
    layout->addLayout(buttons);
    layout->addWidget(table_, 1);

    connect(add_, &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(takeBack_, &QPushButton::clicked, this, [this] { TakeBackFocusedRow(); });
    connect(reset_, &QPushButton::clicked, this, [this] { OnReset(); });
    if (import_)
        connect(import_, &QPushButton::clicked, this, [this] { OnImport(); });
    connect(header, &QHeaderView::sectionClicked, this, [this](int c) { OnHeaderClicked(c); });
}

void CAliasEditPage::OnInitDialog() {
    OpenModel();
    Refill();
}

// Only the focused row, and only while it is also selected.
void CAliasEditPage::TakeBackFocusedRow() {
    const int row = table_->currentRow();
    if (row < 0 || !table_->selectionModel()->isRowSelected(row, QModelIndex()))
        return;
    OnTakeBack(row);
}

void CAliasEditPage::Refill() {
    const auto rows = RowTexts();
    table_->clearContents();
    table_->setRowCount(static_cast<int>(rows.size()));
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            table_->setItem(static_cast<int>(r), static_cast<int>(c),
                            new QTableWidgetItem(ui::FromAnsi(rows[r][c])));
        }
    }
    table_->setCurrentCell(-1, -1);
}

bool CAliasEditPage::TypedTextFits() {
    QLineEdit* edit = TextEdit();
    const qsizetype at = edit ? ui::FirstUnheld(edit->text()) : -1;
    if (at < 0)
        return true;
    const qsizetype units = edit->text()[at].isHighSurrogate() ? 2 : 1;
    edit->setFocus();
    edit->setSelection(static_cast<int>(at), static_cast<int>(units));
    const std::string text = "Code page " + std::to_string(ui::AnsiCodePage()) +
                             " cannot store the selected character.\nAliases are kept in that "
                             "code page.";
    win::MessageBox(ui::HandleOf(window()), text.c_str(), "Information",
                    win::MB_OK | win::MB_ICONINFORMATION);
    return false;
}

void CAliasEditPage::UseEditFont(QLineEdit& edit, int maxLength) {
    edit.setFont(font_);
    edit.setMaxLength(maxLength);
}

std::vector<QStringList> CAliasEditPage::TableTexts() const {
    std::vector<QStringList> rows;
    if (!table_)
        return rows;
    for (int r = 0; r < table_->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < table_->columnCount(); ++c) {
            const QTableWidgetItem* item = table_->item(r, c);
            row << (item ? item->text() : QString());
        }
        rows.push_back(row);
    }
    return rows;
}

}  // namespace tw::aliasdlg
