#pragma once

#include <string>

#include "tw/export.h"
#include "win/ui.h"

// The folder last chosen in a file dialog of each kind, for this run only. The process's
// current directory stays where start-up put it, so dialogs do not follow it.
namespace win {

// Empty for Other, and for a kind no dialog has chosen a file of yet.
TW_API std::string LastFileFolder(FileKind kind);
// Keeps the folder part of `path` (either separator) for the kind; Other keeps nothing.
TW_API void RememberFileFolder(FileKind kind, const std::string& path);
// Sets the request's starting folder to its kind's, when the request names none itself (no
// initial folder and no folder in its file name).
TW_API void StartInFileFolder(FileDialogRequest& request);
// Test seam: every kind forgets its folder.
TW_API void ForgetFileFoldersForTest();

}  // namespace win
