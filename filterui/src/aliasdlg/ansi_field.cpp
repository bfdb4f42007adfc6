#include "aliasdlg/ansi_field.h"

#include <QList>

#include "ui/code_page.h"

namespace tw::aliasdlg {

std::string AnsiField(const QString& text, std::size_t limit) {
    std::string bytes;
    for (const char32_t codePoint : text.toUcs4()) {
        if (codePoint < 0x20 || codePoint == 0x7F)
            continue;
        const std::string piece = ui::ToAnsi(QString::fromUcs4(&codePoint, 1));
        if (bytes.size() + piece.size() > limit)
            break;
        bytes += piece;
    }
    return bytes;
}

}  // namespace tw::aliasdlg
