#pragma once

#include <QLineEdit>

#include "tw/export.h"

// An edit box that refuses typed letters other than hex digits: digits always pass, 'A'-'F'
// and 'a'-'f' only with the hex flag, and everything that is neither letter nor digit passes
// (Backspace, punctuation, blanks). Pasted text is not filtered.
class TW_API CDigitEdit : public QLineEdit {
  public:
    explicit CDigitEdit(QWidget* parent = nullptr);

    // 0 decimal (as constructed), 1 hex.
    void SetHexFlag(int hex) { hex_ = hex ? 1 : 0; }
    int hexFlag() const { return hex_; }

    // Whether a typed character passes with the given flag.
    static bool Accepts(QChar ch, int hex);

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    int hex_ = 0;
};
