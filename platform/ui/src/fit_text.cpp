#include "ui/fit_text.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QWidget>
#include <algorithm>

namespace ui {
namespace {

// Icon, minimise, maximise and close boxes, as a title bar lays them out.
constexpr int kTitleBoxes = 4;

}  // namespace

int CaptionWidth(const QWidget& window, const QString& caption) {
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    const int boxes = window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window);
    return QFontMetrics(font).horizontalAdvance(caption) + kTitleBoxes * boxes +
           2 * window.style()->pixelMetric(QStyle::PM_LayoutLeftMargin, nullptr, &window);
}

void FitCaptions(QWidget& window, const QStringList& captions) {
    int width = window.minimumWidth();
    for (const QString& caption : captions)
        width = std::max(width, CaptionWidth(window, caption));
    window.setMinimumWidth(width);
}

void ElideHeaderTexts(QHeaderView& header) {
    header.setTextElideMode(Qt::ElideRight);
}

}  // namespace ui
