#include "shell/session.h"

#include <sys/socket.h>
#include <unistd.h>
#include <QPointer>
#include <QSocketNotifier>
#include <csignal>

#include "shell/main_frame.h"
#include "ui/messages.h"

namespace shell {
namespace {

int g_signalPipe[2] = {-1, -1};

// Only an async-signal-safe write: the frame learns of it in the event loop.
void OnEndSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(g_signalPipe[1], &byte, 1);
}

}  // namespace

bool WindowPoster::Post(win::HWND window, win::UINT message, core::MessageWParam wParam,
                        core::MessageLParam lParam) {
    return ui::PostMessage(window, message, wParam, lParam);
}

void EndSessionOnSignals(CMainFrame& frame) {
    if (g_signalPipe[0] < 0 && socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &frame);
    QPointer<CMainFrame> target(&frame);
    QObject::connect(notifier, &QSocketNotifier::activated, &frame, [target] {
        char byte = 0;
        [[maybe_unused]] const ssize_t got = read(g_signalPipe[0], &byte, 1);
        if (target)
            target->EndSession();
    });
    struct sigaction action {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

}  // namespace shell
