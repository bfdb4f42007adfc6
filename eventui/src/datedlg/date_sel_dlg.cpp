#include "eventui/datedlg/date_sel_dlg.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "eventdlg/window_thread.h"
#include "eventrules/datedlg/day_logs.h"
#include "ui/dialog_item.h"
#include "ui/window_handle.h"
#include "win/ui.h"

namespace tw::datedlg {
namespace {

constexpr const char* kCurrentLogText = "Cannot delete current log.";
constexpr const char* kDeleteQuestion = "Are you sure you want to delete the selected log?";
constexpr const char* kInformationCaption = "Information";
constexpr const char* kErrorCaption = "Error";
constexpr int kFileNameRole = Qt::UserRole;

DayLogEntry EntryOf(const QListWidgetItem& item) {
    return {item.text().toStdString(), item.data(kFileNameRole).toString().toStdString()};
}

win::HWND OwnerHandle(QWidget* fallback) {
    QWidget* main = eventdlg::MainWindow();
    return ui::HandleOf(main ? main : fallback);
}

}  // namespace

CDateSelDlg::CDateSelDlg(const std::string& installDir, QWidget* owner)
    : QDialog(owner), folder_(DayLogFolder(installDir)) {
    setWindowTitle(QStringLiteral("Date"));
    auto* layout = new QVBoxLayout(this);
    list_ = new QListWidget(this);
    ui::SetControlId(*list_, kList);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(list_);

    auto* buttons = new QHBoxLayout;
    auto* select = new QPushButton(QStringLiteral("&Select"), this);
    ui::SetControlId(*select, kSelectButton);
    select->setDefault(true);
    auto* remove = new QPushButton(QStringLiteral("&Delete"), this);
    ui::SetControlId(*remove, kDeleteButton);
    remove->setAutoDefault(false);
    buttons->addWidget(select);
    buttons->addWidget(remove);
    layout->addLayout(buttons);

    connect(select, &QPushButton::clicked, this, &CDateSelDlg::OnSelect);
    connect(remove, &QPushButton::clicked, this, &CDateSelDlg::OnDelete);
    connect(list_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        list_->setCurrentItem(item);
        OnSelect();
    });
    Fill();
}

CDateSelDlg::~CDateSelDlg() = default;

void CDateSelDlg::Fill() {
    for (const DayLogEntry& entry : ListDayLogs(folder_)) {
        auto* item = new QListWidgetItem(QString::fromStdString(entry.text), list_);
        item->setData(kFileNameRole, QString::fromStdString(entry.fileName));
    }
}

void CDateSelDlg::OnSelect() {
    const QList<QListWidgetItem*> selected = list_->selectedItems();
    if (!selected.isEmpty())
        chosen_ = SelectedDayLogName(EntryOf(*selected.front()));
    accept();
}

void CDateSelDlg::OnDelete() {
    const QList<QListWidgetItem*> selected = list_->selectedItems();
    if (selected.isEmpty())
        return;
    QListWidgetItem* item = selected.front();
    const DayLogEntry entry = EntryOf(*item);
    if (IsTodaysLog(entry)) {
        win::MessageBox(OwnerHandle(this), kCurrentLogText, kInformationCaption,
                        win::MB_OK | win::MB_ICONINFORMATION);
        return;
    }
    if (win::MessageBox(ui::HandleOf(this), kDeleteQuestion, kInformationCaption,
                        win::MB_YESNO | win::MB_ICONINFORMATION) != win::IDYES)
        return;
    delete item;
    if (const std::error_code error = DeleteDayLog(folder_, entry))
        win::MessageBox(ui::HandleOf(this), error.message().c_str(), kErrorCaption,
                        win::MB_OK | win::MB_ICONEXCLAMATION);
}

}  // namespace tw::datedlg
