#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "core/engine/capture_engine.h"
#include "core/settings/app_port_list.h"
#include "filterui/controls/digit_edit.h"
#include "filterui/filterdlg/icons.h"
#include "settingsui/env_pages.h"
#include "settingsui/set_env.h"
#include "ui/code_page.h"
#include "ui/fit_text.h"
#include "ui/fonts.h"

namespace {

struct Column {
    const char* title;
    int characters;
};

const Column kColumns[] = {{"Application", 10}, {"Port", 8}, {"TCP", 5}, {"UDP", 5}};

// A report view's grid: a line below and right of every cell.
class GridLineDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        painter->save();
        painter->setPen(option.palette.color(QPalette::Mid));
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
        painter->restore();
    }
};

QString Text(const std::string& bytes) {
    return ui::FromAnsi(bytes);
}

}  // namespace

CEnvAplication::CEnvAplication(const core::AppPortTable& table)
    : CEnvPage(kDialogId, "Application"), list_(std::make_unique<core::AppPortList>(table)) {}

CEnvAplication::~CEnvAplication() = default;

void CEnvAplication::MakeControls() {
    auto* name = new QLineEdit(this);
    SetControlId(*name, IDC_APP_NAME);
    name->setMaxLength(static_cast<int>(core::APP_NAME_MAX_CHARS));
    CDigitEdit* first = MakeNumberEdit(IDC_FIRST_PORT, 5);
    CDigitEdit* last = MakeNumberEdit(IDC_LAST_PORT, 5);
    auto* tcp = new QCheckBox("TCP", this);
    SetControlId(*tcp, IDC_TCP);
    auto* udp = new QCheckBox("UDP", this);
    SetControlId(*udp, IDC_UDP);
    tcp->setChecked(true);
    udp->setChecked(true);

    auto* entry = new QGridLayout;
    auto* nameLabel = new QLabel("Application Name", this);
    nameLabel->setBuddy(name);
    auto* portsLabel = new QLabel("Ports", this);
    portsLabel->setBuddy(first);
    // The dash between the two port fields names nothing.
    first->setAccessibleName("Ports, first");
    last->setAccessibleName("Ports, last");
    entry->addWidget(nameLabel, 0, 0, 1, 3);
    entry->addWidget(name, 1, 0, 1, 3);
    entry->addWidget(portsLabel, 2, 0, 1, 3);
    entry->addWidget(first, 3, 0);
    entry->addWidget(new QLabel("-", this), 3, 1);
    entry->addWidget(last, 3, 2);
    entry->addWidget(tcp, 4, 0, 1, 3);
    entry->addWidget(udp, 5, 0, 1, 3);
    entry->setRowStretch(6, 1);

    auto* add = new QPushButton(this);
    SetControlId(*add, IDC_ADD);
    tw::filterdlg::ShowIcon(*add, tw::filterdlg::kIconAToB);
    auto* takeOut = new QPushButton(this);
    SetControlId(*takeOut, IDC_TAKE_OUT);
    tw::filterdlg::ShowIcon(*takeOut, tw::filterdlg::kIconBToA);
    for (QPushButton* button : {add, takeOut})
        button->setIconSize(QSize(24, 24));
    add->setToolTip("Add");
    takeOut->setToolTip("Take out");
    auto* arrows = new QVBoxLayout;
    arrows->addStretch(1);
    arrows->addWidget(add);
    arrows->addWidget(takeOut);
    arrows->addStretch(1);

    tree_ = new QTreeWidget(this);
    ui::UseListHeader(*tree_);
    SetControlId(*tree_, IDC_APP_LIST);
    tree_->setFont(ui::MakeFont("Courier New", 9));
    tree_->setRootIsDecorated(false);
    tree_->setItemsExpandable(false);
    tree_->setAllColumnsShowFocus(true);
    tree_->setSelectionBehavior(QAbstractItemView::SelectRows);
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    tree_->setItemDelegate(new GridLineDelegate(tree_));
    tree_->setColumnCount(static_cast<int>(std::size(kColumns)));
    QStringList titles;
    for (const Column& column : kColumns)
        titles << column.title;
    tree_->setHeaderLabels(titles);
    tree_->header()->setSectionsClickable(true);
    tree_->header()->setStretchLastSection(false);
    const int character = tree_->fontMetrics().averageCharWidth() + 1;
    int width = 0;
    for (int i = 0; i < static_cast<int>(std::size(kColumns)); ++i) {
        // The title, in the header's own font and with its sort mark, is not cut either.
        const int columnWidth =
            std::max(kColumns[i].characters * character, tree_->header()->sectionSizeHint(i));
        tree_->setColumnWidth(i, columnWidth);
        width += columnWidth;
    }
    // Room for every row the walk can hold, so that the full table needs no scrolling.
    const int rowHeight = tree_->fontMetrics().height() + 4;
    tree_->setMinimumSize(width + 2 * tree_->frameWidth() + 4,
                          tree_->header()->sizeHint().height() +
                              static_cast<int>(core::APP_PORT_WALK_MAX) * rowHeight +
                              2 * tree_->frameWidth() + 4);
    connect(tree_->header(), &QHeaderView::sectionClicked, this, [this](int column) {
        list_->SortBy(static_cast<core::AppColumn>(column));
        Fill();
    });

    auto* listColumn = new QVBoxLayout;
    listColumn->addWidget(new QLabel("Defined Applications", this));
    listColumn->addWidget(tree_, 1);

    auto* defaults = new QPushButton("&Use Default Settings", this);
    SetControlId(*defaults, IDC_USE_DEFAULTS);

    auto* top = new QHBoxLayout;
    top->addLayout(entry);
    top->addLayout(arrows);
    top->addLayout(listColumn, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(defaults);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(bottom);

    connect(add, &QPushButton::clicked, this, [this] { Add(); });
    connect(takeOut, &QPushButton::clicked, this, [this] { TakeOut(); });
    connect(defaults, &QPushButton::clicked, this, [this] { UseDefaults(); });
}

void CEnvAplication::OnInitDialog() {
    Fill();
}

void CEnvAplication::Fill() {
    tree_->clear();
    for (const core::AppPortRow& row : list_->rows()) {
        auto* item = new QTreeWidgetItem(tree_);
        item->setText(0, Text(row.name));
        item->setText(1, Text(row.ports));
        item->setText(2, Text(row.tcp));
        item->setText(3, Text(row.udp));
    }
    UpdateButtons();
}

void CEnvAplication::UpdateButtons() {
    GetDlgItem(IDC_ADD)->setEnabled(list_->CanAdd());
    GetDlgItem(IDC_TAKE_OUT)->setEnabled(list_->CanTakeOut());
}

void CEnvAplication::Add() {
    core::AppPortInput input;
    input.name = ui::ToAnsi(Item<QLineEdit>(IDC_APP_NAME)->text());
    input.firstPort = Item<QLineEdit>(IDC_FIRST_PORT)->text().toStdString();
    input.lastPort = Item<QLineEdit>(IDC_LAST_PORT)->text().toStdString();
    input.tcp = Item<QCheckBox>(IDC_TCP)->isChecked();
    input.udp = Item<QCheckBox>(IDC_UDP)->isChecked();
    const core::AppPortList::AddResult result = list_->Add(input);
    core::ShowFileMessage(result.warning);
    if (!result.added)
        return;
    Fill();
    for (int control : {IDC_APP_NAME, IDC_FIRST_PORT, IDC_LAST_PORT})
        Item<QLineEdit>(control)->clear();
    Item<QCheckBox>(IDC_TCP)->setChecked(true);
    Item<QCheckBox>(IDC_UDP)->setChecked(true);
}

void CEnvAplication::TakeOut() {
    QTreeWidgetItem* item = tree_->currentItem();
    if (!item || !item->isSelected())
        return;
    const core::AppPortInput taken =
        list_->TakeOut(static_cast<size_t>(tree_->indexOfTopLevelItem(item)));
    Item<QLineEdit>(IDC_APP_NAME)->setText(Text(taken.name));
    Item<QLineEdit>(IDC_FIRST_PORT)->setText(QString::fromStdString(taken.firstPort));
    Item<QLineEdit>(IDC_LAST_PORT)->setText(QString::fromStdString(taken.lastPort));
    Item<QCheckBox>(IDC_TCP)->setChecked(taken.tcp);
    Item<QCheckBox>(IDC_UDP)->setChecked(taken.udp);
    Fill();
}

// Only the page's copy: the file and the running table change at OK, like any other edit.
void CEnvAplication::UseDefaults() {
    list_->UseDefaults();
    Fill();
}

bool CEnvAplication::OnApply() {
    Engine().SetAppPorts(list_->table());
    core::ShowFileMessage(core::WriteAppPortTable(Settings().InstallDir, list_->table()));
    return true;
}
