#include "monitorsui/tcpseq_view.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include "netutil/pump.h"
#include "ui/fonts.h"
#include "wait_cursor.h"
#include "win/ui.h"

namespace monitorsui {

namespace {

constexpr int kArrowLength = 188;
constexpr int kArrowHead = 4;

QColor FromColorRef(uint32_t colour) {
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}

QColor CellColour(uint32_t colour, const QPalette& palette) {
    if (colour == core::TCPSEQ_WINDOW_TEXT)
        return palette.color(QPalette::Text);
    if (colour == core::TCPSEQ_WINDOW)
        return palette.color(QPalette::Base);
    return FromColorRef(colour);
}

std::span<const core::TcpSeqEntry> EntriesOf(const core::TcpSeqHandOver* ladder) {
    return ladder ? std::span<const core::TcpSeqEntry>(ladder->entries)
                  : std::span<const core::TcpSeqEntry>();
}

}  // namespace

CTcpSeqView::CTcpSeqView(QWidget* parent)
    : QAbstractScrollArea(parent), font_(ui::MakeFont("Courier New", 9)) {
    viewport()->setFont(font_);
    const QFontMetrics metrics(font_, viewport());
    charWidth_ = metrics.averageCharWidth();
    lineHeight_ = metrics.height() + std::max(0, metrics.leading());
    ascent_ = metrics.ascent();
    rowHeight_ = lineHeight_ + charWidth_ / 2;
    UpdateScrollRanges();
}

CTcpSeqView::~CTcpSeqView() = default;

void CTcpSeqView::SetLadder(const core::TcpSeqHandOver* ladder, uint64_t launchFrame) {
    ladder_ = ladder;
    launchFrame_ = launchFrame;
    selected_ = -1;
    if (ladder_) {
        ip1Caption_ = core::IpCaption(1, ladder_->ip1, ladder_->version);
        ip2Caption_ = core::IpCaption(2, ladder_->ip2, ladder_->version);
    }
    UpdateScrollRanges();
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    viewport()->update();
}

void CTcpSeqView::UpdateScrollRanges() {
    const int width = core::TCPSEQ_VIEW_COLUMNS * charWidth_;
    const int rows = static_cast<int>(EntriesOf(ladder_).size()) + core::TCPSEQ_HEAD_ROWS;
    const int height = rows * rowHeight_ + charWidth_;
    const QSize page = viewport()->size();
    horizontalScrollBar()->setRange(0, std::max(0, width - page.width()));
    horizontalScrollBar()->setSingleStep(charWidth_);
    horizontalScrollBar()->setPageStep(std::max(charWidth_, page.width()));
    verticalScrollBar()->setRange(0, std::max(0, height - page.height()));
    verticalScrollBar()->setSingleStep(rowHeight_);
    verticalScrollBar()->setPageStep(std::max(rowHeight_, page.height()));
}

void CTcpSeqView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollRanges();
}

void CTcpSeqView::paintEvent(QPaintEvent* event) {
    if (!ladder_)
        return;
    QPainter painter(viewport());
    painter.setFont(font_);
    const QPoint origin(horizontalScrollBar()->value(), verticalScrollBar()->value());
    painter.translate(-origin);
    const QRect clip = event->rect().translated(origin);
    lastPainted_ =
        core::RowsToPaint(clip.top(), clip.bottom() + 1, rowHeight_, ladder_->entries.size());
    for (int row = lastPainted_.first; row < lastPainted_.end; ++row)
        DrawRow(painter, row);
    const int markerRow = selected_ + core::TCPSEQ_HEAD_ROWS;
    if (selected_ >= 0 && markerRow >= lastPainted_.first && markerRow < lastPainted_.end) {
        painter.setPen(palette().color(QPalette::Text));
        painter.drawText(core::COL_MARKER * charWidth_, markerRow * rowHeight_ + ascent_, ">");
    }
}

