#pragma once

#include <QAccessibleWidget>
#include <map>

namespace ui {

class MultiRowTabBar;

// What assistive tools see of a tab bar: a page tab list whose children are its tabs, each with
// its text as name, selected when it is the current one, and a press action that selects it.
class TabRowsAccessible : public QAccessibleWidget {
  public:
    explicit TabRowsAccessible(MultiRowTabBar* bar);
    ~TabRowsAccessible() override;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

    MultiRowTabBar* bar() const;

  private:
    mutable std::map<int, QAccessible::Id> children_;
};

// Made for every MultiRowTabBar once this is called (it is, by the bar's constructor).
void InstallTabRowsAccessible();

}  // namespace ui
