#include "filterui/controls/digit_edit.h"

#include <QKeyEvent>

CDigitEdit::CDigitEdit(QWidget* parent) : QLineEdit(parent) {}

bool CDigitEdit::Accepts(QChar ch, int hex) {
    if (!ch.isLetterOrNumber())
        return true;
    if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9'))
        return true;
    if (!hex)
        return false;
    const char16_t c = ch.unicode();
    return (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}

void CDigitEdit::keyPressEvent(QKeyEvent* event) {
    const QString text = event->text();
    const bool shortcut = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
    if (!shortcut && !text.isEmpty()) {
        for (QChar ch : text) {
            if (!Accepts(ch, hex_)) {
                event->accept();
                return;
            }
        }
    }
    QLineEdit::keyPressEvent(event);
}
