#include "ui/fonts.h"

#include <iterator>

namespace ui {
namespace {

struct FontAlias {
    const char* requested;
    const char* installed;
    QFont::StyleHint hint;
};

constexpr FontAlias kFontAliases[] = {
    {"Courier New", "Liberation Mono", QFont::TypeWriter},
    {"Arial", "Liberation Sans", QFont::SansSerif},
    {"MS Sans Serif", "Liberation Sans", QFont::SansSerif},
};

const FontAlias* FindAlias(const QString& family) {
    for (const FontAlias& alias : kFontAliases) {
        if (family.compare(QLatin1String(alias.requested), Qt::CaseInsensitive) == 0)
            return &alias;
    }
    return nullptr;
}

}  // namespace

QString MappedFontFamily(const QString& family) {
    const FontAlias* alias = FindAlias(family);
    return alias ? QString::fromLatin1(alias->installed) : family;
}

QFont MakeFont(const QString& family, double points, bool bold) {
    QFont font(MappedFontFamily(family));
    if (const FontAlias* alias = FindAlias(family))
        font.setStyleHint(alias->hint);
    font.setPointSizeF(points);
    font.setBold(bold);
    // Fixed-pitch layouts count in whole character cells.
    font.setKerning(false);
    return font;
}

}  // namespace ui
