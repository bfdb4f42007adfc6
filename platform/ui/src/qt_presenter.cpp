#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QThread>
#include <QUrl>
#include <type_traits>
#include <vector>

#include "ui/code_page.h"
#include "ui/file_dialog.h"
#include "ui/fit_text.h"
#include "ui/modal_windows.h"
#include "ui/presenter.h"
#include "ui/window_handle.h"
#include "win/system.h"
#include "win/ui.h"

namespace ui {
namespace {

// Runs `work` on the GUI thread and returns its result; from the GUI thread it runs at once.
template <typename Work>
auto OnGuiThread(Work work) -> std::invoke_result_t<Work> {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread())
        return work();
    std::invoke_result_t<Work> result{};
    QMetaObject::invokeMethod(
        app, [&] { result = work(); }, Qt::BlockingQueuedConnection);
    return result;
}

QWidget* OwnerWidget(win::HWND owner) {
    QWidget* widget = qobject_cast<QWidget*>(ObjectOf(owner));
    if (!widget)
        widget = QApplication::activeWindow();
    return widget ? widget->window() : nullptr;
}

QMessageBox::Icon IconOf(win::UINT type) {
    switch (type & win::MB_ICONMASK) {
        case win::MB_ICONHAND:
            return QMessageBox::Critical;
        case win::MB_ICONQUESTION:
            return QMessageBox::Question;
        case win::MB_ICONEXCLAMATION:
            return QMessageBox::Warning;
        case win::MB_ICONINFORMATION:
            return QMessageBox::Information;
        default:
            return QMessageBox::NoIcon;
    }
}

struct ButtonMeaning {
    QMessageBox::StandardButton button;
    int result;
};

// The buttons of each box type, in the order they stand on the box.
std::vector<ButtonMeaning> ButtonsOf(win::UINT type) {
    switch (type & win::MB_TYPEMASK) {
        case win::MB_OKCANCEL:
            return {{QMessageBox::Ok, win::IDOK}, {QMessageBox::Cancel, win::IDCANCEL}};
        case win::MB_YESNOCANCEL:
            return {{QMessageBox::Yes, win::IDYES},
                    {QMessageBox::No, win::IDNO},
                    {QMessageBox::Cancel, win::IDCANCEL}};
        case win::MB_YESNO:
            return {{QMessageBox::Yes, win::IDYES}, {QMessageBox::No, win::IDNO}};
        default:
            return {{QMessageBox::Ok, win::IDOK}};
    }
}

// The answer of a box closed without a button: the box's own way out.
int ClosedAnswer(win::UINT type) {
    const std::vector<ButtonMeaning> buttons = ButtonsOf(type);
    return buttons.size() == 1                          ? buttons.front().result
           : (type & win::MB_TYPEMASK) == win::MB_YESNO ? win::IDNO
                                                        : win::IDCANCEL;
}

int ShowMessageBox(win::HWND owner, const std::string& text, const std::string& caption,
                   win::UINT type) {
    if (ModalWindowsEnded())
        return ClosedAnswer(type);
    QMessageBox box(IconOf(type), FromAnsi(caption), FromAnsi(text), QMessageBox::NoButton,
                    OwnerWidget(owner));
    const std::vector<ButtonMeaning> buttons = ButtonsOf(type);
    QMessageBox::StandardButtons all;
    for (const ButtonMeaning& meaning : buttons)
        all |= meaning.button;
    box.setStandardButtons(all);
    const size_t defaultIndex = (type & win::MB_DEFBUTTON2) && buttons.size() > 1 ? 1 : 0;
    box.setDefaultButton(buttons[defaultIndex].button);
    FitCaptions(box, {box.windowTitle()});
    const auto pressed = static_cast<QMessageBox::StandardButton>(box.exec());
    for (const ButtonMeaning& meaning : buttons) {
        if (meaning.button == pressed)
            return meaning.result;
    }
    return ClosedAnswer(type);
}

bool ShowFileDialog(win::FileDialogRequest& request) {
    if (ModalWindowsEnded())
        return false;
    QFileDialog dialog(OwnerWidget(nullptr));
    PrepareFileDialog(dialog, request);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return false;
    request.fileName = QFile::encodeName(chosen.front()).toStdString();
    return true;
}

class QtPresenter : public win::Presenter {
  public:
    ~QtPresenter() override {
        if (win::GetPresenter() == this)
            win::SetPresenter(nullptr);
    }

    int messageBox(win::HWND owner, const std::string& text, const std::string& caption,
                   win::UINT type) override {
        if (!QCoreApplication::instance())
            return win::IDOK;
        return OnGuiThread([&] { return ShowMessageBox(owner, text, caption, type); });
    }

    bool chooseFile(win::FileDialogRequest& request) override {
        if (!QCoreApplication::instance())
            return false;
        return OnGuiThread([&] { return ShowFileDialog(request); });
    }

    // Each attempt takes what is pending on the calling thread without waiting.
    void pumpEvents(int maxMessages) override {
        if (!QCoreApplication::instance())
            return;
        for (int attempt = 0; attempt < maxMessages; ++attempt)
            QCoreApplication::processEvents();
    }

    // A path or an address: the desktop's handler for its kind.
    bool openTarget(const std::string& target) override {
        if (!QCoreApplication::instance() || target.empty())
            return false;
        return OnGuiThread([&] {
            return QDesktopServices::openUrl(QUrl::fromUserInput(
                QString::fromLocal8Bit(target.c_str()), QString(), QUrl::AssumeLocalFile));
        });
    }
};

// The desktop has no tone of a chosen pitch; its own beep stands in, rung on the GUI thread.
void QtBeep(win::DWORD, win::DWORD) {
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app, [] { QApplication::beep(); }, Qt::QueuedConnection);
}

}  // namespace

void InstallQtPresenter() {
    static QtPresenter presenter;
    win::SetPresenter(&presenter);
    win::SetBeepHandler(QtBeep);
}

}  // namespace ui
