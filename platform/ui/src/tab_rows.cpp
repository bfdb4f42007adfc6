#include "ui/tab_rows.h"

#include <QAccessible>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <algorithm>

#include "tab_rows_accessible.h"

namespace ui {
namespace {

constexpr int kIconGap = 4;

}  // namespace

MultiRowTabBar::MultiRowTabBar(QWidget* parent, Side side) : QWidget(parent), side_(side) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // A Tab stop of its own, whose arrow keys turn the pages; a click on a tab focuses it too.
    setFocusPolicy(Qt::StrongFocus);
    InstallTabRowsAccessible();
}

MultiRowTabBar::~MultiRowTabBar() = default;

int MultiRowTabBar::addTab(const QString& text) {
    return addTab(QIcon(), text);
}

int MultiRowTabBar::addTab(const QIcon& icon, const QString& text) {
    tabs_.push_back({text, icon});
    const int index = count() - 1;
    Relayout();
    if (current_ < 0) {
        current_ = index;
        Relayout();
        emit currentChanged(index);
    }
    return index;
}

void MultiRowTabBar::removeTab(int index) {
    if (index < 0 || index >= count())
        return;
    tabs_.erase(tabs_.begin() + index);
    const int before = current_;
    if (index < current_ || current_ >= count())
        --current_;
    Relayout();
    if (current_ != before || index == before)
        emit currentChanged(current_);
}

QString MultiRowTabBar::tabText(int index) const {
    return index >= 0 && index < count() ? tabs_[static_cast<size_t>(index)].text : QString();
}

void MultiRowTabBar::setTabText(int index, const QString& text) {
    if (index < 0 || index >= count())
        return;
    tabs_[static_cast<size_t>(index)].text = text;
    Relayout();
}

QIcon MultiRowTabBar::tabIcon(int index) const {
    return index >= 0 && index < count() ? tabs_[static_cast<size_t>(index)].icon : QIcon();
}

void MultiRowTabBar::setIconSize(const QSize& size) {
    iconSize_ = size;
    Relayout();
}

void MultiRowTabBar::setCurrentIndex(int index) {
    if (index < 0 || index >= count() || index == current_)
        return;
    current_ = index;
    Relayout();
    if (QAccessible::isActive()) {
        QAccessibleEvent selected(this, hasFocus() ? QAccessible::Focus : QAccessible::Selection);
        selected.setChild(index);
        QAccessible::updateAccessibility(&selected);
    }
    emit currentChanged(index);
}

int MultiRowTabBar::tabAt(const QPoint& position) const {
    const Placement& placement = Placed();
    for (size_t i = 0; i < placement.rects.size(); ++i) {
        if (placement.rects[i].contains(position))
            return static_cast<int>(i);
    }
    return -1;
}

QRect MultiRowTabBar::tabRect(int index) const {
    const Placement& placement = Placed();
    if (index < 0 || index >= static_cast<int>(placement.rects.size()))
        return {};
    return placement.rects[static_cast<size_t>(index)];
}

int MultiRowTabBar::rowCount() const {
    return Placed().rows;
}

// The height is that of the rows at the present width, once the bar has one; layouts that ask
// for the height at a given width get it from heightForWidth.
QSize MultiRowTabBar::sizeHint() const {
    int width = 0;
    for (int i = 0; i < count(); ++i)
        width += TabSize(i).width();
    return {width, PresentHeight()};
}

QSize MultiRowTabBar::minimumSizeHint() const {
    int width = 0;
    for (int i = 0; i < count(); ++i)
        width = std::max(width, TabSize(i).width());
    return {width, PresentHeight()};
}

int MultiRowTabBar::PresentHeight() const {
    if (!testAttribute(Qt::WA_WState_Visible))
        return RowHeight();
    return std::max(1, Placed().rows) * RowHeight();
}

int MultiRowTabBar::heightForWidth(int width) const {
    return std::max(1, Place(width).rows) * RowHeight();
}

QSize MultiRowTabBar::TabSize(int index) const {
    const Tab& tab = tabs_[static_cast<size_t>(index)];
    QStyleOptionTab option;
    option.initFrom(this);
    option.text = tab.text;
    option.icon = tab.icon;
    option.iconSize = iconSize_;
    option.shape = side_ == Side::Top ? QTabBar::RoundedNorth : QTabBar::RoundedSouth;
    const QFontMetrics metrics = fontMetrics();
    int width = metrics.horizontalAdvance(tab.text);
    int height = metrics.height();
    if (!tab.icon.isNull()) {
        width += iconSize_.width() + kIconGap;
        height = std::max(height, iconSize_.height());
    }
    const QSize content(width + style()->pixelMetric(QStyle::PM_TabBarTabHSpace, &option, this),
                        height + style()->pixelMetric(QStyle::PM_TabBarTabVSpace, &option, this));
    return style()->sizeFromContents(QStyle::CT_TabBarTab, &option, content, this);
}

int MultiRowTabBar::RowHeight() const {
    int height = 0;
    for (int i = 0; i < count(); ++i)
        height = std::max(height, TabSize(i).height());
    if (height == 0) {
        QStyleOptionTab option;
        option.initFrom(this);
        height = fontMetrics().height() +
                 style()->pixelMetric(QStyle::PM_TabBarTabVSpace, &option, this);
    }
    return height;
}

