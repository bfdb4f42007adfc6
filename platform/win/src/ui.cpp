#include "win/ui.h"

#include <atomic>
#include <cstdio>
#include <mutex>

#include "win/file_folders.h"

namespace win {
namespace {

std::atomic<Presenter*> g_presenter{nullptr};
std::mutex g_stderrMutex;

// Without a presenter nobody can answer: the default button is the answer.
int DefaultAnswer(UINT type) {
    const bool second = (type & MB_DEFBUTTON2) != 0;
    switch (type & MB_TYPEMASK) {
        case MB_YESNO:
        case MB_YESNOCANCEL:
            return second ? IDNO : IDYES;
        case MB_OKCANCEL:
            return second ? IDCANCEL : IDOK;
        default:
            return IDOK;
    }
}

}  // namespace

Presenter* SetPresenter(Presenter* presenter) {
    return g_presenter.exchange(presenter);
}

Presenter* GetPresenter() {
    return g_presenter.load();
}

int MessageBox(HWND owner, const char* text, const char* caption, UINT type) {
    const std::string body = text ? text : "";
    const std::string title = caption ? caption : "";
    if (Presenter* presenter = g_presenter.load())
        return presenter->messageBox(owner, body, title, type);
    std::lock_guard lock(g_stderrMutex);
    std::fprintf(stderr, "%s: %s\n", title.c_str(), body.c_str());
    return DefaultAnswer(type);
}

bool ChooseFile(FileDialogRequest& request) {
    Presenter* presenter = g_presenter.load();
    if (!presenter)
        return false;
    StartInFileFolder(request);
    if (!presenter->chooseFile(request))
        return false;
    RememberFileFolder(request.kind, request.fileName);
    return true;
}

void PumpEvents(int maxMessages) {
    if (Presenter* presenter = g_presenter.load())
        presenter->pumpEvents(maxMessages);
}

int ShellOpen(const char* target) {
    const std::string what = target ? target : "";
    if (Presenter* presenter = g_presenter.load())
        return presenter->openTarget(what) ? SHELL_OPEN_DONE : SHELL_OPEN_FAILED;
    std::lock_guard lock(g_stderrMutex);
    std::fprintf(stderr, "open: %s\n", what.c_str());
    return SHELL_OPEN_FAILED;
}

}  // namespace win
