#pragma once

#include <QPixmap>
#include <QWidget>

namespace shell {

// Bitmap 26020, drawn in code.
QPixmap SplashBitmap();

// The picture shown for two seconds while the main frame opens; one at most.
class CSplashWnd : public QWidget {
  public:
    static void EnableSplashScreen(bool enable);
    static bool IsEnabled();
    static void ShowSplashScreen(QWidget* frame);
    static void HideSplashScreen();
    static CSplashWnd* Instance();

    ~CSplashWnd() override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    explicit CSplashWnd(QWidget* owner, QPixmap bitmap);
    QPixmap bitmap_;
};

}  // namespace shell