// Fills rows from the left in tab order; with more than one row every full row is stretched to
// the whole width, so that they line up as a block; the last row keeps its tabs' own widths.
MultiRowTabBar::Placement MultiRowTabBar::Place(int width) const {
    Placement placement;
    const int n = count();
    placement.rects.resize(static_cast<size_t>(n));
    placement.rowOf.resize(static_cast<size_t>(n));
    if (n == 0)
        return placement;
    std::vector<std::vector<int>> rows(1);
    std::vector<int> widths(static_cast<size_t>(n));
    int x = 0;
    for (int i = 0; i < n; ++i) {
        widths[static_cast<size_t>(i)] = TabSize(i).width();
        if (x > 0 && x + widths[static_cast<size_t>(i)] > width) {
            rows.emplace_back();
            x = 0;
        }
        rows.back().push_back(i);
        x += widths[static_cast<size_t>(i)];
    }
    placement.rows = static_cast<int>(rows.size());
    const int height = RowHeight();
    int selectedRow = 0;
    for (int r = 0; r < placement.rows; ++r) {
        for (int i : rows[static_cast<size_t>(r)]) {
            placement.rowOf[static_cast<size_t>(i)] = r;
            if (i == current_)
                selectedRow = r;
        }
    }
    for (int r = 0; r < placement.rows; ++r) {
        const std::vector<int>& row = rows[static_cast<size_t>(r)];
        int used = 0;
        for (int i : row)
            used += widths[static_cast<size_t>(i)];
        const int spare = r + 1 < placement.rows ? std::max(0, width - used) : 0;
        // 0 is the row next to the page.
        const int fromPage = (r - selectedRow + placement.rows) % placement.rows;
        const int y =
            side_ == Side::Top ? (placement.rows - 1 - fromPage) * height : fromPage * height;
        int left = 0;
        for (size_t k = 0; k < row.size(); ++k) {
            const int extra = spare * static_cast<int>(k + 1) / static_cast<int>(row.size()) -
                              spare * static_cast<int>(k) / static_cast<int>(row.size());
            const int w = widths[static_cast<size_t>(row[k])] + extra;
            placement.rects[static_cast<size_t>(row[k])] = QRect(left, y, w, height);
            left += w;
        }
    }
    return placement;
}

const MultiRowTabBar::Placement& MultiRowTabBar::Placed() const {
    if (placedWidth_ != width()) {
        placement_ = Place(width());
        placedWidth_ = width();
    }
    return placement_;
}

void MultiRowTabBar::Relayout() {
    const int rows = placement_.rows;
    placedWidth_ = -1;
    if (Placed().rows != rows)
        updateGeometry();
    update();
}

void MultiRowTabBar::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    const QTabBar::Shape shape = side_ == Side::Top ? QTabBar::RoundedNorth : QTabBar::RoundedSouth;
    QStyleOptionTabBarBase base;
    base.initFrom(this);
    base.shape = shape;
    const int line = style()->pixelMetric(QStyle::PM_TabBarBaseOverlap, nullptr, this);
    base.rect =
        side_ == Side::Top ? QRect(0, height() - line, width(), line) : QRect(0, 0, width(), line);
    base.selectedTabRect = tabRect(current_);
    painter.drawPrimitive(QStyle::PE_FrameTabBarBase, base);

    const Placement& placement = Placed();
    auto paintTab = [&](int i) {
        QStyleOptionTab option;
        option.initFrom(this);
        option.shape = shape;
        option.rect = placement.rects[static_cast<size_t>(i)];
        option.text = tabs_[static_cast<size_t>(i)].text;
        option.icon = tabs_[static_cast<size_t>(i)].icon;
        option.iconSize = iconSize_;
        option.row = placement.rowOf[static_cast<size_t>(i)];
        const int row = option.row;
        const bool first = i == 0 || placement.rowOf[static_cast<size_t>(i - 1)] != row;
        const bool last = i == count() - 1 || placement.rowOf[static_cast<size_t>(i + 1)] != row;
        option.position = first && last ? QStyleOptionTab::OnlyOneTab
                          : first       ? QStyleOptionTab::Beginning
                          : last        ? QStyleOptionTab::End
                                        : QStyleOptionTab::Middle;
        if (i + 1 == current_ && !last)
            option.selectedPosition = QStyleOptionTab::NextIsSelected;
        else if (i - 1 == current_ && !first)
            option.selectedPosition = QStyleOptionTab::PreviousIsSelected;
        if (i == current_)
            option.state |= QStyle::State_Selected;
        else
            option.state &= ~QStyle::State_HasFocus;
        // Styles draw a tab for a bar of one row, at the top of the bar (tabs at the bottom are
        // drawn mirrored about that row): each row is drawn as if it were that one.
        painter.save();
        painter.translate(0, option.rect.y());
        option.rect.moveTop(0);
        painter.drawControl(QStyle::CE_TabBarTab, option);
        painter.restore();
    };
    for (int i = 0; i < count(); ++i) {
        if (i != current_)
            paintTab(i);
    }
    if (current_ >= 0 && current_ < count())
        paintTab(current_);
}

void MultiRowTabBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const int tab = tabAt(event->position().toPoint());
    if (tab >= 0)
        setCurrentIndex(tab);
}

// Left and Right (Up and Down too) move to the neighbouring tab, Home and End to the first and
// the last; none of them wraps.
void MultiRowTabBar::keyPressEvent(QKeyEvent* event) {
    int target = -1;
    switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Up:
            target = current_ - 1;
            break;
        case Qt::Key_Right:
        case Qt::Key_Down:
            target = current_ + 1;
            break;
        case Qt::Key_Home:
            target = 0;
            break;
        case Qt::Key_End:
            target = count() - 1;
            break;
        default:
            QWidget::keyPressEvent(event);
            return;
    }
    setCurrentIndex(target);
}

void MultiRowTabBar::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    update();
}

void MultiRowTabBar::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

void MultiRowTabBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Relayout();
}

void MultiRowTabBar::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        Relayout();
    QWidget::changeEvent(event);
}

}  // namespace ui
