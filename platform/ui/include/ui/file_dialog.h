#pragma once

#include <QFileDialog>
#include <QStringList>
#include <string>

#include "tw/export.h"
#include "win/ui.h"

// The open/save dialog of the Qt presenter, split so that its set-up can be checked alone.
namespace ui {

// "Packet Files (*.pkt)|*.pkt|All Files (*.*)|*.*||" -> {"Packet Files (*.pkt)", "All Files (*)"}.
// Descriptions are bytes in the ANSI code page; "*.*" means every file.
TW_API QStringList QtNameFilters(const std::string& mfcFilter);

// The one extension a Qt name filter names: "Text (*.txt)" -> "txt"; empty for a filter of
// several patterns or of every file.
TW_API QString ExtensionOfNameFilter(const QString& nameFilter);

// Mode, title, filters, default extension, overwrite prompt, starting folder and name.
// A save dialog's default extension follows the file type the user chooses.
TW_API void PrepareFileDialog(QFileDialog& dialog, const win::FileDialogRequest& request);

}  // namespace ui
