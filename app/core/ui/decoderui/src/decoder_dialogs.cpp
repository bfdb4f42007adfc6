#include "decoderui/decoder_dialogs.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <string>

#include "core/decoder/decoder_document.h"
#include "core/decoder/load_by_position.h"
#include "core/decoder/packet_index.h"
#include "netutil/numbers.h"
#include "summary_model.h"
#include "ui/code_page.h"
#include "ui/window_timers.h"

namespace decoderui {
namespace {

constexpr win::UINT kCounterTimer = 1024;
constexpr int kCounterPeriodMs = 1000;
constexpr int kPositionDigits = 10;

QString CommaText(uint64_t value) {
    const std::string digits = std::to_string(value);
    std::string out(digits.size() + digits.size() / 3 + 1, '\0');
    AddComma(digits.c_str(), out.data());
    return QString::fromLatin1(out[0] ? out.c_str() : digits.c_str());
}

// The waiting dialogs: a title, "Wait a minute, please." and progress bar 1000 at 0 of 100.
QProgressBar* BuildWaitDialog(QDialog& dialog, const char* title) {
    dialog.setWindowTitle(title);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel("Wait a minute, please.", &dialog));
    auto* progress = new QProgressBar(&dialog);
    progress->setObjectName("1000");
    progress->setRange(0, 100);
    progress->setValue(0);
    layout->addWidget(progress);
    return progress;
}

}  // namespace

CListFillDlg::CListFillDlg(SummaryModel& model, QWidget* parent) : QDialog(parent), model_(model) {
    progress_ = BuildWaitDialog(*this, "Loading...");
}

CSaveTextDlg::CSaveTextDlg(Export job, QWidget* parent) : QDialog(parent), job_(std::move(job)) {
    progress_ = BuildWaitDialog(*this, "Saving...");
}

void CSaveTextDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    QTimer::singleShot(0, this, [this] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        written_ = job_([this](int percent) {
            if (percent != progress_->value())
                progress_->setValue(percent);
        });
        QApplication::restoreOverrideCursor();
        accept();
    });
}

void CListFillDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    QTimer::singleShot(0, this, [this] { Fill(); });
}

void CListFillDlg::Fill() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    model_.Fill([this](uint32_t row, uint32_t count) {
        const int percent = static_cast<int>(uint64_t{row} * 100 / count);
        if (percent != progress_->value())
            progress_->setValue(percent);
    });
    QApplication::restoreOverrideCursor();
    accept();
}

CMakeIndexDlg::CMakeIndexDlg(core::DecoderDocument& document, QWidget* parent)
    : QDialog(parent), document_(document) {
    setWindowTitle("Make Index");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Wait a minute, please.", this));
    auto* counterBox = new QGroupBox("Counter", this);
    auto* counterLayout = new QVBoxLayout(counterBox);
    counter_ = new QLabel("0", counterBox);
    counter_->setObjectName("1020");
    counter_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    counterLayout->addWidget(counter_);
    layout->addWidget(counterBox);
    auto* messagesBox = new QGroupBox("Messages", this);
    auto* messagesLayout = new QVBoxLayout(messagesBox);
    messages_ = new QListWidget(messagesBox);
    messages_->setObjectName("1021");
    messagesLayout->addWidget(messages_);
    layout->addWidget(messagesBox);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton("Stop", QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::rejected, this, &CMakeIndexDlg::reject);
    layout->addWidget(buttons);
    resize(360, 300);
    builder_ = std::make_unique<core::PacketIndexBuilder>(
        document_.m_szCapturePath, document_.m_szIndexPath,
        [this](const std::string& line) {
            messages_->addItem(ui::FromAnsi(line));
            messages_->scrollToBottom();
        },
        [] { QCoreApplication::processEvents(QEventLoop::AllEvents, 5); });
}

CMakeIndexDlg::~CMakeIndexDlg() {
    ui::KillTimer(this, kCounterTimer);
    while (builder_ && builder_->Busy())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

void CMakeIndexDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (started_)
        return;
    started_ = true;
    counter_->setText("0");
    ui::SetTimer(this, kCounterTimer, kCounterPeriodMs,
                 [this] { counter_->setText(QString::fromStdString(builder_->CountText())); });
    QTimer::singleShot(0, this, [this] { Build(); });
}

void CMakeIndexDlg::Build() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const core::IndexBuildResult result = builder_->Build();
    QApplication::restoreOverrideCursor();
    counter_->setText(QString::fromStdString(builder_->CountText()));
    if (result == core::IndexBuildResult::Written) {
        document_.m_nIndexCount = builder_->Count();
        done(0);
    } else if (result == core::IndexBuildResult::Stopped) {
        done(-1);
    }
}

void CMakeIndexDlg::reject() {
    if (builder_->Busy()) {
        // The walk sees the flag at its next record and ends the dialog itself.
        builder_->Stop();
        return;
    }
    builder_->Stop();
    done(kCancelResult);
}

CLoadPositionDlg::CLoadPositionDlg(uint32_t total, QWidget* parent)
    : QDialog(parent), total_(total) {
    setWindowTitle("Load Position");
    auto* form = new QFormLayout(this);
    totalText_ = new QLabel(CommaText(total), this);
    totalText_->setObjectName("1019");
    form->addRow("Total Packets", totalText_);
    position_ = new CDigitEdit(this);
    position_->setObjectName("1018");
    position_->setMaxLength(kPositionDigits);
    form->addRow("Position", position_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CLoadPositionDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CLoadPositionDlg::reject);
    form->addRow(buttons);
}

void CLoadPositionDlg::accept() {
    chosen_ = core::AcceptLoadPosition(ui::ToAnsi(position_->text()), total_);
    if (chosen_)
        QDialog::accept();
}

}  // namespace decoderui
