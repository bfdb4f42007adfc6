#pragma once

#include <QColor>
#include <QFrame>

#include "tw/export.h"

namespace tw::eventdlg {

// A lamp of the Event Settings dialog: its area in one colour inside a sunken edge.
class TW_API CEventLamp : public QFrame {
  public:
    static QColor LitColor() { return QColor(0, 255, 0); }
    static QColor DarkColor() { return QColor(60, 60, 60); }

    explicit CEventLamp(QWidget* parent = nullptr);
    ~CEventLamp() override;

    // Repaints at once, so the lamp is right even while a dialog above it is still running.
    void SetColor(const QColor& color);
    void SetLit(bool lit) { SetColor(lit ? LitColor() : DarkColor()); }
    QColor color() const { return color_; }
    bool IsLit() const { return color_ == LitColor(); }

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QColor color_ = DarkColor();
};

}  // namespace tw::eventdlg
