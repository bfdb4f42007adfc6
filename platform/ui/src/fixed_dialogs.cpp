#include "ui/fixed_dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>

namespace ui {
namespace {

// Qt's own choosers and print dialogs are sizable on every desktop.
bool SizableByNature(const QDialog& dialog) {
    for (const char* kind : {"QFileDialog", "QAbstractPrintDialog", "QPrintPreviewDialog",
                             "QPageSetupDialog", "QColorDialog", "QFontDialog"}) {
        if (dialog.inherits(kind))
            return true;
    }
    return false;
}

class DialogSizeKeeper : public QObject {
  public:
    using QObject::QObject;

  protected:
    // The show event comes after the layout has sized the window and before it is mapped, so the
    // manager gets the fixed size with the window.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show)
            return false;
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (dialog && dialog->isWindow() && dialog->minimumSize() != dialog->maximumSize() &&
            !SizableByNature(*dialog))
            dialog->setFixedSize(dialog->size());
        return false;
    }
};

}  // namespace

void KeepDialogsFixed() {
    static QPointer<QObject> keeper;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || keeper)
        return;
    keeper = new DialogSizeKeeper(app);
    app->installEventFilter(keeper);
}

}  // namespace ui
