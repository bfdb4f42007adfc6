#pragma once

#include <QString>
#include <QStringList>

#include "tw/export.h"

class QHeaderView;
class QWidget;

// Windows whose frames and lists fit the texts they show.
namespace ui {

// The width a title bar needs to show `caption` whole, with the window's icon and buttons.
TW_API int CaptionWidth(const QWidget& window, const QString& caption);

// Makes `window` at least as wide as the widest of the captions it will show.
TW_API void FitCaptions(QWidget& window, const QStringList& captions);

// A list header whose texts end with "…" where their column is too narrow for them.
TW_API void ElideHeaderTexts(QHeaderView& header);

}  // namespace ui
