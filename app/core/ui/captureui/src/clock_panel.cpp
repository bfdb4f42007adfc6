#include "captureui/clock_panel.h"

#include <QFontMetrics>
#include <QPainter>

#include "captureui/colours.h"
#include "ui/fonts.h"
#include "win/time.h"

namespace captureui {

using namespace core::capture_panel;

namespace {

// Columns in average character widths.
constexpr int kDateColumn = 17;
constexpr int kWeekdayColumn = 31;
constexpr int kTimeColumn = 38;

}  // namespace

CClockPanel::CClockPanel(QWidget* parent) : QWidget(parent), font_(ui::MakeFont("Arial", 9)) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CClockPanel::Show(bool running, int64_t startTime) {
    running_ = running;
    startTime_ = startTime;
    update();
}

void CClockPanel::DrawText(QPainter& painter, const QRect& row, int column, uint32_t colour,
                           const QString& text) {
    const int left = column * QFontMetrics(font_).averageCharWidth();
    painter.setPen(FromColorRef(colour));
    painter.drawText(row.adjusted(left, 0, 0, 0),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
}

void CClockPanel::DrawTimeRow(QPainter& painter, const QRect& row, const ClockRow& texts) {
    DrawText(painter, row, 0, texts.colour, texts.label);
    DrawText(painter, row, kDateColumn, texts.colour, QString::fromStdString(texts.date));
    DrawText(painter, row, kWeekdayColumn, texts.weekdayColour,
             QString::fromStdString(texts.weekday));
    DrawText(painter, row, kTimeColumn, texts.colour, QString::fromStdString(texts.time));
}

void CClockPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(font_);
    painter.fillRect(rect(), Qt::black);
    const int width = static_cast<int>(this->width() * 0.9);
    const int height = static_cast<int>(this->height() * 0.8);
    const QRect area((this->width() - width) / 2, static_cast<int>(this->height() * 0.1), width,
                     height);
    const int rowHeight = area.height() / 3;
    const auto row = [&](int i) {
        return QRect(area.left(), area.top() + i * rowHeight, area.width(), rowHeight);
    };
    const ClockTexts texts = ClockPanelTexts(running_, startTime_, win::CurrentTime());
    DrawTimeRow(painter, row(0), texts.current);
    DrawTimeRow(painter, row(1), texts.start);
    DrawText(painter, row(2), 0, texts.elapsedColour, texts.elapsedLabel);
    DrawText(painter, row(2), kDateColumn, texts.elapsedColour,
             QString::fromStdString(texts.elapsed));
}

}  // namespace captureui
