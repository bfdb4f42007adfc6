#include "monitorsui/history_report_dlg.h"

#include <QHBoxLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "core/charts/history_report.h"
#include "core/charts/history_view.h"
#include "core/text_file.h"
#include "form_controls.h"
#include "netutil/pump.h"
#include "ui/fonts.h"
#include "wait_cursor.h"
#include "win/ui.h"

namespace monitorsui {

using namespace core::charts;

namespace {

constexpr const char* kTitles[] = {"Time", "Packets/Sec", "Kbytes/Sec"};
constexpr int kHeaderLines = 3;

}  // namespace

CReportTable::CReportTable(const core::CTrafficHistory& store, QWidget* parent)
    : QWidget(parent), store_(store), rows_(REPORT_FIRST_ROWS) {
    setFont(ui::MakeFont("Courier New", 9));
    setMinimumSize(420, 360);
}

void CReportTable::SetFirstSecond(int second) {
    first_ = second;
    repaint();
}

void CReportTable::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setFont(font());
    painter.fillRect(event->rect(), Qt::white);
    const QFontMetrics metrics = painter.fontMetrics();
    const int line = std::max(metrics.height(), 1);
    const int cw = metrics.averageCharWidth();
    const int column = (width() - cw) / 3;
    rows_ = std::max(height() / line - kHeaderLines, 0);
    painter.setPen(Qt::black);

    int titleLeft[3];
    for (int c = 0; c < 3; ++c) {
        const QString title = QString::fromLatin1(kTitles[c]);
        const int textWidth = metrics.horizontalAdvance(title);
        titleLeft[c] = cw + c * column + (column - textWidth) / 2;
        painter.drawText(QRect(cw + c * column, 0, column, line), Qt::AlignCenter, title);
    }
    painter.drawLine(cw, 2 * line, width() - cw, 2 * line);

    // Only the rows the exposed area touches are formatted.
    const int firstRow = std::max(event->rect().top() / line - kHeaderLines, 0);
    const int lastRow = std::min(event->rect().bottom() / line - kHeaderLines + 1, rows_);
    if (lastRow <= firstRow)
        return;
    const auto rows = ReportRows(store_, first_ + firstRow, lastRow - firstRow);
    for (int i = 0; i < int(rows.size()); ++i) {
        const int y = (kHeaderLines + firstRow + i) * line;
        const QString time = QString::fromStdString(rows[i].time);
        painter.drawText(QRect(cw, y, column, line), Qt::AlignCenter, time);
        const std::string* values[] = {&rows[i].packets, &rows[i].kbytes};
        for (int c = 1; c < 3; ++c)
            painter.drawText(QRect(titleLeft[c], y, 8 * cw, line), Qt::AlignRight,
                             QString::fromStdString(*values[c - 1]));
    }
}

CHistoryReportDlg::CHistoryReportDlg(const core::CTrafficHistory& store, QWidget* parent)
    : QDialog(parent), store_(store) {
    setWindowTitle(QStringLiteral("Report"));
    setFont(ui::MakeFont("MS Sans Serif", 8));
    auto* column = new QVBoxLayout(this);
    auto* row = new QHBoxLayout();
    column->addLayout(row);
    table_ = new CReportTable(store_, this);
    SetControlId(*table_, IDC_REPORT_TABLE);
    row->addWidget(table_);
    scroll_ = new QScrollBar(Qt::Vertical, this);
    SetControlId(*scroll_, IDC_REPORT_SCROLL);
    scroll_->setRange(0, REPORT_SCROLL_MAX);
    row->addWidget(scroll_);
    connect(scroll_, &QAbstractSlider::actionTriggered, this, [this](int action) {
        const int code = ScrollCodeOfAction(action);
        if (code >= 0)
            OnVScroll(code, scroll_->sliderPosition());
    });
    auto* exportButton = new QPushButton(QStringLiteral("Export"), this);
    SetControlId(*exportButton, IDC_REPORT_EXPORT);
    column->addWidget(exportButton, 0, Qt::AlignRight);
    connect(exportButton, &QPushButton::clicked, this, [this] { OnExport(); });
}

void CHistoryReportDlg::OnVScroll(int code, int thumb) {
    // The scroll bar's own step has already moved the slider; the rules' position replaces it.
    const int position = ReportScroll(scroll_->value(), code, thumb, table_->Rows());
    scroll_->setSliderPosition(position);
    table_->SetFirstSecond(ReportFirstSecond(position));
}

void CHistoryReportDlg::OnExport() {
    win::FileDialogRequest request = core::TextLayoutsSaveRequest();
    if (!win::ChooseFile(request))
        return;
    DspDelay();
    repaint();
    WaitCursor wait;
    ExportHistoryReport(request.fileName, {store_.packets.get(), core::HISTORY_SECONDS},
                        {store_.bytes.get(), core::HISTORY_SECONDS});
}

}  // namespace monitorsui
