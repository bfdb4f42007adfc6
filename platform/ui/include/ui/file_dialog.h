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

// Mode, title, filters, default extension, overwrite prompt, starting folder and name.
TW_API void PrepareFileDialog(QFileDialog& dialog, const win::FileDialogRequest& request);

}  // namespace ui
