#pragma once

#include <QIcon>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>
#include <vector>

#include "tw/export.h"

// A tab control that wraps its tabs into as many rows as its width needs, instead of one row
// with scroll arrows. The row of the selected tab always lies next to the page, the other rows
// keep their cyclic order behind it, as a multi-line tab control with scroll-opposite does. It is
// one Tab stop; its arrow keys select the neighbouring tab.
namespace ui {

class TW_API MultiRowTabBar : public QWidget {
    Q_OBJECT

  public:
    // Which side of the page the tabs stand on.
    enum class Side { Top, Bottom };

    explicit MultiRowTabBar(QWidget* parent = nullptr, Side side = Side::Top);
    ~MultiRowTabBar() override;

    // A text's '&' marks the next character as the tab's mnemonic, as on a button; "&&" shows
    // an '&'.
    int addTab(const QString& text);
    int addTab(const QIcon& icon, const QString& text);
    void removeTab(int index);
    int count() const { return static_cast<int>(tabs_.size()); }

    QString tabText(int index) const;
    void setTabText(int index, const QString& text);
    QIcon tabIcon(int index) const;
    void setIconSize(const QSize& size);
    QSize iconSize() const { return iconSize_; }

    int currentIndex() const { return current_; }
    // Selects the tab and reports the change; an index out of range is ignored.
    void setCurrentIndex(int index);

    // -1 when no tab is there.
    int tabAt(const QPoint& position) const;
    QRect tabRect(int index) const;
    // Rows the tabs take at the present width.
    int rowCount() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

  Q_SIGNALS:
    void currentChanged(int index);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    struct Tab {
        QString text;
        QIcon icon;
    };
    struct Placement {
        std::vector<QRect> rects;  // per tab
        std::vector<int> rowOf;    // per tab, the logical row
        int rows = 0;
    };

    QSize TabSize(int index) const;
    int RowHeight() const;
    int PresentHeight() const;
    Placement Place(int width) const;
    // The placement at the present width, made again when the width or the tabs changed.
    const Placement& Placed() const;
    void Relayout();

    Side side_;
    std::vector<Tab> tabs_;
    int current_ = -1;
    QSize iconSize_{16, 16};
    mutable Placement placement_;
    mutable int placedWidth_ = -1;
};

}  // namespace ui
