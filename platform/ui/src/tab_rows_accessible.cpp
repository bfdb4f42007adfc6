#include "tab_rows_accessible.h"

#include <QAccessibleActionInterface>
#include <QPointer>
#include <mutex>

#include "ui/tab_rows.h"

namespace ui {
namespace {

// The text as the tab shows it: '&' marks the next character as the mnemonic, "&&" is an '&'.
QString ShownText(const QString& text) {
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && ++i == text.size())
            break;
        shown += text[i];
    }
    return shown;
}

class TabAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
  public:
    TabAccessible(MultiRowTabBar* bar, int index) : bar_(bar), index_(index) {}

    bool isValid() const override { return bar_ && index_ < bar_->count(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return parent() ? parent()->window() : nullptr; }
    QAccessibleInterface* parent() const override {
        return bar_ ? QAccessible::queryAccessibleInterface(bar_.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text kind) const override {
        if (!isValid() || kind != QAccessible::Name)
            return {};
        return ShownText(bar_->tabText(index_));
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!isValid())
            return {};
        const QRect tab = bar_->tabRect(index_);
        return QRect(bar_->mapToGlobal(tab.topLeft()), tab.size());
    }
    QAccessible::Role role() const override { return QAccessible::PageTab; }
    QAccessible::State state() const override {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        state.selectable = true;
        state.focusable = true;
        state.selected = index_ == bar_->currentIndex();
        state.focused = state.selected && bar_->hasFocus();
        state.invisible = !bar_->isVisible();
        state.disabled = !bar_->isEnabled();
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        if (name == pressAction() && isValid() && bar_->isEnabled())
            bar_->setCurrentIndex(index_);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

  private:
    QPointer<MultiRowTabBar> bar_;
    int index_;
};

QAccessibleInterface* MakeAccessible(const QString& key, QObject* object) {
    if (key == QLatin1String(MultiRowTabBar::staticMetaObject.className()))
        return new TabRowsAccessible(static_cast<MultiRowTabBar*>(object));
    return nullptr;
}

}  // namespace

TabRowsAccessible::TabRowsAccessible(MultiRowTabBar* bar)
    : QAccessibleWidget(bar, QAccessible::PageTabList) {}

TabRowsAccessible::~TabRowsAccessible() {
    for (const auto& [index, id] : children_)
        QAccessible::deleteAccessibleInterface(id);
}

MultiRowTabBar* TabRowsAccessible::bar() const {
    return static_cast<MultiRowTabBar*>(widget());
}

int TabRowsAccessible::childCount() const {
    return bar()->count();
}

QAccessibleInterface* TabRowsAccessible::child(int index) const {
    if (index < 0 || index >= bar()->count())
        return nullptr;
    if (auto known = children_.find(index); known != children_.end())
        return QAccessible::accessibleInterface(known->second);
    auto* tab = new TabAccessible(bar(), index);
    children_[index] = QAccessible::registerAccessibleInterface(tab);
    return tab;
}

int TabRowsAccessible::indexOfChild(const QAccessibleInterface* child) const {
    for (const auto& [index, id] : children_) {
        if (QAccessible::accessibleInterface(id) == child)
            return index < bar()->count() ? index : -1;
    }
    return -1;
}

QAccessibleInterface* TabRowsAccessible::childAt(int x, int y) const {
    return child(bar()->tabAt(bar()->mapFromGlobal(QPoint(x, y))));
}

QAccessibleInterface* TabRowsAccessible::focusChild() const {
    return bar()->hasFocus() ? child(bar()->currentIndex()) : nullptr;
}

void InstallTabRowsAccessible() {
    static std::once_flag once;
    std::call_once(once, [] { QAccessible::installFactory(MakeAccessible); });
}

}  // namespace ui
