#pragma once

#include <QColor>
#include <QLabel>
#include <QString>

namespace shell {

// The shell's "open" of a text: above 32 on success.
int OpenLink(const QString& text);

// A static text that opens its target when clicked, blue until opened once, then purple.
class CStaticLink : public QLabel {
  public:
    static constexpr QRgb kLinkColour = 0x0000FF;
    static constexpr QRgb kVisitedColour = 0x800080;

    CStaticLink(const QString& text, QString target, QWidget* parent = nullptr);

    const QString& Target() const { return target_; }
    QColor Colour() const { return colour_; }
    // What a click does.
    void Click();

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void ApplyColour();

    QString target_;
    QColor colour_{kLinkColour};
};

}  // namespace shell
