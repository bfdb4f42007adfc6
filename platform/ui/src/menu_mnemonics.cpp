#include "ui/menu_mnemonics.h"

#include <QAction>
#include <QEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QShortcutEvent>

namespace ui {
namespace {

constexpr const char* kFilterName = "OpenFirstOfSharedMnemonics";

class SharedMnemonics : public QObject {
  public:
    explicit SharedMnemonics(QMenuBar& bar) : QObject(&bar), bar_(bar) {
        setObjectName(kFilterName);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &bar_ || event->type() != QEvent::Shortcut)
            return false;
        const auto* shortcut = static_cast<QShortcutEvent*>(event);
        if (!shortcut->isAmbiguous())
            return false;
        for (QAction* title : bar_.actions()) {
            if (title->menu() && title->isVisible() && title->isEnabled() &&
                QKeySequence::mnemonic(title->text()) == shortcut->key()) {
                bar_.setActiveAction(title);
                return true;
            }
        }
        return false;
    }

  private:
    QMenuBar& bar_;
};

}  // namespace

void OpenFirstOfSharedMnemonics(QMenuBar& bar) {
    if (bar.findChild<QObject*>(kFilterName, Qt::FindDirectChildrenOnly))
        return;
    bar.installEventFilter(new SharedMnemonics(bar));
}

}  // namespace ui
