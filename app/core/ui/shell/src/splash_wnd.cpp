#include "shell/splash_wnd.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QScreen>

#include "shell/shell_ids.h"
#include "ui/window_timers.h"

namespace shell {
namespace {

bool g_enabled = false;
CSplashWnd* g_splash = nullptr;

}  // namespace

QPixmap SplashBitmap() {
    QPixmap pixmap(400, 240);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 240);
    sky.setColorAt(0, QColor(0x10, 0x30, 0x70));
    sky.setColorAt(1, QColor(0x30, 0x70, 0xB0));
    painter.fillRect(pixmap.rect(), sky);
    painter.setPen(QPen(QColor(0x80, 0xC0, 0xFF), 2));
    for (int x = 20; x < 380; x += 40)
        painter.drawLine(x, 200, x + 20, 170 - (x % 80));
    QFont title("Liberation Sans");
    title.setPixelSize(44);
    title.setBold(true);
    painter.setFont(title);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 50, 400, 60), Qt::AlignCenter, "Tarnwick");
    QFont line("Liberation Sans");
    line.setPixelSize(16);
    painter.setFont(line);
    painter.drawText(QRect(0, 110, 400, 30), Qt::AlignCenter, "LAN Analyzer");
    painter.setPen(QColor(0xFF, 0xFF, 0xFF, 0x90));
    painter.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    return pixmap;
}

void CSplashWnd::EnableSplashScreen(bool enable) {
    g_enabled = enable;
}

bool CSplashWnd::IsEnabled() {
    return g_enabled;
}

CSplashWnd* CSplashWnd::Instance() {
    return g_splash;
}

void CSplashWnd::ShowSplashScreen(QWidget* frame) {
    if (!g_enabled || g_splash)
        return;
    const QPixmap bitmap = SplashBitmap();
    if (bitmap.isNull())
        return;
    g_splash = new CSplashWnd(frame, bitmap);
    QWidget* owner = frame;
    const QRect area = owner && owner->isVisible()
                           ? owner->geometry()
                           : (g_splash->screen() ? g_splash->screen()->availableGeometry()
                                                 : QRect(0, 0, 800, 600));
    g_splash->move(area.center() - g_splash->rect().center());
    g_splash->show();
    g_splash->repaint();
    ui::SetTimer(g_splash, SPLASH_TIMER, 2000, [] { HideSplashScreen(); });
}

void CSplashWnd::HideSplashScreen() {
    if (!g_splash)
        return;
    QPointer<QWidget> owner = g_splash->parentWidget();
    g_splash->deleteLater();
    g_splash->hide();
    g_splash = nullptr;
    if (owner)
        owner->update();
}

CSplashWnd::CSplashWnd(QWidget* owner, QPixmap bitmap)
    : QWidget(owner, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      bitmap_(std::move(bitmap)) {
    setFixedSize(bitmap_.size());
    setObjectName("Splash26020");
}

CSplashWnd::~CSplashWnd() {
    if (g_splash == this)
        g_splash = nullptr;
}

void CSplashWnd::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawPixmap(0, 0, bitmap_);
}

}  // namespace shell
