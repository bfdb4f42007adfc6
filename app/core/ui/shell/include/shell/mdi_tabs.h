#pragma once

#include <QIcon>
#include <QList>
#include <QPointer>
#include <QString>
#include <vector>

#include "ui/tab_rows.h"

class QMainWindow;
class QMdiArea;
class QMdiSubWindow;

namespace shell {

class CMdiTabHost;

// One tab per child window of the frame's MDI area, below it, in as many rows as they need.
class CMdiTabCtrl : public ui::MultiRowTabBar {
  public:
    explicit CMdiTabCtrl(CMdiTabHost& host, QWidget* parent = nullptr);
    ~CMdiTabCtrl() override;

    // Brings the tabs in line with the children; returns whether a tab was added, removed or
    // renamed. Changes only what differs.
    bool Refresh();
    void RemoveTabOf(const QObject* child);
    QMdiSubWindow* ChildOf(int tab) const;
    int TabOf(const QMdiSubWindow* child) const;

  protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    struct TabData {
        QString title;
        QString className;
        QMdiSubWindow* window;  // reached only while `alive` says it exists
        const QObject* identity;
        QPointer<QObject> alive;
        QMdiSubWindow* child() const { return alive ? window : nullptr; }
    };
    void AddTab(QMdiSubWindow* child);
    void OnSelected(int index);

    CMdiTabHost& host_;
    std::vector<TabData> tabs_;
    QList<qint64> iconKeys_;
    bool refreshing_ = false;
};

// Puts the tab bar under the frame's MDI area and keeps it following the children.
class CMdiTabHost {
  public:
    CMdiTabHost() = default;
    ~CMdiTabHost();
    CMdiTabHost(const CMdiTabHost&) = delete;
    CMdiTabHost& operator=(const CMdiTabHost&) = delete;

    // Once, for a frame whose central widget is an MDI area; false otherwise.
    bool Attach(QMainWindow* frame, int style);
    void Detach();
    QMainWindow* Frame() const { return frame_; }
    QMdiArea* Area() const { return area_; }
    CMdiTabCtrl* Tabs() const { return tabs_; }
    // A refresh soon after an MDI change.
    void PostRefresh();

  private:
    QPointer<QMainWindow> frame_;
    QPointer<QMdiArea> area_;
    QPointer<CMdiTabCtrl> tabs_;
    QPointer<QWidget> container_;
};

// The title a child's tab shows: its document's title, else its window title.
QString ChildTitle(const QMdiSubWindow* child);

}  // namespace shell
