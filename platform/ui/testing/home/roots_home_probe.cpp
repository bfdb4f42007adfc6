#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ui/presenter.h"
#include "win/roots_home.h"
#include "win/ui.h"

// Started by the tests as root: it takes the program's first step for root, says on standard
// output what HOME and the XDG folders became (the arguments name them), then opens the
// program's file dialog and leaves it as Escape does, so that Qt keeps the dialog's state where
// it keeps it for the program.
int main(int argc, char** argv) {
    win::UseRootsOwnHome("tw_roots_home_probe");
    for (int at = 1; at < argc; ++at) {
        if (const char* value = std::getenv(argv[at]))
            std::printf("env %s=%s\n", argv[at], value);
        else
            std::printf("unset %s\n", argv[at]);
    }
    std::fflush(stdout);
    int qtArgc = 1;
    QApplication qt(qtArgc, argv);
    ui::InstallQtPresenter();
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    closer.start(20);
    win::FileDialogRequest request;
    request.kind = win::FileKind::Captures;
    request.filter = "Tarnwick Files (*.tnw)|*.tnw||";
    const bool chosen = win::ChooseFile(request);
    std::printf("dialog %s\n", chosen ? "chosen" : "left");
    return 0;
}
