#include "ui/fit_text.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHeaderView>
#include <QSpacerItem>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QTreeView>
#include <QWidget>
#include <algorithm>

namespace ui {
namespace {

// Icon, minimise, maximise and close boxes, as a title bar lays them out.
constexpr int kTitleBoxes = 4;

class ListHeader : public QHeaderView {
  public:
    // Takes over what the view had set up on its own header.
    ListHeader(QWidget* parent, const QHeaderView& old) : QHeaderView(Qt::Horizontal, parent) {
        setProperty(kElidingHeader, true);
        setDefaultAlignment(old.defaultAlignment());
        setStretchLastSection(old.stretchLastSection());
        setSectionsClickable(old.sectionsClickable());
        setSectionsMovable(old.sectionsMovable());
        setHighlightSections(old.highlightSections());
        setVisible(!old.isHidden());
    }

  protected:
    void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override {
        QHeaderView::initStyleOptionForIndex(option, logicalIndex);
        QStyleOptionHeader probe(*option);
        probe.rect = QRect(0, 0, sectionSize(logicalIndex), height());
        const QRect label = style()->subElementRect(QStyle::SE_HeaderLabel, &probe, this);
        option->text = option->fontMetrics.elidedText(option->text, Qt::ElideRight, label.width());
    }
};

}  // namespace

int CaptionWidth(const QWidget& window, const QString& caption) {
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    const int boxes = window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window);
    return QFontMetrics(font).horizontalAdvance(caption) + kTitleBoxes * boxes +
           2 * window.style()->pixelMetric(QStyle::PM_LayoutLeftMargin, nullptr, &window);
}

// A strut in the window's layout, so that the layout's own minimum still holds beside it.
void FitCaptions(QWidget& window, const QStringList& captions) {
    int width = 0;
    for (const QString& caption : captions)
        width = std::max(width, CaptionWidth(window, caption));
    const QMargins margins = window.layout() ? window.layout()->contentsMargins() : QMargins();
    auto* strut = new QSpacerItem(width - margins.left() - margins.right(), 0, QSizePolicy::Minimum,
                                  QSizePolicy::Fixed);
    if (auto* grid = qobject_cast<QGridLayout*>(window.layout())) {
        grid->addItem(strut, grid->rowCount(), 0, 1, grid->columnCount());
    } else if (auto* box = qobject_cast<QBoxLayout*>(window.layout())) {
        box->addItem(strut);
    } else {
        delete strut;
        window.setMinimumWidth(std::max(window.minimumWidth(), width));
    }
}

void UseListHeader(QTableView& view) {
    view.setHorizontalHeader(new ListHeader(&view, *view.horizontalHeader()));
}

void UseListHeader(QTreeView& view) {
    view.setHeader(new ListHeader(&view, *view.header()));
}

}  // namespace ui