void CTcpSeqView::DrawRow(QPainter& painter, int row) {
    const int y0 = row * rowHeight_;
    core::LadderRowCells(row, ladder_->entries, ip1Caption_, ip2Caption_, cells_);
    const QPalette& colours = palette();
    for (const core::LadderCell& cell : cells_) {
        const QString text = QString::fromLatin1(cell.text.view().data(),
                                                 static_cast<qsizetype>(cell.text.view().size()));
        const int x = cell.column * charWidth_;
        const int y = y0 + cell.halfCharShift * (charWidth_ / 2);
        if (cell.background != core::TCPSEQ_BACKGROUND_NONE) {
            painter.fillRect(x, y, painter.fontMetrics().horizontalAdvance(text), lineHeight_,
                             CellColour(cell.background, colours));
        }
        painter.setPen(CellColour(cell.colour, colours));
        painter.drawText(x, y + ascent_, text);
    }
    const int entry = row - core::TCPSEQ_HEAD_ROWS;
    if (entry >= 0 && static_cast<size_t>(entry) < ladder_->entries.size())
        DrawArrow(painter, ladder_->entries[static_cast<size_t>(entry)], y0);
}

void CTcpSeqView::DrawArrow(QPainter& painter, const core::TcpSeqEntry& entry, int y0) {
    painter.setPen(QPen(FromColorRef(entry.colour), 1));
    const int start = core::COL_ARROW * charWidth_;
    const int end = start + kArrowLength;
    const int y = y0 + lineHeight_;
    painter.drawLine(start, y, end, y);
    const int tip = entry.direction == 1 ? end : start;
    const int back = entry.direction == 1 ? end - kArrowHead : start + kArrowHead;
    painter.drawLine(back, y - kArrowHead, tip, y);
    painter.drawLine(back, y + kArrowHead, tip, y);
}

void CTcpSeqView::UpdateRow(int row) {
    const int y = row * rowHeight_ - verticalScrollBar()->value();
    viewport()->update(0, y, viewport()->width(), rowHeight_);
}

void CTcpSeqView::SelectRowAt(QPoint viewportPoint) {
    if (!ladder_)
        return;
    const int y = viewportPoint.y() + verticalScrollBar()->value();
    const int entry = core::EntryAtY(y, rowHeight_, ladder_->entries.size());
    if (entry < 0)
        return;
    if (selected_ >= 0)
        UpdateRow(selected_ + core::TCPSEQ_HEAD_ROWS);
    selected_ = entry;
    UpdateRow(selected_ + core::TCPSEQ_HEAD_ROWS);
}

void CTcpSeqView::GoToPacketAt(QPoint viewportPoint) {
    SelectRowAt(viewportPoint);
    if (!ladder_ || selected_ < 0 || !openFrames_ || !selectPacket_)
        return;
    const std::vector<uint64_t> open = openFrames_();
    const auto request = core::SelectionForEntry(launchFrame_, open,
                                                 &ladder_->entries[static_cast<size_t>(selected_)],
                                                 ladder_->packetCount, ladder_->pathName);
    if (request)
        selectPacket_(*request);
}

void CTcpSeqView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        SelectRowAt(event->position().toPoint());
    QAbstractScrollArea::mousePressEvent(event);
}

void CTcpSeqView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        GoToPacketAt(event->position().toPoint());
}

int ExportTcpSeqLadder(const core::TcpSeqHandOver& ladder, const std::string& title) {
    win::FileDialogRequest request;
    request.open = false;
    request.defaultExtension = "txt";
    request.fileName = title.substr(0, title.find('.'));
    request.filter = "Text (*.txt)|*.txt||";
    request.overwritePrompt = true;
    request.kind = win::FileKind::Exports;
    if (!win::ChooseFile(request))
        return 0;
    DspDelay();
    WaitCursor wait;
    return core::ExportTcpSeq(request.fileName, ladder.entries,
                              core::IpCaption(1, ladder.ip1, ladder.version),
                              core::IpCaption(2, ladder.ip2, ladder.version));
}

}  // namespace monitorsui
