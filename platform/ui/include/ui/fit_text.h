#pragma once

#include <QString>
#include <QStringList>

#include "tw/export.h"

class QTableView;
class QTreeView;
class QWidget;

// Windows whose frames and lists fit the texts they show.
namespace ui {

// The width a title bar needs to show `caption` whole, with the window's icon and buttons.
TW_API int CaptionWidth(const QWidget& window, const QString& caption);

// Makes `window` at least as wide as the widest of the captions it will show.
TW_API void FitCaptions(QWidget& window, const QStringList& captions);

// Gives the view a list header whose texts end with "…" where their column is too narrow for
// them, as list headers do. Call it before the header is set up: the old header goes.
TW_API void UseListHeader(QTableView& view);
TW_API void UseListHeader(QTreeView& view);

// The property a list header of UseListHeader carries (true).
inline constexpr const char* kElidingHeader = "elidesTexts";

}  // namespace ui
