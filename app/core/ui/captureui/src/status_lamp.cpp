#include "captureui/status_lamp.h"

#include <QFontMetrics>
#include <QPainter>

#include "captureui/colours.h"
#include "ui/fonts.h"

namespace captureui {

using namespace core::capture_panel;

namespace {

constexpr int kRows = 4;

// Row and half of each indicator: filter, start and stop trigger down the left, HD at the right.
struct IndicatorPlace {
    int row, half;
};
constexpr IndicatorPlace kPlaces[LAMP_INDICATORS] = {{1, 0}, {2, 0}, {3, 0}, {0, 1}};

}  // namespace

CStatusLamp::CStatusLamp(QWidget* parent) : QWidget(parent), font_(ui::MakeFont("Arial", 9)) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CStatusLamp::Show(const StatusLampModel& model) {
    const uint32_t marked = model.repaint;
    model_ = model;
    if (marked != 0)
        update();
}

QRect CStatusLamp::ItemRow(int row, int half) const {
    const int width = static_cast<int>(this->width() * 0.9);
    const int height = static_cast<int>(this->height() * 0.8);
    const QRect area((this->width() - width) / 2, (this->height() - height) / 2, width, height);
    const int rowHeight = area.height() / kRows;
    const int halfWidth = area.width() / 2;
    return QRect(area.left() + half * halfWidth, area.top() + row * rowHeight, halfWidth,
                 rowHeight);
}

QRect CStatusLamp::LampRect(const QRect& row) const {
    const QFontMetrics metrics(font_);
    const int height = metrics.height() / 2;
    return QRect(row.left(), row.top() + (row.height() - height) / 2,
                 3 * metrics.averageCharWidth(), height);
}

QRect CStatusLamp::StateLampRect() const {
    return LampRect(ItemRow(0, 0));
}

QRect CStatusLamp::IndicatorLampRect(LampIndicator which) const {
    return LampRect(ItemRow(kPlaces[which].row, kPlaces[which].half));
}

void CStatusLamp::DrawItem(QPainter& painter, const QRect& row, const LampItem& item) {
    painter.fillRect(row, Qt::black);
    painter.fillRect(LampRect(row), FromColorRef(item.lampColour));
    const int textLeft = 6 * QFontMetrics(font_).averageCharWidth();
    painter.setPen(FromColorRef(item.textColour));
    painter.drawText(row.adjusted(textLeft, 0, 0, 0),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, item.text);
}

void CStatusLamp::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(font_);
    painter.fillRect(rect(), Qt::black);
    DrawItem(painter, ItemRow(0, 0), StateLampItem(model_.captureState, model_.blinkPhase));
    for (int i = 0; i < LAMP_INDICATORS; ++i) {
        const auto which = static_cast<LampIndicator>(i);
        DrawItem(painter, ItemRow(kPlaces[i].row, kPlaces[i].half),
                 IndicatorLampItem(which, model_.lit[i]));
    }
    model_.repaint = 0;
}

}  // namespace captureui
