#include "filterui/filterdlg/filter_page.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QObject>
#include <QWidget>

#include "ui/code_page.h"

namespace tw::filterdlg {
namespace {

class FocusLossFilter : public QObject {
  public:
    FocusLossFilter(QWidget& widget, std::function<void()> onLoss)
        : QObject(&widget), widget_(widget), onLoss_(std::move(onLoss)) {
        widget.installEventFilter(this);
    }

    // A window being hidden or closed takes the focus too; that is no leaving.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::FocusOut || !widget_.isVisible())
            return false;
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            onLoss_();
        return false;
    }

  private:
    QWidget& widget_;
    std::function<void()> onLoss_;
};

bool Contains(const QWidget* outer, const QWidget* inner) {
    for (const QWidget* w = inner; w; w = w->parentWidget()) {
        if (w == outer)
            return true;
    }
    return false;
}

}  // namespace

CFilterPage::CFilterPage(int dialogId, const QString& caption) : PropertyPage(dialogId, caption) {}

// The controls outlive this part of the page while Qt takes them down; their focus may still
// move, so their checks go first.
CFilterPage::~CFilterPage() {
    for (QObject* filter : focusFilters_)
        delete filter;
}

void CFilterPage::WhenLeft(QWidget& widget, std::function<bool(LeaveBy)> check) {
    leaveChecks_.push_back({&widget, std::move(check)});
    focusFilters_.push_back(new FocusLossFilter(widget, [this, leave = leaveChecks_.back()] {
        RunLeaveCheck(leave, LeaveBy::AnotherControl);
    }));
}

bool CFilterPage::LeaveFocusedControl() {
    const QWidget* focused = QApplication::focusWidget();
    if (!focused || !Contains(this, focused))
        return true;
    for (const LeaveCheck& leave : leaveChecks_) {
        if (!Contains(leave.widget, focused))
            continue;
        if (RunLeaveCheck(leave, LeaveBy::ThePage))
            return true;
        // The warning box had the focus; the refused text gets it back.
        leave.widget->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

bool CFilterPage::OnKillActive() {
    return LeaveFocusedControl();
}

bool CFilterPage::RunLeaveCheck(const LeaveCheck& leave, LeaveBy by) {
    if (leaving_)
        return true;
    leaving_ = true;
    const bool taken = leave.check(by);
    leaving_ = false;
    return taken;
}

std::string ControlText(const QString& text, int limit) {
    std::string bytes = ui::ToAnsi(text);
    if (limit >= 0 && bytes.size() > static_cast<size_t>(limit))
        bytes.resize(static_cast<size_t>(limit));
    return bytes;
}

}  // namespace tw::filterdlg
