#include "settingsui/set_env.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>

#include "core/engine/capture_engine.h"
#include "settingsui/env_pages.h"
#include "settingsui/system_settings.h"
#include "win/ui.h"

namespace {

// Icon 145, the System Settings button's picture; where no theme has it, a monitor with a slider
// panel on its screen.
QIcon SettingsIcon() {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(QColor(192, 192, 192));
    painter.drawRect(QRectF(2.5, 3.5, 27, 20));
    painter.setBrush(QColor(0, 0, 128));
    painter.drawRect(QRectF(5.5, 6.5, 21, 14));
    painter.setBrush(QColor(128, 128, 128));
    painter.drawRect(QRectF(10.5, 24.5, 11, 4));
    painter.setPen(QPen(Qt::white, 1.5));
    for (int i = 0; i < 3; ++i) {
        const double y = 9.5 + 4 * i;
        painter.drawLine(QPointF(8, y), QPointF(24, y));
    }
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(QColor(255, 255, 0));
    const double knobs[3] = {12, 20, 15};
    for (int i = 0; i < 3; ++i)
        painter.drawRect(QRectF(knobs[i] - 1.5, 8 + 4 * i, 3, 3));
    painter.end();
    return QIcon(pixmap);
}

}  // namespace

CSetEnv::CSetEnv(const QString& caption, const SystemSettings& settings,
                 core::CaptureEngine& engine, QWidget* owner)
    : PropertySheet(caption, owner), settings_(settings), engine_(engine) {
    setWindowIcon(QIcon::fromTheme("preferences-system", SettingsIcon()));
    AddPage(new CEnvGeneral);
    AddPage(new CEnvSummary);
    AddPage(new CEnvAplication(engine.AppPorts()));
}

CSetEnv::~CSetEnv() = default;

int RunSystemSettings(QWidget* owner, const QString& caption, SystemSettings& settings,
                      core::CaptureEngine& engine) {
    CSetEnv sheet(caption, settings, engine, owner);
    if (sheet.DoModal() != win::IDOK)
        return win::IDCANCEL;
    settings = sheet.GetSettings();
    return win::IDOK;
}
